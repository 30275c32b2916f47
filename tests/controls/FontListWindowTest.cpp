// The font list box, the font popup around it and the font preview.
#include "controls/CFontPopup.h"
#include "controls/CFontRegistry.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using controls_test::CRecordingMainWnd;
using testing_support::PixelCanvas;

// Turns the CString names into std::string so gtest can compare whole vectors and print both sides
// when they differ. An empty input gives an empty vector.
std::vector<std::string> Strings(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& n : names)
        out.push_back(n.GetString());
    return out;
}

// Each test gets a fresh visible, topmost, foreground 300x400 parent, so its boxes count as
// active. TearDown destroys the parent, which takes its child boxes with it, and then clears MFC's
// temporary CWnd maps so that wrappers made by FromHandle do not outlive the test.
class FontListWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(controls_test::MakeParentWindow(m_parent, 300, 400)); }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    // The flags are set before Create and Init, so they are already in effect when the box first
    // fills. The control id 10 is checked again after the window has been made anew.
    void Make(CFontListBox& box, DWORD style, DWORD flags)
    {
        box.SetFlags(flags);
        ASSERT_TRUE(box.Create(style, CRect(0, 0, 200, 300), &m_parent, 10));
        box.Init();
    }
    CWnd m_parent;
};

// FindStringExact searches from the row after start and wraps around to the top. With start 1 the
// search begins at row 2, which skips the two recent rows and finds the face's copy in the full
// list. With -1 it searches from row 0.
int RowOf(CFontListBox& box, LPCSTR face, int start = -1)
{
    return box.FindStringExact(start, face);
}

TEST_F(FontListWindowTest, FillsEveryFaceWithItsGlyphInRegistryOrder)
{
    CFontListBox box;
    Make(box, LBS_NOTIFY, 0);
    CFontRegistry& registry = GetFontRegistry();
    ASSERT_EQ(box.GetCount(), registry.GetEntryCount());
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetText(i, text);
        EXPECT_EQ(text, registry.GetEntry(i)->m_strFace);
        // Only the low byte of the item data is compared with the entry's glyph, so any other bits
        // in the data do not affect this check.
        EXPECT_EQ(box.GetItemData(i) & 0xFF, static_cast<DWORD_PTR>(registry.GetEntry(i)->m_nGlyph & 0xFF));
    }
    // Rows are owner-drawn at a fixed height and keep their strings, so GetText still works.
    // Without LBS_SORT the rows stay in registry order.
    DWORD style = box.GetStyle();
    EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
    EXPECT_TRUE(style & LBS_HASSTRINGS);
    EXPECT_FALSE(style & LBS_SORT);

    // No faces, then faces again.
    EXPECT_EQ(box.SetFlags(CFontListBox::FL_NO_FACES), 0u);
    // SetFlags refills the box by itself. FL_NO_FACES empties it at once, and clearing the flag
    // brings every registry face back without another Init.
    EXPECT_EQ(box.GetCount(), 0);
    box.SetFlags(0);
    EXPECT_EQ(box.GetCount(), registry.GetEntryCount());
}

TEST_F(FontListWindowTest, RecentSectionStandsOnTopAndEndsInADoubleLine)
{
    CFontRegistry& registry = GetFontRegistry();
    CFontMruList* global = registry.GetGlobalList();
    global->Add(registry.FindEntry("文泉驿微米黑"));
    global->Add(registry.FindEntry("DejaVu Serif"));

    // The face added last stands first. Row 0 is DejaVu Serif, row 1 the CJK face, and the full
    // list starts at row 2, so the count is the entry count plus 2.
    CFontListBox box;
    Make(box, LBS_NOTIFY | LBS_EXTENDEDSEL, CFontListBox::FL_MRU_GLOBAL);
    EXPECT_EQ(box.GetMruList(), global);
    ASSERT_EQ(box.GetMruRowCount(), 2);
    CString first, second;
    box.GetText(0, first);
    box.GetText(1, second);
    EXPECT_STREQ(first, "DejaVu Serif");
    EXPECT_STREQ(second, "文泉驿微米黑");
    EXPECT_TRUE(box.GetItemData(1) & CFontListBox::ITEM_MRU);
    EXPECT_EQ(box.GetCount(), registry.GetEntryCount() + 2);

    // The same face selected in the section and in the full list is one name.
    int full = RowOf(box, "文泉驿微米黑", 1);
    // Searching from row 1 finds the CJK face in the full list, not its recent row. Selecting row
    // 1, that copy and DejaVu Sans gives 2 names, because both rows of the CJK face yield one
    // name. GetSelectedMruFaces reports only the faces selected inside the section.
    ASSERT_GT(full, 1);
    box.SendMessage(LB_SETSEL, TRUE, 1);
    box.SendMessage(LB_SETSEL, TRUE, full);
    box.SendMessage(LB_SETSEL, TRUE, RowOf(box, "DejaVu Sans", 1));
    std::vector<CString> names;
    EXPECT_EQ(box.GetSelectedFonts(names), 2);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"DejaVu Sans", "文泉驿微米黑"}));
    box.GetSelectedMruFaces(names);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"文泉驿微米黑"}));

    // Drawn: the last row of the section carries the double line, other rows none.
    CRect rcRow;
    box.GetItemRect(1, &rcRow);
    const int h = rcRow.Height();
    // The green background lets undrawn pixels be told apart from the system colors. DrawItem is
    // called directly with stacked row rectangles of height h, so rows 0 to 2 land on the canvas
    // one below another.
    PixelCanvas canvas(200, h * 3, RGB(0, 255, 0));
    for (int row = 0; row < 3; ++row) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(row);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = box;
        dis.hDC = canvas.dc();
        dis.itemData = box.GetItemData(row);
        ::SetRect(&dis.rcItem, 0, row * h, 200, (row + 1) * h);
        box.DrawItem(&dis);
    }
    canvas.SaveBmp(testing_support::OutputPath("font-list-section.bmp"));
    // Counts the scanlines in a row's band on which every sampled pixel (x = 0, 7, ..., 196, which
    // is 29 samples) has the window text color. Only lines drawn across the whole width therefore
    // count.
    auto fullLines = [&](int top) {
        int n = 0;
        for (int y = top; y < top + h; ++y) {
            bool line = true;
            for (int x = 0; x < 200 && line; x += 7)
                line = canvas.Pixel(x, y) == ::GetSysColor(COLOR_WINDOWTEXT);
            n += line;
        }
        return n;
    };
    EXPECT_EQ(fullLines(0), 0);
    // Row 1, the last row of the section, must carry exactly two full lines. Row 0 inside the
    // section and row 2, the first row of the full list, must carry none.
    EXPECT_EQ(fullLines(h), 2);
    EXPECT_EQ(fullLines(2 * h), 0);

    // Leaving the section: the rows go.
    box.SetFlags(0);
    EXPECT_EQ(box.GetMruRowCount(), 0);
    EXPECT_EQ(box.GetMruList(), nullptr);
    // The global list stays in the registry after this box is gone. Emptying it keeps the later
    // FL_MRU_GLOBAL test free of recent rows.
    global->RemoveAll();
}

TEST_F(FontListWindowTest, RefillKeepsTheSelectionByName)
{
    CFontListBox box;
    Make(box, LBS_NOTIFY, 0);
    box.SetCurSel(RowOf(box, "DejaVu Sans Mono"));
    // After the refill with wParam 4, the selection is found again by face name rather than by
    // index. The unchanged count shows that no section rows were added.
    box.SendMessage(CFontListBox::WM_FONTLIST_REFILL, 4, 0);
    std::vector<CString> names;
    box.GetSelectedFonts(names);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"DejaVu Sans Mono"}));
    EXPECT_EQ(box.GetCount(), GetFontRegistry().GetEntryCount());
}

TEST_F(FontListWindowTest, SelectedRowShowsTheGlyphOfTheSecondStripRow)
{
    CFontListBox box;
    Make(box, LBS_NOTIFY, 0);
    int row = RowOf(box, "DejaVu Sans");
    CRect rc;
    box.GetItemRect(row, &rc);
    // The same row is drawn twice, once plain and once with ODS_SELECTED, each on its own green
    // canvas.
    PixelCanvas normal(200, rc.Height(), RGB(0, 255, 0)), selected(200, rc.Height(), RGB(0, 255, 0));
    for (PixelCanvas* canvas : {&normal, &selected}) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(row);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = canvas == &selected ? ODS_SELECTED : 0;
        dis.hwndItem = box;
        dis.hDC = canvas->dc();
        dis.itemData = box.GetItemData(row);
        ::SetRect(&dis.rcItem, 0, 0, 200, rc.Height());
        box.DrawItem(&dis);
    }
    selected.SaveBmp(testing_support::OutputPath("font-list-selected-row.bmp"));
    // The first 20 pixels of the row hold the glyph. It must show against COLOR_WINDOW when plain
    // and against COLOR_HIGHLIGHT when selected. The point at x=150, half-way down, is expected to
    // lie past the face name, so it shows the highlight fill.
    RECT glyph = {0, 0, 20, rc.Height()};
    EXPECT_GT(normal.CountNot(::GetSysColor(COLOR_WINDOW), glyph), 0) << "a TrueType glyph";
    EXPECT_GT(selected.CountNot(::GetSysColor(COLOR_HIGHLIGHT), glyph), 0);
    EXPECT_EQ(selected.Pixel(150, rc.Height() / 2), ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(FontListWindowTest, ANewSelectionKindMakesTheWindowAgainWithItsRows)
{
    CFontListBox box;
    Make(box, LBS_NOTIFY, CFontListBox::FL_MRU_GLOBAL);
    box.SetCurSel(RowOf(box, "DejaVu Serif"));
    HWND hOld = box.m_hWnd;
    const int count = box.GetCount();
    CRect before;
    box.GetWindowRect(&before);

    // ModifyStyle refuses LBS_SORT and keeps the same window. Adding LBS_EXTENDEDSEL makes a new
    // window and destroys the old one. The new handle is attached to the same CFontListBox object,
    // with the same id, rows, position and width.
    EXPECT_FALSE(box.ModifyStyle(0, LBS_SORT)) << "sorting is never taken";
    EXPECT_EQ(box.m_hWnd, hOld);
    ASSERT_TRUE(box.ModifyStyle(0, LBS_EXTENDEDSEL));
    EXPECT_FALSE(::IsWindow(hOld));
    EXPECT_TRUE(box.GetStyle() & LBS_EXTENDEDSEL);
    EXPECT_EQ(CWnd::FromHandlePermanent(box.m_hWnd), &box);
    EXPECT_EQ(box.GetDlgCtrlID(), 10);
    EXPECT_EQ(box.GetCount(), count);
    CRect after;
    box.GetWindowRect(&after);
    // In the same place; the height is again whole rows.
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Width(), before.Width());
    // The height may differ by up to one row, since the new list box again rounds its height to
    // whole rows.
    EXPECT_LE(std::abs(after.Height() - before.Height()), box.GetItemHeight(0));
    std::vector<CString> names;
    box.GetSelectedFonts(names);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"DejaVu Serif"}));
    // The item data of this row equals the glyph exactly, with no extra bits.
    EXPECT_EQ(box.GetItemData(RowOf(box, "DejaVu Serif")),
              GetFontRegistry().FindEntry("DejaVu Serif")->m_nGlyph);
    // More of the extended selection, then back to a single selection.
    box.SendMessage(LB_SETSEL, TRUE, RowOf(box, "DejaVu Sans"));
    EXPECT_EQ(box.GetSelectedFonts(names), 2);
    // Two rows are selected under the extended selection. Going back to a single selection keeps
    // one of them.
    ASSERT_TRUE(box.ModifyStyle(LBS_EXTENDEDSEL, 0));
    EXPECT_EQ(box.GetSelectedFonts(names), 1);
}

// Members are built in order, so the recording main window exists before the popup is created and
// is destroyed after it. The popup is a 150x300 tool window at (400, 100). Show makes it the
// foreground window and puts the focus in its list.
class FontPopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_BORDER, 400, 100, 150, 300,
                                     nullptr, nullptr));
        Show();
    }
    void TearDown() override
    {
        m_popup.DestroyWindow();
        AfxDeleteTempMaps();
    }
    void Show()
    {
        m_popup.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_popup);
        m_popup.m_pList->SetFocus();
    }
    // A click on the row, as the mouse gives it: down and up.
    void ClickRow(int row)
    {
        CFontListBox& list = *m_popup.m_pList;
        CRect rc;
        list.GetItemRect(row, &rc);
        LPARAM at = MAKELPARAM(rc.left + 30, rc.top + rc.Height() / 2);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
    }
    CRecordingMainWnd m_main;
    CFontPopup m_popup;
};

TEST_F(FontPopupWindowTest, TheListFillsThePopupWithItsStyle)
{
    ASSERT_TRUE(m_popup.m_pList);
    CFontListBox& list = *m_popup.m_pList;
    EXPECT_EQ(list.GetDlgCtrlID(), 44444);
    EXPECT_EQ(list.GetFlags(), 0x203u);
    EXPECT_STREQ(m_popup.m_strFace, "新宋体");
    // The list takes the whole client area, less what does not make a whole row.
    auto expectFills = [&](const char* when) {
        CRect client, rc;
        m_popup.GetClientRect(&client);
        list.GetWindowRect(&rc);
        m_popup.ScreenToClient(&rc);
        EXPECT_EQ(rc.TopLeft(), CPoint(0, 0)) << when;
        EXPECT_EQ(rc.Width(), client.Width()) << when;
        EXPECT_LE(rc.Height(), client.Height()) << when;
        EXPECT_GT(rc.Height(), client.Height() - list.GetItemHeight(0)) << when;
    };
    expectFills("created");
    m_popup.SetWindowPos(nullptr, 0, 0, 200, 250, SWP_NOMOVE | SWP_NOZORDER);
    expectFills("resized");
    auto shot = controls_test::CaptureWindow(m_popup);
    shot->SaveBmp(testing_support::OutputPath("font-popup.bmp"));
}

TEST_F(FontPopupWindowTest, EveryClickOnAFaceSendsItAndHides)
{
    CFontListBox& list = *m_popup.m_pList;
    int row = list.FindStringExact(-1, "文泉驿微米黑");
    ASSERT_GE(row, 0);
    // A second click on the same face must still send WM_APPLY_FORMAT with wParam 0. The recorder
    // copies the face name from lParam, and the popup hides each time. Show brings it back for the
    // next round.
    for (int round = 0; round < 2; ++round) {
        m_main.m_received.clear();
        ClickRow(row);
        ASSERT_EQ(m_main.m_received.size(), 1u) << "round " << round;
        EXPECT_EQ(m_main.m_received[0].message, WM_APPLY_FORMAT);
        EXPECT_EQ(m_main.m_received[0].wParam, 0u);
        EXPECT_EQ(m_main.m_received[0].text, "文泉驿微米黑");
        EXPECT_STREQ(m_popup.m_strFace, "文泉驿微米黑");
        EXPECT_FALSE(m_popup.IsWindowVisible());
        Show();
    }
}

TEST_F(FontPopupWindowTest, HidesWhenTheFocusLeavesOrItIsDeactivated)
{
    // Focus moving inside the popup leaves it shown. Focus moving to another top-level window
    // hides it, and so does an explicit WM_ACTIVATE with WA_INACTIVE.
    CFontListBox& list = *m_popup.m_pList;
    // Into its own list: stays.
    m_popup.SetFocus();
    list.SetFocus();
    EXPECT_TRUE(m_popup.IsWindowVisible());

    // From the list to another window: hides.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr));
    ::SetForegroundWindow(other);
    other.SetFocus();
    EXPECT_FALSE(m_popup.IsWindowVisible());

    Show();
    ASSERT_TRUE(m_popup.IsWindowVisible());
    m_popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(m_popup.IsWindowVisible());
    other.DestroyWindow();
}

TEST_F(FontPopupWindowTest, PreviewFollowsTheRowUnderTheMouse)
{
    CFontListBox& list = *m_popup.m_pList;
    CFontPreviewWnd& preview = list.GetPreview();
    int row = list.FindStringExact(-1, "DejaVu Serif");
    // SetTopIndex brings the row into view. The mouse then moves to x=40, two pixels below the
    // row's top. The preview must open 5 pixels right of the list's right edge, with its top level
    // with the row's bottom in screen coordinates.
    list.SetTopIndex(row);
    CRect rc;
    list.GetItemRect(row, &rc);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, rc.top + 2));
    ASSERT_NE(preview.m_hWnd, nullptr);
    EXPECT_TRUE(preview.IsWindowVisible());
    EXPECT_STREQ(preview.GetFace(), "DejaVu Serif");
    CRect rcPreview, rcList;
    preview.GetWindowRect(&rcPreview);
    list.GetWindowRect(&rcList);
    EXPECT_EQ(rcPreview.left, rcList.right + 5);
    CPoint bottom(0, rc.bottom);
    list.ClientToScreen(&bottom);
    EXPECT_EQ(rcPreview.top, bottom.y);
    auto shot = controls_test::CaptureWindow(preview);
    shot->SaveBmp(testing_support::OutputPath("font-preview.bmp"));
    // More than 20 pixels differing from the tooltip background show that the face's name was
    // drawn.
    EXPECT_GT(shot->CountNot(::GetSysColor(COLOR_INFOBK)), 20) << "the face's name in the face";

    // WM_MOUSELEAVE hides the preview, and the next move shows it again. Once the popup is
    // inactive, a move shows nothing.
    list.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(preview.IsWindowVisible());
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, rc.top + 2));
    EXPECT_TRUE(preview.IsWindowVisible());
    // Not the active window: no preview.
    m_popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, rc.top + 2));
    EXPECT_FALSE(preview.IsWindowVisible());
}

TEST(FontPreviewWindowTest, SameFaceTwiceDoesNotRedrawUnlessTheStyleChanged)
{
    CFontPreviewWnd preview;
    ASSERT_TRUE(preview.Create(nullptr));
    preview.SetFlags(CFontPreviewWnd::FOLLOW_MOUSE);
    preview.ShowAt(500, 500, "DejaVu Sans", FALSE);
    int paints = preview.GetPaintCount();
    EXPECT_GE(paints, 1);
    preview.ShowAt(500, 500, "DejaVu Sans", FALSE);
    EXPECT_EQ(preview.GetPaintCount(), paints);
    preview.SetFlags(CFontPreviewWnd::FOLLOW_MOUSE | CFontPreviewWnd::SHOW_FACE_NAME);
    preview.ShowAt(500, 500, "DejaVu Sans", FALSE);
    EXPECT_GT(preview.GetPaintCount(), paints);
    paints = preview.GetPaintCount();
    preview.ShowAt(500, 500, "DejaVu Sans", TRUE);
    EXPECT_GT(preview.GetPaintCount(), paints) << "forced";
    preview.DestroyWindow();
    AfxDeleteTempMaps();
}

TEST(FontPreviewWindowTest, SizeFollowsTheLinesItShows)
{
    CFontRegistry& registry = GetFontRegistry();
    CFontPreviewWnd preview;
    ASSERT_TRUE(preview.Create(nullptr));
    // Neither the current face nor a selection: only the margins.
    preview.SetFlags(0);
    preview.ShowAt(500, 500, "DejaVu Sans", TRUE);
    CRect rc;
    preview.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(9, 9));

    preview.SetFlags(CFontPreviewWnd::FOLLOW_MOUSE);
    CSize one = preview.Measure();
    ASSERT_GT(one.cy, 9);
    const int line = one.cy - 9;

    // Twelve selected faces: ten are listed, then the "More" line, with the separator.
    for (int i = 0; i < 12; ++i)
        preview.m_Selected.push_back(registry.GetEntry(i % registry.GetEntryCount()));
    preview.SetFlags(CFontPreviewWnd::FOLLOW_MOUSE | CFontPreviewWnd::SHOW_SELECTION);
    preview.ShowAt(500, 500, "DejaVu Sans", TRUE);
    preview.GetWindowRect(&rc);
    // Twelve lines (the face under the mouse, ten selected faces, then the "More" line) plus a
    // 5-pixel separator and the 9 pixels of margin. With a 20-pixel line this gives 12*20+5+9 =
    // 254.
    EXPECT_EQ(rc.Height(), line * 12 + 5 + 9);

    PixelCanvas canvas(rc.Width(), rc.Height());
    preview.DrawPreview(CDC::FromHandle(canvas.dc()), CRect(0, 0, rc.Width(), rc.Height()));
    canvas.SaveBmp(testing_support::OutputPath("font-preview-selection.bmp"));
    // The bottom-right pixel lies in the margin and must keep the tooltip background.
    EXPECT_EQ(canvas.Pixel(rc.Width() - 1, rc.Height() - 1), ::GetSysColor(COLOR_INFOBK));
    preview.DestroyWindow();
    AfxDeleteTempMaps();
}

} // namespace
