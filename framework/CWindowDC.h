// CWindowDC: the DC of a whole window, non-client area included (the
// screen's for no window), released on destruction.
#pragma once

#include "framework/CDC.h"

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
