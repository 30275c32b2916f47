// Full screen as the user meets it: entered from the view page's 全屏, the
// map covers the screen with the slide-down bar over it, and every way out
// (the bar's restore button, a double click on the bar, Esc, Alt+F4, the
// tray and back, the bar's close button) brings the map back into the frame,
// laid out and working. A map window never goes on its own, and its
// recovery file stays while its map holds unsaved changes.
#include "FrameFixture.h"
#include "RealInput.h"

#include "controls/CFullScreenBar.h"

#include <functional>

using namespace frame_test;

class FullScreenTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        AddTopics({"未保存的主题"});
        View().GetWindowRect(&m_rcWindowed);
        m_recovery = View().GetRecoveryPath().GetString();
        ASSERT_FALSE(m_recovery.empty());
    }

    HWND FullScreenBar() const { return ::GetDlgItem(View().m_hWnd, CFullScreenBar::BAR_ID); }
    CPoint BarButtonCentre(UINT nId) const { return CentreOf(::GetDlgItem(FullScreenBar(), nId)); }
    // The screen row of the map's top edge.
    int MapTop() const
    {
        CPoint pt(0, 0);
        View().ClientToScreen(&pt);
        return pt.y;
    }
    // Waits, as a user does, until the bar's top edge is at the screen's
    // row y; false when it is not there within three seconds.
    bool WaitForTheBarAt(int y)
    {
        CRect rcBar;
        for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 3000;) {
            ::GetWindowRect(FullScreenBar(), &rcBar);
            if (rcBar.top == y)
                return true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            PumpAsTheProgram();
        }
        return false;
    }
    void ClickBarButton(UINT nId) { ::SendMessageA(::GetDlgItem(FullScreenBar(), nId), BM_CLICK, 0, 0); }

    // In through the view page's button; the bar slides down to the top edge.
    void Enter()
    {
        Bar(PAGE_VIEW, 1);
        ExpectFullScreen();
    }
    // The same button clicked on the command bar with the mouse.
    void EnterByClick()
    {
        ASSERT_TRUE(ClickCommandButton(*frame, PAGE_VIEW, "全屏"));
        ExpectFullScreen();
    }
    void ExpectFullScreen()
    {
        ASSERT_TRUE(View().IsFullScreen());
        EXPECT_EQ(::GetAncestor(View().m_hWnd, GA_PARENT), ::GetDesktopWindow());
        CRect rcScreen, rcView;
        ::GetWindowRect(::GetDesktopWindow(), &rcScreen);
        View().GetWindowRect(&rcView);
        EXPECT_EQ(rcView, rcScreen);
        HWND hBar = FullScreenBar();
        ASSERT_NE(hBar, nullptr) << "full screen without its bar";
        EXPECT_TRUE(::IsWindowVisible(hBar));
        // The bar hides itself a second after the pointer left it; a person
        // reaching for it keeps it down, however long entering took.
        CPoint ptMapTop(0, 0);
        View().ClientToScreen(&ptMapTop);
        MovePointer(CPoint(CentreOf(hBar).x, ptMapTop.y));
        EXPECT_TRUE(WaitForTheBarAt(ptMapTop.y)) << "the bar hangs from the top edge of the map";
        CRect rcBar;
        ::GetWindowRect(hBar, &rcBar);
        EXPECT_EQ(rcBar.Width(), static_cast<int>(CFullScreenBar::BAR_WIDTH));
        for (UINT nId : {CFullScreenBar::IDC_FSBAR_AUTOHIDE, CFullScreenBar::IDC_FSBAR_TO_TRAY,
                         CFullScreenBar::IDC_FSBAR_RESTORE, CFullScreenBar::IDC_FSBAR_CLOSE})
            EXPECT_NE(::GetDlgItem(hBar, nId), nullptr) << nId;
    }

    // Back in the frame where it was, its bar hidden, the map and its
    // recovery file as they were, and the frame's commands reaching it.
    void ExpectBackInTheFrame()
    {
        ASSERT_TRUE(::IsWindow(View().m_hWnd)) << "the map window went";
        EXPECT_FALSE(View().IsFullScreen());
        EXPECT_EQ(::GetParent(View().m_hWnd), frame->m_hWnd);
        CRect rc;
        View().GetWindowRect(&rc);
        EXPECT_EQ(rc, m_rcWindowed) << "laid out in the frame again";
        EXPECT_FALSE(::IsWindowVisible(FullScreenBar()));
        EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "未保存的主题"}));
        EXPECT_TRUE(FileExists(m_recovery));
        Bar(PAGE_INSERT, 1);
        EXPECT_EQ(Topics().size(), 3u) << "the bar's commands reach the map";
    }

    CRect m_rcWindowed;
    std::string m_recovery;
};

TEST_F(FullScreenTest, EveryWayOutBringsTheMapBackIntoTheFrame)
{
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"the bar's restore button", [this] { ClickBarButton(CFullScreenBar::IDC_FSBAR_RESTORE); }},
        {"a double click on the bar",
         [this] { ::SendMessageA(FullScreenBar(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(250, 10)); }},
        {"Esc", [this] { View().SendMessage(WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"Alt+F4",
         [this] {
             // the Alt bit of the key data: the window's default handling
             // turns it into a close of the map window, which is a window
             // of the desktop's now
             View().SendMessage(WM_SYSKEYDOWN, VK_F4, 0x20000001);
             testing_support::PumpMessages();
         }},
        {"the frame's 全屏 again", [this] { Bar(PAGE_VIEW, 1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Enter();
        way.leave();
        ExpectBackInTheFrame();
        Command(ID_EDIT_UNDO_MAP);
    }
}

// Through the mouse and the keyboard: whatever had the keyboard before,
// the map has it in full screen, after a click on the bar's pin, and back
// in the frame after every way out, so that a typed Insert adds a topic.
TEST_F(FullScreenTest, TheMapHasTheKeyboardInFullScreenAndAfterEveryWayOut)
{
    frame->SetForegroundWindow();
    PumpAsTheProgram();
    auto expectKeysReachTheMap = [this](const char* when) {
        EXPECT_EQ(KeyboardFocus(), View().m_hWnd) << when;
        const size_t before = Topics().size();
        TypeKey(VK_INSERT);
        EXPECT_EQ(Topics().size(), before + 1) << when << ": Insert typed";
    };
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"the bar's restore button clicked",
         [this] { ClickAt(BarButtonCentre(CFullScreenBar::IDC_FSBAR_RESTORE)); }},
        {"Esc typed", [] { TypeKey(VK_ESCAPE); }},
        {"the frame's 全屏 again", [this] { Bar(PAGE_VIEW, 1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ::SetFocus(frame->GetTabStrip().m_hWnd);
        ASSERT_EQ(KeyboardFocus(), frame->GetTabStrip().m_hWnd);
        EnterByClick();
        expectKeysReachTheMap("in full screen");
        for (int click = 0; click < 2; ++click) {
            ASSERT_TRUE(WaitForTheBarAt(MapTop()));
            ClickAt(BarButtonCentre(CFullScreenBar::IDC_FSBAR_AUTOHIDE));
            expectKeysReachTheMap("after a click on the pin");
        }
        ASSERT_TRUE(WaitForTheBarAt(MapTop()));
        way.leave();
        ASSERT_FALSE(View().IsFullScreen());
        EXPECT_EQ(::GetParent(View().m_hWnd), frame->m_hWnd);
        expectKeysReachTheMap("back in the frame");
    }
}

// The hidden bar keeps one row at the screen's top edge: the pointer
// pushed against that edge brings it down.
TEST_F(FullScreenTest, ThePointerAtTheScreensTopEdgeBringsTheBarDown)
{
    Enter();
    HWND hBar = FullScreenBar();
    const int x = CentreOf(hBar).x;
    MovePointer(CentreOf(View().m_hWnd));
    // gone up after the pointer stayed away
    for (int tick = 0; tick < CFullScreenBar::HIDE_AFTER_TICKS; ++tick)
        ::SendMessageA(hBar, WM_TIMER, CFullScreenBar::TIMER_AUTOHIDE, 0);
    for (int tick = 0; tick < 19; ++tick)
        ::SendMessageA(hBar, WM_TIMER, CFullScreenBar::TIMER_SLIDE, 0);
    CRect rcBar;
    ::GetWindowRect(hBar, &rcBar);
    ASSERT_LT(rcBar.top, 0);
    ASSERT_TRUE(::IsWindowVisible(hBar));

    MovePointer(CPoint(x, 0));
    EXPECT_TRUE(WaitForTheBarAt(0)) << "the bar came down to the screen's top edge";
}

// The bar's tray button hides the frame with the map back in it; the tray
// menu's workbench item brings both back, the map in full screen again.
TEST_F(FullScreenTest, TheTrayAndBackReturnsToFullScreen)
{
    Enter();
    ClickBarButton(CFullScreenBar::IDC_FSBAR_TO_TRAY);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(View().IsFullScreen());
    EXPECT_EQ(::GetParent(View().m_hWnd), frame->m_hWnd);
    Command(ID_TRAY_SHOW_WORKBENCH);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(View().IsFullScreen());
    EXPECT_TRUE(::IsWindowVisible(FullScreenBar()));
    View().SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    ExpectBackInTheFrame();
}

// The bar's close button closes the program with its save question, asked
// over the frame: the map comes back first, and Cancel keeps everything.
TEST_F(FullScreenTest, TheBarsCloseButtonAsksOverTheFrame)
{
    Enter();
    dialogs.answers = {IDCANCEL};
    ClickBarButton(CFullScreenBar::IDC_FSBAR_CLOSE);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "当前文档未保存，是否保存?");
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    ExpectBackInTheFrame();
}

// A map window that goes while its map holds changes nobody saved or gave
// up leaves its recovery file for the next start; answered No, it goes.
TEST_F(FullScreenTest, ARecoveryFileStaysUntilItsChangesAreSavedOrGivenUp)
{
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_TRUE(FileExists(m_recovery)) << "unsaved changes, nobody asked";
    ::DeleteFileA(m_recovery.c_str());

    StartProgram("");
    AddTopics({"不要了"});
    const std::string recovery = View().GetRecoveryPath().GetString();
    ASSERT_TRUE(FileExists(recovery));
    dialogs.answers = {IDNO};
    frame->SendMessage(WM_CLOSE);
    frame = nullptr;
    EXPECT_FALSE(FileExists(recovery)) << "the changes were given up";
}
