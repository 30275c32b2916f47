// The map holder: a new map, the branch palette, reset, the central topic,
// floating topics and the lookups.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The sixteen branch colours of a new map, in the order main branches take them; main branch i
// gets entry i % 16.
const COLORREF PALETTE[16] = {0x8080FF, 0x80FF00, 0xFF8000, 0x4080FF, 0x808000, 0x400080, 0x008000, 0xFF0000,
                              0x800080, 0x004080, 0xFF8080, 0xFF0080, 0x404080, 0x408000, 0x800040, 0x808040};

// The state a central topic has in a new map and again after a reset; side is 0 for the left root
// and 1 for the right.
void ExpectCentralTopic(const CMapTreeNode* root, int side)
{
    EXPECT_EQ(root->m_text.m_strText, "我的思维导图");
    EXPECT_EQ(root->m_text.m_strExtra, "000011#8B0000"); // twelve GBK bytes
    EXPECT_EQ(root->m_crText, 0x00008Bu);
    EXPECT_EQ(root->m_crBranch, 0xC0C0C0u);
    EXPECT_EQ(root->m_nSide, side);
    EXPECT_EQ(root->m_nVisiblePhase, 1);
    // No parent, sibling or child: a fresh or reset map holds no branches on either side.
    EXPECT_EQ(root->m_pParent, nullptr);
    EXPECT_EQ(root->m_pNextSibling, nullptr);
    EXPECT_EQ(root->m_pFirstChild, nullptr);
}

} // namespace

TEST(MapModelTest, NewMap)
{
    TestMap map;
    // A new map starts with one history state and stands on it, position 0 being the newest.
    EXPECT_EQ(map.GetHistory().GetSize(), 1);
    EXPECT_EQ(map.GetHistoryPos(), 0);
    EXPECT_EQ(map.GetSelectedTopic(), map.GetRightRoot());
    EXPECT_EQ(map.GetState(), 1);
    EXPECT_EQ(map.GetZoom(), 100);
    EXPECT_EQ(map.GetViewWord0(), 0);
    EXPECT_EQ(map.GetViewWord1(), 1);
    EXPECT_EQ(map.GetPaletteCounter(), 0);
    ExpectCentralTopic(map.GetLeftRoot(), 0);
    ExpectCentralTopic(map.GetRightRoot(), 1);
    // The two roots show the same centre yet bear different codes, and each side's index holds
    // only its own root, two entries in all.
    EXPECT_NE(map.GetLeftRoot()->GetCode(), map.GetRightRoot()->GetCode());
    EXPECT_TRUE(map.GetLeftIndex().Contains(map.GetLeftRoot()));
    EXPECT_TRUE(map.GetRightIndex().Contains(map.GetRightRoot()));
    EXPECT_EQ(map.GetLeftIndex().GetCount() + map.GetRightIndex().GetCount(), 2);
    EXPECT_EQ(LinksInUse(map), 0);
    EXPECT_EQ(CurvesInUse(map), 0);
    EXPECT_EQ(map.GetPaneText(1), "CALL ERROR");
    EXPECT_EQ(map.GetMapTitle(), "我的思维导图");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map.GetPalette()[i], PALETTE[i]) << i;
}

TEST(MapModelTest, MainBranchesTakeThePaletteOnBothSides)
{
    TestMap map;
    // Seventeen main branches, even i on the right and odd on the left, appended when i % 3 is 0
    // and inserted first otherwise: neither side nor place changes the colour, and i = 16 wraps to
    // PALETTE[0].
    for (int i = 0; i < 17; ++i) {
        CMapTreeNode* root = i % 2 ? map.GetLeftRoot() : map.GetRightRoot();
        CMapTreeNode* branch = i % 3 ? map.InsertFirstChild(root, "新的思考分支", 0, FALSE)
                                     : map.AppendChild(root, "新的思考分支", 0, FALSE);
        EXPECT_EQ(branch->m_crBranch, PALETTE[i % 16]) << i;
    }
    // The counter counts every main branch, both sides together.
    EXPECT_EQ(map.GetPaletteCounter(), 17);

    // Topics below a main branch, inserted or appended, take its colour and leave the counter at
    // 17.
    CMapTreeNode* main = map.GetRightRoot()->m_pFirstChild;
    CMapTreeNode* child = map.InsertFirstChild(main, "新的思考分支", 0, FALSE);
    CMapTreeNode* grandchild = map.AppendChild(child, "新的思考分支", 0, FALSE);
    EXPECT_EQ(child->m_crBranch, main->m_crBranch);
    EXPECT_EQ(grandchild->m_crBranch, main->m_crBranch);
    EXPECT_EQ(map.GetPaletteCounter(), 17);
}

TEST(MapModelTest, ChangesToTheCentreReachBothRoots)
{
    TestMap map;
    // Text set on the left root reaches the right root too, as the two are one centre.
    map.SetTopicText(map.GetLeftRoot(), "中心", "000003#8B0000");
    for (CMapTreeNode* root : {map.GetLeftRoot(), map.GetRightRoot()}) {
        EXPECT_EQ(root->m_text.m_strText, "中心");
        EXPECT_EQ(root->m_text.m_strExtra, "000003#8B0000");
    }
    CMapTreeNode* branch = map.InsertFirstChild(map.GetRightRoot(), "新的思考分支", 0, FALSE);
    // Text set on a branch stays on it; the root keeps its own.
    map.SetTopicText(branch, "分支", "000003#000000");
    EXPECT_EQ(branch->m_text.m_strText, "分支");
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText, "中心");

    // With state 0 the title is read from the left root's text, even text written straight into
    // the field.
    map.SetState(0);
    map.GetLeftRoot()->m_text.m_strText = "左";
    EXPECT_EQ(map.GetMapTitle(), "左");
}

TEST(MapModelTest, ResetKeepsTheRootsAndRestartsThePalette)
{
    TestMap map;
    CMapTreeNode* left = map.GetLeftRoot();
    CMapTreeNode* right = map.GetRightRoot();
    const CString leftCode = left->GetCode();
    const CString rightCode = right->GetCode();
    // Content and settings of every kind before the reset: branches on both sides, links with one
    // selected, a curve on a branch and one on the right root, a floating topic, a selection, the
    // centre's text, flags, size, font and gap, zoom, state and the map's texts.
    CMapTreeNode* a = map.InsertFirstChild(right, "a", 0, FALSE);
    CMapTreeNode* b = map.InsertFirstChild(left, "b", 0, FALSE);
    map.InsertFirstChild(a, "a1", 0, FALSE);
    AddLink(map, a, b);
    map.SelectLink(AddLink(map, right, a));
    AddCurve(map, b);
    AddCurve(map, right);
    map.AddFloatingTopic(5, 6, "新浮动节点", 0);
    map.SelectTopic(a);
    map.SetTopicText(right, "中心", "000003#8B0000");
    right->m_icon.m_nFlag = 1;
    right->m_attachment.m_nFlag = 1;
    right->m_nSize = 130;
    right->m_strFont = "宋体";
    right->m_nHgap = 7;
    map.SetZoom(140);
    map.SetState(0);
    map.SetMTime("t");
    map.SetMAddr("a");
    map.SetMMemo("m");
    map.SetNotebookText("n");
    map.SetNoteHtml("h");

    map.ResetMap();

    // The same root objects survive with their codes; only their content goes back to a new map's.
    EXPECT_EQ(map.GetLeftRoot(), left);
    EXPECT_EQ(map.GetRightRoot(), right);
    EXPECT_EQ(left->GetCode(), leftCode);
    EXPECT_EQ(right->GetCode(), rightCode);
    ExpectCentralTopic(left, 0);
    ExpectCentralTopic(right, 1);
    EXPECT_EQ(right->m_icon.m_nFlag, 0);
    EXPECT_EQ(right->m_attachment.m_nFlag, 0);
    // AddCurve set this flag on the right root; the reset clears it along with the curves.
    EXPECT_EQ(right->m_nDecorated, 0);
    // What a reset leaves to the roots.
    EXPECT_EQ(right->m_nSize, 130);
    EXPECT_EQ(right->m_strFont, "宋体");
    EXPECT_EQ(right->m_nHgap, 7);

    EXPECT_EQ(LinksInUse(map), 0);
    EXPECT_EQ(CurvesInUse(map), 0);
    EXPECT_EQ(map.GetSelectedLink(), nullptr);
    EXPECT_EQ(map.GetFloatIndex().GetCount(), 0);
    EXPECT_EQ(map.GetLeftIndex().GetCount(), 1);
    EXPECT_EQ(map.GetRightIndex().GetCount(), 1);
    EXPECT_TRUE(map.GetLeftIndex().Contains(left));
    EXPECT_TRUE(map.GetRightIndex().Contains(right));
    EXPECT_EQ(map.GetSelectedTopic(), right);
    EXPECT_EQ(map.GetZoom(), 100);
    EXPECT_EQ(map.GetState(), 1);
    EXPECT_TRUE(map.GetMTime().IsEmpty() && map.GetMAddr().IsEmpty() && map.GetMMemo().IsEmpty());
    EXPECT_TRUE(map.GetNotebookText().IsEmpty() && map.GetNoteHtml().IsEmpty());

    // The palette starts over: the first main branch after the reset takes PALETTE[0].
    EXPECT_EQ(map.InsertFirstChild(left, "新的思考分支", 0, FALSE)->m_crBranch, 0x8080FFu);
}

TEST(MapModelTest, LinkSlotsStartFreshAfterUse)
{
    TestMap map;
    CMapTreeNode* a = map.InsertFirstChild(map.GetRightRoot(), "a", 0, FALSE);
    CMapLink* link = AddLink(map, map.GetRightRoot(), a);
    link->m_strLabel = "旧的";
    link->m_nStyle = 1;
    // Deleting the topic at one end frees the line and refills its slot with fresh values; AddLink
    // sets only the in-use flag and the two ends, so anything left in the slot would reach the
    // next line.
    map.DeleteTopic(a, FALSE);
    EXPECT_FALSE(link->m_bInUse);
    EXPECT_EQ(link->m_strLabel, "新关联线");
    EXPECT_EQ(link->m_nStyle, 0);
    EXPECT_EQ(link->m_pStart, nullptr);
    EXPECT_EQ(link->GetColorText(), "#C0C0C0");
}

TEST(MapModelTest, FindTopicByCodeSearchesTheTreesOnly)
{
    TestMap map;
    CMapTreeNode* right = map.InsertFirstChild(map.GetRightRoot(), "r", 0, FALSE);
    CMapTreeNode* left =
        map.AppendChild(map.InsertFirstChild(map.GetLeftRoot(), "l", 0, FALSE), "ll", 0, FALSE);
    CMapFloatNode* floating = map.AddFloatingTopic(0, 0, "f", 0);

    // Both trees are searched, roots included; a floating topic's code, a code nobody bears and an
    // empty code find nothing.
    EXPECT_EQ(map.FindTopicByCode(right->GetCode()), right);
    EXPECT_EQ(map.FindTopicByCode(left->GetCode()), left);
    EXPECT_EQ(map.FindTopicByCode(map.GetLeftRoot()->GetCode()), map.GetLeftRoot());
    EXPECT_EQ(map.FindTopicByCode(floating->GetCode()), nullptr);
    EXPECT_EQ(map.FindTopicByCode("N1"), nullptr);
    EXPECT_EQ(map.FindTopicByCode(""), nullptr);

    // Both sides hold a topic with the code: the right tree wins.
    left->m_strCode = right->GetCode();
    EXPECT_EQ(map.FindTopicByCode(right->GetCode()), right);

    // FindTopicEntry gives the entry in the topic's own side index, and nothing for a topic in
    // neither index.
    ASSERT_NE(map.FindTopicEntry(left), nullptr);
    EXPECT_EQ(map.FindTopicEntry(left), map.GetLeftIndex().Find(left));
    ASSERT_NE(map.FindTopicEntry(right), nullptr);
    EXPECT_EQ(map.FindTopicEntry(right), map.GetRightIndex().Find(right));
    CMapTreeNode stranger;
    EXPECT_EQ(map.FindTopicEntry(&stranger), nullptr);
}

TEST(MapModelTest, TopicStateTextAndOffsets)
{
    TestMap map;
    CMapTreeNode* a = map.InsertFirstChild(map.GetRightRoot(), "a", 0, FALSE);
    a->m_nHgap = 4;
    a->m_nVshift = -3;
    map.GetLeftRoot()->m_nVshift = 9;
    // States as the code gives them: 3 for the right root, 2 for an expanded branch, 0 once it is
    // collapsed.
    EXPECT_EQ(map.GetTopicState(map.GetRightRoot()), 3);
    EXPECT_EQ(map.GetTopicState(a), 2);
    a->m_bExpanded = 0;
    EXPECT_EQ(map.GetTopicState(a), 0);
    EXPECT_EQ(map.GetTopicText(a), "a");
    // A null topic reads as empty text.
    EXPECT_EQ(map.GetTopicText(nullptr), "");

    // Offsets are zeroed on branches and on the roots alike.
    map.ResetTopicOffsets();
    EXPECT_EQ(a->m_nHgap, 0);
    EXPECT_EQ(a->m_nVshift, 0);
    EXPECT_EQ(map.GetLeftRoot()->m_nVshift, 0);

    // CopyBranch fills the XML clip and AppendBranchText the outline; ClearClipTexts empties both.
    ASSERT_TRUE(map.CopyBranch(a));
    map.AppendBranchText(a, 0);
    ASSERT_FALSE(map.GetClipXml().IsEmpty());
    ASSERT_FALSE(map.GetClipOutline().IsEmpty());
    map.ClearClipTexts();
    EXPECT_TRUE(map.GetClipXml().IsEmpty());
    EXPECT_TRUE(map.GetClipOutline().IsEmpty());
}

TEST(MapModelTest, FloatingTopics)
{
    TestMap map;
    CMapFloatNode* first = map.AddFloatingTopic(10, -20, "新浮动节点", RGB(255, 0, 0));
    EXPECT_EQ(first->m_nXRef, 10);
    EXPECT_EQ(first->m_nYRef, -20);
    EXPECT_EQ(first->m_text.m_strText, "新浮动节点");
    // The colour given appears in the text's extra as #FF0000.
    EXPECT_EQ(first->m_text.m_strExtra, "000009#FF0000");
    EXPECT_EQ(first->m_nBranchStyle, 2);
    EXPECT_TRUE(map.GetFloatIndex().Contains(first));

    CMapFloatNode* second = map.AddFloatingTopic(0, 0, "b", 0);
    // Deleting the floating topic being dragged clears the drag, so it no longer names the deleted
    // topic.
    map.SetDraggedFloatTopic(second);
    map.DeleteFloatingTopic(second, FALSE);
    EXPECT_EQ(map.GetDraggedFloatTopic(), nullptr);
    EXPECT_EQ(map.GetFloatIndex().GetCount(), 1);

    map.AddFloatingTopic(0, 0, "c", 0);
    map.DeleteAllFloatingTopics(FALSE);
    EXPECT_EQ(map.GetFloatIndex().GetCount(), 0);
}

// A line may join floating topics as well as tree topics; deleting either
// kind of topic frees the lines that touch it, and the selected one with it.
TEST(MapModelTest, DeletingATopicFreesItsLinesWhateverItsKind)
{
    // Three lines each time: topic to f, f to g (the selected one) and the right root to g.
    // Deleting f leaves 1, all floating topics or a reset leave 0, and the tree topic leaves 2.
    struct Case {
        const char* name;
        int deleted; // 0 the first floating topic, 1 all floating topics, 2 the tree topic, 3 a reset
        int kept;    // lines left of the three
    } cases[] = {
        {"one floating topic", 0, 1},
        {"all floating topics", 1, 0},
        {"the tree topic", 2, 2},
        {"a reset", 3, 0},
    };
    for (const Case& c : cases) {
        TestMap map;
        CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "t", 0, FALSE);
        CMapFloatNode* f = map.AddFloatingTopic(0, 0, "f", 0);
        CMapFloatNode* g = map.AddFloatingTopic(0, 0, "g", 0);
        // The topic no kept line may touch: the tree topic in case 2, f otherwise, which cases 1
        // and 3 remove as well.
        const CMapNode* gone = c.deleted == 2 ? static_cast<CMapNode*>(topic) : f;
        AddLink(map, topic, f);
        map.SelectLink(AddLink(map, f, g));
        AddLink(map, map.GetRightRoot(), g);
        EXPECT_TRUE(map.IsFloatingTopic(f) && !map.IsFloatingTopic(topic)) << c.name;
        if (c.deleted == 0)
            map.DeleteFloatingTopic(f, FALSE);
        else if (c.deleted == 1)
            map.DeleteAllFloatingTopics(FALSE);
        else if (c.deleted == 2)
            map.DeleteTopic(topic, FALSE);
        else
            map.ResetMap();
        EXPECT_EQ(LinksInUse(map), c.kept) << c.name;
        for (const CMapLink& link : map.GetLinks()) {
            if (link.m_bInUse) {
                EXPECT_TRUE(link.m_pStart != gone && link.m_pEnd != gone) << c.name;
            }
        }
        // Case 2 leaves the selected line from f to g in use, so only the other cases must have
        // cleared the selection.
        if (c.deleted != 2) {
            EXPECT_EQ(map.GetSelectedLink(), nullptr) << c.name;
        }
    }
}

// A new floating topic whose code a tree topic or another floating topic
// already bears (codes are time and a counter, and a map may keep codes of an
// earlier run) gets another: a line saved by that code would otherwise come
// back joined to the other topic.
TEST(MapModelTest, NewFloatingTopicsTakeCodesNoOtherTopicBears)
{
    for (bool tree : {true, false}) {
        TestMap map;
        CMapNode* holder = tree ? static_cast<CMapNode*>(map.AppendChild(map.GetRightRoot(), "t", 0, FALSE))
                                : map.AddFloatingTopic(0, 0, "f", 0);
        CMapFloatNode* topic = map.AddFloatingTopic(1, 1, "g", 0);
        // A code forced onto the new floating topic so that it clashes with the holder's.
        topic->m_strCode = holder->GetCode();
        map.MakeFloatingCodeUnique(topic);
        // The clash gets a new code, and not an empty one.
        EXPECT_NE(topic->GetCode(), holder->GetCode()) << tree;
        EXPECT_FALSE(topic->GetCode().IsEmpty()) << tree;
        // a code nobody else bears stays as it is
        const CString code = topic->GetCode();
        map.MakeFloatingCodeUnique(topic);
        EXPECT_EQ(topic->GetCode(), code) << tree;
    }
}
