// Undo and redo applied to the live map piece by piece: each kind of edit is
// undone and redone to exactly the state a whole snapshot gives, and topics
// the step did not touch stay the same objects (a whole restore would have
// rebuilt every topic).
#include "MapFormatSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The snapshot a fresh serialisation gives, with no topic's cached text used.
std::string UncachedSnapshot(PaneMap& map)
{
    for (CMapTreeNode* t : AllTopics(map))
        t->m_pTextChunk.reset();
    return map.WriteSnapshot().str();
}

CMapTreeNode* Find(const CMapBase& map, const char* pszText)
{
    for (CMapTreeNode* t : AllTopics(map))
        if (t->m_text.m_strText == pszText)
            return t;
    return nullptr;
}

// The rich map with two more branches: "甲" with three children, and the
// witness branch "见证" that no edit below touches.
void BuildMap(PaneMap& map)
{
    BuildRichMap(map);
    CMapTreeNode* first = map.AppendChild(map.GetRightRoot(), "甲", 0, FALSE);
    for (const char* text : {"甲一", "甲二", "甲三"})
        map.AppendChild(first, text, 0, FALSE);
    CMapTreeNode* witness = map.AppendChild(map.GetRightRoot(), "见证", 0, FALSE);
    map.AppendChild(map.AppendChild(witness, "见证一", 0, FALSE), "见证二", 0, FALSE);
}

struct EditCase {
    const char* name;
    std::function<void(PaneMap&)> edit;
};

const std::vector<EditCase>& EditCases()
{
    static const std::vector<EditCase> cases = {
        {"text of a leaf", [](PaneMap& m) { SetText(m, Find(m, "甲二"), "改过的文字"); }},
        {"text of the centre", [](PaneMap& m) { SetText(m, m.GetRightRoot(), "新的中心"); }},
        {"memo and size",
         [](PaneMap& m) {
             CMapTreeNode* t = Find(m, "甲一");
             t->m_pMemo.reset(new CTopicMemo("新备注"));
             t->m_nSize = 140;
         }},
        {"fold", [](PaneMap& m) { Find(m, "甲")->m_bExpanded = 0; }},
        {"first child of a leaf", [](PaneMap& m) { m.AppendChild(Find(m, "甲三"), "新的", 0, FALSE); }},
        {"sibling before the first child of the centre",
         [](PaneMap& m) { m.InsertSiblingBefore(m.GetRightRoot()->m_pFirstChild, "新的", 0, FALSE); }},
        {"sibling after a leaf", [](PaneMap& m) { m.InsertSiblingAfter(Find(m, "甲一"), "新的", 0, FALSE); }},
        {"branch after a branch",
         [](PaneMap& m) {
             CMapTreeNode* t = m.InsertSiblingAfter(Find(m, "甲"), "新的", 0, FALSE);
             m.AppendChild(m.AppendChild(t, "新一", 0, FALSE), "新二", 0, FALSE);
         }},
        {"delete a topic", [](PaneMap& m) { m.DeleteTopic(Find(m, "甲"), FALSE); }},
        {"delete the last child", [](PaneMap& m) { m.DeleteBranch(Find(m, "甲三"), FALSE); }},
        {"delete a branch holding line ends", [](PaneMap& m) { m.DeleteBranch(Find(m, "左边"), FALSE); }},
        {"delete every branch of the left side", [](PaneMap& m) { m.DeleteBranch(m.GetLeftRoot(), FALSE); }},
        {"move across sides", [](PaneMap& m) { m.MoveTopic(Find(m, "甲"), Find(m, "100% done"), FALSE); }},
        {"move among siblings", [](PaneMap& m) { m.MoveTopicBefore(Find(m, "甲三"), Find(m, "甲一")); }},
        {"insert a parent", [](PaneMap& m) { m.InsertParent(Find(m, "甲二"), "新的父", 0, FALSE); }},
        {"swap contents", [](PaneMap& m) { m.SwapTopicContents(Find(m, "甲一"), Find(m, "甲三")); }},
        {"add a line", [](PaneMap& m) { AddLink(m, Find(m, "甲一"), Find(m, "左边"))->m_strLabel = "新"; }},
        {"remove a line", [](PaneMap& m) { m.GetLinks()[0].Free(); }},
        {"add a decoration", [](PaneMap& m) { AddCurve(m, Find(m, "甲二")); }},
        {"add a floating topic", [](PaneMap& m) { m.AddFloatingTopic(7, 8, "新浮动", 0); }},
        {"delete every floating topic", [](PaneMap& m) { m.DeleteAllFloatingTopics(FALSE); }},
        {"add a picture",
         [](PaneMap& m) {
             AddPictureBytes(m, 1, 2, "PNG", {9, 8, 7});
         }},
        {"delete every picture", [](PaneMap& m) { m.DeleteAllPictures(FALSE); }},
        {"map texts", [](PaneMap& m) { m.SetMMemo("新的说明"); }},
        {"several at once",
         [](PaneMap& m) {
             SetText(m, Find(m, "甲一"), "一起改");
             m.DeleteBranch(Find(m, "100% done"), FALSE);
             m.AppendChild(m.GetLeftRoot(), "左新", 0, FALSE);
             m.AddFloatingTopic(1, 1, "浮", 0);
         }},
    };
    return cases;
}

} // namespace

TEST(StepRestoreTest, EachKindOfEditUndoesAndRedoesPieceByPiece)
{
    for (const EditCase& c : EditCases()) {
        SCOPED_TRACE(c.name);
        PaneMap map;
        BuildMap(map);
        map.ClearHistory();
        map.PushSnapshot();
        const std::string before = UncachedSnapshot(map);
        const std::string describedBefore = DescribeMap(map);
        CMapTreeNode* witness = Find(map, "见证二");
        c.edit(map);
        map.PushSnapshot();
        const std::string after = UncachedSnapshot(map);
        ASSERT_NE(after, before);

        ASSERT_TRUE(map.Undo());
        EXPECT_EQ(UncachedSnapshot(map), before);
        EXPECT_EQ(DescribeMap(map), describedBefore);
        EXPECT_EQ(Find(map, "见证二"), witness) << "an untouched topic is kept, not rebuilt";
        ASSERT_TRUE(map.Redo());
        EXPECT_EQ(UncachedSnapshot(map), after);
        EXPECT_EQ(Find(map, "见证二"), witness);
        ASSERT_TRUE(map.Undo());
        EXPECT_EQ(UncachedSnapshot(map), before);
        EXPECT_EQ(DescribeMap(map), describedBefore);
    }
}

// Two leaves that trade places have lines of the same shape: they must not
// just trade contents, or the line and decoration that hold them would end
// at the other topic.
TEST(StepRestoreTest, TopicsThatTradePlacesKeepTheirLinesAndDecorations)
{
    PaneMap map;
    BuildMap(map);
    AddLink(map, Find(map, "甲一"), Find(map, "左边"));
    AddCurve(map, Find(map, "甲二"));
    map.ClearHistory();
    map.PushSnapshot();
    const std::string before = UncachedSnapshot(map);
    const std::string describedBefore = DescribeMap(map);
    map.MoveTopicAfter(Find(map, "甲一"), Find(map, "甲二"));
    map.PushSnapshot();
    const std::string after = UncachedSnapshot(map);
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(UncachedSnapshot(map), before);
    EXPECT_EQ(DescribeMap(map), describedBefore);
    ASSERT_TRUE(map.Redo());
    EXPECT_EQ(UncachedSnapshot(map), after);
}

// A change made without an undo step that breaks the shape the step expects
// is caught before anything changes: the whole snapshot is restored instead.
TEST(StepRestoreTest, AnUnrecordedChangeInTheWayFallsBackToTheWholeSnapshot)
{
    PaneMap map;
    BuildMap(map);
    map.ClearHistory();
    map.PushSnapshot();
    const std::string before = UncachedSnapshot(map);
    map.AppendChild(Find(map, "甲三"), "新的", 0, FALSE);
    map.PushSnapshot();
    map.DeleteBranch(Find(map, "甲"), FALSE);
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(UncachedSnapshot(map), before);
}
