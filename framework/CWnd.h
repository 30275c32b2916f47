// CWnd: a window object. It may exist without a window (m_hWnd null).
#pragma once

#include "framework/CObject.h"

class CWnd : public CObject
{
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object that wraps the window; a temporary one when nobody owns it.
    static CWnd *FromHandle(HWND hWnd);
    static CWnd *FromHandlePermanent(HWND hWnd);
    static void DeleteTempMap();
    static size_t TempMapCount();

    BOOL Attach(HWND hWndNew);
    HWND Detach();
};
