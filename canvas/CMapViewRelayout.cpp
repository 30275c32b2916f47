// Relayout after an edit: what the last layout found for each shown topic is
// kept (its measures, subtree height, extent and the boxes below it), and a
// layout recomputes those from the topics as they are now, flags every topic
// whose values, children or place among its siblings differ, and places only
// the flagged branches afresh. A branch without a flag that lands elsewhere
// than last time (a sibling above it grew, the client area changed) moves by
// the difference; one that lands where it was is left alone.
//
// What a topic's place depends on is all compared, so the result is the
// full layout's whatever changed the map: its operations, the commands that
// write a topic's fields, an undo.
//
// The users' vertical shifts (ApplyOffsets) add up: a topic moves by every
// downward shift of a shown topic at or before it in pre-order (its
// ancestors, and whatever lies above it) and by every upward shift of a
// shown topic at or after it in post-order (its descendants, and whatever
// lies below it). So a branch moves as one piece by the shifts outside it,
// and its topics among themselves by those inside it: each subtree keeps
// the sums of its downward and upward shifts.
#include "canvas/CMapView.h"

#include <algorithm>

// Post-order: the children's values first, then the topic's own from them,
// with the same arithmetic as LayoutSubtree, MeasureExtent and PlaceTopics,
// relative to the subtree's start and the topic's column.
CMapView::TopicPlace& CMapView::RefreshPlace(CDC* pDC, CMapTreeNode* pTopic, const CMapTreeNode* pPrev,
                                             bool bRight)
{
    const bool root = IsRootTopic(pTopic) != 0;
    // the entry stays where it is while the children's are added
    Measured& kept = KeptMeasure(pDC, pTopic);
    const CSize size = kept.size;
    TopicPlace& place = kept.place;
    const CSize memo = pTopic->m_pMemo ? MeasureMemo(pDC, pTopic) : CSize(0, 0);
    const int reserve = pTopic->m_pMemo && !root ? memo.cy + MEMO_GAP : 0;
    const int h = size.cy + reserve;
    const int shift = pTopic->m_nVshift;

    bool changed = false;
    int children = 0;
    int sum = 0;
    // the shifts of the children before one, down minus up to and with it
    int shifted = 0;
    int down = std::max(shift, 0);
    int up = std::min(shift, 0);
    int extent = size.cx;
    CRect bounds;
    bool hasBounds = false;
    if (pTopic->m_bExpanded) {
        const CMapTreeNode* prev = nullptr;
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            const TopicPlace& kid = RefreshPlace(pDC, child, prev, bRight);
            changed = changed || kid.bChanged;
            const int dx = ChildColumnOffset(child, size.cx, bRight);
            extent = std::max(extent, (bRight ? dx : -dx) + kid.nExtent);
            if (kid.bBounds) {
                CRect box = kid.bounds;
                // the upward shifts of all the children are added below
                box.OffsetRect(dx, sum + shifted - kid.nUp);
                bounds = hasBounds ? UnionOf(bounds, box) : box;
                hasBounds = true;
            }
            sum += kid.nHeight;
            shifted += kid.nDown - kid.nUp;
            down += kid.nDown;
            up += kid.nUp;
            ++children;
            prev = child;
        }
    }
    int top = 0;
    int height = h + VERTICAL_GAP;
    if (children > 0) {
        const int spanEnd = sum - VERTICAL_GAP;
        top = spanEnd / 2 - h / 2;
        if (top < VERTICAL_GAP)
            top = 0;
        height = spanEnd > top + h ? sum : top + h + VERTICAL_GAP;
    }
    top += reserve;
    if (hasBounds)
        bounds.OffsetRect(0, shift + up - std::min(shift, 0));
    if (!root) {
        const int y = top + shift;
        const CRect own = bRight ? CRect(0, y, size.cx, y + size.cy) : CRect(-size.cx, y, 0, y + size.cy);
        bounds = hasBounds ? UnionOf(bounds, own) : own;
        hasBounds = true;
    }

    // A root is placed by the centre, which moves otherwise than its tree.
    changed = changed || root || !place.bPlaced || place.size != size || place.memo != memo ||
              place.pMemo != pTopic->m_pMemo.get() || place.nTop != top || place.nHeight != height ||
              place.pParent != pTopic->m_pParent || place.pPrev != pPrev || place.bRight != bRight ||
              place.nChildren != children || place.nShift != shift || place.nHgap != pTopic->m_nHgap ||
              place.bExpanded != (pTopic->m_bExpanded != 0) ||
              place.ptPlaced != CPoint(pTopic->m_x, pTopic->m_y);
    place.size = size;
    place.memo = memo;
    place.pMemo = pTopic->m_pMemo.get();
    place.nTop = top;
    place.nHeight = height;
    place.nExtent = extent;
    place.nShift = shift;
    place.nDown = down;
    place.nUp = up;
    place.bounds = bounds;
    place.bBounds = hasBounds;
    place.pParent = pTopic->m_pParent;
    place.pPrev = pPrev;
    place.bRight = bRight;
    place.nChildren = children;
    place.nHgap = pTopic->m_nHgap;
    place.bExpanded = pTopic->m_bExpanded != 0;
    place.bChanged = changed;
    return place;
}

// How far a child's column lies from its parent's: outward by the gap, the
// parent's width and the child's Hgap (the left tree's columns are their
// right edges).
int CMapView::ChildColumnOffset(const CMapTreeNode* pChild, int nParentWidth, bool bRight)
{
    return bRight ? HORIZONTAL_GAP + pChild->m_nHgap + nParentWidth
                  : -(HORIZONTAL_GAP + nParentWidth - pChild->m_nHgap);
}

CRect CMapView::UnionOf(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// A flagged topic is placed as PlaceTopics and RecordBoxes place it; an
// unflagged branch is moved or left.
const CMapView::TopicPlace& CMapView::PlaceChanged(CDC* pDC, CMapTreeNode* pTopic, int nStart, int nColumn,
                                                   bool bRight)
{
    TopicPlace& place = m_measures[pTopic].place;
    if (!place.bChanged) {
        if (place.nStart != nStart || place.nColumn != nColumn)
            MovePlaced(pTopic, nColumn - place.nColumn, nStart - place.nStart);
        return place;
    }
    const CSize size = place.size;
    if (IsRootTopic(pTopic) && pTopic->m_pFirstChild != nullptr) {
        pTopic->m_x = m_ptCentral.x;
        pTopic->m_y = m_ptCentral.y + place.nShift;
    } else {
        pTopic->m_x = bRight ? nColumn : nColumn - size.cx;
        pTopic->m_y = nStart + place.nTop + place.nShift;
    }
    if (pTopic->m_pMemo)
        PlaceMemo(pDC, pTopic, pTopic->m_x, pTopic->m_y, size.cx);
    CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record != nullptr) {
        if (IsRootTopic(pTopic))
            record->SetBox(m_ptCentral.x, m_ptCentral.y, size.cx, size.cy);
        else
            record->SetBox(pTopic->m_x, pTopic->m_y, size.cx, size.cy);
    }
    if (pTopic->m_bExpanded) {
        // a child starts below its elder siblings, moved by the topic's shift,
        // its elder siblings' downward ones and its younger siblings' upward ones
        int start = nStart + place.nShift + place.nUp - std::min(place.nShift, 0);
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            const int column = nColumn + ChildColumnOffset(child, size.cx, bRight);
            const int up = m_measures[child].place.nUp;
            const TopicPlace& placed = PlaceChanged(pDC, child, start - up, column, bRight);
            start += placed.nHeight + placed.nDown - placed.nUp;
        }
    }
    place.nStart = nStart;
    place.nColumn = nColumn;
    place.ptPlaced = CPoint(pTopic->m_x, pTopic->m_y);
    place.bPlaced = true;
    place.bChanged = false;
    return place;
}

// A branch whose layout stands, moved with its memos and records.
void CMapView::MovePlaced(CMapTreeNode* pTopic, int dx, int dy)
{
    TopicPlace& place = m_measures[pTopic].place;
    pTopic->m_x += dx;
    pTopic->m_y += dy;
    if (pTopic->m_pMemo) {
        pTopic->m_pMemo->m_nBubbleX += dx;
        pTopic->m_pMemo->m_nBubbleY += dy;
    }
    // (the record is looked up again: a branch that changed sides has new ones)
    CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record != nullptr)
        record->SetBox(pTopic->m_x, pTopic->m_y, place.size.cx, place.size.cy);
    place.nStart += dy;
    place.nColumn += dx;
    place.ptPlaced = CPoint(pTopic->m_x, pTopic->m_y);
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            MovePlaced(child, dx, dy);
    }
}

// Both trees from the kept values: each tree's height centres it
// vertically, the central topic sits in the middle of the client area.
void CMapView::LayOutTopics(CDC* pDC)
{
    const TopicPlace& right = RefreshPlace(pDC, GetRightRoot(), nullptr, true);
    const TopicPlace& left = RefreshPlace(pDC, GetLeftRoot(), nullptr, false);
    m_nRightExtent = right.nExtent;
    m_nLeftExtent = left.nExtent;
    m_sizeCentral = right.size;
    const int cx = m_rcClient.Width();
    const int cy = m_rcClient.Height();
    m_nRightTop = (cy - right.nHeight) / 2;
    m_nLeftTop = (cy - left.nHeight) / 2;
    m_ptCentral = CPoint(cx / 2 - m_sizeCentral.cx / 2, cy / 2 - m_sizeCentral.cy / 2);
    PlaceChanged(pDC, GetRightRoot(), m_nRightTop, m_ptCentral.x, true);
    PlaceChanged(pDC, GetLeftRoot(), m_nLeftTop, m_ptCentral.x + m_sizeCentral.cx, false);
    const CPoint corners[2] = {CPoint(m_ptCentral.x, m_nRightTop),
                               CPoint(m_ptCentral.x + m_sizeCentral.cx, m_nLeftTop)};
    const TopicPlace* sides[2] = {&right, &left};
    for (int i = 0; i < 2; ++i) {
        if (sides[i]->bBounds)
            IncludeInContent(sides[i]->bounds + corners[i]);
        GrowContent(m_ptCentral.x + sides[i]->size.cx, m_ptCentral.y + sides[i]->size.cy);
    }
}
