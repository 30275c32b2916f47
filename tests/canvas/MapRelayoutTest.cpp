// Relayout after edits: whatever an edit changed, the layout that keeps what
// still holds gives every shown topic the box, position and memo bubble that
// laying the map out from nothing gives, and the same extents and content.
#include "MapViewFixture.h"

#include <functional>
#include <random>
#include <vector>

namespace {

const int kRelayoutCx = 900;
const int kRelayoutCy = 700;

class RelayoutView : public TestView {
public:
    using CMapBase::LoadSnapshot;
    using CMapBase::WriteSnapshot;
};

// What a layout left for the shown topics, both trees in pre-order.
struct Placed {
    CRect box;
    CPoint at;
    CRect bubble;
};
struct Layout {
    std::vector<Placed> topics;
    std::vector<const CMapTreeNode*> order;
    CRect content;
    CPoint central;
    int nRightExtent = 0;
    int nLeftExtent = 0;
};

void Collect(CMapView& view, const CMapTreeNode* pTopic, Layout& layout)
{
    Placed placed;
    const CLayoutRecord* record = view.FindTopicEntry(pTopic);
    placed.box = record != nullptr ? record->GetBox() : CRect(-1, -1, -1, -1);
    placed.at = CPoint(pTopic->m_x, pTopic->m_y);
    if (pTopic->m_pMemo) {
        const CTopicMemo& memo = *pTopic->m_pMemo;
        placed.bubble = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                              memo.m_nBubbleY + memo.m_nBubbleHeight);
    }
    layout.topics.push_back(placed);
    layout.order.push_back(pTopic);
    if (pTopic->m_bExpanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            Collect(view, child, layout);
    }
}

// What the last layout left, its pending moves applied.
Layout Collected(CMapView& view)
{
    view.SettlePlaces();
    Layout layout;
    Collect(view, view.GetRightRoot(), layout);
    Collect(view, view.GetLeftRoot(), layout);
    layout.content = view.GetContentExtent();
    layout.central = view.GetCentralPosition();
    layout.nRightExtent = view.GetRightExtent();
    layout.nLeftExtent = view.GetLeftExtent();
    return layout;
}

Layout LayOut(CMapView& view, CDC* pDC, int cx, int cy)
{
    view.LayOutMap(pDC, cx, cy);
    return Collected(view);
}

void AllTopics(CMapView& view, std::vector<CMapTreeNode*>& topics)
{
    topics.clear();
    for (CMapTreeNode* root : {view.GetRightRoot(), view.GetLeftRoot()}) {
        topics.push_back(root);
        for (CMapTreeNode* t = root->m_pFirstChild; t != nullptr; t = view.NextTopicPreorder(t, root))
            topics.push_back(t);
    }
}

// The kept layout against the same map read into a view that never laid it
// out, and against the whole-tree passes run over the view itself.
void ExpectFullLayout(RelayoutView& view, CDC* pDC, const Layout& kept, int cx, int cy,
                      const std::string& step)
{
    RelayoutView fresh;
    fresh.ResetMap();
    ASSERT_TRUE(fresh.LoadSnapshot(view.WriteSnapshot())) << step;
    // where the marker stands is the view's, not the map text's
    std::vector<CMapTreeNode*> mine, theirs;
    AllTopics(view, mine);
    AllTopics(fresh, theirs);
    ASSERT_EQ(mine.size(), theirs.size()) << step;
    for (size_t i = 0; i < mine.size(); ++i)
        theirs[i]->m_nIconPlacement = mine[i]->m_nIconPlacement;
    const Layout full = LayOut(fresh, pDC, cx, cy);
    ASSERT_EQ(full.topics.size(), kept.topics.size()) << step;
    EXPECT_EQ(full.content, kept.content) << step;
    EXPECT_EQ(full.central, kept.central) << step;
    EXPECT_EQ(full.nRightExtent, kept.nRightExtent) << step;
    EXPECT_EQ(full.nLeftExtent, kept.nLeftExtent) << step;
    int wrong = 0;
    for (size_t i = 0; i < kept.topics.size() && wrong < 3; ++i) {
        const Placed& a = kept.topics[i];
        const Placed& b = full.topics[i];
        if (a.box != b.box || a.at != b.at || a.bubble != b.bubble) {
            ++wrong;
            ADD_FAILURE() << step << ": topic " << i << " \""
                          << static_cast<LPCSTR>(kept.order[i]->m_text.m_strText) << "\" box " << a.box.left
                          << "," << a.box.top << " " << a.box.Width() << "x" << a.box.Height() << " at "
                          << a.at.x << "," << a.at.y << ", full layout box " << b.box.left << "," << b.box.top
                          << " " << b.box.Width() << "x" << b.box.Height() << " at " << b.at.x << ","
                          << b.at.y;
        }
    }
    // The whole-tree passes give the same positions and extents.
    const CPoint central = view.GetCentralPosition();
    view.PlaceTopicsRight(pDC, view.GetRightRoot(),
                          (cy - view.LayoutRightSubtree(pDC, view.GetRightRoot(), 0, 0)) / 2, 0);
    view.ApplyOffsetsRight(view.GetRightRoot());
    view.PlaceTopicsLeft(pDC, view.GetLeftRoot(),
                         (cy - view.LayoutLeftSubtree(pDC, view.GetLeftRoot(), 0, 0)) / 2, 0);
    view.ApplyOffsetsLeft(view.GetLeftRoot());
    EXPECT_EQ(view.MeasureRightExtent(pDC, view.GetRightRoot(), 0), kept.nRightExtent) << step;
    EXPECT_EQ(view.MeasureLeftExtent(pDC, view.GetLeftRoot(), 0), kept.nLeftExtent) << step;
    for (size_t i = 0; i < kept.order.size(); ++i) {
        const CMapTreeNode* topic = kept.order[i];
        if (CPoint(topic->m_x, topic->m_y) != kept.topics[i].at) {
            ADD_FAILURE() << step << ": topic " << i << " is at " << kept.topics[i].at.x << ","
                          << kept.topics[i].at.y << ", the passes put it at " << topic->m_x << ","
                          << topic->m_y;
            break;
        }
        const CSize size = view.MeasureTopic(pDC, topic);
        const CPoint corner = view.IsRootTopic(topic) ? central : CPoint(topic->m_x, topic->m_y);
        EXPECT_EQ(CRect(corner, size), kept.topics[i].box) << step << ": topic " << i;
    }
}

// One random edit of the kinds a user makes; returns what it did, with
// the topics it changed (or whose row of children it changed) in `changed`.
std::string RandomEdit(RelayoutView& view, std::mt19937& random, int& cx, int& cy,
                       std::vector<const CMapTreeNode*>& changed)
{
    std::vector<CMapTreeNode*> topics;
    AllTopics(view, topics);
    auto pick = [&](size_t from) { return topics[from + random() % (topics.size() - from)]; };
    CMapTreeNode* topic = pick(0);
    const bool root = view.IsRootTopic(topic) != 0;
    CString text;
    switch (random() % 14) {
    case 0:
    case 1: {
        const int lines = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < lines; ++i)
            text += CString(i ? "\n" : "") + CString('x', 1 + static_cast<int>(random() % 12)) + "文字";
        view.SetTopicText(topic, text, CMapBase::EncodeTopicText(text, 0));
        changed = {topic};
        return "text";
    }
    case 2:
        if (root)
            return "none";
        topic->m_bExpanded = !topic->m_bExpanded;
        changed = {topic};
        return "fold";
    case 3: {
        CMapTreeNode* added = nullptr;
        switch (random() % 4) {
        case 0:
            added = view.AppendChild(topic, "新主题", 0, FALSE);
            break;
        case 1:
            added = view.InsertFirstChild(topic, "新主题\n二", 0, FALSE);
            break;
        case 2:
            if (!root)
                added = view.InsertSiblingBefore(topic, "新主题", 0, FALSE);
            break;
        default:
            if (!root)
                added = view.InsertParent(topic, "新的父主题", 0, FALSE);
        }
        if (added != nullptr)
            changed = {added, added->m_pParent};
        return "insert";
    }
    case 4:
        if (root || topics.size() < 40)
            return "none";
        changed = {topic->m_pParent};
        view.DeleteBranch(topic, FALSE);
        return "delete";
    case 5: {
        CMapTreeNode* parent = pick(0);
        if (root || view.IsDescendant(topic, parent) || parent == topic)
            return "none";
        changed = {topic, topic->m_pParent, parent, parent->m_pParent};
        if (random() % 2)
            view.MoveTopic(topic, parent, FALSE);
        else if (!view.IsRootTopic(parent))
            view.MoveTopicBefore(topic, parent);
        return "move";
    }
    case 6:
        topic->m_nSize = 70 + 30 * static_cast<int>(random() % 4);
        if (random() % 3 == 0)
            topic->m_strFont = random() % 2 ? "宋体" : "Tahoma";
        changed = {topic};
        return "size";
    case 7:
        // shifts up and down gather, and now and then all go
        if (random() % 5 == 0) {
            for (CMapTreeNode* t : topics) {
                if (t->m_nVshift != 0)
                    changed.push_back(t);
                t->m_nVshift = 0;
            }
        }
        topic->m_nVshift = static_cast<int>(random() % 61) - 30;
        changed.push_back(topic);
        return "shift";
    case 8:
        topic->m_nHgap = static_cast<int>(random() % 50);
        changed = {topic};
        return "hgap";
    case 9:
        if (topic->m_pMemo && random() % 2)
            topic->m_pMemo.reset();
        else if (topic->m_pMemo)
            topic->m_pMemo->SetText(CString('m', 1 + static_cast<int>(random() % 30)) + "\n行");
        else
            topic->m_pMemo.reset(new CTopicMemo("新备注"));
        changed = {topic};
        return "memo";
    case 10:
        topic->m_icon.m_nFlag = !topic->m_icon.m_nFlag;
        topic->m_nIconPlacement = static_cast<int>(random() % 2);
        changed = {topic};
        return "marker";
    case 11:
        topic->m_attachment.m_nFlag = !topic->m_attachment.m_nFlag;
        changed = {topic};
        return "attachment";
    case 12:
        cx = 700 + static_cast<int>(random() % 400);
        cy = 500 + static_cast<int>(random() % 400);
        return "client";
    default:
        if (root)
            return "none";
        view.MoveTopicBefore(topic, view.GetFirstSibling(topic));
        changed = {topic->m_pParent};
        return "first";
    }
}

} // namespace

// Each seed a map of its own and 600 random edits.
TEST(MapRelayoutTest, EveryEditLaysOutAsTheWholeMapDoes)
{
    for (unsigned seed : {1234u, 99u, 2026u}) {
        RelayoutView view;
        Populate(view);
        CSectionBitmap section(nullptr, 16, 16);
        int cx = kRelayoutCx;
        int cy = kRelayoutCy;
        LayOut(view, section.GetDC(), cx, cy);
        std::mt19937 random(seed);
        for (int step = 0; step < 600 && !HasFailure(); ++step) {
            std::vector<const CMapTreeNode*> changed;
            const std::string what = RandomEdit(view, random, cx, cy, changed);
            const Layout kept = LayOut(view, section.GetDC(), cx, cy);
            ExpectFullLayout(view, section.GetDC(), kept, cx, cy,
                             "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
        }
    }
}

// The layout of paints and edits, told only which topics each edit changed,
// places every topic as laying the whole map out does; and a paint while the
// moves of what it passed over are pending draws what the walk over every
// object draws once they are applied. Boundaries, lines and decorations
// hang on branches that move.
TEST(MapRelayoutTest, NotedEditsLayOutAndPaintAsTheWholeMapDoes)
{
    for (unsigned seed : {7u, 4242u}) {
        RelayoutView view;
        Populate(view);
        std::vector<CMapTreeNode*> topics;
        AllTopics(view, topics);
        for (size_t i = 3; i < topics.size(); i += 11)
            topics[i]->m_nBoundary = 1;
        AddTestLink(view, topics[5], topics[topics.size() - 4], 0);
        AddTestLink(view, topics[9], topics[topics.size() / 2], 1);
        AddTestDecoration(view, topics[topics.size() - 7], "修饰");
        CSectionBitmap section(nullptr, 16, 16);
        int cx = kRelayoutCx;
        int cy = kRelayoutCy;
        std::mt19937 random(seed);
        for (int step = 0; step < 250 && !HasFailure(); ++step) {
            std::vector<const CMapTreeNode*> changed;
            const std::string what = RandomEdit(view, random, cx, cy, changed);
            for (const CMapTreeNode* topic : changed)
                view.NoteTopicChanged(topic);
            const std::string name =
                "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what;
            // a window over part of the map: what lies off it keeps its moves
            const int width = cx / 2 + static_cast<int>(random() % 200);
            const int height = cy / 3 + static_cast<int>(random() % 200);
            CMapView::SetPaintIndexUsed(true);
            const RenderedMap culled(view, width, height);
            CMapView::SetPaintIndexUsed(false);
            const RenderedMap walked(view, width, height);
            CMapView::SetPaintIndexUsed(true);
            for (int y = 0; y < height && !HasFailure(); ++y) {
                for (int x = 0; x < width; ++x) {
                    if (culled.Pixel(x, y) != walked.Pixel(x, y)) {
                        ADD_FAILURE()
                            << name << ": pixel " << x << ", " << y << " of " << width << " x " << height;
                        break;
                    }
                }
            }
            // and once more for the layout's own client size
            view.RelayOutMap(section.GetDC(), cx, cy);
            ExpectFullLayout(view, section.GetDC(), Collected(view), cx, cy, name);
        }
    }
}

// The edit road tells the layout what changed: an edit whose operation
// noted no topic, or only had topics deleted (an undo deletes some too), is
// laid out by checking every topic, and so is a change reported and then
// denied; an edit inside another decides for itself.
TEST(MapRelayoutTest, AnEditThatNamesNoTopicIsCheckedWhole)
{
    using Result = CMapView::EditResult;
    struct Case {
        const char* name;
        std::function<bool(RelayoutView&, CMapTreeNode* deleted, CMapTreeNode* grown)> edit;
    };
    const Case cases[] = {
        {"unnoted",
         [](RelayoutView& v, CMapTreeNode*, CMapTreeNode* grown) {
             return v.EditMap([&]() {
                 grown->m_nSize = 200;
                 return Result::Changed(nullptr);
             });
         }},
        {"deleted only",
         [](RelayoutView& v, CMapTreeNode* deleted, CMapTreeNode* grown) {
             return v.EditMap([&]() {
                 v.DeleteBranch(deleted, FALSE);
                 grown->m_nSize = 200;
                 return Result::Restored(nullptr);
             });
         }},
        {"reported and denied",
         [](RelayoutView& v, CMapTreeNode* deleted, CMapTreeNode* grown) {
             v.EditMap([&]() {
                 v.DeleteBranch(deleted, TRUE);
                 grown->m_nSize = 200;
                 return Result::Unchanged();
             });
             return true;
         }},
        {"unnoted inside noted",
         [](RelayoutView& v, CMapTreeNode* deleted, CMapTreeNode* grown) {
             return v.EditMap([&]() {
                 deleted->m_nHgap = 30;
                 v.NoteTopicChanged(deleted);
                 v.EditMap([&]() {
                     grown->m_nSize = 200;
                     return Result::Restored(nullptr);
                 });
                 return Result::Restored(nullptr);
             });
         }},
    };
    for (const Case& c : cases) {
        RelayoutView view;
        Populate(view);
        std::vector<CMapTreeNode*> topics;
        AllTopics(view, topics);
        CSectionBitmap section(nullptr, kRelayoutCx, kRelayoutCy);
        view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
        ASSERT_TRUE(c.edit(view, topics[6], topics[topics.size() - 3])) << c.name;
        view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
        ExpectFullLayout(view, section.GetDC(), Collected(view), kRelayoutCx, kRelayoutCy, c.name);
    }
}

// Undo and redo tell the layout which topics they restored (values taken
// back, rows of children replaced, topics deleted), and the layout made from
// those alone places every topic as laying the whole map out does.
TEST(MapRelayoutTest, UndosAndRedosLayOutAsTheWholeMapDoes)
{
    for (unsigned seed : {31u, 777u}) {
        RelayoutView view;
        Populate(view);
        view.ClearHistory();
        view.PushSnapshot();
        CSectionBitmap section(nullptr, 16, 16);
        int cx = kRelayoutCx;
        int cy = kRelayoutCy;
        LayOut(view, section.GetDC(), cx, cy);
        std::mt19937 random(seed);
        for (int step = 0; step < 300 && !HasFailure(); ++step) {
            const unsigned kind = random() % 3;
            std::string what;
            if (kind == 0 || !view.CanUndo()) {
                std::vector<const CMapTreeNode*> changed;
                what = RandomEdit(view, random, cx, cy, changed);
                for (const CMapTreeNode* topic : changed)
                    view.NoteTopicChanged(topic);
                view.PushSnapshot();
            } else if (kind == 1) {
                what = view.Undo() ? "undo" : "no undo";
            } else {
                what = view.Redo() ? "redo" : "no redo";
            }
            view.RelayOutMap(section.GetDC(), cx, cy);
            ExpectFullLayout(view, section.GetDC(), Collected(view), cx, cy,
                             "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
        }
    }
}

// An undo that took back one topic's text lays out from that topic: a
// topic elsewhere, grown behind the layout's back, is not looked at (as
// after any noted edit), where a layout of every topic would find it.
TEST(MapRelayoutTest, AnUndoLaysOutFromWhatItRestored)
{
    RelayoutView view;
    Populate(view);
    std::vector<CMapTreeNode*> topics;
    AllTopics(view, topics);
    view.ClearHistory();
    view.PushSnapshot();
    CSectionBitmap section(nullptr, kRelayoutCx, kRelayoutCy);
    view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
    CMapTreeNode* edited = topics[4];
    CMapTreeNode* grown = topics[topics.size() - 3];
    view.EditMap([&]() {
        view.SetTopicText(edited, "改过的文字", CMapBase::EncodeTopicText("改过的文字", 0));
        view.NoteTopicChanged(edited);
        return CMapView::EditResult::ValuesChanged(edited, nullptr);
    });
    view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
    const CRect before = view.FindTopicEntry(grown)->GetBox();
    ASSERT_TRUE(view.Undo());
    grown->m_nSize = 300;
    view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
    view.SettlePlaces();
    EXPECT_EQ(view.FindTopicEntry(grown)->GetBox(), before);
    view.NoteTopicChanged(grown);
    view.DrawMap(section.GetDC(), section.GetBits(), kRelayoutCx, kRelayoutCy);
    view.SettlePlaces();
    EXPECT_NE(view.FindTopicEntry(grown)->GetBox(), before);
}

// What changed behind the layout's back is placed again by a layout of every
// topic: topics of either tree moved by something else, and memos another
// memo of the same text took the place of (as an undo makes them anew),
// whose bubbles nothing has set yet.
TEST(MapRelayoutTest, AWholeLayoutPlacesAgainWhatChangedBehindIt)
{
    struct Case {
        const char* name;
        // whether it changed the topic
        std::function<bool(CMapTreeNode*)> change;
    };
    const Case cases[] = {
        {"moved",
         [](CMapTreeNode* topic) {
             topic->m_x += 7;
             topic->m_y -= 5;
             return true;
         }},
        {"memo made anew",
         [](CMapTreeNode* topic) {
             if (!topic->m_pMemo)
                 return false;
             topic->m_pMemo.reset(new CTopicMemo(topic->m_pMemo->GetTextRef()));
             return true;
         }},
    };
    for (const Case& c : cases) {
        RelayoutView view;
        Populate(view);
        std::vector<CMapTreeNode*> topics;
        AllTopics(view, topics);
        CSectionBitmap section(nullptr, 16, 16);
        const Layout before = LayOut(view, section.GetDC(), kRelayoutCx, kRelayoutCy);
        int changed = 0;
        // (every other topic of both trees, at every depth)
        for (size_t i = 1; i < topics.size(); i += 2) {
            if (!view.IsRootTopic(topics[i]) && c.change(topics[i]))
                ++changed;
        }
        ASSERT_GT(changed, 2) << c.name;
        const Layout after = LayOut(view, section.GetDC(), kRelayoutCx, kRelayoutCy);
        ASSERT_EQ(after.topics.size(), before.topics.size()) << c.name;
        for (size_t i = 0; i < after.topics.size(); ++i) {
            EXPECT_EQ(after.topics[i].at, before.topics[i].at) << c.name << ": topic " << i;
            EXPECT_EQ(after.topics[i].box, before.topics[i].box) << c.name << ": topic " << i;
            EXPECT_EQ(after.topics[i].bubble, before.topics[i].bubble) << c.name << ": topic " << i;
        }
    }
}

// The content reaches as far as the shown topics' boxes and no further,
// whether the memos' bubbles reach beyond the boxes of their branches or
// not, as memos come and go.
TEST(MapRelayoutTest, TheContentIsTheBoxesWhereverMemosReach)
{
    struct Case {
        const char* name;
        std::function<void(CMapTreeNode*)> change;
    };
    const Case cases[] = {
        {"memos as made", [](CMapTreeNode*) {}},
        {"no memos", [](CMapTreeNode* topic) { topic->m_pMemo.reset(); }},
        {"a wide memo each",
         [](CMapTreeNode* topic) { topic->m_pMemo.reset(new CTopicMemo(CString('m', 60) + "\n\n\n行")); }},
        {"memos gone again", [](CMapTreeNode* topic) { topic->m_pMemo.reset(); }},
    };
    RelayoutView view;
    Populate(view);
    std::vector<CMapTreeNode*> topics;
    AllTopics(view, topics);
    // a client smaller than the trees, so that they set the content
    const int cx = 200;
    const int cy = 150;
    CSectionBitmap section(nullptr, cx, cy);
    LayOut(view, section.GetDC(), cx, cy);
    for (const Case& c : cases) {
        for (CMapTreeNode* topic : topics) {
            if (!view.IsRootTopic(topic)) {
                c.change(topic);
                view.NoteTopicChanged(topic);
            }
        }
        view.RelayOutMap(section.GetDC(), cx, cy);
        const Layout kept = Collected(view);
        CRect boxes(0, 0, cx, cy);
        for (const Placed& placed : kept.topics)
            boxes = CMapView::UnionOf(boxes, placed.box);
        EXPECT_EQ(kept.content, boxes) << c.name;
        EXPECT_LT(kept.content.top, 0) << c.name;
        EXPECT_GT(kept.content.right, cx) << c.name;
    }
}
