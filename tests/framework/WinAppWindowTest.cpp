// The application's message loop: PreTranslateMessage sees keys before the
// window does, from the target window up to the main window, and idle time
// deletes temporary wrappers.
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

class CKeyView : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        g_log.push_back("view pre " + std::to_string(pMsg->wParam));
        if (pMsg->wParam == VK_F2) {
            pMsg->wParam = VK_F3; // rewritten, then dispatched as rewritten
            return FALSE;
        }
        return pMsg->wParam == VK_F4;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_log.push_back("view key " + std::to_string(nChar));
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
            g_log.push_back("frame pre " + std::to_string(pMsg->wParam));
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
    g_log.clear();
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
    EXPECT_EQ(g_log, expected);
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
