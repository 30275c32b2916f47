// A large map's first layout measures its shown topics on several threads
// before it places them: the sizes, the boxes and the pixels must be those
// the layout gives when it measures every topic itself, at every zoom, with
// mixed faces, sizes, markers, link marks, empty and many-line texts, memos,
// frames and the user's shifts and gaps, branches of every size; and a
// relayout after an edit must start from them as from its own.
#include "LaidOutMap.h"
#include "MapViewFixture.h"

#include "canvas/CMapLayout.h"

#include <cstring>
#include <string>
#include <vector>

namespace measure_ahead {

const int CX = 1200;
const int CY = 900;
// Enough shown topics for the measures to be made ahead.
const int BRANCHES = 40;
const int LEAVES = 150;

const char* const TEXTS[] = {
    "主题",   "新的思考分支", "two\nlines",     "ends in a feed\n",        "",
    "a\n\nb", "WWW mmm iii",  "标点，。；：“”", "混合 mixed 文字\n第二行", "broken \x81"};
const char* const FACES[] = {"新宋体", "Tahoma", "宋体"};
const int SIZES[] = {100, 150, 300, 80};

void FillMap(CMapView& view)
{
    int n = 0;
    for (int b = 0; b < BRANCHES; ++b) {
        CMapTreeNode* branch = Child(view, b % 2 ? view.GetLeftRoot() : view.GetRightRoot(), TEXTS[b % 10]);
        branch->m_bExpanded = b % 7 != 3; // some branches folded: their topics are not shown
        for (int l = 0; l < LEAVES; ++l, ++n) {
            CMapTreeNode* leaf = Child(view, branch, TEXTS[(n * 7) % 10]);
            leaf->m_strFont = FACES[n % 3];
            leaf->m_nSize = SIZES[(n / 3) % 4];
            leaf->m_icon.m_nFlag = n % 5 == 0;
            leaf->m_nIconPlacement = n % 10 == 0;
            leaf->m_attachment.m_nFlag = n % 11 == 0;
            if (n % 97 == 0)
                leaf->m_pMemo.reset(new CTopicMemo("备注\nmemo"));
            // the user's shifts and gaps, down and up, on leaves
            if (n % 53 == 0)
                leaf->m_nVshift = n % 106 == 0 ? 25 : -18;
            if (n % 61 == 0)
                leaf->m_nHgap = 30;
        }
        // and on branches, with a memo and a frame round some
        if (b % 6 == 1)
            branch->m_nVshift = b % 12 == 1 ? 40 : -35;
        if (b % 9 == 2)
            branch->m_nHgap = -15;
        if (b % 8 == 5)
            branch->m_pMemo.reset(new CTopicMemo(b % 16 == 5 ? "" : "分支备注"));
        branch->m_nBoundary = b % 10 == 4;
    }
    // Branches larger than a thread takes at once: the topics above them are
    // placed by the layout, beside runs of smaller branches at every level.
    const int LARGE = 2500;
    CMapTreeNode* large = Child(view, view.GetRightRoot(), "大分支\nlarge");
    large->m_nVshift = -30;
    large->m_pMemo.reset(new CTopicMemo("大分支的备注"));
    CMapTreeNode* many = nullptr;
    for (int s = 0; s < 4; ++s) {
        CMapTreeNode* sub = Child(view, large, TEXTS[s + 1]);
        sub->m_nVshift = s == 2 ? 20 : 0;
        // one of them larger again, its leaves in runs of their own
        const int leaves = s == 1 ? LARGE : LARGE / 3;
        for (int l = 0; l < leaves; ++l, ++n) {
            CMapTreeNode* leaf = Child(view, sub, TEXTS[(n * 3) % 10]);
            leaf->m_nSize = SIZES[n % 4];
            if (n % 89 == 0)
                leaf->m_pMemo.reset(new CTopicMemo("深处的备注"));
            if (n % 101 == 0)
                leaf->m_nVshift = n % 202 == 0 ? 12 : -12;
        }
        if (s == 1)
            many = sub;
    }
    // a small branch between large ones, and one inside the largest
    Child(view, large, "小")->m_nVshift = 15;
    Child(view, many, "末尾")->m_pMemo.reset(new CTopicMemo("末尾的备注"));
    CMapTreeNode* left = Child(view, view.GetLeftRoot(), "左边的大分支");
    for (int l = 0; l < LARGE; ++l, ++n) {
        CMapTreeNode* leaf = Child(view, left, TEXTS[n % 10]);
        leaf->m_nHgap = n % 7 == 0 ? 20 : 0;
    }
}

// A flat map: more children under the centre than the threads take as
// branches of their own, so the walk of the whole right tree goes to one
// thread; some of them with children, memos and shifts.
void FillFlatMap(CMapView& view)
{
    for (int n = 0; n < 9000; ++n) {
        CMapTreeNode* topic = Child(view, view.GetRightRoot(), TEXTS[n % 10]);
        topic->m_nSize = SIZES[n % 4];
        if (n % 300 == 0) {
            topic->m_pMemo.reset(new CTopicMemo("平的备注"));
            for (int c = 0; c < 5; ++c)
                Child(view, topic, TEXTS[(n + c) % 10]);
        }
        if (n % 77 == 0)
            topic->m_nVshift = n % 154 == 0 ? 14 : -9;
    }
    for (int n = 0; n < 200; ++n)
        Child(view, view.GetLeftRoot(), TEXTS[n % 10])->m_strFont = FACES[n % 3];
}

// The map drawn (laid out first) by a layout whose measures are made on
// that many threads, then again after `edit`.
class MeasuredMap {
public:
    MeasuredMap(unsigned nThreads, int nZoom, void (*fill)(CMapView&) = FillMap) : m_section(nullptr, CX, CY)
    {
        CMapLayout::SetMeasureThreads(nThreads);
        fill(m_view);
        m_view.SetZoom(nZoom);
    }
    ~MeasuredMap() { CMapLayout::SetMeasureThreads(0); }

    laid_out::Result Draw() { return laid_out::Draw(m_view, m_section); }
    // A leaf's text changes and a folded branch opens.
    void Edit()
    {
        CMapTreeNode* leaf = m_view.GetRightRoot()->m_pFirstChild->m_pFirstChild;
        m_view.SetTopicText(leaf, "a much longer text than before",
                            CMapBase::EncodeTopicText("a much longer text than before", 0));
        for (CMapTreeNode* branch = m_view.GetLeftRoot()->m_pFirstChild; branch != nullptr;
             branch = branch->m_pNextSibling)
            branch->m_bExpanded = TRUE;
    }

private:
    TestView m_view;
    CSectionBitmap m_section;
};

} // namespace measure_ahead

TEST(MapMeasureAheadTest, MeasuresMadeOnSeveralThreadsAreTheLayoutsOwn)
{
    struct Case {
        unsigned threads;
        int zoom;
    } const cases[] = {{2, 100}, {5, 100}, {3, 150}, {4, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, zoom " + std::to_string(c.zoom));
        measure_ahead::MeasuredMap own(1, c.zoom);
        const laid_out::Result ownFirst = own.Draw();
        own.Edit();
        const laid_out::Result ownEdited = own.Draw();

        measure_ahead::MeasuredMap ahead(c.threads, c.zoom);
        const laid_out::Result aheadFirst = ahead.Draw();
        laid_out::ExpectSame(aheadFirst, ownFirst);
        ahead.Edit();
        laid_out::ExpectSame(ahead.Draw(), ownEdited);
    }
}

TEST(MapMeasureAheadTest, AFlatMapMeasuredOnSeveralThreadsIsTheLayoutsOwn)
{
    measure_ahead::MeasuredMap own(1, 100, measure_ahead::FillFlatMap);
    const laid_out::Result ownFirst = own.Draw();
    measure_ahead::MeasuredMap ahead(4, 100, measure_ahead::FillFlatMap);
    laid_out::ExpectSame(ahead.Draw(), ownFirst);
}
