// What lies over and around the trees: the selected relationship line's
// handles, the relationship lines with their labels, the pictures, the
// floating topics, the boundaries and the decorations. The layout places
// them after the trees (PlaceMapObjects), as they hang on the trees' boxes;
// painting reads what it placed.
#include "canvas/CMapView.h"

#include "imaging/CRasterImage.h"

#include <algorithm>

namespace {

const COLORREF FLOAT_BACKGROUND = 0xFFFFFF;
const COLORREF SELECTED_BACKGROUND = 0xC8FFFF;
const COLORREF BOUNDARY_COLOR = 0xC0C0C0;
const COLORREF PICTURE_SELECTION_COLOR = 0xFF0000;
// An elbow line's vertical runs this far outside the outer of its topics.
const int ELBOW_OFFSET = 30;
const double RELATION_LINE_WIDTH = 2.0;
// The background of a floating topic reaches this far round its text.
const SIZE FLOAT_MARGIN = {20, 10};
// Pictures are shown at most this large, keeping their aspect.
const int PICTURE_LIMIT = 200;

// The label measures a line or decoration keeps: the heights of its first
// two lines that are not empty, summed, and the wider of the two.
void StoreLabelMeasures(const CString& strText, int nLineHeight, int nWidth1, int nWidth2, int& nHeight,
                        int& nWidth)
{
    nHeight = 0;
    for (int n = 0; n < 2; ++n) {
        if (!CMapBase::GetTextLine(strText, n).IsEmpty())
            nHeight += nLineHeight;
    }
    nWidth = std::max(nWidth1, nWidth2);
}

// The picture's size fitted into the limit, keeping its aspect.
CSize FitPicture(int w, int h)
{
    if (w <= h && h > PICTURE_LIMIT)
        return CSize(w * PICTURE_LIMIT / h, PICTURE_LIMIT);
    if (w > h && w > PICTURE_LIMIT)
        return CSize(PICTURE_LIMIT, h * PICTURE_LIMIT / w);
    return CSize(w, h);
}

// Pictures and floating topics stand at offsets from the central topic's
// corner (the left root's position).
template <class Object> void PlaceObject(Object& object, CLayoutRecord& record, CPoint corner, CSize size)
{
    object.m_x = object.m_nXRef + corner.x;
    object.m_y = object.m_nYRef + corner.y;
    object.m_nWidth = size.cx;
    object.m_nHeight = size.cy;
    record.SetBox(object.m_x, object.m_y, size.cx, size.cy);
}

} // namespace

void CMapView::PlaceMapObjects(CDC* pDC)
{
    // the boxes the lines and decorations hang on, with their moves applied
    for (const CMapLink& link : GetLinks()) {
        if (link.m_bInUse) {
            for (const CMapNode* end : {link.m_pStart, link.m_pEnd}) {
                if (end != nullptr && !IsFloatingTopic(end))
                    SettleTopic(static_cast<const CMapTreeNode*>(end));
            }
        }
    }
    for (const CMapCurve& curve : GetCurves()) {
        if (curve.m_bInUse && curve.m_pTopic != nullptr)
            SettleTopic(curve.m_pTopic);
    }
    for (CMapCurve& curve : GetCurves()) {
        const CMapTreeNode* topic = curve.m_pTopic;
        if (!curve.m_bInUse || topic == nullptr || topic->m_pParent == nullptr || !IsTopicVisible(topic) ||
            FindTopicEntry(topic->m_pParent) == nullptr || FindTopicEntry(topic) == nullptr)
            continue;
        int widths[2] = {0, 0};
        const int lineHeight =
            MeasureLabel(pDC, curve.m_strLabel, topic->m_strFont, topic->m_nSize, widths[0], widths[1]);
        StoreLabelMeasures(curve.m_strLabel, lineHeight, widths[0], widths[1], curve.m_nLabelHeight,
                           curve.m_nLabelWidth);
    }
    GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* record) {
        auto* picture = static_cast<CMapPicture*>(object);
        const CSize size = FitPicture(static_cast<int>(picture->m_image->GetWidth()),
                                      static_cast<int>(picture->m_image->GetHeight()));
        PlaceObject(*picture, *record, CPoint(GetLeftRoot()->m_x, GetLeftRoot()->m_y), size);
        IncludeInContent(CRect(picture->m_x, picture->m_y, picture->m_x + size.cx, picture->m_y + size.cy));
    });
    GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* record) {
        auto* topic = static_cast<CMapFloatNode*>(object);
        PlaceObject(*topic, *record, CPoint(GetLeftRoot()->m_x, GetLeftRoot()->m_y),
                    MeasureTextRaw(pDC, topic->m_text.m_strText, topic->m_strFont, topic->m_nSize));
        // with the margin its background is painted with
        IncludeInContent(CRect(topic->m_x - FLOAT_MARGIN.cx, topic->m_y - FLOAT_MARGIN.cy,
                               topic->m_x + topic->m_nWidth + FLOAT_MARGIN.cx,
                               topic->m_y + topic->m_nHeight + FLOAT_MARGIN.cy));
    });
    // last, as a line may end at a floating topic placed above
    for (CMapLink& link : GetLinks()) {
        CPoint start, end;
        if (!LinkAnchors(link, start, end) || link.m_nStyle == 1)
            continue;
        int widths[2] = {0, 0};
        const int lineHeight =
            MeasureLabel(pDC, link.m_strLabel, link.m_strFont, link.m_nSize, widths[0], widths[1]);
        StoreLabelMeasures(link.m_strLabel, lineHeight, widths[0], widths[1], link.m_nLabelHeight,
                           link.m_nLabelWidth);
        GrowContent(start.x + link.m_nStartGap - m_ptOrigin.x, start.y + link.m_nStartShift - m_ptOrigin.y);
        GrowContent(end.x + link.m_nEndGap - m_ptOrigin.x, end.y + link.m_nEndShift - m_ptOrigin.y);
    }
}

void CMapView::DrawMapObjects(CDC* pDC)
{
    DrawRelationHandles(pDC);
    DrawRelationLines(pDC);
    DrawPictures(pDC);
    DrawFloatingTopics(pDC);
    DrawBoundariesLeft(pDC, GetLeftRoot());
    DrawBoundariesRight(pDC, GetRightRoot());
    DrawDecorations(pDC);
}

// A line's end as painting and hit tests see it, in map coordinates: a
// floating topic with the background painted round its text, which would
// hide a line ending at the text itself.
CRect CMapView::LinkEndBox(const CMapNode* pTopic) const
{
    CRect box = FindLinkEndEntry(pTopic)->GetBox();
    if (IsFloatingTopic(pTopic))
        box.InflateRect(FLOAT_MARGIN.cx, FLOAT_MARGIN.cy);
    return box;
}

// The bottom corner of the topic on the side away from the centre, in
// window coordinates. A floating topic counts as one of the right side.
CPoint CMapView::TopicAnchor(const CMapNode* pTopic) const
{
    const CRect box = LinkEndBox(pTopic) + m_ptOrigin;
    return CPoint(pTopic->m_nSide == CMapNode::SIDE_RIGHT ? box.right : box.left, box.bottom);
}

// A line is drawn only while both its topics (tree or floating) are shown
// and laid out.
bool CMapView::LinkAnchors(const CMapLink& link, CPoint& start, CPoint& end) const
{
    if (!link.m_bInUse || link.m_pStart == nullptr || link.m_pEnd == nullptr)
        return false;
    for (const CMapNode* topic : {link.m_pStart, link.m_pEnd}) {
        if (!IsLinkEndShown(topic))
            return false;
    }
    start = TopicAnchor(link.m_pStart);
    end = TopicAnchor(link.m_pEnd);
    return true;
}

void CMapView::DrawRelationHandles(CDC* /*pDC*/)
{
    CPoint start, end;
    if (GetSelectedLink() == nullptr || !LinkAnchors(*GetSelectedLink(), start, end))
        return;
    const CMapLink& link = *GetSelectedLink();
    const CPoint c1(start.x + link.m_nStartGap, start.y + link.m_nStartShift);
    const CPoint c2(end.x + link.m_nEndGap, end.y + link.m_nEndShift);
    DrawDashedLine(start.x, start.y, c1.x, c1.y, link.m_crColor);
    DrawDashedLine(end.x, end.y, c2.x, c2.y, link.m_crColor);
    FillDot(c1, link.m_crColor);
    FillDot(c2, link.m_crColor);
}

void CMapView::DrawRelationLines(CDC* pDC)
{
    for (CMapLink& link : GetLinks())
        DrawRelationLine(pDC, link);
}

// Rasterised ahead as DrawRelationCurve draws it.
void CMapView::PrepareRelationLine(const CMapLink& link)
{
    CPoint pts[4];
    if (link.m_nStyle == 1 || !RelationCurve(link, pts))
        return;
    Canvas().PrepareDashedBezierArrow(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                      pts[3].y, RELATION_LINE_WIDTH);
}

void CMapView::DrawRelationLine(CDC* pDC, CMapLink& link)
{
    CPoint pts[4];
    if (!RelationCurve(link, pts))
        return;
    if (link.m_nStyle == 1) {
        DrawElbowLine(pDC, link, pts[0], pts[3]);
        return;
    }
    int widths[2] = {0, 0};
    MeasureLabel(pDC, link.m_strLabel, link.m_strFont, link.m_nSize, widths[0], widths[1]);
    DrawRelationCurve(pDC, pts, link.m_crColor, link.m_strLabel, link.m_strFont, link.m_nSize, widths);
}

// An elbow runs out beside the outer of its two topics and back; it joins
// topics of one side only. Its label stands beside the vertical run.
void CMapView::DrawElbowLine(CDC* pDC, CMapLink& link, CPoint start, CPoint end)
{
    CPoint pts[4];
    if (!ElbowPoints(link, start, end, pts))
        return;
    const bool right = link.m_pStart->m_nSide == CMapNode::SIDE_RIGHT;
    const int x = pts[1].x;
    DrawDashedPolyline(pts, link.m_crColor);
    const CSize label = MeasureText(pDC, link.m_strLabel, link.m_strFont, link.m_nSize);
    const int ly = (start.y + end.y) / 2 - label.cy / 2;
    if (ly > 0)
        DrawPlainText(pDC, right ? x + 2 : x - label.cx - 2, ly, link.m_strLabel, link.m_crColor,
                      link.m_strFont, link.m_nSize, FALSE, 1);
}

bool CMapView::ElbowPoints(const CMapLink& link, CPoint start, CPoint end, CPoint (&pts)[4])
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
void CMapView::DrawRelationCurve(CDC* pDC, const CPoint (&pts)[4], COLORREF color, const CString& strText,
                                 LPCSTR pszFace, int nSize, const int (&widths)[2])
{
    Canvas().DrawDashedBezierArrow(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                   pts[3].y, RELATION_LINE_WIDTH, Component(GetRValue(color)),
                                   Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
    DrawTextOnCurve(pDC, pts, color, strText, pszFace, nSize, widths);
}

void CMapView::DrawTextOnCurve(CDC* pDC, const CPoint (&pts)[4], COLORREF color, const CString& strText,
                               LPCSTR pszFace, int nSize, const int (&widths)[2])
{
    if (strText.IsEmpty())
        return;
    const bool reversed = pts[3].x < pts[0].x;
    const CPoint& p1 = pts[reversed ? 3 : 0];
    const CPoint& p2 = pts[reversed ? 2 : 1];
    const CPoint& p3 = pts[reversed ? 1 : 2];
    const CPoint& p4 = pts[reversed ? 0 : 3];
    Canvas().DrawTextOnBezier(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, Component(GetRValue(color)),
                              Component(GetGValue(color)), Component(GetBValue(color)), 1.0, strText, widths,
                              2, pDC->m_hDC, pszFace, TextHeight(pszFace, nSize));
}

void CMapView::DrawDashedPolyline(const CPoint (&pts)[4], COLORREF color)
{
    Canvas().DrawDashedPolylineRgb(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                   pts[3].y, 2.0, Component(GetRValue(color)), Component(GetGValue(color)),
                                   Component(GetBValue(color)), 1.0);
}

void CMapView::DrawPictures(CDC* pDC)
{
    GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        DrawPicture(pDC, static_cast<CMapPicture*>(object));
    });
}

void CMapView::DrawPicture(CDC* pDC, CMapPicture* pPicture)
{
    const CRect frame = PictureFrame(*pPicture) + m_ptOrigin;
    if (!IsOnScreen(frame.left, frame.top, frame.right, frame.bottom))
        return;
    const CSize size(pPicture->m_nWidth, pPicture->m_nHeight);
    const int wx = m_ptOrigin.x + pPicture->m_x;
    const int wy = m_ptOrigin.y + pPicture->m_y;
    pPicture->m_image->Draw(pDC->m_hDC, CRect(wx, wy, wx + size.cx, wy + size.cy), nullptr, false);
    if (pPicture == m_pSelectedPicture)
        DrawPictureSelection(wx, wy, size.cx, size.cy);
}

// What a picture covers with its selection frame (map coordinates).
CRect CMapView::PictureFrame(const CMapPicture& picture)
{
    return CRect(picture.m_x - 4, picture.m_y - 4, picture.m_x + picture.m_nWidth + 4,
                 picture.m_y + picture.m_nHeight + 4);
}

// A half-transparent blue frame with four small squares off its corners.
void CMapView::DrawPictureSelection(int x, int y, int w, int h)
{
    DrawRectFrame(x - 2, y - 2, x + w + 2, y + h + 2, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x - 4, y - 4, x, y, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x + w, y - 4, x + w + 4, y, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x + w, y + h, x + w + 4, y + h + 4, PICTURE_SELECTION_COLOR, 0.5);
    DrawRectFrame(x - 4, y + h, x, y + h + 4, PICTURE_SELECTION_COLOR, 0.5);
}

void CMapView::DrawFloatingTopics(CDC* pDC)
{
    GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        DrawFloatingTopic(pDC, static_cast<CMapFloatNode*>(object));
    });
}

void CMapView::DrawFloatingTopic(CDC* pDC, CMapFloatNode* pTopic)
{
    const CRect frame = FloatFrame(*pTopic) + m_ptOrigin;
    if (!IsOnScreen(frame.left, frame.top, frame.right, frame.bottom))
        return;
    pDC->FillSolidRect(frame.left, frame.top, frame.Width(), frame.Height(),
                       pTopic == m_pSelectedFloat ? SELECTED_BACKGROUND : FLOAT_BACKGROUND);
    if (pTopic->m_nVisiblePhase == 1)
        DrawTopicText(pDC, m_ptOrigin.x + pTopic->m_x, m_ptOrigin.y + pTopic->m_y, pTopic->m_text.m_strText,
                      pTopic->m_text.m_strExtra, pTopic->m_strFont, pTopic->m_nSize, FALSE, 1);
}

// A floating topic's background, which reaches round its text (map coordinates).
CRect CMapView::FloatFrame(const CMapFloatNode& topic)
{
    return CRect(topic.m_x - FLOAT_MARGIN.cx, topic.m_y - FLOAT_MARGIN.cy,
                 topic.m_x + topic.m_nWidth + FLOAT_MARGIN.cx, topic.m_y + topic.m_nHeight + FLOAT_MARGIN.cy);
}

void CMapView::DrawBoundariesRight(CDC* /*pDC*/, CMapTreeNode* pRoot)
{
    DrawBoundaries(pRoot, pRoot);
}

void CMapView::DrawBoundariesLeft(CDC* /*pDC*/, CMapTreeNode* pRoot)
{
    DrawBoundaries(pRoot, pRoot);
}

// A dashed rounded frame round every shown topic of a branch whose topic
// carries the boundary flag; inner boundaries first. Each frame covers its
// own branch only.
void CMapView::DrawBoundaries(CMapTreeNode* pRoot, CMapTreeNode* pTopic)
{
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            DrawBoundaries(pRoot, child);
    }
    if (pTopic != pRoot)
        DrawBoundary(pTopic);
}

void CMapView::DrawBoundary(const CMapTreeNode* pTopic)
{
    if (!pTopic->m_nBoundary || FindTopicEntry(pTopic) == nullptr)
        return;
    const CRect frame = BoundaryFrame(pTopic) + m_ptOrigin;
    Canvas().DrawDashedRoundRect(frame.left, frame.top, frame.right, frame.bottom, 10.0, 1.0, BOUNDARY_COLOR,
                                 0.5);
}

// The frame runs 5 pixels outside the branch's boxes, 10 below them. The
// layout kept the boxes' union; the topic has handed its move down.
CRect CMapView::BoundaryFrame(const CMapTreeNode* pTopic) const
{
    const TopicPlace* kept = m_layout.FindPlace(pTopic);
    if (kept == nullptr)
        return CRect(0, 0, 0, 0);
    const TopicPlace& place = *kept;
    const CRect branch = place.bounds + CPoint(place.nColumn, place.nStart);
    return CRect(branch.left - 5, branch.top - 5, branch.right + 5, branch.bottom + 10);
}

// A decoration is its text laid along the branch from the topic's parent to
// the topic; the branch itself is drawn by the trees' pass.
void CMapView::DrawDecorations(CDC* pDC)
{
    for (CMapCurve& curve : GetCurves())
        DrawDecoration(pDC, curve);
}

void CMapView::DrawDecoration(CDC* pDC, CMapCurve& curve)
{
    CPoint pts[4];
    if (!DecorationCurve(curve, pts))
        return;
    const CMapTreeNode* topic = curve.m_pTopic;
    int widths[2] = {0, 0};
    MeasureLabel(pDC, curve.m_strLabel, topic->m_strFont, topic->m_nSize, widths[0], widths[1]);
    DrawTextOnCurve(pDC, pts, 0, curve.m_strLabel, topic->m_strFont, topic->m_nSize, widths);
}

// The objects DrawMapObjects draws after the selected line's handles, in
// its order, each with the bounds it may reach.
void CMapView::IndexMapObjects(CDC* pDC)
{
    for (CMapLink& link : GetLinks()) {
        CPoint pts[4];
        if (!RelationCurve(link, pts))
            continue;
        if (link.m_nStyle != 1) {
            AddPaintItem(CurveLabelBounds(pts, link.m_strLabel, link.m_strFont, link.m_nSize) - m_ptOrigin,
                         PAINT_LINK, &link);
            continue;
        }
        CPoint elbow[4];
        if (!ElbowPoints(link, pts[0], pts[3], elbow))
            continue;
        // the label stands beside the vertical run, either way
        const CSize label = MeasureText(pDC, link.m_strLabel, link.m_strFont, link.m_nSize);
        const int x = elbow[1].x;
        const int minY = std::min(elbow[0].y, elbow[3].y);
        const int maxY = std::max(elbow[0].y, elbow[3].y);
        CRect bounds(std::min({elbow[0].x, elbow[3].x, x - label.cx - 4}), minY - label.cy,
                     std::max({elbow[0].x, elbow[3].x, x + label.cx + 4}), maxY + label.cy);
        bounds.InflateRect(4, 4);
        AddPaintItem(bounds - m_ptOrigin, PAINT_LINK, &link);
    }
    GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        auto* picture = static_cast<CMapPicture*>(object);
        AddPaintItem(PictureFrame(*picture), PAINT_PICTURE, picture);
    });
    GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        auto* topic = static_cast<CMapFloatNode*>(object);
        AddPaintItem(FloatFrame(*topic), PAINT_FLOAT, topic);
    });
    for (CMapCurve& curve : GetCurves()) {
        CPoint pts[4];
        if (!DecorationCurve(curve, pts))
            continue;
        const CMapTreeNode* topic = curve.m_pTopic;
        AddPaintItem(CurveLabelBounds(pts, curve.m_strLabel, topic->m_strFont, topic->m_nSize) - m_ptOrigin,
                     PAINT_DECORATION, &curve);
    }
}

bool CMapView::DecorationCurve(const CMapCurve& curve, CPoint (&pts)[4]) const
{
    const CMapTreeNode* topic = curve.m_pTopic;
    if (!curve.m_bInUse || topic == nullptr || topic->m_pParent == nullptr || !IsTopicVisible(topic))
        return false;
    const CMapTreeNode* parent = topic->m_pParent;
    const CLayoutRecord* parentRecord = FindTopicEntry(parent);
    const CLayoutRecord* topicRecord = FindTopicEntry(topic);
    if (parentRecord == nullptr || topicRecord == nullptr)
        return false;
    const CRect p = parentRecord->GetBox() + m_ptOrigin;
    const CRect t = topicRecord->GetBox() + m_ptOrigin;
    const bool parentRight = parent->m_nSide == CMapNode::SIDE_RIGHT;
    const bool parentRoot = IsRootTopic(parent) != 0;
    const double kp = parentRight ? 1.0 : 0.0;
    const double hp = parentRoot ? 0.5 : 1.0;
    const double ht = topic->m_nBranchStyle == 1 ? 1.0 : 0.5;
    const CPoint a(static_cast<int>(p.left + p.Width() * kp), static_cast<int>(p.top + p.Height() * hp));
    const CPoint b(static_cast<int>(t.left + t.Width() * (1.0 - kp)),
                   static_cast<int>(t.top + t.Height() * ht));
    const int midX = (a.x + b.x) / 2;
    pts[0] = a;
    pts[1] = CPoint(parentRoot ? a.x : midX, a.y);
    pts[2] = CPoint(midX, b.y);
    pts[3] = b;
    return true;
}

bool CMapView::RelationCurve(const CMapLink& link, CPoint (&pts)[4]) const
{
    CPoint start, end;
    if (!LinkAnchors(link, start, end))
        return false;
    pts[0] = start;
    pts[1] = CPoint(start.x + link.m_nStartGap, start.y + link.m_nStartShift);
    pts[2] = CPoint(end.x + link.m_nEndGap, end.y + link.m_nEndShift);
    pts[3] = end;
    return true;
}
