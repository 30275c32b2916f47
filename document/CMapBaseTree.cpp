// The tree operations of the map: navigation, inserts, deletes, moves, the
// content swap and the text walks that copies and exports use.
#include "document/CMapBase.h"

#include "document/BranchWalk.h"
#include "document/CTextLineUtil.h"
#include "document/ImportLimits.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// ---- navigation ----

CMapTreeNode* CMapBase::GetFirstSibling(CMapTreeNode* pTopic) const
{
    // A topic without a parent (a root) counts as its own first sibling.
    return pTopic->m_pParent != nullptr ? pTopic->m_pParent->m_pFirstChild : pTopic;
}

CMapTreeNode* CMapBase::GetLastSibling(CMapTreeNode* pTopic) const
{
    while (pTopic->m_pNextSibling != nullptr)
        pTopic = pTopic->m_pNextSibling;
    return pTopic;
}

// Scans the parent's children from the first; null for a first child and for a root.
CMapTreeNode* CMapBase::GetPrevSibling(const CMapTreeNode* pTopic) const
{
    if (pTopic->m_pParent == nullptr)
        return nullptr;
    CMapTreeNode* prev = nullptr;
    for (CMapTreeNode* p = pTopic->m_pParent->m_pFirstChild; p != nullptr && p != pTopic;
         p = p->m_pNextSibling)
        prev = p;
    return prev;
}

CMapTreeNode* CMapBase::GetPrevSiblingOrSelf(CMapTreeNode* pTopic) const
{
    CMapTreeNode* prev = GetPrevSibling(pTopic);
    return prev != nullptr ? prev : pTopic;
}

// Counts parent steps up to pAncestor or a root, whichever comes first: a root is 0, a main topic
// 1, its child 2. With pAncestor null it is the depth in the whole tree.
int CMapBase::GetDepth(const CMapTreeNode* pTopic, const CMapTreeNode* pAncestor) const
{
    int depth = 0;
    for (const CMapTreeNode* t = pTopic; t != pAncestor && t->m_pParent != nullptr; t = t->m_pParent)
        ++depth;
    return depth;
}

// Preorder inside pBound's branch. With bound B holding C1 (child D) and C2 the walk is B, C1, D,
// C2, then null, since the climb from C2 reaches B and stops.
CMapTreeNode* CMapBase::NextTopicPreorder(const CMapTreeNode* pTopic, const CMapTreeNode* pBound) const
{
    if (pTopic->m_pFirstChild != nullptr)
        return pTopic->m_pFirstChild;
    // A childless bound is a branch of one topic: nothing follows inside it.
    if (pTopic == pBound)
        return nullptr;
    if (pTopic->m_pNextSibling != nullptr)
        return pTopic->m_pNextSibling;
    for (const CMapTreeNode* p = pTopic->m_pParent; p != nullptr && p != pBound; p = p->m_pParent) {
        if (p->m_pNextSibling != nullptr)
            return p->m_pNextSibling;
    }
    return nullptr;
}

// Returns 1 when pTopic is pBranch itself or lies below it, found by climbing pTopic's parents.
int CMapBase::IsDescendant(const CMapTreeNode* pBranch, const CMapTreeNode* pTopic) const
{
    if (pBranch == nullptr)
        return 0;
    for (const CMapTreeNode* t = pTopic; t != nullptr; t = t->m_pParent) {
        if (t == pBranch)
            return 1;
    }
    return 0;
}

// Only the ancestors' expanded flags count: a collapsed topic is itself visible, and a root always
// is.
int CMapBase::IsTopicVisible(const CMapTreeNode* pTopic) const
{
    if (pTopic == nullptr)
        return 0;
    for (const CMapTreeNode* p = pTopic->m_pParent; p != nullptr; p = p->m_pParent) {
        if (!p->m_bExpanded)
            return 0;
    }
    return 1;
}

// Descends through expanded first children and returns the first collapsed or childless topic
// reached.
CMapTreeNode* CMapBase::FirstVisibleLeaf(CMapTreeNode* pTopic) const
{
    while (pTopic != nullptr && pTopic->m_bExpanded && pTopic->m_pFirstChild != nullptr)
        pTopic = pTopic->m_pFirstChild;
    return pTopic;
}

CMapTreeNode* CMapBase::LastVisibleLeaf(CMapTreeNode* pTopic) const
{
    while (pTopic != nullptr && pTopic->m_bExpanded && pTopic->m_pFirstChild != nullptr)
        pTopic = LastChild(pTopic);
    return pTopic;
}

CMapTreeNode* CMapBase::LastChild(const CMapTreeNode* pParent) const
{
    return pParent->m_pFirstChild != nullptr ? GetLastSibling(pParent->m_pFirstChild) : nullptr;
}

// Returns the address of the pointer that holds pTopic, either the parent's first-child pointer or
// the previous sibling's next pointer, so callers can splice there. It is null for a root or a
// topic not in its parent's chain, and the serial rises even then.
CMapTreeNode** CMapBase::LinkTo(CMapTreeNode* pTopic)
{
    // Whoever asks for the link is about to change it.
    ++m_nShapeSerial;
    if (pTopic->m_pParent == nullptr)
        return nullptr;
    CMapTreeNode** link = &pTopic->m_pParent->m_pFirstChild;
    while (*link != nullptr && *link != pTopic)
        link = &(*link)->m_pNextSibling;
    return *link == pTopic ? link : nullptr;
}

// Takes the topic out of its sibling chain but leaves m_pParent as it was; callers relink the
// topic or set the parent themselves.
void CMapBase::Unlink(CMapTreeNode* pTopic)
{
    if (CMapTreeNode** link = LinkTo(pTopic))
        *link = pTopic->m_pNextSibling;
    pTopic->m_pNextSibling = nullptr;
}

// ---- inserts ----

CMapTreeNode* CMapBase::NewTreeTopic(const CMapTreeNode* pRef, CString strText, COLORREF color)
{
    // The new topic is indexed and filled but not linked yet.
    return FillTreeTopic(new CMapTreeNode, pRef, std::move(strText), color);
}

// The topic joins the layout index of pRef's side and takes that side. The runs are encoded only
// with bRuns; otherwise an empty encoding is stored.
CMapTreeNode* CMapBase::FillTreeTopic(CMapTreeNode* pTopic, const CMapTreeNode* pRef, CString strText,
                                      COLORREF color, bool bRuns)
{
    IndexOfSide(pRef->m_nSide).Add(pTopic);
    CString encoded = bRuns ? EncodeTopicText(strText, color) : CString();
    StoreText(pTopic, std::move(strText), std::move(encoded));
    pTopic->m_nVisiblePhase = 1;
    pTopic->m_nSide = pRef->m_nSide;
    return pTopic;
}

// The one insert: a new topic under pParent, put where *pLink points (a
// first-child or next-sibling pointer), before the topic that was there.
// Its side and colour come from pRef (the parent itself below a root).
CMapTreeNode* CMapBase::InsertTopicAt(CMapTreeNode* pParent, CMapTreeNode** pLink, const CMapTreeNode* pRef,
                                      CString strText, COLORREF color, BOOL bRepaint)
{
    CMapTreeNode* topic = LinkTopicAt(NewTreeTopic(pRef, std::move(strText), color), pParent, pLink, pRef);
    RepaintIf(bRepaint);
    return topic;
}

// With *pLink pointing at X, the topic's next becomes X and *pLink the topic, so it goes in just
// before X.
CMapTreeNode* CMapBase::LinkTopicAt(CMapTreeNode* pTopic, CMapTreeNode* pParent, CMapTreeNode** pLink,
                                    const CMapTreeNode* pRef)
{
    ++m_nShapeSerial;
    pTopic->m_crBranch = BranchColorBelow(pParent, pRef);
    pTopic->m_pParent = pParent;
    pTopic->m_pNextSibling = *pLink;
    *pLink = pTopic;
    return pTopic;
}

// Depths count a root as 0: a depth equal to MAX_TOPIC_DEPTH still passes, one above it calls
// OnTooDeep and refuses.
bool CMapBase::RefuseDepth(int nDepth)
{
    if (nDepth <= MAX_TOPIC_DEPTH)
        return false;
    OnTooDeep();
    return true;
}

CMapTreeNode* CMapBase::InsertFirstChild(CMapTreeNode* pParent, const CString& strText, COLORREF color,
                                         BOOL bRepaint)
{
    if (pParent == nullptr)
        return nullptr;
    return InsertTopicAt(pParent, &pParent->m_pFirstChild, pParent, strText, color, bRepaint);
}

CMapTreeNode* CMapBase::AppendChild(CMapTreeNode* pParent, const CString& strText, COLORREF color,
                                    BOOL bRepaint)
{
    if (pParent == nullptr)
        return nullptr;
    CMapTreeNode* last = LastChild(pParent);
    return InsertTopicAt(pParent, last != nullptr ? &last->m_pNextSibling : &pParent->m_pFirstChild, pParent,
                         strText, color, bRepaint);
}

CMapTreeNode* CMapBase::InsertSiblingAfter(CMapTreeNode* pRef, const CString& strText, COLORREF color,
                                           BOOL bRepaint)
{
    // Roots have no siblings and are refused; side comes from pRef, and colour too unless the
    // parent is a root.
    if (pRef == nullptr || pRef->m_pParent == nullptr)
        return nullptr;
    return InsertTopicAt(pRef->m_pParent, &pRef->m_pNextSibling, pRef, strText, color, bRepaint);
}

CMapTreeNode* CMapBase::InsertSiblingBefore(CMapTreeNode* pRef, const CString& strText, COLORREF color,
                                            BOOL bRepaint)
{
    // LinkTo yields the pointer that now holds pRef, so the new topic lands right before it.
    CMapTreeNode** link = pRef != nullptr && pRef->m_pParent != nullptr ? LinkTo(pRef) : nullptr;
    if (link == nullptr)
        return nullptr;
    return InsertTopicAt(pRef->m_pParent, link, pRef, strText, color, bRepaint);
}

CMapTreeNode* CMapBase::InsertParent(CMapTreeNode* pRef, const CString& strText, COLORREF color,
                                     BOOL bRepaint)
{
    // Returns pRef unchanged for a root or a topic not in its chain, and null only when the depth
    // is refused.
    if (pRef == nullptr || pRef->m_pParent == nullptr)
        return pRef;
    CMapTreeNode** link = LinkTo(pRef);
    if (link == nullptr)
        return pRef;
    // The branch goes one level down.
    if (RefuseDepth(GetDepth(pRef, nullptr) + BranchHeight(pRef) + 1))
        return nullptr;
    // The new topic N takes pRef's place and pRef becomes its only child: A, R, B under P turns
    // into A, N, B with R below N.
    CMapTreeNode* topic = NewTreeTopic(pRef, strText, color);
    // The new topic carries on the branch it takes over, so it keeps its colour.
    topic->m_crBranch = pRef->m_crBranch;
    topic->m_pParent = pRef->m_pParent;
    topic->m_pNextSibling = pRef->m_pNextSibling;
    topic->m_pFirstChild = pRef;
    *link = topic;
    pRef->m_pParent = topic;
    pRef->m_pNextSibling = nullptr;
    RepaintIf(bRepaint);
    return topic;
}

// Main topics, whose parent is a root, each draw a new palette colour; deeper topics take pRef's
// branch colour.
COLORREF CMapBase::BranchColorBelow(const CMapTreeNode* pParent, const CMapTreeNode* pRef)
{
    return IsRootTopic(pParent) ? TakePaletteColor() : pRef->m_crBranch;
}

// ---- deletes ----

void CMapBase::DeleteTopic(CMapTreeNode* pTopic, BOOL bRepaint)
{
    if (pTopic == nullptr || IsRootTopic(pTopic))
        return;
    CMapTreeNode** link = LinkTo(pTopic);
    if (link == nullptr)
        return;
    // The children take the topic's place in order, A, T(C1, C2), B becoming A, C1, C2, B, and the
    // first child is selected.
    if (CMapTreeNode* first = pTopic->m_pFirstChild) {
        CMapTreeNode* last = first;
        for (CMapTreeNode* child = first; child != nullptr; child = child->m_pNextSibling) {
            child->m_pParent = pTopic->m_pParent;
            last = child;
        }
        *link = first;
        last->m_pNextSibling = pTopic->m_pNextSibling;
        m_pSelectedTopic = first;
    } else {
        *link = pTopic->m_pNextSibling;
        m_pSelectedTopic = pTopic->m_pParent;
    }
    // Cleared so the destroyed topic holds no pointers into topics that stay.
    pTopic->m_pFirstChild = pTopic->m_pNextSibling = nullptr;
    DestroyTreeTopic(pTopic);
    RepaintIf(bRepaint);
}

void CMapBase::DeleteBranch(CMapTreeNode* pTopic, BOOL bRepaint)
{
    if (pTopic == nullptr)
        return;
    // Taken first, since the selected topic may be among those destroyed.
    const bool selectionInside = IsDescendant(pTopic, m_pSelectedTopic) != 0;
    // The next selection is fixed before anything goes: next sibling, else previous sibling, else
    // parent.
    CMapTreeNode* next = pTopic->m_pNextSibling;
    if (next == nullptr)
        next = GetPrevSibling(pTopic);
    if (next == nullptr)
        next = pTopic->m_pParent;
    // Passing the first child removes the whole child chain, since DeleteSubtree deletes a topic
    // and every sibling after it.
    DeleteSubtree(pTopic->m_pFirstChild);
    if (IsRootTopic(pTopic)) {
        // The root object stays, but its lines belong to the branch that goes.
        FreeLinksOf(pTopic);
        if (selectionInside)
            m_pSelectedTopic = pTopic;
        RepaintIf(bRepaint);
        return;
    }
    Unlink(pTopic);
    m_pSelectedTopic = next;
    DestroyTreeTopic(pTopic);
    RepaintIf(bRepaint);
}

// Deletes pTopic, each sibling after it and all their descendants; siblings before pTopic stay.
void CMapBase::DeleteSubtree(CMapTreeNode* pTopic)
{
    if (pTopic == nullptr)
        return;
    // Cut the chain off where it hangs, so nothing points at deleted topics.
    if (CMapTreeNode** link = LinkTo(pTopic))
        *link = nullptr;
    // Leaves first, each the first child of its parent when it goes, so the
    // walk needs no stack however deep the branches are.
    CMapTreeNode* const holder = pTopic->m_pParent;
    // With holder H and chain T1 (child D), T2: D goes and T1's first child becomes null, the walk
    // climbs to T1, T1 goes, then T2 goes and, having no next and H as parent, ends the walk.
    for (CMapTreeNode* t = pTopic; t != nullptr;) {
        if (t->m_pFirstChild != nullptr) {
            t = t->m_pFirstChild;
            continue;
        }
        CMapTreeNode* next = t->m_pNextSibling;
        CMapTreeNode* parent = t->m_pParent;
        // Only topics of the deleted chain have the holder as parent; a deeper one hands its next
        // sibling up as its parent's new first child.
        const bool inChain = parent == holder;
        if (!inChain)
            parent->m_pFirstChild = next;
        DestroyTreeTopic(t);
        t = next != nullptr ? next : inChain ? nullptr : parent;
    }
}

// Drops the topic from links, curves, both side indexes and the selection, and tells
// OnObjectDeleted before the memory goes; children and siblings are not touched.
void CMapBase::DestroyTreeTopic(CMapTreeNode* pTopic)
{
    ++m_nShapeSerial;
    FreeLinksOf(pTopic);
    FreeCurvesOf(pTopic);
    // Both sides: a reader may have given the topic another side than its index.
    m_leftIndex.Remove(pTopic);
    m_rightIndex.Remove(pTopic);
    if (m_pSelectedTopic == pTopic)
        m_pSelectedTopic = nullptr;
    OnObjectDeleted(pTopic);
    delete pTopic;
}

void CMapBase::FreeLink(CMapLink& link)
{
    link.Free();
    if (m_pSelectedLink == &link)
        m_pSelectedLink = nullptr;
}

// Every slot in use is checked, so a link with the topic at either end is freed.
void CMapBase::FreeLinksOf(const CMapNode* pTopic)
{
    for (CMapLink& link : m_links) {
        if (link.m_bInUse && (link.m_pStart == pTopic || link.m_pEnd == pTopic))
            FreeLink(link);
    }
}

void CMapBase::FreeCurvesOf(const CMapTreeNode* pTopic)
{
    for (CMapCurve& curve : m_curves) {
        if (curve.m_bInUse && curve.m_pTopic == pTopic)
            curve.Free();
    }
}

// ---- moves and swaps ----

void CMapBase::MoveTopic(CMapTreeNode* pTopic, CMapTreeNode* pNewParent, BOOL bDetachOnly)
{
    // IsDescendant also counts pNewParent being pTopic, so a topic moves neither under itself nor
    // into its own branch; roots never move.
    if (pTopic == nullptr || pNewParent == nullptr || IsRootTopic(pTopic) || IsDescendant(pTopic, pNewParent))
        return;
    // The whole branch has to fit below the new parent; a bare detach skips the check.
    if (!bDetachOnly && RefuseDepth(GetDepth(pNewParent, nullptr) + 1 + BranchHeight(pTopic)))
        return;
    // A side change relabels the whole branch and moves each of its topics to the other layout
    // index before the unlink.
    if (pTopic->m_nSide != pNewParent->m_nSide) {
        SetBranchSide(pTopic, pNewParent->m_nSide);
        if (pNewParent->m_nSide == CMapNode::SIDE_RIGHT)
            IndexBranchSide1(pTopic);
        else
            IndexBranchSide0(pTopic);
    }
    Unlink(pTopic);
    if (bDetachOnly)
        return; // the caller links the topic in again
    ++m_nShapeSerial;
    CMapTreeNode* last = LastChild(pNewParent);
    pTopic->m_pParent = pNewParent;
    (last != nullptr ? last->m_pNextSibling : pNewParent->m_pFirstChild) = pTopic;
}

void CMapBase::SetBranchSide(CMapTreeNode* pTopic, int nSide)
{
    for (CMapTreeNode* t = pTopic; t != nullptr; t = NextTopicPreorder(t, pTopic))
        t->m_nSide = nSide;
}

void CMapBase::IndexBranchSide1(CMapTreeNode* pTopic)
{
    IndexBranch(pTopic, CMapNode::SIDE_RIGHT);
}

void CMapBase::IndexBranchSide0(CMapTreeNode* pTopic)
{
    IndexBranch(pTopic, CMapNode::SIDE_LEFT);
}

// Each topic of the branch leaves the opposite side's index and joins nSide's; for SIDE_RIGHT they
// leave the left index.
void CMapBase::IndexBranch(CMapTreeNode* pTopic, int nSide)
{
    CLayoutIndex& from =
        IndexOfSide(nSide == CMapNode::SIDE_LEFT ? CMapNode::SIDE_RIGHT : CMapNode::SIDE_LEFT);
    for (CMapTreeNode* t = pTopic; t != nullptr; t = NextTopicPreorder(t, pTopic)) {
        from.Remove(t);
        IndexOfSide(nSide).Add(t);
    }
}

// Swaps what the topics show, not where they sit: parent, children, side and branch colour stay
// with each topic.
void CMapBase::SwapTopicContents(CMapTreeNode* pA, CMapTreeNode* pB)
{
    if (pA == nullptr || pB == nullptr || pA == pB)
        return;
    std::swap(pA->m_crText, pB->m_crText);
    std::swap(pA->m_nBranchStyle, pB->m_nBranchStyle);
    std::swap(pA->m_nConn, pB->m_nConn);
    std::swap(pA->m_icon, pB->m_icon);
    std::swap(pA->m_text, pB->m_text);
    std::swap(pA->m_attachment, pB->m_attachment);
    // Links follow the swapped contents: an end at pA moves to pB and the other way round; any
    // other end stays.
    auto other = [pA, pB](CMapNode* t) -> CMapNode* { return t == pA ? pB : t == pB ? pA : t; };
    for (CMapLink& link : m_links) {
        if (link.m_bInUse) {
            link.m_pStart = other(link.m_pStart);
            link.m_pEnd = other(link.m_pEnd);
        }
    }
}

// ---- text walks ----

void CMapBase::AppendIndentedText(CString& buffer, const CString& strText, int nLevel, bool bIndentLines)
{
    // Each entry starts with a line end and nLevel tabs, so the buffer begins with a line end.
    // Text "a\nb" at level 2 with bIndentLines gives CRLF, two tabs, a, CRLF, two tabs, b; without
    // it the inner line feed stays as it is.
    const CString indent('\t', nLevel);
    CString text = strText;
    if (bIndentLines)
        text.Replace("\n", "\r\n" + indent);
    buffer += "\r\n" + indent + text;
}

void CMapBase::AppendBranchText(const CMapTreeNode* pTopic, int nLevel)
{
    if (pTopic == nullptr)
        return;
    // Inner line breaks are left unindented here, unlike in AppendOutlineText.
    WalkBranch(pTopic, [&](const CMapTreeNode* t, int depth) {
        AppendIndentedText(m_strClipOutline, t->m_text.m_strText, nLevel + depth, false);
    });
}

void CMapBase::AppendOutlineText(const CMapTreeNode* pTopic, int nLevel)
{
    if (pTopic == nullptr)
        return;
    WalkBranch(pTopic, [&](const CMapTreeNode* t, int depth) {
        // The left root is the central topic a second time.
        if (t != m_pLeftRoot)
            AppendIndentedText(m_strOutlineBuffer, t->m_text.m_strText, nLevel + depth, true);
    });
}

// Each topic becomes one record of 70, its id, its level and the quoted text, ended by CRLF. The
// id is the member m_nMpxTaskId, so numbering runs on across calls: a level-2 topic with one child
// gives ids 2 and 3 at levels 2 and 3.
void CMapBase::AppendMpxTasks(const CMapTreeNode* pTopic, int nLevel)
{
    if (pTopic == nullptr)
        return;
    const CTextLineUtil util;
    WalkBranch(pTopic, [&](const CMapTreeNode* t, int depth) {
        m_strMpxBuffer.AppendFormat("70,%d,%d,", m_nMpxTaskId, nLevel + depth);
        // Quoted where needed: a comma or a line break in a topic must not split the record.
        m_strMpxBuffer += util.QuoteField(t->m_text.m_strText, ',') + "\r\n";
        ++m_nMpxTaskId;
    });
}

CMapTreeNode* CMapBase::AppendReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText)
{
    // The unique_ptr deletes the topic when placing fails; on success the tree takes it over.
    auto topic = std::make_unique<CMapTreeNode>();
    if (PlaceReadTopic(pParent, pPrevious, std::move(strText), topic.get()) == nullptr)
        return nullptr;
    return topic.release();
}

CMapTreeNode* CMapBase::AdoptReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText,
                                       CMapTreeNode* pMade, bool bRunsLater)
{
    // Without a made topic a new one is created; otherwise the runs are encoded now unless
    // bRunsLater is set.
    if (pMade == nullptr)
        return AppendReadTopic(pParent, pPrevious, std::move(strText));
    return PlaceReadTopic(pParent, pPrevious, std::move(strText), pMade, !bRunsLater);
}

// A previous sibling takes precedence: pParent is then ignored and the topic goes right after
// pPrevious; otherwise it becomes pParent's last child. Colour 0 reaches FillTreeTopic, which uses
// it only for the runs.
CMapTreeNode* CMapBase::PlaceReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText,
                                       CMapTreeNode* pTopic, bool bRuns)
{
    // As InsertSiblingAfter and AppendChild, without a copy of the text.
    if (pPrevious != nullptr) {
        // A root has no sibling chain, so a root as pPrevious fails.
        if (pPrevious->m_pParent == nullptr)
            return nullptr;
        return LinkTopicAt(FillTreeTopic(pTopic, pPrevious, std::move(strText), 0, bRuns),
                           pPrevious->m_pParent, &pPrevious->m_pNextSibling, pPrevious);
    }
    if (pParent == nullptr)
        return nullptr;
    CMapTreeNode* last = LastChild(pParent);
    return LinkTopicAt(FillTreeTopic(pTopic, pParent, std::move(strText), 0, bRuns), pParent,
                       last != nullptr ? &last->m_pNextSibling : &pParent->m_pFirstChild, pParent);
}

// First unused slot in order; null when every slot is in use.
CMapLink* CMapBase::FreeLinkSlot()
{
    for (CMapLink& link : m_links) {
        if (!link.m_bInUse)
            return &link;
    }
    return nullptr;
}

// Exchanges everything below the matching roots with other's, along with the side indexes; the
// roots themselves stay in their maps.
void CMapBase::TakeBranchesFrom(CMapBase& other)
{
    const struct {
        CMapTreeNode* mine;
        CMapTreeNode* theirs;
    } roots[] = {{m_pLeftRoot, other.m_pLeftRoot}, {m_pRightRoot, other.m_pRightRoot}};
    for (const auto& root : roots) {
        // The index of a side holds its root and every topic below it: the
        // whole index changes hands, and each root goes back to its own.
        CLayoutIndex& index = IndexOfSide(root.mine->m_nSide);
        CLayoutIndex& theirIndex = other.IndexOfSide(root.theirs->m_nSide);
        // After the swap each index holds the other map's root, which is traded back.
        index.Swap(theirIndex);
        index.Remove(root.theirs);
        theirIndex.Remove(root.mine);
        theirIndex.Add(root.theirs);
        index.Add(root.mine);
        std::swap(root.mine->m_pFirstChild, root.theirs->m_pFirstChild);
        // Only the top-level children need their parent reset; deeper topics keep parents that
        // moved with them.
        for (CMapTreeNode* child = root.mine->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            child->m_pParent = root.mine;
        for (CMapTreeNode* child = root.theirs->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            child->m_pParent = root.theirs;
    }
    std::swap(m_nPaletteCounter, other.m_nPaletteCounter);
    // Both maps changed shape, so both serials rise.
    ++m_nShapeSerial;
    ++other.m_nShapeSerial;
}

void CMapBase::TakeFilledFrom(CMapBase& other)
{
    TakeBranchesFrom(other);
    // Link ends at other's roots are mapped to this map's roots; any other end is a topic that now
    // sits in this map.
    const auto ownNode = [&](CMapNode* pNode) -> CMapNode* {
        if (pNode == other.m_pLeftRoot)
            return m_pLeftRoot;
        return pNode == other.m_pRightRoot ? m_pRightRoot : pNode;
    };
    // Each used link is copied into the same slot here and freed in other, so other keeps no link
    // to topics it gave away.
    for (size_t i = 0; i < MAX_LINKS; ++i) {
        CMapLink& theirs = other.m_links[i];
        if (!theirs.m_bInUse)
            continue;
        m_links[i] = theirs;
        m_links[i].m_pStart = ownNode(theirs.m_pStart);
        m_links[i].m_pEnd = ownNode(theirs.m_pEnd);
        theirs.Free();
    }
    // A reader only ever sets the mark; a root keeps its own through a reset.
    for (CMapTreeNode* root : {m_pLeftRoot, m_pRightRoot}) {
        const CMapNode* theirs = root == m_pLeftRoot ? other.m_pLeftRoot : other.m_pRightRoot;
        if (theirs->m_nConn != 0)
            root->m_nConn = theirs->m_nConn;
    }
    // The outline counters from other's reading are added to this map's.
    m_nJumpedEntries += other.m_nJumpedEntries;
    m_nFlattenedEntries += other.m_nFlattenedEntries;
}
