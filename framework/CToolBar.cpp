/*
 * Creates the tool bar window by setting its borders, then handing the styles to
 * CControlBar::CreateBar.
 */
#include "framework/CToolBar.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(&rcBorders);
    return CreateBar(dwStyle, pParentWnd, nID, dwCtrlStyle);
}
