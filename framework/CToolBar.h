// CToolBar: the framework's tool bar, a control bar of fixed size. It holds
// no buttons of its own here: derived bars draw and hit-test their items.
#pragma once

#include "framework/CControlBar.h"

#ifndef TBSTYLE_FLAT
#define TBSTYLE_FLAT 0x0800
#endif

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle goes into the window style; rcBorders become the bar's borders.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
};
