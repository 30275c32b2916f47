// The font popup as the user opens it: the caption bar's "格式", the arrow
// of the command bar's face box. The popup takes the activation from the
// frame; its list still previews the face under the mouse, and the strip
// below the list's last whole row is painted.
#include "FrameFixture.h"

namespace {

using testing_support::PixelCanvas;

class FontPopupTest : public frame_test::FrameTest {
protected:
    CFontPopup& OpenFontPopup()
    {
        PressFormatArrow(33);
        return frame->GetCommandBar().GetFontPopup();
    }
    // What the screen shows of a rectangle (screen coordinates).
    static std::unique_ptr<PixelCanvas> Screen(const CRect& rc)
    {
        auto shot = std::make_unique<PixelCanvas>(rc.Width(), rc.Height());
        HDC hdc = ::GetDC(nullptr);
        ::BitBlt(shot->dc(), 0, 0, rc.Width(), rc.Height(), hdc, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hdc);
        return shot;
    }
};

} // namespace

TEST_F(FontPopupTest, TheBarsPopupPreviewsTheFaceUnderTheMouse)
{
    CFontPopup& popup = OpenFontPopup();
    ASSERT_NE(popup.m_hWnd, nullptr);
    ASSERT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), popup.m_hWnd) << "the popup takes the activation";
    CFontListBox& list = *popup.m_pList;
    const int row = list.FindStringExact(-1, "DejaVu Serif");
    ASSERT_GE(row, 0);
    list.SetTopIndex(row);
    CRect rcRow;
    list.GetItemRect(row, &rcRow);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, rcRow.top + 2));

    CFontPreviewWnd& preview = list.GetPreview();
    ASSERT_NE(preview.m_hWnd, nullptr);
    ASSERT_TRUE(preview.IsWindowVisible());
    EXPECT_STREQ(preview.GetFace(), "DejaVu Serif");
    preview.UpdateWindow();
    CRect rcPreview;
    preview.GetWindowRect(&rcPreview);
    const auto shot = Screen(rcPreview);
    shot->SaveBmp(testing_support::OutputPath("bar-font-preview.bmp"));
    EXPECT_GT(shot->CountNot(::GetSysColor(COLOR_INFOBK)), 20) << "the sample drawn on screen";
}

// The list keeps to whole rows; what is left below it is the list's colour,
// not the black of an unpainted window.
TEST_F(FontPopupTest, TheStripBelowTheListIsPainted)
{
    CFontPopup& popup = OpenFontPopup();
    ASSERT_NE(popup.m_hWnd, nullptr);
    popup.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CRect rcClient, rcList;
    popup.GetClientRect(&rcClient);
    popup.ClientToScreen(&rcClient);
    popup.m_pList->GetWindowRect(&rcList);
    ASSERT_GT(rcClient.bottom, rcList.bottom) << "a strip below the list";
    const auto shot = Screen(rcClient);
    shot->SaveBmp(testing_support::OutputPath("bar-font-popup.bmp"));
    const CRect strip(0, rcList.bottom - rcClient.top, rcClient.Width(), rcClient.Height());
    EXPECT_EQ(shot->CountNot(popup.m_pList->GetBackColor(), strip), 0);
}
