// Inserting, deleting, moving and swapping topics, navigation and the text walks.
#include "FormatTestSupport.h"

#include "document/ImportLimits.h"

#include "document/ColorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Right root
//   M (main branch)
//     P
//     T
//       X1
//       X2
//       X3
//     N
// Left root
//   L
class TreeTest : public ::testing::Test {
protected:
    // SetUp builds the tree drawn above. T's children are appended after N, so M's order stays P,
    // T, N. Counting each root, the right index then holds 8 topics and the left index 2, the
    // counts the tests below start from.
    void SetUp() override
    {
        M = map.InsertFirstChild(map.GetRightRoot(), "M", 0, FALSE);
        P = map.AppendChild(M, "P", 0, FALSE);
        T = map.AppendChild(M, "T", 0, FALSE);
        N = map.AppendChild(M, "N", 0, FALSE);
        X1 = map.AppendChild(T, "X1", 0, FALSE);
        X2 = map.AppendChild(T, "X2", 0, FALSE);
        X3 = map.AppendChild(T, "X3", 0, FALSE);
        L = map.InsertFirstChild(map.GetLeftRoot(), "L", 0, FALSE);
    }

    // The map owns every topic; the pointers below are only handles into it, valid until a test
    // deletes that topic.
    TestMap map;
    CMapTreeNode *M, *P, *T, *N, *X1, *X2, *X3, *L;
};

} // namespace

TEST_F(TreeTest, InsertKinds)
{
    enum Kind { FIRST_CHILD, APPEND, AFTER, BEFORE, PARENT };
    struct Case {
        Kind kind;
        const char* text;
        std::vector<std::string> childrenOfM; // after the insert
    } cases[] = {
        {FIRST_CHILD, "新的思考分支", Texts({"新的思考分支", "P", "T", "N"})},
        {APPEND, "新的思考分支", Texts({"P", "T", "N", "新的思考分支"})},
        {AFTER, "下平行思考分支", Texts({"P", "T", "下平行思考分支", "N"})},
        {BEFORE, "上平行思考分支", Texts({"P", "上平行思考分支", "T", "N"})},
        {PARENT, "前个思考分支", Texts({"P", "前个思考分支", "N"})},
    };
    // Each case builds its own map under the left root, so every new topic lands on side 0 and in
    // the left index. M and T get distinct branch colours so the test can tell which one the new
    // topic copied.
    for (const Case& c : cases) {
        TestMap m;
        CMapTreeNode* main = m.InsertFirstChild(m.GetLeftRoot(), "M", 0, FALSE);
        main->m_crBranch = RGB(1, 2, 3);
        m.AppendChild(main, "P", 0, FALSE);
        CMapTreeNode* t = m.AppendChild(main, "T", 0, FALSE);
        m.AppendChild(main, "N", 0, FALSE);
        t->m_crBranch = RGB(4, 5, 6);
        m.SelectTopic(t);
        // The counter is read before the insert to show that topics below a main branch draw
        // nothing from the palette.
        const int counter = m.GetPaletteCounter();

        CMapTreeNode* topic = nullptr;
        switch (c.kind) {
        case FIRST_CHILD:
            topic = m.InsertFirstChild(main, c.text, RGB(255, 0, 0), FALSE);
            break;
        case APPEND:
            topic = m.AppendChild(main, c.text, RGB(255, 0, 0), FALSE);
            break;
        case AFTER:
            topic = m.InsertSiblingAfter(t, c.text, RGB(255, 0, 0), FALSE);
            break;
        case BEFORE:
            topic = m.InsertSiblingBefore(t, c.text, RGB(255, 0, 0), FALSE);
            break;
        case PARENT:
            topic = m.InsertParent(t, c.text, RGB(255, 0, 0), FALSE);
            break;
        }
        ASSERT_NE(topic, nullptr) << c.text;
        EXPECT_EQ(ChildTexts(main), c.childrenOfM) << c.text;
        EXPECT_EQ(topic->m_pParent, main);
        EXPECT_EQ(topic->m_text.m_strText, c.text);
        // The new topic's extra text is the one-line encoding in red, whatever colour was passed.
        // Its last column is the text's byte length minus one.
        EXPECT_EQ(topic->m_text.m_strExtra, "000" + FormatNumber3(int(strlen(c.text)) - 1) + "#FF0000");
        EXPECT_EQ(topic->m_nSide, 0);
        EXPECT_EQ(topic->m_nVisiblePhase, 1);
        EXPECT_TRUE(m.GetLeftIndex().Contains(topic));
        EXPECT_FALSE(m.GetRightIndex().Contains(topic));
        // Below a main branch the colour comes from the reference topic.
        EXPECT_EQ(topic->m_crBranch, c.kind == FIRST_CHILD || c.kind == APPEND ? RGB(1, 2, 3) : RGB(4, 5, 6))
            << c.text;
        EXPECT_EQ(m.GetPaletteCounter(), counter);
        EXPECT_EQ(m.GetSelectedTopic(), t) << "an insert leaves the selection to its caller";
        // The new parent takes T's place among M's children, and T becomes its only child, with no
        // sibling after it.
        if (c.kind == PARENT) {
            EXPECT_EQ(ChildTexts(topic), Texts({"T"}));
            EXPECT_EQ(t->m_pParent, topic);
            EXPECT_EQ(t->m_pNextSibling, nullptr);
        }
    }
}

TEST_F(TreeTest, InsertParentOfAMainBranchKeepsItsColourAndThePalette)
{
    const int counter = map.GetPaletteCounter();
    // A parent put above the main branch M becomes the new main branch and takes M's colour, so
    // the palette counter does not move. A new first child of the root does advance it by one.
    CMapTreeNode* parent = map.InsertParent(M, "前个思考分支", 0, FALSE);
    EXPECT_EQ(parent->m_crBranch, M->m_crBranch);
    EXPECT_EQ(map.GetPaletteCounter(), counter);
    EXPECT_EQ(ChildTexts(map.GetRightRoot()), Texts({"前个思考分支"}));

    map.InsertFirstChild(map.GetRightRoot(), "新的思考分支", 0, FALSE);
    EXPECT_EQ(map.GetPaletteCounter(), counter + 1);
}

TEST_F(TreeTest, RootsRefuseSiblingsAndParents)
{
    // Roots take no siblings, and InsertParent on a root returns the root itself while adding
    // nothing. Null parents or reference topics give null, and the right index still holds its 8
    // topics.
    EXPECT_EQ(map.InsertSiblingAfter(map.GetRightRoot(), "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.InsertSiblingBefore(map.GetLeftRoot(), "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.InsertParent(map.GetRightRoot(), "x", 0, FALSE), map.GetRightRoot());
    EXPECT_EQ(map.InsertFirstChild(nullptr, "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.AppendChild(nullptr, "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.InsertParent(nullptr, "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 8);
}

TEST_F(TreeTest, DeleteTopicSplicesChildrenIntoItsPlace)
{
    CMapLink* onT = AddLink(map, P, T);
    CMapLink* onChild = AddLink(map, X1, N);
    map.SelectLink(onT);
    AddCurve(map, T);

    // T's children take its place among M's children in their own order and get M as parent, and
    // the first of them becomes selected. Lines touching T are freed, including the selected one,
    // so no link stays selected, while lines between the children stay. T's curve is freed and the
    // right index drops from 8 to 7.
    map.DeleteTopic(T, FALSE);

    EXPECT_EQ(ChildTexts(M), Texts({"P", "X1", "X2", "X3", "N"}));
    for (CMapTreeNode* x : {X1, X2, X3})
        EXPECT_EQ(x->m_pParent, M);
    EXPECT_EQ(map.GetSelectedTopic(), X1);
    EXPECT_FALSE(onT->m_bInUse);
    EXPECT_TRUE(onChild->m_bInUse);
    EXPECT_EQ(map.GetSelectedLink(), nullptr);
    EXPECT_EQ(CurvesInUse(map), 0);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 7);
}

TEST_F(TreeTest, DeleteTopicWithoutChildren)
{
    // With no children to splice in, the selection goes to the parent, not to a sibling.
    map.DeleteTopic(P, FALSE);
    EXPECT_EQ(ChildTexts(M), Texts({"T", "N"}));
    EXPECT_EQ(map.GetSelectedTopic(), M);
    map.DeleteTopic(N, FALSE);
    EXPECT_EQ(ChildTexts(M), Texts({"T"}));
}

TEST_F(TreeTest, DeleteTopicLeavesRootsAlone)
{
    // Roots and null are ignored, and the selection stays on the right root.
    map.DeleteTopic(map.GetRightRoot(), FALSE);
    map.DeleteTopic(map.GetLeftRoot(), FALSE);
    map.DeleteTopic(nullptr, FALSE);
    EXPECT_EQ(ChildTexts(map.GetRightRoot()), Texts({"M"}));
    EXPECT_EQ(ChildTexts(map.GetLeftRoot()), Texts({"L"}));
    EXPECT_EQ(map.GetSelectedTopic(), map.GetRightRoot());
}

TEST_F(TreeTest, DeleteBranchSelectsNextThenPreviousThenParent)
{
    struct Case {
        const char* victim;
        const char* selected;
        std::vector<std::string> left;
    } cases[] = {
        {"X2", "X3", Texts({"X1", "X3"})}, // middle child: the next sibling
        {"X3", "X2", Texts({"X1", "X2"})}, // last child: the previous one
        {"X1", "X2", Texts({"X2", "X3"})},
    };
    for (const Case& c : cases) {
        TestMap m;
        CMapTreeNode* t = m.InsertFirstChild(m.GetRightRoot(), "T", 0, FALSE);
        for (const char* text : {"X1", "X2", "X3"})
            m.AppendChild(t, text, 0, FALSE);
        CMapTreeNode* victim = nullptr;
        for (CMapTreeNode* x = t->m_pFirstChild; x != nullptr; x = x->m_pNextSibling)
            if (x->m_text.m_strText == c.victim)
                victim = x;
        // The selection goes to the next sibling, or to the previous one when there is no next.
        m.DeleteBranch(victim, FALSE);
        EXPECT_EQ(ChildTexts(t), c.left) << c.victim;
        EXPECT_EQ(m.GetTopicText(m.GetSelectedTopic()), c.selected) << c.victim;
    }

    // An only child, once deleted, leaves the selection on its parent.
    TestMap m;
    CMapTreeNode* only = m.InsertFirstChild(m.GetLeftRoot(), "only", 0, FALSE);
    CMapTreeNode* below = m.InsertFirstChild(only, "below", 0, FALSE);
    m.DeleteBranch(below, FALSE);
    EXPECT_EQ(m.GetSelectedTopic(), only);
}

TEST_F(TreeTest, DeleteBranchFreesEverythingOfTheBranch)
{
    CMapLink* inside = AddLink(map, X1, X2);
    CMapLink* across = AddLink(map, N, X3);
    CMapLink* outside = AddLink(map, P, N);
    AddCurve(map, X2);
    AddCurve(map, P);

    // Removing T takes X1, X2 and X3 with it, so 8 - 4 = 4 topics stay in the right index. Every
    // line with either end in the branch is freed, the one from N to X3 as well, and only P to N
    // stays. Of the two curves only P's remains, and the selection goes to N, T's next sibling.
    map.DeleteBranch(T, FALSE);

    EXPECT_EQ(ChildTexts(M), Texts({"P", "N"}));
    EXPECT_EQ(map.GetSelectedTopic(), N);
    EXPECT_FALSE(inside->m_bInUse);
    EXPECT_FALSE(across->m_bInUse);
    EXPECT_TRUE(outside->m_bInUse);
    EXPECT_EQ(CurvesInUse(map), 1);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 4);
}

TEST_F(TreeTest, DeleteBranchClearsASelectedLineOnADescendant)
{
    map.SelectLink(AddLink(map, X2, N));
    map.DeleteBranch(T, FALSE);
    EXPECT_EQ(map.GetSelectedLink(), nullptr);
}

TEST_F(TreeTest, DeleteBranchOfARootKeepsTheRootAndTheOtherSide)
{
    CMapLink* right = AddLink(map, X1, map.GetRightRoot());
    CMapLink* left = AddLink(map, L, map.GetLeftRoot());
    // The root itself lies in its branch: its own lines go too.
    CMapLink* fromRoot = AddLink(map, map.GetRightRoot(), L);
    map.SelectLink(fromRoot);
    map.SelectTopic(X2);

    // The root stays but loses all its descendants, leaving 1 topic in the right index. Lines with
    // an end on the root go too, even the one reaching L on the left side, while L's own line to
    // the left root stays. A selection inside the branch falls back to the root.
    map.DeleteBranch(map.GetRightRoot(), FALSE);

    EXPECT_EQ(map.GetRightRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 1);
    EXPECT_FALSE(right->m_bInUse);
    EXPECT_FALSE(fromRoot->m_bInUse);
    EXPECT_EQ(map.GetSelectedLink(), nullptr);
    EXPECT_TRUE(left->m_bInUse);
    EXPECT_EQ(ChildTexts(map.GetLeftRoot()), Texts({"L"}));
    EXPECT_EQ(map.GetSelectedTopic(), map.GetRightRoot());
}

TEST_F(TreeTest, MoveAcrossSidesKeepsTheIndexesConsistent)
{
    // Moving T carries X1 to X3 along: all four get side 0 and leave the right index for the left,
    // so the counts become 2 + 4 = 6 and 8 - 4 = 4. FindTopicEntry then returns the left index's
    // entry, and code lookup still finds each topic.
    map.MoveTopic(T, L, FALSE);

    EXPECT_EQ(ChildTexts(M), Texts({"P", "N"}));
    EXPECT_EQ(ChildTexts(L), Texts({"T"}));
    EXPECT_EQ(T->m_pParent, L);
    for (CMapTreeNode* t : {T, X1, X2, X3}) {
        EXPECT_EQ(t->m_nSide, 0);
        EXPECT_TRUE(map.GetLeftIndex().Contains(t));
        EXPECT_FALSE(map.GetRightIndex().Contains(t));
        ASSERT_NE(map.FindTopicEntry(t), nullptr);
        EXPECT_EQ(map.FindTopicEntry(t), map.GetLeftIndex().Find(t));
        EXPECT_EQ(map.FindTopicByCode(t->GetCode()), t);
    }
    EXPECT_EQ(map.GetLeftIndex().GetCount(), 6);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 4);

    // Moving L back takes T's branch along, 5 topics in all. Only the left root is left in the
    // left index, and X3 turns back to side 1.
    map.MoveTopic(L, map.GetRightRoot(), FALSE);
    EXPECT_EQ(ChildTexts(map.GetRightRoot()), Texts({"M", "L"}));
    EXPECT_EQ(map.GetLeftIndex().GetCount(), 1);
    EXPECT_EQ(X3->m_nSide, 1);
    EXPECT_TRUE(map.GetRightIndex().Contains(X3));
}

TEST_F(TreeTest, MoveWithinASideAppendsAsLastChild)
{
    // The moved topic goes after the target's existing children and keeps its side.
    map.MoveTopic(P, T, FALSE);
    EXPECT_EQ(ChildTexts(T), Texts({"X1", "X2", "X3", "P"}));
    EXPECT_EQ(ChildTexts(M), Texts({"T", "N"}));
    EXPECT_EQ(P->m_nSide, 1);
}

TEST_F(TreeTest, MovesThatWouldBreakTheTreeAreRefused)
{
    // A target inside the moved branch, the topic itself as target, or a root as the moved topic
    // each leave the tree unchanged.
    map.MoveTopic(T, X2, FALSE); // into its own branch
    map.MoveTopic(T, T, FALSE);
    map.MoveTopic(map.GetRightRoot(), L, FALSE);
    EXPECT_EQ(ChildTexts(M), Texts({"P", "T", "N"}));
    EXPECT_EQ(ChildTexts(T), Texts({"X1", "X2", "X3"}));
    EXPECT_EQ(map.GetRightRoot()->m_pParent, nullptr);
}

TEST_F(TreeTest, SwapExchangesContentsButKeepsCodes)
{
    const CString codeP = P->GetCode();
    const CString codeN = N->GetCode();
    P->m_crText = RGB(1, 1, 1);
    P->m_icon.m_nFlag = 1;
    P->m_icon.m_nValue = 12;
    P->m_attachment.SetText("c:\\a.txt");
    P->m_nConn = 1;
    P->m_nBranchStyle = 3;
    P->m_nSize = 150;
    CMapLink* fromP = AddLink(map, P, X1);
    CMapLink* toN = AddLink(map, X2, N);

    // Codes stay with their places, while text, colours, icon, attachment, connection and branch
    // style change places. Links follow the content: the line from P now starts at N, and the line
    // to N now ends at P.
    map.SwapTopicContents(P, N);

    EXPECT_EQ(P->GetCode(), codeP);
    EXPECT_EQ(N->GetCode(), codeN);
    EXPECT_EQ(P->m_text.m_strText, "N");
    EXPECT_EQ(N->m_text.m_strText, "P");
    EXPECT_EQ(N->m_crText, RGB(1, 1, 1));
    EXPECT_EQ(N->m_icon.m_nValue, 12);
    // N now carries the icon flag, worth 2 in the unit flags, and P carries none.
    EXPECT_EQ(N->GetUnitFlags(), 2);
    EXPECT_EQ(P->GetUnitFlags(), 0);
    EXPECT_EQ(N->m_attachment.GetText(), "c:\\a.txt");
    EXPECT_EQ(N->m_nConn, 1);
    EXPECT_EQ(N->m_nBranchStyle, 3);
    EXPECT_EQ(P->m_nSize, 150); // the format stays
    EXPECT_EQ(fromP->m_pStart, N);
    EXPECT_EQ(fromP->m_pEnd, X1);
    EXPECT_EQ(toN->m_pEnd, P);
}

TEST_F(TreeTest, Navigation)
{
    EXPECT_EQ(map.GetParentTopic(T), M);
    EXPECT_EQ(map.GetNextSibling(T), N);
    EXPECT_EQ(map.GetFirstChild(T), X1);
    EXPECT_EQ(map.GetFirstChildOf(M), P);
    EXPECT_EQ(map.HasChildren(T), 1);
    EXPECT_EQ(map.HasChildren(P), 0);
    EXPECT_EQ(map.GetFirstSibling(N), P);
    EXPECT_EQ(map.GetLastSibling(P), N);
    EXPECT_EQ(map.GetPrevSibling(N), T);
    EXPECT_EQ(map.GetPrevSibling(P), nullptr);
    EXPECT_EQ(map.GetPrevSibling(map.GetRightRoot()), nullptr);
    EXPECT_EQ(map.GetPrevSiblingOrSelf(P), P);
    EXPECT_EQ(map.GetPrevSiblingOrSelf(T), P);
    EXPECT_EQ(map.GetPrevSiblingOrSelf(map.GetLeftRoot()), map.GetLeftRoot());
    // Depth counts the steps up to the root, or up to the given ancestor. Root to M to T to X2 is
    // 3, and M to X2 is 2. A topic counts as its own descendant.
    EXPECT_EQ(map.GetDepth(X2, nullptr), 3);
    EXPECT_EQ(map.GetDepth(X2, M), 2);
    EXPECT_EQ(map.GetDepth(X2, X2), 0);
    EXPECT_EQ(map.GetDepth(map.GetRightRoot(), nullptr), 0);
    EXPECT_EQ(map.IsDescendant(T, X3), 1);
    EXPECT_EQ(map.IsDescendant(T, T), 1);
    EXPECT_EQ(map.IsDescendant(T, N), 0);
    EXPECT_EQ(map.IsDescendant(nullptr, T), 0);
    EXPECT_EQ(map.IsRootTopic(map.GetLeftRoot()), 1);
    EXPECT_EQ(map.IsRootTopic(M), 0);
}

TEST_F(TreeTest, VisibilityFollowsCollapsedAncestors)
{
    EXPECT_EQ(map.IsTopicVisible(X1), 1);
    EXPECT_EQ(map.IsTopicVisible(nullptr), 0);
    EXPECT_EQ(map.FirstVisibleLeaf(map.GetRightRoot()), P);
    EXPECT_EQ(map.LastVisibleLeaf(map.GetRightRoot()), N);
    EXPECT_EQ(map.LastVisibleLeaf(T), X3);
    EXPECT_EQ(map.FirstVisibleLeaf(nullptr), nullptr);
    // Collapsing T hides its children but not T, which becomes its own last visible leaf.
    // Collapsing M then makes M the first visible leaf under the root.
    T->m_bExpanded = 0;
    EXPECT_EQ(map.IsTopicVisible(X1), 0);
    EXPECT_EQ(map.IsTopicVisible(T), 1);
    EXPECT_EQ(map.LastVisibleLeaf(T), T);
    M->m_bExpanded = 0;
    EXPECT_EQ(map.FirstVisibleLeaf(map.GetRightRoot()), M);
}

TEST_F(TreeTest, PreorderWalks)
{
    std::vector<std::string> walk;
    // With no limit the walk covers the right root's side in preorder and stops after N, without
    // crossing to the left root.
    for (CMapTreeNode* t = map.GetRightRoot(); t != nullptr; t = map.NextTopicPreorder(t, nullptr))
        walk.push_back(t->m_text.m_strText.str());
    EXPECT_EQ(walk, Texts({"我的思维导图", "M", "P", "T", "X1", "X2", "X3", "N"}));

    walk.clear();
    // With T as the limit the walk stays inside T's branch and ends after its last descendant.
    for (CMapTreeNode* t = T; t != nullptr; t = map.NextTopicPreorder(t, T))
        walk.push_back(t->m_text.m_strText.str());
    EXPECT_EQ(walk, Texts({"T", "X1", "X2", "X3"}));

    // A branch of one topic holds that topic only, wherever it stands.
    EXPECT_EQ(map.NextTopicPreorder(X3, X3), nullptr);
    EXPECT_EQ(map.NextTopicPreorder(P, P), nullptr);
    EXPECT_EQ(map.NextTopicPreorder(N, nullptr), nullptr);
}

TEST_F(TreeTest, TextWalks)
{
    X2->m_text.m_strText = "two\nlines";
    // AppendBranchText writes into the clip outline. Each topic starts with "\r\n" and one tab per
    // level below the given topic, and a text with its own newline is kept whole.
    map.AppendBranchText(T, 0);
    EXPECT_EQ(map.GetClipOutline(), "\r\nT\r\n\tX1\r\n\ttwo\nlines\r\n\tX3");

    // AppendOutlineText starts at the given level, here one tab, and splits a multi-line text into
    // separate lines at the same indent. Emptying the buffer before the next call leaves the left
    // root's branch as the only output.
    map.AppendOutlineText(T, 1);
    EXPECT_EQ(map.GetOutlineBuffer(), "\r\n\tT\r\n\t\tX1\r\n\t\ttwo\r\n\t\tlines\r\n\t\tX3");
    map.SetOutlineBuffer(CString());
    map.AppendOutlineText(map.GetLeftRoot(), 0);
    EXPECT_EQ(map.GetOutlineBuffer(), "\r\n\tL");

    // Each task record holds 70, the next task id, the level and the text, ending in "\r\n". M's
    // branch has 7 topics, so the id runs from 5 to 12; null topics add nothing.
    map.SetMpxTaskId(5);
    map.AppendMpxTasks(M, 1);
    EXPECT_EQ(map.GetMpxBuffer().Left(30), "70,5,1,M\r\n70,6,2,P\r\n70,7,2,T\r\n");
    EXPECT_EQ(map.GetMpxTaskId(), 12);

    map.AppendBranchText(nullptr, 0);
    map.AppendMpxTasks(nullptr, 0);
    EXPECT_EQ(map.GetMpxTaskId(), 12);
}

namespace {

// A map that counts the refusals of inserts and moves for being too deep.
class DepthMap : public TestMap {
public:
    // Counts the calls to OnTooDeep, one per refused insert or move.
    int refusals = 0;

protected:
    void OnTooDeep() override { ++refusals; }
};

// A chain of topics below the parent, n deep; returns the deepest.
CMapTreeNode* ChainUnder(CMapBase& map, CMapTreeNode* pParent, int n)
{
    // Each new child becomes the parent of the next, so the chain grows one level per pass. Once
    // an append fails, the null parent makes every later append fail too, and null is returned.
    for (int i = 0; i < n; ++i)
        pParent = map.AppendChild(pParent, "c", 0, FALSE);
    return pParent;
}

} // namespace

// Inserts and moves keep every topic within MAX_TOPIC_DEPTH of its root, so
// that everything the map holds can be written and read back.
TEST(TreeOperationsTest, NothingGoesDeeperThanTheLimit)
{
    // top sits at depth 1 and the chain adds MAX_TOPIC_DEPTH - 1 levels under it, so the deepest
    // topic sits exactly at the limit.
    DepthMap map;
    CMapTreeNode* top = map.AppendChild(map.GetRightRoot(), "top", 0, FALSE);
    CMapTreeNode* deepest = ChainUnder(map, top, MAX_TOPIC_DEPTH - 1);
    ASSERT_NE(deepest, nullptr);
    ASSERT_EQ(map.GetDepth(deepest, nullptr), MAX_TOPIC_DEPTH);
    const int topics = CountBelow(map.GetRightRoot());

    map.SelectTopic(deepest);
    // Each refusal below adds one to the count, seven in all: two kinds of insert under the
    // deepest topic, the pasted outline, two parents that would push the chain down a level, a
    // third kind of insert, and the move.
    EXPECT_EQ(map.InsertTopicByKind(deepest, "x", 0), nullptr);
    EXPECT_EQ(map.InsertTopicByKind(deepest, "x", 9), nullptr);
    // Pasted lines below it are refused once, not line by line.
    map.InsertOutlineLines("a\n\tb\nc\n");
    EXPECT_EQ(map.InsertParent(top, "x", 0, FALSE), nullptr);
    EXPECT_EQ(map.InsertParent(deepest, "x", 0, FALSE), nullptr);
    map.SelectTopic(deepest);
    EXPECT_EQ(map.InsertTopicByKind(deepest, "x", 2), nullptr);
    // A refused insert leaves the selection where it was.
    EXPECT_EQ(map.GetSelectedTopic(), deepest);
    // Moving a branch of two levels under a topic at depth 499 would put its
    // leaf at 501.
    CMapTreeNode* pair = map.AppendChild(map.GetLeftRoot(), "pair", 0, FALSE);
    map.AppendChild(pair, "leaf", 0, FALSE);
    map.MoveTopic(pair, deepest->m_pParent, FALSE);
    EXPECT_EQ(pair->m_pParent, map.GetLeftRoot());
    EXPECT_EQ(map.refusals, 7);
    EXPECT_EQ(CountBelow(map.GetRightRoot()), topics);
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH);

    // What stays within the limit still happens.
    EXPECT_NE(map.InsertSiblingAfter(deepest, "sibling", 0, FALSE), nullptr);
    // Under the deepest topic's grandparent, pair sits one level above the limit and its leaf
    // exactly at it. The move therefore goes through, and the branch takes the right side.
    map.MoveTopic(pair, deepest->m_pParent->m_pParent, FALSE);
    EXPECT_EQ(pair->m_pParent, deepest->m_pParent->m_pParent);
    EXPECT_EQ(pair->m_nSide, CMapNode::SIDE_RIGHT);
    EXPECT_EQ(map.refusals, 7);
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH);
    map.ResetMap();
    EXPECT_EQ(CountBelow(map.GetRightRoot()), 0);
}

// A map at the depth limit goes out through every interchange format and
// comes back as deep.
TEST(TreeOperationsTest, MapAtTheLimitRoundTripsThroughEveryFormat)
{
    TestMap map;
    // The right chain reaches the limit. A sibling beside the deepest topic and a chain of 3 on
    // the left add 4 more topics, MAX_TOPIC_DEPTH + 4 in all below the two roots.
    CMapTreeNode* deepest = ChainUnder(map, map.GetRightRoot(), MAX_TOPIC_DEPTH);
    map.AppendChild(deepest->m_pParent, "beside", 0, FALSE);
    ChainUnder(map, map.GetLeftRoot(), 3);
    const std::string whole = WholeShape(map);
    testing_support::TempDir dir;
    const struct {
        const char* file;
        // Each format is a pair of member functions, called on the written map and on a fresh one
        // through the pointer-to-member syntax.
        bool (CMapBase::*write)(LPCSTR);
        bool (CMapBase::*read)(LPCSTR);
    } formats[] = {
        {"d.mm", &CMapBase::ExportFreeMind, &CMapBase::ImportFreeMind},
        {"d.mmap", &CMapBase::ExportMindManager, &CMapBase::ImportMindManager},
        {"d.mpx", &CMapBase::ExportMpx, &CMapBase::ImportMpx},
        {"d.txt", &CMapBase::ExportText, &CMapBase::ImportTabText},
    };
    for (const auto& f : formats) {
        const std::string path = dir.File(f.file);
        ASSERT_TRUE((map.*f.write)(path.c_str())) << f.file;
        TestMap back;
        ASSERT_TRUE((back.*f.read)(path.c_str())) << f.file;
        EXPECT_EQ(DeepestBelow(back.GetRightRoot()), MAX_TOPIC_DEPTH) << f.file;
        EXPECT_EQ(CountBelow(back.GetRightRoot()) + CountBelow(back.GetLeftRoot()), MAX_TOPIC_DEPTH + 4)
            << f.file;
        EXPECT_EQ(back.GetLastFileStatus(), FileStatus::Ok) << f.file;
    }
    // The native format must bring back the whole shape, not just the depth and count.
    EXPECT_EQ(ShapeAfterNativeRoundTrip(map), whole);
}

// The readers' road: a topic made ahead, or one the map makes, joins the
// parent's children last, on the parent's side, in that side's index.
TEST_F(TreeTest, ReadersAddTopicsMadeAheadOrNewAsLastChildren)
{
    struct ReadCase {
        int road;           // 0 a topic the map makes, 1 one made ahead, 2 none made in time
        bool afterPrevious; // the parent's last child given
        bool leftSide;
    };
    const ReadCase cases[] = {
        {0, false, false}, {0, true, false}, {1, false, false}, {1, true, false},
        {1, false, true},  {0, true, true},  {2, false, false}, {2, true, true},
    };
    // Each case adds one topic, five under T and three under L, giving the child lists checked at
    // the end.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.road) + std::to_string(c.afterPrevious) + std::to_string(c.leftSide));
        CMapTreeNode* parent = c.leftSide ? L : T;
        // L starts with no children, so its first case passes no previous topic even when one is
        // asked for.
        CMapTreeNode* previous = c.afterPrevious && parent->m_pFirstChild != nullptr
                                     ? map.GetLastSibling(parent->m_pFirstChild)
                                     : nullptr;
        const unsigned long long shape = map.GetShapeSerial();
        CMapTreeNode* made = c.road == 1 ? new CMapTreeNode : nullptr;
        // Road 2 passes null as the topic made ahead, and the map makes one itself.
        CMapTreeNode* added = c.road == 0 ? map.AppendReadTopic(parent, previous, "读入")
                                          : map.AdoptReadTopic(parent, previous, "读入", made);
        ASSERT_NE(added, nullptr);
        if (made != nullptr) {
            EXPECT_EQ(added, made);
        }
        EXPECT_EQ(added->m_pParent, parent);
        EXPECT_EQ(map.GetLastSibling(parent->m_pFirstChild), added);
        EXPECT_EQ(added->m_pNextSibling, nullptr);
        EXPECT_EQ(added->m_text.m_strText, "读入");
        EXPECT_EQ(added->m_nSide, parent->m_nSide);
        EXPECT_EQ(added->m_crBranch, parent->m_crBranch);
        EXPECT_NE(map.FindTopicEntry(added), nullptr);
        // Every add moves the shape serial forward.
        EXPECT_GT(map.GetShapeSerial(), shape);
    }
    EXPECT_EQ(ChildTexts(T),
              (std::vector<std::string>{"X1", "X2", "X3", "读入", "读入", "读入", "读入", "读入"}));
    EXPECT_EQ(ChildTexts(L), (std::vector<std::string>{"读入", "读入", "读入"}));
}

// With no place to go, the made topic stays the reader's and the map is as it was.
TEST_F(TreeTest, AReadTopicWithNoPlaceIsRefused)
{
    // The snapshot covers T's children and the topic count of both indexes, so any partial add
    // would show.
    const auto shown = [this] {
        return std::make_pair(ChildTexts(T), map.GetRightIndex().GetCount() + map.GetLeftIndex().GetCount());
    };
    const auto before = shown();
    CMapTreeNode made;
    // A null parent is refused whatever else is passed, and the topic made ahead stays outside the
    // map with no parent.
    EXPECT_EQ(map.AdoptReadTopic(nullptr, nullptr, "读入", &made), nullptr);
    EXPECT_EQ(map.AdoptReadTopic(nullptr, map.GetRightRoot(), "读入", &made), nullptr);
    EXPECT_EQ(map.AppendReadTopic(nullptr, nullptr, "读入"), nullptr);
    EXPECT_EQ(map.AdoptReadTopic(nullptr, nullptr, "读入", nullptr), nullptr);
    EXPECT_EQ(map.FindTopicEntry(&made), nullptr);
    EXPECT_EQ(made.m_pParent, nullptr);
    EXPECT_EQ(shown(), before);
}
