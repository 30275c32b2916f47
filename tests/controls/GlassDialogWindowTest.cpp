// The fading glass dialog and the dialog header, on a dialog of the tests' own.
#include "controls/CDialogHeader.h"
#include "controls/CGlassDialog.h"
#include "support/TestSupport.h"
#include "tests/controls/ControlsTestRes.h"

#include <gtest/gtest.h>

namespace {

// A glass dialog on the tests' dialog resource fades in, stays opaque or gets a header, and each
// test checks the result through window styles, layered attributes and screen pixels. The subclass
// can drop the layered-attributes function to act as if the system had none, and it destroys its
// window itself. AlphaOf reads the current layered alpha and reports a window without layered
// attributes as 255. Tick sends fade timer messages straight to the window. The header tests check
// how attaching a header grows the dialog, what it paints, and how GetTextRects places the title
// and description for each alignment.
class CTestGlassDialog : public CGlassDialog {
public:
    explicit CTestGlassDialog(bool bLayered = true) : CGlassDialog(IDD_CONTROLS_TEST_DIALOG)
    {
        if (!bLayered)
            SetLayeredFunction(nullptr);
    }
    ~CTestGlassDialog() override
    {
        if (m_hWnd != nullptr)
            DestroyWindow();
    }
};

BYTE AlphaOf(HWND hWnd)
{
    BYTE alpha = 0;
    COLORREF key = 0;
    DWORD flags = 0;
    // GetLayeredWindowAttributes fails for a window that is not layered, and such a window is
    // drawn fully opaque, hence 255.
    if (!::GetLayeredWindowAttributes(hWnd, &key, &alpha, &flags))
        return 255;
    return alpha;
}

bool IsTopMost(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Timer ticks are sent by hand: the test never pumps messages, so the
// dialog's own timer does not step it.
void Tick(CWnd& wnd, int n)
{
    for (int i = 0; i < n; ++i)
        wnd.SendMessage(WM_TIMER, CGlassDialog::FADE_TIMER);
}

TEST(GlassDialogWindowTest, FadesFromInvisibleToAlpha178AndStops)
{
    CTestGlassDialog dlg;
    // Fading is enabled before Create, so the new window is expected to be layered and start at
    // alpha 0.
    dlg.EnableFade(TRUE);
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS_TEST_DIALOG));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(IsTopMost(dlg));
    ASSERT_TRUE(dlg.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(AlphaOf(dlg), 0) << "invisible right after creation";

    struct {
        int ticks;  // in all since creation
        BYTE alpha; // k * 255 / 100 for the k-th step
    } steps[] = {{1, 2}, {2, 5}, {3, 7}, {50, 127}, {70, 178}, {71, 178}, {90, 178}};
    int done = 0;
    for (const auto& s : steps) {
        // The table counts ticks since creation, so only the difference from the previous row is
        // sent.
        Tick(dlg, s.ticks - done);
        done = s.ticks;
        EXPECT_EQ(AlphaOf(dlg), s.alpha) << "after " << s.ticks << " ticks";
    }
    EXPECT_EQ(dlg.GetOpacityPercent(), CGlassDialog::FADE_LIMIT);
    // The fade has stopped: its timer is gone.
    EXPECT_FALSE(::KillTimer(dlg, CGlassDialog::FADE_TIMER));
    AfxDeleteTempMaps();
}

TEST(GlassDialogWindowTest, WithoutFadeOrWithoutLayeredWindowsItStaysOpaque)
{
    // One pass has layered windows available but fade off. The other has fade on but no layered
    // function. Both must give a visible, topmost, opaque dialog with no layered style and 0
    // percent.
    for (bool bLayered : {true, false}) {
        CTestGlassDialog dlg(bLayered);
        dlg.EnableFade(!bLayered);
        ASSERT_TRUE(dlg.Create(IDD_CONTROLS_TEST_DIALOG));
        Tick(dlg, 5);
        EXPECT_TRUE(dlg.IsWindowVisible()) << bLayered;
        EXPECT_TRUE(IsTopMost(dlg)) << bLayered;
        EXPECT_FALSE(dlg.GetExStyle() & WS_EX_LAYERED) << bLayered;
        EXPECT_EQ(dlg.GetOpacityPercent(), 0) << bLayered;
    }
    // Once the dialog that cleared its function is gone, the class-wide function is still
    // non-null.
    EXPECT_NE(CGlassDialog::LayeredAttributesFunction(), nullptr);
    AfxDeleteTempMaps();
}

TEST(GlassDialogWindowTest, HeaderGrowsTheDialogAndSitsAtTheTopLeft)
{
    CTestGlassDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS_TEST_DIALOG));
    CRect before;
    dlg.GetWindowRect(&before);

    CDialogHeader header;
    // A height below the minimum is raised to the minimum, as the next checks show.
    header.SetHeaderHeight(10);
    const int kMinimum = header.GetMinimumHeight();
    // max(icon 32 + 2 * 5 + 1, 13 + 2 * 5 + 2 + 15 + 1) with 32-pixel icons
    if (::GetSystemMetrics(SM_CYICON) == 32) {
        EXPECT_EQ(kMinimum, 43);
    }
    EXPECT_EQ(header.GetHeaderHeight(), kMinimum);
    header.SetHeaderHeight(60);
    EXPECT_EQ(header.GetHeaderHeight(), 60);
    header.SetTitle("摘录");
    header.SetDescription("把选中的文字收进笔记本。");
    header.SetIcon(::LoadIcon(nullptr, IDI_APPLICATION));
    // Attaching grows the dialog by the header's height and keeps its top-left corner and width.
    header.AttachToDialog(&dlg);
    ASSERT_NE(header.m_hWnd, nullptr);

    CRect after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height() + 60);

    CRect banner;
    header.GetWindowRect(&banner);
    dlg.ScreenToClient(&banner);
    // The banner starts one pixel above and to the left of the client origin and is as wide as the
    // whole window.
    EXPECT_EQ(banner.TopLeft(), CPoint(-1, -1));
    EXPECT_EQ(banner.Width(), after.Width());
    EXPECT_EQ(banner.Height(), 60);
    // Only the high word, the general window styles, is compared.
    EXPECT_EQ(header.GetStyle() & 0xFFFF0000, 0x50810000u);

    // The banner paints the window colour, the icon at (5, 5) and the title.
    header.UpdateWindow();
    HDC hdc = ::GetDC(header);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // This point is right of the text start and below the title, where only the background should
    // show.
    EXPECT_EQ(::GetPixel(hdc, banner.Width() - 20, 40), window);
    int title = 0, icon = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 47; x < 150; ++x)
            title += ::GetPixel(hdc, x, y) != window;
    for (int y = 5; y < 37; ++y)
        for (int x = 5; x < 37; ++x)
            icon += ::GetPixel(hdc, x, y) != window;
    ::ReleaseDC(header, hdc);
    EXPECT_GT(title, 20) << "the title's pixels";
    EXPECT_GT(icon, 50) << "the icon's pixels";
    AfxDeleteTempMaps();
}

TEST(DialogHeaderTest, TextStartsAfterTheIconSpaceAndCentresOverTheWidth)
{
    CDialogHeader header;
    RECT client = {0, 0, 300, 60};
    RECT title, desc;
    const int icon = ::GetSystemMetrics(SM_CXICON);
    // No icon is set. The rects come from a 300 x 60 client area with the default alignment.
    header.GetTextRects(client, title, desc);
    // No icon, but its space is kept: 10 + 5 + icon width.
    EXPECT_EQ(title.left, 10 + 5 + icon);
    EXPECT_EQ(title.top, 5);
    // Width 300, less one and a 5-pixel margin, gives 294.
    EXPECT_EQ(title.right, 300 - 1 - 5);
    EXPECT_EQ(title.bottom, 5 + 15);
    // The description is indented 10 more than the title and fills from the title's bottom to the
    // client's bottom.
    EXPECT_EQ(desc.left, title.left + 10);
    EXPECT_EQ(desc.top, title.bottom);
    EXPECT_EQ(desc.bottom, 60);

    header.SetAlignment(CDialogHeader::ALIGN_CENTER);
    header.GetTextRects(client, title, desc);
    // Centred text keeps the left margin on the right as well: with 32-pixel icons left is 47 and
    // right is 294 - 47 = 247.
    EXPECT_EQ(title.right, 300 - 1 - 5 - title.left);
    EXPECT_EQ(desc.left, title.left);

    header.SetAlignment(CDialogHeader::ALIGN_RIGHT);
    header.GetTextRects(client, title, desc);
    // With right alignment the description ends 10 pixels before the title's right edge.
    EXPECT_EQ(desc.right, title.right - 10);
}

} // namespace
