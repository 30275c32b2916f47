// The colour popup: its 40 swatches, hit-testing, and the colour it hands
// to the main window.
#include "controls/CColorPopup.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using controls_test::CRecordingMainWnd;

class ColorPopupWindowTest : public ::testing::Test {
protected:
    // Creates a visible 150 x 96 popup at (x, 300). The target comes back to the main window as
    // the wParam of the chosen colour.
    void Make(CColorPopup& popup, UINT target, int x = 300)
    {
        ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, x,
                                   300, 150, 96, nullptr, nullptr));
        popup.m_nTarget = target;
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    static void MoveTo(CColorPopup& popup, int x, int y)
    {
        popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    // A button-down alone, since the popup makes its choice on the press.
    static void Click(CColorPopup& popup, int x, int y)
    {
        popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    CRecordingMainWnd m_main;
};

// The centre of swatch i: the pitch is 18 and the first starts at (3, 3).
CPoint Centre(int i)
{
    // Eight swatches per row. Swatch 9 is column 1, row 1, so its centre is (27, 27); swatch 0's
    // cell spans 3 to 15, so its centre is 9.
    return CPoint((i % 8) * 18 + 3 + 6, (i / 8) * 18 + 3 + 6);
}

// Before any hover, a click between the swatches sends nothing and keeps
// the popup; a click on a swatch sends that swatch.
TEST_F(ColorPopupWindowTest, ClickBeforeAnyHoverSendsTheSwatchUnderIt)
{
    CColorPopup popup;
    Make(popup, 1);
    popup.UpdateWindow();
    // (1, 1) lies in the margin left of the first cell.
    Click(popup, 1, 1);
    EXPECT_TRUE(m_main.m_received.empty());
    EXPECT_TRUE(popup.IsWindowVisible());
    Click(popup, Centre(9).x, Centre(9).y);
    ASSERT_EQ(m_main.m_received.size(), 1u);
    EXPECT_EQ(static_cast<COLORREF>(m_main.m_received[0].lParam), RGB(255, 104, 32));
    EXPECT_FALSE(popup.IsWindowVisible());
    popup.DestroyWindow();
}

TEST_F(ColorPopupWindowTest, ClickSendsTheHoveredSwatchWithTheTargetAndHides)
{
    CColorPopup popup;
    Make(popup, 3);
    popup.UpdateWindow();

    // The swatch under the click wins, and the hovered one is used only where the click hits no
    // swatch. In the last row, swatch 0 is hovered but the click lands on swatch 1, so swatch 1's
    // colour is sent. In the row for swatch 28, the click at x + 8 falls in the gap after its
    // cell, so 28 is kept.
    struct {
        int swatch;
        CPoint click; // where the button goes down: the swatch there, else the hovered one
        COLORREF colour;
    } cases[] = {
        {0, Centre(0), RGB(0, 0, 0)},
        {39, CPoint(1, 1), RGB(255, 255, 255)},
        {9, Centre(9), RGB(255, 104, 32)},
        {28, CPoint(Centre(28).x + 8, Centre(28).y), RGB(64, 224, 208)}, // on the gap after it
        {0, Centre(1), RGB(165, 42, 0)},                                 // moved on before the move was seen
    };
    for (const auto& c : cases) {
        // Shown again each round, since every choice hides the popup.
        popup.ShowWindow(SW_SHOWNA);
        m_main.m_received.clear();
        MoveTo(popup, Centre(c.swatch).x, Centre(c.swatch).y);
        EXPECT_EQ(popup.m_nHover, c.swatch);
        Click(popup, c.click.x, c.click.y);
        ASSERT_EQ(m_main.m_received.size(), 1u) << c.swatch;
        EXPECT_EQ(m_main.m_received[0].message, WM_APPLY_FORMAT);
        EXPECT_EQ(m_main.m_received[0].wParam, 3u);
        EXPECT_EQ(static_cast<COLORREF>(m_main.m_received[0].lParam), c.colour) << c.swatch;
        // The chosen colour also stays in the popup after it hides.
        EXPECT_EQ(popup.m_crChosen, c.colour);
        EXPECT_FALSE(popup.IsWindowVisible());
    }
    popup.DestroyWindow();
}

TEST_F(ColorPopupWindowTest, HitTestCoversEachCellButNotItsEdge)
{
    CColorPopup popup;
    Make(popup, 1);
    popup.UpdateWindow();
    struct {
        CPoint point;
        int swatch;
    } cases[] = {
        {{3, 3}, 0},  {{15, 15}, 0},   {{16, 16}, -1},  {{16, 3}, -1},   {{2, 3}, -1},    {{21, 3}, 1},
        {{3, 21}, 8}, {{129, 75}, 39}, {{141, 87}, 39}, {{142, 87}, -1}, {{149, 95}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CColorPopup::HitTest(c.point), c.swatch) << c.point.x << "," << c.point.y;
    popup.DestroyWindow();
}

TEST_F(ColorPopupWindowTest, OnlyAMoveToAnotherSwatchRepaints)
{
    CColorPopup popup;
    Make(popup, 1);
    popup.UpdateWindow();
    RECT rc;
    MoveTo(popup, Centre(5).x, Centre(5).y);
    // A non-empty update rect means the move invalidated the popup.
    EXPECT_TRUE(::GetUpdateRect(popup, &rc, FALSE));
    popup.UpdateWindow();
    MoveTo(popup, Centre(5).x + 2, Centre(5).y - 2);
    EXPECT_FALSE(::GetUpdateRect(popup, &rc, FALSE)) << "within the same swatch";
    // Leaving the swatch for the gap sets the hover to -1, and that change also repaints.
    MoveTo(popup, Centre(5).x + 8, Centre(5).y);
    EXPECT_TRUE(::GetUpdateRect(popup, &rc, FALSE)) << "onto the gap";
    EXPECT_EQ(popup.m_nHover, -1);
    popup.DestroyWindow();
}

TEST_F(ColorPopupWindowTest, PaintsEverySwatchAndSinksTheHoveredOne)
{
    CColorPopup popup;
    Make(popup, 1);
    popup.UpdateWindow();
    MoveTo(popup, Centre(12).x, Centre(12).y);
    auto canvas = controls_test::CaptureWindow(popup);
    canvas->SaveBmp(testing_support::OutputPath("colour-popup.bmp"));
    // Every swatch's centre must hold exactly its table colour.
    for (int i = 0; i < CColorPopup::SWATCHES; ++i)
        EXPECT_EQ(canvas->Pixel(Centre(i).x, Centre(i).y), CColorPopup::s_ColorSwatches[i].cr) << i;
    // Raised edges are light at the top-left, the sunken one dark.
    CPoint hovered = Centre(12), other = Centre(13);
    // Eight pixels up and left of the centre reaches the swatch's edge: shadow when hovered,
    // highlight when raised.
    EXPECT_EQ(canvas->Pixel(hovered.x - 8, hovered.y - 8), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas->Pixel(other.x - 8, other.y - 8), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    popup.DestroyWindow();
}

TEST_F(ColorPopupWindowTest, PopupsShareTheCellsAndLosingTheFocusHides)
{
    // Three popups side by side, 160 apart, each with its own target 1 to 3.
    CColorPopup popups[3];
    for (int i = 0; i < 3; ++i) {
        Make(popups[i], static_cast<UINT>(i + 1), 300 + i * 160);
        popups[i].UpdateWindow();
    }
    for (int i = 0; i < 3; ++i) {
        m_main.m_received.clear();
        MoveTo(popups[i], Centre(16).x, Centre(16).y);
        // (0, 0) hits no swatch, so each popup sends its own hovered swatch 16 with its own
        // target. All three send the same colour.
        Click(popups[i], 0, 0);
        ASSERT_EQ(m_main.m_received.size(), 1u);
        EXPECT_EQ(m_main.m_received[0].wParam, static_cast<WPARAM>(i + 1));
        EXPECT_EQ(static_cast<COLORREF>(m_main.m_received[0].lParam), RGB(255, 0, 0));
    }
    popups[0].ShowWindow(SW_SHOWNA);
    // Losing focus hides the popup without sending a colour, so the count stays at one.
    popups[0].SendMessage(WM_KILLFOCUS, 0);
    EXPECT_FALSE(popups[0].IsWindowVisible());
    EXPECT_EQ(m_main.m_received.size(), 1u) << "no choice";
    for (auto& p : popups)
        p.DestroyWindow();
}

} // namespace
