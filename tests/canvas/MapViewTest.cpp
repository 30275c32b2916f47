// The view's own state around the map: recovery file names, the pointers it
// keeps into the map, zoom and the requests it hands to the frame.
#include "MapViewFixture.h"

#include "document/ImportLimits.h"

#include <regex>
#include <set>

namespace {

// Any entry the path names, file or folder, counts, since only a failed attribute query gives
// INVALID_FILE_ATTRIBUTES.
bool FileExists(const CString& path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// Five views made back to back almost surely share a clock second, yet the set must end with five
// distinct names.
TEST(MapViewTest, RecoveryNamesDifferForMapsOfTheSameSecond)
{
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        TestView view;
        const std::string name = view.GetRecoveryName().str();
        // A name is a backslash, an f, digits and .qxx, so it can be appended straight to a
        // folder.
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\\f[0-9]+\.qxx)"))) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u);
}

// The first view's file holds four bytes; the clashing second view must claim a fresh file and
// leave those bytes alone.
TEST(MapViewTest, RecoveryNameIsClaimedExclusivelyInTheFolder)
{
    testing_support::TempDir dir;
    TestView first;
    first.SetRecoveryFolder(dir.path().c_str());
    ASSERT_TRUE(FileExists(first.GetRecoveryPath()));
    ASSERT_TRUE(testing_support::WriteFileBytes(first.GetRecoveryPath().str(), "kept", 4));

    // another map (another process whose id came round) that arrives at the same name moves on
    TestView second;
    // The name is given before the folder, so the clash is met when the folder makes the view
    // claim its file.
    second.SetRecoveryName(first.GetRecoveryName());
    second.SetRecoveryFolder(dir.path().c_str());
    EXPECT_NE(second.GetRecoveryName(), first.GetRecoveryName());
    EXPECT_TRUE(FileExists(second.GetRecoveryPath()));
    EXPECT_EQ(testing_support::ReadFileBytes(first.GetRecoveryPath().str()).size(), 4u);
}

// The view and the map share one guarded recovery path: no folder, or a
// drive's root, gives no path, and nothing is claimed or written there.
TEST(MapViewTest, RecoveryPathIsNeverAtADriveRoot)
{
    // The empty folder and each root spelling, with forward or back slashes, must yield no path;
    // PushSnapshot then must not drop a file at C: or Z:.
    for (const char* folder : {"", "\\", "/", "C:", "C:\\", "z:/", "Z:\\\\"}) {
        SCOPED_TRACE(folder);
        TestView view;
        view.SetRecoveryFolder(folder);
        EXPECT_TRUE(view.GetRecoveryPath().IsEmpty()) << view.GetRecoveryPath().str();
        // The base class answers through its own GetRecoveryPath, which must agree with the
        // view's.
        EXPECT_TRUE(static_cast<CMapBase&>(view).GetRecoveryPath().IsEmpty());
        view.PushSnapshot();
        for (const char* root : {"C:", "Z:"})
            EXPECT_FALSE(FileExists(CString(root) + view.GetRecoveryName())) << root;
    }
    testing_support::TempDir dir;
    TestView view;
    view.SetRecoveryFolder(dir.path().c_str());
    // With a real folder the path is the folder plus the name, whose leading backslash serves as
    // the separator.
    EXPECT_EQ(view.GetRecoveryPath(), CString(dir.path().c_str()) + view.GetRecoveryName());
}

TEST(MapViewTest, ViewForgetsObjectsTheMapDeletes)
{
    TestView view;
    CMapTreeNode* topic = Child(view, view.GetRightRoot(), "t");
    CMapTreeNode* other = Child(view, view.GetLeftRoot(), "o");
    view.m_pDropTarget = topic;
    view.m_pHandleTopic = other;
    view.m_pSelectedFloat = view.AddFloatingTopic(0, 0, "f", 0);
    view.m_pSelectedPicture = AddTestPicture(view, 0, 0, 0, 10, 10, 0);

    // Only pointers to the deleted topic are cleared; m_pHandleTopic still points at the other,
    // surviving topic.
    view.DeleteTopic(topic, FALSE);
    EXPECT_EQ(view.m_pDropTarget, nullptr);
    EXPECT_EQ(view.m_pHandleTopic, other);
    view.DeletePicture(view.m_pSelectedPicture, FALSE);
    EXPECT_EQ(view.m_pSelectedPicture, nullptr);
    view.DeleteAllFloatingTopics(FALSE);
    EXPECT_EQ(view.m_pSelectedFloat, nullptr);

    view.m_pDropTarget = Child(view, view.GetRightRoot(), "again");
    view.m_pSelectedFloat = view.AddFloatingTopic(0, 0, "f", 0);
    view.m_bLeftRootKnobHovered = TRUE;
    // ResetMap drops every kept pointer and the knob hover flag, not just those of deleted
    // objects.
    view.ResetMap();
    EXPECT_EQ(view.m_pDropTarget, nullptr);
    EXPECT_EQ(view.m_pHandleTopic, nullptr);
    EXPECT_EQ(view.m_pSelectedFloat, nullptr);
    EXPECT_FALSE(view.m_bLeftRootKnobHovered);
    RenderedMap(view, 300, 200); // paints without touching what is gone
}

TEST(MapViewTest, ZoomStepsAndLimits)
{
    TestView view;
    int steps = 0;
    // The loop stops on the first Zoom(1) that leaves the zoom unchanged, so steps counts one call
    // too many: 11 real steps from 100 to 320.
    for (int last = 0; last != view.GetZoom(); ++steps) {
        last = view.GetZoom();
        view.Zoom(1);
    }
    EXPECT_EQ(view.GetZoom(), 320);
    EXPECT_EQ(steps - 1, 11);
    // Zoom(2) goes straight back to 100, and ten Zoom(0) calls bottom out at 40.
    view.Zoom(2);
    EXPECT_EQ(view.GetZoom(), 100);
    for (int i = 0; i < 10; ++i)
        view.Zoom(0);
    EXPECT_EQ(view.GetZoom(), 40);
}

TEST(MapViewTest, PaneTextsWithoutAFrame)
{
    TestView view;
    view.SetNotebookText("notebook");
    view.SetNoteHtml("<p>note</p>");
    EXPECT_EQ(view.GetPaneText(1), "notebook");
    EXPECT_EQ(view.GetPaneText(2), "<p>note</p>");
    // Any index other than 1 or 2 gives the text "CALL FAIL".
    EXPECT_EQ(view.GetPaneText(7), "CALL FAIL");
}

TEST(MapViewTest, RunColours)
{
    const CString runs = "000002#FF0000003003#00FF00\n001001#0000FF";
    EXPECT_EQ(CMapView::GetRunColour(runs, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(CMapView::GetRunColour(runs, 0, 2), RGB(255, 0, 0));
    EXPECT_EQ(CMapView::GetRunColour(runs, 0, 3), RGB(0, 255, 0));
    EXPECT_EQ(CMapView::GetRunColour(runs, 0, 4), 0u);
    EXPECT_EQ(CMapView::GetRunColour(runs, 1, 0), 0u);
    EXPECT_EQ(CMapView::GetRunColour(runs, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(CMapView::GetRunColour(runs, 2, 0), 0u);
}

// An insert that would nest topics deeper than the map allows is refused,
// and the user is told why.
TEST(MapViewTest, TooDeepAnInsertIsRefusedWithAMessage)
{
    TestView view;
    CMapTreeNode* deepest = view.GetRightRoot();
    // The chain below the root is exactly MAX_TOPIC_DEPTH topics deep, so deepest sits at the
    // limit.
    for (int i = 0; i < MAX_TOPIC_DEPTH; ++i)
        deepest = view.AppendChild(deepest, "c", 0, FALSE);
    ASSERT_NE(deepest, nullptr);
    // Emptying the queue first makes the later count cover only these two refusals.
    testing_support::TakeMessageBoxes();
    view.SelectTopic(deepest);
    EXPECT_EQ(view.InsertTopic(0), nullptr);
    view.SelectTopic(view.GetRightRoot()->m_pFirstChild);
    // Insert kind 2 on the chain's top is refused too, and the selection stays on that topic.
    EXPECT_EQ(view.InsertTopic(2), nullptr);
    EXPECT_EQ(view.GetSelectedTopic(), view.GetRightRoot()->m_pFirstChild);
    const auto shown = testing_support::TakeMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "主题的层级不能超过 " + std::to_string(MAX_TOPIC_DEPTH) + " 层。");
    // A sibling keeps its depth.
    view.SelectTopic(deepest);
    EXPECT_NE(view.InsertTopic(1), nullptr);
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
}
