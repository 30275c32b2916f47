// Layout of the two trees, headless: topic sizes measured in the real font
// and the positions that follow from them on both sides, with collapsed
// branches, multi-line text, markers and the user's offsets; then the
// layout on its own, on a map without a view: relayouts after edits and
// what settling a rectangle leaves pending.
#include "MapViewFixture.h"

#include "canvas/CMapLayout.h"

#include <functional>
#include <string>

namespace {

const int CX = 1000;
const int CY = 700;

// The size a topic should measure: its lines in the topic font, then signs
// and padding.
CSize Expected(const std::vector<const char*>& lines, SIZE padding, int extraWidth = 0, int minHeight = 0)
{
    TopicFontMeasure font;
    CSize size(0, 0);
    for (const char* line : lines) {
        const CSize extent = font.Extent(*line != '\0' ? line : "A");
        size.cx = std::max(size.cx, extent.cx);
        size.cy += extent.cy;
    }
    size.cx += extraWidth;
    size.cy = std::max<LONG>(size.cy, minHeight);
    return CSize(size.cx + padding.cx, size.cy + padding.cy);
}

const SIZE TOPIC = {20, 12};
const SIZE ROOT = {60, 40};

class MapLayoutTest : public ::testing::Test {
protected:
    TestView view;
    CSectionBitmap dc{nullptr, 1, 1};

    CSize Measure(const CMapTreeNode* topic) { return view.MeasureTopic(dc.GetDC(), topic); }
    void Render() { RenderedMap(view, CX, CY); }
};

} // namespace

TEST_F(MapLayoutTest, TopicsMeasureTheirLinesSignsAndPadding)
{
    struct Case {
        const char* text;
        std::vector<const char*> lines;
        int icon; // 0 none, 1 beside the text, 2 above it
        int link; // carries the link mark
        int extraW, minH;
    };
    const Case cases[] = {
        {"新的思考分支", {"新的思考分支"}, 0, 0, 0, 0},
        {"两行\nsecond line", {"两行", "second line"}, 0, 0, 0, 0},
        {"ends in a feed\n", {"ends in a feed"}, 0, 0, 0, 0},
        {"a\n\nb", {"a", "", "b"}, 0, 0, 0, 0},
        {"marker", {"marker"}, 1, 0, 16 + 10, 16},
        {"link", {"link"}, 0, 1, 26, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMapTreeNode* topic = Child(view, view.GetRightRoot(), c.text);
        topic->m_icon.m_nFlag = c.icon != 0;
        topic->m_nIconPlacement = c.icon == 2;
        topic->m_attachment.m_nFlag = c.link;
        EXPECT_EQ(Measure(topic), Expected(c.lines, TOPIC, c.extraW, c.minH));
    }

    CMapTreeNode* above = Child(view, view.GetRightRoot(), "icon above");
    above->m_icon.m_nFlag = 1;
    above->m_nIconPlacement = 1;
    const CSize text = Expected({"icon above"}, {0, 0});
    EXPECT_EQ(Measure(above), CSize(text.cx + 20, text.cy + 16 + 10 + 12));

    CMapTreeNode* empty = Child(view, view.GetRightRoot(), "");
    EXPECT_EQ(Measure(empty), CSize(20, 12));
    EXPECT_EQ(Measure(view.GetRightRoot()), Expected({"我的思维导图"}, ROOT));
    EXPECT_EQ(Measure(nullptr), CSize(0, 0));
    view.SetTopicText(view.GetRightRoot(), "", "");
    EXPECT_EQ(Measure(view.GetRightRoot()), CSize(60, 40));
}

TEST_F(MapLayoutTest, FontFollowsZoomAndSize)
{
    CMapTreeNode* topic = Child(view, view.GetRightRoot(), "缩放 zoom");
    topic->m_nSize = 130;
    view.Zoom(2);
    for (int i = 0; i < 11; ++i)
        view.Zoom(1);
    ASSERT_EQ(view.GetZoom(), 320);
    TopicFontMeasure font("新宋体", 320 * 110 / 100 * 130 / 100); // 457 tenths
    const CSize extent = font.Extent("缩放 zoom");
    EXPECT_EQ(Measure(topic), CSize(extent.cx + 20, extent.cy + 12));
}

TEST_F(MapLayoutTest, RightTreeStacksChildrenAndCentresTheMap)
{
    CMapTreeNode* a = Child(view, view.GetRightRoot(), "第一");
    CMapTreeNode* b = Child(view, view.GetRightRoot(), "第二\n两行");
    CMapTreeNode* c = Child(view, view.GetRightRoot(), "third");
    Render();
    const CSize root = Measure(view.GetRightRoot());
    const CPoint corner(CX / 2 - root.cx / 2, CY / 2 - root.cy / 2);
    EXPECT_EQ(view.GetCentralPosition(), corner);
    EXPECT_EQ(Box(view, view.GetRightRoot()), CRect(corner, root));

    const int height = Measure(a).cy + Measure(b).cy + Measure(c).cy + 3 * 10;
    int y = (CY - height) / 2;
    for (CMapTreeNode* t : {a, b, c}) {
        EXPECT_EQ(Box(view, t), CRect(CPoint(corner.x + root.cx + 40, y), Measure(t)));
        y += Measure(t).cy + 10;
    }
}

TEST_F(MapLayoutTest, LeftTreeMirrorsWithHgap)
{
    CMapTreeNode* a = Child(view, view.GetLeftRoot(), "左边");
    CMapTreeNode* b = Child(view, a, "更远的左边");
    CMapTreeNode* right = Child(view, view.GetRightRoot(), "右边");
    right->m_nHgap = 25;
    a->m_nHgap = 15;
    Render();
    const CSize root = Measure(view.GetRightRoot());
    const CPoint corner = view.GetCentralPosition();
    // a child of the centre ends 40 - Hgap left of the corner
    EXPECT_EQ(Box(view, a).right, corner.x - 40 + 15);
    // a grandchild steps left by its parent's width and 40 more
    EXPECT_EQ(Box(view, b).right, Box(view, a).left - 40);
    EXPECT_EQ(Box(view, right).left, corner.x + root.cx + 40 + 25);
    // one child each: parent and child share a row
    EXPECT_EQ(Box(view, a).top, Box(view, b).top);
}

TEST_F(MapLayoutTest, ParentsAreCentredOnTheirChildren)
{
    CMapTreeNode* parent = Child(view, view.GetRightRoot(), "parent");
    CMapTreeNode* kids[3];
    for (int i = 0; i < 3; ++i)
        kids[i] = Child(view, parent, "child");
    CMapTreeNode* single = Child(view, view.GetRightRoot(), "one child");
    CMapTreeNode* only = Child(view, single, "only");
    CMapTreeNode* tall = Child(view, view.GetRightRoot(), "tall\nparent\nof three lines");
    CMapTreeNode* small = Child(view, tall, "small");
    Render();

    const int spanTop = Box(view, kids[0]).top;
    const int spanEnd = Box(view, kids[2]).bottom;
    const int h = Measure(parent).cy;
    EXPECT_EQ(Box(view, parent).top, (spanEnd - spanTop) / 2 - h / 2 + spanTop);
    // centring would put these less than a gap below their span's top
    EXPECT_EQ(Box(view, single).top, Box(view, only).top);
    EXPECT_EQ(Box(view, tall).top, Box(view, small).top);
    // the taller parent's subtree ends at its own bottom, plus the gap
    EXPECT_EQ(view.LayoutRightSubtree(dc.GetDC(), tall, 0, 1), Measure(tall).cy + 10);
}

TEST_F(MapLayoutTest, CollapsedBranchTakesTheSpaceOfALeaf)
{
    CMapTreeNode* folded = Child(view, view.GetRightRoot(), "折叠");
    for (int i = 0; i < 4; ++i)
        Child(view, folded, "hidden");
    CMapTreeNode* next = Child(view, view.GetRightRoot(), "next");
    folded->m_bExpanded = 0;
    EXPECT_EQ(view.LayoutRightSubtree(dc.GetDC(), folded, 0, 1), Measure(folded).cy + 10);
    Render();
    EXPECT_EQ(Box(view, next).top, Box(view, folded).bottom + 10);
}

TEST_F(MapLayoutTest, VerticalShiftPushesEverythingBeyond)
{
    CMapTreeNode* first = Child(view, view.GetRightRoot(), "first");
    CMapTreeNode* second = Child(view, view.GetRightRoot(), "second");
    CMapTreeNode* inner[3];
    for (int i = 0; i < 3; ++i)
        inner[i] = Child(view, second, "inner");
    CMapTreeNode* deep = Child(view, inner[1], "deep");
    CMapTreeNode* third = Child(view, view.GetRightRoot(), "third");
    Render();
    auto tops = [&] {
        std::vector<int> t;
        for (CMapTreeNode* topic : {first, second, inner[0], inner[1], inner[2], deep, third})
            t.push_back(Box(view, topic).top);
        return t;
    };
    const std::vector<int> before = tops();
    const CRect rootBox = Box(view, view.GetRightRoot());

    inner[1]->m_nVshift = 20; // it, its subtree, its younger sibling and later uncles move down
    view.NoteTopicChanged(inner[1]);
    Render();
    std::vector<int> after = tops();
    const int down[] = {0, 0, 0, 20, 20, 20, 20};
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i] + down[i]) << i;

    inner[1]->m_nVshift = -20; // and upward: everything above it
    view.NoteTopicChanged(inner[1]);
    Render();
    after = tops();
    const int up[] = {-20, 0, -20, -20, 0, -20, 0};
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i] + up[i]) << i;
    EXPECT_EQ(Box(view, view.GetRightRoot()), rootBox);
}

TEST_F(MapLayoutTest, UnclesAndExtents)
{
    CMapTreeNode* a = Child(view, view.GetRightRoot(), "a");
    CMapTreeNode* b = Child(view, view.GetRightRoot(), "b");
    CMapTreeNode* b1 = Child(view, b, "b1");
    CMapTreeNode* c = Child(view, view.GetRightRoot(), "c");
    EXPECT_EQ(view.PrevUncle(b1), a);
    EXPECT_EQ(view.NextUncle(b1), c);
    EXPECT_EQ(view.NextUncle(c), nullptr);
    EXPECT_EQ(view.PrevUncle(view.GetRightRoot()), nullptr);

    Render();
    const CSize root = Measure(view.GetRightRoot());
    EXPECT_EQ(view.GetRightExtent(), 80 + root.cx + Measure(b).cx + Measure(b1).cx);
    b->m_bExpanded = 0;
    EXPECT_EQ(view.MeasureRightExtent(dc.GetDC(), view.GetRightRoot(), 0),
              40 + root.cx + std::max({Measure(a).cx, Measure(b).cx, Measure(c).cx}));
}

TEST_F(MapLayoutTest, LayoutRecordsReadEmptyBeforeThePaint)
{
    CMapTreeNode* topic = Child(view, view.GetRightRoot(), "new");
    EXPECT_TRUE(Box(view, topic).IsRectNull());
    EXPECT_TRUE(Box(view, view.GetLeftRoot()).IsRectNull());
    CMapFloatNode* floating = view.AddFloatingTopic(5, 5, "f", 0);
    EXPECT_TRUE(view.GetFloatIndex().Find(floating)->GetBox().IsRectNull());
}

TEST(MapCurveSamplingTest, PointsAlongACurveLeaveOutItsEnds)
{
    // a straight "curve" from (0, 0) to (100, 0): n points at 100 / (n + 1)
    const std::vector<CPoint> line =
        CMapView::BezierPoints(CPoint(0, 0), CPoint(0, 0), CPoint(100, 0), CPoint(100, 0), 3);
    ASSERT_EQ(line.size(), 3u);
    // the curve eases in and out: symmetric about the middle
    EXPECT_EQ(line[1], CPoint(50, 0));
    EXPECT_EQ(line[0].x + line[2].x, 100 - 1); // each cut toward zero
    const std::vector<CPoint> arc =
        CMapView::BezierPoints(CPoint(0, 0), CPoint(0, 90), CPoint(90, 90), CPoint(90, 0), 63);
    ASSERT_EQ(arc.size(), 63u);
    EXPECT_EQ(arc[31], CPoint(45, 67)); // t = 1/2: (45, 67.5)
    EXPECT_TRUE(CMapView::BezierPoints(CPoint(0, 0), CPoint(0, 0), CPoint(0, 0), CPoint(0, 0), 0).empty());
    EXPECT_DOUBLE_EQ(CMapView::PointDistance(CPoint(1, 2), CPoint(4, 6)), 5.0);
}

// A memo bubble stands 10 pixels above its topic and has its own place in
// the column: it covers no other topic, whichever side, depth or size.
TEST_F(MapLayoutTest, MemoBubblesHaveTheirPlaceInTheColumn)
{
    struct Case {
        const char* name;
        int side;  // of the branch
        int depth; // 1: a first-level topic, 2: a child of one
        const char* memo;
    };
    const Case cases[] = {
        {"right, first level", CMapNode::SIDE_RIGHT, 1, "a memo"},
        {"left, first level", CMapNode::SIDE_LEFT, 1, "a memo"},
        {"right, second level", CMapNode::SIDE_RIGHT, 2, "a memo of\nthree\nlines"},
        {"left, second level", CMapNode::SIDE_LEFT, 2, "两行的\n备注"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView map;
        CMapTreeNode* root = c.side == CMapNode::SIDE_RIGHT ? map.GetRightRoot() : map.GetLeftRoot();
        std::vector<CMapTreeNode*> topics;
        for (int i = 0; i < 3; ++i) {
            CMapTreeNode* branch = Child(map, root, ("branch " + std::to_string(i)).c_str());
            topics.push_back(branch);
            for (int j = 0; c.depth == 2 && j < 3; ++j)
                topics.push_back(Child(map, branch, ("leaf " + std::to_string(j)).c_str()));
        }
        // the middle topic of its column carries the memo
        CMapTreeNode* noted = c.depth == 1 ? topics[1] : topics[2];
        noted->m_pMemo = std::make_unique<CTopicMemo>(c.memo);
        RenderedMap(map, CX, CY);
        const CTopicMemo& memo = *noted->m_pMemo;
        const CRect bubble(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                           memo.m_nBubbleY + memo.m_nBubbleHeight);
        EXPECT_GT(bubble.Height(), 0);
        EXPECT_EQ(bubble.bottom + 10, Box(map, noted).top);
        for (const CMapTreeNode* other : topics) {
            CRect overlap;
            EXPECT_FALSE(other != noted && overlap.IntersectRect(bubble, Box(map, other)))
                << other->m_text.m_strText.str();
        }
    }
}

// Floating topics and pictures distant from the trees widen the content extent,
// so that the scroll bars reach them.
TEST_F(MapLayoutTest, FloatingTopicsAndPicturesWidenTheContent)
{
    CMapFloatNode* distant = view.AddFloatingTopic(3000, 2000, "distant away", 0);
    CMapPicture* picture = AddTestPicture(view, 0, -2500, -1800, 40, 30, RGB(0, 128, 0));
    Render();
    const CRect content = view.GetContentExtent();
    EXPECT_GE(content.right, distant->m_x + distant->m_nWidth);
    EXPECT_GE(content.bottom, distant->m_y + distant->m_nHeight);
    EXPECT_LE(content.left, picture->m_x);
    EXPECT_LE(content.top, picture->m_y);
}

// Measures are kept across paints, and each follows every change of what it
// was measured from: the text, the font, the size, the zoom.
TEST_F(MapLayoutTest, KeptMeasuresFollowTextFontSizeAndZoom)
{
    CMapTreeNode* topic = Child(view, view.GetRightRoot(), "短");
    topic->m_pMemo.reset(new CTopicMemo("备注"));
    Render();
    const auto fresh = [&]() {
        TestView other;
        CMapTreeNode* copy = Child(other, other.GetRightRoot(), topic->m_text.m_strText);
        copy->m_strFont = topic->m_strFont;
        copy->m_nSize = topic->m_nSize;
        other.SetZoom(view.GetZoom());
        return other.MeasureTopic(dc.GetDC(), copy);
    };
    const CSize first = Measure(topic);
    EXPECT_EQ(first, fresh());
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text",
         [&] {
             view.SetTopicText(topic, "a much longer text",
                               CMapBase::EncodeTopicText("a much longer text", 0));
         }},
        {"font", [&] { topic->m_strFont = "Tahoma"; }},
        {"size", [&] { topic->m_nSize = 200; }},
        {"zoom", [&] { view.SetZoom(150); }},
    };
    CSize last = first;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Render();
        const CSize now = Measure(topic);
        EXPECT_NE(now, last);
        EXPECT_EQ(now, fresh());
        last = now;
    }
}

TEST_F(MapLayoutTest, ALayoutMeasuresEachTopicInItsOwnFontAndGivesTheDCItsFontBack)
{
    struct Style {
        const char* pszFace;
        int nSize;
    } const styles[] = {{"新宋体", 100}, {"Tahoma", 200}, {"新宋体", 100}, {"新宋体", 300}, {"Tahoma", 100}};
    std::vector<CMapTreeNode*> topics;
    for (int i = 0; i < 15; ++i) {
        CMapTreeNode* topic =
            Child(view, i % 2 ? view.GetRightRoot() : view.GetLeftRoot(), "主题 topic\nline");
        topic->m_strFont = styles[i % 5].pszFace;
        topic->m_nSize = styles[i % 5].nSize;
        topics.push_back(topic);
    }
    CSectionBitmap section(nullptr, CX, CY);
    CDC* pDC = section.GetDC();
    const HGDIOBJ own = ::GetStockObject(ANSI_FIXED_FONT);
    const HGDIOBJ before = ::SelectObject(pDC->m_hDC, own);
    view.LayOutMap(pDC, CX, CY);
    EXPECT_EQ(::GetCurrentObject(pDC->m_hDC, OBJ_FONT), own);
    for (CMapTreeNode* topic : topics) {
        TestView other;
        CMapTreeNode* copy = Child(other, other.GetRightRoot(), topic->m_text.m_strText);
        copy->m_strFont = topic->m_strFont;
        copy->m_nSize = topic->m_nSize;
        EXPECT_EQ(view.MeasureTopic(pDC, topic), other.MeasureTopic(dc.GetDC(), copy))
            << topic->m_strFont.GetString() << " " << topic->m_nSize;
    }
    ::SelectObject(pDC->m_hDC, before);
}

// ---- The layout on its own, on a map without a window

namespace {

// A map with a layout of its own, told of what the map's operations do as
// the map view tells its layout: a deleted topic is forgotten, and a
// change reported while no edit notes its topics has every topic checked.
class LaidOutMap : public CMapBase {
public:
    CMapLayout layout{*this};
    bool bNoting = false;

protected:
    void OnObjectDeleted(const CMapNode* pObject) override { layout.ForgetTopic(pObject); }
    void OnMapReset() override { layout.Reset(); }
    void OnMapChanged() override
    {
        if (!bNoting)
            layout.MarkWholeMapChanged();
    }
};

// The topic at a path of child indices from a root (0 right, 1 left).
CMapTreeNode* At(CMapBase& map, std::initializer_list<int> path)
{
    auto step = path.begin();
    CMapTreeNode* topic = *step++ == 0 ? map.GetRightRoot() : map.GetLeftRoot();
    for (; step != path.end(); ++step) {
        topic = topic->m_pFirstChild;
        for (int i = 0; i < *step; ++i)
            topic = topic->m_pNextSibling;
    }
    return topic;
}

// What a layout left for a shown topic, and for the map.
struct Spot {
    CRect box;
    CPoint at;
    CRect bubble;
    bool operator==(const Spot& o) const { return box == o.box && at == o.at && bubble == o.bubble; }
};

Spot SpotOf(const CMapBase& map, const CMapTreeNode* pTopic)
{
    Spot spot;
    const CLayoutRecord* record = map.FindTopicEntry(pTopic);
    spot.box = record != nullptr ? record->GetBox() : CRect(-1, -1, -1, -1);
    spot.at = CPoint(pTopic->m_x, pTopic->m_y);
    if (pTopic->m_pMemo) {
        const CTopicMemo& memo = *pTopic->m_pMemo;
        spot.bubble = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                            memo.m_nBubbleY + memo.m_nBubbleHeight);
    }
    return spot;
}

// The shown topics of both trees in pre-order.
void ShownTopics(const CMapTreeNode* pTopic, std::vector<const CMapTreeNode*>& topics)
{
    topics.push_back(pTopic);
    if (!pTopic->m_bExpanded)
        return;
    for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        ShownTopics(child, topics);
}

std::vector<const CMapTreeNode*> ShownTopics(const CMapBase& map)
{
    std::vector<const CMapTreeNode*> topics;
    ShownTopics(map.GetRightRoot(), topics);
    ShownTopics(map.GetLeftRoot(), topics);
    return topics;
}

class LayoutOfMapTest : public ::testing::Test {
protected:
    CSectionBitmap dc{nullptr, 1, 1};

    // A layout of every topic, as a fresh map gets; the content it covers.
    CRect LayOutWhole(LaidOutMap& map, CSize client)
    {
        CRect content(CPoint(0, 0), client);
        map.layout.LayOutTopics(dc.GetDC(), client, true, content);
        map.layout.SettlePlaces();
        return content;
    }

    // Both maps' shown topics stand alike, and the central topic and extents.
    void ExpectSameLayout(LaidOutMap& kept, LaidOutMap& fresh)
    {
        const std::vector<const CMapTreeNode*> mine = ShownTopics(kept);
        const std::vector<const CMapTreeNode*> theirs = ShownTopics(fresh);
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t i = 0; i < mine.size(); ++i)
            EXPECT_TRUE(SpotOf(kept, mine[i]) == SpotOf(fresh, theirs[i]))
                << "topic " << i << " \"" << static_cast<LPCSTR>(mine[i]->m_text.m_strText) << "\"";
        EXPECT_EQ(kept.layout.GetCentralPosition(), fresh.layout.GetCentralPosition());
        EXPECT_EQ(kept.layout.GetRightExtent(), fresh.layout.GetRightExtent());
        EXPECT_EQ(kept.layout.GetLeftExtent(), fresh.layout.GetLeftExtent());
    }
};

} // namespace

// After each edit, a layout from what the last one kept (the edit's topics
// noted, or every topic checked after a change that named none) places
// every shown topic, record and memo bubble where a layout of a map that
// was never laid out places them.
TEST_F(LayoutOfMapTest, RelayoutAfterAnEditGivesTheWholeLayout)
{
    struct Edit {
        const char* name;
        bool noted; // the edit notes its topics; otherwise the map reports a change
        CSize client;
        std::function<void(LaidOutMap&)> apply;
    };
    const CSize normal(900, 700);
    const Edit edits[] = {
        {"longer text", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {0, 1, 2});
             m.SetTopicText(t, "a much longer text\nof two lines\nor three", "");
             m.layout.MarkChanged(t);
         }},
        {"new child", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* p = At(m, {0, 2, 0});
             m.layout.MarkChanged(m.AppendChild(p, "新主题", 0, FALSE));
             m.layout.MarkChanged(p);
         }},
        {"branch deleted", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {1, 1});
             CMapTreeNode* parent = t->m_pParent;
             m.DeleteBranch(t, FALSE);
             m.layout.MarkChanged(parent);
         }},
        {"branch folded", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {0, 3});
             t->m_bExpanded = FALSE;
             m.layout.MarkChanged(t);
         }},
        {"folded branch unfolded", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {0, 0, 0});
             t->m_bExpanded = TRUE;
             m.layout.MarkChanged(t);
         }},
        {"shifted down", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {0, 1, 1});
             t->m_nVshift = 25;
             m.layout.MarkChanged(t);
         }},
        {"shifted up", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {1, 2, 0, 1});
             t->m_nVshift = -30;
             m.layout.MarkChanged(t);
         }},
        {"wider gap", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {1, 0});
             t->m_nHgap = 35;
             m.layout.MarkChanged(t);
         }},
        {"memo added", true, normal,
         [](LaidOutMap& m) {
             CMapTreeNode* t = At(m, {0, 2, 1});
             t->m_pMemo.reset(new CTopicMemo("新备注"));
             m.layout.MarkChanged(t);
         }},
        {"central text", true, normal,
         [](LaidOutMap& m) {
             m.SetCentralText("中心主题\n两行");
             m.layout.MarkChanged(m.GetRightRoot());
         }},
        {"branch moved to the other side", false, normal,
         [](LaidOutMap& m) {
             m.MoveTopic(At(m, {0, 2}), m.GetLeftRoot(), FALSE);
         }},
        {"bigger font, not noted", false, normal,
         [](LaidOutMap& m) {
             At(m, {0, 1})->m_nSize = 160;
             m.layout.MarkWholeMapChanged();
         }},
        {"smaller client", true, CSize(500, 300), [](LaidOutMap&) {}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        LaidOutMap kept;
        Populate(kept);
        LayOutWhole(kept, normal);
        kept.bNoting = edit.noted;
        edit.apply(kept);
        kept.bNoting = false;
        CRect content(CPoint(0, 0), edit.client);
        kept.layout.LayOutTopics(dc.GetDC(), edit.client, false, content);
        kept.layout.SettlePlaces();

        LaidOutMap fresh;
        Populate(fresh);
        edit.apply(fresh);
        EXPECT_EQ(content, LayOutWhole(fresh, edit.client));
        ExpectSameLayout(kept, fresh);
    }
}

// Settling a rectangle after a relayout that moved most branches leaves
// every topic that shows in it where the whole layout puts it, with
// nothing pending on it or above it, however much else still waits.
TEST_F(LayoutOfMapTest, SettlingARectangleLeavesNothingPendingInIt)
{
    const CSize client(900, 700);
    struct Shown {
        const char* name;
        CRect rect;     // map coordinates
        bool bMeetsMap; // topics show in it
    };
    const Shown shown[] = {
        {"the window", CRect(CPoint(0, 0), client), true},
        {"the top left", CRect(0, 0, 300, 200), true},
        {"a strip across the middle", CRect(-2000, 330, 3000, 360), true},
        {"below the window", CRect(0, 700, 900, 1400), true},
        {"far off the map", CRect(5000, 5000, 5100, 5100), false},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        // a child at the top of each tree moves every branch below it
        auto edit = [](LaidOutMap& m) {
            for (CMapTreeNode* root : {m.GetRightRoot(), m.GetLeftRoot()}) {
                CMapTreeNode* t = m.InsertFirstChild(root->m_pFirstChild, "新的第一个\n两行\n三行", 0, FALSE);
                m.layout.MarkChanged(t);
                m.layout.MarkChanged(root->m_pFirstChild);
            }
        };
        LaidOutMap kept;
        Populate(kept);
        LayOutWhole(kept, client);
        kept.bNoting = true;
        edit(kept);
        kept.bNoting = false;
        CRect content(CPoint(0, 0), client);
        kept.layout.LayOutTopics(dc.GetDC(), client, false, content);
        kept.layout.SettleShown(s.rect);

        LaidOutMap fresh;
        Populate(fresh);
        edit(fresh);
        LayOutWhole(fresh, client);

        const std::vector<const CMapTreeNode*> mine = ShownTopics(kept);
        const std::vector<const CMapTreeNode*> theirs = ShownTopics(fresh);
        ASSERT_EQ(mine.size(), theirs.size());
        int inside = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
            const Spot final = SpotOf(fresh, theirs[i]);
            if (final.box.right < s.rect.left || final.box.left > s.rect.right ||
                final.box.bottom < s.rect.top || final.box.top > s.rect.bottom)
                continue;
            ++inside;
            EXPECT_TRUE(SpotOf(kept, mine[i]) == final)
                << "topic " << i << " \"" << static_cast<LPCSTR>(mine[i]->m_text.m_strText) << "\"";
            for (const CMapTreeNode* t = mine[i]; t != nullptr; t = t->m_pParent)
                EXPECT_EQ(kept.layout.PendingMove(t), CPoint(0, 0)) << "topic " << i;
        }
        EXPECT_EQ(inside > 0, s.bMeetsMap);
    }
}

// A topic deleted while its branch's move still waits takes the move with
// it: a topic made later where it stood (the topics' heap hands the same
// room out again) starts with none, and the layout stays the whole one's.
TEST_F(LayoutOfMapTest, ADeletedTopicTakesItsPendingMoveAlong)
{
    const CSize client(900, 700);
    // a child at the top of the right tree moves the branches below it
    auto grow = [](LaidOutMap& m) {
        CMapTreeNode* branch = m.GetRightRoot()->m_pFirstChild;
        CMapTreeNode* t = m.InsertFirstChild(branch, "新的第一个\n两行\n三行", 0, FALSE);
        m.layout.MarkChanged(t);
        m.layout.MarkChanged(branch);
    };
    auto replace = [](LaidOutMap& m, CMapTreeNode* pGone) {
        CMapTreeNode* parent = pGone->m_pParent;
        m.DeleteBranch(pGone, FALSE);
        m.layout.MarkChanged(parent);
        m.layout.MarkChanged(m.AppendChild(parent, "后来的", 0, FALSE));
    };
    LaidOutMap kept;
    Populate(kept);
    LayOutWhole(kept, client);
    kept.bNoting = true;
    grow(kept);
    CRect content(CPoint(0, 0), client);
    kept.layout.LayOutTopics(dc.GetDC(), client, false, content);
    // the last shown topic whose branch waits for its move
    CMapTreeNode* gone = nullptr;
    for (const CMapTreeNode* t : ShownTopics(kept)) {
        if (kept.layout.PendingMove(t) != CPoint(0, 0) && !kept.IsRootTopic(t))
            gone = const_cast<CMapTreeNode*>(t);
    }
    ASSERT_NE(gone, nullptr);
    const std::vector<int> path = [&] {
        std::vector<int> steps;
        for (const CMapTreeNode* t = gone; t->m_pParent != nullptr; t = t->m_pParent) {
            int i = 0;
            for (const CMapTreeNode* s = t->m_pParent->m_pFirstChild; s != t; s = s->m_pNextSibling)
                ++i;
            steps.insert(steps.begin(), i);
        }
        return steps;
    }();
    const CMapTreeNode* const where = gone;
    replace(kept, gone);
    EXPECT_EQ(kept.layout.PendingMove(where), CPoint(0, 0));
    kept.layout.LayOutTopics(dc.GetDC(), client, false, content);
    kept.layout.SettlePlaces();
    kept.bNoting = false;

    LaidOutMap fresh;
    Populate(fresh);
    grow(fresh);
    CMapTreeNode* theirs = fresh.GetRightRoot();
    for (int step : path) {
        theirs = theirs->m_pFirstChild;
        for (int i = 0; i < step; ++i)
            theirs = theirs->m_pNextSibling;
    }
    replace(fresh, theirs);
    LayOutWhole(fresh, client);
    ExpectSameLayout(kept, fresh);
}
