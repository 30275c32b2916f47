// The depth limit on the native, snapshot and clip roads, long sibling
// chains, undo that keeps the map when a restore fails, and pastes onto the
// centre and of foreign codes.
#include "MapFormatSupport.h"

#include "document/ImportLimits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace testing_support;

namespace {

// A chain of topics below the root, nDepth parent steps deep at its end.
CMapTreeNode* Chain(CMapBase& map, CMapTreeNode* pRoot, int nDepth)
{
    // Each step appends under the topic made just before, so the returned topic is nDepth steps
    // below pRoot; an nDepth of 0 returns pRoot itself.
    CMapTreeNode* topic = pRoot;
    for (int i = 0; i < nDepth; ++i)
        topic = map.AppendChild(topic, ("层 " + std::to_string(i)).c_str(), 0, FALSE);
    return topic;
}

// The largest GetDepth over every topic of both trees, each tree walked in pre-order from its root
// to the walk's end.
int Deepest(const CMapBase& map)
{
    int deepest = 0;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            deepest = std::max(deepest, map.GetDepth(t, nullptr));
    return deepest;
}

// Counts the two roots as well, so a map holding nothing else counts 2, the number the refusal and
// deletion tests expect.
size_t CountTopics(const CMapBase& map)
{
    size_t count = 0;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            ++count;
    return count;
}

} // namespace

TEST(MapLimitsTest, APasteBeyondTheDepthLimitIsRefusedAndChangesNothing)
{
    PaneMap map;
    // With deep at MAX_TOPIC_DEPTH - 3, a three-topic clip pasted under it puts its topics at the
    // limit less 2, less 1, and exactly at the limit.
    CMapTreeNode* deep = Chain(map, map.GetRightRoot(), MAX_TOPIC_DEPTH - 3);
    CMapTreeNode* branch = map.AppendChild(map.GetLeftRoot(), "a", 0, FALSE);
    Chain(map, branch, 2); // a clip three topics deep
    map.CopyBranch(branch);
    const CString clip = map.GetClipXml();

    map.SelectTopic(deep);
    ASSERT_TRUE(map.PasteClip(clip)) << "reaching the limit exactly is allowed";
    EXPECT_EQ(Deepest(map), MAX_TOPIC_DEPTH);

    // Taken after the allowed paste, so the refused one is checked against the whole map as it
    // then stands.
    const std::string before = DescribeMap(map);
    // deep had no child before, so its first child is the pasted top at the limit less 2; the same
    // clip there would end one past the limit.
    map.SelectTopic(deep->m_pFirstChild);
    EXPECT_FALSE(map.PasteClip(clip));
    EXPECT_EQ(DescribeMap(map), before);
}

TEST(MapLimitsTest, AMapAtTheDepthLimitSavesLoadsUndoesAndRedoes)
{
    TempDir dir;
    PaneMap map;
    Chain(map, map.GetRightRoot(), MAX_TOPIC_DEPTH);
    // A single state holding the chain, so the edit below has a snapshot to undo to, and that undo
    // brings back a map at the limit.
    map.ClearHistory();
    map.PushSnapshot();
    const std::string path = dir.File("deep.qlmr");
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    PaneMap loaded;
    loaded.ResetMap();
    ASSERT_TRUE(loaded.LoadMapFile(path.c_str()));
    EXPECT_EQ(Deepest(loaded), MAX_TOPIC_DEPTH);
    EXPECT_EQ(DescribeMap(loaded), DescribeMap(map));

    // An edit on the left side leaves the chain alone; undo and redo each bring back a state
    // holding it, and both must keep its full depth.
    map.AppendChild(map.GetLeftRoot(), "改", 0, FALSE);
    map.PushSnapshot();
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(Deepest(map), MAX_TOPIC_DEPTH);
    ASSERT_TRUE(map.Redo());
    EXPECT_EQ(Deepest(map), MAX_TOPIC_DEPTH);
    EXPECT_EQ(ChildTexts(map.GetLeftRoot()), Texts({"改"}));
}

TEST(MapLimitsTest, AFileNestedBeyondTheLimitIsRefused)
{
    TempDir dir;
    PaneMap map;
    // One step past the limit still saves; only reading it back is refused.
    Chain(map, map.GetRightRoot(), MAX_TOPIC_DEPTH + 1);
    const std::string path = dir.File("deeper.qlmr");
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    PaneMap loaded;
    loaded.ResetMap();
    EXPECT_FALSE(loaded.LoadMapFile(path.c_str()));
    // The refused load leaves only the two roots of the reset map.
    EXPECT_EQ(CountTopics(loaded), 2u);
}

// A restore that fails (here a state nested beyond the limit, which only a
// test can make) leaves the map as it is and the step where it was.
TEST(MapLimitsTest, AFailedUndoOrRedoKeepsTheCurrentMap)
{
    PaneMap map;
    map.ClearHistory();
    // Three states: the empty map, one whose chain ends MAX_TOPIC_DEPTH + 11 steps below the root
    // (top plus ten more than the limit), and the current map.
    map.PushSnapshot();
    CMapTreeNode* top = map.AppendChild(map.GetRightRoot(), "top", 0, FALSE);
    Chain(map, top, MAX_TOPIC_DEPTH + 10);
    map.PushSnapshot();
    map.DeleteBranch(top, FALSE);
    map.AppendChild(map.GetLeftRoot(), "现在", 0, FALSE);
    map.PushSnapshot();
    const std::string now = DescribeMap(map);
    // Undo would restore the too-deep middle state, so it fails; position 0 and no redo show the
    // step stayed on the newest state.
    EXPECT_FALSE(map.Undo());
    EXPECT_EQ(DescribeMap(map), now);
    EXPECT_TRUE(map.CanUndo());
    EXPECT_FALSE(map.CanRedo());
    EXPECT_EQ(map.GetHistoryPos(), 0);
}

TEST(MapLimitsTest, DeletingAVeryDeepBranchNeedsNoDeepStack)
{
    PaneMap map;
    CMapTreeNode* top = map.AppendChild(map.GetRightRoot(), "top", 0, FALSE);
    // Only the two roots are left afterwards, so all 100001 topics of the branch went.
    Chain(map, top, 100000);
    map.DeleteBranch(top, FALSE);
    EXPECT_EQ(CountTopics(map), 2u);
}

TEST(MapLimitsTest, FiftyThousandSiblingsLoadAndUndo)
{
    TempDir dir;
    PaneMap map;
    CMapTreeNode* previous = nullptr;
    // previous is handed back each time, so every topic goes after the one appended before it
    // under the right root.
    for (int i = 0; i < 50000; ++i)
        previous = map.AppendReadTopic(map.GetRightRoot(), previous, "兄弟");
    const std::string path = dir.File("wide.qlmr");
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    PaneMap loaded;
    loaded.ResetMap();
    ASSERT_TRUE(loaded.LoadMapFile(path.c_str()));
    // 50000 siblings plus the two roots.
    EXPECT_EQ(CountTopics(loaded), 50002u);
    loaded.ClearHistory();
    loaded.PushSnapshot();
    // The undo after deleting the right root's branch must bring the count back to 50002.
    loaded.DeleteBranch(loaded.GetRightRoot(), FALSE);
    loaded.PushSnapshot();
    ASSERT_TRUE(loaded.Undo());
    EXPECT_EQ(CountTopics(loaded), 50002u);
}

TEST(MapLimitsTest, APasteWithNothingSelectedChangesTheWholeCentre)
{
    PaneMap source;
    CMapTreeNode* topic = source.AppendChild(source.GetRightRoot(), "新中心", 0, FALSE);
    topic->m_pMemo.reset(new CTopicMemo("中心备注"));
    source.AppendChild(topic, "孩子", 0, FALSE);
    source.CopyBranch(topic);

    PaneMap map;
    const CString leftCode = map.GetLeftRoot()->GetCode();
    const CString rightCode = map.GetRightRoot()->GetCode();
    // Nothing selected: the clip's top topic goes onto the centre, its text and memo reaching both
    // roots while each root keeps its own code; its child lands under the right root.
    map.SelectTopic(nullptr);
    ASSERT_TRUE(map.PasteClip(source.GetClipXml()));
    for (CMapTreeNode* root : {map.GetLeftRoot(), map.GetRightRoot()}) {
        EXPECT_STREQ(root->m_text.m_strText, "新中心");
        ASSERT_NE(root->m_pMemo, nullptr);
        EXPECT_STREQ(root->m_pMemo->GetText(), "中心备注");
    }
    EXPECT_EQ(map.GetLeftRoot()->GetCode(), leftCode);
    EXPECT_EQ(map.GetRightRoot()->GetCode(), rightCode);
    EXPECT_EQ(ChildTexts(map.GetRightRoot()), Texts({"孩子"}));
}

TEST(MapLimitsTest, PastedTopicsGetCodesNoOtherTopicHas)
{
    PaneMap map;
    CMapTreeNode* existing = map.AppendChild(map.GetRightRoot(), "已有", 0, FALSE);
    // Pinned to the code both clip topics carry, so every pasted topic clashes with it and with
    // each other.
    existing->m_strCode = "N100";
    // A clip from another program run, whose codes repeat this map's.
    const CString clip = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
                         "<Map State=\"1\">\n\t<NodeSet>\n"
                         "\t\t<Node Name=\"甲\" Code=\"N100\" Open=\"1\" Direct=\"1\">\n"
                         "\t\t\t<Node Name=\"乙\" Code=\"N100\" Open=\"1\" Direct=\"1\" />\n"
                         "\t\t</Node>\n\t</NodeSet>\n</Map>\n";
    map.SelectTopic(existing);
    ASSERT_TRUE(map.PasteClip(clip));
    ASSERT_TRUE(map.PasteClip(clip));
    std::set<std::string> codes;
    size_t count = 0;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root), ++count)
            codes.insert(t->GetCode().str());
    // Two roots, the existing topic and two pastes of two topics each make 7, with as many
    // distinct codes.
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(codes.size(), count);
    EXPECT_STREQ(existing->GetCode(), "N100") << "the map's own topic keeps its code";
}

TEST(MapLimitsTest, MovesAndNewParentsStayWithinTheDepthLimit)
{
    PaneMap map;
    CMapTreeNode* deep = Chain(map, map.GetRightRoot(), MAX_TOPIC_DEPTH);
    CMapTreeNode* branch = map.AppendChild(map.GetLeftRoot(), "枝", 0, FALSE);
    map.AppendChild(branch, "叶", 0, FALSE);

    // deep->m_pParent is one below the limit: the branch would sit at the limit and its leaf one
    // past it, so the move does nothing.
    map.MoveTopic(branch, deep->m_pParent, FALSE);
    EXPECT_EQ(branch->m_pParent, map.GetLeftRoot()) << "the leaf would go beyond the limit";
    // One level higher the branch lands one below the limit and the leaf exactly on it.
    map.MoveTopic(branch, deep->m_pParent->m_pParent, FALSE);
    EXPECT_EQ(branch->m_pParent, deep->m_pParent->m_pParent) << "the leaf reaches the limit exactly";
    EXPECT_EQ(Deepest(map), MAX_TOPIC_DEPTH);

    // A new parent above deep would push it one past the limit.
    EXPECT_EQ(map.InsertParent(deep, "新", 0, FALSE), nullptr) << "refused";
    EXPECT_EQ(Deepest(map), MAX_TOPIC_DEPTH);
    CMapTreeNode* shallow = map.AppendChild(map.GetLeftRoot(), "浅", 0, FALSE);
    // A shallow topic gets its new parent, a topic other than itself.
    EXPECT_NE(map.InsertParent(shallow, "新", 0, FALSE), shallow);
}
