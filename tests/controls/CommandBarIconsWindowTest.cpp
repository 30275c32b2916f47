// The command toolbar's icons: every button of the seven pages has its
// 32 x 32 icon among the program's resources, and the bar shows it.
#include "controls/CCommandBar.h"
#include "framework/AfxInstance.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using controls_test::CRecordingMainWnd;
using testing_support::PixelCanvas;

// The sum of channel differences catches saturated colours, and a channel sum under 450 catches
// dark ones. White gives 0 and 765 (no), red gives 510 (yes), and grey 100 gives a sum of 300
// (yes).
bool IsColoured(COLORREF cr)
{
    const int r = GetRValue(cr), g = GetGValue(cr), b = GetBValue(cr);
    // Saturated or dark: not the white face, nor the light blue of a button's fill and outline.
    return std::abs(r - g) + std::abs(g - b) + std::abs(b - r) > 90 || r + g + b < 450;
}

TEST(CommandBarIconsTest, EveryButtonIconIsAResourceOfItsSize)
{
    // Walks every button of every page and checks both its normal and its on icon. An id of 0
    // means none.
    for (int page = 0; page < CCommandBar::PAGES; ++page) {
        const CCommandBar::Page& p = CCommandBar::s_pages[page];
        for (int i = 0; i < p.count; ++i) {
            const CCommandBar::Button& b = p.buttons[i];
            for (int id : {b.icon, b.iconOn}) {
                if (id == 0)
                    continue;
                SCOPED_TRACE(id);
                auto hIcon = static_cast<HICON>(
                    ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, 32, 32, 0));
                ASSERT_NE(hIcon, nullptr) << "page " << page << " button " << i;
                ICONINFO info = {};
                // GetIconInfo hands back new colour and mask bitmaps that the caller must delete,
                // done below with the icon itself.
                ASSERT_TRUE(::GetIconInfo(hIcon, &info));
                BITMAP bm = {};
                ::GetObjectA(info.hbmColor, sizeof(bm), &bm);
                EXPECT_EQ(bm.bmWidth, 32);
                EXPECT_EQ(bm.bmHeight, 32);
                ::DeleteObject(info.hbmColor);
                ::DeleteObject(info.hbmMask);
                ::DestroyIcon(hIcon);
            }
        }
    }
}

class CommandBarIconsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 1200-pixel-wide host leaves room for every page's buttons; the bar is 36 high across
        // its client width.
        m_host.SetWindowPos(nullptr, 0, 0, 1200, 200, SWP_NOZORDER | SWP_SHOWWINDOW);
        ASSERT_TRUE(m_bar.CreateCommandBar(&m_host));
        CRect client;
        m_host.GetClientRect(&client);
        m_bar.MoveWindow(0, 0, client.Width(), 36);
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        AfxDeleteTempMaps();
    }

    CRecordingMainWnd m_host;
    CCommandBar m_bar;
};

TEST_F(CommandBarIconsWindowTest, EachPageShowsItsIcons)
{
    for (int page = 0; page < CCommandBar::PAGES; ++page) {
        SCOPED_TRACE(page);
        m_bar.SetPage(page);
        // The frame is included so the window DC copy shows the bar as drawn.
        m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        CRect rcWindow;
        m_bar.GetWindowRect(&rcWindow);
        PixelCanvas shot(rcWindow.Width(), rcWindow.Height());
        HDC hdc = ::GetWindowDC(m_bar);
        ::BitBlt(shot.dc(), 0, 0, rcWindow.Width(), rcWindow.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_bar, hdc);
        shot.SaveBmp(
            testing_support::OutputPath(("command-bar-page" + std::to_string(page) + ".bmp").c_str()));

        const CCommandBar::Page& p = CCommandBar::s_pages[page];
        for (int i = 0; i < p.count; ++i) {
            const CCommandBar::Button& b = p.buttons[i];
            // Buttons without an icon, and the font box, are skipped.
            if (b.icon == 0 || b.kind == CCommandBar::FONT_BOX)
                continue;
            const RECT& rc = m_bar.GetButtonRect(b.rect);
            int coloured = 0;
            // Scans the 32 x 32 square from the button's top-left, clipped to the shot. More than
            // 60 coloured pixels means an icon was drawn and not just the button face.
            for (int y = rc.top; y < rc.top + 32 && y < shot.height(); ++y)
                for (int x = rc.left; x < rc.left + 32 && x < shot.width(); ++x)
                    coloured += IsColoured(shot.Pixel(x, y));
            EXPECT_GT(coloured, 60) << "the icon of button " << i << " (" << b.icon << ")";
        }
    }
}

} // namespace
