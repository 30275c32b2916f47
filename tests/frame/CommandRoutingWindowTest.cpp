// Every road a command takes to the frame: command ids, command bar presses,
// the format messages, the bar page selection and the views' requests.
#include "FrameFixture.h"
#include "RealInput.h"
#include "UserInput.h"

#include "canvas/MapMessages.h"
#include "framework/CCmdUI.h"
#include "framework/CMenu.h"
#include "imaging/CRasterImage.h"
#include "resources/resource.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace frame_test;

namespace {

// What a bar press or a command changed, read from the frame and its map.
struct Snapshot {
    // Number of topics the exported walk visits, so an insert or delete shows as a change of one.
    size_t topics;
    int zoom;
    // Kept as BOOL and compared with != in the cases, so a toggle is judged by change and not by a
    // fixed value.
    BOOL translucent, applyToBranch, fullScreen;
    int navPage, markerGroup;
    // Marker value of the selected topic's icon, or -1 when its flag is zero, so "marker 0" can be
    // told apart from no marker at all.
    int marker;
    int size, style, boundary, blink, password;

    // Reads everything from the active map view and dereferences its selected topic, so a topic
    // must be selected whenever a snapshot is taken; SetUp supplies one.
    static Snapshot Of(CMainFrame* frame)
    {
        CMapView& view = *frame->GetActiveMapView();
        size_t topics = 0;
        // The callback ignores both arguments and only counts calls.
        ForEachExportedTopic(view, [&topics](const CMapTreeNode*, int) { ++topics; });
        const CMapTreeNode* t = view.GetSelectedTopic();
        return {topics,
                view.GetZoom(),
                frame->IsTranslucent(),
                frame->IsApplyToBranch(),
                view.IsFullScreen(),
                frame->GetNavPage(),
                frame->GetMarkerGroup(),
                t->m_icon.m_nFlag ? t->m_icon.m_nValue : -1,
                t->m_nSize,
                t->m_nBranchStyle,
                t->m_nBoundary,
                t->m_nBlink,
                t->m_nPassword};
    }
};

} // namespace

namespace {

// Each command item of a menu and its sub-menus: its id and whether it is
// enabled.
void CollectMenuItems(HMENU hMenu, std::vector<std::pair<UINT, bool>>& items)
{
    // Walks by position; a sub-menu is only recursed into, so a popup's own position is never
    // recorded as a command item.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            CollectMenuItems(hSub, items);
            continue;
        }
        const UINT nId = ::GetMenuItemID(hMenu, i);
        // An id of 0 is not a command and is left out.
        if (nId != 0)
            items.push_back({nId, (::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_GRAYED) == 0});
    }
}

} // namespace

class CommandRoutingTest : public FrameTest {
protected:
    // Every test starts with the root plus one added topic, "选中的主题", selected; the expected topic
    // lists further down rely on this.
    void SetUp() override
    {
        FrameTest::SetUp();
        AddTopics({"选中的主题"});
    }
};

TEST_F(CommandRoutingTest, BarPressesReachTheirHandlers)
{
    struct Case {
        int page, item;
        const char* what;
        // Takes the snapshots before and after the press and says whether the expected change
        // happened.
        std::function<bool(const Snapshot&, const Snapshot&)> changed;
    };
    // The cases run in this order on one map, so each sees what the earlier ones left: the four
    // inserts add four topics before "delete" removes one, and with a size of 100, "larger"
    // expects 130 and "smaller" then expects 100 again.
    const Case cases[] = {
        {2, 1, "insert child", [](auto& a, auto& b) { return b.topics == a.topics + 1; }},
        {2, 0, "insert parent", [](auto& a, auto& b) { return b.topics == a.topics + 1; }},
        {2, 2, "insert above", [](auto& a, auto& b) { return b.topics == a.topics + 1; }},
        {2, 3, "insert below", [](auto& a, auto& b) { return b.topics == a.topics + 1; }},
        {1, 8, "delete", [](auto& a, auto& b) { return b.topics == a.topics - 1; }},
        {2, 6, "boundary", [](auto& a, auto& b) { return b.boundary != a.boundary; }},
        {3, 6, "larger", [](auto& a, auto& b) { return b.size == a.size + 30; }},
        {3, 7, "smaller", [](auto& a, auto& b) { return b.size == a.size - 30; }},
        {3, 8, "framed", [](auto&, auto& b) { return b.style == 2; }},
        {3, 9, "underlined", [](auto&, auto& b) { return b.style == 1; }},
        {3, 10, "blink", [](auto& a, auto& b) { return b.blink != a.blink; }},
        {3, 11, "whole branch", [](auto& a, auto& b) { return b.applyToBranch != a.applyToBranch; }},
        {3, 12, "password", [](auto& a, auto& b) { return b.password != a.password; }},
        {4, 1, "marker 0", [](auto&, auto& b) { return b.marker == 0; }},
        {4, 80, "marker 79", [](auto&, auto& b) { return b.marker == 79; }},
        {4, 2631, "marker group", [](auto&, auto& b) { return b.markerGroup == 1; }},
        {4, 0, "marker page", [](auto&, auto& b) { return b.navPage == 1; }},
        {5, 0, "translucent", [](auto& a, auto& b) { return b.translucent != a.translucent; }},
        {5, 2, "zoom in", [](auto& a, auto& b) { return b.zoom > a.zoom; }},
        {5, 4, "zoom out", [](auto& a, auto& b) { return b.zoom < a.zoom; }},
        {5, 7, "note page", [](auto&, auto& b) { return b.navPage == 2; }},
        {5, 11, "notebook page", [](auto&, auto& b) { return b.navPage == 3; }},
        {5, 12, "browser page", [](auto&, auto& b) { return b.navPage == 4; }},
        {6, 0, "help page", [](auto&, auto& b) { return b.navPage == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = Snapshot::Of(frame);
        // Every press must return 0; whether it did anything is judged only from the snapshot
        // pair.
        EXPECT_EQ(Bar(c.page, c.item), 0);
        EXPECT_TRUE(c.changed(before, Snapshot::Of(frame)));
    }
}

// Presses that name nothing change nothing.
TEST_F(CommandRoutingTest, UnknownBarPressesDoNothing)
{
    // Presses just outside the ones that work: "marker 0" is item 1 and "marker 79" is item 80, so
    // item k gives marker k-1 and 81 would be marker 80; group items give group item-2630, so 2630
    // would be group 0.
    const std::pair<int, int> presses[] = {{7, 0}, {0, 19}, {4, 81}, {4, 2630}, {2, 12}, {-1, 0}, {5, 99}};
    const Snapshot before = Snapshot::Of(frame);
    for (const auto& press : presses) {
        EXPECT_EQ(Bar(press.first, press.second), 0);
        const Snapshot after = Snapshot::Of(frame);
        // Each press is compared with the single snapshot taken before all of them, so a change
        // left by any earlier press also fails here.
        EXPECT_EQ(memcmp(&before, &after, sizeof(before)), 0) << press.first << "," << press.second;
    }
    // Both of the fixture's dialog records must stay empty after all the presses.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(dialogs.dialogs.empty());
}

// A bar press and its command id reach the same handler: the file page
// asks for the same dialogs.
TEST_F(CommandRoutingTest, FilePagePressesOpenTheirDialogs)
{
    // The file page's bar item, the command id that should reach the same handler, and the filter
    // text both resulting dialogs must show.
    struct Case {
        int item;
        UINT nId;
        const char* filter;
    } const cases[] = {
        {1, ID_FILE_OPEN_MAP, "Quillmere Map(*.qlmr)"},
        {4, ID_FILE_SAVE_MAP_AS, "Quillmere Map(*.qlmr)"},
        {8, ID_FILE_IMPORT_MM, "FreeMind格式文件(*.mm)"},
        {9, ID_FILE_IMPORT_MMAP, "MindManager格式文件(*.mmap)"},
        {10, ID_FILE_IMPORT_MPX, "MPX格式文件(*.mpx)"},
        {11, ID_FILE_EXPORT_TEXT, "文本文件 (*.txt)"},
        {12, ID_FILE_EXPORT_PDF, "PDF文档(*.pdf)"},
        {13, ID_FILE_EXPORT_IMAGE, "JPEG图象文件(*.jpg)"},
        {14, ID_FILE_EXPORT_MPX, "MPX 格式文件 (*.mpx)"},
    };
    View().ClearHistory();
    View().PushSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Cleared per case, so the two entries checked below come only from this case's bar press
        // and command.
        dialogs.dialogs.clear();
        Bar(PAGE_FILE, c.item);
        Command(c.nId);
        // Exactly two: one dialog from the bar press and one from the command id.
        ASSERT_EQ(dialogs.dialogs.size(), 2u);
        EXPECT_EQ(dialogs.dialogs[0].filter, c.filter);
        EXPECT_EQ(dialogs.dialogs[1].filter, c.filter);
    }
}

TEST_F(CommandRoutingTest, FormatMessagesGoToTheSelectedTopic)
{
    CMapTreeNode* topic = View().GetSelectedTopic();
    // The two format messages carry the target in wParam and the value in lParam; both must reach
    // the selected topic.
    frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, RGB(10, 20, 30));
    EXPECT_EQ(topic->m_crText, RGB(10, 20, 30));
    frame->SendMessage(WM_BAR_APPLY_FORMAT, FORMAT_BRANCH_COLOR, RGB(40, 50, 60));
    EXPECT_EQ(topic->m_crBranch, RGB(40, 50, 60));
    // The font name travels as a pointer in lParam.
    frame->SendMessage(WM_APPLY_FORMAT, FORMAT_FONT_FACE, reinterpret_cast<LPARAM>("楷体"));
    EXPECT_STREQ(topic->m_strFont.GetString(), "楷体");
    // Target 4 is not one of the targets used above; that nothing changed is read from the history
    // length.
    const size_t steps = View().GetHistory().GetSize();
    frame->SendMessage(WM_APPLY_FORMAT, 4, RGB(1, 1, 1));
    EXPECT_EQ(static_cast<size_t>(View().GetHistory().GetSize()), steps)
        << "an unknown target changes nothing";
}

// A property command is the view's own: one undo step, the centre's two
// roots together, and the colour drawn (the colour runs follow).
TEST_F(CommandRoutingTest, PropertyCommandsAreOneUndoStepOnTheCentresBothRoots)
{
    // Selecting the right root must still colour the left root too.
    View().SelectTopic(View().GetRightRoot());
    const size_t steps = View().GetHistory().GetSize();
    frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, RGB(200, 0, 0));
    EXPECT_EQ(View().GetLeftRoot()->m_crText, RGB(200, 0, 0));
    EXPECT_EQ(View().GetRightRoot()->m_crText, RGB(200, 0, 0));
    // The topic's extra text must be EncodeTopicText of its own text and the new colour.
    EXPECT_STREQ(View().GetRightRoot()->m_text.m_strExtra,
                 CMapBase::EncodeTopicText(View().GetRightRoot()->m_text.m_strText, RGB(200, 0, 0)));
    // Format page item 6 changes size; both roots must end at the same size.
    Bar(PAGE_FORMAT, 6);
    EXPECT_EQ(View().GetLeftRoot()->m_nSize, View().GetRightRoot()->m_nSize);
    // Two steps in all: one for the colour and one for the press, each touching two roots.
    EXPECT_EQ(static_cast<size_t>(View().GetHistory().GetSize()), steps + 2);
    // Two undos take both steps back, so the colour is gone.
    Command(ID_EDIT_UNDO_MAP);
    Command(ID_EDIT_UNDO_MAP);
    EXPECT_NE(View().GetRightRoot()->m_crText, RGB(200, 0, 0));
}

// The marker page's group reaches every map, also one opened later; the
// view page's blink word turns the map's blinking off and on.
TEST_F(CommandRoutingTest, MarkerGroupAndBlinkingReachTheViews)
{
    EXPECT_TRUE(View().IsBlinking()) << "maps blink from the start";
    // Item 2633 gives group 3, the same offset as "marker group" (2631 gives 1) in the table
    // above.
    Bar(PAGE_MARKERS, 2633);
    EXPECT_EQ(View().GetMarkerGroup(), 3);
    // The draft opened afterwards becomes View() and must start with the group already chosen and
    // blinking on.
    Command(ID_TAB_NEW_DRAFT);
    ASSERT_EQ(frame->GetViewCount(), 2);
    EXPECT_EQ(View().GetMarkerGroup(), 3);
    EXPECT_TRUE(View().IsBlinking());
    // View page item 13 flips blinking; pressed twice it is back on.
    Bar(PAGE_VIEW, 13);
    EXPECT_FALSE(View().IsBlinking());
    Bar(PAGE_VIEW, 13);
    EXPECT_TRUE(View().IsBlinking());
}

TEST_F(CommandRoutingTest, TheSamePageWordTwiceShowsOrHidesTheCommandBar)
{
    CCommandBar& bar = frame->GetCommandBar();
    ASSERT_FALSE(bar.IsVisible());
    // lParam -1 shows the bar on page 3.
    frame->SendMessage(WM_SELECT_BAR_PAGE, 3, -1);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetPage(), 3);
    // wParam equal to lParam hides the bar, and the same pair again shows it.
    frame->SendMessage(WM_SELECT_BAR_PAGE, 3, 3);
    EXPECT_FALSE(bar.IsVisible());
    frame->SendMessage(WM_SELECT_BAR_PAGE, 3, 3);
    EXPECT_TRUE(bar.IsVisible());
    // A different wParam switches the page and leaves the bar shown.
    frame->SendMessage(WM_SELECT_BAR_PAGE, 5, 3);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetPage(), 5);
}

TEST_F(CommandRoutingTest, TheViewsRequestsReachTheFrame)
{
    // The topic took two steps: its insertion and its text.
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 0, 1), 1); // undo
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 0, 1), 1);
    // Two undos take back the setup topic's insertion and its text, leaving only the root.
    EXPECT_EQ(Topics().size(), 1u);
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 0, 2), 1); // redo
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 0, 2), 1);
    EXPECT_EQ(Topics().size(), 2u);
    // The notebook text is handed over first and the (1, 1) request follows; the view's text is
    // checked only after both.
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>("笔记本的字"));
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 1, 1);
    EXPECT_STREQ(View().GetNotebookText(), "笔记本的字");
    // Same order for the note: the HTML goes first, then (1, 2).
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>("<p>注释</p>"));
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 1, 2);
    EXPECT_STREQ(View().GetNoteHtml(), "<p>注释</p>");
    // Save from the view on an untitled map asks where.
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 0, 3), 1);
    // One dialog, a save dialog, since the map has no file yet.
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_FALSE(dialogs.dialogs[0].bOpen);
    // An unknown pair still returns 1.
    EXPECT_EQ(frame->SendMessage(WM_MAP_FRAME_REQUEST, 9, 9), 1);
}

// While an in-place edit is open, commands that change the map wait; zoom
// in and out still work, zoom reset does not.
TEST_F(CommandRoutingTest, EditCommandsWaitWhileAnInPlaceEditIsOpen)
{
    // F2 opens the in-place editor on the selected topic.
    View().SendMessage(WM_KEYDOWN, VK_F2, 1);
    ASSERT_NE(View().GetEditor(), nullptr);
    ASSERT_TRUE(frame->InPlaceEditing());
    const size_t topics = Topics().size();
    // Each map-changing command is sent while the editor is open; the topic count must not move.
    for (UINT nId : {ID_INSERT_CHILD_TOPIC, ID_INSERT_TOPIC_BELOW, ID_EDIT_CUT_BRANCH, ID_EDIT_PASTE_TOPIC,
                     ID_EDIT_DELETE_TOPIC, ID_EDIT_COPY_TOPIC}) {
        Command(nId);
        EXPECT_EQ(Topics().size(), topics) << nId;
    }
    Command(ID_VIEW_ZOOM_IN);
    // Zoom starts at 100, so zoom in must raise it.
    EXPECT_GT(View().GetZoom(), 100);
    const int zoom = View().GetZoom();
    // Reset is held back while editing, so the raised zoom stays.
    Command(ID_VIEW_ZOOM_RESET);
    EXPECT_EQ(View().GetZoom(), zoom);
    // Closing the editor with FALSE lets the same reset bring zoom back to 100.
    View().EndEdit(FALSE);
    Command(ID_VIEW_ZOOM_RESET);
    EXPECT_EQ(View().GetZoom(), 100);
}

// The insert commands of the menus and the bar go the keys' road: the
// layout places only the new topic and the row it joined, not every topic,
// the new topic is selected and in view, and each is one step that undo
// takes back.
TEST_F(CommandRoutingTest, InsertCommandsLayOutOnlyWhatTheyChangedAndAreOneStepEach)
{
    // The new topics go under the selected one, and the first child of the right root becomes the
    // topic each insert works from.
    AddTopics({"分支", "下一层"});
    View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
    // Pending messages are pumped so queued layouts finish before the counters are read.
    testing_support::PumpMessages();
    for (UINT nId :
         {ID_INSERT_CHILD_TOPIC, ID_INSERT_TOPIC_BELOW, ID_INSERT_TOPIC_ABOVE, ID_INSERT_PARENT_TOPIC}) {
        SCOPED_TRACE(nId);
        const std::vector<std::string> before = Topics();
        CMapTreeNode* selected = View().GetSelectedTopic();
        // GetLayoutCount counts every layout pass; GetWholeLayoutCount counts only passes that
        // placed every topic again.
        const unsigned layouts = View().GetLayoutCount();
        const unsigned whole = View().GetWholeLayoutCount();
        Command(nId);
        testing_support::PumpMessages();
        EXPECT_EQ(Topics().size(), before.size() + 1);
        EXPECT_NE(View().GetSelectedTopic(), selected);
        EXPECT_STREQ(View().GetSelectedTopic()->m_text.m_strText, "新的思考分支");
        EXPECT_GT(View().GetLayoutCount(), layouts);
        EXPECT_EQ(View().GetWholeLayoutCount(), whole) << "every topic was placed again";
        // Undo must give back the exact topic list, and redo must add the topic again.
        Command(ID_EDIT_UNDO_MAP);
        EXPECT_EQ(Topics(), before);
        Command(ID_EDIT_REDO_MAP);
        EXPECT_EQ(Topics().size(), before.size() + 1);
        // Reselects the starting topic so each command inserts relative to it; the map keeps the
        // redone topic, so it grows by one topic per command.
        View().SelectTopic(selected);
    }
}

TEST_F(CommandRoutingTest, ACopiedBranchPastesIntoAnotherMap)
{
    AddTopics({"分支下的"});
    View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
    // The branch copied is the first child of the right root together with the topic added under
    // it.
    Command(ID_EDIT_COPY_BRANCH);
    Command(ID_TAB_NEW_DRAFT);
    ASSERT_EQ(frame->GetViewCount(), 2);
    EXPECT_STREQ(TabLabel(), "草稿区 001");
    Command(ID_EDIT_PASTE_TOPIC);
    // The draft receives the root plus the pasted branch of two topics.
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "选中的主题", "分支下的"}));
    EXPECT_TRUE(frame->IsMapChanged(&View()));
    // Answering "no" to the close question drops the draft's changes without saving.
    dialogs.answers = {IDNO};
    Command(ID_TAB_CLOSE);
    EXPECT_EQ(frame->GetViewCount(), 1);
    EXPECT_STREQ(TabLabel(), "未命名");
    // Back on the first map, which still has its root and two topics.
    EXPECT_EQ(Topics().size(), 3u);
}

// The update state of every command id on a new map: a command the frame
// carries out is enabled, undo and redo follow the history.
TEST_F(CommandRoutingTest, EveryCommandIdHasItsUpdateState)
{
    // Records the state Enable is given; -1 stays when nothing called Enable, which fails the
    // checks below.
    class Probe : public CCmdUI {
    public:
        void Enable(BOOL bOn) override
        {
            enabled = bOn ? 1 : 0;
            // Sets the base class's flag as well as the probe's own copy.
            m_bEnableChanged = TRUE;
        }
        int enabled = -1;
    };
    // A history of one snapshot, so undo and redo have nothing to act on.
    View().ClearHistory();
    View().PushSnapshot();
    const UINT enabled[] = {ID_FILE_NEW_MAP,
                            ID_FILE_OPEN_MAP,
                            ID_FILE_SAVE_MAP,
                            ID_FILE_SAVE_MAP_AS,
                            ID_FILE_CLOSE_MAP,
                            ID_FILE_NEW_FROM_TEMPLATE,
                            ID_FILE_PRINT_MAP,
                            ID_FILE_IMPORT_MM,
                            ID_FILE_IMPORT_MMAP,
                            ID_FILE_IMPORT_MPX,
                            ID_FILE_EXPORT_TEXT,
                            ID_FILE_EXPORT_MPX,
                            ID_FILE_EXPORT_PDF,
                            ID_FILE_EXPORT_IMAGE,
                            ID_EDIT_COPY_TOPIC,
                            ID_EDIT_COPY_BRANCH,
                            ID_EDIT_CUT_TOPIC,
                            ID_EDIT_CUT_BRANCH,
                            ID_EDIT_PASTE_TEXT,
                            ID_EDIT_PASTE_TOPIC,
                            ID_EDIT_PASTE_MAP,
                            ID_EDIT_DELETE_TOPIC,
                            ID_EDIT_DELETE_RELATION_LINE,
                            ID_EDIT_DELETE_LINK,
                            ID_EDIT_DELETE_MARKER,
                            ID_EDIT_DELETE_DECORATION,
                            ID_INSERT_CHILD_TOPIC,
                            ID_INSERT_PARENT_TOPIC,
                            ID_INSERT_TOPIC_ABOVE,
                            ID_INSERT_TOPIC_BELOW,
                            ID_INSERT_MARKER,
                            ID_INSERT_TOPIC_NOTE,
                            ID_INSERT_FLOATING_TOPIC,
                            ID_INSERT_IMAGE,
                            ID_NAV_EXPAND,
                            ID_NAV_COLLAPSE,
                            ID_NAV_OPEN_HYPERLINK,
                            ID_VIEW_ZOOM_IN,
                            ID_VIEW_ZOOM_OUT,
                            ID_VIEW_ZOOM_RESET,
                            ID_VIEW_REFRESH,
                            ID_TRAY_SHOW_WORKBENCH,
                            ID_VIEW_UNUSED_32779,
                            ID_VIEW_MARKER_LIBRARY,
                            ID_VIEW_PROPERTIES,
                            ID_HELP_GUIDE,
                            ID_INSERT_RELATION_LINE,
                            ID_INSERT_HYPERLINK,
                            ID_NAV_EXPAND_ONE_LEVEL,
                            ID_NAV_COLLAPSE_ONE_LEVEL,
                            ID_NAV_EXPAND_ALL,
                            ID_NAV_COLLAPSE_ALL,
                            ID_TAB_NEW_DRAFT,
                            ID_TAB_CLOSE,
                            ID_APP_EXIT};
    for (UINT nId : enabled) {
        Probe probe;
        probe.m_nID = nId;
        // Each id is updated against the frame, with TRUE passed as DoUpdate's second argument.
        probe.DoUpdate(frame, TRUE);
        EXPECT_EQ(probe.enabled, 1) << nId;
    }
    // Nothing to undo or redo yet.
    for (UINT nId : {ID_EDIT_UNDO_MAP, ID_EDIT_REDO_MAP}) {
        Probe probe;
        probe.m_nID = nId;
        probe.DoUpdate(frame, TRUE);
        EXPECT_EQ(probe.enabled, 0) << nId;
    }
}

// The program's menu holds every command id once; the frame's update walks
// it, sub-menus included: every item has its handler, undo follows the
// history, redo too.
TEST_F(CommandRoutingTest, TheMenusItemsTakeTheirCommandsStates)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    // Sets the loaded menu's states before they are collected.
    frame->UpdateMenuUI(&menu);
    std::vector<std::pair<UINT, bool>> items;
    CollectMenuItems(menu.GetSafeHmenu(), items);
    // At least 50 items, so a menu that loaded empty or only partly cannot pass.
    EXPECT_GE(items.size(), 50u);
    std::set<UINT> seen;
    for (const auto& item : items) {
        EXPECT_TRUE(seen.insert(item.first).second) << "twice: " << item.first;
        // Only redo is greyed: the setup topic left steps to undo but nothing to redo.
        EXPECT_EQ(item.second, item.first != ID_EDIT_REDO_MAP) << item.first;
    }

    // Undo everything: a popup opening asks again, and the states turn.
    while (View().CanUndo())
        Command(ID_EDIT_UNDO_MAP);
    // The sub-menu at position 1, which must hold both undo and redo.
    HMENU hEdit = ::GetSubMenu(menu.GetSafeHmenu(), 1);
    // Position 1 is passed as the popup's index, so the frame updates this popup again.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), MAKELPARAM(1, FALSE));
    const auto state = [hEdit](UINT nId) {
        return (::GetMenuState(hEdit, nId, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    EXPECT_FALSE(state(ID_EDIT_UNDO_MAP));
    EXPECT_TRUE(state(ID_EDIT_REDO_MAP));
}

// The tray menu: the workbench item first (a double click runs it), then exit.
TEST_F(CommandRoutingTest, TheTrayIconHidesTheFrameAndItsMenuBringsItBack)
{
    CMenu tray;
    ASSERT_TRUE(tray.LoadMenu(IDR_TRAY_MENU));
    HMENU hPopup = ::GetSubMenu(tray.GetSafeHmenu(), 0);
    ASSERT_NE(hPopup, nullptr);
    // Workbench first, exit second; these two positions are what the test checks.
    EXPECT_EQ(::GetMenuItemID(hPopup, 0), ID_TRAY_SHOW_WORKBENCH);
    EXPECT_EQ(::GetMenuItemID(hPopup, 1), static_cast<UINT>(ID_APP_EXIT));

    ASSERT_TRUE(frame->HasTrayIcon());
    const NOTIFYICONDATAA& data = frame->GetTrayIcon().GetNotifyData();
    // The icon's id is the tray menu's resource id and its callback is WM_TRAY_NOTIFY, so the
    // double click below uses the same pair.
    EXPECT_EQ(data.uID, static_cast<UINT>(IDR_TRAY_MENU));
    EXPECT_EQ(data.uCallbackMessage, WM_TRAY_NOTIFY);
    EXPECT_STREQ(data.szTip, "Quillmere 1.0.7.4");

    frame->SendMessage(WM_MINIMIZE_TO_TRAY);
    EXPECT_FALSE(::IsWindowVisible(frame->m_hWnd));
    // A double click notification must bring the hidden frame back.
    frame->GetTrayIcon().SendMessage(WM_TRAY_NOTIFY, IDR_TRAY_MENU, WM_LBUTTONDBLCLK);
    testing_support::PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    // The restored frame must have no parent window.
    EXPECT_EQ(::GetParent(frame->m_hWnd), nullptr);
}

// The tab strip lies along the frame's bottom edge; a click on a tab shows
// its map, and the strip's window text names the map on screen.
TEST_F(CommandRoutingTest, AClickOnATabShowsItsMap)
{
    Command(ID_TAB_NEW_DRAFT);
    ASSERT_EQ(frame->GetViewCount(), 2);
    CMapView* pDraft = frame->GetActiveMapView();
    CDocTabCtrl& strip = frame->GetTabStrip();
    CRect rcStrip, rcClient;
    strip.GetWindowRect(&rcStrip);
    frame->ScreenToClient(&rcStrip);
    frame->GetClientRect(&rcClient);
    // Flush with the client's bottom edge, 20 pixels high and as wide as the client.
    EXPECT_EQ(rcStrip.bottom, rcClient.bottom);
    EXPECT_EQ(rcStrip.Height(), 20);
    EXPECT_EQ(rcStrip.Width(), rcClient.Width());

    // Clicks the middle of the first tab's text, the first map.
    const CPoint pt = strip.GetItem(0)->rcText.CenterPoint();
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_NE(frame->GetActiveMapView(), pDraft);
    // The draft's window must be hidden once another tab is chosen.
    EXPECT_FALSE(pDraft->IsWindowVisible());
    EXPECT_STREQ(TabLabel(), "未命名");
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "选中的主题"}));
    char text[64] = {};
    strip.GetWindowText(text, sizeof(text));
    EXPECT_STREQ(text, "未命名");
}

namespace {

// A press of the left button at a point of the map window.
void PressAt(CMapView& view, CPoint pt, UINT nFlags = 0)
{
    // MK_LBUTTON is set only on the press; extra flags such as MK_CONTROL go on both messages.
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(pt.x, pt.y));
    view.SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(pt.x, pt.y));
}

CPoint CentreOf(CMapView& view, const CMapTreeNode* pTopic)
{
    // Places are settled first so the box is current; the box plus the view origin gives client
    // coordinates.
    view.SettlePlaces();
    return (view.FindTopicEntry(pTopic)->GetBox() + view.GetOrigin()).CenterPoint();
}

// A small BMP file for the picture placements to choose.
std::string WritePicture(const testing_support::TempDir& folder)
{
    // A blank 20 by 20, 24-bit bitmap in the test's temporary folder.
    const std::string path = folder.File("图.bmp");
    CRasterImage image(20, 20, 24);
    EXPECT_TRUE(image.Save(path.c_str(), RASTER_FORMAT_BMP));
    return path;
}

// Left of the centre, where the map holds nothing.
CPoint EmptyPlace(CMapView& view)
{
    // Forty pixels in from the client's left and bottom edges, where a click lands on no topic.
    CRect client;
    view.GetClientRect(&client);
    return CPoint(client.left + 40, client.bottom - 40);
}

} // namespace

// The Insert page's two 关联 buttons: the next press on a topic joins the
// selected topic to it, by a curve or by an elbow, as one undo step.
TEST_F(CommandRoutingTest, TheLineButtonsJoinTheSelectedTopicToTheNextPressed)
{
    // Item 7 draws a curve (style 0) and item 8 an elbow (style 1); link slot item-7 is checked,
    // so the lines are expected in slots 0 and 1 in order.
    const struct {
        int item, style;
    } buttons[] = {{7, 0}, {8, 1}};
    // From is the setup's topic; the new topic goes under the right root and becomes the target.
    CMapTreeNode* from = View().GetSelectedTopic();
    View().SelectTopic(View().GetRightRoot());
    AddTopics({"另一个主题"});
    CMapTreeNode* to = View().GetSelectedTopic();
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.item);
        View().SelectTopic(from);
        // Laid out before the press so the target's centre is where the press lands.
        View().LayOutWindow();
        const size_t steps = View().GetHistory().GetSize();
        Bar(PAGE_INSERT, button.item);
        EXPECT_TRUE(View().IsPlacingRelationLine());
        PressAt(View(), CentreOf(View(), to));
        // The mode ends after one press, so a second press would place nothing.
        EXPECT_FALSE(View().IsPlacingRelationLine()) << "one press places one line";
        const CMapLink& link = View().GetLinks()[button.item - 7];
        ASSERT_TRUE(link.m_bInUse);
        EXPECT_EQ(link.m_pStart, from);
        EXPECT_EQ(link.m_pEnd, to);
        EXPECT_EQ(link.m_nStyle, button.style);
        EXPECT_EQ(static_cast<size_t>(View().GetHistory().GetSize()), steps + 1);
    }
}

// A floating topic goes where the press after 浮动, the menu's floating
// topic, the context menu's item or Ctrl+F lands; the 图像 button does the
// same with a picture the user chooses.
TEST_F(CommandRoutingTest, PlacementsPutTheirObjectWhereTheNextPressLands)
{
    testing_support::TempDir pictures;
    const std::string bmp = WritePicture(pictures);
    const struct {
        const char* road;
        std::function<void()> begin;
        bool picture;
    } roads[] = {
        {"bar 浮动", [this] { Bar(PAGE_INSERT, 4); }, false},
        {"menu", [this] { Command(ID_INSERT_FLOATING_TOPIC); }, false},
        {"context menu", [this] { View().SendMessage(WM_COMMAND, 1625, 0); }, false},
        {"Ctrl+F", [this] { CtrlKey('F'); }, false},
        {"bar 图像",
         [this, &bmp] {
             // The fixture's dialog answers are set first, so the file dialog the press opens
             // returns this BMP with filter entry 3.
             dialogs.paths = {bmp};
             dialogs.filterIndex = 3; // BMP
             Bar(PAGE_INSERT, 9);
         },
         true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        View().LayOutWindow();
        const INT_PTR floats = View().GetFloatIndex().GetCount();
        const INT_PTR pictureCount = View().GetPictureIndex().GetCount();
        const size_t steps = View().GetHistory().GetSize();
        road.begin();
        PressAt(View(), EmptyPlace(View()));
        // A picture road adds one picture and no floating topic; every other road adds one
        // floating topic.
        EXPECT_EQ(View().GetFloatIndex().GetCount(), floats + (road.picture ? 0 : 1));
        EXPECT_EQ(View().GetPictureIndex().GetCount(), pictureCount + (road.picture ? 1 : 0));
        // Each placement is exactly one undo step.
        EXPECT_EQ(static_cast<size_t>(View().GetHistory().GetSize()), steps + 1);
        EXPECT_FALSE(View().IsPlacingFloatingTopic());
        EXPECT_FALSE(View().IsPlacingPicture());
        // The placement leaves no topic selected (the delete test asserts this), so the next road
        // starts again from a selected topic.
        View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
    }
}

// Each placing button, clicked with the mouse, leaves the pointer over the
// map showing that the next click places something, however it moves;
// the press on the map ends it. 图像's press opens the file dialog on the
// entry of every picture kind the program reads.
TEST_F(CommandRoutingTest, APlacingButtonShowsThePlacingPointerUntilThePress)
{
    // Real pointer input only reaches a shown, foreground frame.
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    frame->UpdateWindow();
    const HCURSOR hCross = ::LoadCursorA(nullptr, IDC_CROSS);
    const struct {
        const char* caption;
        int nth;
    } buttons[] = {{"浮动", 0}, {"关联", 0}, {"关联", 1}, {"图像", 0}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(std::string(button.caption) + std::to_string(button.nth));
        View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
        dialogs.dialogs.clear();
        ASSERT_TRUE(ClickCommandButton(*frame, PAGE_INSERT, button.caption, button.nth));
        CPoint empty = EmptyPlace(View());
        View().ClientToScreen(&empty);
        // Three moves, to offsets (0, 0), (7, -5) and (14, -10); the cross must stay each time.
        for (int step = 0; step < 3; ++step) {
            MovePointer(CPoint(empty.x + step * 7, empty.y - step * 5));
            EXPECT_EQ(::GetCursor(), hCross) << "moved " << step;
        }
        // The real click ends placing; for 图像 it also opens the file dialog, which is why only one
        // dialog is expected at the end.
        ClickAt(empty);
        MovePointer(CPoint(empty.x + 3, empty.y));
        EXPECT_NE(::GetCursor(), hCross) << "the press placed";
    }
    // Only the 图像 button opens a dialog: an open dialog with the list of every picture kind read.
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_TRUE(dialogs.dialogs[0].bOpen);
    EXPECT_EQ(dialogs.dialogs[0].filter, "图像格式文件(*.wmf;*.bmp;*.ico;*.gif;*.png)");
}

// The Edit page's 删除 takes what the Delete key takes: without a topic to
// delete, the selected floating topic, picture or line.
TEST_F(CommandRoutingTest, TheBarsDeleteTakesTheSelectedFloatingTopicPictureOrLine)
{
    testing_support::TempDir pictures;
    const std::string bmp = WritePicture(pictures);
    CMapTreeNode* topic = View().GetSelectedTopic();
    // Counts the link slots in use, since deleting a line frees its slot.
    const auto linesInUse = [this] {
        int n = 0;
        for (const CMapLink& link : View().GetLinks())
            n += link.m_bInUse;
        return n;
    };
    const struct {
        const char* what;
        std::function<void()> select;
        std::function<int()> count;
    } objects[] = {
        {"floating topic",
         [this] {
             Bar(PAGE_INSERT, 4);
             PressAt(View(), EmptyPlace(View()));
         },
         [this] { return static_cast<int>(View().GetFloatIndex().GetCount()); }},
        {"picture",
         [this, &bmp] {
             dialogs.paths = {bmp};
             dialogs.filterIndex = 3; // BMP
             Bar(PAGE_INSERT, 9);
             PressAt(View(), EmptyPlace(View()));
         },
         [this] { return static_cast<int>(View().GetPictureIndex().GetCount()); }},
        {"line",
         [this, topic] {
             View().SelectTopic(topic);
             PressAt(View(), CentreOf(View(), View().GetRightRoot()), MK_CONTROL);
             View().SelectTopic(nullptr);
             View().SelectLink(&View().GetLinks()[0]);
         },
         linesInUse},
    };
    for (const auto& object : objects) {
        SCOPED_TRACE(object.what);
        View().SelectTopic(topic);
        View().LayOutWindow();
        object.select();
        // Exactly one object, and no topic selected, so 删除 has only that object to take.
        ASSERT_EQ(object.count(), 1);
        ASSERT_EQ(View().GetSelectedTopic(), nullptr);
        const size_t steps = View().GetHistory().GetSize();
        // Edit page item 8, 删除.
        Bar(PAGE_EDIT, 8);
        EXPECT_EQ(object.count(), 0);
        EXPECT_EQ(static_cast<size_t>(View().GetHistory().GetSize()), steps + 1);
        // The topics stay the root and the setup's topic, so no topic was deleted instead.
        EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "选中的主题"}));
    }
}

namespace {

std::string WindowText(HWND hWnd)
{
    // Longer titles are cut at 127 characters.
    char text[128] = {};
    ::GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}

} // namespace

// The insert page's two 关联 buttons share their caption; the pointer
// resting on each shows a tip of its own, which says what line it draws.
// Another page has no tip where they were.
TEST_F(CommandRoutingTest, TheTwoRelationButtonsEachShowTheirOwnTip)
{
    CCommandBar& bar = frame->GetCommandBar();
    frame->SendMessage(WM_SELECT_BAR_PAGE, PAGE_INSERT, -1);
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    CToolTipCtrl& tips = bar.GetToolTips();
    ASSERT_NE(tips.GetSafeHwnd(), nullptr);
    const struct {
        int rect;
        // Rect 28 is visited again last, so the tip must change back after showing rect 30's text.
        const char* tip;
    } buttons[] = {{28, "曲线关联线"}, {30, "折线关联线"}, {28, "曲线关联线"}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.tip);
        const CCommandBar::Page& page = CCommandBar::s_pages[PAGE_INSERT];
        // Both rects must belong to buttons captioned 关联 in the page's static table.
        const auto* b = std::find_if(page.buttons, page.buttons + page.count,
                                     [&](const CCommandBar::Button& x) { return x.rect == button.rect; });
        ASSERT_NE(b, page.buttons + page.count);
        EXPECT_STREQ(b->caption, "关联");
        CPoint pt = CRect(bar.GetButtonRect(button.rect)).CenterPoint();
        bar.ClientToScreen(&pt);
        // A real pointer move, since the tooltip reacts to actual mouse input.
        user_input::MoveMouseTo(pt);
        // Polls for up to 500 rounds of 10 ms, until the tip is shown with the expected text.
        for (int i = 0; i < 500 && !(tips.IsWindowVisible() && WindowText(tips) == button.tip); ++i) {
            testing_support::PumpMessages();
            ::Sleep(10);
        }
        EXPECT_TRUE(tips.IsWindowVisible());
        EXPECT_EQ(WindowText(tips), button.tip);
        // What the tip shows, painted into a bitmap of its size: dark text
        // on its light ground.
        CRect tipRect;
        tips.GetClientRect(&tipRect);
        ASSERT_GT(tipRect.Width(), 40);
        testing_support::PixelCanvas shot(tipRect.Width(), tipRect.Height());
        // The control paints into the canvas's DC passed in wParam, so the pixels do not depend on
        // the screen.
        tips.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(shot.dc()));
        shot.SaveBmp(testing_support::OutputPath((std::to_string(button.rect) + "-bar-tip.bmp").c_str()));
        int ink = 0;
        for (int y = 0; y < tipRect.Height(); ++y)
            for (int x = 0; x < tipRect.Width(); ++x) {
                const COLORREF c = shot.Pixel(x, y);
                // A pixel counts as ink when its channels sum below 384: black sums to 0 and
                // counts, white to 765 and does not, and grey 128 sums to exactly 384 and does
                // not.
                ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384 ? 1 : 0;
            }
        EXPECT_GT(ink, 40);
    }

    // On the format page the insert page's tips must have no area left.
    frame->SendMessage(WM_SELECT_BAR_PAGE, PAGE_FORMAT, -1);
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    for (int rect : {28, 30}) {
        char text[80] = {};
        TOOLINFOA info = {};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.lpszText = text;
        info.hwnd = bar.m_hWnd;
        // The tool id is the rect index plus one.
        info.uId = static_cast<UINT_PTR>(rect + 1);
        ASSERT_TRUE(tips.SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
        // An empty rect means the tip has no area where the 关联 buttons were.
        EXPECT_TRUE(::IsRectEmpty(&info.rect)) << rect;
    }
    // Moves the pointer to the screen's bottom-left corner, away from the bar, so no tip stays up
    // afterwards.
    user_input::MoveMouseTo(CPoint(0, ::GetSystemMetrics(SM_CYSCREEN) - 1));
}
