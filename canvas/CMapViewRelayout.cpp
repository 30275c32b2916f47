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
#include "canvas/CMapView.h"

#include <algorithm>

// Post-order: the children's values first, then the topic's own from them,
// with the same arithmetic as LayoutSubtree, MeasureExtent and PlaceTopics,
// relative to the subtree's start and the topic's column.
CMapView::TopicPlace& CMapView::RefreshPlace(CDC* pDC, CMapTreeNode* pTopic, const CMapTreeNode* pPrev,
                                             bool bRight, bool bWhole)
{
    const bool root = IsRootTopic(pTopic) != 0;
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
            const bool whole = wholeChildren || NeedsWholeRefresh(child, pTopic, bRight);
            TopicPlace* kept = nullptr;
            if (whole || m_changedPath.count(child) != 0) {
                kept = &RefreshPlace(pDC, child, prev, bRight, whole);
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
                bounds = hasBounds ? UnionOf(bounds, kid.bounds + offset) : kid.bounds + offset;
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
    // a branch that shows otherwise as a whole is repainted where it reached
    if (m_damage.bCollecting && place.bPlaced && place.bBounds &&
        (pTopic->m_nBoundary || place.bExpanded != (pTopic->m_bExpanded != 0) || place.memo != memo ||
         place.pMemo != pTopic->m_pMemo.get() || m_lostChildren.count(pTopic) != 0)) {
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
    place.reach = reach;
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

bool CMapView::NeedsWholeRefresh(const CMapTreeNode* pChild, const CMapTreeNode* pParent, bool bRight) const
{
    const auto it = m_measures.find(pChild);
    if (it == m_measures.end())
        return true;
    const TopicPlace& place = it->second.place;
    return !place.bPlaced || place.pParent != pParent || place.bRight != bRight;
}

// What drawing a topic may touch round its box: its knob, handle and
// frame within the margin, and its memo bubble where PlaceMemo puts it.
CRect CMapView::OwnReach(const CMapTreeNode* pTopic, const CRect& box, CSize memo)
{
    CRect reach = box;
    reach.InflateRect(DRAW_MARGIN + 1, DRAW_MARGIN + 1);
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
// unflagged branch that lands elsewhere takes the difference as a pending
// move. Every ancestor of a topic visited here was flagged and has handed
// its pending move down, so a branch's own pending move is all it lacks.
const CMapView::TopicPlace& CMapView::PlaceChanged(CDC* pDC, CMapTreeNode* pTopic, int nStart, int nColumn,
                                                   bool bRight)
{
    TopicPlace& place = KeptPlace(pTopic);
    if (!place.bChanged) {
        const CPoint at(place.nColumn + place.pending.x, place.nStart + place.pending.y);
        if (at != CPoint(nColumn, nStart)) {
            if (place.bBounds) {
                AddDamage(place.reach + at);
                AddDamage(place.reach + CPoint(nColumn, nStart));
            }
            DeferMove(pTopic, place, CPoint(nColumn - at.x, nStart - at.y));
        }
        return place;
    }
    // the topic's own values are written afresh below; its children take its move
    HandDown(pTopic, place);
    CRect oldBox;
    std::vector<CRect> oldChildren;
    DamageBefore(pTopic, place, oldBox, oldChildren);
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
            const int up = KeptPlace(child).nUp;
            const TopicPlace& placed = PlaceChanged(pDC, child, start - up, column, bRight);
            start += placed.nHeight + placed.nDown - placed.nUp;
        }
    }
    place.nStart = nStart;
    place.nColumn = nColumn;
    place.ptPlaced = CPoint(pTopic->m_x, pTopic->m_y);
    place.bPlaced = true;
    place.bChanged = false;
    DamageAfter(pTopic, place, oldBox, oldChildren);
    return place;
}

// A branch whose layout stands, moved with its memos and records; the
// pending moves inside it stay theirs.
void CMapView::MovePlaced(CMapTreeNode* pTopic, int dx, int dy)
{
    MoveOwnValues(pTopic, KeptPlace(pTopic), CPoint(dx, dy));
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            MovePlaced(child, dx, dy);
    }
}

void CMapView::MoveOwnValues(CMapTreeNode* pTopic, TopicPlace& place, CPoint move)
{
    pTopic->m_x += move.x;
    pTopic->m_y += move.y;
    if (pTopic->m_pMemo) {
        pTopic->m_pMemo->m_nBubbleX += move.x;
        pTopic->m_pMemo->m_nBubbleY += move.y;
    }
    // (the record is looked up again: a branch that changed sides has new ones)
    CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record != nullptr)
        record->SetBox(pTopic->m_x, pTopic->m_y, place.size.cx, place.size.cy);
    place.nStart += move.y;
    place.nColumn += move.x;
    place.ptPlaced = CPoint(pTopic->m_x, pTopic->m_y);
}

void CMapView::DeferMove(const CMapTreeNode* pTopic, TopicPlace& place, CPoint move)
{
    if (place.pending == CPoint(0, 0))
        m_pendingTopics.insert(pTopic);
    place.pending += move;
}

// The topic's pending move goes into its own values and on to its shown
// children. Hidden ones are left as they are: when they show again their
// parent's layout compares them afresh and moves them by what it finds.
void CMapView::HandDown(CMapTreeNode* pTopic, TopicPlace& place)
{
    const CPoint move = place.pending;
    if (move == CPoint(0, 0))
        return;
    place.pending = CPoint(0, 0);
    MoveOwnValues(pTopic, place, move);
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const auto it = m_measures.find(child);
        if (it != m_measures.end())
            DeferMove(child, it->second.place, move);
    }
}

// Down from the root, each ancestor hands its move down, and the topic too.
void CMapView::SettleTopic(const CMapTreeNode* pTopic)
{
    if (m_pendingTopics.empty() || pTopic == nullptr)
        return;
    std::vector<CMapTreeNode*> chain;
    for (const CMapTreeNode* t = pTopic; t != nullptr; t = t->m_pParent)
        chain.push_back(const_cast<CMapTreeNode*>(t));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto kept = m_measures.find(*it);
        if (kept != m_measures.end())
            HandDown(*it, kept->second.place);
    }
}

void CMapView::SettleShown(const CRect& rcShown)
{
    if (m_bShownSettled && m_rcSettled.left <= rcShown.left && m_rcSettled.top <= rcShown.top &&
        m_rcSettled.right >= rcShown.right && m_rcSettled.bottom >= rcShown.bottom)
        return;
    if (!m_pendingTopics.empty()) {
        for (CMapTreeNode* root : {GetRightRoot(), GetLeftRoot()}) {
            if (root != nullptr && m_measures.count(root) != 0)
                SettleShownBranch(root, rcShown);
        }
    }
    m_rcSettled = rcShown;
    m_bShownSettled = true;
}

// The paint's walk (DrawShownBranch): a child whose reach, where its
// pending move puts it, stays off the rectangle is passed over.
void CMapView::SettleShownBranch(CMapTreeNode* pTopic, const CRect& rcShown)
{
    HandDown(pTopic, KeptPlace(pTopic));
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const auto it = m_measures.find(child);
        if (it == m_measures.end() || !it->second.place.bBounds)
            continue;
        const TopicPlace& kid = it->second.place;
        const CRect reach = kid.reach + CPoint(kid.nColumn, kid.nStart) + kid.pending;
        if (reach.right >= rcShown.left && reach.left <= rcShown.right && reach.bottom >= rcShown.top &&
            reach.top <= rcShown.bottom)
            SettleShownBranch(child, rcShown);
    }
}

const CMapView::TopicPlace& CMapView::ShownPlace(const CMapTreeNode* pTopic) const
{
    static const TopicPlace s_unplaced;
    const auto it = m_measures.find(pTopic);
    return it != m_measures.end() ? it->second.place : s_unplaced;
}

// Each pending move applied to its whole branch at once. A branch inside
// another that holds a move (it was placed, and the other moved later) is
// moved by both: the moves add up.
void CMapView::SettlePlaces()
{
    std::unordered_set<const CMapTreeNode*> pending;
    pending.swap(m_pendingTopics);
    for (const CMapTreeNode* topic : pending) {
        const auto it = m_measures.find(topic);
        if (it == m_measures.end())
            continue;
        TopicPlace& place = it->second.place;
        const CPoint move = place.pending;
        place.pending = CPoint(0, 0);
        if (move != CPoint(0, 0))
            MovePlaced(const_cast<CMapTreeNode*>(topic), move.x, move.y);
    }
}

void CMapView::DropKeptPlaces()
{
    m_measures.clear();
    m_memoMeasures.clear();
    m_labelMeasures.clear();
    m_pendingTopics.clear();
    m_lostChildren.clear();
    m_oldBranchReach.clear();
    m_bWholeMapChanged = true;
}

void CMapView::NoteTopicChanged(const CMapTreeNode* pTopic)
{
    MarkChanged(pTopic);
    if (!m_editMarks.empty())
        m_editMarks.back().bNoted = true;
}

void CMapView::MarkChanged(const CMapTreeNode* pTopic)
{
    if (pTopic == nullptr)
        return;
    // the central topic's text is both roots'
    if (IsRootTopic(pTopic)) {
        m_changedTopics.insert(GetRightRoot());
        m_changedTopics.insert(GetLeftRoot());
    } else {
        m_changedTopics.insert(pTopic);
    }
}

// Both trees from the kept values: each tree's height centres it
// vertically, the central topic sits in the middle of the client area.
void CMapView::LayOutTopics(CDC* pDC, bool bWhole)
{
    m_changedPath.clear();
    if (!bWhole) {
        for (const CMapTreeNode* topic : m_changedTopics) {
            // up to the root, or to a topic another one's way has passed
            const CMapTreeNode* t = topic;
            while (t != nullptr && m_changedPath.insert(t).second)
                t = t->m_pParent;
        }
    }
    // (a root made anew, as by a restored map, has no place to compare with)
    for (const CMapTreeNode* root : {GetRightRoot(), GetLeftRoot()}) {
        const auto kept = m_measures.find(root);
        if (kept == m_measures.end() || !kept->second.place.bPlaced)
            m_damage.bWhole = true;
    }
    if (bWhole)
        m_damage.bWhole = true;
    else if (m_damage.bCollecting)
        m_notedTopics.assign(m_changedTopics.begin(), m_changedTopics.end());
    m_changedTopics.clear();
    const TopicPlace& right = RefreshPlace(pDC, GetRightRoot(), nullptr, true, bWhole);
    const TopicPlace& left = RefreshPlace(pDC, GetLeftRoot(), nullptr, false, bWhole);
    m_changedPath.clear();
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
    m_lostChildren.clear();
    m_oldBranchReach.clear();
    if (m_damage.bCollecting && !m_damage.bWhole) {
        for (const CMapTreeNode* topic : m_notedTopics)
            DamageNoted(topic);
    }
    m_notedTopics.clear();
}
