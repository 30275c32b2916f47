// Topic clips: the XML of a copied topic or branch and pasting it.
#include "MapFormatSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(ClipTest, TopicClipHoldsTheTopicAlone)
{
    PaneMap map;
    map.SetState(0);
    map.SetMTime("time");
    CMapTreeNode* topic = map.AppendChild(map.GetLeftRoot(), "主题", 0, FALSE);
    topic->m_pMemo.reset(new CTopicMemo("备注"));
    topic->m_icon.m_nFlag = 1;
    topic->m_icon.m_nValue = 1801;
    topic->m_crBranch = RGB(255, 0, 0);
    map.AppendChild(topic, "child", 0, FALSE);
    // A topic clip holds the topic alone: its child is absent and the Map element carries only
    // State, though MTime is set; Code is written empty.
    EXPECT_TRUE(map.CopyTopic(topic));
    // The branch colour RGB(255,0,0) is written as Border "#FF0000"; the Memo attribute carries
    // the topic's memo.
    EXPECT_EQ(
        map.GetClipXml(),
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
        "<Map State=\"0\">\n"
        "\t<NodeSet>\n"
        "\t\t<Node Memo=\"备注\" Name=\"主题\" Code=\"\" Hgap=\"0\" Vshift=\"0\" Type=\"1\" "
        "Color=\"#800080\" "
        "Edge=\"#C0C0C0\" Border=\"#FF0000\" Open=\"1\" Conn=\"0\" Round=\"0\" Size=\"100\" Password=\"0\" "
        "Blink=\"0\" Font=\"新宋体\" Direct=\"0\" Unit=\"2\" Icon=\"1801\" />\n"
        "\t</NodeSet>\n"
        "</Map>\n");
}

TEST(ClipTest, BranchClipNestsTheBranchInPreOrder)
{
    PaneMap map;
    map.SetMTime("t");
    map.SetMAddr("a");
    map.SetMMemo("m");
    CMapTreeNode* top = map.AppendChild(map.GetRightRoot(), "top", 0, FALSE);
    CMapTreeNode* a = map.AppendChild(top, "a", 0, FALSE);
    map.AppendChild(a, "a1", 0, FALSE);
    map.AppendChild(top, "b", 0, FALSE);
    map.AppendChild(map.GetRightRoot(), "not copied", 0, FALSE);
    EXPECT_TRUE(map.CopyBranch(top));
    const std::string& clip = map.GetClipXml().str();
    // rfind with start 0 can only match at position 0, so this checks that the clip begins with
    // the prefix, including State 1 and the map's texts.
    EXPECT_EQ(
        clip.rfind(
            "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
            "<Map State=\"1\" MTime=\"t\" MAddr=\"a\" MMemo=\"m\">\n\t<NodeSet>\n\t\t<Node Name=\"top\"",
            0),
        0u);
    // Tab depth shows nesting: a and b one level under top, a1 two levels; a before a1 before b is
    // pre-order.
    const size_t posA = clip.find("\n\t\t\t<Node Name=\"a\"");
    const size_t posA1 = clip.find("\n\t\t\t\t<Node Name=\"a1\"");
    const size_t posB = clip.find("\n\t\t\t<Node Name=\"b\"");
    EXPECT_LT(posA, posA1);
    EXPECT_LT(posA1, posB);
    EXPECT_NE(posB, std::string::npos);
    EXPECT_EQ(clip.find("not copied"), std::string::npos);
    // No node in this branch clip carries a code beginning with N.
    EXPECT_EQ(clip.find("Code=\"N"), std::string::npos);
}

TEST(ClipTest, TopicAndBranchClipsRoundTrip)
{
    PaneMap source;
    BuildRichMap(source);
    CMapTreeNode* branch = source.GetRightRoot()->m_pFirstChild;
    // The same source branch is pasted once as a topic clip and once as a branch clip.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "branch" : "topic");
        if (whole)
            source.CopyBranch(branch);
        else
            source.CopyTopic(branch);
        PaneMap target;
        ASSERT_TRUE(target.PasteClip(source.GetClipXml()));
        CMapTreeNode* pasted = target.GetRightRoot()->m_pFirstChild;
        ASSERT_NE(pasted, nullptr);
        // The same topic but for its code.
        std::string expected = DescribeTopic(*branch);
        std::string actual = DescribeTopic(*pasted);
        // DescribeTopic puts the code between " code=" and " memo="; cutting that span from both
        // lets the rest compare, as a paste gives new codes.
        expected.erase(expected.find(" code="), expected.find(" memo=") - expected.find(" code="));
        actual.erase(actual.find(" code="), actual.find(" memo=") - actual.find(" code="));
        EXPECT_EQ(actual, expected);
        // A topic clip brings no children, so the pasted topic's child list is empty.
        EXPECT_EQ(ChildTexts(pasted), whole ? ChildTexts(branch) : Texts({}));
        if (whole) {
            EXPECT_EQ(ChildTexts(pasted->m_pFirstChild), ChildTexts(branch->m_pFirstChild));
            EXPECT_EQ(pasted->m_pFirstChild->m_icon.m_nValue, 7);
        }
    }
}

TEST(ClipTest, PastingTwiceGivesNewCodes)
{
    PaneMap map;
    CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "t", 0, FALSE);
    map.AppendChild(topic, "c", 0, FALSE);
    map.CopyBranch(topic);
    ASSERT_TRUE(map.PasteClip(map.GetClipXml()));
    ASSERT_TRUE(map.PasteClip(map.GetClipXml()));
    // Each paste adds a copy of the branch under the right root beside the original, giving three
    // "t" topics.
    EXPECT_EQ(ChildTexts(map.GetRightRoot()), Texts({"t", "t", "t"}));
    std::vector<std::string> codes;
    // Pre-order from the right root visits the root, three "t" and three "c": 7 topics.
    for (CMapTreeNode* t = map.GetRightRoot(); t != nullptr; t = map.NextTopicPreorder(t, map.GetRightRoot()))
        codes.push_back(t->GetCode().str());
    std::sort(codes.begin(), codes.end());
    // After sorting, unique returns end only when no two adjacent codes are equal, meaning every
    // code is distinct.
    EXPECT_EQ(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes.size(), 7u);
}

// Lines name floating topics by code too: a pasted topic never takes the
// code of a floating topic, whose lines would then find the pasted topic.
TEST(ClipTest, PastedCodesDifferFromFloatingTopicsCodes)
{
    PaneMap map;
    CMapFloatNode* floating = map.AddFloatingTopic(0, 0, "f", 0);
    floating->m_strCode = "NF7";
    // a clip from elsewhere that carries its topic's code
    const char clip[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map State=\"1\">\n\t<NodeSet>\n"
                        "\t\t<Node Name=\"p\" Code=\"NF7\" Direct=\"1\" Type=\"1\" Open=\"1\" Conn=\"0\" "
                        "Unit=\"0\" />\n\t</NodeSet>\n</Map>\n";
    map.SelectTopic(map.GetRightRoot());
    // The clip carries Code "NF7", the floating topic's code, yet the pasted topic must end up
    // with another.
    ASSERT_TRUE(map.PasteClip(clip));
    ASSERT_NE(map.GetRightRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_text.m_strText, "p");
    EXPECT_NE(map.GetRightRoot()->m_pFirstChild->GetCode(), "NF7");
}

TEST(ClipTest, PastedTopicsTakeTheTargetsSide)
{
    PaneMap source;
    CMapTreeNode* topic = source.AppendChild(source.GetRightRoot(), "right", 0, FALSE);
    source.AppendChild(topic, "below", 0, FALSE);
    source.CopyBranch(topic);

    PaneMap target;
    CMapTreeNode* left = target.AppendChild(target.GetLeftRoot(), "left", 0, FALSE);
    target.SelectTopic(left);
    // Pasting goes under the selected topic, here a left-side one.
    ASSERT_TRUE(target.PasteClip(source.GetClipXml()));
    CMapTreeNode* pasted = left->m_pFirstChild;
    ASSERT_NE(pasted, nullptr);
    // Both the pasted top and its child take the left side and sit only in the left index, though
    // copied from the right.
    for (CMapTreeNode* t : {pasted, pasted->m_pFirstChild}) {
        EXPECT_EQ(t->m_nSide, CMapNode::SIDE_LEFT);
        EXPECT_TRUE(target.GetLeftIndex().Contains(t));
        EXPECT_FALSE(target.GetRightIndex().Contains(t));
    }
}

TEST(ClipTest, MapTextsComeOnlyWithABranchClip)
{
    PaneMap source;
    source.SetMTime("source time");
    source.SetMAddr("source address");
    source.SetMMemo("source memo");
    CMapTreeNode* topic = source.AppendChild(source.GetRightRoot(), "t", 0, FALSE);

    PaneMap target;
    target.SetMTime("own time");
    target.SetMAddr("own address");
    target.SetMMemo("own memo");
    // A topic clip leaves the target map's time, address and memo untouched.
    source.CopyTopic(topic);
    ASSERT_TRUE(target.PasteClip(source.GetClipXml()));
    EXPECT_EQ(target.GetMTime(), "own time");
    EXPECT_EQ(target.GetMAddr(), "own address");
    EXPECT_EQ(target.GetMMemo(), "own memo");

    // A branch clip overwrites all three with the source's values.
    source.CopyBranch(topic);
    ASSERT_TRUE(target.PasteClip(source.GetClipXml()));
    EXPECT_EQ(target.GetMTime(), "source time");
    EXPECT_EQ(target.GetMAddr(), "source address");
    EXPECT_EQ(target.GetMMemo(), "source memo");
}

TEST(ClipTest, BadClipsChangeNothing)
{
    PaneMap map;
    map.SetMMemo("kept");
    for (const char* text :
         {"", "plain text", "<Map><NodeSet>", "<Other><NodeSet><Node Name=\"x\"/></NodeSet></Other>"}) {
        EXPECT_FALSE(map.PasteClip(text)) << text;
        EXPECT_EQ(map.GetRightRoot()->m_pFirstChild, nullptr);
        EXPECT_EQ(map.GetMMemo(), "kept");
    }
}

TEST(ClipTest, MissingAttributesPasteWithDefaults)
{
    PaneMap map;
    ASSERT_TRUE(
        map.PasteClip("<Map State=\"1\"><NodeSet><Node Name=\"x\" Code=\"\" Unit=\"0\"/></NodeSet></Map>"));
    CMapTreeNode* pasted = map.GetRightRoot()->m_pFirstChild;
    ASSERT_NE(pasted, nullptr);
    // The defaults are collapsed, no connection, no boundary, size 100 and the default font.
    EXPECT_EQ(pasted->m_bExpanded, 0);
    EXPECT_EQ(pasted->m_nConn, 0);
    EXPECT_EQ(pasted->m_nBoundary, 0);
    EXPECT_EQ(pasted->m_nSize, 100);
    EXPECT_EQ(pasted->m_strFont, "新宋体");
    EXPECT_FALSE(pasted->GetCode().IsEmpty());
}

// The centre is one topic held as two roots: both take the clip's top topic,
// its children join the side the clip names.
TEST(ClipTest, WithNothingSelectedTheClipFillsTheCentreAndTheRootOfItsSide)
{
    for (int side : {CMapNode::SIDE_LEFT, CMapNode::SIDE_RIGHT}) {
        PaneMap source;
        CMapTreeNode* top = source.AppendChild(
            side == CMapNode::SIDE_RIGHT ? source.GetRightRoot() : source.GetLeftRoot(), "分支", 0, FALSE);
        top->m_crText = RGB(1, 2, 3);
        source.AppendChild(top, "child", 0, FALSE);
        source.CopyBranch(top);

        PaneMap target;
        // With nothing selected the clip fills the roots instead of being added as a child.
        target.SelectTopic(nullptr);
        ASSERT_TRUE(target.PasteClip(source.GetClipXml()));
        CMapTreeNode* filled = side == CMapNode::SIDE_RIGHT ? target.GetRightRoot() : target.GetLeftRoot();
        CMapTreeNode* other = side == CMapNode::SIDE_RIGHT ? target.GetLeftRoot() : target.GetRightRoot();
        SCOPED_TRACE(side);
        EXPECT_EQ(filled->m_text.m_strText, "分支");
        // The side root's extra text matches what EncodeTopicText gives for the pasted text with
        // 0.
        EXPECT_EQ(filled->m_text.m_strExtra, target.EncodeTopicText("分支", 0));
        EXPECT_EQ(filled->m_crText, RGB(1, 2, 3));
        EXPECT_EQ(ChildTexts(filled), Texts({"child"}));
        EXPECT_EQ(filled->m_pFirstChild->m_nSide, side);
        EXPECT_EQ(other->m_text.m_strText, "分支");
        EXPECT_EQ(other->m_text.m_strExtra, filled->m_text.m_strExtra);
        EXPECT_EQ(other->m_crText, RGB(1, 2, 3));
        // The other root takes the text and colour but none of the children.
        EXPECT_EQ(other->m_pFirstChild, nullptr);
    }
}
