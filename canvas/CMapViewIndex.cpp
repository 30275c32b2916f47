// What a paint of the window or an output band draws, found by where it
// lies, so that it touches only the pieces that reach into it instead of
// walking the whole map: the trees walked down to the branches that reach
// it, and the paint index of the objects round them.
#include "canvas/CMapView.h"

#include <algorithm>

namespace {

bool s_bPaintIndexUsed = true;

// The dashed stroke and the arrowhead of a relationship line.
const int CURVE_REACH = 16;

// A paint of fewer pixels draws its shapes itself: handing them to a
// second thread would cost more than it saves.
const long long PREPARED_PAINT_PIXELS = 1 << 17;

} // namespace

void CMapView::SetPaintIndexUsed(bool bUsed)
{
    s_bPaintIndexUsed = bUsed;
}

bool CMapView::IsPaintIndexReady() const
{
    return s_bPaintIndexUsed && m_paintIndex.IsFinished();
}

// Called at the end of every layout, from what it placed: the objects in
// the order the whole walk draws them.
void CMapView::BuildPaintIndex(CDC* pDC)
{
    DropPaintIndex();
    IndexMapObjects(pDC);
    m_paintIndex.Finish();
}

void CMapView::DropPaintIndex()
{
    m_paintIndex.Reset();
    m_paintItems.clear();
}

void CMapView::AddPaintItem(const CRect& bounds, PaintKind nKind, void* pObject)
{
    // a pixel more all round: the visibility tests count the edges in
    CRect reach = bounds;
    reach.InflateRect(1, 1);
    m_paintIndex.Add(reach);
    m_paintItems.push_back({pObject, nKind});
}

// The trees, the selected line's handles, then the objects that meet the
// surface, with the boundaries where the whole walk draws them: after the
// floating topics, the left tree's first.
void CMapView::DrawIndexedPieces(CDC* pDC)
{
    m_paintIndex.Query(m_rcClient - m_ptOrigin, m_paintHits);
    std::vector<const CMapTreeNode*> boundaries[2];
    m_shownPieces.clear();
    CollectShownBranch(pDC, GetRightRoot(), true, boundaries[1]);
    CollectShownBranch(pDC, GetLeftRoot(), false, boundaries[0]);
    // a large paint's branches and relationship lines are rasterised on the
    // canvas's thread, in the order they are drawn, while the topics are drawn
    if (static_cast<long long>(m_rcClient.Width()) * m_rcClient.Height() >= PREPARED_PAINT_PIXELS) {
        for (const ShownPiece& piece : m_shownPieces) {
            if (piece.pChild != nullptr)
                PrepareConnector(piece.pTopic, piece.pChild, piece.childBox, piece.branch.start,
                                 piece.bRight);
        }
        PrepareRelationLines();
        Canvas().StartPrepared();
    }
    for (const ShownPiece& piece : m_shownPieces) {
        if (piece.pChild != nullptr) {
            DrawConnector(piece.pTopic, piece.pChild, piece.childBox, piece.branch.start, piece.bRight);
        } else {
            DrawTopicKnob(piece.pTopic, piece.branch.knob, piece.bRight);
            DrawTopic(pDC, piece.pTopic, piece.pTopic->m_text.m_strText, piece.pTopic->m_x, piece.pTopic->m_y,
                      piece.branch.size.cx, piece.branch.size.cy);
        }
    }
    DrawRelationHandles(pDC);
    bool boundariesDrawn = false;
    auto drawBoundaries = [&]() {
        for (const std::vector<const CMapTreeNode*>& side : boundaries) {
            for (const CMapTreeNode* topic : side)
                DrawBoundary(topic);
        }
        boundariesDrawn = true;
    };
    for (unsigned id : m_paintHits) {
        const PaintItem& item = m_paintItems[id];
        if (!boundariesDrawn && item.nKind == PAINT_DECORATION)
            drawBoundaries();
        DrawPaintItem(pDC, item);
    }
    if (!boundariesDrawn)
        drawBoundaries();
}

// A branch is passed over when its reach, where its pending move puts it,
// stays off the surface: all it would draw lies inside. The branch to a
// child passed over may still cross the surface; it is drawn to the
// child's box as the move puts it.
void CMapView::CollectShownBranch(CDC* pDC, const CMapTreeNode* pTopic, bool bRight,
                                  std::vector<const CMapTreeNode*>& boundaries)
{
    const bool expanded = pTopic->m_bExpanded != 0;
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            const TopicPlace& kid = ShownPlace(child);
            if (kid.bBounds && MeetsSurface(kid.reach + CPoint(kid.nColumn, kid.nStart) + kid.pending))
                CollectShownBranch(pDC, child, bRight, boundaries);
        }
    }
    const BranchStart branch = GetBranchStart(pTopic, MeasureTopic(pDC, pTopic), bRight);
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            // the branch runs from the start to the child's box: within the
            // child's reach and the start
            const TopicPlace& kid = ShownPlace(child);
            const CRect span = UnionOf(kid.reach + CPoint(kid.nColumn, kid.nStart) + kid.pending,
                                       CRect(branch.start, branch.start));
            if (!kid.bBounds || !MeetsSurface(span))
                continue;
            const CLayoutRecord* record = FindTopicEntry(child);
            if (record != nullptr)
                m_shownPieces.push_back({pTopic, child, record->GetBox() + kid.pending, branch, bRight});
        }
    }
    m_shownPieces.push_back({pTopic, nullptr, CRect(), branch, bRight});
    if (pTopic->m_nBoundary && !IsRootTopic(pTopic) && FindTopicEntry(pTopic) != nullptr)
        boundaries.push_back(pTopic);
}

void CMapView::PrepareRelationLines()
{
    for (unsigned id : m_paintHits)
        if (m_paintItems[id].nKind == PAINT_LINK)
            PrepareRelationLine(*static_cast<const CMapLink*>(m_paintItems[id].pObject));
}

void CMapView::DrawPaintItem(CDC* pDC, const PaintItem& item)
{
    switch (item.nKind) {
    case PAINT_LINK:
        DrawRelationLine(pDC, *static_cast<CMapLink*>(item.pObject));
        break;
    case PAINT_PICTURE:
        DrawPicture(pDC, static_cast<CMapPicture*>(item.pObject));
        break;
    case PAINT_FLOAT:
        DrawFloatingTopic(pDC, static_cast<CMapFloatNode*>(item.pObject));
        break;
    case PAINT_DECORATION:
        DrawDecoration(pDC, *static_cast<CMapCurve*>(item.pObject));
        break;
    }
}

// A curve lies inside the hull of its four points. Its label's glyphs stand
// across it a line height per line, and the last glyph of a line may run
// past the curve's end along its direction: a few line heights round the
// points hold them all.
CRect CMapView::CurveLabelBounds(const CPoint (&pts)[4], const CString& strText, LPCSTR pszFace, int nSize)
{
    CRect bounds(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (const CPoint& pt : pts) {
        bounds.left = std::min<LONG>(bounds.left, pt.x);
        bounds.top = std::min<LONG>(bounds.top, pt.y);
        bounds.right = std::max<LONG>(bounds.right, pt.x);
        bounds.bottom = std::max<LONG>(bounds.bottom, pt.y);
    }
    int reach = CURVE_REACH;
    if (!strText.IsEmpty()) {
        LPCSTR text = strText;
        const int lines = 1 + static_cast<int>(std::count(text, text + strText.GetLength(), '\n'));
        reach += (lines + 3) * TextHeight(pszFace, nSize);
    }
    bounds.InflateRect(reach, reach);
    return bounds;
}
