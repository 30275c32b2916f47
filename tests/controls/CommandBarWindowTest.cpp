// The command toolbar over a recording main window: what every item of the
// seven pages sends, its drop-down menus and popups, and its picture.
#include "controls/CCommandBar.h"
#include "framework/AfxInstance.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using controls_test::CRecordingMainWnd;
using controls_test::Received;

// A bar that notes the ids of the drop-down menu it shows, then closes it.
class CLookingCommandBar : public CCommandBar {
public:
    // Ids of the last drop-down in item order, and how many drop-downs have been shown.
    std::vector<UINT> m_menuIds;
    int m_nMenus = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam is the menu window. The helper reads its items and closes it, so the click that
        // opened it returns to the test.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            m_menuIds.clear();
            for (const auto& item : controls_test::ReadAndCloseMenu(reinterpret_cast<HWND>(lParam)))
                m_menuIds.push_back(item.id);
            ++m_nMenus;
            return 0;
        }
        return CCommandBar::WindowProc(message, wParam, lParam);
    }
};

class CommandBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    // Repaints at once, so a rect read or window capture that follows sees the page as drawn.
    void ShowPage(int page)
    {
        m_bar.SetPage(page);
        m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    CPoint Centre(int rect) const { return CRect(m_bar.GetButtonRect(rect)).CenterPoint(); }
    void Click(CPoint pt)
    {
        m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    // The bar's whole window as the screen shows it.
    std::unique_ptr<testing_support::PixelCanvas> Shot()
    {
        // Window rect and window DC together cover the non-client area, matching what the screen
        // shows.
        CRect rcWindow;
        m_bar.GetWindowRect(&rcWindow);
        auto shot = std::make_unique<testing_support::PixelCanvas>(rcWindow.Width(), rcWindow.Height());
        HDC hdc = ::GetWindowDC(m_bar);
        ::BitBlt(shot->dc(), 0, 0, rcWindow.Width(), rcWindow.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_bar, hdc);
        return shot;
    }
    std::vector<Received> Take()
    {
        std::vector<Received> r;
        r.swap(m_host.m_received);
        return r;
    }

    CRecordingMainWnd m_host;
    CLookingCommandBar m_bar;
};

// What a release over each item does: a command (item code), a menu (its
// first entry), or a popup (target; 0 the font popup).
enum Does { COMMAND, APPLY, MENU, POPUP };
// rect indexes GetButtonRect, and those indexes do not follow a page's button order: page 1 lists
// 8, 9, 14, 12.
struct Expect {
    int page, rect;
    Does does;
    int value; // command code, apply target, first menu id or popup target
};
const Expect kExpected[] = {
    {0, 0, COMMAND, 0},   {0, 1, COMMAND, 1},   {0, 2, COMMAND, 2},   {0, 3, COMMAND, 3},
    {0, 4, MENU, 1622},   {0, 5, MENU, 2629},   {0, 6, MENU, 1634},   {0, 7, COMMAND, 7},
    {1, 8, COMMAND, 0},   {1, 9, COMMAND, 1},   {1, 14, COMMAND, 2},  {1, 12, MENU, 1623},
    {1, 10, COMMAND, 4},  {1, 11, MENU, 1624},  {1, 15, COMMAND, 6},  {1, 13, MENU, 1625},
    {1, 16, COMMAND, 8},  {1, 17, MENU, 1626},  {1, 18, COMMAND, 12}, {2, 19, COMMAND, 0},
    {2, 20, COMMAND, 1},  {2, 21, COMMAND, 2},  {2, 22, COMMAND, 3},  {2, 23, COMMAND, 4},
    {2, 24, COMMAND, 5},  {2, 27, COMMAND, 6},  {2, 28, COMMAND, 7},  {2, 30, COMMAND, 8},
    {2, 25, COMMAND, 9},  {2, 26, COMMAND, 10}, {2, 29, COMMAND, 11}, {3, 32, APPLY, 0},
    {3, 31, APPLY, 1},    {3, 35, APPLY, 2},    {3, 37, APPLY, 3},    {3, 39, COMMAND, 6},
    {3, 40, COMMAND, 7},  {3, 41, COMMAND, 8},  {3, 42, COMMAND, 9},  {3, 44, COMMAND, 10},
    {3, 43, COMMAND, 11}, {3, 45, COMMAND, 12}, {3, 33, POPUP, 0},    {3, 34, POPUP, 1},
    {3, 36, POPUP, 2},    {3, 38, POPUP, 3},    {4, 46, MENU, 2633},  {4, 47, COMMAND, 1},
    {4, 51, COMMAND, 5},  {4, 56, COMMAND, 10}, {5, 64, COMMAND, 0},  {5, 63, COMMAND, 1},
    {5, 65, COMMAND, 2},  {5, 66, COMMAND, 3},  {5, 67, COMMAND, 4},  {5, 68, COMMAND, 5},
    {5, 69, COMMAND, 6},  {5, 70, COMMAND, 7},  {5, 71, COMMAND, 8},  {5, 72, COMMAND, 9},
    {5, 73, MENU, 1642},  {5, 74, COMMAND, 13}, {6, 75, COMMAND, 0},
};

TEST_F(CommandBarWindowTest, EveryItemOfEveryPageSendsItsPair)
{
    for (const Expect& e : kExpected) {
        ShowPage(e.page);
        CRect rc(m_bar.GetButtonRect(e.rect));
        // An empty rect would mean the button is not laid out on this page, and clicking its
        // centre would test nothing.
        ASSERT_FALSE(rc.IsRectEmpty()) << "page " << e.page << " rect " << e.rect;
        // Cleared so a menu from an earlier row cannot satisfy a MENU row.
        m_bar.m_menuIds.clear();
        Click(rc.CenterPoint());
        auto got = Take();
        switch (e.does) {
        case COMMAND:
            ASSERT_EQ(got.size(), 1u) << "page " << e.page << " rect " << e.rect;
            // A command carries its code in wParam and the shown page in lParam.
            EXPECT_EQ(got[0].message, WM_BAR_COMMAND);
            EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(e.value)) << "page " << e.page << " rect " << e.rect;
            EXPECT_EQ(got[0].lParam, e.page);
            break;
        case APPLY:
            ASSERT_EQ(got.size(), 1u) << "rect " << e.rect;
            // Target 0 carries the font face as text. The others carry a colour in lParam, black
            // until a colour popup has been used.
            EXPECT_EQ(got[0].message, WM_BAR_APPLY_FORMAT);
            EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(e.value));
            if (e.value == 0) {
                EXPECT_EQ(got[0].text, "新宋体") << "before the font popup was ever opened";
            } else {
                EXPECT_EQ(got[0].lParam, 0) << "black before the colour popup was ever opened";
            }
            break;
        case MENU:
            // A drop-down sends nothing to the host. Its first entry identifies which menu
            // appeared.
            EXPECT_TRUE(got.empty());
            ASSERT_FALSE(m_bar.m_menuIds.empty()) << "page " << e.page << " rect " << e.rect;
            EXPECT_EQ(m_bar.m_menuIds[0], static_cast<UINT>(e.value));
            break;
        case POPUP: {
            EXPECT_TRUE(got.empty());
            // Target 0 is the font popup; targets 1 to 3 are the colour popups.
            CWnd& popup = e.value == 0 ? static_cast<CWnd&>(m_bar.GetFontPopup())
                                       : static_cast<CWnd&>(m_bar.GetColorPopup(e.value));
            ASSERT_NE(popup.m_hWnd, nullptr) << e.value;
            EXPECT_TRUE(popup.IsWindowVisible());
            CRect rcPopup, rcBar;
            popup.GetWindowRect(&rcPopup);
            m_bar.GetWindowRect(&rcBar);
            // Under the main part of the button.
            const int anchor = e.rect == 33 ? 32 : e.rect == 34 ? 31 : e.rect - 1;
            EXPECT_EQ(rcPopup.TopLeft(), CPoint(rcBar.left + m_bar.GetButtonRect(anchor).left,
                                                rcBar.top + m_bar.GetButtonRect(anchor).bottom + 4))
                << e.value;
            EXPECT_EQ(rcPopup.Width(), 150);
            if (e.value > 0) {
                EXPECT_EQ(m_bar.GetColorPopup(e.value).m_nTarget, static_cast<UINT>(e.value));
            }
            // Hidden so the next row starts with no popup shown.
            popup.ShowWindow(SW_HIDE);
            break;
        }
        }
    }
    // Spread starts off and blink on, and the loop clicked each toggle once.
    EXPECT_TRUE(m_bar.IsSpread()) << "each toggle was released over once";
    EXPECT_FALSE(m_bar.IsBlink());
}

TEST_F(CommandBarWindowTest, NoPageNoHitAndAReleaseElsewhereSendsTheOther)
{
    // Before any SetPage there is no page, so nothing is hit and a click sends nothing.
    m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(m_bar.HitTest(20, 18), -1);
    Click(CPoint(20, 18));
    EXPECT_TRUE(Take().empty());

    ShowPage(0);
    EXPECT_EQ(m_bar.HitTest(1, 18), -1) << "left of the first button";
    CPoint first = Centre(0), last = Centre(7);
    // Pressed on the first button, released on the last: the release point's item, code 7, is
    // sent.
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
    auto got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 7u);
}

TEST_F(CommandBarWindowTest, TogglesFlipAndMarkerCellsFollowTheCategory)
{
    ShowPage(3);
    // Rect 43 toggles spread. Each click sends a command, the second with code 11.
    Click(Centre(43));
    EXPECT_TRUE(m_bar.IsSpread());
    Click(Centre(43));
    EXPECT_FALSE(m_bar.IsSpread());
    auto got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].wParam, 11u);

    ShowPage(5);
    // Blink starts on, and rect 74 turns it off.
    EXPECT_TRUE(m_bar.IsBlink());
    Click(Centre(74));
    EXPECT_FALSE(m_bar.IsBlink());
    Take();

    ShowPage(4);
    // This entry sets marker category 3, and the host receives 2633 with page 4.
    m_bar.SendMessage(WM_COMMAND, 2634, 0); // "表情..."
    EXPECT_EQ(m_bar.GetMarkerCategory(), 3);
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 2633u);
    EXPECT_EQ(got[0].lParam, 4);
    Click(Centre(50)); // cell 4 shows image 23
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 24u);
    m_bar.SendMessage(WM_COMMAND, 1629, 0); // "自定义..." keeps the category
    EXPECT_EQ(m_bar.GetMarkerCategory(), 3);
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 0u);
    // Marker indexes map to resource ids in no running order: 29 gives 482 but 39 gives 481.
    EXPECT_EQ(CBuiltInMarkers::IconId(0), 427);
    EXPECT_EQ(CBuiltInMarkers::IconId(29), 482);
    EXPECT_EQ(CBuiltInMarkers::IconId(39), 481);
    EXPECT_EQ(CBuiltInMarkers::IconId(49), 478);
}

TEST_F(CommandBarWindowTest, MenuEntriesBecomeItemCodesOfTheShownPage)
{
    // The same menu id can give different codes by page, 1622 on page 0 gives 4, and lParam is the
    // page set just before. Only the last row changes the category, leaving 5.
    struct {
        int page;
        UINT id;
        int code;
    } cases[] = {{0, 1622, 4},  {1, 1628, 11}, {0, 1634, 11}, {1, 2624, 25},  {1, 2625, 27},
                 {0, 2629, 18}, {0, 1640, 17}, {5, 1643, 12}, {4, 2630, 2635}};
    for (const auto& c : cases) {
        m_bar.SetPage(c.page);
        m_bar.SendMessage(WM_COMMAND, c.id, 0);
        auto got = Take();
        ASSERT_EQ(got.size(), 1u) << c.id;
        EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(c.code)) << c.id;
        EXPECT_EQ(got[0].lParam, c.page);
    }
    EXPECT_EQ(m_bar.GetMarkerCategory(), 5);
    // These ids, and one no menu uses, must send nothing.
    for (UINT id : {2626u, 2627u, 2628u, 3000u}) {
        m_bar.SendMessage(WM_COMMAND, id, 0);
        EXPECT_TRUE(Take().empty()) << id;
    }
}

TEST_F(CommandBarWindowTest, ALongFaceWidensTheFontBoxAndTheHoverIsOrange)
{
    ShowPage(3);
    // Where rect 31 starts with the default face, for comparison after the face changes.
    const int before = m_bar.GetButtonRect(31).left;
    // Opens the font popup first, so its face can be replaced with a long one.
    m_bar.ShowFontPicker(0, 0);
    m_bar.GetFontPopup().m_strFace = "DejaVu Serif Condensed";
    // Shown again so the layout follows the new face's width.
    ShowPage(3);
    EXPECT_GT(m_bar.GetButtonRect(31).left, before) << "the buttons after it move right";

    ShowPage(0);
    // The hover is on rect 4, but the orange outline is read on rect 3, so hovering either part
    // outlines the split button.
    m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre(4).x, Centre(4).y));
    m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    auto pShot = Shot();
    const testing_support::PixelCanvas& shot = *pShot;
    shot.SaveBmp(testing_support::OutputPath("command-bar-page0.bmp"));
    // The split button's outline is orange, the first button's light blue
    // (a one-pixel line on a pixel edge: half its colour on white).
    const RECT& save = m_bar.GetButtonRect(3);
    // Ten pixels in along the button's top edge, where the outline runs.
    COLORREF orange = shot.Pixel(save.left + 10, save.top);
    EXPECT_EQ(GetRValue(orange), 255);
    EXPECT_LT(GetBValue(orange), GetGValue(orange));
    EXPECT_LT(GetGValue(orange), 0xD0);
    const RECT& first = m_bar.GetButtonRect(0);
    COLORREF blue = shot.Pixel(first.left + 10, first.top);
    EXPECT_EQ(GetBValue(blue), 255);
    EXPECT_LT(GetRValue(blue), GetGValue(blue));
}

// The icons: every button of the seven pages has its 32 x 32 icon among the
// program's resources, and the bar shows it.
bool IsColoured(COLORREF cr)
{
    // Saturated when channel differences sum above 90, dark when the channels sum below 450; white
    // counts as neither.
    const int r = GetRValue(cr), g = GetGValue(cr), b = GetBValue(cr);
    // Saturated or dark: not the white face, nor the light blue of a button's fill and outline.
    return std::abs(r - g) + std::abs(g - b) + std::abs(b - r) > 90 || r + g + b < 450;
}

TEST(CommandBarIconsTest, EveryButtonIconIsAResourceOfItsSize)
{
    // The 50 built-in markers load at 16 x 16. EXPECT, not ASSERT, so every missing one is
    // reported, and each icon that loaded is destroyed.
    for (int n = 0; n < 50; ++n) {
        auto hMarker = static_cast<HICON>(::LoadImageA(
            AfxGetResourceHandle(), MAKEINTRESOURCEA(CBuiltInMarkers::IconId(n)), IMAGE_ICON, 16, 16, 0));
        EXPECT_NE(hMarker, nullptr) << "marker " << n;
        if (hMarker != nullptr)
            ::DestroyIcon(hMarker);
    }
    // Every button's normal and on icon, id 0 meaning none, must load at 32 x 32 with a 32 x 32
    // colour bitmap.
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
                // GetIconInfo returns bitmaps the caller must delete, freed below along with the
                // icon.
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

TEST_F(CommandBarWindowTest, EachPageShowsItsIcons)
{
    for (int page = 0; page < CCommandBar::PAGES; ++page) {
        SCOPED_TRACE(page);
        m_bar.SetPage(page);
        m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        auto pShot = Shot();
        const testing_support::PixelCanvas& shot = *pShot;
        shot.SaveBmp(
            testing_support::OutputPath(("command-bar-page" + std::to_string(page) + ".bmp").c_str()));

        const CCommandBar::Page& p = CCommandBar::s_pages[page];
        for (int i = 0; i < p.count; ++i) {
            const CCommandBar::Button& b = p.buttons[i];
            const RECT& rc = m_bar.GetButtonRect(b.rect);
            // Marker cells are judged by their inner 16 x 16 square, offset 8 from the rect's
            // corner: more than 20 coloured pixels there.
            if (b.kind == CCommandBar::MARKER_CELL) {
                int marked = 0;
                for (int y = rc.top + 8; y < rc.top + 24 && y < shot.height(); ++y)
                    for (int x = rc.left + 8; x < rc.left + 24; ++x)
                        marked += IsColoured(shot.Pixel(x, y));
                EXPECT_GT(marked, 20) << "the marker of cell " << i;
                continue;
            }
            // Other buttons without an icon, and the font box, have nothing to check.
            if (b.icon == 0 || b.kind == CCommandBar::FONT_BOX)
                continue;
            int coloured = 0;
            // More than 60 coloured pixels in the 32 x 32 square at the button's top-left, clipped
            // to the shot, shows the icon was drawn.
            for (int y = rc.top; y < rc.top + 32 && y < shot.height(); ++y)
                for (int x = rc.left; x < rc.left + 32 && x < shot.width(); ++x)
                    coloured += IsColoured(shot.Pixel(x, y));
            EXPECT_GT(coloured, 60) << "the icon of button " << i << " (" << b.icon << ")";
        }
    }
}

} // namespace
