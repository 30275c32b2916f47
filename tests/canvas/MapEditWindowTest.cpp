// Editing a map in its window: the in-place editor over each kind of text,
// commit and cancel with their undo steps, and the clipboard commands within
// one map, between two maps of a frame and with other programs.
#include "MapViewFixture.h"

#include "EditTestSupport.h"

#include "canvas/CColorRuns.h"
#include "framework/AfxMsgMap.h"

#include <functional>

namespace {

// The frame's side: a recording shared clip.
class FakeFrame : public CMapFrameRequests {
public:
    // Each request is appended in arrival order, so a test can compare the exact sequence of frame
    // commands a run of keys produced.
    void RunCommand(Command command) override { commands.push_back(command); }
    // Both views share one FakeFrame, so a branch copied in one view is read back by a Paste in
    // the other through this string.
    CString GetSharedClip() override { return clip; }
    // A copy of the root branch stores an empty string here, replacing what was there.
    void SetSharedClip(const CString& strClip) override { clip = strClip; }

    // The map-key tests expect this to stay empty, which shows that no editing or navigation key
    // reached the frame.
    std::vector<Command> commands;
    CString clip;
};

class MapEditTest : public ::testing::Test {
protected:
    // Runs before every test. It builds the sample map and leaves the history at exactly one
    // snapshot, so each test measures its undo steps from 1.
    void SetUp() override
    {
        TestServices();
        // Clears Ctrl and Shift so that a modifier left down by an earlier test cannot turn a
        // plain key into a command.
        SetModifiers(false, false);
        // Both views get the same window size, parent and frame. Paste in `other` depends on the
        // shared frame clip.
        for (TestView* v : {&view, &other}) {
            ASSERT_TRUE(v->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 600),
                                  &SharedFrameWindow(), 100));
            v->SetFrameRequests(&frame);
        }
        // Right root holds plan (with step as its child) and fresh. Left root holds left. The
        // sample therefore has six topics, counting both roots.
        plan = Child(view, view.GetRightRoot(), "计划");
        step = Child(view, plan, "第一步");
        fresh = Child(view, view.GetRightRoot(), "新的思考分支");
        left = Child(view, view.GetLeftRoot(), "左边");
        // the map as loaded: one snapshot
        view.ClearHistory();
        // Pushed after ClearHistory so that the snapshot holds the finished sample map rather than
        // an empty one.
        view.PushSnapshot();
        ASSERT_EQ(Snapshots(), 1);
        // Painting now fills the layout records that Box reads. Before the first paint those
        // records read empty.
        view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    void TearDown() override
    {
        // Resets modifiers even after a failure and handles any queued messages, so nothing leaks
        // into the next test.
        SetModifiers(false, false);
        testing_support::PumpMessages();
    }

    // The history size, which is 1 right after SetUp. A commit or key that records adds exactly
    // one.
    int Snapshots() const { return static_cast<int>(view.GetHistory().GetSize()); }
    // Converts the editor's screen rectangle into view client coordinates, the same space as Box
    // plus the view origin.
    CRect EditorRect()
    {
        CRect rect;
        view.GetEditor()->GetWindowRect(&rect);
        view.ScreenToClient(&rect);
        return rect;
    }
    // Returned as bytes so it compares directly with the multibyte literals in the tests.
    std::string EditorText()
    {
        CString text;
        view.GetEditor()->GetText(text);
        return Bytes(text);
    }
    // Redraws after selecting so that layout records and positions are current for the checks that
    // follow.
    void Select(CMapTreeNode* topic)
    {
        view.SelectTopic(topic);
        view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Typed into the focused editor as a user's keys arrive.
    void EditorKey(UINT vk, bool ctrl = false)
    {
        // Sends the key to the editor window itself. Ctrl is passed only when asked, so plain
        // Enter commits and Ctrl+Enter breaks the line.
        testing_support::PressKey(view.GetEditor()->m_hWnd, vk,
                                  ctrl ? testing_support::KEY_CTRL : testing_support::KEY_SENT);
    }
    // Sends one WM_CHAR per byte, so a double-byte character arrives as two messages. The unsigned
    // cast keeps high bytes in 128..255 instead of sign-extending them.
    void TypeIntoView(const char* bytes)
    {
        for (const char* p = bytes; *p != '\0'; ++p)
            view.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
    }
    // Walks each root in pre-order and counts the roots themselves. Cutting plan, which takes step
    // with it, therefore lowers the count by exactly 2.
    int CountTopics(CMapView& v)
    {
        int n = 0;
        for (CMapTreeNode* root : {v.GetLeftRoot(), v.GetRightRoot()})
            for (CMapTreeNode* t = root; t != nullptr; t = v.NextTopicPreorder(t, root))
                ++n;
        return n;
    }

    FakeFrame frame;
    TestView view, other;
    CMapTreeNode *plan = nullptr, *step = nullptr, *fresh = nullptr, *left = nullptr;
};

} // namespace

// Where the editor opens and what it selects, for each kind of text.
TEST_F(MapEditTest, EachKindOpensOverItsTextWithPlaceholdersSelected)
{
    // One row per kind of editable text, with how to open the editor and what it should show.
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<CRect()> place; // window rectangle of the text, before the editor's offsets
        // The editor's inset from the text corner. The checked position subtracts a further 2 from
        // each axis.
        CPoint offset;
        // Topic edits use 0; the other kinds use the view's EDIT_ constants.
        int kind;
        const char* text;
        // Whether the editor opens with its text selected. Placeholder and central text are
        // selected so that typing replaces them.
        bool selected;
    };
    // Gives plan a memo so that BeginEditNote has text to open over.
    plan->m_pMemo = std::make_unique<CTopicMemo>("新备注");
    CMapFloatNode* floating = view.AddFloatingTopic(-200, 120, "浮动", 0x008000);
    CMapLink* link = AddTestLink(view, step, fresh, 0);
    CMapCurve* curve = AddTestDecoration(view, step, "修饰");
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Box gives map coordinates. Adding the origin puts them in client space, where EditorRect
    // reports.
    const CPoint origin = view.GetOrigin();
    auto box = [&](const CMapTreeNode* t) { return Box(view, t) + origin; };
    const Case cases[] = {
        {"placeholder topic", [&] { Select(fresh), view.BeginEditTopic(); }, [&] { return box(fresh); },
         CPoint(10, 6), 0, "新的思考分支", true},
        {"plain topic", [&] { Select(left), view.BeginEditTopic(); }, [&] { return box(left); },
         CPoint(10, 6), 0, "左边", false},
        {"central topic", [&] { Select(view.GetLeftRoot()), view.BeginEditTopic(); },
         [&] { return box(view.GetLeftRoot()); }, CPoint(30, 20), 0, "我的思维导图", true},
        {"memo", [&] { Select(plan), view.BeginEditNote(); },
         [&] {
             const CTopicMemo& m = *plan->m_pMemo;
             return CRect(m.m_nBubbleX, m.m_nBubbleY, m.m_nBubbleX + 1, m.m_nBubbleY + 1) + origin;
         },
         CPoint(0, 0), CMapView::EDIT_MEMO, "新备注", true},
        {"floating topic", [&] { view.m_pSelectedFloat = floating, view.BeginEditFloatingTopic(); },
         [&] { return CRect(floating->m_x, floating->m_y, floating->m_x + 1, floating->m_y + 1) + origin; },
         CPoint(0, 0), CMapView::EDIT_FLOATING, "浮动", false},
        {"relationship label", [&] { view.SelectLink(link), view.BeginEditRelationLabel(); }, nullptr,
         CPoint(0, 0), CMapView::EDIT_RELATION, "新关联线", false},
        {"decoration", [&] { view.m_pSelectedCurve = curve, view.BeginEditObject(); }, nullptr, CPoint(0, 0),
         CMapView::EDIT_OBJECT, "修饰", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_NE(view.GetEditor(), nullptr);
        EXPECT_EQ(view.GetEditKind(), c.kind);
        EXPECT_EQ(EditorText(), c.text);
        EXPECT_EQ(view.GetEditor()->HasSelection(), c.selected);
        EXPECT_EQ(::GetFocus(), view.GetEditor()->m_hWnd);
        // Relationship labels and decorations have no place function, so only their text, kind,
        // selection and focus are checked.
        if (c.place) {
            const CRect at = c.place();
            // For example, a placeholder box at (100, 50) with offset (10, 6) expects the editor
            // at (108, 54).
            EXPECT_EQ(EditorRect().TopLeft(), CPoint(at.left + c.offset.x - 2, at.top + c.offset.y - 2));
        }
        view.EndEdit(FALSE);
        EXPECT_EQ(view.GetEditor(), nullptr);
    }
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(MapEditTest, TypingOnASelectedTopicReplacesItsText)
{
    Select(step);
    // A printable character on a selected topic opens the editor, and that character replaces the
    // old text instead of being appended.
    TypeIntoView("x");
    ASSERT_NE(view.GetEditor(), nullptr);
    EXPECT_EQ(EditorText(), "x");
    // a double-byte character typed as its two bytes, and one from the input method
    TypeIntoView("中");
    const unsigned char* wen = reinterpret_cast<const unsigned char*>("文");
    // WM_IME_CHAR carries the lead byte in the high byte and the trail byte in the low byte.
    view.SendMessage(WM_IME_CHAR, (wen[0] << 8) | wen[1], 1);
    EXPECT_EQ(EditorText(), "x中文");
    EditorKey(VK_RETURN);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(Bytes(step->m_text.m_strText), "x中文");
    // Enter commits and records one step, taking the history from 1 to 2.
    EXPECT_EQ(Snapshots(), 2);
    // the command characters open nothing
    TypeIntoView("=,-.");
    EXPECT_EQ(view.GetEditor(), nullptr);
}

TEST_F(MapEditTest, CommitIsOneUndoStepAndCancelNone)
{
    step->m_text.m_strExtra = "000002#FF0000003005#0000FF";
    const CString oldRuns = CMapBase::EncodeTopicText("第一步", 0); // what a snapshot keeps of them
    Select(step);
    // F2 opens the editor without recording anything. Escape then cancels without recording
    // anything.
    view.SendMessage(WM_KEYDOWN, VK_F2, 1);
    EXPECT_EQ(Snapshots(), 1);
    EditorKey(VK_ESCAPE);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(Snapshots(), 1);
    // a commit that changes nothing records nothing: the map stays unmodified
    view.BeginEditTopic();
    EditorKey(VK_RETURN);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_FALSE(view.IsModified());

    view.BeginEditTopic();
    view.GetEditor()->SendMessage(WM_CHAR, 'z', 1);
    EditorKey(VK_RETURN);
    EXPECT_EQ(Bytes(step->m_text.m_strText), "第一步z");
    EXPECT_EQ(Bytes(step->m_text.m_strExtra), "000002#FF0000003006#0000FF");
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(view.IsModified());
    ASSERT_TRUE(view.Undo());
    // Undo rebuilds the trees, so the old step pointer is not used. The restored topic is found by
    // its path instead.
    CMapTreeNode* restored = view.GetRightRoot()->m_pFirstChild->m_pFirstChild;
    EXPECT_EQ(Bytes(restored->m_text.m_strText), "第一步");
    // The restored runs match the snapshot's own encoding of the old text, not the hand-written
    // string set above.
    EXPECT_EQ(restored->m_text.m_strExtra, oldRuns);
}

// A commit's undo step is made from the edited topic alone (or from nothing
// in the trees): it still holds the whole map as the commit left it, and
// undoing it gives back the map as it was.
TEST_F(MapEditTest, EachKindOfCommitIsAStepThatHoldsTheMap)
{
    plan->m_pMemo = std::make_unique<CTopicMemo>("备注");
    CMapFloatNode* floating = view.AddFloatingTopic(-200, 120, "浮动", 0x008000);
    CMapLink* link = AddTestLink(view, step, fresh, 0);
    CMapCurve* curve = AddTestDecoration(view, step, "修饰");
    // The extra objects are added first, then the history is reset, so the one baseline snapshot
    // includes them.
    view.ClearHistory();
    view.PushSnapshot();
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"topic", [&] { Select(step), view.BeginEditTopic(); }},
        {"central topic", [&] { Select(view.GetLeftRoot()), view.BeginEditTopic(); }},
        {"memo", [&] { Select(plan), view.BeginEditNote(); }},
        {"floating topic", [&] { view.m_pSelectedFloat = floating, view.BeginEditFloatingTopic(); }},
        {"relationship label", [&] { view.SelectLink(link), view.BeginEditRelationLabel(); }},
        {"decoration", [&] { view.m_pSelectedCurve = curve, view.BeginEditObject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured for each case, because the previous case's Redo leaves the map in its committed
        // state.
        const std::string before = Bytes(view.WriteSnapshot());
        const int snapshots = Snapshots();
        c.open();
        ASSERT_NE(view.GetEditor(), nullptr);
        view.GetEditor()->SendMessage(WM_CHAR, 'z', 1);
        EditorKey(VK_RETURN);
        ASSERT_EQ(Snapshots(), snapshots + 1);
        const std::string after = Bytes(view.WriteSnapshot());
        EXPECT_NE(after, before);
        // The newest history step must hold the same full text that a fresh snapshot of the map
        // writes.
        EXPECT_EQ(Bytes(view.GetHistory().Current().SnapshotText().c_str()), after);
        ASSERT_TRUE(view.Undo());
        EXPECT_EQ(Bytes(view.WriteSnapshot()), before);
        ASSERT_TRUE(view.Redo());
        EXPECT_EQ(Bytes(view.WriteSnapshot()), after);
    }
}

TEST_F(MapEditTest, CentralTextGoesToBothRoots)
{
    Select(view.GetRightRoot());
    // Typing on the right root opens the shared central text. Both roots must end with the same
    // text and runs.
    TypeIntoView("总");
    view.GetEditor()->SendMessage(WM_CHAR, 'A', 1);
    EditorKey(VK_RETURN, true); // Ctrl+Enter breaks the line
    // Handles queued messages so that the line break lands before 'B' is typed.
    testing_support::PumpMessages();
    view.GetEditor()->SendMessage(WM_CHAR, 'B', 1);
    EditorKey(VK_RETURN);
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        EXPECT_EQ(Bytes(root->m_text.m_strText), "总A\nB");
        EXPECT_EQ(root->m_text.m_strExtra, view.GetRightRoot()->m_text.m_strExtra);
    }
    // Although both roots change, the commit is a single undo step.
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(MapEditTest, PressOnTheMapKeepsTheTypedText)
{
    Select(step);
    TypeIntoView("新");
    const CRect target = Box(view, plan) + view.GetOrigin();
    // Pressing on another topic while typing commits the text first, then selects the pressed
    // topic. Only one step is added.
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(target.left + 2, target.top + 2));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(target.left + 2, target.top + 2));
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(Bytes(step->m_text.m_strText), "新");
    EXPECT_EQ(view.GetSelectedTopic(), plan);
    EXPECT_EQ(Snapshots(), 2);
    // a double click opens the editor over the topic under it
    view.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(target.left + 2, target.top + 2));
    ASSERT_NE(view.GetEditor(), nullptr);
    EXPECT_EQ(EditorText(), "计划");
}

TEST_F(MapEditTest, DeletingTheEditedTopicEndsTheEdit)
{
    Select(step);
    TypeIntoView("q");
    // The typed 'q' is discarded rather than committed. The history stays at 1.
    view.DeleteTopic(step, FALSE);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(Snapshots(), 1);
}

// A 1,500-byte line: its colour runs stay well formed through an edit, a
// save and a load, and come back as the editor left them.
TEST_F(MapEditTest, LongLineSurvivesEditSaveAndLoad)
{
    const std::string line(1500, 'w');
    // A single 1,500-character line with one run that the editor must keep well formed.
    step->m_text.m_strText = line.c_str();
    step->m_text.m_strExtra = "000999#FF0000";
    Select(step);
    view.BeginEditTopic();
    // Collapses the selection to one spot at offset 1200, so 'x' is inserted and the length
    // becomes 1501.
    view.GetEditor()->SetSel(1200, 0, 1200, 0);
    view.GetEditor()->SendMessage(WM_CHAR, 'x', 1);
    EditorKey(VK_RETURN);
    testing_support::TempDir dir;
    ASSERT_TRUE(view.SaveMapFile(dir.File("long.qlmr").c_str()));
    TestView loaded;
    // Starts from an empty map so the loaded topics are the only ones present.
    loaded.ResetMap();
    ASSERT_TRUE(loaded.LoadMapFile(dir.File("long.qlmr").c_str()));
    // The loaded copy of step, found by its path under the right root.
    const CMapTreeNode* back = loaded.GetRightRoot()->m_pFirstChild->m_pFirstChild;
    EXPECT_EQ(back->m_text.m_strText.GetLength(), 1501);
    const CString& runs = back->m_text.m_strExtra;
    EXPECT_EQ(Bytes(step->m_text.m_strExtra), "000999#FF0000"); // as the editor left it
    // Loading must give back exactly the runs the editor wrote before saving.
    EXPECT_EQ(Bytes(runs), Bytes(step->m_text.m_strExtra));
}

// ---- clipboard

TEST_F(MapEditTest, BranchCopiesWithinAMapAndIntoAnotherMap)
{
    Select(plan);
    view.CopyBranch();
    // A copied branch also goes to the system clipboard as an outline: one tab per depth and CRLF
    // between lines.
    EXPECT_EQ(ClipboardText(view), "计划\r\n\t第一步");
    EXPECT_FALSE(frame.clip.IsEmpty());
    const int before = CountTopics(view);
    Select(fresh);
    view.Paste();
    // Plan and step are both pasted under fresh, so two topics are added in one step.
    EXPECT_EQ(CountTopics(view), before + 2);
    EXPECT_EQ(Bytes(fresh->m_pFirstChild->m_text.m_strText), "计划");
    EXPECT_EQ(Snapshots(), 2);

    other.SelectTopic(other.GetLeftRoot());
    // `other` has no copy of its own. It pastes what the shared frame clip holds.
    other.Paste();
    ASSERT_NE(other.GetLeftRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(Bytes(other.GetLeftRoot()->m_pFirstChild->m_text.m_strText), "计划");
    EXPECT_EQ(Bytes(other.GetLeftRoot()->m_pFirstChild->m_pFirstChild->m_text.m_strText), "第一步");
    EXPECT_EQ(other.GetHistory().GetSize(), 2);

    // a topic alone
    Select(plan);
    view.CopyTopic();
    EXPECT_EQ(ClipboardText(view), "计划");
    other.SelectTopic(other.GetRightRoot());
    other.Paste();
    ASSERT_NE(other.GetRightRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(other.GetRightRoot()->m_pFirstChild->m_pFirstChild, nullptr);
}

TEST_F(MapEditTest, RootBranchIsNeitherCopiedNorCut)
{
    Select(view.GetRightRoot());
    frame.clip = "old";
    view.CopyBranch();
    // Copying the root branch empties the shared clip rather than keeping the old value.
    EXPECT_TRUE(frame.clip.IsEmpty());
    const int before = CountTopics(view);
    // Cutting the root branch neither removes topics nor records a step.
    view.CutBranch();
    EXPECT_EQ(CountTopics(view), before);
    EXPECT_EQ(Snapshots(), 1);
    // paste with nothing copied does nothing
    view.Paste();
    EXPECT_EQ(CountTopics(view), before);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(MapEditTest, CutIsUndoneByOneUndo)
{
    const int before = CountTopics(view);
    Select(plan);
    view.CutBranch();
    EXPECT_EQ(CountTopics(view), before - 2);
    EXPECT_EQ(Snapshots(), 2);
    ASSERT_TRUE(view.Undo());
    EXPECT_EQ(CountTopics(view), before);
    // One undo returns to the baseline snapshot, so there is nothing left to undo.
    EXPECT_FALSE(view.CanUndo());

    // a topic cut alone leaves its children to its parent
    Select(view.GetRightRoot()->m_pFirstChild);
    view.CutTopic();
    EXPECT_EQ(CountTopics(view), before - 1);
    // After plan is cut alone, its child step takes its place as the right root's first child.
    EXPECT_EQ(Bytes(view.GetRightRoot()->m_pFirstChild->m_text.m_strText), "第一步");
}

// With the system clipboard held by another window, the cut branch is still
// in the map's clip and pastes back.
TEST_F(MapEditTest, ClipboardThatCannotBeOpenedLosesNoBranch)
{
    const int before = CountTopics(view);
    Select(plan);
    // Another window holds the system clipboard during the cut, so only the frame's clip receives
    // the branch.
    ASSERT_TRUE(::OpenClipboard(SharedFrameWindow()));
    view.CutBranch();
    ::CloseClipboard();
    EXPECT_EQ(CountTopics(view), before - 2);
    Select(view.GetRightRoot());
    view.Paste();
    EXPECT_EQ(CountTopics(view), before);
}

TEST_F(MapEditTest, PasteTextReadsTheOutline)
{
    // Indentation sets depth relative to the line above. 乙 is under 甲, 丙 under 乙, and 丁 is 甲's
    // sibling.
    ASSERT_TRUE(PutOnClipboard(view, "甲\r\n\t乙\r\n\t\t丙\r\n丁"));
    Select(fresh);
    view.PasteText();
    ASSERT_NE(fresh->m_pFirstChild, nullptr);
    EXPECT_EQ(Bytes(fresh->m_pFirstChild->m_text.m_strText), "甲");
    EXPECT_EQ(Bytes(fresh->m_pFirstChild->m_pFirstChild->m_text.m_strText), "乙");
    EXPECT_EQ(Bytes(fresh->m_pFirstChild->m_pFirstChild->m_pFirstChild->m_text.m_strText), "丙");
    EXPECT_EQ(Bytes(fresh->m_pFirstChild->m_pNextSibling->m_text.m_strText), "丁");
    // The four topics are pasted in one step.
    EXPECT_EQ(Snapshots(), 2);
    // a branch's own text reads back as the same topics
    Select(plan);
    view.CopyBranch();
    Select(view.GetLeftRoot());
    view.PasteText();
    // The left root already has 左边 as its first child, so the pasted 计划 becomes that child's next
    // sibling.
    EXPECT_EQ(Bytes(view.GetLeftRoot()->m_pFirstChild->m_pNextSibling->m_text.m_strText), "计划");
    // nothing selected: nothing happens
    view.SelectTopic(nullptr);
    view.PasteText();
    // Three steps in total: the baseline plus two pastes. Pasting with no selection adds none.
    EXPECT_EQ(Snapshots(), 3);
}

// The picture to look at: the editor open over a Chinese topic in two colours.
TEST_F(MapEditTest, EditorOverAChineseTopicInTwoColours)
{
    step->m_text.m_strText = "红色蓝色";
    // Two runs over the four characters, one red and one blue, so both colours should appear
    // inside the editor.
    step->m_text.m_strExtra = "000003#FF0000004007#0000FF";
    Select(step);
    view.BeginEditTopic();
    // RDW_ALLCHILDREN makes the editor window paint too before the pixels are copied.
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CRect client;
    view.GetClientRect(&client);
    testing_support::PixelCanvas shot(client.Width(), client.Height());
    HDC hdc = ::GetDC(view);
    ::BitBlt(shot.dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(view, hdc);
    // The screenshot is saved to a file for a person to inspect. The assertions below check only
    // pixel counts.
    shot.SaveBmp(testing_support::OutputPath("map-editor-open.bmp"));
    const CRect editor = EditorRect();
    // The editor's top-left pixel must be its frame colour.
    EXPECT_EQ(shot.Pixel(editor.left, editor.top), CBasicEdit::FRAME_COLOR);
    int red = 0, blue = 0;
    for (int y = editor.top; y < editor.bottom; ++y) {
        for (int x = editor.left; x < editor.right; ++x) {
            const COLORREF c = shot.Pixel(x, y);
            // A pixel counts as red only when red exceeds both green and blue by more than 60;
            // blue is counted the same way.
            red += GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60 ? 1 : 0;
            blue += GetBValue(c) > GetGValue(c) + 60 && GetBValue(c) > GetRValue(c) + 60 ? 1 : 0;
        }
    }
    // More than 20 pixels of each colour are required, so one stray pixel cannot pass.
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

// ---- keys

namespace {

// One key on the sample map (plan with step, fresh on the right; left on
// the left): what is selected after it, how many topics and snapshots.
struct MapKeyCase {
    const char* name;
    const char* selected; // text of the topic selected before, "centre" for the right root
    UINT key;
    // Modifiers held while the key goes down. They are cleared again before any checks.
    bool ctrl, shift;
    const char* after; // text of the selected topic after
    // Change in topic count and in history size. Deleting plan is -2 because step goes with it.
    int topicsDelta, snapshotsDelta;
};

// Each row starts from the SetUp sample map. A delta of 0 snapshots means the key must not add a
// step.
const MapKeyCase MAP_KEY_CASES[] = {
    {"insert adds a child", "计划", VK_INSERT, false, false, "新的思考分支", 1, 1},
    {"shift+insert adds a parent", "第一步", VK_INSERT, false, true, "前个思考分支", 1, 1},
    {"shift+insert on the centre adds nothing", "centre", VK_INSERT, false, true, "我的思维导图", 0, 0},
    {"insert on the centre adds a child", "centre", VK_INSERT, false, false, "新的思考分支", 1, 1},
    {"enter adds a sibling below", "计划", VK_RETURN, false, false, "下平行思考分支", 1, 1},
    {"shift+enter adds a sibling above", "计划", VK_RETURN, false, true, "上平行思考分支", 1, 1},
    {"enter on the centre adds nothing and records nothing", "centre", VK_RETURN, false, false,
     "我的思维导图", 0, 0},
    {"delete takes the branch", "计划", VK_DELETE, false, false, "新的思考分支", -2, 1},
    {"shift+delete keeps the children", "计划", VK_DELETE, false, true, "第一步", -1, 1},
    {"shift+delete on a leaf", "第一步", VK_DELETE, false, true, "计划", -1, 1},
    {"delete on the centre does nothing", "centre", VK_DELETE, false, false, "我的思维导图", 0, 0},
    {"left from the right root goes to the left root", "centre", VK_LEFT, false, false, "我的思维导图", 0, 0},
    {"left on the right side goes to the parent", "第一步", VK_LEFT, false, false, "计划", 0, 0},
    {"right on the right side goes to the first child", "计划", VK_RIGHT, false, false, "第一步", 0, 0},
    {"down to the next sibling", "计划", VK_DOWN, false, false, "新的思考分支", 0, 0},
    {"up on a first child stays", "计划", VK_UP, false, false, "计划", 0, 0},
    {"ctrl+down swaps with the next sibling", "计划", VK_DOWN, true, false, "计划", 0, 1},
    {"ctrl+up on a first child does nothing", "计划", VK_UP, true, false, "计划", 0, 0},
    {"ctrl+left next to the centre does nothing", "计划", VK_LEFT, true, false, "计划", 0, 0},
    {"ctrl+left swaps with the parent", "第一步", VK_LEFT, true, false, "第一步", 0, 1},
    {"ctrl+left on the centre does nothing", "centre", VK_LEFT, true, false, "我的思维导图", 0, 0},
    {"ctrl+right on the centre does nothing", "centre", VK_RIGHT, true, false, "我的思维导图", 0, 0},
    {"ctrl+shift+down moves the branch down", "计划", VK_DOWN, true, true, "计划", 0, 1},
    {"ctrl+shift+up on a first child does nothing", "计划", VK_UP, true, true, "计划", 0, 0},
    {"ctrl+shift+down on a last child does nothing", "第一步", VK_DOWN, true, true, "第一步", 0, 0},
    {"ctrl+digit sets a marker", "计划", '3', true, false, "计划", 0, 1},
    {"ctrl+shift+0 marks the centre", "centre", '0', true, true, "我的思维导图", 0, 1},
    {"plain digit is no command", "计划", '3', false, false, "计划", 0, 0},
    {"minus collapses", "计划", VK_OEM_MINUS, false, false, "计划", 0, 1},
    {"plus on an expanded topic records nothing", "计划", VK_OEM_PLUS, false, false, "计划", 0, 0},
    {"plain z is no command", "计划", 'Z', false, false, "计划", 0, 0},
    {"ctrl+x cuts the branch", "计划", 'X', true, false, "新的思考分支", -2, 1},
    {"ctrl+c copies and records nothing", "计划", 'C', true, false, "计划", 0, 0},
};

// Gives each table row the full MapEditTest fixture, including its baseline snapshot.
class MapKeyTest : public MapEditTest, public ::testing::WithParamInterface<MapKeyCase> {};

} // namespace

TEST_P(MapKeyTest, KeyChangesTheMapInOneUndoStep)
{
    const MapKeyCase& c = GetParam();
    // "centre" picks the right root and "计划" picks plan. Any other text falls through to step.
    CMapTreeNode* start = std::string(c.selected) == "centre" ? view.GetRightRoot()
                          : std::string(c.selected) == "计划" ? plan
                                                              : step;
    Select(start);
    const int topics = CountTopics(view);
    // Written before the key so that undoing the key's step can be compared with it.
    const CString before = view.WriteSnapshot();
    // Modifiers are cleared straight after the key, so the Undo below runs without Ctrl or Shift.
    SetModifiers(c.ctrl, c.shift);
    view.SendMessage(WM_KEYDOWN, c.key, 1);
    SetModifiers(false, false);
    ASSERT_NE(view.GetSelectedTopic(), nullptr);
    EXPECT_EQ(Bytes(view.GetSelectedTopic()->m_text.m_strText), c.after);
    EXPECT_EQ(CountTopics(view), topics + c.topicsDelta);
    EXPECT_EQ(Snapshots(), 1 + c.snapshotsDelta);
    EXPECT_EQ(view.GetEditor(), nullptr);
    // None of these map keys should reach the frame as a command.
    EXPECT_TRUE(frame.commands.empty());
    // A step holds the map as the key left it, however little of it the
    // step was made from, and undoing it gives back the map as it was.
    if (c.snapshotsDelta > 0) {
        EXPECT_EQ(Bytes(view.GetHistory().Current().SnapshotText().c_str()), Bytes(view.WriteSnapshot()));
        ASSERT_TRUE(view.Undo());
        EXPECT_EQ(Bytes(view.WriteSnapshot()), Bytes(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MapKeyTest, ::testing::ValuesIn(MAP_KEY_CASES), NameFromRow());

// An insert beside siblings and the deletion of a branch that leaves
// siblings make their undo steps from their own lines: the rest of the
// parent's branch is not written again (a topic's line number, set when its
// line is written, stays as it was), and the step holds the whole map.
TEST_F(MapEditTest, InsertsAndDeletionsBesideSiblingsWriteOnlyTheirOwnLines)
{
    struct Case {
        const char* name;
        CMapTreeNode* selected;
        UINT key;
        bool shift;
    };
    const Case cases[] = {{"insert on the centre", view.GetRightRoot(), VK_INSERT, false},
                          {"enter below 计划", plan, VK_RETURN, false},
                          {"shift+enter above 计划", plan, VK_RETURN, true},
                          {"delete 新的思考分支", fresh, VK_DELETE, false}};
    // A value the test plants in step. If a step rewrites step's line, this number changes.
    const size_t untouched = 987654321;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        const int topics = CountTopics(view);
        // The real value is restored after each case so that later steps see it.
        const size_t kept = step->m_nSnapshotLine;
        step->m_nSnapshotLine = untouched;
        SetModifiers(false, c.shift);
        view.SendMessage(WM_KEYDOWN, c.key, 1);
        SetModifiers(false, false);
        EXPECT_EQ(step->m_nSnapshotLine, untouched) << "the step wrote 第一步 again";
        step->m_nSnapshotLine = kept;
        EXPECT_NE(CountTopics(view), topics);
        // Although the step writes only its own lines, its text must equal a full snapshot of the
        // map.
        EXPECT_EQ(Bytes(view.GetHistory().Current().SnapshotText().c_str()), Bytes(view.WriteSnapshot()));
    }
}

// Undo, redo and save go to the frame with Ctrl only; the plain letters
// start typing instead.
TEST_F(MapEditTest, FrameCommandsNeedCtrlAndPlainLettersType)
{
    Select(step);
    struct Row {
        UINT key;
        bool ctrl, shift;
    };
    for (const Row& r :
         {Row{'Z', true, false}, Row{'Y', true, false}, Row{'Z', true, true}, Row{'S', true, false}}) {
        SetModifiers(r.ctrl, r.shift);
        view.SendMessage(WM_KEYDOWN, r.key, 1);
    }
    SetModifiers(false, false);
    view.SendMessage(WM_SYSKEYDOWN, VK_F10, 1);
    using C = CMapFrameRequests::Command;
    EXPECT_EQ(frame.commands, (std::vector<C>{C::COMMAND_UNDO, C::COMMAND_REDO, C::COMMAND_REDO,
                                              C::COMMAND_SAVE, C::COMMAND_REDO}));
    frame.commands.clear();
    // Without Ctrl, Z goes to no frame command. The following character opens the editor holding
    // "z" with no step.
    view.SendMessage(WM_KEYDOWN, 'Z', 1);
    view.SendMessage(WM_CHAR, 'z', 1);
    EXPECT_TRUE(frame.commands.empty());
    ASSERT_NE(view.GetEditor(), nullptr);
    EXPECT_EQ(EditorText(), "z");
    EXPECT_EQ(Snapshots(), 1);
}

// Ctrl+digit sets marker digit + 10 x (group - 1) on the selection, both
// roots for the centre; group 0 turns the keys off. Ctrl+Shift+Down moves
// the branch below its next sibling.
TEST_F(MapEditTest, CtrlDigitMarkersAndMovingAmongSiblings)
{
    Select(view.GetRightRoot());
    // Group 3 with key 4 sets marker 4 + 10 × (3 − 1) = 24 on both roots.
    view.SetMarkerGroup(3);
    SetModifiers(true, false);
    view.SendMessage(WM_KEYDOWN, '4', 1);
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        EXPECT_EQ(root->m_icon.m_nValue, 24);
        EXPECT_EQ(root->m_icon.m_nFlag, 1);
    }
    EXPECT_EQ(Snapshots(), 2);
    view.SetMarkerGroup(0);
    view.SendMessage(WM_KEYDOWN, '5', 1);
    EXPECT_EQ(view.GetRightRoot()->m_icon.m_nValue, 24);
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_EQ(view.GetEditor(), nullptr);

    Select(plan);
    SetModifiers(true, true);
    // Plan moves below fresh and takes step along. Ctrl+Shift+Up then moves it back, each move
    // being one step.
    view.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    SetModifiers(false, false);
    EXPECT_EQ(view.GetRightRoot()->m_pFirstChild, fresh);
    EXPECT_EQ(fresh->m_pNextSibling, plan);
    EXPECT_EQ(plan->m_pNextSibling, nullptr);
    EXPECT_EQ(step->m_pParent, plan);
    EXPECT_EQ(view.GetSelectedTopic(), plan);
    EXPECT_EQ(Snapshots(), 3);
    SetModifiers(true, true);
    view.SendMessage(WM_KEYDOWN, VK_UP, 1);
    SetModifiers(false, false);
    EXPECT_EQ(view.GetRightRoot()->m_pFirstChild, plan);
    EXPECT_EQ(plan->m_pNextSibling, fresh);
    EXPECT_EQ(Snapshots(), 4);
}

TEST_F(MapEditTest, PasteTextWithoutASelectionDoesNothing)
{
    ASSERT_TRUE(PutOnClipboard(view.m_hWnd, "一\n\t二"));
    view.SelectTopic(nullptr);
    const int topics = CountTopics(view);
    SetModifiers(true, false);
    // The key this test sends for pasting text, with no topic selected. Neither the topics nor the
    // history change.
    view.SendMessage(WM_KEYDOWN, 'T', 1);
    SetModifiers(false, false);
    EXPECT_EQ(CountTopics(view), topics);
    EXPECT_EQ(Snapshots(), 1);
}
