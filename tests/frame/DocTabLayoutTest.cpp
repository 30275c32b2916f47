#include "frame/CDocTabCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A strip without a window: labels measure 10 pixels per byte, and the
// layout works on the style and size given to Layout.
class TestStrip : public CDocTabCtrl {
public:
    using CDocTabCtrl::HighlightItem;
    using CDocTabCtrl::RecalcLayout;
    void Layout(DWORD dwStyle, int cx, int cy) { SetDetachedLayout(dwStyle, cx, cy); }
    void Add(std::initializer_list<const char*> labels)
    {
        for (const char* label : labels)
            InsertItem(GetItemCount(), label, static_cast<DWORD>(GetItemCount() + 100));
    }
    std::string Labels() const
    {
        std::string s;
        for (int i = 0; i < GetItemCount(); ++i)
            s += std::string(i ? "|" : "") + static_cast<LPCSTR>(GetItemText(i));
        return s;
    }

protected:
    int MeasureLabel(CDC*, const CString& strLabel) const override { return 10 * strLabel.GetLength(); }
};

std::string RectText(const CRect& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}
} // namespace

TEST(DocTabLayoutTest, WidthsAndOverlap)
{
    struct Case {
        DWORD style;
        const char* outline0;
        const char* text0;
        const char* outline1;
        const char* text1;
    } cases[] = {
        // bottom: outline (x, 1, x + T + w + 4, T - 1), the next tab starts T/2 before the end
        {TSS_BUTTONSAFTER, "0,1,34,19", "10,1,24,19", "24,1,68,19", "34,1,58,19"},
        {TSS_BUTTONSAFTER | TSS_TOP, "0,0,34,18", "10,0,24,18", "24,0,68,18", "34,0,58,18"},
        // every tab as wide as the widest label
        {TSS_BUTTONSAFTER | TSS_FIXEDWIDTH, "0,1,44,19", "10,1,34,19", "34,1,78,19", "44,1,68,19"},
    };
    for (const Case& c : cases) {
        TestStrip strip;
        strip.Add({"a", "bb"});
        strip.Layout(c.style, 400, 20);
        EXPECT_EQ(RectText(strip.GetItem(0)->rcOuter), c.outline0) << c.style;
        EXPECT_EQ(RectText(strip.GetItem(0)->rcText), c.text0) << c.style;
        EXPECT_EQ(RectText(strip.GetItem(1)->rcOuter), c.outline1) << c.style;
        EXPECT_EQ(RectText(strip.GetItem(1)->rcText), c.text1) << c.style;
    }
    // A vertical strip lays out along its height: a 20 x 400 window is 400 long.
    TestStrip strip;
    strip.Add({"a", "bb"});
    strip.Layout(TSS_RIGHT | TSS_BUTTONSAFTER, 20, 400);
    EXPECT_EQ(RectText(strip.GetItem(1)->rcOuter), "24,1,68,19");
    // The strip frame's point (x, y) is the window's (y, H - x).
    EXPECT_EQ(strip.HitTest(CPoint(10, 400 - 40)), 1);
}

TEST(DocTabLayoutTest, ButtonsAtTheStartShiftTabs)
{
    TestStrip strip;
    strip.Add({"a", "bb"});
    // two scroll buttons and a close button: 3 slots of B = 17, R = 54
    strip.Layout(TSS_CLOSEBUTTON, 400, 20);
    EXPECT_EQ(RectText(strip.GetItem(0)->rcOuter), "54,1,88,19");
    EXPECT_EQ(strip.GetButtonState(TSHT_ONCLOSEBUTTON), CDocTabCtrl::stateNormal);
    EXPECT_EQ(strip.GetButtonState(TSHT_ONFIRSTBUTTON), CDocTabCtrl::stateHidden);
    struct Hit {
        int x, expected;
    } hits[] = {{0, TSHT_ONCLOSEBUTTON},
                {17, TSHT_ONCLOSEBUTTON},
                {18, TSHT_ONPREVBUTTON},
                {34, TSHT_ONPREVBUTTON},
                {35, TSHT_ONNEXTBUTTON},
                {53, TSHT_ONNEXTBUTTON},
                {60, 0},
                {399, TSHT_NOWHERE}};
    for (const Hit& h : hits)
        EXPECT_EQ(strip.HitTest(CPoint(h.x, 5)), h.expected) << h.x;

    // four buttons after the tabs
    strip.Layout(TSS_FOURBUTTONS | TSS_BUTTONSAFTER, 400, 20);
    Hit after[] = {{400 - 4 * 17 - 3, TSHT_ONFIRSTBUTTON},
                   {400 - 3 * 17 - 2, TSHT_ONPREVBUTTON},
                   {400 - 2 * 17 - 1, TSHT_ONNEXTBUTTON},
                   {400 - 17 - 1, TSHT_ONLASTBUTTON},
                   {399, TSHT_ONLASTBUTTON},
                   {400 - 4 * 17 - 4, TSHT_NOWHERE}};
    for (const Hit& h : after)
        EXPECT_EQ(strip.HitTest(CPoint(h.x, 5)), h.expected) << h.x;
}

TEST(DocTabLayoutTest, AutoHiddenButtons)
{
    TestStrip strip;
    // one tab: hidden whatever its width
    strip.Add({"a very long label of tabs"});
    strip.Layout(TSS_AUTOHIDEBUTTONS | TSS_BUTTONSAFTER, 100, 20);
    EXPECT_EQ(strip.GetButtonState(TSHT_ONPREVBUTTON), CDocTabCtrl::stateHidden);
    // two tabs that fit: hidden; that do not fit: shown
    strip.Add({"b"});
    strip.Layout(TSS_AUTOHIDEBUTTONS | TSS_BUTTONSAFTER, 1000, 20);
    EXPECT_EQ(strip.GetButtonState(TSHT_ONNEXTBUTTON), CDocTabCtrl::stateHidden);
    strip.Layout(TSS_AUTOHIDEBUTTONS | TSS_BUTTONSAFTER, 200, 20);
    EXPECT_EQ(strip.GetButtonState(TSHT_ONNEXTBUTTON), CDocTabCtrl::stateNormal);
}

TEST(DocTabLayoutTest, EightRecalcModes)
{
    // Six tabs of 64 pixels, 54 apart (334 in all); buttons after them leave
    // A = 200 - 37 = 163 for tabs.
    struct Step {
        const char* what;
        int mode, index, first;
    } steps[] = {
        {"keep at the start", 3, 0, 0},
        {"next", 1, 0, 1},
        {"next", 1, 0, 2},
        {"next", 1, 0, 3},
        {"next until the last tab fits", 1, 0, 4},
        {"next once the last tab fits", 1, 0, 4},
        {"previous", 0, 0, 3},
        {"first", 4, 0, 0},
        {"previous at the start", 0, 0, 0},
        {"last pulls back", 5, 0, 4},
        {"close keeps", 7, 0, 4},
        {"edit follow keeps", 6, 0, 4},
        {"make a cut tab visible", 2, 3, 3},
        {"keep pulls back", 3, 0, 3},
    };
    TestStrip strip;
    strip.Add({"tab0", "tab1", "tab2", "tab3", "tab4", "tab5"});
    strip.Layout(TSS_BUTTONSAFTER, 200, 20);
    for (const Step& s : steps) {
        strip.RecalcLayout(s.mode, s.index);
        EXPECT_EQ(strip.GetFirstVisible(), s.first) << s.what;
    }
    // The tab before the first visible one shows only its end, without a label.
    strip.RecalcLayout(1, 0);
    EXPECT_EQ(strip.GetFirstVisible(), 4);
    EXPECT_EQ(strip.GetItem(3)->shape, CTabItem::shapeEnd);
    EXPECT_EQ(RectText(strip.GetItem(3)->rcOuter), "0,1,10,19");
    EXPECT_TRUE(strip.GetItem(3)->rcText.IsRectEmpty());
    EXPECT_EQ(strip.GetItem(2)->shape, CTabItem::shapeHidden);
    EXPECT_EQ(strip.GetItem(4)->shape, CTabItem::shapeUnderNeighbour);
    EXPECT_EQ(strip.GetItem(5)->shape, CTabItem::shapeInFront);
    EXPECT_EQ(strip.GetItem(4)->rcOuter.left, 0);
    // Clicking a tab cut at the start selects it and scrolls back by one.
    strip.RecalcLayout(2, 3);
    EXPECT_EQ(strip.GetFirstVisible(), 3);

    // Selecting a far tab by mouse (mode 2) scrolls until it ends inside.
    TestStrip scroll;
    scroll.Add({"tab0", "tab1", "tab2", "tab3", "tab4", "tab5"});
    scroll.Layout(TSS_BUTTONSAFTER, 200, 20);
    scroll.SetCurSel(0);
    scroll.RecalcLayout(4, 0);
    EXPECT_EQ(scroll.GetFirstVisible(), 0);
    // SetCurSel puts the tab first, then pulls back as far as room allows
    scroll.SetCurSel(5);
    EXPECT_EQ(scroll.GetFirstVisible(), 4);
    scroll.SetCurSel(1);
    EXPECT_EQ(scroll.GetFirstVisible(), 1);
}

TEST(DocTabLayoutTest, OverlapsAnswerTheTabInFront)
{
    TestStrip strip;
    strip.Add({"a", "bb", "ccc"});
    strip.Layout(TSS_BUTTONSAFTER | TSS_FOURBUTTONS, 400, 20);
    // Tab 0 spans 0..34 and tab 1 starts at 24: near the top edge the
    // overlap belongs to the right neighbour while tab 0 lies under it.
    EXPECT_EQ(strip.HitTest(CPoint(32, 3)), 1);
    EXPECT_EQ(strip.HitTest(CPoint(12, 10)), 0);
    strip.SetCurSel(0);
    EXPECT_EQ(strip.HitTest(CPoint(32, 3)), 0);
    // beyond the tabs and on the edge line outside any tab
    EXPECT_EQ(strip.HitTest(CPoint(200, 10)), TSHT_NOWHERE);
    // a strip without tabs
    TestStrip empty;
    empty.Layout(TSS_BUTTONSAFTER, 400, 20);
    EXPECT_EQ(empty.HitTest(CPoint(10, 10)), TSHT_NOWHERE);
    EXPECT_EQ(empty.HitTest(CPoint(390, 10)), TSHT_ONNEXTBUTTON);
}

TEST(DocTabListTest, InsertChecksIndexAndLength)
{
    TestStrip strip;
    strip.Layout(TSS_BUTTONSAFTER, 400, 20);
    const std::string label29(29, 'x'), label30(30, 'x');
    EXPECT_EQ(strip.InsertItem(0, label29.c_str(), 1), 0);
    EXPECT_EQ(strip.InsertItem(0, label30.c_str(), 2), TSE_TEXTTOOLONG);
    EXPECT_EQ(strip.InsertItem(2, "b", 3), TSE_BADINDEX);
    EXPECT_EQ(strip.InsertItem(-1, "b", 3), TSE_BADINDEX);
    EXPECT_EQ(strip.InsertItem(1, "b", 3), 1);
    EXPECT_EQ(strip.GetItemCount(), 2);
    // inserting at or before the selected tab keeps that tab selected
    strip.SetCurSel(1);
    EXPECT_EQ(strip.InsertItem(1, "c", 4), 1);
    EXPECT_EQ(strip.GetCurSel(), 2);
    EXPECT_EQ(strip.GetItemText(2), "b");
    DWORD data = 0;
    EXPECT_EQ(strip.GetItemData(2, data), 0);
    EXPECT_EQ(data, 3u);
    EXPECT_EQ(strip.GetItemData(3, data), TSE_BADINDEX);
    EXPECT_EQ(strip.SetCurSel(3), TSE_BADINDEX);
    EXPECT_EQ(strip.GetCurSel(), 2);
}

TEST(DocTabListTest, DeleteMovesTheSelection)
{
    struct Case {
        int selected, deleted;
        int expectedSel;
        const char* expectedSelLabel;
    } cases[] = {
        {1, 1, 1, "c"},  // the right neighbour moves into the place
        {3, 3, 2, "c"},  // the last one hands over to the new last
        {2, 0, 1, "c"},  // a tab before the selection
        {1, 3, 1, "b"},  // a tab after it
        {-1, 0, -1, ""}, // nothing selected
    };
    for (const Case& c : cases) {
        TestStrip strip;
        strip.Add({"a", "b", "c", "d"});
        strip.Layout(TSS_BUTTONSAFTER, 400, 20);
        if (c.selected >= 0)
            strip.SetCurSel(c.selected);
        EXPECT_EQ(strip.DeleteItem(c.deleted), 0);
        EXPECT_EQ(strip.GetCurSel(), c.expectedSel) << c.selected << " " << c.deleted;
        if (c.expectedSel >= 0) {
            EXPECT_EQ(strip.GetItemText(c.expectedSel), c.expectedSelLabel);
            EXPECT_TRUE(strip.GetItem(c.expectedSel)->selected);
        }
        for (int i = 0; i < strip.GetItemCount(); ++i)
            EXPECT_EQ(strip.GetItem(i)->selected != FALSE, i == c.expectedSel);
    }
    TestStrip one;
    one.Add({"only"});
    one.SetCurSel(0);
    EXPECT_EQ(one.DeleteItem(1), TSE_BADINDEX);
    EXPECT_EQ(one.DeleteItem(0), 0);
    EXPECT_EQ(one.GetCurSel(), -1);
    EXPECT_EQ(one.GetItemCount(), 0);
}

TEST(DocTabListTest, MoveItem)
{
    struct Case {
        int from, to, result;
        const char* labels;
    } cases[] = {
        {2, 2, 2, "a|b|c|d"},
        {2, 3, 2, "a|b|c|d"},
        {0, 4, 3, "b|c|d|a"},
        {3, 0, 0, "d|a|b|c"},
        {1, 3, 2, "a|c|b|d"},
        {4, 0, TSE_BADINDEX, "a|b|c|d"},
        {0, 5, TSE_BADINDEX, "a|b|c|d"},
    };
    for (const Case& c : cases) {
        TestStrip strip;
        strip.Add({"a", "b", "c", "d"});
        strip.Layout(TSS_BUTTONSAFTER, 400, 20);
        EXPECT_EQ(strip.MoveItem(c.from, c.to, TRUE), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(strip.Labels(), c.labels) << c.from << "->" << c.to;
        if (c.result >= 0 && c.from != c.to && c.to != c.from + 1) {
            EXPECT_EQ(strip.GetCurSel(), c.result);
        }
    }
}

TEST(DocTabListTest, CopyNaming)
{
    struct Case {
        std::vector<const char*> existing;
        int source;
        const char* copy;
    } cases[] = {
        {{"Plan"}, 0, "Plan (2)"},
        {{"Plan", "Plan (2)"}, 0, "Plan (3)"},
        // "(2)" after a blank is numbered too: the base keeps the blank
        {{"Plan (2)"}, 0, "Plan (3)"},
        {{"Plan (5)"}, 0, "Plan (2)"},
        {{"Plan(3)"}, 0, "Plan(2)"},
        {{"Plan(9)", "Plan(2)"}, 0, "Plan(3)"},
        {{"Plan(10)"}, 0, "Plan(2)"},
        {{"Plan(1)"}, 0, "Plan(1) (2)"},
        {{"Plan(01)"}, 0, "Plan(01) (2)"},
        {{"(5)"}, 0, "(5) (2)"},
        {{"x(5)"}, 0, "x(2)"},
        {{"导图"}, 0, "导图 (2)"},
        {{"导图(7)"}, 0, "导图(2)"},
    };
    for (const Case& c : cases) {
        TestStrip strip;
        for (const char* label : c.existing)
            strip.Add({label});
        EXPECT_EQ(strip.MakeCopyLabel(strip.GetItemText(c.source)), c.copy) << c.existing[0];
    }
    TestStrip strip;
    strip.Add({"Plan", "Other"});
    strip.Layout(TSS_BUTTONSAFTER, 400, 20);
    EXPECT_EQ(strip.CopyItem(0, 2, FALSE), 2);
    EXPECT_EQ(strip.Labels(), "Plan|Other|Plan (2)");
    EXPECT_EQ(strip.GetCurSel(), 2);
    DWORD data = 0;
    strip.GetItemData(2, data);
    EXPECT_EQ(data, 100u);
    EXPECT_EQ(strip.CopyItem(0, 0, FALSE), 0);
    EXPECT_EQ(strip.Labels(), "Plan (3)|Plan|Other|Plan (2)");
    EXPECT_EQ(strip.CopyItem(5, 0, FALSE), TSE_BADINDEX);
    // a copy whose name grows past 29 bytes is refused like any long label
    TestStrip longer;
    longer.Add({"abcdefghijklmnopqrstuvwxyz12"});
    EXPECT_EQ(longer.CopyItem(0, 1, FALSE), TSE_TEXTTOOLONG);
    EXPECT_EQ(longer.GetItemCount(), 1);
}

TEST(DocTabListTest, SetItemTextKeepsWholeCharactersWithin31Bytes)
{
    struct Case {
        std::string label, expected;
    } cases[] = {
        {"short.qlmr", "short.qlmr"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'a'), std::string(31, 'a')},
        // 16 double-byte characters: the 16th would end at byte 32
        {std::string(16 * 2, '\0'), ""},
        {"a" + std::string(16 * 2, '\0'), ""},
    };
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "图";
    cases[3] = {sixteen, sixteen.substr(0, 30)};
    cases[4] = {"a" + sixteen, "a" + sixteen.substr(0, 30)};
    TestStrip strip;
    strip.Add({"x"});
    for (const Case& c : cases) {
        EXPECT_EQ(strip.SetItemText(0, c.label.c_str()), 0);
        EXPECT_EQ(std::string(strip.GetItemText(0)), c.expected) << c.label;
    }
    EXPECT_EQ(strip.SetItemText(1, "y"), TSE_BADINDEX);
}

TEST(DocTabListTest, HighlightNeedsItsStyle)
{
    TestStrip strip;
    strip.Add({"a", "b", "c"});
    strip.Layout(TSS_BUTTONSAFTER, 400, 20);
    strip.SetCurSel(0);
    EXPECT_FALSE(strip.GetItem(0)->highlighted);
    TestStrip multi;
    multi.Add({"a", "b", "c"});
    multi.Layout(TSS_BUTTONSAFTER | TSS_MULTIHIGHLIGHT, 400, 20);
    multi.SetCurSel(0);
    multi.SetCurSel(1);
    // selecting highlights the new tab and drops every other highlight
    EXPECT_FALSE(multi.GetItem(0)->highlighted);
    EXPECT_TRUE(multi.GetItem(1)->highlighted);
    // Ctrl toggles other tabs, never the selected one
    EXPECT_EQ(multi.HighlightItem(2, TRUE, TRUE), 0);
    EXPECT_TRUE(multi.GetItem(2)->highlighted);
    EXPECT_TRUE(multi.GetItem(2)->highlightChanged);
    EXPECT_EQ(multi.HighlightItem(1, TRUE, TRUE), 0);
    EXPECT_TRUE(multi.GetItem(1)->highlighted);
    EXPECT_FALSE(multi.GetItem(1)->highlightChanged);
    EXPECT_EQ(multi.HighlightItem(2, TRUE, TRUE), 0);
    EXPECT_FALSE(multi.GetItem(2)->highlighted);
    EXPECT_EQ(strip.HighlightItem(1, TRUE, TRUE), TSE_NOHIGHLIGHTSTYLE);
}
