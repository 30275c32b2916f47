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
// write a topic's fields, an undo. The users' vertical shifts push branches
// across the whole tree: while a shown topic has one, both trees are placed
// in full.
#include "canvas/CMapView.h"

#include <algorithm>

// Post-order: the children's values first, then the topic's own from them,
// with the same arithmetic as LayoutSubtree, MeasureExtent and PlaceTopics,
// relative to the subtree's start and the topic's column.
CMapView::TopicPlace& CMapView::RefreshPlace(CDC* pDC, CMapTreeNode* pTopic, const CMapTreeNode* pPrev,
                                             bool bRight, int& nShifts)
{
    const bool root = IsRootTopic(pTopic) != 0;
    // the entry stays where it is while the children's are added
    Measured& kept = KeptMeasure(pDC, pTopic);
    const CSize size = kept.size;
    TopicPlace& place = kept.place;
    const CSize memo = pTopic->m_pMemo ? MeasureMemo(pDC, pTopic) : CSize(0, 0);
    const int reserve = pTopic->m_pMemo && !root ? memo.cy + MEMO_GAP : 0;
    const int h = size.cy + reserve;
    if (pTopic->m_nVshift != 0)
        ++nShifts;

    bool changed = false;
    int children = 0;
    int sum = 0;
    int extent = size.cx;
    CRect bounds;
    bool hasBounds = false;
    if (pTopic->m_bExpanded) {
        const CMapTreeNode* prev = nullptr;
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            const TopicPlace& kid = RefreshPlace(pDC, child, prev, bRight, nShifts);
            changed = changed || kid.bChanged;
            const int dx = ChildColumnOffset(child, size.cx, bRight);
            extent = std::max(extent, (bRight ? dx : -dx) + kid.nExtent);
            if (kid.bBounds) {
                CRect box = kid.bounds;
                box.OffsetRect(dx, sum);
                bounds = hasBounds ? UnionOf(bounds, box) : box;
                hasBounds = true;
            }
            sum += kid.nHeight;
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
    if (!root) {
        const CRect own =
            bRight ? CRect(0, top, size.cx, top + size.cy) : CRect(-size.cx, top, 0, top + size.cy);
        bounds = hasBounds ? UnionOf(bounds, own) : own;
        hasBounds = true;
    }

    // A root is placed by the centre, which moves otherwise than its tree.
    changed = changed || root || place.nGeneration != m_nPlaceGeneration || place.size != size ||
              place.memo != memo || place.pMemo != pTopic->m_pMemo.get() || place.nTop != top ||
              place.nHeight != height || place.pParent != pTopic->m_pParent || place.pPrev != pPrev ||
              place.bRight != bRight || place.nChildren != children || place.nHgap != pTopic->m_nHgap ||
              place.bExpanded != (pTopic->m_bExpanded != 0) ||
              place.ptPlaced != CPoint(pTopic->m_x, pTopic->m_y);
    place.size = size;
    place.memo = memo;
    place.pMemo = pTopic->m_pMemo.get();
    place.nTop = top;
    place.nHeight = height;
    place.nExtent = extent;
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
int CMapView::PlaceChanged(CDC* pDC, CMapTreeNode* pTopic, int nStart, int nColumn, bool bRight)
{
    TopicPlace& place = m_measures[pTopic].place;
    if (!place.bChanged) {
        if (place.nStart != nStart || place.nColumn != nColumn)
            MovePlaced(pTopic, nColumn - place.nColumn, nStart - place.nStart);
        return place.nHeight;
    }
    const CSize size = place.size;
    if (IsRootTopic(pTopic) && pTopic->m_pFirstChild != nullptr) {
        pTopic->m_x = m_ptCentral.x;
        pTopic->m_y = m_ptCentral.y;
    } else {
        pTopic->m_x = bRight ? nColumn : nColumn - size.cx;
        pTopic->m_y = nStart + place.nTop;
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
        int start = nStart;
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            start +=
                PlaceChanged(pDC, child, start, nColumn + ChildColumnOffset(child, size.cx, bRight), bRight);
        }
    }
    place.nStart = nStart;
    place.nColumn = nColumn;
    place.ptPlaced = CPoint(pTopic->m_x, pTopic->m_y);
    place.nGeneration = m_nPlaceGeneration;
    place.bChanged = false;
    return place.nHeight;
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

void CMapView::InvalidatePlaces()
{
    ++m_nPlaceGeneration;
}

// Both trees from the kept values: each tree's height centres it
// vertically, the central topic sits in the middle of the client area.
void CMapView::LayOutTopics(CDC* pDC)
{
    int shifts = 0;
    const TopicPlace& right = RefreshPlace(pDC, m_pRightRoot, nullptr, true, shifts);
    const TopicPlace& left = RefreshPlace(pDC, m_pLeftRoot, nullptr, false, shifts);
    m_nRightExtent = right.nExtent;
    m_nLeftExtent = left.nExtent;
    m_sizeCentral = right.size;
    const int cx = m_rcClient.Width();
    const int cy = m_rcClient.Height();
    m_nRightTop = (cy - right.nHeight) / 2;
    m_nLeftTop = (cy - left.nHeight) / 2;
    m_ptCentral = CPoint(cx / 2 - m_sizeCentral.cx / 2, cy / 2 - m_sizeCentral.cy / 2);
    if (shifts > 0) {
        PlaceTopicsRight(pDC, m_pRightRoot, m_nRightTop, 0);
        ApplyOffsetsRight(m_pRightRoot);
        PlaceTopicsLeft(pDC, m_pLeftRoot, m_nLeftTop, 0);
        ApplyOffsetsLeft(m_pLeftRoot);
        RecordBoxes(pDC, m_pRightRoot);
        RecordBoxes(pDC, m_pLeftRoot);
        // what was kept of the places no longer holds
        InvalidatePlaces();
        return;
    }
    PlaceChanged(pDC, m_pRightRoot, m_nRightTop, m_ptCentral.x, true);
    PlaceChanged(pDC, m_pLeftRoot, m_nLeftTop, m_ptCentral.x + m_sizeCentral.cx, false);
    const CPoint corners[2] = {CPoint(m_ptCentral.x, m_nRightTop),
                               CPoint(m_ptCentral.x + m_sizeCentral.cx, m_nLeftTop)};
    const TopicPlace* sides[2] = {&right, &left};
    for (int i = 0; i < 2; ++i) {
        if (sides[i]->bBounds)
            IncludeInContent(sides[i]->bounds + corners[i]);
        GrowContent(m_ptCentral.x + sides[i]->size.cx, m_ptCentral.y + sides[i]->size.cy);
    }
}
