// CMiniDockFrameWnd: the small tool window that holds a floating control
// bar in its floating dock bar. It belongs to the frame the bar docks in;
// closing it hides the bar (and itself) instead of destroying anything.
// Made with new by CFrameWnd::FloatControlBar; it deletes itself with its window.
#pragma once

#include "framework/CDockBar.h"
#include "framework/CFrameWnd.h"

class CMiniDockFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();

    // A hidden tool window owned by pParent, with the floating dock bar.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // The dock bar fills the client area.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Sizes the window so that its client area is the bar's floating size.
    virtual void SizeToBar(CSize sizeClient);

    CDockBar m_wndDockBar;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
