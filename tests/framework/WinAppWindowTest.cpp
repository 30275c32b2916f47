// The application's message loop: PreTranslateMessage sees keys before the
// window does, from the target window up to the main window, and idle time
// deletes temporary wrappers.
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_appLog;

class CKeyView : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        g_appLog.push_back("view pre " + std::to_string(pMsg->wParam));
        if (pMsg->wParam == VK_F2) {
            pMsg->wParam = VK_F3; // rewritten, then dispatched as rewritten
            return FALSE;
        }
        return pMsg->wParam == VK_F4;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_appLog.push_back("view key " + std::to_string(nChar));
        CWnd::FromHandle(::GetDesktopWindow()); // a temporary wrapper for idle time to delete
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyView, CWnd)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CKeyFrame : public CFrameWnd {
public:
    CKeyView m_view;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            g_appLog.push_back("frame pre " + std::to_string(pMsg->wParam));
        return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F6;
    }
};

class CLoopApp : public CWinApp {
public:
    size_t m_nTempsBeforeIdle = 0;
    size_t m_nTempsAfterIdle = 0;
    // The first idle time, after the keys, closes the main window.
    BOOL OnIdle(LONG lCount) override
    {
        if (lCount == 1)
            m_nTempsBeforeIdle = CWnd::TempMapCount();
        BOOL bMore = CWinApp::OnIdle(lCount);
        if (!bMore && m_pMainWnd != nullptr) {
            m_nTempsAfterIdle = CWnd::TempMapCount();
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return bMore;
    }
};

TEST(WinAppWindowTest, PreTranslateMessageSeesKeysFromTheTargetUpToTheMainWindow)
{
    g_appLog.clear();
    CLoopApp app;
    auto* frame = new CKeyFrame;
    ASSERT_TRUE(frame->Create(nullptr, "loop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    ASSERT_TRUE(frame->m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame,
                                     AFX_IDW_PANE_FIRST));
    app.m_pMainWnd = frame;
    for (WPARAM key : {VK_F1, VK_F2, VK_F4, VK_F6})
        PostMessageA(frame->m_view, WM_KEYDOWN, key, 1);
    EXPECT_EQ(app.Run(), 0) << "the loop ends when the main window is gone";

    const std::vector<std::string> expected = {
        "view pre 112", "frame pre 112", "view key 112", // F1: seen by both, then handled
        "view pre 113", "frame pre 114", "view key 114", // F2: rewritten to F3 on the way
        "view pre 115",                                  // F4: consumed by the view
        "view pre 117", "frame pre 117",                 // F6: consumed by the frame
    };
    EXPECT_EQ(g_appLog, expected);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_GT(app.m_nTempsBeforeIdle, 0u);
    EXPECT_EQ(app.m_nTempsAfterIdle, 0u);
}

TEST(WinAppWindowTest, MainWindowIsNullWithoutAnApplication)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

} // namespace

namespace {

std::vector<std::string> g_idleLog;

// A window that takes idle updates, and one that does not but hears every
// message it is given.
class CIdleTaker : public CWnd {
public:
    std::string m_strName;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM)
    {
        g_idleLog.push_back(m_strName);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleTaker, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class CIdleDeaf : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IDLEUPDATECMDUI)
            g_idleLog.push_back("without a handler");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// Idle time updates the windows inside the main window that take idle
// updates, shown or hidden, however deep; windows without a handler and
// windows outside the main window get nothing.
TEST(WinAppWindowTest, IdleUpdatesReachTheWindowsInsideTheMainWindowThatTakeThem)
{
    g_idleLog.clear();
    CWinApp app;
    auto* pFrame = new CFrameWnd; // both delete themselves with their windows
    auto* pOther = new CFrameWnd;
    CFrameWnd& frame = *pFrame;
    CFrameWnd& other = *pOther;
    ASSERT_TRUE(frame.Create(nullptr, "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300)));
    ASSERT_TRUE(other.Create(nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 100, 100)));
    CIdleTaker child, grandchild, hidden, outside;
    CIdleDeaf deaf, deafChild;
    child.m_strName = "child";
    grandchild.m_strName = "grandchild";
    hidden.m_strName = "hidden";
    outside.m_strName = "outside";
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(child.Create(nullptr, nullptr, shown, CRect(0, 0, 100, 100), &frame, 1));
    ASSERT_TRUE(deaf.Create(nullptr, nullptr, shown, CRect(100, 0, 200, 100), &frame, 2));
    ASSERT_TRUE(grandchild.Create(nullptr, nullptr, shown, CRect(0, 0, 50, 50), &deaf, 3));
    ASSERT_TRUE(deafChild.Create(nullptr, nullptr, shown, CRect(50, 0, 100, 50), &child, 4));
    ASSERT_TRUE(hidden.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &child, 5));
    ASSERT_TRUE(outside.Create(nullptr, nullptr, shown, CRect(0, 0, 10, 10), &other, 6));
    app.m_pMainWnd = &frame;
    app.OnIdle(0);
    std::sort(g_idleLog.begin(), g_idleLog.end());
    EXPECT_EQ(g_idleLog, (std::vector<std::string>{"child", "grandchild", "hidden"}));
    app.m_pMainWnd = nullptr;
    other.DestroyWindow();
    frame.DestroyWindow();
}
