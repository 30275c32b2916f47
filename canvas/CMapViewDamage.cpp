// What an edit changed on screen. The relayout after an edit knows which
// topics it placed anew and which branches it only moved; the window is
// invalidated where those stood and stand now, with the branches to them,
// the selection's boxes and the objects whose bounds changed, instead of
// all over. A scroll into view moves what the window already shows and
// paints only what comes into view.
#include "canvas/CMapView.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Past this many rectangles the window takes their bounding box: the
// region of many small ones costs more than the pixels between them.
const size_t MOST_RECTS = 48;

} // namespace

CRect CMapView::TopicArea(const CMapTreeNode* pTopic, const CRect& box) const
{
    CRect area = box;
    area.InflateRect(DRAW_MARGIN + 1, DRAW_MARGIN + 1);
    if (pTopic->m_pMemo) {
        const CTopicMemo& memo = *pTopic->m_pMemo;
        const CRect bubble(memo.m_nBubbleX - 6, memo.m_nBubbleY - 6,
                           memo.m_nBubbleX + memo.m_nBubbleWidth + 6,
                           memo.m_nBubbleY + memo.m_nBubbleHeight + 11);
        area = UnionOf(area, bubble);
    }
    return area;
}

bool CMapView::ShownBox(const CMapTreeNode* pTopic, CRect& box) const
{
    const auto it = m_measures.find(pTopic);
    const CLayoutRecord* record = FindTopicEntry(pTopic);
    if (it == m_measures.end() || !it->second.place.bPlaced || record == nullptr)
        return false;
    box = record->GetBox() + it->second.place.pending;
    return true;
}

void CMapView::ChildBoxes(const CMapTreeNode* pTopic, std::vector<CRect>& boxes) const
{
    boxes.clear();
    if (!pTopic->m_bExpanded)
        return;
    for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        CRect box;
        boxes.push_back(ShownBox(child, box) ? box : CRect());
    }
}

// Called after the topic handed its pending move down: its record, memo
// bubble and its children's records with their pending moves are where the
// screen shows them.
void CMapView::DamageBefore(const CMapTreeNode* pTopic, const TopicPlace& place, CRect& box,
                            std::vector<CRect>& children)
{
    box.SetRectEmpty();
    children.clear();
    if (!m_damage.bCollecting || m_damage.bWhole || !place.bPlaced)
        return;
    const CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record == nullptr)
        return;
    box = record->GetBox();
    // (the area goes in now: the memo bubble is placed anew)
    AddDamage(TopicArea(pTopic, box));
    ChildBoxes(pTopic, children);
    // (a root's reach leaves out the central topic its branches start from)
    const auto old = m_oldBranchReach.find(pTopic);
    if (old != m_oldBranchReach.end())
        AddDamage(UnionOf(old->second + CPoint(place.nColumn, place.nStart), TopicArea(pTopic, box)));
}

// The branch to a child lies in the box of the two areas: it runs from the
// knob beside the topic to the child's box.
void CMapView::DamageAfter(const CMapTreeNode* pTopic, const TopicPlace& place, const CRect& oldBox,
                           const std::vector<CRect>& oldChildren)
{
    if (!m_damage.bCollecting || m_damage.bWhole)
        return;
    CRect box;
    if (!ShownBox(pTopic, box))
        return;
    if (box != oldBox)
        AddDamage(TopicArea(pTopic, box));
    if (m_oldBranchReach.count(pTopic) != 0 && place.bBounds)
        AddDamage(UnionOf(place.reach + CPoint(place.nColumn, place.nStart), TopicArea(pTopic, box)));
    std::vector<CRect> children;
    ChildBoxes(pTopic, children);
    const CRect own = TopicArea(pTopic, box);
    const CRect ownBefore = oldBox.IsRectEmpty() ? own : TopicArea(pTopic, oldBox);
    for (size_t i = 0; i < children.size(); ++i) {
        const CRect before = i < oldChildren.size() ? oldChildren[i] : CRect();
        if (box == oldBox && children[i] == before && i < oldChildren.size() &&
            oldChildren.size() == children.size())
            continue;
        if (!children[i].IsRectEmpty())
            AddDamage(UnionOf(own, TopicArea(pTopic, children[i])));
        if (!before.IsRectEmpty())
            AddDamage(UnionOf(ownBefore, TopicArea(pTopic, before)));
    }
    // children gone from the row: their branches went with them
    for (size_t i = children.size(); i < oldChildren.size(); ++i)
        if (!oldChildren[i].IsRectEmpty())
            AddDamage(UnionOf(ownBefore, TopicArea(pTopic, oldChildren[i])));
}

void CMapView::DamageNoted(const CMapTreeNode* pTopic)
{
    SettleTopic(pTopic);
    CRect box;
    if (!ShownBox(pTopic, box))
        return;
    const CRect own = TopicArea(pTopic, box);
    AddDamage(own);
    CRect parent;
    if (pTopic->m_pParent != nullptr && ShownBox(pTopic->m_pParent, parent))
        AddDamage(UnionOf(own, TopicArea(pTopic, parent)));
    std::vector<CRect> children;
    ChildBoxes(pTopic, children);
    for (const CRect& child : children)
        if (!child.IsRectEmpty())
            AddDamage(UnionOf(own, TopicArea(pTopic, child)));
}

// ---- the edit road

void CMapView::NoteEditStart()
{
    EditStart& start = m_editStart;
    start = EditStart();
    UpdateOrigin();
    start.ptOrigin = m_ptOrigin;
    start.rcClient = m_rcClient;
    start.pSelected = GetSelectedTopic();
    start.bObjectSelected =
        GetSelectedLink() != nullptr || m_pSelectedFloat != nullptr || m_pSelectedPicture != nullptr;
    if (start.pSelected != nullptr) {
        SettleTopic(start.pSelected);
        const CLayoutRecord* record = FindTopicEntry(start.pSelected);
        if (record != nullptr)
            start.selectedBox = record->GetBox();
    }
    start.bIndexed = IsPaintIndexReady();
    if (start.bIndexed) {
        start.items.reserve(m_paintItems.size());
        for (unsigned id = 0; id < m_paintItems.size(); ++id)
            start.items.emplace_back(m_paintItems[id].pObject, m_paintIndex.GetBounds(id));
    }
}

void CMapView::BeginDamage()
{
    m_damage.bCollecting = true;
    m_damage.bWhole = false;
    m_damage.rects.clear();
}

// The selection's boxes and the central topic, shaded towards the
// selection's side; the objects whose bounds changed, where they were and are.
void CMapView::DamageEditStart()
{
    const EditStart& start = m_editStart;
    const bool objectSelected =
        GetSelectedLink() != nullptr || m_pSelectedFloat != nullptr || m_pSelectedPicture != nullptr;
    if (start.bObjectSelected || objectSelected || !start.bIndexed || !IsPaintIndexReady()) {
        m_damage.bWhole = true;
        return;
    }
    if (start.pSelected != GetSelectedTopic()) {
        CRect box = start.selectedBox;
        box.InflateRect(1, 1);
        AddDamage(box);
        const CMapTreeNode* const shown[] = {GetSelectedTopic(), GetRightRoot()};
        for (const CMapTreeNode* topic : shown) {
            if (topic == nullptr)
                continue;
            SettleTopic(topic);
            CRect box;
            if (ShownBox(topic, box)) {
                box.InflateRect(1, 1);
                AddDamage(box);
            }
        }
    }
    std::unordered_map<const void*, CRect> before(start.items.begin(), start.items.end());
    for (unsigned id = 0; id < m_paintItems.size(); ++id) {
        const CRect& bounds = m_paintIndex.GetBounds(id);
        const auto it = before.find(m_paintItems[id].pObject);
        if (it != before.end() && it->second == bounds) {
            before.erase(it);
            continue;
        }
        AddDamage(bounds);
        if (it != before.end()) {
            AddDamage(it->second);
            before.erase(it);
        }
    }
    for (const auto& gone : before)
        AddDamage(gone.second);
}

void CMapView::EndDamage(bool bWhole, bool bInvalidate)
{
    m_damage.bCollecting = false;
    if (!bInvalidate && !bWhole) {
        m_damage.rects.clear();
        return;
    }
    if (bWhole || m_damage.bWhole) {
        Invalidate(FALSE);
        m_damage.rects.clear();
        return;
    }
    UpdateOrigin();
    const CRect client = m_rcClient;
    std::vector<CRect> shown;
    CRect bounds;
    for (const CRect& rect : m_damage.rects) {
        CRect part;
        if (part.IntersectRect(rect + m_ptOrigin, &client)) {
            shown.push_back(part);
            bounds = shown.size() == 1 ? part : UnionOf(bounds, part);
        }
    }
    m_damage.rects.clear();
    if (shown.empty())
        return;
    if (shown.size() == 1 || shown.size() > MOST_RECTS) {
        InvalidateRect(&bounds, FALSE);
        return;
    }
    // One region for all of them: each invalidation is a trip to the
    // window system, and Wine's makes each one an update of its own.
    std::vector<char> data(sizeof(RGNDATAHEADER) + shown.size() * sizeof(RECT));
    auto* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(shown.size());
    region->rdh.nRgnSize = static_cast<DWORD>(shown.size() * sizeof(RECT));
    region->rdh.rcBound = bounds;
    auto* rects = reinterpret_cast<RECT*>(region->Buffer);
    for (size_t i = 0; i < shown.size(); ++i)
        rects[i] = shown[i];
    HRGN hRegion = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
    if (hRegion == nullptr) {
        InvalidateRect(&bounds, FALSE);
        return;
    }
    ::InvalidateRgn(m_hWnd, hRegion, FALSE);
    ::DeleteObject(hRegion);
}

// Moving the pixels costs about what painting a quarter of the window
// does; the edit's places count as the box round them.
bool CMapView::IsScrollWorthIt(CPoint move) const
{
    const CRect client = m_rcClient;
    const long long all = static_cast<long long>(client.Width()) * client.Height();
    CRect bounds;
    for (const CRect& rect : m_damage.rects) {
        CRect part;
        if (part.IntersectRect(rect + m_ptOrigin, &client))
            bounds = bounds.IsRectEmpty() ? part : UnionOf(bounds, part);
    }
    const long long painted = static_cast<long long>(std::abs(move.x)) * client.Height() +
                              static_cast<long long>(std::abs(move.y)) * client.Width() +
                              static_cast<long long>(bounds.Width()) * bounds.Height();
    return 4 * painted < 3 * all;
}

// The screen's pixels move (a paint draws and copies only what it was asked
// for, so the back buffer need not follow; the paint cuts its lines far
// outside the window, so that what moved is what a paint there draws).
// What waited to be painted moves with them and is painted where it went.
// An editor over the window stays where it stands, while its picture moved
// with the pixels: the map is painted where the picture went and where the
// editor stands, and the editor is drawn again over it (the map view does
// not clip its children, so its invalid parts take in the editor's).
void CMapView::ScrollShown(CPoint move)
{
    if (move == CPoint(0, 0) || m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (std::abs(move.x) >= client.Width() || std::abs(move.y) >= client.Height()) {
        Invalidate(FALSE);
        return;
    }
    CRect editor;
    const bool editorShown = m_pEdit && m_pEdit->m_hWnd != nullptr && m_pEdit->IsWindowVisible();
    if (editorShown) {
        m_pEdit->GetWindowRect(&editor);
        ScreenToClient(&editor);
    }
    HRGN hWaiting = ::CreateRectRgn(0, 0, 0, 0);
    const int waiting = hWaiting != nullptr ? ::GetUpdateRgn(m_hWnd, hWaiting, FALSE) : ERROR;
    ::ScrollWindowEx(m_hWnd, move.x, move.y, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    m_bShownMoved = true;
    if (waiting == ERROR) {
        Invalidate(FALSE);
    } else if (waiting != NULLREGION) {
        ::OffsetRgn(hWaiting, move.x, move.y);
        ::InvalidateRgn(m_hWnd, hWaiting, FALSE);
    }
    if (hWaiting != nullptr)
        ::DeleteObject(hWaiting);
    if (editorShown) {
        const CRect went = editor + move;
        InvalidateRect(&went, FALSE);
        InvalidateRect(&editor, FALSE);
    }
}
