// The layout's passes (its measures are in CMapLayoutMeasure.cpp): subtree
// heights, placement, the user's vertical shifts and the horizontal extents, each
// pass over a whole tree; then the relayout, which keeps what still holds
// and gives the same places as these passes. Only Hgap and Vshift, which
// the user sets by dragging, are the map's.
//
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
// After an edit that noted the topics it changed, only those and their
// ancestors are recomputed (with the siblings' kept values at each level),
// and a branch that only moves takes the move as a pending one, applied
// when the branch is drawn or read: an edit of a big map costs what it
// changed, not the map.
//
// The users' vertical shifts (ApplyOffsets) add up: a topic moves by every
// downward shift of a shown topic at or before it in pre-order (its
// ancestors, and whatever lies above it) and by every upward shift of a
// shown topic at or after it in post-order (its descendants, and whatever
// lies below it). So a branch moves as one piece by the shifts outside it,
// and its topics among themselves by those inside it: each subtree keeps
// the sums of its downward and upward shifts.
#include "canvas/CMapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// What drawing a box may touch round it (OwnReach without a memo).
CRect MarginRound(const CRect& box)
{
    CRect reach = box;
    reach.InflateRect(CMapLayout::DRAW_MARGIN + 1, CMapLayout::DRAW_MARGIN + 1);
    return reach;
}

} // namespace

// The memo's bubble is centred over the topic, 10 pixels above it; on the
// right side it does not start left of the topic.
void CMapLayout::PlaceMemo(CDC* pDC, CMapTreeNode* pTopic, int x, int y, int w)
{
    CTopicMemo& memo = *pTopic->m_pMemo;
    const CSize size = MeasureMemo(pDC, pTopic);
    int bx = x + w / 2 - size.cx / 2;
    if (pTopic->m_nSide == CMapNode::SIDE_RIGHT && bx < x)
        bx = x;
    memo.m_nBubbleX = bx;
    memo.m_nBubbleY = y - size.cy - MEMO_GAP;
    memo.m_nBubbleWidth = size.cx;
    memo.m_nBubbleHeight = size.cy;
}

// A topic's memo bubble stands above it (PlaceMemo): its height and the gap
// under it belong to the topic's place in the column, so that the bubble
// never covers the topic above.
int CMapLayout::MemoReserve(CDC* pDC, const CMapTreeNode* pTopic)
{
    if (!pTopic->m_pMemo || m_pMap->IsRootTopic(pTopic))
        return 0;
    return MeasureMemo(pDC, pTopic).cy + MEMO_GAP;
}

// A leaf or a collapsed topic takes its own height (with its memo's) and a
// gap; a parent is centred on its children's span, but kept at the span's
// top when centring would put it less than a gap below it.
int CMapLayout::LayoutSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    const int h = MeasureTopic(pDC, pTopic).cy + MemoReserve(pDC, pTopic);
    if (pTopic->m_pFirstChild == nullptr || !pTopic->m_bExpanded)
        return y + h + VERTICAL_GAP;
    int next = y;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        next = LayoutSubtree(pDC, child, next, nDepth + 1);
    const int spanEnd = next - VERTICAL_GAP;
    int top = (spanEnd - y) / 2 - h / 2 + y;
    if (top < y + VERTICAL_GAP)
        top = y;
    return spanEnd > top + h ? spanEnd + VERTICAL_GAP : top + h + VERTICAL_GAP;
}

int CMapLayout::RightOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
{
    int offset = 0;
    for (const CMapTreeNode* t = pTopic; t != pRoot && t->m_pParent != nullptr; t = t->m_pParent)
        offset += t->m_nHgap + MeasureTopic(pDC, t->m_pParent).cx;
    return offset;
}

int CMapLayout::LeftOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
{
    int offset = 0;
    for (const CMapTreeNode* t = pTopic; t != pRoot && t->m_pParent != nullptr; t = t->m_pParent)
        offset += MeasureTopic(pDC, t->m_pParent).cx - t->m_nHgap;
    return offset;
}

// The same recursion as the subtree height, storing each topic's position:
// columns step 40 pixels and the parent's width (and Hgap) outward per
// level; a root with children sits at the central topic's corner.
int CMapLayout::PlaceTopics(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth, bool bRight)
{
    CSize size = MeasureTopic(pDC, pTopic);
    // The topic's place includes its memo bubble above it.
    const int reserve = MemoReserve(pDC, pTopic);
    size.cy += reserve;
    if (bRight)
        pTopic->m_x =
            m_ptCentral.x + RightOffsetX(pDC, pTopic, m_pMap->GetRightRoot()) + HORIZONTAL_GAP * nDepth;
    else
        pTopic->m_x = m_ptCentral.x + m_sizeCentral.cx - HORIZONTAL_GAP * nDepth - size.cx -
                      LeftOffsetX(pDC, pTopic, m_pMap->GetLeftRoot());
    if (pTopic->m_pFirstChild == nullptr) {
        pTopic->m_y = y + reserve;
        return y + size.cy + VERTICAL_GAP;
    }
    int next = y;
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            next = PlaceTopics(pDC, child, next, nDepth + 1, bRight);
    }
    const int span = next - VERTICAL_GAP;
    int top = (span - y) / 2 - size.cy / 2 + y;
    if (top < y + VERTICAL_GAP)
        top = y;
    if (m_pMap->IsRootTopic(pTopic)) {
        pTopic->m_x = m_ptCentral.x;
        pTopic->m_y = m_ptCentral.y;
    } else {
        pTopic->m_y = top + reserve;
    }
    return span <= top + size.cy ? top + size.cy + VERTICAL_GAP : span + VERTICAL_GAP;
}

// A shifted topic takes its visible subtree along and pushes everything on
// its far side (above it for an upward shift, below for a downward one) by
// the same distance, so branches keep their order without overlapping.
void CMapLayout::ApplyOffsets(CMapTreeNode* pTopic)
{
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            ApplyOffsets(child);
    }
    const int dy = pTopic->m_nVshift;
    if (dy == 0)
        return;
    pTopic->m_y += dy;
    ShiftSubtree(pTopic, dy);
    if (dy < 0)
        ShiftSiblingsAbove(pTopic, dy);
    else
        ShiftSiblingsBelow(pTopic, dy);
    if (!m_pMap->IsRootTopic(pTopic))
        ShiftUncles(pTopic, dy);
}

// Every earlier (or later) branch of the ancestors: each uncle in turn with
// its subtree and the siblings beyond it.
void CMapLayout::ShiftUncles(CMapTreeNode* pTopic, int dy)
{
    if (dy < 0) {
        for (CMapTreeNode* u = PrevUncle(pTopic); u != nullptr; u = PrevUncle(u)) {
            u->m_y += dy;
            ShiftSubtree(u, dy);
            ShiftSiblingsAbove(u, dy);
        }
    } else {
        for (CMapTreeNode* u = NextUncle(pTopic); u != nullptr; u = NextUncle(u)) {
            u->m_y += dy;
            ShiftSubtree(u, dy);
            ShiftSiblingsBelow(u, dy);
        }
    }
}

void CMapLayout::ShiftSubtree(CMapTreeNode* pTopic, int dy)
{
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        child->m_y += dy;
        ShiftSubtree(child, dy);
    }
}

void CMapLayout::ShiftSiblingsBelow(CMapTreeNode* pTopic, int dy)
{
    for (CMapTreeNode* s = pTopic->m_pNextSibling; s != nullptr; s = s->m_pNextSibling) {
        s->m_y += dy;
        ShiftSubtree(s, dy);
    }
}

void CMapLayout::ShiftSiblingsAbove(CMapTreeNode* pTopic, int dy)
{
    for (CMapTreeNode* s = m_pMap->GetPrevSibling(pTopic); s != nullptr; s = m_pMap->GetPrevSibling(s)) {
        s->m_y += dy;
        ShiftSubtree(s, dy);
    }
}

CMapTreeNode* CMapLayout::NextUncle(const CMapTreeNode* pTopic) const
{
    for (const CMapTreeNode* a = pTopic->m_pParent; a != nullptr && !m_pMap->IsRootTopic(a);
         a = a->m_pParent) {
        if (a->m_pNextSibling != nullptr)
            return a->m_pNextSibling;
    }
    return nullptr;
}

CMapTreeNode* CMapLayout::PrevUncle(const CMapTreeNode* pTopic) const
{
    for (const CMapTreeNode* a = pTopic->m_pParent; a != nullptr && !m_pMap->IsRootTopic(a);
         a = a->m_pParent) {
        CMapTreeNode* prev = m_pMap->GetPrevSibling(a);
        if (prev != nullptr)
            return prev;
    }
    return nullptr;
}

int CMapLayout::MeasureExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth, bool bRight)
{
    const CMapTreeNode* root = bRight ? m_pMap->GetRightRoot() : m_pMap->GetLeftRoot();
    int extent = HORIZONTAL_GAP * nDepth + MeasureTopic(pDC, pTopic).cx +
                 (bRight ? RightOffsetX(pDC, pTopic, root) : LeftOffsetX(pDC, pTopic, root));
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            extent = std::max(extent, MeasureExtent(pDC, child, nDepth + 1, bRight));
    }
    return extent;
}

// ---- relayout

// Post-order: the children's values first, then the topic's own from them,
// with the same arithmetic as LayoutSubtree, MeasureExtent and PlaceTopics,
// relative to the subtree's start and the topic's column.
CMapLayout::TopicPlace& CMapLayout::RefreshPlace(CDC* pDC, CMapTreeNode* pTopic, const CMapTreeNode* pPrev,
                                                 bool bRight, bool bWhole, AsideBounds* pAside)
{
    const bool root = m_pMap->IsRootTopic(pTopic) != 0;
    // the entry stays where it is while the children's are added
    Measured& kept = KeptMeasure(pDC, pTopic);
    const CSize size = kept.size;
    TopicPlace& place = kept.place;
    // children that were hidden keep what they had when they were last shown
    const bool wholeChildren = bWhole || !place.bPlaced || !place.bExpanded;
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
    CRect bounds, reach;
    bool hasBounds = false;
    if (pTopic->m_bExpanded) {
        const CMapTreeNode* prev = nullptr;
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            // (a branch placed ahead is as the threads left it)
            const bool ahead = m_bPlacedAhead && m_aboveAhead.count(child) == 0;
            const bool whole = !ahead && (wholeChildren || NeedsWholeRefresh(child, pTopic, bRight));
            TopicPlace* kept = nullptr;
            if (whole || (!ahead && m_changedPath.count(child) != 0)) {
                kept = &RefreshPlace(pDC, child, prev, bRight, whole, pAside);
            } else {
                // nothing in the branch changed: only its row may have
                kept = &KeptPlace(child);
                kept->pPrev = prev;
            }
            const TopicPlace& kid = *kept;
            changed = changed || kid.bChanged;
            const int dx = ChildColumnOffset(child, size.cx, bRight);
            extent = std::max(extent, (bRight ? dx : -dx) + kid.nExtent);
            if (kid.bBounds) {
                // the upward shifts of all the children are added below
                const CPoint offset(dx, sum + shifted - kid.nUp);
                const CRect kidBounds = BoundsOf(child, kid) + offset;
                bounds = hasBounds ? UnionOf(bounds, kidBounds) : kidBounds;
                reach = hasBounds ? UnionOf(reach, kid.reach + offset) : kid.reach + offset;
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
    if (hasBounds) {
        bounds.OffsetRect(0, shift + up - std::min(shift, 0));
        reach.OffsetRect(0, shift + up - std::min(shift, 0));
    }
    const PlacedMemo placedMemo = LastPlacedMemo(pTopic);
    const bool memoChanged = placedMemo.size != memo || placedMemo.pMemo != pTopic->m_pMemo.get();
    // a branch that shows otherwise as a whole is repainted where it reached
    if (IsCollectingDamage() && place.bPlaced && place.bBounds &&
        (pTopic->m_nBoundary || place.bExpanded != (pTopic->m_bExpanded != 0) || memoChanged ||
         m_lostChildren.count(pTopic) != 0)) {
        m_oldBranchReach[pTopic] = place.reach;
        changed = true;
    }
    if (!root) {
        const int y = top + shift;
        const CRect own = bRight ? CRect(0, y, size.cx, y + size.cy) : CRect(-size.cx, y, 0, y + size.cy);
        const CRect ownReach = OwnReach(pTopic, own, memo);
        bounds = hasBounds ? UnionOf(bounds, own) : own;
        reach = hasBounds ? UnionOf(reach, ownReach) : ownReach;
        hasBounds = true;
    }

    // A root is placed by the centre, which moves otherwise than its tree.
    changed = changed || root || !place.bPlaced || place.size != size || memoChanged || place.nTop != top ||
              place.nHeight != height || place.pParent != pTopic->m_pParent || place.pPrev != pPrev ||
              place.bRight != bRight || place.nChildren != children || place.nShift != shift ||
              place.nHgap != pTopic->m_nHgap || place.bExpanded != (pTopic->m_bExpanded != 0) ||
              PlacedAt(place) != CPoint(pTopic->m_x, pTopic->m_y);
    if (memoChanged)
        KeepPlacedMemo(pTopic, pTopic->m_pMemo.get(), memo);
    place.size = size;
    place.nTop = top;
    place.nHeight = height;
    place.nExtent = extent;
    place.nShift = shift;
    place.nDown = down;
    place.nUp = up;
    place.reach = reach;
    place.bBounds = hasBounds;
    KeepBounds(pTopic, place, bounds, pAside);
    place.pParent = pTopic->m_pParent;
    place.pPrev = pPrev;
    place.bRight = bRight;
    place.nChildren = children;
    place.nHgap = pTopic->m_nHgap;
    place.bExpanded = pTopic->m_bExpanded != 0;
    place.bChanged = changed;
    return place;
}

bool CMapLayout::NeedsWholeRefresh(const CMapTreeNode* pChild, const CMapTreeNode* pParent, bool bRight) const
{
    const Measured* kept = m_measures.Find(pChild);
    if (kept == nullptr)
        return true;
    const TopicPlace& place = kept->place;
    return !place.bPlaced || place.pParent != pParent || place.bRight != bRight;
}

// What drawing a topic may touch round its box: its knob, handle and
// frame within the margin, and its memo bubble where PlaceMemo puts it.
CRect CMapLayout::OwnReach(const CMapTreeNode* pTopic, const CRect& box, CSize memo)
{
    CRect reach = MarginRound(box);
    if (pTopic->m_pMemo) {
        int left = box.left + box.Width() / 2 - memo.cx / 2;
        if (pTopic->m_nSide == CMapNode::SIDE_RIGHT && left < box.left)
            left = box.left;
        const int top = box.top - memo.cy - MEMO_GAP;
        reach = UnionOf(reach, CRect(left - 6, top - 6, left + memo.cx + 6, top + memo.cy + 11));
    }
    return reach;
}

// How far a child's column lies from its parent's: outward by the gap, the
// parent's width and the child's Hgap (the left tree's columns are their
// right edges).
int CMapLayout::ChildColumnOffset(const CMapTreeNode* pChild, int nParentWidth, bool bRight)
{
    return bRight ? HORIZONTAL_GAP + pChild->m_nHgap + nParentWidth
                  : -(HORIZONTAL_GAP + nParentWidth - pChild->m_nHgap);
}

CRect CMapLayout::UnionOf(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// A flagged topic is placed as PlaceTopics and RecordBoxes place it; an
// unflagged branch that lands elsewhere takes the difference as a pending
// move. Every ancestor of a topic visited here was flagged and has handed
// its pending move down, so a branch's own pending move is all it lacks.
const CMapLayout::TopicPlace& CMapLayout::PlaceChanged(CDC* pDC, CMapTreeNode* pTopic, int nStart,
                                                       int nColumn, bool bRight)
{
    TopicPlace& place = KeptPlace(pTopic);
    if (!place.bChanged) {
        const CPoint pending = PendingMove(pTopic);
        const CPoint at(place.nColumn + pending.x, place.nStart + pending.y);
        if (at != CPoint(nColumn, nStart)) {
            if (place.bBounds) {
                AddDamage(place.reach + at);
                AddDamage(place.reach + CPoint(nColumn, nStart));
            }
            DeferMove(pTopic, CPoint(nColumn - at.x, nStart - at.y));
        }
        return place;
    }
    // the topic's own values are written afresh below; its children take its move
    HandDown(pTopic, place);
    CRect oldBox;
    std::vector<CRect> oldChildren;
    if (IsCollectingDamage())
        m_pDamage->DamageBefore(pTopic, place.bPlaced, CPoint(place.nColumn, place.nStart),
                                OldBranchReach(pTopic), oldBox, oldChildren);
    const CSize size = place.size;
    if (m_pMap->IsRootTopic(pTopic) && pTopic->m_pFirstChild != nullptr) {
        pTopic->m_x = m_ptCentral.x;
        pTopic->m_y = m_ptCentral.y + place.nShift;
    } else {
        pTopic->m_x = bRight ? nColumn : nColumn - size.cx;
        pTopic->m_y = nStart + place.nTop + place.nShift;
    }
    if (pTopic->m_pMemo)
        PlaceMemo(pDC, pTopic, pTopic->m_x, pTopic->m_y, size.cx);
    CLayoutRecord* record = m_pMap->FindTopicEntry(pTopic);
    if (record != nullptr) {
        if (m_pMap->IsRootTopic(pTopic))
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
            const TopicPlace& kid = KeptPlace(child);
            // (a branch whose places were worked out ahead is placed ahead too)
            if (m_bPlacingAhead && kid.bChanged && m_aboveAhead.count(child) == 0)
                m_aheadStarts.push_back({child, start - kid.nUp, column, bRight});
            else
                PlaceChanged(pDC, child, start - kid.nUp, column, bRight);
            start += kid.nHeight + kid.nDown - kid.nUp;
        }
    }
    place.nStart = nStart;
    place.nColumn = nColumn;
    place.bPlaced = true;
    place.bChanged = false;
    if (IsCollectingDamage())
        m_pDamage->DamageAfter(pTopic, place.bBounds ? &place.reach : nullptr, OldBranchReach(pTopic),
                               CPoint(place.nColumn, place.nStart), oldBox, oldChildren);
    return place;
}

// A branch whose layout stands, moved with its memos and records; the
// pending moves inside it stay theirs.
void CMapLayout::MovePlaced(CMapTreeNode* pTopic, int dx, int dy)
{
    MoveOwnValues(pTopic, KeptPlace(pTopic), CPoint(dx, dy));
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            MovePlaced(child, dx, dy);
    }
}

void CMapLayout::MoveOwnValues(CMapTreeNode* pTopic, TopicPlace& place, CPoint move)
{
    pTopic->m_x += move.x;
    pTopic->m_y += move.y;
    if (pTopic->m_pMemo) {
        pTopic->m_pMemo->m_nBubbleX += move.x;
        pTopic->m_pMemo->m_nBubbleY += move.y;
    }
    // (the record is looked up again: a branch that changed sides has new ones)
    CLayoutRecord* record = m_pMap->FindTopicEntry(pTopic);
    if (record != nullptr)
        record->SetBox(pTopic->m_x, pTopic->m_y, place.size.cx, place.size.cy);
    place.nStart += move.y;
    place.nColumn += move.x;
}

CPoint CMapLayout::PlacedAt(const TopicPlace& place)
{
    return CPoint(place.bRight ? place.nColumn : place.nColumn - place.size.cx,
                  place.nStart + place.nTop + place.nShift);
}

CRect CMapLayout::BoundsOf(const CMapTreeNode* pTopic, const TopicPlace& place) const
{
    if (!place.bBounds)
        return CRect();
    if (!place.bBoundsAside) {
        CRect bounds = place.reach;
        bounds.DeflateRect(DRAW_MARGIN + 1, DRAW_MARGIN + 1);
        return bounds;
    }
    const auto kept = m_asideBounds.find(pTopic);
    return kept != m_asideBounds.end() ? kept->second : CRect();
}

void CMapLayout::KeepBounds(const CMapTreeNode* pTopic, TopicPlace& place, const CRect& bounds,
                            AsideBounds* pAside)
{
    const bool aside = place.bBounds && MarginRound(bounds) != place.reach;
    if (aside && pAside != nullptr)
        pAside->emplace_back(pTopic, bounds);
    else if (aside)
        m_asideBounds[pTopic] = bounds;
    else if (place.bBoundsAside)
        m_asideBounds.erase(pTopic);
    place.bBoundsAside = aside;
}

CMapLayout::PlacedMemo CMapLayout::LastPlacedMemo(const CMapTreeNode* pTopic) const
{
    const auto kept = m_memoMeasures.find(pTopic);
    if (kept == m_memoMeasures.end())
        return PlacedMemo();
    return PlacedMemo{kept->second.pPlaced, kept->second.placed};
}

void CMapLayout::KeepPlacedMemo(const CMapTreeNode* pTopic, const CTopicMemo* pMemo, CSize size)
{
    // (a topic without a memo keeps no entry: its measure is of no more use)
    if (pMemo == nullptr && size == CSize(0, 0)) {
        m_memoMeasures.erase(pTopic);
        return;
    }
    // (found, not inserted: the threads working ahead write the entries made for them)
    const auto found = m_memoMeasures.find(pTopic);
    MeasuredMemo& kept = found != m_memoMeasures.end() ? found->second : m_memoMeasures[pTopic];
    kept.pPlaced = pMemo;
    kept.placed = size;
}

void CMapLayout::DeferMove(const CMapTreeNode* pTopic, CPoint move)
{
    m_pendingMoves[pTopic] += move;
}

CPoint CMapLayout::PendingMove(const CMapTreeNode* pTopic) const
{
    if (m_pendingMoves.empty())
        return CPoint(0, 0);
    const auto found = m_pendingMoves.find(pTopic);
    return found != m_pendingMoves.end() ? found->second : CPoint(0, 0);
}

// The topic's pending move goes into its own values and on to its shown
// children. Hidden ones are left as they are: when they show again their
// parent's layout compares them afresh and moves them by what it finds.
void CMapLayout::HandDown(CMapTreeNode* pTopic, TopicPlace& place)
{
    const auto found = m_pendingMoves.find(pTopic);
    if (found == m_pendingMoves.end())
        return;
    const CPoint move = found->second;
    m_pendingMoves.erase(found);
    if (move == CPoint(0, 0))
        return;
    MoveOwnValues(pTopic, place, move);
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (m_measures.Find(child) != nullptr)
            DeferMove(child, move);
    }
}

// Down from the root, each ancestor hands its move down, and the topic too.
void CMapLayout::SettleTopic(const CMapTreeNode* pTopic)
{
    if (m_pendingMoves.empty() || pTopic == nullptr)
        return;
    std::vector<CMapTreeNode*> chain;
    for (const CMapTreeNode* t = pTopic; t != nullptr; t = t->m_pParent)
        chain.push_back(const_cast<CMapTreeNode*>(t));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Measured* kept = m_measures.Find(*it))
            HandDown(*it, kept->place);
    }
}

void CMapLayout::SettleShown(const CRect& rcShown)
{
    if (m_bShownSettled && m_rcSettled.left <= rcShown.left && m_rcSettled.top <= rcShown.top &&
        m_rcSettled.right >= rcShown.right && m_rcSettled.bottom >= rcShown.bottom)
        return;
    if (!m_pendingMoves.empty()) {
        for (CMapTreeNode* root : {m_pMap->GetRightRoot(), m_pMap->GetLeftRoot()}) {
            if (root != nullptr && m_measures.Find(root) != nullptr)
                SettleShownBranch(root, rcShown);
        }
    }
    m_rcSettled = rcShown;
    m_bShownSettled = true;
}

// The paint's walk (DrawShownBranch): a child whose reach, where its
// pending move puts it, stays off the rectangle is passed over.
void CMapLayout::SettleShownBranch(CMapTreeNode* pTopic, const CRect& rcShown)
{
    HandDown(pTopic, KeptPlace(pTopic));
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const Measured* kept = m_measures.Find(child);
        if (kept == nullptr || !kept->place.bBounds)
            continue;
        const TopicPlace& kid = kept->place;
        const CRect reach = kid.reach + CPoint(kid.nColumn, kid.nStart) + PendingMove(child);
        if (reach.right >= rcShown.left && reach.left <= rcShown.right && reach.bottom >= rcShown.top &&
            reach.top <= rcShown.bottom)
            SettleShownBranch(child, rcShown);
    }
}

const CMapLayout::TopicPlace& CMapLayout::ShownPlace(const CMapTreeNode* pTopic) const
{
    static const TopicPlace s_unplaced;
    const Measured* kept = m_measures.Find(pTopic);
    return kept != nullptr ? kept->place : s_unplaced;
}

// Each pending move applied to its whole branch at once. A branch inside
// another that holds a move (it was placed, and the other moved later) is
// moved by both: the moves add up.
void CMapLayout::SettlePlaces()
{
    std::unordered_map<const CMapTreeNode*, CPoint> pending;
    pending.swap(m_pendingMoves);
    for (const auto& entry : pending) {
        const CPoint move = entry.second;
        if (m_measures.Find(entry.first) != nullptr && move != CPoint(0, 0))
            MovePlaced(const_cast<CMapTreeNode*>(entry.first), move.x, move.y);
    }
}

void CMapLayout::DropKeptPlaces()
{
    // (the widths were measured in a DC of the resolution that changed)
    for (auto& font : m_fonts)
        font.second.pWidths.reset();
    m_measures.Clear();
    m_memoMeasures.clear();
    m_labelMeasures.clear();
    m_pendingMoves.clear();
    m_lostChildren.clear();
    m_asideBounds.clear();
    m_oldBranchReach.clear();
    m_bMeasuredAhead = false;
    m_bPlacedAhead = false;
    m_bPlacingAhead = false;
    m_aheadRuns.clear();
    m_aboveAhead.clear();
    m_aheadStarts.clear();
    m_bWholeMapChanged = true;
}

void CMapLayout::MarkChanged(const CMapTreeNode* pTopic)
{
    if (pTopic == nullptr)
        return;
    // the central topic's text is both roots'
    if (m_pMap->IsRootTopic(pTopic)) {
        m_changedTopics.insert(m_pMap->GetRightRoot());
        m_changedTopics.insert(m_pMap->GetLeftRoot());
    } else {
        m_changedTopics.insert(pTopic);
    }
}

// Both trees from the kept values: each tree's height centres it
// vertically, the central topic sits in the middle of the client area.
bool CMapLayout::LayOutTopics(CDC* pDC, CSize client, bool bWhole, CRect& rcContent)
{
    // (a change of zoom or resolution drops the kept places: all are placed)
    CheckMeasures(pDC);
    MeasureShownAhead(pDC);
    bWhole = bWhole || m_bWholeMapChanged;
    m_bWholeMapChanged = false;
    const bool keepMeasures = BeginMeasureCache();
    m_changedPath.clear();
    if (!bWhole) {
        for (const CMapTreeNode* topic : m_changedTopics) {
            // up to the root, or to a topic another one's way has passed
            const CMapTreeNode* t = topic;
            while (t != nullptr && m_changedPath.insert(t).second)
                t = t->m_pParent;
        }
    }
    m_bCollecting = m_pDamage != nullptr && m_pDamage->IsCollecting();
    const bool collecting = m_bCollecting;
    // (a root made anew, as by a restored map, has no place to compare with)
    bool whole = bWhole;
    for (const CMapTreeNode* root : {m_pMap->GetRightRoot(), m_pMap->GetLeftRoot()}) {
        const Measured* kept = m_measures.Find(root);
        if (kept == nullptr || !kept->place.bPlaced)
            whole = true;
    }
    if (whole && m_pDamage != nullptr)
        m_pDamage->DamageWhole();
    if (collecting && !bWhole)
        m_notedTopics.assign(m_changedTopics.begin(), m_changedTopics.end());
    m_changedTopics.clear();
    const TopicPlace& right = RefreshPlace(pDC, m_pMap->GetRightRoot(), nullptr, true, bWhole);
    const TopicPlace& left = RefreshPlace(pDC, m_pMap->GetLeftRoot(), nullptr, false, bWhole);
    m_changedPath.clear();
    m_bMeasuredAhead = false;
    m_bPlacingAhead = m_bPlacedAhead && !collecting;
    m_bPlacedAhead = false;
    m_aheadRuns.clear();
    m_nRightExtent = right.nExtent;
    m_nLeftExtent = left.nExtent;
    m_sizeCentral = right.size;
    m_nRightTop = (client.cy - right.nHeight) / 2;
    m_nLeftTop = (client.cy - left.nHeight) / 2;
    m_ptCentral = CPoint(client.cx / 2 - m_sizeCentral.cx / 2, client.cy / 2 - m_sizeCentral.cy / 2);
    PlaceChanged(pDC, m_pMap->GetRightRoot(), m_nRightTop, m_ptCentral.x, true);
    PlaceChanged(pDC, m_pMap->GetLeftRoot(), m_nLeftTop, m_ptCentral.x + m_sizeCentral.cx, false);
    PlaceRunsAhead();
    const CPoint corners[2] = {CPoint(m_ptCentral.x, m_nRightTop),
                               CPoint(m_ptCentral.x + m_sizeCentral.cx, m_nLeftTop)};
    const TopicPlace* sides[2] = {&right, &left};
    for (int i = 0; i < 2; ++i) {
        if (sides[i]->bBounds)
            rcContent = UnionOf(rcContent,
                                BoundsOf(i == 0 ? m_pMap->GetRightRoot() : m_pMap->GetLeftRoot(), *sides[i]) +
                                    corners[i]);
        rcContent.right = std::max<LONG>(rcContent.right, m_ptCentral.x + sides[i]->size.cx);
        rcContent.bottom = std::max<LONG>(rcContent.bottom, m_ptCentral.y + sides[i]->size.cy);
    }
    m_lostChildren.clear();
    m_oldBranchReach.clear();
    if (collecting) {
        for (const CMapTreeNode* topic : m_notedTopics)
            m_pDamage->DamageNoted(topic);
    }
    m_notedTopics.clear();
    m_bCollecting = false;
    if (keepMeasures)
        EndMeasureCache();
    // what is shown must be settled again
    m_bShownSettled = false;
    return bWhole;
}

const CRect* CMapLayout::OldBranchReach(const CMapTreeNode* pTopic) const
{
    const auto old = m_oldBranchReach.find(pTopic);
    return old != m_oldBranchReach.end() ? &old->second : nullptr;
}

const CMapLayout::TopicPlace* CMapLayout::FindPlace(const CMapTreeNode* pTopic) const
{
    const Measured* kept = m_measures.Find(pTopic);
    return kept != nullptr ? &kept->place : nullptr;
}

// A tree topic the layout placed changes its parent's row. (That alone
// does not make an edit's notes complete: an undo deletes topics too.)
void CMapLayout::ForgetTopic(const CMapNode* pObject)
{
    m_memoMeasures.erase(pObject);
    // (floating topics and pictures have no kept measures or places)
    const auto* topic = dynamic_cast<const CMapTreeNode*>(pObject);
    if (topic == nullptr)
        return;
    m_changedTopics.erase(topic);
    m_pendingMoves.erase(topic);
    m_lostChildren.erase(topic);
    m_asideBounds.erase(topic);
    const Measured* kept = m_measures.Find(topic);
    if (kept != nullptr && kept->place.bPlaced) {
        MarkChanged(topic->m_pParent);
        if (topic->m_pParent != nullptr)
            m_lostChildren.insert(topic->m_pParent);
    }
    m_measures.Erase(topic);
}

void CMapLayout::Reset()
{
    DropKeptPlaces();
    m_changedTopics.clear();
}

void CMapLayout::LeaveRoots()
{
    m_keptRoots.clear();
    for (const CMapTreeNode* root : {m_pMap->GetRightRoot(), m_pMap->GetLeftRoot()}) {
        KeptRoot kept;
        if (const Measured* measured = m_measures.Find(root)) {
            kept.measured = *measured;
            const auto aside = m_asideBounds.find(root);
            if (aside != m_asideBounds.end())
                kept.asideBounds = aside->second;
        }
        m_keptRoots.push_back(kept);
        m_memoMeasures.erase(root);
        m_pendingMoves.erase(root);
        m_asideBounds.erase(root);
        m_changedTopics.erase(root);
        m_measures.Erase(root);
    }
}

void CMapLayout::TakeOver(CMapLayout& ahead)
{
    CMapBase* map = m_pMap;
    CLayoutDamage* damage = m_pDamage;
    const bool holdFont = m_bHoldFont;
    const bool cacheMeasures = m_bCacheMeasures;
    const unsigned threads = m_nThreads;
    std::vector<KeptRoot> roots = std::move(ahead.m_keptRoots);
    *this = std::move(ahead);
    m_pMap = map;
    m_pDamage = damage;
    m_bHoldFont = holdFont;
    m_bCacheMeasures = cacheMeasures;
    m_nThreads = threads;
    m_made = LayoutState();
    m_bShownSettled = false;
    m_changedTopics.clear();
    m_bWholeMapChanged = roots.size() != 2;
    if (m_bWholeMapChanged)
        return;
    CMapTreeNode* const mine[2] = {m_pMap->GetRightRoot(), m_pMap->GetLeftRoot()};
    for (int i = 0; i < 2; ++i) {
        const KeptRoot& kept = roots[static_cast<size_t>(i)];
        if (!kept.measured.place.bPlaced)
            continue;
        m_measures.Get(mine[i]) = kept.measured;
        if (kept.measured.place.bBoundsAside)
            m_asideBounds[mine[i]] = kept.asideBounds;
        // the branches below were worked out under the other map's root
        for (const CMapTreeNode* child = mine[i]->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            if (Measured* measured = m_measures.Find(child))
                measured->place.pParent = mine[i];
        }
    }
    MarkChanged(mine[0]);
}
