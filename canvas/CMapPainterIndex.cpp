// What a paint of the window or an output band draws, found by where it
// lies, so that it touches only the pieces that reach into it instead of
// walking the whole map: the trees walked down to the branches that reach
// it, and the paint index of the objects round them.
#include "canvas/CMapPainter.h"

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

void CMapPainter::SetIndexUsed(bool bUsed)
{
    s_bPaintIndexUsed = bUsed;
}

bool CMapPainter::IsIndexUsed()
{
    return s_bPaintIndexUsed;
}

// The objects in the order the whole walk draws them.
void CMapPainter::BuildIndex(CMapView& view, CDC* pDC, CPoint origin)
{
    view.DropPaintIndex();
    IndexMapObjects(view, pDC, origin);
    view.m_paintIndex.Finish();
}

void CMapPainter::AddPaintItem(CMapView& view, const CRect& bounds, int nKind, void* pObject)
{
    // a pixel more all round: the visibility tests count the edges in
    CRect reach = bounds;
    reach.InflateRect(1, 1);
    view.m_paintIndex.Add(reach);
    view.m_paintItems.push_back({pObject, static_cast<CMapView::PaintKind>(nKind)});
}

// The objects DrawMapObjects draws after the selected line's handles, in
// its order, each with the bounds it may reach.
void CMapPainter::IndexMapObjects(CMapView& view, CDC* pDC, CPoint origin)
{
    for (CMapLink& link : view.GetLinks()) {
        CPoint pts[4];
        if (!view.RelationCurve(link, origin, pts))
            continue;
        if (link.m_nStyle != 1) {
            AddPaintItem(view,
                         CurveLabelBounds(view, pts, link.m_strLabel, link.m_strFont, link.m_nSize) - origin,
                         CMapView::PAINT_LINK, &link);
            continue;
        }
        CPoint elbow[4];
        if (!ElbowPoints(link, pts[0], pts[3], elbow))
            continue;
        // the label stands beside the vertical run, either way
        const CSize label = view.MeasureText(pDC, link.m_strLabel, link.m_strFont, link.m_nSize);
        const int x = elbow[1].x;
        const int minY = std::min(elbow[0].y, elbow[3].y);
        const int maxY = std::max(elbow[0].y, elbow[3].y);
        CRect bounds(std::min({elbow[0].x, elbow[3].x, x - label.cx - 4}), minY - label.cy,
                     std::max({elbow[0].x, elbow[3].x, x + label.cx + 4}), maxY + label.cy);
        bounds.InflateRect(4, 4);
        AddPaintItem(view, bounds - origin, CMapView::PAINT_LINK, &link);
    }
    view.GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        auto* picture = static_cast<CMapPicture*>(object);
        AddPaintItem(view, PictureFrame(*picture), CMapView::PAINT_PICTURE, picture);
    });
    view.GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        auto* topic = static_cast<CMapFloatNode*>(object);
        AddPaintItem(view, CMapView::FloatFrame(*topic), CMapView::PAINT_FLOAT, topic);
    });
    for (CMapCurve& curve : view.GetCurves()) {
        CPoint pts[4];
        if (!view.DecorationCurve(curve, origin, pts))
            continue;
        const CMapTreeNode* topic = curve.m_pTopic;
        AddPaintItem(view,
                     CurveLabelBounds(view, pts, curve.m_strLabel, topic->m_strFont, topic->m_nSize) - origin,
                     CMapView::PAINT_DECORATION, &curve);
    }
}

// The trees, the selected line's handles, then the objects that meet the
// surface, with the boundaries where the whole walk draws them: after the
// floating topics, the left tree's first.
void CMapPainter::DrawIndexedPieces()
{
    m_view.m_paintIndex.Query(m_rcDrawn - m_ptOrigin, m_paintHits);
    std::vector<const CMapTreeNode*> boundaries[2];
    m_shownPieces.clear();
    CollectShownBranch(m_view.GetRightRoot(), true, boundaries[1]);
    CollectShownBranch(m_view.GetLeftRoot(), false, boundaries[0]);
    // a large paint's branches and relationship lines are rasterised on the
    // canvas's thread, in the order they are drawn, while the topics are drawn
    if (static_cast<long long>(m_rcDrawn.Width()) * m_rcDrawn.Height() >= PREPARED_PAINT_PIXELS) {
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
            DrawTopic(piece.pTopic, piece.pTopic->m_text.m_strText, piece.pTopic->m_x, piece.pTopic->m_y,
                      piece.branch.size.cx, piece.branch.size.cy);
        }
    }
    DrawRelationHandles();
    bool boundariesDrawn = false;
    auto drawBoundaries = [&]() {
        for (const std::vector<const CMapTreeNode*>& side : boundaries) {
            for (const CMapTreeNode* topic : side)
                DrawBoundary(topic);
        }
        boundariesDrawn = true;
    };
    for (unsigned id : m_paintHits) {
        if (!boundariesDrawn && m_view.m_paintItems[id].nKind == CMapView::PAINT_DECORATION)
            drawBoundaries();
        DrawPaintItem(id);
    }
    if (!boundariesDrawn)
        drawBoundaries();
}

// A branch is passed over when its reach, where its pending move puts it,
// stays off the surface: all it would draw lies inside. The branch to a
// child passed over may still cross the surface; it is drawn to the
// child's box as the move puts it.
void CMapPainter::CollectShownBranch(const CMapTreeNode* pTopic, bool bRight,
                                     std::vector<const CMapTreeNode*>& boundaries)
{
    const bool expanded = pTopic->m_bExpanded != 0;
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            const CMapView::TopicPlace& kid = m_view.ShownPlace(child);
            if (kid.bBounds &&
                MeetsSurface(kid.reach + CPoint(kid.nColumn, kid.nStart) + m_view.PendingMove(child)))
                CollectShownBranch(child, bRight, boundaries);
        }
    }
    const BranchStart branch = GetBranchStart(pTopic, TopicSize(pTopic), bRight);
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            // the branch runs from the start to the child's box: within the
            // child's reach and the start
            const CMapView::TopicPlace& kid = m_view.ShownPlace(child);
            const CPoint move = m_view.PendingMove(child);
            const CRect span = CMapView::UnionOf(kid.reach + CPoint(kid.nColumn, kid.nStart) + move,
                                                 CRect(branch.start, branch.start));
            if (!kid.bBounds || !MeetsSurface(span))
                continue;
            const CLayoutRecord* record = m_view.FindTopicEntry(child);
            if (record != nullptr)
                m_shownPieces.push_back({pTopic, child, record->GetBox() + move, branch, bRight});
        }
    }
    m_shownPieces.push_back({pTopic, nullptr, CRect(), branch, bRight});
    if (pTopic->m_nBoundary && !m_view.IsRootTopic(pTopic) && m_view.FindTopicEntry(pTopic) != nullptr)
        boundaries.push_back(pTopic);
}

void CMapPainter::PrepareRelationLines()
{
    for (unsigned id : m_paintHits)
        if (m_view.m_paintItems[id].nKind == CMapView::PAINT_LINK)
            PrepareRelationLine(*static_cast<const CMapLink*>(m_view.m_paintItems[id].pObject));
}

void CMapPainter::DrawPaintItem(unsigned nId)
{
    const CMapView::PaintItem& item = m_view.m_paintItems[nId];
    switch (item.nKind) {
    case CMapView::PAINT_LINK:
        DrawRelationLine(*static_cast<const CMapLink*>(item.pObject));
        break;
    case CMapView::PAINT_PICTURE:
        DrawPicture(static_cast<const CMapPicture*>(item.pObject));
        break;
    case CMapView::PAINT_FLOAT:
        DrawFloatingTopic(static_cast<const CMapFloatNode*>(item.pObject));
        break;
    case CMapView::PAINT_DECORATION:
        DrawDecoration(*static_cast<const CMapCurve*>(item.pObject));
        break;
    }
}

// A curve lies inside the hull of its four points. Its label's glyphs stand
// across it a line height per line, and the last glyph of a line may run
// past the curve's end along its direction: a few line heights round the
// points hold them all.
CRect CMapPainter::CurveLabelBounds(CMapView& view, const CPoint (&pts)[4], const CString& strText,
                                    LPCSTR pszFace, int nSize)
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
        reach += (lines + 3) * view.TextHeight(pszFace, nSize);
    }
    bounds.InflateRect(reach, reach);
    return bounds;
}
