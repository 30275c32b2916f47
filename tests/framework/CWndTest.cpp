// A window object without a window: models derived from CWnd live without a
// display, so everything that only redraws or talks to the window is safe.
#include "framework/CWnd.h"

#include <gtest/gtest.h>

namespace {

class CModelWnd : public CWnd {
public:
    int m_nSized = 0;
    using CWnd::WindowProc;

protected:
    // Records the width from WM_SIZE and then calls Default, which without a window answers 0.
    afx_msg void OnSize(UINT, int cx, int)
    {
        m_nSized = cx;
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModelWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(CWndTest, WindowlessObjectIgnoresRedrawsAndWindowCalls)
{
    CModelWnd wnd;
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    wnd.Invalidate();
    wnd.InvalidateRect(nullptr, FALSE);
    wnd.UpdateWindow();
    // Calls that need a window report FALSE or 0 instead of acting on a null handle.
    EXPECT_FALSE(wnd.RedrawWindow());
    EXPECT_EQ(wnd.SetTimer(1, 10), 0u);
    EXPECT_FALSE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.PostMessage(WM_USER));
    EXPECT_EQ(wnd.SendMessage(WM_USER), 0);
    EXPECT_FALSE(wnd.IsWindowVisible());
    CRect rc(1, 2, 3, 4);
    // Without a window, GetClientRect empties the rectangle rather than leaving its old values.
    wnd.GetClientRect(&rc);
    EXPECT_TRUE(rc.IsRectNull());
    EXPECT_FALSE(wnd.DestroyWindow());
    MSG msg;
    // Checks that none of the calls above posted a message to the thread's queue through a null
    // window handle.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "nothing was posted to the thread";
}

TEST(CWndTest, MessagesRunThroughTheMapWithoutAWindow)
{
    CModelWnd wnd;
    // WindowProc dispatches through the message map directly, so OnSize gets cx from the low word
    // of lParam, which is 40.
    EXPECT_EQ(wnd.WindowProc(WM_SIZE, 0, MAKELPARAM(40, 30)), 0);
    EXPECT_EQ(wnd.m_nSized, 40);
    EXPECT_EQ(wnd.WindowProc(WM_USER + 5, 1, 2), 0) << "default processing without a window answers 0";
}

TEST(CWndTest, RuntimeClassAndHandleMapWithoutWindows)
{
    CModelWnd wnd;
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(nullptr), nullptr);
    // Attaching a null handle is refused, and the object stays without a window.
    EXPECT_FALSE(wnd.Attach(nullptr));
}

} // namespace
