// The text colour chosen the way the user chooses it: the caption bar's
// "格式", the arrow of the command bar's "文字", a click on a swatch.
#include "FrameFixture.h"

#include "framework/AfxInstance.h"

namespace {

using testing_support::PixelCanvas;

class ColourPopupTest : public frame_test::FrameTest {
protected:
    CColorPopup& OpenTextColours()
    {
        PressFormatArrow(34);
        return frame->GetCommandBar().GetColorPopup(1);
    }
    // The topic's pixels on screen that are the colour.
    int PixelsOf(const CMapTreeNode* pTopic, COLORREF colour)
    {
        CRect client;
        View().GetClientRect(&client);
        PixelCanvas shot(client.Width(), client.Height());
        HDC hdc = ::GetDC(View());
        ::BitBlt(shot.dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(View(), hdc);
        const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
        return box.Width() * box.Height() - shot.CountNot(colour, box);
    }
};

// The centre of swatch i: the pitch is 18 and the first starts at (3, 3).
CPoint Swatch(int i)
{
    return CPoint((i % 8) * 18 + 9, (i / 8) * 18 + 9);
}

} // namespace

// The click picks the swatch under it even when the move onto it was not
// seen, and the topic shows the colour as soon as the click is handled.
TEST_F(ColourPopupTest, TheClickedSwatchColoursTheTopicAtOnce)
{
    AddTopics({"颜色"});
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CColorPopup& popup = OpenTextColours();
    ASSERT_NE(popup.m_hWnd, nullptr);
    ASSERT_TRUE(popup.IsWindowVisible());
    popup.UpdateWindow();
    popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Swatch(13).x, Swatch(13).y)); // blue
    // red, with no move seen on the way
    popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Swatch(16).x, Swatch(16).y));
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_EQ(pTopic->m_crText, RGB(255, 0, 0));
    EXPECT_GT(PixelsOf(pTopic, RGB(255, 0, 0)), 10) << "drawn before anything else ran";
    EXPECT_EQ(PixelsOf(pTopic, RGB(0, 0, 255)), 0);
}

// Over a swatch the pointer is the program's pipette.
TEST_F(ColourPopupTest, ASwatchUnderThePointerShowsThePipette)
{
    CColorPopup& popup = OpenTextColours();
    ASSERT_TRUE(popup.IsWindowVisible());
    const HCURSOR pipette =
        ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(CColorPopup::IDC_SWATCH_CURSOR));
    ASSERT_NE(pipette, nullptr) << "among the program's resources";
    CPoint at = Swatch(10);
    popup.ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    popup.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(popup.m_hWnd),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), pipette);
}
