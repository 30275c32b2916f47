// The paint index: what the draw passes draw, found by where it lies, so
// that a paint of the window or an output band touches only the pieces
// that reach into it instead of walking the whole map.
#include "canvas/CMapView.h"

#include <algorithm>

namespace {

bool s_bPaintIndexUsed = true;

// The dashed stroke and the arrowhead of a relationship line.
const int CURVE_REACH = 16;

} // namespace

void CMapView::SetPaintIndexUsed(bool bUsed)
{
    s_bPaintIndexUsed = bUsed;
}

bool CMapView::IsPaintIndexReady() const
{
    return s_bPaintIndexUsed && m_paintIndex.IsFinished();
}

// Called at the end of every layout, from the records it left: the pieces
// in the order the whole walk draws them (the right tree, the left tree,
// then the objects round them).
void CMapView::BuildPaintIndex(CDC* pDC)
{
    DropPaintIndex();
    IndexTopics(pDC, GetRightRoot(), true);
    IndexTopics(pDC, GetLeftRoot(), false);
    IndexMapObjects(pDC);
    m_paintIndex.Finish();
}

void CMapView::DropPaintIndex()
{
    m_paintIndex.Reset();
    m_paintItems.clear();
}

void CMapView::AddPaintItem(const CRect& bounds, PaintKind nKind, void* pObject, void* pOther, CPoint pt,
                            bool bRight)
{
    // a pixel more all round: the visibility tests count the edges in
    CRect reach = bounds;
    reach.InflateRect(1, 1);
    m_paintIndex.Add(reach);
    m_paintItems.push_back({pObject, pOther, pt, nKind, bRight});
}

// The pieces that meet the surface, in the whole walk's order; the selected
// line's handles come where the whole walk draws them, before the lines.
void CMapView::DrawIndexedPieces(CDC* pDC)
{
    m_paintIndex.Query(m_rcClient - m_ptOrigin, m_paintHits);
    bool handlesDrawn = false;
    for (unsigned id : m_paintHits) {
        const PaintItem& item = m_paintItems[id];
        if (!handlesDrawn && item.nKind >= PAINT_LINK) {
            DrawRelationHandles(pDC);
            handlesDrawn = true;
        }
        DrawPaintItem(pDC, item);
    }
    if (!handlesDrawn)
        DrawRelationHandles(pDC);
}

void CMapView::DrawPaintItem(CDC* pDC, const PaintItem& item)
{
    auto* topic = static_cast<CMapTreeNode*>(item.pObject);
    switch (item.nKind) {
    case PAINT_CONNECTOR:
        DrawConnector(topic, static_cast<const CMapTreeNode*>(item.pOther), item.pt, item.bRight);
        break;
    case PAINT_KNOB:
        DrawTopicKnob(topic, item.pt, item.bRight);
        break;
    case PAINT_TOPIC:
        DrawTopic(pDC, topic, topic->m_text.m_strText, topic->m_x, topic->m_y, item.pt.x, item.pt.y);
        break;
    case PAINT_LINK:
        DrawRelationLine(pDC, *static_cast<CMapLink*>(item.pObject));
        break;
    case PAINT_PICTURE:
        DrawPicture(pDC, static_cast<CMapPicture*>(item.pObject));
        break;
    case PAINT_FLOAT:
        DrawFloatingTopic(pDC, static_cast<CMapFloatNode*>(item.pObject));
        break;
    case PAINT_BOUNDARY:
        DrawBoundary(topic);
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
