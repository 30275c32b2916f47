// The full-screen bar over a stand-in full-screen parent: where it sits, how
// it slides one pixel per tick, when it hides, what its buttons send to the
// main window and what it looks like.
#include "controls/CFullScreenBar.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using controls_test::CRecordingMainWnd;
using testing_support::PixelCanvas;

// Each test drives the full-screen bar by hand, with no message loop: it sends WM_TIMER with the
// slide or auto-hide id, mouse moves and button clicks straight to the window, and then reads the
// bar's rect, state flags and counters. The fixture creates the bar on an 800 x 300 parent. The
// bar is 500 pixels wide and 20 high and starts at rows -19 to 1, so one row shows. The subclass
// fixes the cursor position that auto-hide ticks test against, and m_host collects what the bar
// sends to the main window.
const int kParentWidth = 800;

// The cursor is where the test puts it.
class CTestFullScreenBar : public CFullScreenBar {
public:
    // The default cursor lies below the bar's 20 rows, so each auto-hide tick counts it as outside
    // until a test moves it.
    CPoint m_cursor = CPoint(400, 200);

protected:
    // Auto-hide ticks read this position in place of the real mouse, so a test decides whether a
    // tick counts as inside or outside.
    CPoint GetCursorInParent() override { return m_cursor; }
};

class FullScreenBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controls_test::MakeParentWindow(m_parent, kParentWidth, 300));
        ASSERT_TRUE(m_bar.Create("Quillmere 1.0.7.4", &m_parent));
        // Clears whatever the host holds from earlier, so a test sees only the messages that its
        // own actions send.
        m_host.m_received.clear();
    }
    void TearDown() override
    {
        // The bar goes before its parent, and AfxDeleteTempMaps then frees the temporary CWnd
        // wrappers that MFC made during the test.
        m_bar.DestroyWindow();
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    // The window's top in the parent, as the parent sees it.
    CRect WindowInParent()
    {
        CRect rc;
        // GetWindowRect gives screen coordinates. Converting them into the parent's client space
        // makes them comparable with GetBarRect.
        m_bar.GetWindowRect(&rc);
        m_parent.ScreenToClient(&rc);
        return rc;
    }
    void Slide(int nTicks)
    {
        // SendMessage runs the handler before it returns, so after the loop the bar has moved
        // exactly nTicks steps.
        for (int i = 0; i < nTicks; ++i)
            m_bar.SendMessage(WM_TIMER, CFullScreenBar::TIMER_SLIDE);
    }
    void AutoHideTicks(int nTicks)
    {
        for (int i = 0; i < nTicks; ++i)
            m_bar.SendMessage(WM_TIMER, CFullScreenBar::TIMER_AUTOHIDE);
    }
    // Shows the bar and slides it all the way down.
    void ShowDown()
    {
        m_bar.ShowBar(TRUE, TRUE);
        // Twenty ticks is one more than a full 19-pixel slide, so the assertion also shows that
        // the bar stops at 0.
        Slide(20);
        ASSERT_EQ(m_bar.GetBarRect().top, 0);
    }

    // Records the messages the bar's buttons and double click post to the main window; the button
    // test checks each entry's message and parameters.
    CRecordingMainWnd m_host;
    CWnd m_parent;
    CTestFullScreenBar m_bar;
};

TEST_F(FullScreenBarWindowTest, CreatedCentredAboveTheTopWithItsFourButtons)
{
    // 800 / 2 - 250 = 150, so a 500-wide bar spans columns 150 to 650.
    const int left = kParentWidth / 2 - 250;
    // Rows -19 to 1 give a height of 20 with only row 0 on screen.
    EXPECT_EQ(CRect(m_bar.GetBarRect()), CRect(left, -19, left + 500, 1));
    EXPECT_EQ(WindowInParent(), CRect(left, -19, left + 500, 1));
    EXPECT_EQ(m_bar.GetDlgCtrlID(), CFullScreenBar::BAR_ID);
    EXPECT_TRUE(m_bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(m_bar.GetTitle(), "Quillmere 1.0.7.4");
    EXPECT_TRUE(m_bar.IsAutoHide());
    EXPECT_EQ(m_bar.GetPinIcon(), CFullScreenBar::ICON_PIN_IN);

    // Rects are in the bar's client space and each button is 16 x 16. The pin sits at the left
    // edge. The other three sit at the right edge, 4 pixels apart: 446 to 450 and 466 to 470.
    struct {
        UINT id;
        CRect rect;
    } const buttons[] = {
        {CFullScreenBar::IDC_FSBAR_AUTOHIDE, {20, 2, 36, 18}},
        {CFullScreenBar::IDC_FSBAR_TO_TRAY, {430, 2, 446, 18}},
        {CFullScreenBar::IDC_FSBAR_RESTORE, {450, 2, 466, 18}},
        {CFullScreenBar::IDC_FSBAR_CLOSE, {470, 2, 486, 18}},
    };
    for (const auto& b : buttons) {
        CImageButton& button = m_bar.GetButton(b.id);
        ASSERT_NE(button.m_hWnd, nullptr) << b.id;
        EXPECT_EQ(static_cast<UINT>(button.GetDlgCtrlID()), b.id);
        CRect rc;
        button.GetWindowRect(&rc);
        m_bar.ScreenToClient(&rc);
        EXPECT_EQ(rc, b.rect) << b.id;
        // Only the high word, the general window styles, is compared. The low word holds the
        // button-specific style bits.
        EXPECT_EQ(button.GetStyle() & 0xFFFF0000, 0x50030000u) << b.id;
        EXPECT_NE(button.GetIcon(0), nullptr) << "the icon resource of " << b.id;
        EXPECT_EQ(button.GetIconSize(0), CSize(16, 16)) << b.id;
    }

    // The window region is the trapezoid: the lower corners are cut.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(m_bar.m_hWnd, hRgn), ERROR);
    // The centre and a point near the top-left are inside. Points near both lower corners, at rows
    // 18, are outside, which shows the sides slant inwards towards the bottom.
    EXPECT_TRUE(::PtInRegion(hRgn, 250, 10));
    EXPECT_TRUE(::PtInRegion(hRgn, 2, 1));
    EXPECT_FALSE(::PtInRegion(hRgn, 2, 18));
    EXPECT_FALSE(::PtInRegion(hRgn, 497, 18));
    ::DeleteObject(hRgn);
}

TEST_F(FullScreenBarWindowTest, SlidesDownOnePixelPerTickAndStopsAtTheTop)
{
    m_bar.ShowBar(TRUE, TRUE);
    EXPECT_TRUE(m_bar.IsSlidingDown());
    // Each tick moves top and bottom down by one and keeps the height at 20, so the window moves
    // and is not resized. Tick 19 reaches top 0 and bottom 20.
    for (int tick = 1; tick <= 19; ++tick) {
        Slide(1);
        ASSERT_EQ(m_bar.GetBarRect().top, -19 + tick);
        ASSERT_EQ(m_bar.GetBarRect().bottom, 1 + tick);
        ASSERT_EQ(WindowInParent().top, -19 + tick);
        ASSERT_EQ(WindowInParent().Height(), 20);
    }
    Slide(5);
    EXPECT_EQ(m_bar.GetBarRect().top, 0) << "a full slide is 19 ticks";
    EXPECT_TRUE(m_bar.IsWindowVisible());
}

TEST_F(FullScreenBarWindowTest, AutoHideStartsAfterExactlyTenOutsideTicks)
{
    ShowDown();
    // (400, 200) is far below the bar's rows, so each tick counts as outside.
    m_bar.m_cursor = CPoint(400, 200); // below the bar
    AutoHideTicks(9);
    EXPECT_EQ(m_bar.GetOutsideTicks(), 9);
    EXPECT_TRUE(m_bar.IsSlidingDown()) << "nine ticks away: still shown";
    AutoHideTicks(1);
    EXPECT_FALSE(m_bar.IsSlidingDown()) << "the tenth tick starts the hide";
    // The slide up takes as many ticks as the slide down: 0 to -19 in 19 steps.
    Slide(19);
    EXPECT_EQ(m_bar.GetBarRect().top, -19);
    Slide(3);
    EXPECT_EQ(m_bar.GetBarRect().top, -19) << "one row stays on screen";
    EXPECT_TRUE(m_bar.IsWindowVisible());

    // The count grows on while the cursor stays away: no second hide, and a
    // move over the strip brings the bar down.
    AutoHideTicks(20);
    EXPECT_EQ(m_bar.GetOutsideTicks(), 30);
    // A mouse move sent to the bar while it is up turns the direction back to down.
    m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(250, 0));
    EXPECT_TRUE(m_bar.IsSlidingDown());
    AutoHideTicks(5);
    EXPECT_TRUE(m_bar.IsSlidingDown()) << "ticks past ten start nothing";

    // A tick with the cursor inside resets the count.
    m_bar.m_cursor = CPoint(kParentWidth / 2, 0);
    AutoHideTicks(1);
    EXPECT_EQ(m_bar.GetOutsideTicks(), 0);
}

TEST_F(FullScreenBarWindowTest, AMoveDuringTheSlideUpReversesIt)
{
    ShowDown();
    // With the default outside cursor, ten ticks start the slide up.
    AutoHideTicks(10);
    // Five slide ticks take top from 0 to -5.
    Slide(5);
    EXPECT_EQ(m_bar.GetBarRect().top, -5);
    m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(250, 10));
    EXPECT_TRUE(m_bar.IsSlidingDown());
    // After the reversal the next tick moves down from -5 to -4, with no jump back to either end.
    Slide(1);
    EXPECT_EQ(m_bar.GetBarRect().top, -4);
}

TEST_F(FullScreenBarWindowTest, ThePinTurnsAutoHideOffAndOn)
{
    ShowDown();
    // BM_CLICK makes the pin send its click to the bar synchronously.
    m_bar.GetButton(CFullScreenBar::IDC_FSBAR_AUTOHIDE).SendMessage(BM_CLICK);
    EXPECT_FALSE(m_bar.IsAutoHide());
    EXPECT_EQ(m_bar.GetPinIcon(), CFullScreenBar::ICON_PIN_OUT);
    // KillTimer returns FALSE for a timer that does not exist, so FALSE shows the pin has already
    // stopped the auto-hide timer.
    EXPECT_FALSE(::KillTimer(m_bar.m_hWnd, CFullScreenBar::TIMER_AUTOHIDE)) << "the auto-hide timer stopped";
    Slide(5);
    EXPECT_EQ(m_bar.GetBarRect().top, 0) << "with auto-hide off the bar stays down";
    EXPECT_TRUE(m_bar.IsSlidingDown());

    m_bar.GetButton(CFullScreenBar::IDC_FSBAR_AUTOHIDE).SendMessage(BM_CLICK);
    EXPECT_TRUE(m_bar.IsAutoHide());
    EXPECT_EQ(m_bar.GetPinIcon(), CFullScreenBar::ICON_PIN_IN);
    // Turning auto-hide back on puts the bar at -19 at once, before any tick, and starts a new
    // slide down.
    EXPECT_EQ(m_bar.GetBarRect().top, -19) << "back to the top position";
    EXPECT_EQ(WindowInParent().top, -19);
    Slide(1);
    EXPECT_EQ(m_bar.GetBarRect().top, -18) << "and sliding down again";
    EXPECT_EQ(m_bar.GetOutsideTicks(), 0);
}

TEST_F(FullScreenBarWindowTest, LeavingSlidesUpAndHidesEnteringAgainSlidesDown)
{
    ShowDown();
    // ShowBar(FALSE, TRUE) starts a slide up that hides the window at its end.
    m_bar.ShowBar(FALSE, TRUE);
    EXPECT_TRUE(m_bar.IsHideAtEnd());
    m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(250, 10));
    EXPECT_FALSE(m_bar.IsSlidingDown()) << "a leaving bar does not come back for the mouse";
    // Nineteen ticks reach -19 while the window is still visible. The 20th tick finds the slide
    // over and hides it.
    Slide(19);
    EXPECT_TRUE(m_bar.IsWindowVisible());
    Slide(1);
    EXPECT_FALSE(m_bar.IsWindowVisible()) << "hidden when the slide ends";
    EXPECT_FALSE(m_bar.IsHideAtEnd());

    // Showing again makes the window visible and restarts the slide from -19.
    m_bar.ShowBar(TRUE, TRUE);
    EXPECT_TRUE(m_bar.IsWindowVisible());
    EXPECT_TRUE(m_bar.IsSlidingDown());
    EXPECT_EQ(m_bar.GetBarRect().top, -19);
    Slide(1);
    EXPECT_EQ(m_bar.GetBarRect().top, -18);
}

TEST_F(FullScreenBarWindowTest, ButtonsAndDoubleClickSendTheirMessages)
{
    // Each right-hand button is paired with the single message it should send to the main window.
    struct {
        UINT id;
        UINT message;
    } const cases[] = {
        {CFullScreenBar::IDC_FSBAR_TO_TRAY, WM_FULLSCREEN_TO_TRAY},
        {CFullScreenBar::IDC_FSBAR_RESTORE, WM_EXIT_FULLSCREEN},
        {CFullScreenBar::IDC_FSBAR_CLOSE, WM_CLOSE},
    };
    for (const auto& c : cases) {
        m_host.m_received.clear();
        m_bar.GetButton(c.id).SendMessage(BM_CLICK);
        ASSERT_EQ(m_host.m_received.size(), 1u) << c.id;
        EXPECT_EQ(m_host.m_received[0].message, c.message);
        // Each of these messages carries no parameters.
        EXPECT_EQ(m_host.m_received[0].wParam, 0u);
        EXPECT_EQ(m_host.m_received[0].lParam, 0);
    }
    m_host.m_received.clear();
    // A double click in the bar's middle sends the same message as the restore button.
    m_bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(250, 10));
    ASSERT_EQ(m_host.m_received.size(), 1u);
    EXPECT_EQ(m_host.m_received[0].message, WM_EXIT_FULLSCREEN);
    EXPECT_TRUE(m_bar.IsAutoHide()) << "nothing but the pin toggles auto-hide";
}

TEST_F(FullScreenBarWindowTest, PaintsABlackTrapezoidWithTheWhiteTitle)
{
    // The canvas is the bar's own size, and PaintTo draws into it without the window.
    PixelCanvas canvas(500, 20);
    m_bar.PaintTo(canvas.dc(), 500, 20);
    EXPECT_EQ(canvas.Pixel(100, 10), RGB(0, 0, 0));
    // Both lower corners lie outside the trapezoid and are expected to stay white.
    EXPECT_EQ(canvas.Pixel(1, 18), RGB(255, 255, 255)) << "outside the slanted edge";
    EXPECT_EQ(canvas.Pixel(498, 18), RGB(255, 255, 255));
    int white = 0;
    // Columns 150 to 350 straddle the centre, 250, and 16 rows give 3200 pixels, of which more
    // than 40 must be the white title.
    for (int y = 2; y < 18; ++y)
        for (int x = 150; x < 350; ++x)
            white += canvas.Pixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 40) << "the title is drawn in white in the middle";
    int whiteAtSides = 0;
    // Columns 40 to 140 lie between the pin's right edge, 36, and the title. No white there shows
    // the title is centred and narrower than the bar.
    for (int y = 2; y < 18; ++y)
        for (int x = 40; x < 140; ++x)
            whiteAtSides += canvas.Pixel(x, y) == RGB(255, 255, 255);
    EXPECT_EQ(whiteAtSides, 0);

    // The bar as the screen shows it, fully down, for a person to look at.
    ShowDown();
    // The capture is only saved for a person to look at; nothing is asserted on it.
    auto shot = controls_test::CaptureWindow(m_parent.m_hWnd);
    shot->SaveBmp(testing_support::OutputPath("full_screen_bar.bmp"));
}

} // namespace
