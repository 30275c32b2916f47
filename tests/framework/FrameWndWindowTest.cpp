// The frame: command routing to the active view, the layout of top-aligned
// control bars around the view, and loading from resources.
#include "framework/CFrameWnd.h"
#include "framework/CToolBar.h"
#include "framework/CWinApp.h"
#include "support/TestSupport.h"
#include "tests/framework/FrameworkTestRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each id has handlers in a different set of targets. ID_BOTH is handled by both the view and the
// frame, so routing order decides which one runs.
const UINT ID_VIEW_ONLY = 500, ID_BOTH = 501, ID_FRAME_ONLY = 502, ID_APP_ONLY = 503;

// Every handler appends its name here. Tests clear it before each check.
std::vector<std::string> g_log;

class CTestView : public CWnd {
protected:
    afx_msg void OnBoth() { g_log.push_back("view both"); }
    afx_msg void OnViewOnly() { g_log.push_back("view only"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestView, CWnd)
ON_COMMAND(ID_BOTH, OnBoth)
ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
public:
    CTestView m_view;
    CToolBar m_bar1, m_bar2;
    // Points at the fixture's flag, which the destructor sets, so a test can see that the frame
    // deleted itself.
    bool* m_pDeleted = nullptr;

    ~CTestFrame() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

protected:
    afx_msg void OnBoth() { g_log.push_back("frame both"); }
    afx_msg void OnFrameOnly() { g_log.push_back("frame only"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_COMMAND(ID_BOTH, OnBoth)
ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
protected:
    afx_msg void OnAppOnly() { g_log.push_back("app only"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APP_ONLY, OnAppOnly)
END_MESSAGE_MAP()

// A frame (deleted by its window's end, as frames are) with a view.
class FrameWndWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // On the heap, because the frame deletes itself when its window is destroyed.
        frame = new CTestFrame;
        frame->m_pDeleted = &deleted;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(frame->m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                                         AFX_IDW_PANE_FIRST));
        // With an active view, commands are tried on the view before the frame.
        frame->SetActiveView(&frame->m_view, FALSE);
    }
    void TearDown() override
    {
        // If a test already closed the frame, the object is gone and must not be touched.
        if (!deleted)
            frame->DestroyWindow();
        EXPECT_TRUE(deleted);
        MSG msg;
        // Destroying a main window posts WM_QUIT, as the closing test shows. Removing it keeps it
        // from ending a later message loop.
        PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        AfxDeleteTempMaps();
    }
    CRect ChildRect(CWnd& wnd) const
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        frame->ScreenToClient(&rc);
        return rc;
    }
    CRect Client() const
    {
        CRect rc;
        frame->GetClientRect(&rc);
        return rc;
    }

    // The application object must exist for the last routing step, which reaches ID_APP_ONLY, and
    // for AfxGetMainWnd.
    CTestApp app;
    CTestFrame* frame = nullptr;
    bool deleted = false;
};

TEST_F(FrameWndWindowTest, CommandsGoToTheViewThenTheFrameThenTheApplication)
{
    struct Case {
        UINT id;
        const char* handler;
    };
    const Case cases[] = {
        {ID_BOTH, "view both"},
        {ID_VIEW_ONLY, "view only"},
        {ID_FRAME_ONLY, "frame only"},
        {ID_APP_ONLY, "app only"},
    };
    for (const Case& c : cases) {
        g_log.clear();
        SendMessageA(*frame, WM_COMMAND, c.id, 0);
        // Exactly one handler runs for each command: the first of view, frame and application that
        // has an entry for it.
        ASSERT_EQ(g_log.size(), 1u) << c.id;
        EXPECT_EQ(g_log[0], c.handler);
    }
    frame->SetActiveView(nullptr);
    g_log.clear();
    // With no active view, the frame's entry for ID_BOTH is the first one found.
    SendMessageA(*frame, WM_COMMAND, ID_BOTH, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"frame both"});
}

TEST_F(FrameWndWindowTest, TopBarsTakeTheirHeightAndTheViewTheRest)
{
    // A bar with no buttons is only as tall as its borders. This rectangle gives a 20-pixel bottom
    // border.
    ASSERT_TRUE(frame->m_bar1.CreateEx(frame, 0x8000,
                                       WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                                       CRect(0, 0, 0, 20), AFX_IDW_TOOLBAR));
    ASSERT_TRUE(frame->m_bar2.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 3, 0, 7),
                                       AFX_IDW_TOOLBAR + 1));
    // Only the CBRS_ bits are kept as the bar style. The WS_ bits are not included.
    EXPECT_EQ(frame->m_bar1.GetBarStyle(), static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM));
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR), &frame->m_bar1);
    frame->RecalcLayout();

    CRect client = Client();
    // The first bar is 20 pixels of border plus 2 for the CBRS_BORDER_BOTTOM edge, which makes 22.
    // The second bar is 3 + 7 = 10, since it has no edge.
    const int h1 = 20 + 2, h2 = 3 + 7; // borders, plus the bottom edge of the first bar
    EXPECT_EQ(ChildRect(frame->m_bar1), CRect(0, 0, client.right, h1));
    EXPECT_EQ(ChildRect(frame->m_bar2), CRect(0, h1, client.right, h1 + h2));
    EXPECT_EQ(ChildRect(frame->m_view), CRect(0, h1 + h2, client.right, client.bottom));
    CRect barClient;
    frame->m_bar1.GetClientRect(&barClient);
    // All of the bar's height is border, so its client rectangle has no height.
    EXPECT_TRUE(barClient.IsRectEmpty()) << "the first bar is all non-client";

    // The last argument FALSE lays the frame out at once, so the second bar moves up to y = 0.
    frame->ShowControlBar(&frame->m_bar1, FALSE, FALSE);
    EXPECT_FALSE(frame->m_bar1.IsVisible());
    EXPECT_EQ(ChildRect(frame->m_bar2), CRect(0, 0, client.right, h2));
    EXPECT_EQ(ChildRect(frame->m_view), CRect(0, h2, client.right, client.bottom));

    // With TRUE the layout waits for the idle update message, so the view stays where it was until
    // then.
    frame->ShowControlBar(&frame->m_bar1, TRUE, TRUE);
    EXPECT_EQ(ChildRect(frame->m_view), CRect(0, h2, client.right, client.bottom)) << "delayed until idle";
    SendMessageA(*frame, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(ChildRect(frame->m_view), CRect(0, h1 + h2, client.right, client.bottom));

    // Resizing the frame sends WM_SIZE, which lays the bars and the view out again.
    frame->MoveWindow(0, 0, 300, 260);
    client = Client();
    EXPECT_EQ(ChildRect(frame->m_bar1).Width(), client.Width()) << "resizing lays out again";
    EXPECT_EQ(ChildRect(frame->m_view).bottom, client.bottom);
}

TEST_F(FrameWndWindowTest, ClicksOnABarsNonClientAreaArriveAsClientClicks)
{
    ASSERT_TRUE(frame->m_bar1.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 30),
                                       AFX_IDW_TOOLBAR));
    frame->RecalcLayout();
    CRect bar;
    frame->m_bar1.GetWindowRect(&bar);
    // This point lies in the bar's 30-pixel bottom border, which is non-client area. The bar still
    // answers HTCLIENT, so clicks there arrive as client clicks.
    LRESULT hit = SendMessageA(frame->m_bar1, WM_NCHITTEST, 0, MAKELPARAM(bar.left + 5, bar.top + 15));
    EXPECT_EQ(hit, HTCLIENT);
}

TEST_F(FrameWndWindowTest, MainWindowIsClearedAndTheLoopEndsWhenItIsDestroyed)
{
    // Registered as main window, so its destruction clears m_pMainWnd and posts WM_QUIT.
    app.m_pMainWnd = frame;
    EXPECT_EQ(AfxGetMainWnd(), frame);
    SendMessageA(*frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted) << "a frame deletes itself with its window";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(FrameLoadWindowTest, LoadFrameTakesMenuTitleIconAndAccelerators)
{
    CWinApp app;
    auto* frame = new CTestFrame;
    // Loads the menu, title, icon and accelerator table from IDR_TEST_FRAME.
    ASSERT_TRUE(frame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_NE(GetMenu(*frame), nullptr);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(GetMenu(*frame), 0), 0), static_cast<UINT>(ID_APP_EXIT));
    EXPECT_EQ(frame->GetTitle(), "框架测试");
    CString text;
    frame->GetWindowText(text);
    EXPECT_EQ(text, "框架测试");
    // With FWS_ADDTOTITLE, the document name goes before the title, joined by " - ".
    frame->UpdateFrameTitleForDocument("a.qlmr");
    frame->GetWindowText(text);
    EXPECT_EQ(text, "a.qlmr - 框架测试");
    EXPECT_NE(GetClassLongPtrA(*frame, GCLP_HICON), 0);
    EXPECT_NE(frame->m_hAccelTable, nullptr);

    // A keystroke is built by hand. PreTranslateMessage returns TRUE only when the frame's
    // accelerator table translates it.
    MSG msg = {};
    msg.hwnd = *frame;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F5;
    EXPECT_TRUE(frame->PreTranslateMessage(&msg)) << "F5 is an accelerator";
    msg.wParam = VK_F6;
    EXPECT_FALSE(frame->PreTranslateMessage(&msg));

    app.m_pMainWnd = frame;
    // The application's exit command closes the main frame, and the frame deletes itself. The
    // frame is not deleted here.
    SendMessageA(*frame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the application's exit command closed the frame";
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

} // namespace
