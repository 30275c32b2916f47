// CResizableMiniDockFrameWnd: the floating frame of resizable bars. Its
// system menu's close item reads "隐藏" (closing hides the bar); resizing the
// frame resizes the floating bar, never below the bar's least floating size.
#pragma once

#include "framework/CMiniDockFrameWnd.h"

class CResizableBar;

class CResizableMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CResizableMiniDockFrameWnd)
public:
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    // The resizable bar inside, or null.
    CResizableBar* GetResizableBar() const;
    // The bar's floating size is the client area plus the slack of its border.
    void SizeToBar(CSize sizeClient) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    DECLARE_MESSAGE_MAP()
};
