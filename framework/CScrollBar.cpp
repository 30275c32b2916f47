/*
 * Scroll bar control creation and lookup by handle.
 */
#include "framework/CScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar* AfxScrollBarFromHandle(HWND hWnd)
{
    // Null when no permanent CWnd wraps the handle or it is not a CScrollBar.
    return DYNAMIC_DOWNCAST(CScrollBar, CWnd::FromHandlePermanent(hWnd));
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
