// CClientDC: the DC of a window's client area (the screen's for no window),
// released on destruction.
#pragma once

#include "framework/CDC.h"

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
