// The property commands on the selection: what each changes, the central
// topic as one topic of two roots, the limits of the size steps, one
// decoration per topic, the format buffer, and one undo step per command
// that an undo takes back whole.
#include "MapViewFixture.h"

#include "EditTestSupport.h"

#include <functional>

namespace {

// The fixture's map has "计划" with its child "第一步", plus "其他", under the right root, and "左边" under
// the left root. The four pointers below let each test reach these topics directly.
class MapPropertiesTest : public ::testing::Test {
protected:
    // History is cleared and then one snapshot is pushed, so every test starts with exactly one
    // history entry. A command that records a step therefore leaves two.
    void SetUp() override
    {
        plan = Child(view, view.GetRightRoot(), "计划");
        step = Child(view, plan, "第一步");
        other = Child(view, view.GetRightRoot(), "其他");
        left = Child(view, view.GetLeftRoot(), "左边");
        view.ClearHistory();
        view.PushSnapshot();
    }
    // Tests compare this count before and after a command to see whether it recorded an undo step;
    // a refused command must leave it unchanged.
    int Snapshots() const { return static_cast<int>(view.GetHistory().GetSize()); }
    // The whole map as a snapshot writes it.
    std::string MapText() { return Bytes(view.WriteSnapshotText()); }

    // WriteSnapshotText makes WriteSnapshot callable from the tests, so MapText can compare the
    // whole map byte for byte.
    struct SnapshotView : TestView {
        CString WriteSnapshotText() { return WriteSnapshot(); }
    } view;
    // These point into the view's tree, and a reload gives the topics new objects. After an Undo
    // they must be looked up again, as the undo test does for plan.
    CMapTreeNode *plan = nullptr, *step = nullptr, *other = nullptr, *left = nullptr;
};

} // namespace

// Each command changes the map in one undo step; the undo gives back the
// map exactly as it was.
TEST_F(MapPropertiesTest, EachCommandIsOneUndoStep)
{
    // Each row pairs a trace name with a command run on the view. The command returns whether it
    // changed the map.
    struct Row {
        const char* name;
        std::function<bool(CMapView&)> command;
    };
    const Row rows[] = {
        {"marker", [](CMapView& v) { return v.SetMarkerIcon(7); }},
        {"link mark", [](CMapView& v) { return v.AddLinkMarker(); }},
        {"text colour", [](CMapView& v) { return v.SetTextColor(RGB(200, 0, 0), TRUE); }},
        {"branch colour", [](CMapView& v) { return v.SetBranchColor(RGB(0, 0, 200), TRUE); }},
        {"branch style", [](CMapView& v) { return v.SetBranchStyle(2, FALSE); }},
        {"face", [](CMapView& v) { return v.SetFontFace("黑体", TRUE); }},
        {"size", [](CMapView& v) { return v.ChangeFontSize(TRUE, TRUE); }},
        {"boundary", [](CMapView& v) { return v.ToggleBoundary(); }},
        {"decoration", [](CMapView& v) { return v.AddDecoration(); }},
        {"blink", [](CMapView& v) { return v.ToggleTopicBlink(); }},
        {"password", [](CMapView& v) { return v.TogglePassword(); }},
        {"memo", [](CMapView& v) { return v.AddNote(); }},
    };
    // Every pass starts from the same state: plan selected and a single history entry. A count of
    // 2 after the command then means exactly one step was added.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.SelectTopic(plan);
        // The code is kept because Undo reloads the map and plan's object is replaced. The code
        // still finds the same topic afterwards.
        const CString code = plan->GetCode();
        view.ClearHistory();
        view.PushSnapshot();
        const std::string before = MapText();
        EXPECT_TRUE(row.command(view));
        EXPECT_EQ(Snapshots(), 2);
        EXPECT_NE(MapText(), before);
        // the step holds the whole map, however little of it it was made from
        EXPECT_EQ(Bytes(view.GetHistory().Current().SnapshotText().c_str()), MapText());
        // This is an ASSERT because the lines after it read the reloaded map and the looked-up
        // plan.
        ASSERT_TRUE(view.Undo());
        EXPECT_EQ(MapText(), before);
        EXPECT_FALSE(view.CanUndo());
        // the reloaded map has new topic objects
        plan = view.FindTopicByCode(code);
        ASSERT_NE(plan, nullptr);
    }
}

// With no topic selected, every command returns FALSE and the history size stays put.
// DeleteRelationLine fails too, since no line is selected either.
TEST_F(MapPropertiesTest, NoSelectionChangesNothingAndRecordsNothing)
{
    view.SelectTopic(nullptr);
    const int snapshots = Snapshots();
    EXPECT_FALSE(view.SetMarkerIcon(3));
    EXPECT_FALSE(view.SetTextColor(RGB(1, 2, 3), TRUE));
    EXPECT_FALSE(view.ChangeFontSize(TRUE, FALSE));
    EXPECT_FALSE(view.ToggleBoundary());
    EXPECT_FALSE(view.DeleteRelationLine());
    EXPECT_EQ(Snapshots(), snapshots);
}

// Selecting the left root and changing it writes the same value to both roots. For example, marker
// 12 with flag 1 appears on each.
TEST_F(MapPropertiesTest, CentralTopicChangesOnBothRoots)
{
    view.SelectTopic(view.GetLeftRoot());
    ASSERT_TRUE(view.SetMarkerIcon(12));
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        EXPECT_EQ(root->m_icon.m_nValue, 12);
        EXPECT_EQ(root->m_icon.m_nFlag, 1);
    }
    ASSERT_TRUE(view.SetFontFace("黑体", FALSE));
    ASSERT_TRUE(view.ChangeFontSize(TRUE, FALSE));
    ASSERT_TRUE(view.SetTextColor(RGB(0, 128, 0), FALSE));
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        EXPECT_EQ(Bytes(root->m_strFont), "黑体");
        // One step up from the default size 100 adds 30, so 100 + 30 gives 130.
        EXPECT_EQ(root->m_nSize, 130);
        EXPECT_EQ(root->m_crText, RGB(0, 128, 0));
        // The colour reaches m_crText and also the first coloured run of the topic's encoded text,
        // read at run 0, position 0.
        EXPECT_EQ(CMapView::GetRunColour(root->m_text.m_strExtra, 0, 0), RGB(0, 128, 0));
    }
    // no descendant takes the central topic's branch colour
    ASSERT_TRUE(view.SetBranchColor(RGB(9, 9, 9), TRUE));
    EXPECT_EQ(view.GetLeftRoot()->m_crBranch, RGB(9, 9, 9));
    EXPECT_EQ(view.GetRightRoot()->m_crBranch, RGB(9, 9, 9));
    EXPECT_NE(left->m_crBranch, RGB(9, 9, 9));
    ASSERT_TRUE(view.RemoveMarkerIcon());
    EXPECT_EQ(view.GetRightRoot()->m_icon.m_nFlag, 0);
}

// With the flag FALSE, only the selected topic changes. With TRUE, its descendants change too, but
// not its siblings such as other.
TEST_F(MapPropertiesTest, WholeBranchReachesEveryDescendant)
{
    view.SelectTopic(plan);
    ASSERT_TRUE(view.SetTextColor(RGB(255, 0, 0), FALSE));
    EXPECT_NE(step->m_crText, RGB(255, 0, 0));
    ASSERT_TRUE(view.SetTextColor(RGB(255, 0, 0), TRUE));
    EXPECT_EQ(step->m_crText, RGB(255, 0, 0));
    EXPECT_NE(other->m_crText, RGB(255, 0, 0));
    ASSERT_TRUE(view.SetBranchStyle(2, TRUE));
    EXPECT_EQ(step->m_nBranchStyle, 2);
    // other keeps style 1, the style its creation gave it.
    EXPECT_EQ(other->m_nBranchStyle, 1);
    // the branch takes the topic's new size
    step->m_nSize = 250;
    ASSERT_TRUE(view.ChangeFontSize(FALSE, TRUE));
    EXPECT_EQ(plan->m_nSize, 70);
    EXPECT_EQ(step->m_nSize, 70);
}

// From 100 the steps of 30 reach 310 and 10, then stop.
TEST_F(MapPropertiesTest, SizeStepsStopAtTheirLimits)
{
    view.SelectTopic(plan);
    plan->m_nSize = 280;
    EXPECT_TRUE(view.ChangeFontSize(TRUE, FALSE));
    EXPECT_EQ(plan->m_nSize, 310);
    // The count is taken after the first successful step. Of the calls that follow, only the step
    // from 40 down to 10 succeeds, hence snapshots + 1.
    const int snapshots = Snapshots();
    // A step up from 310 is refused: it returns FALSE, the size is unchanged, and no step is
    // recorded.
    EXPECT_FALSE(view.ChangeFontSize(TRUE, FALSE));
    EXPECT_EQ(plan->m_nSize, 310);
    plan->m_nSize = 40;
    EXPECT_TRUE(view.ChangeFontSize(FALSE, FALSE));
    EXPECT_EQ(plan->m_nSize, 10);
    // 10 is the floor, so a further step down is refused.
    EXPECT_FALSE(view.ChangeFontSize(FALSE, FALSE));
    EXPECT_EQ(Snapshots(), snapshots + 1);

    // a relationship line's label the same way
    CMapLink* line = AddTestLink(view, plan, other, 0);
    view.SelectTopic(nullptr);
    view.SelectLink(line);
    line->m_nSize = 40;
    EXPECT_TRUE(view.ChangeFontSize(FALSE, FALSE));
    EXPECT_EQ(line->m_nSize, 10);
    EXPECT_FALSE(view.ChangeFontSize(FALSE, FALSE));
    EXPECT_EQ(line->m_nSize, 10);
}

// A second AddDecoration on the same topic is refused. It records no step and leaves one curve in
// use, still marked on plan.
TEST_F(MapPropertiesTest, OneDecorationPerTopicAndNoneOnTheCentre)
{
    view.SelectTopic(plan);
    ASSERT_TRUE(view.AddDecoration());
    const int snapshots = Snapshots();
    EXPECT_FALSE(view.AddDecoration());
    int inUse = 0;
    for (const CMapCurve& c : view.GetCurves())
        inUse += c.m_bInUse;
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(plan->m_nDecorated, 1);

    view.SelectTopic(view.GetRightRoot());
    // The central topic takes no decoration.
    EXPECT_FALSE(view.AddDecoration());

    // with all 100 in use nothing is added
    for (CMapCurve& c : view.GetCurves())
        c.m_bInUse = 1;
    view.SelectTopic(step);
    EXPECT_FALSE(view.AddDecoration());
    EXPECT_EQ(step->m_nDecorated, 0);
    // Only plan's curve is left in use, which restores the state before the pool was filled.
    for (CMapCurve& c : view.GetCurves())
        c.m_bInUse = c.m_pTopic == plan;

    view.SelectTopic(plan);
    // Removing the decoration clears the flag and frees its curve. A second remove finds nothing
    // and returns FALSE.
    ASSERT_TRUE(view.RemoveDecoration());
    EXPECT_EQ(plan->m_nDecorated, 0);
    EXPECT_FALSE(view.RemoveDecoration());
    for (const CMapCurve& c : view.GetCurves())
        EXPECT_FALSE(c.m_bInUse);
}

TEST_F(MapPropertiesTest, PasteFormatNeedsACopyAndGoesToBothRoots)
{
    view.SelectTopic(step);
    const int snapshots = Snapshots();
    // Pasting before any CopyFormat fails and records nothing.
    EXPECT_FALSE(view.PasteFormat());
    EXPECT_EQ(Snapshots(), snapshots);

    // These fields are set directly so the copied format has known values in each of the six
    // fields checked below.
    plan->m_crText = RGB(10, 20, 30);
    plan->m_crBranch = RGB(40, 50, 60);
    plan->m_crEdge = RGB(70, 80, 90);
    plan->m_nSize = 160;
    plan->m_nBranchStyle = 2;
    plan->m_strFont = "黑体";
    view.SelectTopic(plan);
    // Copying records no step; only the paste that follows adds one.
    view.CopyFormat();
    EXPECT_TRUE(view.HasCopiedFormat());
    EXPECT_EQ(Snapshots(), snapshots);

    view.SelectTopic(view.GetRightRoot());
    ASSERT_TRUE(view.PasteFormat());
    EXPECT_EQ(Snapshots(), snapshots + 1);
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        EXPECT_EQ(root->m_crText, RGB(10, 20, 30));
        EXPECT_EQ(root->m_crBranch, RGB(40, 50, 60));
        EXPECT_EQ(root->m_crEdge, RGB(70, 80, 90));
        EXPECT_EQ(root->m_nSize, 160);
        EXPECT_EQ(root->m_nBranchStyle, 2);
        EXPECT_EQ(Bytes(root->m_strFont), "黑体");
    }
    // the same format again changes nothing
    EXPECT_FALSE(view.PasteFormat());
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

// A memo that exists keeps its text (and its coloured form).
TEST_F(MapPropertiesTest, AddNoteKeepsAnExistingMemo)
{
    view.SelectTopic(plan);
    ASSERT_TRUE(view.AddNote());
    ASSERT_TRUE(plan->m_pMemo);
    // A new memo gets the command's default text.
    EXPECT_EQ(Bytes(plan->m_pMemo->GetText()), "新备注");

    plan->m_pMemo->SetText("会议记录");
    plan->m_pMemo->SetEncodedText("000003#0000FF");
    const int snapshots = Snapshots();
    // An existing memo is left alone: both its plain text and its encoded form stay as set.
    EXPECT_FALSE(view.AddNote());
    EXPECT_EQ(Bytes(plan->m_pMemo->GetText()), "会议记录");
    EXPECT_EQ(Bytes(plan->m_pMemo->GetEncodedText()), "000003#0000FF");
    EXPECT_EQ(Snapshots(), snapshots);

    view.SelectTopic(view.GetRightRoot());
    // The central topic is refused a memo.
    EXPECT_FALSE(view.AddNote());
    EXPECT_FALSE(view.GetRightRoot()->m_pMemo);

    view.SelectTopic(plan);
    EXPECT_TRUE(view.DeleteNote());
    EXPECT_FALSE(plan->m_pMemo);
}

TEST_F(MapPropertiesTest, BlinkOffLeavesTheTextShownAndFlagsToggle)
{
    view.SelectTopic(plan);
    ASSERT_TRUE(view.ToggleTopicBlink());
    EXPECT_EQ(plan->m_nBlink, 1);
    // The phase is forced to 0, the hidden phase, before blinking is turned off. The check after
    // it shows that turning blink off sets the phase back to 1.
    plan->m_nVisiblePhase = 0;
    ASSERT_TRUE(view.ToggleTopicBlink());
    EXPECT_EQ(plan->m_nBlink, 0);
    EXPECT_EQ(plan->m_nVisiblePhase, 1);

    ASSERT_TRUE(view.TogglePassword());
    EXPECT_EQ(plan->m_nPassword, 1);
    ASSERT_TRUE(view.ToggleBoundary());
    EXPECT_EQ(plan->m_nBoundary, 1);
    ASSERT_TRUE(view.AddLinkMarker());
    // AddLinkMarker sets the attachment to value 158 with flag 1. RemoveLinkMarker clears only the
    // flag.
    EXPECT_EQ(plan->m_attachment.m_nValue, 158);
    EXPECT_EQ(plan->m_attachment.m_nFlag, 1);
    ASSERT_TRUE(view.RemoveLinkMarker());
    EXPECT_EQ(plan->m_attachment.m_nFlag, 0);
}

TEST_F(MapPropertiesTest, LineCommandsWorkOnTheSelectedLine)
{
    CMapLink* line = AddTestLink(view, plan, other, 0);
    line->m_strLabel = "依赖";
    line->m_nSize = 130;
    view.SelectTopic(nullptr);
    view.SelectLink(line);
    // With only a line selected, colour and face commands go to that line's fields.
    ASSERT_TRUE(view.SetRelationLineColor(RGB(255, 0, 255)));
    EXPECT_EQ(line->m_crColor, RGB(255, 0, 255));
    ASSERT_TRUE(view.SetFontFace("黑体", FALSE));
    EXPECT_EQ(Bytes(line->m_strFont), "黑体");

    const int snapshots = Snapshots();
    // Deleting the line records one step and clears the line selection. It resets the line's
    // fields to their defaults: not in use, style 0, the default label and font, and size 100. The
    // object stays readable afterwards.
    ASSERT_TRUE(view.DeleteRelationLine());
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_EQ(view.GetSelectedLink(), nullptr);
    EXPECT_FALSE(line->m_bInUse);
    EXPECT_EQ(line->m_nStyle, 0);
    EXPECT_EQ(Bytes(line->m_strLabel), "新关联线");
    EXPECT_EQ(Bytes(line->m_strFont), "新宋体");
    EXPECT_EQ(line->m_nSize, 100);
}

TEST_F(MapPropertiesTest, FloatingTopicTakesColourFaceAndSize)
{
    CMapFloatNode* floating = view.AddFloatingTopic(10, 10, "浮动", 0);
    view.SelectTopic(nullptr);
    // The floating topic is selected through the member directly, with no topic selected. Colour,
    // face and size then apply to it, and its size steps from 100 to 130.
    view.m_pSelectedFloat = floating;
    ASSERT_TRUE(view.SetTextColor(RGB(0, 0, 255), FALSE));
    EXPECT_EQ(CMapView::GetRunColour(floating->m_text.m_strExtra, 0, 0), RGB(0, 0, 255));
    ASSERT_TRUE(view.SetFontFace("黑体", FALSE));
    EXPECT_EQ(Bytes(floating->m_strFont), "黑体");
    ASSERT_TRUE(view.ChangeFontSize(TRUE, FALSE));
    EXPECT_EQ(floating->m_nSize, 130);
}

TEST_F(MapPropertiesTest, PlacementModesExcludeEachOther)
{
    view.BeginPlacePicture();
    EXPECT_TRUE(view.IsPlacingPicture());
    // Starting floating-topic placement ends picture placement, so at most one placement mode is
    // active.
    view.BeginPlaceFloatingTopic();
    EXPECT_TRUE(view.IsPlacingFloatingTopic());
    EXPECT_FALSE(view.IsPlacingPicture());
}
