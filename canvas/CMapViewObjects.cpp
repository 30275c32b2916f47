// Where what lies over and around the trees stands: the relationship lines
// with their labels, the pictures, the floating topics, the boundaries and
// the decorations. The layout places them after the trees
// (PlaceMapObjects), as they hang on the trees' boxes; painting
// (CMapPainterObjects.cpp) and hit tests read what it placed.
#include "canvas/CMapView.h"

#include "imaging/CRasterImage.h"

#include <algorithm>

namespace {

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
// the drawing's coordinates. A floating topic counts as one of the right side.
CPoint CMapView::TopicAnchor(const CMapNode* pTopic, CPoint origin) const
{
    const CRect box = LinkEndBox(pTopic) + origin;
    return CPoint(pTopic->m_nSide == CMapNode::SIDE_RIGHT ? box.right : box.left, box.bottom);
}

// A line is drawn only while both its topics (tree or floating) are shown
// and laid out.
bool CMapView::LinkAnchors(const CMapLink& link, CPoint origin, CPoint& start, CPoint& end) const
{
    if (!link.m_bInUse || link.m_pStart == nullptr || link.m_pEnd == nullptr)
        return false;
    for (const CMapNode* topic : {link.m_pStart, link.m_pEnd}) {
        if (!IsLinkEndShown(topic))
            return false;
    }
    start = TopicAnchor(link.m_pStart, origin);
    end = TopicAnchor(link.m_pEnd, origin);
    return true;
}

// A floating topic's background, which reaches round its text (map coordinates).
CRect CMapView::FloatFrame(const CMapFloatNode& topic)
{
    return CRect(topic.m_x - FLOAT_MARGIN.cx, topic.m_y - FLOAT_MARGIN.cy,
                 topic.m_x + topic.m_nWidth + FLOAT_MARGIN.cx, topic.m_y + topic.m_nHeight + FLOAT_MARGIN.cy);
}

// The frame runs 5 pixels outside the branch's boxes, 10 below them. The
// layout kept the boxes' union; the topic has handed its move down.
CRect CMapView::BoundaryFrame(const CMapTreeNode* pTopic) const
{
    const TopicPlace* kept = m_layout.FindPlace(pTopic);
    if (kept == nullptr)
        return CRect(0, 0, 0, 0);
    const TopicPlace& place = *kept;
    const CRect branch = m_layout.BoundsOf(pTopic, place) + CPoint(place.nColumn, place.nStart);
    return CRect(branch.left - 5, branch.top - 5, branch.right + 5, branch.bottom + 10);
}

bool CMapView::DecorationCurve(const CMapCurve& curve, CPoint origin, CPoint (&pts)[4]) const
{
    const CMapTreeNode* topic = curve.m_pTopic;
    if (!curve.m_bInUse || topic == nullptr || topic->m_pParent == nullptr || !IsTopicVisible(topic))
        return false;
    const CMapTreeNode* parent = topic->m_pParent;
    const CLayoutRecord* parentRecord = FindTopicEntry(parent);
    const CLayoutRecord* topicRecord = FindTopicEntry(topic);
    if (parentRecord == nullptr || topicRecord == nullptr)
        return false;
    const CRect p = parentRecord->GetBox() + origin;
    const CRect t = topicRecord->GetBox() + origin;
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

bool CMapView::RelationCurve(const CMapLink& link, CPoint origin, CPoint (&pts)[4]) const
{
    CPoint start, end;
    if (!LinkAnchors(link, origin, start, end))
        return false;
    pts[0] = start;
    pts[1] = CPoint(start.x + link.m_nStartGap, start.y + link.m_nStartShift);
    pts[2] = CPoint(end.x + link.m_nEndGap, end.y + link.m_nEndShift);
    pts[3] = end;
    return true;
}
