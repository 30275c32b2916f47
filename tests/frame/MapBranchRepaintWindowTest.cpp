// Keys that move branches and scroll the window over long branches, dashed
// lines and a chain past the window's edge: after each the window is what a
// repaint of the whole window shows.
#include "MapRepaintFixture.h"

#include "canvas/MapViewFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// A step of a keystroke table: the topic selected first (none: the
// selection as the last key left it), the key and whether Ctrl is held.
struct KeyStep {
    const char* what;
    std::function<CMapTreeNode*(CMapView&)> select;
    UINT vk;
    bool ctrl;
};

// The right tree's last branch, with its five topics (the first of two
// lines); the chain four levels deep that the fixture's subclass hangs
// below its second topic.
CMapTreeNode* BranchWithTopics(CMapView& view)
{
    CMapTreeNode* branch = view.GetRightRoot()->m_pFirstChild;
    while (branch->m_pNextSibling != nullptr)
        branch = branch->m_pNextSibling;
    return branch;
}
CMapTreeNode* Deepest(CMapView& view)
{
    CMapTreeNode* topic = BranchWithTopics(view)->m_pFirstChild->m_pNextSibling;
    while (topic->m_pFirstChild != nullptr)
        topic = topic->m_pFirstChild;
    return topic;
}
// A leaf whose box is taller than one line: a child of one line leaves
// the rows round it where they are.
CMapTreeNode* TwoLineTopic(CMapView& view)
{
    return BranchWithTopics(view)->m_pFirstChild;
}
CMapTreeNode* LastOfLeftTree(CMapView& view)
{
    CMapTreeNode* topic = view.GetLeftRoot()->m_pFirstChild;
    while (topic->m_pNextSibling != nullptr)
        topic = topic->m_pNextSibling;
    return topic->m_pFirstChild;
}

CMapTreeNode* ParentOfDeepest(CMapView& view)
{
    return Deepest(view)->m_pParent;
}

class MapBranchRepaintTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        CMapTreeNode* topic = BranchWithTopics(View())->m_pFirstChild->m_pNextSibling;
        for (int level = 1; level <= 4; ++level)
            topic = View().AppendChild(topic, ("深处 " + std::to_string(level)).c_str(), 0x000080, FALSE);
        // the history starts from this map: an undo goes back to it
        View().PushSnapshot();
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
        WholeRepaint();
    }

    // An arrow key that brings a topic off the window into view, and the
    // sign of the map's move on each axis.
    struct ScrollStep {
        KeyStep step;
        int dx, dy;
    };
    // Down the left side's branches and back up, each by less than a window.
    static std::vector<ScrollStep> DownAndUpTheLeftSide()
    {
        const std::function<CMapTreeNode*(CMapView&)> same;
        const auto leftRoot = [](CMapView& view) { return view.GetLeftRoot(); };
        return {
            {{"Left from the left side's root to its first branch", leftRoot, VK_LEFT, false}, 0, 1},
            {{"Down to the second branch", same, VK_DOWN, false}, 0, 0},
            {{"Down to the third branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the fourth branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the fifth branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the last branch", same, VK_DOWN, false}, 0, -1},
            {{"Up to the fifth branch", same, VK_UP, false}, 0, 0},
            {{"Up to the fourth branch", same, VK_UP, false}, 0, 1},
            {{"Up to the third branch", same, VK_UP, false}, 0, 1},
            {{"Up to the second branch", same, VK_UP, false}, 0, 1},
            {{"Up to the first branch", same, VK_UP, false}, 0, 1},
        };
    }
    // Presses the keys in turn; each after the first moves the map by less
    // than a window, in one move of the window's pixels, and after each the
    // window is what a repaint of the whole window shows (saved as NAME.bmp
    // when not).
    void ScrollIntoViewAndCompare(const std::vector<ScrollStep>& steps, const std::string& name)
    {
        CRect client;
        View().GetClientRect(&client);
        for (const ScrollStep& s : steps) {
            SCOPED_TRACE(s.step.what);
            if (s.step.select) {
                View().SelectTopic(s.step.select(View()));
                WholeWindowRepaint();
            }
            const CPoint origin = View().GetOrigin();
            Press(KeyWindow(), s.step.vk, s.step.ctrl);
            const CSize move = View().GetOrigin() - origin;
            EXPECT_EQ((move.cx > 0) - (move.cx < 0), s.dx) << move.cx;
            EXPECT_EQ((move.cy > 0) - (move.cy < 0), s.dy) << move.cy;
            if (&s != &steps.front()) {
                EXPECT_LT(std::abs(move.cx), client.Width()) << "less than a window";
                EXPECT_LT(std::abs(move.cy), client.Height()) << "less than a window";
            }
            EXPECT_EQ(DifferencesFromAWholeRepaint(name), 0);
            if (HasFailure())
                return;
        }
    }
};

} // namespace

// Keys that move whole branches and scroll the map: a branch deleted and
// brought back by Ctrl+Z (the branches below it move up and down), folded
// and unfolded, topics inserted and deleted deep in a branch, and the
// arrows and inserts that bring topics far off into view (the window
// moves what it shows and paints what comes in). After each the window,
// its scroll bars included, is what a repaint of the whole window shows.
TEST_F(MapBranchRepaintTest, AfterEachKeyThatMovesABranchTheWindowIsWhatAWholeRepaintShows)
{
    const std::function<CMapTreeNode*(CMapView&)> same;
    const KeyStep steps[] = {
        {"Delete a branch", BranchWithTopics, VK_DELETE, false},
        {"Ctrl+Z brings it back", same, 'Z', true},
        {"Ctrl+Y takes it again", same, 'Y', true},
        {"Ctrl+Z once more", same, 'Z', true},
        {"fold a branch", BranchWithTopics, VK_OEM_MINUS, false},
        {"unfold it", same, VK_OEM_PLUS, false},
        {"Insert deep in a branch", Deepest, VK_INSERT, false},
        {"a letter there", same, 'B', false},
        {"Enter", same, VK_RETURN, false},
        {"a digit", same, '8', false},
        {"Enter stores it", same, VK_RETURN, false},
        {"a digit as wide", same, '9', false},
        {"Enter stores it in the same box", same, VK_RETURN, false},
        {"Enter inserts a sibling", same, VK_RETURN, false},
        {"Delete it", same, VK_DELETE, false},
        {"Ctrl+Z", same, 'Z', true},
        {"Insert below a topic of two lines", TwoLineTopic, VK_INSERT, false},
        {"Delete the new topic: nothing else moves", same, VK_DELETE, false},
        {"Insert far out on the left", LastOfLeftTree, VK_INSERT, false},
        {"Right to the new topic's parent", same, VK_RIGHT, false},
        {"Down to the next topic", same, VK_DOWN, false},
        {"Down again", same, VK_DOWN, false},
        {"Right to its branch", same, VK_RIGHT, false},
        {"Right towards the centre", same, VK_RIGHT, false},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.select) {
            View().SelectTopic(step.select(View()));
            WholeRepaint();
        }
        const auto before = WindowShot();
        Press(KeyWindow(), step.vk, step.ctrl);
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect window;
        View().GetWindowRect(&window);
        const CRect all(0, 0, window.Width(), window.Height());
        EXPECT_GT(Differences(*before, *whole, all), 0) << "the key changed nothing";
        EXPECT_EQ(Differences(*shot, *whole, all), 0);
        if (HasFailure()) {
            Save(*shot, "branch-key.bmp");
            Save(*whole, "branch-key-whole.bmp");
            return;
        }
    }
}

// The window moves what it shows and paints only what came in (a whole
// window's move paints it all): the pixels moved and the ones painted, the
// thick branches from the central topic crossing the window's edges
// included, are what a repaint of the whole window shows.
TEST_F(MapBranchRepaintTest, AScrollIntoViewShowsWhatAWholeRepaintShows)
{
    std::vector<ScrollStep> steps = DownAndUpTheLeftSide();
    steps.push_back({{"Right out to the deepest topic", ParentOfDeepest, VK_RIGHT, false}, 1, -1});
    ScrollIntoViewAndCompare(steps, "scroll-key");
}

// Dashed lines crossing the window's edges: a frame round each branch of
// the left side and round the right side's branch with the deep chain,
// relationship curves across the centre and out to the deepest topic, an
// elbow line down the whole left side. A dashed line is cut to the dashes
// near the window, which must be the whole line's dashes wherever the
// window stands.
TEST_F(MapBranchRepaintTest, AScrollIntoViewShowsTheDashedLinesAWholeRepaintShows)
{
    std::vector<CMapTreeNode*> left;
    for (CMapTreeNode* branch = View().GetLeftRoot()->m_pFirstChild; branch != nullptr;
         branch = branch->m_pNextSibling) {
        branch->m_nBoundary = 1;
        left.push_back(branch);
    }
    BranchWithTopics(View())->m_nBoundary = 1;
    CMapTreeNode* firstRight = View().GetRightRoot()->m_pFirstChild;
    CMapLink* across = AddTestLink(View(), firstRight->m_pFirstChild, LastOfLeftTree(View()), 0);
    across->m_nStartShift = 300;
    across->m_nEndShift = -200;
    across->m_nEndGap = -90;
    CMapLink* outwards = AddTestLink(View(), left.front()->m_pFirstChild, Deepest(View()), 0);
    outwards->m_nStartGap = -150;
    outwards->m_nEndGap = 250;
    outwards->m_nEndShift = 170;
    AddTestLink(View(), left.front(), left.back()->m_pFirstChild->m_pNextSibling, 1);
    // the zoom set back to 100 % lays the whole map out afresh
    View().Zoom(2);
    View().PushSnapshot();
    testing_support::PumpMessages();
    WholeWindowRepaint();
    const std::function<CMapTreeNode*(CMapView&)> same;
    std::vector<ScrollStep> steps = DownAndUpTheLeftSide();
    const ScrollStep sideways[] = {
        {{"Left to its first topic", same, VK_LEFT, false}, 1, 1},
        {{"Down to its second topic", same, VK_DOWN, false}, 0, 0},
        {{"Right back to the branch", same, VK_RIGHT, false}, 0, 0},
        {{"Down to the second branch", same, VK_DOWN, false}, 0, -1},
    };
    steps.insert(steps.end(), std::begin(sideways), std::end(sideways));
    ScrollIntoViewAndCompare(steps, "scroll-dashed");
}

// A chain that runs on past the window's right edge, walked out with
// Right: each key brings the next topic in, and the straight branch from
// its knob to the topic after it, still wholly off the window, crosses the
// window's edge. That piece of the branch is drawn by every paint, the one
// before the map moves as well as a repaint of the whole window.
TEST_F(MapBranchRepaintTest, AScrollAlongAChainPastTheWindowsEdgeShowsWhatAWholeRepaintShows)
{
    CMapTreeNode* const fourth = Deepest(View());
    CMapTreeNode* topic = fourth;
    for (int level = 5; level <= 9; ++level)
        topic = View().AppendChild(topic, ("深处 " + std::to_string(level)).c_str(), 0x000080, FALSE);
    // the zoom set back to 100 % lays the whole map out afresh
    View().Zoom(2);
    View().PushSnapshot();
    testing_support::PumpMessages();
    WholeWindowRepaint();
    const std::function<CMapTreeNode*(CMapView&)> same;
    const std::vector<ScrollStep> steps = {
        {{"Right from the fourth level to the fifth", [fourth](CMapView&) { return fourth; }, VK_RIGHT,
          false},
         -1,
         -1},
        {{"Right to the sixth level", same, VK_RIGHT, false}, -1, 0},
        {{"Right to the seventh level", same, VK_RIGHT, false}, -1, 0},
        {{"Right to the eighth level", same, VK_RIGHT, false}, -1, 0},
    };
    ScrollIntoViewAndCompare(steps, "scroll-chain");
    if (HasFailure())
        return;
    // the branch from the eighth level's knob to the last crosses the
    // window's right edge: the client area's last column shows it
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    client -= window.TopLeft();
    const auto whole = WholeWindowRepaint();
    EXPECT_GT(
        whole->CountNot(RGB(255, 255, 255), CRect(client.right - 1, client.top, client.right, client.bottom)),
        0);
}
