// What lies over and around the trees: the selected relationship line's
// handles, the relationship lines with their labels, the pictures, the
// floating topics, the boundaries and the decorations, drawn where the
// layout placed them.
#include "canvas/CMapPainter.h"

#include "canvas/CMapView.h"
#include "imaging/CRasterImage.h"

#include <algorithm>

namespace {

// The window colour of an unselected floating topic's box; the selected one takes
// SELECTED_BACKGROUND instead.
const COLORREF FLOAT_BACKGROUND = 0xFFFFFF;
const COLORREF BOUNDARY_COLOR = 0xC0C0C0;
const COLORREF PICTURE_SELECTION_COLOR = 0xFF0000;
// An elbow line's vertical runs this far outside the outer of its topics.
const int ELBOW_OFFSET = 30;
// PrepareRelationLine and DrawRelationCurve both pass this width, so a curve rasterised ahead has
// the same stroke as the one drawn.
const double RELATION_LINE_WIDTH = 2.0;

} // namespace

// The whole walk's order after the trees. DrawIndexedPieces keeps the same order, so both paths
// lay the same pixels over one another: handles, lines, pictures, floating topics, the left tree's
// boundaries, the right tree's, then decorations.
void CMapPainter::DrawMapObjects()
{
    DrawRelationHandles();
    DrawRelationLines();
    DrawPictures();
    DrawFloatingTopics();
    DrawBoundariesLeft(m_view.GetLeftRoot());
    DrawBoundariesRight(m_view.GetRightRoot());
    DrawDecorations();
}

// Each end of the selected line gets a dashed stroke from its anchor to its control point, which
// is the anchor moved by the gap and shift, and a dot there. For example, anchor (100, 50) with
// gap 40 and shift -10 puts the dot at (140, 40). Nothing is drawn without a selected line or when
// its anchors are not found.
void CMapPainter::DrawRelationHandles()
{
    CPoint start, end;
    if (m_view.GetSelectedLink() == nullptr ||
        !m_view.LinkAnchors(*m_view.GetSelectedLink(), m_ptOrigin, start, end))
        return;
    const CMapLink& link = *m_view.GetSelectedLink();
    const CPoint c1(start.x + link.m_nStartGap, start.y + link.m_nStartShift);
    const CPoint c2(end.x + link.m_nEndGap, end.y + link.m_nEndShift);
    DrawDashedLine(start.x, start.y, c1.x, c1.y, link.m_crColor);
    DrawDashedLine(end.x, end.y, c2.x, c2.y, link.m_crColor);
    FillDot(c1, link.m_crColor);
    FillDot(c2, link.m_crColor);
}

void CMapPainter::DrawRelationLines()
{
    // Every line is tried; DrawRelationLine drops those whose curve the view does not give.
    for (const CMapLink& link : m_view.GetLinks())
        DrawRelationLine(link);
}

// Rasterised ahead as DrawRelationCurve draws it.
void CMapPainter::PrepareRelationLine(const CMapLink& link)
{
    CPoint pts[4];
    // Elbow lines are polylines drawn directly, so only curved lines are handed ahead; the points
    // come from the same RelationCurve call DrawRelationLine makes.
    if (link.m_nStyle == 1 || !m_view.RelationCurve(link, m_ptOrigin, pts))
        return;
    Canvas().PrepareDashedBezierArrow(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                      pts[3].y, RELATION_LINE_WIDTH);
}

void CMapPainter::DrawRelationLine(const CMapLink& link)
{
    CPoint pts[4];
    if (!m_view.RelationCurve(link, m_ptOrigin, pts))
        return;
    // An elbow uses only the curve's two ends; the inner control points are ignored.
    if (link.m_nStyle == 1) {
        DrawElbowLine(link, pts[0], pts[3]);
        return;
    }
    // The two entries stay zero unless MeasureLabel fills them.
    int widths[2] = {0, 0};
    LabelWidths(link.m_strLabel, link.m_strFont, link.m_nSize, widths);
    DrawRelationCurve(pts, link.m_crColor, link.m_strLabel, link.m_strFont, link.m_nSize, widths);
}

// An elbow runs out beside the outer of its two topics and back; it joins
// topics of one side only. Its label stands beside the vertical run.
void CMapPainter::DrawElbowLine(const CMapLink& link, CPoint start, CPoint end)
{
    CPoint pts[4];
    if (!ElbowPoints(link, start, end, pts))
        return;
    // The side is taken from the start topic only; ElbowPoints has already refused lines whose
    // ends lie on different sides.
    const bool right = link.m_pStart->m_nSide == CMapNode::SIDE_RIGHT;
    const int x = pts[1].x;
    DrawDashedPolyline(pts, link.m_crColor);
    CSize label;
    {
        // The measure reads shared fonts, so it runs under the lock; the block releases the lock
        // before any drawing.
        const auto lock = LockShared();
        label = m_view.MeasureText(m_pDC, link.m_strLabel, link.m_strFont, link.m_nSize);
    }
    // The label is centred on the ends' middle height: ends at y 100 and 200 with a label 20 high
    // give ly 140. A label whose top would fall at 0 or above the drawing is left out. On the
    // right side it starts 2 pixels right of the run; on the left it ends 2 pixels left of it.
    const int ly = (start.y + end.y) / 2 - label.cy / 2;
    if (ly > 0)
        DrawPlainText(right ? x + 2 : x - label.cx - 2, ly, link.m_strLabel, link.m_crColor, link.m_strFont,
                      link.m_nSize, FALSE, 1);
}

// The vertical run is ELBOW_OFFSET beyond the outer end. On the right, ends at x 300 and 250 put
// it at 330; on the left, the smaller x less 30. The corners are the start, level with the start
// at the run, level with the end at the run, then the end.
bool CMapPainter::ElbowPoints(const CMapLink& link, CPoint start, CPoint end, CPoint (&pts)[4])
{
    const int side = link.m_pStart->m_nSide;
    if (side != link.m_pEnd->m_nSide)
        return false;
    const bool right = side == CMapNode::SIDE_RIGHT;
    const int x = right ? std::max(start.x, end.x) + ELBOW_OFFSET : std::min(start.x, end.x) - ELBOW_OFFSET;
    pts[0] = start;
    pts[1] = CPoint(x, start.y);
    pts[2] = CPoint(x, end.y);
    pts[3] = end;
    return true;
}

// The dashed curve with its arrowhead at the end; the label reads left to
// right along it whichever way the line runs.
void CMapPainter::DrawRelationCurve(const CPoint (&pts)[4], COLORREF color, const CString& strText,
                                    LPCSTR pszFace, int nSize, const int (&widths)[2])
{
    // Component lifts 255 to the canvas's full 256, so a pure colour stays full; 1.0 draws opaque.
    Canvas().DrawDashedBezierArrow(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                   pts[3].y, RELATION_LINE_WIDTH, Component(GetRValue(color)),
                                   Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
    DrawTextOnCurve(pts, color, strText, pszFace, nSize, widths);
}

void CMapPainter::LabelWidths(const CString& strText, LPCSTR pszFace, int nSize, int (&widths)[2])
{
    const auto lock = LockShared();
    m_view.MeasureLabel(m_pDC, strText, pszFace, nSize, widths[0], widths[1]);
}

void CMapPainter::DrawTextOnCurve(const CPoint (&pts)[4], COLORREF color, const CString& strText,
                                  LPCSTR pszFace, int nSize, const int (&widths)[2])
{
    if (strText.IsEmpty())
        return;
    // When the end lies left of the start, the control points are taken in reverse. For example,
    // pts[0].x 500 and pts[3].x 100 run the text from pts[3] to pts[0], so it never reads upside
    // down.
    const bool reversed = pts[3].x < pts[0].x;
    const CPoint& p1 = pts[reversed ? 3 : 0];
    const CPoint& p2 = pts[reversed ? 2 : 1];
    const CPoint& p3 = pts[reversed ? 1 : 2];
    const CPoint& p4 = pts[reversed ? 0 : 3];
    // The label's glyphs are placed at the map's text height for this face and size, read under
    // the shared lock.
    int height = 0;
    {
        const auto lock = LockShared();
        height = m_view.TextHeight(pszFace, nSize);
    }
    Canvas().DrawTextOnBezier(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, Component(GetRValue(color)),
                              Component(GetGValue(color)), Component(GetBValue(color)), 1.0, strText, widths,
                              2, m_pDC->m_hDC, pszFace, height);
}

void CMapPainter::DrawDashedPolyline(const CPoint (&pts)[4], COLORREF color)
{
    Canvas().DrawDashedPolylineRgb(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                   pts[3].y, 2.0, Component(GetRValue(color)), Component(GetGValue(color)),
                                   Component(GetBValue(color)), 1.0);
}

void CMapPainter::DrawPictures()
{
    // Every picture the picture index holds is tried, in the same order IndexMapObjects adds them.
    m_view.GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        DrawPicture(static_cast<const CMapPicture*>(object));
    });
}

void CMapPainter::DrawPicture(const CMapPicture* pPicture)
{
    // Visibility is tested on the frame with its 4-pixel selection margin, so a selection whose
    // frame alone reaches the surface is still drawn.
    const CRect frame = PictureFrame(*pPicture) + m_ptOrigin;
    if (!IsOnScreen(frame.left, frame.top, frame.right, frame.bottom))
        return;
    const CSize size(pPicture->m_nWidth, pPicture->m_nHeight);
    const int wx = m_ptOrigin.x + pPicture->m_x;
    const int wy = m_ptOrigin.y + pPicture->m_y;
    pPicture->m_image->Draw(m_pDC->m_hDC, CRect(wx, wy, wx + size.cx, wy + size.cy), nullptr, false);
    if (pPicture == m_view.m_pSelectedPicture)
        DrawPictureSelection(wx, wy, size.cx, size.cy);
}

// What a picture covers with its selection frame (map coordinates).
CRect CMapPainter::PictureFrame(const CMapPicture& picture)
{
    return CRect(picture.m_x - 4, picture.m_y - 4, picture.m_x + picture.m_nWidth + 4,
                 picture.m_y + picture.m_nHeight + 4);
}

// A half-transparent blue frame with four small squares off its corners.
void CMapPainter::DrawPictureSelection(int x, int y, int w, int h)
{
    // The outer frame stands 2 pixels out. The corner squares are 4 by 4 just outside each corner:
    // x 10 and w 100 put the top-left square over 6 to 10 and the top-right over 110 to 114.
    DrawRectFrame(x - 2, y - 2, x + w + 2, y + h + 2, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x - 4, y - 4, x, y, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x + w, y - 4, x + w + 4, y, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x + w, y + h, x + w + 4, y + h + 4, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x - 4, y + h, x, y + h + 4, PICTURE_SELECTION_COLOR, 0.5);
}

void CMapPainter::DrawFloatingTopics()
{
    m_view.GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        DrawFloatingTopic(static_cast<const CMapFloatNode*>(object));
    });
}

void CMapPainter::DrawFloatingTopic(const CMapFloatNode* pTopic)
{
    const CRect frame = CMapView::FloatFrame(*pTopic) + m_ptOrigin;
    if (!IsOnScreen(frame.left, frame.top, frame.right, frame.bottom))
        return;
    // The box is filled through GDI over the whole frame before the text, so the text stands on
    // it.
    m_pDC->FillSolidRect(frame.left, frame.top, frame.Width(), frame.Height(),
                         pTopic == m_view.m_pSelectedFloat ? SELECTED_BACKGROUND : FLOAT_BACKGROUND);
    // The text is drawn only in visible phase 1, left-aligned and unmasked; in any other phase
    // only the box shows.
    if (pTopic->m_nVisiblePhase == 1)
        DrawTopicText(m_ptOrigin.x + pTopic->m_x, m_ptOrigin.y + pTopic->m_y, pTopic->m_text.m_strText,
                      pTopic->m_text.m_strExtra, pTopic->m_strFont, pTopic->m_nSize, FALSE, 1);
}

void CMapPainter::DrawBoundariesRight(const CMapTreeNode* pRoot)
{
    DrawBoundaries(pRoot, pRoot);
}

void CMapPainter::DrawBoundariesLeft(const CMapTreeNode* pRoot)
{
    // Both sides walk from their own root, and the root itself never gets a boundary.
    DrawBoundaries(pRoot, pRoot);
}

// A dashed rounded frame round every shown topic of a branch whose topic
// carries the boundary flag; inner boundaries first. Each frame covers its
// own branch only.
void CMapPainter::DrawBoundaries(const CMapTreeNode* pRoot, const CMapTreeNode* pTopic)
{
    // Children come first, so inner boundaries lie under outer ones; a collapsed topic's
    // descendants are skipped.
    if (pTopic->m_bExpanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            DrawBoundaries(pRoot, child);
    }
    if (pTopic != pRoot)
        DrawBoundary(pTopic);
}

void CMapPainter::DrawBoundary(const CMapTreeNode* pTopic)
{
    // Only a flagged topic with a layout entry gets a frame: a half-opaque dashed rounded
    // rectangle of radius 10 and width 1.
    if (!pTopic->m_nBoundary || m_view.FindTopicEntry(pTopic) == nullptr)
        return;
    const CRect frame = m_view.BoundaryFrame(pTopic) + m_ptOrigin;
    Canvas().DrawDashedRoundRect(frame.left, frame.top, frame.right, frame.bottom, 10.0, 1.0, BOUNDARY_COLOR,
                                 0.5);
}

// A decoration is its text laid along the branch from the topic's parent to
// the topic; the branch itself is drawn by the trees' pass.
void CMapPainter::DrawDecorations()
{
    // Every decoration is tried; DecorationCurve refusing one leaves it out.
    for (const CMapCurve& curve : m_view.GetCurves())
        DrawDecoration(curve);
}

void CMapPainter::DrawDecoration(const CMapCurve& curve)
{
    CPoint pts[4];
    if (!m_view.DecorationCurve(curve, m_ptOrigin, pts))
        return;
    const CMapTreeNode* topic = curve.m_pTopic;
    int widths[2] = {0, 0};
    LabelWidths(curve.m_strLabel, topic->m_strFont, topic->m_nSize, widths);
    // Decoration labels are drawn in black (a COLORREF of 0), in the decorated topic's font and
    // size.
    DrawTextOnCurve(pts, 0, curve.m_strLabel, topic->m_strFont, topic->m_nSize, widths);
}
