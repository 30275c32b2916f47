// The title menu: its owner-drawn, disabled title strip, drawn alone and in
// a tracked popup.
#include "controls/CTitleMenu.h"
#include "support/TestSupport.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::PixelCanvas;

// Constructing with a null gradient function makes IsGradientAvailable report false, so the strip
// is drawn in the single colour kStripLeft, as the second half of the strip test checks.
class CPlainTitleMenu : public CTitleMenu {
public:
    CPlainTitleMenu() { SetGradientFunction(nullptr); }
};

// kStripLeft and kStripRight are the expected ends of the strip; kPurple is the colour the test
// counts as the title's text.
const COLORREF kStripLeft = RGB(255, 255, 192);
const COLORREF kStripRight = RGB(255, 255, 220);
const COLORREF kPurple = RGB(128, 0, 128);

// Draws the title item of the menu into a canvas, as the menu would.
void DrawTitle(CTitleMenu& menu, PixelCanvas& canvas)
{
    // Builds the request an owner-drawn menu item receives: draw the whole item, disabled like the
    // title, over the full canvas.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_DISABLED;
    // For ODT_MENU the item's "window" field carries the menu handle, so DrawItem can tell which
    // menu it draws.
    dis.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    dis.hDC = canvas.dc();
    ::SetRect(&dis.rcItem, 0, 0, canvas.width(), canvas.height());
    menu.DrawItem(&dis);
}

// Counts only exact matches, so blended pixels of another shade are not counted.
int CountColour(const PixelCanvas& canvas, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            n += canvas.Pixel(x, y) == colour;
    return n;
}

TEST(TitleMenuWindowTest, TitleIsADisabledOwnerDrawnFirstItem)
{
    CTitleMenu menu;
    // The popup must exist before items are appended; AddTitle then puts the title ahead of the
    // existing item, at position 0 with ID 0.
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "复制");
    menu.AddTitle("主题");
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    UINT state = menu.GetMenuState(0, MF_BYPOSITION);
    EXPECT_TRUE(state & MF_OWNERDRAW);
    EXPECT_TRUE(state & MF_DISABLED);
    EXPECT_EQ(menu.GetMenuItemID(0), 0u);
    EXPECT_EQ(menu.GetMenuItemID(1), 100u);
    EXPECT_STREQ(menu.GetTitle(), "主题");
}

TEST(TitleMenuWindowTest, StripIsAGradientOrPlainWithoutTheLibrary)
{
    CTitleMenu gradient;
    ASSERT_TRUE(gradient.IsGradientAvailable());
    gradient.AddTitle("标题");
    PixelCanvas canvas(200, 20, RGB(0, 0, 0));
    DrawTitle(gradient, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), kStripLeft);
    // The gradient stops one pixel short on the right and at the bottom.
    EXPECT_EQ(canvas.Pixel(199, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(10, 19), RGB(0, 0, 0));
    // Near the right end the blue channel has almost reached kStripRight's 220; the range 218 to
    // 220 allows for the gradient's last steps.
    COLORREF right = canvas.Pixel(197, 1);
    EXPECT_EQ(GetBValue(right) >= 218 && GetBValue(right) <= 220, true) << std::hex << right;
    EXPECT_GT(CountColour(canvas, kPurple), 10) << "the title's text";

    CPlainTitleMenu plain;
    EXPECT_FALSE(plain.IsGradientAvailable());
    plain.AddTitle("标题");
    PixelCanvas flat(200, 20, RGB(0, 0, 0));
    DrawTitle(plain, flat);
    EXPECT_EQ(flat.Pixel(0, 0), kStripLeft);
    EXPECT_EQ(flat.Pixel(199, 19), kStripLeft);
    EXPECT_EQ(flat.Pixel(197, 1), kStripLeft);
    // Only the gradient canvas is saved, for a look by eye.
    canvas.SaveBmp(testing_support::OutputPath("title-menu-strip.bmp"));
    // Frees the temporary MFC objects made while wrapping handles in this test.
    AfxDeleteTempMaps();
}

// An owner window that looks at the tracked popup once it is idle, then closes it.
class CMenuOwner : public CWnd {
public:
    CRect m_rcMenu;
    COLORREF m_crTitleLeft = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // WM_ENTERIDLE with MSGF_MENU comes once the tracked menu's loop is idle and lParam is the
        // popup window, so the popup is already painted and can be measured and captured.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            HWND hMenuWnd = reinterpret_cast<HWND>(lParam);
            ::GetWindowRect(hMenuWnd, &m_rcMenu);
            auto canvas = controls_test::CaptureWindow(hMenuWnd);
            // Pixel (4,4) lies inside the title strip at the popup's top-left.
            m_crTitleLeft = canvas->Pixel(4, 4);
            canvas->SaveBmp(testing_support::OutputPath("title-menu-popup.bmp"));
            ::EndMenu();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(TitleMenuWindowTest, ALongTitleWidensThePopupAndCannotBeChosen)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    ::SetForegroundWindow(owner);

    // Tracks a one-item menu, titled or not, and returns the popup width the owner recorded while
    // idle.
    auto trackedWidth = [&owner](LPCSTR title) {
        CTitleMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 100, "短");
        if (title != nullptr)
            menu.AddTitle(title);
        BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 100, 100, &owner);
        EXPECT_EQ(chosen, 0);
        return owner.m_rcMenu.Width();
    };
    int plainWidth = trackedWidth(nullptr);
    const char kTitle[] = "一个比菜单项宽得多的标题";
    int titledWidth = trackedWidth(kTitle);

    CTitleMenu measure;
    measure.AddTitle(kTitle);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    measure.MeasureItem(&mis);
    // The measured width must exceed the check-mark width plus 10 plus 100, showing that the long
    // title, not the short item, sets it.
    EXPECT_GT(static_cast<int>(mis.itemWidth), ::GetSystemMetrics(SM_CXMENUCHECK) + 10 + 100);
    EXPECT_GT(titledWidth, plainWidth);
    EXPECT_GE(titledWidth, static_cast<int>(mis.itemWidth));
    EXPECT_EQ(owner.m_crTitleLeft, kStripLeft) << std::hex << owner.m_crTitleLeft;
    owner.DestroyWindow();
    AfxDeleteTempMaps();
}

} // namespace
