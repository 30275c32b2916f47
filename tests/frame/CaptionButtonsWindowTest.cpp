// The caption bar of the program's frame as the user sees it: its minimise
// and close buttons read on the bar's dark top, and its menu words show
// whether their page of the command bar is shown.
#include "FrameFixture.h"

namespace {

using testing_support::PixelCanvas;

class CaptionButtonsTest : public frame_test::FrameTest {
protected:
    CCaptionBar& Bar() { return frame->GetCaptionBar(); }
    std::unique_ptr<PixelCanvas> Capture(const char* name)
    {
        Bar().RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        CRect rc;
        Bar().GetWindowRect(&rc);
        auto shot = std::make_unique<PixelCanvas>(rc.Width(), rc.Height());
        HDC hdc = ::GetWindowDC(Bar());
        ::BitBlt(shot->dc(), 0, 0, rc.Width(), rc.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(Bar(), hdc);
        shot->SaveBmp(testing_support::OutputPath((std::string(name) + ".bmp").c_str()));
        return shot;
    }
    // The brightest channel of the brightest pixel near the point.
    static int Brightest(const PixelCanvas& shot, CPoint pt)
    {
        int best = 0;
        for (int y = pt.y - 3; y <= pt.y + 3; ++y)
            for (int x = pt.x - 3; x <= pt.x + 3; ++x) {
                const COLORREF c = shot.Pixel(x, y);
                best = std::max({best, int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))});
            }
        return best;
    }
    static bool HasColour(const PixelCanvas& shot, CPoint pt, COLORREF colour)
    {
        return shot.CountNot(colour, CRect(pt.x - 4, pt.y - 4, pt.x + 5, pt.y + 5)) < 81;
    }
};

} // namespace

// Idle, both glyphs are light on the dark bar; under the mouse the close
// button turns orange and the other stays light.
TEST_F(CaptionButtonsTest, TheButtonsReadOnTheDarkBar)
{
    CRect rc;
    Bar().GetWindowRect(&rc);
    // the glyphs' middles: the bar is drawn one pixel up and left of its window
    const CPoint close(rc.Width() - 17, 9), tray(rc.Width() - 36, 9);
    const auto idle = Capture("caption-buttons");
    EXPECT_LT(Brightest(*idle, CPoint(close.x - 10, 9)), 100) << "the bar between the buttons is dark";
    EXPECT_GT(Brightest(*idle, close), 180);
    EXPECT_GT(Brightest(*idle, tray), 180);

    Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.Width() - 12, 12));
    ASSERT_EQ(Bar().GetHoverItem(), CCaptionBar::HIT_CLOSE);
    const auto hovered = Capture("caption-buttons-hovered");
    EXPECT_TRUE(HasColour(*hovered, close, RGB(255, 128, 64)));
    EXPECT_GT(Brightest(*hovered, tray), 180);
}

// A word clicked twice hides the command bar and is drawn plain, with no
// highlight left under the mouse or after the mouse leaves the bar.
TEST_F(CaptionButtonsTest, AWordClickedTwiceIsDrawnPlainWithTheBarHidden)
{
    const CRect word(Bar().GetWordRect(3));
    const CPoint at = word.CenterPoint();
    auto orange = [&](const PixelCanvas& shot) {
        return word.Width() * word.Height() - shot.CountNot(RGB(255, 128, 64), word + CPoint(-1, -1));
    };
    for (int click = 1; click <= 2; ++click) {
        Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    EXPECT_FALSE(frame->GetCommandBar().IsWindowVisible());
    const auto clicked = Capture("caption-word-hidden");
    EXPECT_LT(orange(*clicked), 10) << "no highlight on the word";

    Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    EXPECT_GT(orange(*Capture("caption-word-hovered")), 200) << "the hover fill";
    Bar().SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_LT(orange(*Capture("caption-word-left")), 10);
}
