// CMapLayout: where the topics of a map stand. It measures topics and memos
// in the map's fonts at the map's zoom, keeps what it measured and placed,
// and lays the two trees out for a client size: every shown topic's
// position, its layout record's box and its memo bubble. The map view owns
// one and keeps its layout entry points as calls into it; the layout knows
// nothing of the window, so it also works on a map without one.
//
// The whole-tree passes (LayoutSubtree, PlaceTopics, ApplyOffsets,
// MeasureExtent) give the places by definition. LayOutTopics gives the same
// places from what it kept: it recomputes the topics noted since the last
// layout and their ancestors (every shown topic after a change that named
// none), places afresh the branches that changed, and leaves a branch that
// only moves a pending move, handed down when it is drawn or read.
//
// Coordinates are map coordinates throughout.
#pragma once

#include "canvas/CLayoutCrew.h"
#include "canvas/CLayoutDamage.h"
#include "canvas/CTextWidths.h"
#include "canvas/CTopicSlots.h"
#include "document/CMapBase.h"
#include "framework/CDC.h"
#include "framework/CFont.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"
#include "framework/CSize.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CMapLayout {
public:
    enum { VERTICAL_GAP = 10, HORIZONTAL_GAP = 40, MEMO_GAP = 10 };
    // How far painting reaches beyond a topic's box (knobs, handles, frames,
    // the thick end of a branch).
    enum { DRAW_MARGIN = 30 };

    explicit CMapLayout(CMapBase& map) : m_pMap(&map) {}
    CMapLayout(const CMapLayout&) = delete;
    CMapLayout& operator=(const CMapLayout&) = delete;

    // ---- A layout made apart ----
    // A map filled apart (CImportedMap) may be laid out on the thread that
    // filled it, before the map that will show it takes its topics over
    // (CMapBase::TakeFilledFrom). The roots are not taken over: before they
    // go with their map, LeaveRoots keeps their places aside; TakeOver then
    // makes everything kept this layout's, the roots' places given to this
    // map's roots, and the next layout recomputes only the roots (the
    // central topic's text is the file's by then) and places the branches
    // below them as they were worked out.
    void LeaveRoots();
    void TakeOver(CMapLayout& ahead);

    // Where an edit's layout reports what it changed; null: nowhere.
    void SetDamage(CLayoutDamage* pDamage) { m_pDamage = pDamage; }

    // ---- Fonts and measures (at the map's zoom) ----
    // Fonts of the topics, made once per face and size while the zoom
    // stays; a text font of the size in per cent at the current zoom.
    CFont* TopicFont(LPCSTR pszFace, int nSize);
    // The kept widths of that font's characters.
    CTextWidths& TopicWidths(LPCSTR pszFace, int nSize) { return WidthsOf(FontEntry(pszFace, nSize)); }
    int FontTenths(int nSize) const { return m_pMap->GetZoom() * 110 / 100 * nSize / 100; }
    // The character height in pixels of that font.
    int TextHeight(LPCSTR pszFace, int nSize);
    // The lines of the text in the topic font: as wide as the widest, each
    // as tall as it measures (an empty one as tall as "A").
    CSize MeasureLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize);
    CSize MeasureTopic(CDC* pDC, const CMapTreeNode* pTopic);
    CSize MeasureText(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize);
    CSize MeasureMemo(CDC* pDC, const CMapNode* pTopic);
    // Widths of the first two lines; returns the height of the last line.
    int MeasureLabel(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize, int& nWidth1, int& nWidth2);
    // While a layout measures or a paint draws, each font it measures or
    // writes with stays selected until another one is needed; the layout or
    // the paint puts the DC's own font back at its end.
    bool m_bHoldFont = false;
    // Measures are kept while one paint lays out and draws. Begin returns
    // whether this call started the keeping (and so must end it).
    bool BeginMeasureCache();
    void EndMeasureCache() { m_bCacheMeasures = false; }
    // Drops the kept measures and places when the zoom or the device's
    // resolution changed.
    void CheckMeasures(CDC* pDC);
    // The threads that measure the shown topics ahead of a layout that has
    // no kept measures (0: as many as the machine runs at once, at most 8;
    // 1: the layout measures them itself).
    static void SetMeasureThreads(unsigned nThreads);
    // The same for this layout alone (0: as SetMeasureThreads says).
    void SetThreads(unsigned nThreads) { m_nThreads = nThreads; }

    // ---- The whole-tree passes ----
    // The y just below the subtree laid out from y (its height from 0).
    int LayoutSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth);
    // How far right of the root's corner the topic's column starts (right
    // tree), or how far its right edge ends left of it (left tree), beyond
    // the 40 pixels per level.
    int RightOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot);
    int LeftOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot);
    // Stores every visible topic's position; returns the next free y.
    int PlaceTopics(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth, bool bRight);
    // Applies the Vshift values, children before their parents.
    void ApplyOffsets(CMapTreeNode* pTopic);
    // The largest x a tree reaches from its root's corner.
    int MeasureExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth, bool bRight);
    // Moving laid-out topics: a topic's visible subtree, the siblings below or
    // above it with theirs; the uncles are the next and previous siblings of
    // the nearest ancestor that has one (null at a root).
    void ShiftSubtree(CMapTreeNode* pTopic, int dy);
    void ShiftSiblingsBelow(CMapTreeNode* pTopic, int dy);
    void ShiftSiblingsAbove(CMapTreeNode* pTopic, int dy);
    CMapTreeNode* NextUncle(const CMapTreeNode* pTopic) const;
    CMapTreeNode* PrevUncle(const CMapTreeNode* pTopic) const;
    // The memo's bubble over the topic at (x, y), w wide.
    void PlaceMemo(CDC* pDC, CMapTreeNode* pTopic, int x, int y, int w);

    // ---- The layout from what was kept ----
    // Both trees for a client area of `client`: the central topic in its
    // middle, each tree's height centring it vertically. rcContent grows by
    // what the trees cover. Returns whether every shown topic was
    // recomputed (asked, or after a change that named none).
    bool LayOutTopics(CDC* pDC, CSize client, bool bWhole, CRect& rcContent);
    // The topic joins those the next layout starts from (the central topic
    // is both roots).
    void MarkChanged(const CMapTreeNode* pTopic);
    // A change that named no topics: the next layout recomputes every one.
    void MarkWholeMapChanged() { m_bWholeMapChanged = true; }
    // Whether a change was noted since the last layout.
    bool HasChanges() const { return m_bWholeMapChanged || !m_changedTopics.empty(); }
    // Whether the records hold a layout the next paint may draw from: made
    // for this client size and zoom, with no change reported since. A paint
    // uses it once. Whether the layout stands outlives the paint: no change
    // was reported since it was made, so a key that only moves the
    // selection may hand it to the next paint again.
    bool IsCurrent(CSize client) const
    {
        return m_made.bCurrent && m_made.size == client && m_made.nZoom == m_pMap->GetZoom();
    }
    bool Stands(CSize client) const
    {
        return m_made.bUnchanged && m_made.size == client && m_made.nZoom == m_pMap->GetZoom() &&
               !HasChanges();
    }
    void SetCurrent(bool bCurrent) { m_made.bCurrent = bCurrent; }
    // A change was reported: the layout holds no more.
    void Forget()
    {
        m_made.bCurrent = false;
        m_made.bUnchanged = false;
    }
    // A layout for the client size was made just now.
    void MarkMade(CSize client)
    {
        m_made.bCurrent = true;
        m_made.bUnchanged = true;
        m_made.size = client;
        m_made.nZoom = m_pMap->GetZoom();
    }
    // An object leaves the map: forgotten, and a tree topic that was placed
    // has its parent's row noted.
    void ForgetTopic(const CMapNode* pObject);
    // A new map: nothing kept, nothing noted.
    void Reset();

    // Where the last layout put the central topic, its size, the tops of
    // the trees and how far each reaches from the centre.
    CPoint GetCentralPosition() const { return m_ptCentral; }
    int GetRightExtent() const { return m_nRightExtent; }
    int GetLeftExtent() const { return m_nLeftExtent; }
    CPoint m_ptCentral; // the central topic's top-left corner

    // ---- Pending moves ----
    // Applies every pending move, so that each topic's position, box and
    // memo bubble is the layout's.
    void SettlePlaces();
    // The topic and every ancestor hand their moves down.
    void SettleTopic(const CMapTreeNode* pTopic);
    // Hands down the pending moves of every branch whose reach meets the
    // rectangle (edges included), down the branches a paint of it walks; a
    // rectangle inside the last one so settled, with no layout since, has
    // nothing left to settle.
    void SettleShown(const CRect& rcShown);
    // Whether a topic may still hold a pending move.
    bool HasPendingMoves() const { return !m_pendingMoves.empty(); }
    // The move of the topic's whole branch not yet applied to its topics:
    // every position kept in the branch (the topics' own, their records
    // and memo bubbles, their places' nStart and nColumn) is off by the sum
    // of the pending moves of the topic and its ancestors. (Kept aside:
    // few topics hold one at a time.)
    CPoint PendingMove(const CMapTreeNode* pTopic) const;

    // What the last layout found for each shown topic, relative to its
    // subtree's start and its column (the left tree's columns are their
    // right edges), and where it was placed.
    struct TopicPlace {
        // (Pointers, then the numbers, then the flags: one per shown topic,
        // packed without gaps. The memo it was placed with is kept aside,
        // as few topics have one: PlacedMemo.)
        const CMapTreeNode* pParent = nullptr;
        const CMapTreeNode* pPrev = nullptr; // the sibling above
        CSize size;                          // the topic's measure
        int nTop = 0;                        // the topic's y below the subtree's start
        int nHeight = 0;                     // the subtree's height with the gap below it
        int nExtent = 0;                     // how far the subtree reaches outward from the column
        // What drawing the subtree may touch, from the same origin. The
        // subtree's boxes (a root's own left out) are most often this
        // drawn in by the margin round a box; where not (a memo's bubble
        // reaches further), they are kept aside: BoundsOf.
        CRect reach;
        int nChildren = 0; // shown children
        int nHgap = 0;
        int nShift = 0; // the topic's Vshift
        int nDown = 0;  // the sums of the subtree's downward and upward shifts
        int nUp = 0;
        // Whether and where it was placed (nStart moved by the shifts
        // outside the subtree). Where the topic itself was put follows from
        // these (PlacedAt).
        int nStart = 0;
        int nColumn = 0;
        bool bBounds = false; // whether the subtree has any boxes
        bool bBoundsAside = false;
        bool bRight = false; // the tree it is in (a record of that tree's index)
        bool bExpanded = false;
        // The topic, or a topic below it, differs from what was placed.
        bool bChanged = true;
        bool bPlaced = false;
    };
    // The subtree's boxes of a topic's kept place (empty without any).
    CRect BoundsOf(const CMapTreeNode* pTopic, const TopicPlace& place) const;
    // The kept place of a topic, which the caller only reads: an unplaced
    // topic's is empty.
    const TopicPlace& ShownPlace(const CMapTreeNode* pTopic) const;
    // The kept place, or null for a topic never measured.
    const TopicPlace* FindPlace(const CMapTreeNode* pTopic) const;

    // The rectangle that holds both.
    static CRect UnionOf(const CRect& a, const CRect& b);

private:
    // Measured topic and memo sizes, kept across paints. An entry holds a
    // 64-bit digest of what it was measured from (text, font and the other
    // values the size depends on; a copy of the texts would double a large
    // map's) and is used only while the topic's values still give that
    // digest; a change of zoom or of the device's resolution drops them all.
    struct Measured {
        TopicPlace place; // a tree topic's, for relayout
        std::uint64_t nDigest = 0;
        CSize size;
    };
    // A memo's measure; for a tree topic also the memo and its size as the
    // last layout placed the topic with them (they may differ from the
    // measure and the topic's memo by now).
    struct MeasuredMemo {
        std::uint64_t nDigest = 0;
        CSize size;
        const CTopicMemo* pPlaced = nullptr;
        CSize placed;
    };
    // The digests of what a topic's and its memo's measures depend on.
    static std::uint64_t MeasureDigest(const CMapNode* pTopic, bool bRoot);
    static std::uint64_t MemoMeasureDigest(const CMapNode* pTopic);
    // The topic's kept measure, measured afresh when it changed.
    Measured& KeptMeasure(CDC* pDC, const CMapTreeNode* pTopic);
    // The size of the topic whose lines measure `lines`.
    static CSize TopicBox(CSize lines, const CMapNode* pTopic, bool bRoot);
    // With no measures kept, every shown topic is measured before the
    // layout, on several threads when there are many (the sizes do not
    // depend on each other), and the threads work out the places of whole
    // branches too (a branch's place depends only on its own topics); the
    // layout then takes them as they are and works out only the topics
    // above those branches.
    void MeasureShownAhead(CDC* pDC);
    // Sibling branches whose shown topics hold a row of slots, which one
    // thread measures and works out the places of.
    struct AheadRun {
        const CMapTreeNode* pFirst = nullptr;
        const CMapTreeNode* pPrev = nullptr; // the sibling above the first
        std::uint32_t nBranches = 0;
        std::uint32_t nFirstSlot = 0;
        std::uint32_t nSlots = 0;
        bool bRight = false;
        bool bDone = false; // written by its thread only
    };
    using AsideBounds = std::vector<std::pair<const CMapTreeNode*, CRect>>;
    // The slots are handed out in the order of a walk of the shown topics,
    // a branch's slots in a row from its own on. The walk of the topics near
    // the roots runs on the window thread and leaves the branches below them
    // (the cut, whose shown topics are counted first) to the crew, each
    // branch from the slot the walk keeps for it. What a walk finds for the
    // window thread to enter once the crew is done stands in its SlotWalk.
    struct Cut;
    struct SlotWalk {
        std::uint32_t nNext = 0; // the next slot
        std::vector<AheadRun> runs;
        std::vector<const CMapTreeNode*> above;    // the topics above the runs
        std::vector<const CMapNode*> memos;        // the topics whose memos are measured
        std::vector<std::pair<LPCSTR, int>> fonts; // the faces and sizes the topics name
        // The window thread's walk: the depth of the cut, its branches in the
        // order of the walk, and the next one the walk meets.
        int nCutDepth = -1;
        std::vector<Cut>* pCut = nullptr;
        size_t nNextCut = 0;
    };
    struct Cut {
        const CMapTreeNode* pTopic = nullptr;
        bool bRight = false;
        bool bRoot = false;
        std::uint32_t nShown = 0;
        size_t nRunsAt = 0; // where its runs go among the window thread's
        bool bFailed = false;
        SlotWalk walk;
    };
    // Hands out the slots of the topic's shown subtree and returns how many.
    std::uint32_t HandOutSlots(const CMapTreeNode* pTopic, bool bRight, bool bRoot, int nDepth,
                               SlotWalk& walk);
    // Enters what the walks found: their runs in the order of one walk of
    // the whole trees, the topics above them, the memos' entries and the fonts.
    void EnterSlotWalks(SlotWalk& top, std::vector<Cut>& cut);
    static std::uint32_t CountShown(const CMapTreeNode* pTopic);
    void LayOutRuns(HDC hAttrib, std::atomic<size_t>& nNextRun, AsideBounds& aside);
    bool m_bMeasuredAhead = false;
    std::vector<AheadRun> m_aheadRuns;
    std::unordered_set<const CMapTreeNode*> m_aboveAhead;
    // While the layout works out the topics above the branches placed ahead.
    bool m_bPlacedAhead = false;
    // While the layout places the topics above those branches, it notes
    // where each branch starts; the threads then place the branches.
    struct AheadStart {
        CMapTreeNode* pTopic = nullptr;
        int nStart = 0;
        int nColumn = 0;
        bool bRight = false;
    };
    bool m_bPlacingAhead = false;
    std::vector<AheadStart> m_aheadStarts;
    void PlaceRunsAhead();
    unsigned AheadThreads() const;
    unsigned m_nThreads = 0;
    // The threads of the work ahead, from the measures to the places (their
    // layout ends them).
    std::unique_ptr<CLayoutCrew> m_pCrew;
    int MemoReserve(CDC* pDC, const CMapTreeNode* pTopic);
    void ShiftUncles(CMapTreeNode* pTopic, int dy);

    // bWhole: every shown topic of the branch is recomputed; otherwise only
    // the children on the way to a noted topic, the others as they were.
    // pAside: on a thread working ahead, where the subtrees' boxes kept
    // aside go instead (the window thread adds them).
    TopicPlace& RefreshPlace(CDC* pDC, CMapTreeNode* pTopic, const CMapTreeNode* pPrev, bool bRight,
                             bool bWhole, AsideBounds* pAside = nullptr);
    // Whether a child has no kept place that still fits it: new, shown for
    // the first time, or moved to another parent or side.
    bool NeedsWholeRefresh(const CMapTreeNode* pChild, const CMapTreeNode* pParent, bool bRight) const;
    // The memo (null for none) and its size that the topic was last placed
    // with, and their change.
    struct PlacedMemo {
        const CTopicMemo* pMemo = nullptr;
        CSize size;
    };
    PlacedMemo LastPlacedMemo(const CMapTreeNode* pTopic) const;
    void KeepPlacedMemo(const CMapTreeNode* pTopic, const CTopicMemo* pMemo, CSize size);
    // The place takes the subtree's boxes, kept aside when its reach does
    // not give them.
    void KeepBounds(const CMapTreeNode* pTopic, TopicPlace& place, const CRect& bounds, AsideBounds* pAside);
    // Where PlaceChanged put a topic that is not a root with children (which
    // stands at the centre and is placed afresh by every layout): the
    // place's column and start as they move with the topic.
    static CPoint PlacedAt(const TopicPlace& place);
    // The kept place of a topic the last layout placed.
    TopicPlace& KeptPlace(const CMapTreeNode* pTopic) { return m_measures.Get(pTopic).place; }
    // nStart: the subtree's start moved by the shifts outside it.
    const TopicPlace& PlaceChanged(CDC* pDC, CMapTreeNode* pTopic, int nStart, int nColumn, bool bRight);
    void MovePlaced(CMapTreeNode* pTopic, int dx, int dy);
    // Pending moves: a branch's move is added to its topic's; handed down, a
    // topic's own values take it and its shown children's pending moves
    // add it; settling a topic hands down every move above it.
    void DeferMove(const CMapTreeNode* pTopic, CPoint move);
    void HandDown(CMapTreeNode* pTopic, TopicPlace& place);
    void MoveOwnValues(CMapTreeNode* pTopic, TopicPlace& place, CPoint move);
    void SettleShownBranch(CMapTreeNode* pTopic, const CRect& rcShown);
    // Forgets the kept places and measures: the next layout places all.
    void DropKeptPlaces();
    // Whether the running layout reports its damage (asked once per layout).
    bool IsCollectingDamage() const { return m_bCollecting; }
    void AddDamage(const CRect& rect)
    {
        if (IsCollectingDamage())
            m_pDamage->AddDamage(rect);
    }
    const CRect* OldBranchReach(const CMapTreeNode* pTopic) const;
    static int ChildColumnOffset(const CMapTreeNode* pChild, int nParentWidth, bool bRight);
    static CRect OwnReach(const CMapTreeNode* pTopic, const CRect& box, CSize memo);

    // (What TakeOver moves: everything but the map, the damage's sink and
    // the settings the layout's owner made.)
    CMapLayout& operator=(CMapLayout&&) = default;

    CMapBase* m_pMap;
    CLayoutDamage* m_pDamage = nullptr;
    // The roots' kept places as LeaveRoots set them aside: right, then left.
    struct KeptRoot {
        Measured measured;
        CRect asideBounds; // when the place keeps its boxes aside
    };
    std::vector<KeptRoot> m_keptRoots;
    bool m_bCollecting = false;

    // A topic font and the widths of its characters as measured in the
    // layout's DC (dropped with the kept measures).
    struct TopicFontEntry {
        std::unique_ptr<CFont> pFont;
        std::unique_ptr<CTextWidths> pWidths;
    };
    TopicFontEntry& FontEntry(LPCSTR pszFace, int nSize);
    static CTextWidths& WidthsOf(TopicFontEntry& font);
    std::map<std::pair<std::string, int>, TopicFontEntry> m_fonts;
    // The font TopicFont gave last, for the run of topics in one font.
    TopicFontEntry* m_pLastTopicFont = nullptr;
    std::string m_strLastFontFace;
    int m_nLastFontTenths = 0;
    bool m_bCacheMeasures = false;

    CTopicSlots<Measured> m_measures;
    std::unordered_map<const CMapNode*, MeasuredMemo> m_memoMeasures;
    // The labels of relationship lines and decorations as MeasureLabel
    // measured them, by text, face and font size: every layout places every
    // line, and few labels differ.
    struct MeasuredLabel {
        int nHeight = 0;
        int nWidth1 = 0;
        int nWidth2 = 0;
    };
    std::map<std::tuple<std::string, std::string, int>, MeasuredLabel> m_labelMeasures;
    int m_nMeasuredZoom = 0;
    int m_nMeasuredDpi = 0;

    struct LayoutState {
        bool bCurrent = false;
        bool bUnchanged = false;
        CSize size;
        int nZoom = 0;
    } m_made;
    CSize m_sizeCentral;
    int m_nRightTop = 0; // the tops of the two trees
    int m_nLeftTop = 0;
    int m_nRightExtent = 0; // how far each tree reaches from the centre
    int m_nLeftExtent = 0;

    // The topics noted since the last layout, and whether a change came that
    // named none (the next layout then recomputes every shown topic).
    std::unordered_set<const CMapTreeNode*> m_changedTopics;
    bool m_bWholeMapChanged = true;
    // The noted topics and their ancestors, while a layout runs.
    std::unordered_set<const CMapTreeNode*> m_changedPath;
    // Topics that may hold a pending move, with it.
    std::unordered_map<const CMapTreeNode*, CPoint> m_pendingMoves;
    CRect m_rcSettled;
    bool m_bShownSettled = false;
    // Topics whose branch the layout replaces as a whole on screen (a child
    // went, the branch folded, its frame or memo changed): their branches'
    // reach as it was, from the subtree's start.
    std::unordered_map<const CMapTreeNode*, CRect> m_oldBranchReach;
    // The subtree's boxes of the places whose reach does not give them.
    std::unordered_map<const CMapTreeNode*, CRect> m_asideBounds;
    // Topics that lost a shown child since the last layout.
    std::unordered_set<const CMapTreeNode*> m_lostChildren;
    // The topics noted for the running layout, kept for their damage.
    std::vector<const CMapTreeNode*> m_notedTopics;
};
