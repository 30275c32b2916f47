// What an edit changed on screen. The relayout after an edit knows which
// topics it placed anew and which branches it only moved; the window is
// invalidated where those stood and stand now, with the branches to them,
// the selection's boxes and the objects whose bounds changed, instead of
// all over. A scroll into view moves what the window already shows and
// paints only what comes into view.
#include "canvas/CMapEditRoad.h"

#include "canvas/CMapView.h"
#include "framework/CPhaseClock.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Past this many rectangles the window takes their bounding box: the
// region of many small ones costs more than the pixels between them.
const size_t MOST_RECTS = 48;

} // namespace

CRect CMapEditRoad::TopicArea(const CMapTreeNode* pTopic, const CRect& box) const
{
    CRect area = box;
    area.InflateRect(CMapView::DRAW_MARGIN + 1, CMapView::DRAW_MARGIN + 1);
    if (pTopic->m_pMemo) {
        const CTopicMemo& memo = *pTopic->m_pMemo;
        const CRect bubble(memo.m_nBubbleX - 6, memo.m_nBubbleY - 6,
                           memo.m_nBubbleX + memo.m_nBubbleWidth + 6,
                           memo.m_nBubbleY + memo.m_nBubbleHeight + 11);
        area = CMapView::UnionOf(area, bubble);
    }
    return area;
}

bool CMapEditRoad::ShownBox(const CMapTreeNode* pTopic, CRect& box) const
{
    return m_site.PlacedTopicBox(pTopic, box);
}

void CMapEditRoad::ChildBoxes(const CMapTreeNode* pTopic, std::vector<CRect>& boxes) const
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
void CMapEditRoad::DamageBefore(const CMapTreeNode* pTopic, bool bPlaced, CPoint ptStart,
                                const CRect* pOldReach, CRect& box, std::vector<CRect>& children)
{
    box.SetRectEmpty();
    children.clear();
    if (!m_damage.bCollecting || m_damage.bWhole || !bPlaced)
        return;
    const CLayoutRecord* record = m_view.FindTopicEntry(pTopic);
    if (record == nullptr)
        return;
    box = record->GetBox();
    // (the area goes in now: the memo bubble is placed anew)
    AddDamage(TopicArea(pTopic, box));
    ChildBoxes(pTopic, children);
    // (a root's reach leaves out the central topic its branches start from)
    if (pOldReach != nullptr)
        AddDamage(CMapView::UnionOf(*pOldReach + ptStart, TopicArea(pTopic, box)));
}

// The branch to a child lies in the box of the two areas: it runs from the
// knob beside the topic to the child's box.
void CMapEditRoad::DamageAfter(const CMapTreeNode* pTopic, const CRect* pReach, const CRect* pOldReach,
                               CPoint ptStart, const CRect& oldBox, const std::vector<CRect>& oldChildren)
{
    if (!m_damage.bCollecting || m_damage.bWhole)
        return;
    CRect box;
    if (!ShownBox(pTopic, box))
        return;
    if (box != oldBox)
        AddDamage(TopicArea(pTopic, box));
    if (pOldReach != nullptr && pReach != nullptr)
        AddDamage(CMapView::UnionOf(*pReach + ptStart, TopicArea(pTopic, box)));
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
            AddDamage(CMapView::UnionOf(own, TopicArea(pTopic, children[i])));
        if (!before.IsRectEmpty())
            AddDamage(CMapView::UnionOf(ownBefore, TopicArea(pTopic, before)));
    }
    // children gone from the row: their branches went with them
    for (size_t i = children.size(); i < oldChildren.size(); ++i)
        if (!oldChildren[i].IsRectEmpty())
            AddDamage(CMapView::UnionOf(ownBefore, TopicArea(pTopic, oldChildren[i])));
}

void CMapEditRoad::DamageNoted(const CMapTreeNode* pTopic)
{
    if (!m_damage.bCollecting || m_damage.bWhole)
        return;
    m_site.SettleTopicPlace(pTopic);
    CRect box;
    if (!ShownBox(pTopic, box))
        return;
    const CRect own = TopicArea(pTopic, box);
    AddDamage(own);
    CRect parent;
    if (pTopic->m_pParent != nullptr && ShownBox(pTopic->m_pParent, parent))
        AddDamage(CMapView::UnionOf(own, TopicArea(pTopic, parent)));
    std::vector<CRect> children;
    ChildBoxes(pTopic, children);
    for (const CRect& child : children)
        if (!child.IsRectEmpty())
            AddDamage(CMapView::UnionOf(own, TopicArea(pTopic, child)));
}

// ---- the road

void CMapEditRoad::BeginEdit()
{
    if (m_editMarks.empty()) {
        m_view.FinishIndexWalk();
        // every layout until the edit's end adds to what it changed
        m_bNestedEdit = false;
        if (m_view.m_hWnd != nullptr) {
            NoteEditStart();
            BeginDamage();
            // the bars change on the screen with the map's paint
            m_site.GetScrollBars().Hold();
        }
    } else {
        m_bNestedEdit = true;
    }
    m_editMarks.emplace_back();
    m_editMarks.back().nShapeSerial = m_view.GetShapeSerial();
}

bool CMapEditRoad::FinishEdit(const EditResult& result)
{
    EditMarks marks;
    if (!m_editMarks.empty()) {
        marks = m_editMarks.back();
        m_editMarks.pop_back();
    }
    // a change with no topic noted, or one reported and then denied, is
    // checked whole
    if ((result.bChanged && !marks.bNoted) || (!result.bChanged && marks.bReported))
        m_site.MarkWholeMapChanged();
    const bool outermost = m_editMarks.empty();
    if (!result.bChanged) {
        if (outermost) {
            EndDamage(marks.bReported, false);
            m_site.GetScrollBars().ReleaseHold();
        }
        return false;
    }
    if (result.bUndoStep) {
        QUILLMERE_PHASE("undo step");
        switch (result.scope) {
        case EditResult::Scope::Values:
            m_view.PushSnapshot(
                std::vector<const CMapTreeNode*>(result.pScope != nullptr ? 1 : 0, result.pScope));
            break;
        case EditResult::Scope::Branch:
            m_view.PushBranchSnapshot(result.pScope, marks.nShapeSerial);
            break;
        case EditResult::Scope::Inserted:
            m_view.PushInsertedSnapshot(result.pScope, marks.nShapeSerial);
            break;
        case EditResult::Scope::Removed:
            m_view.PushRemovedSnapshot(result.pScope, result.removed, marks.nShapeSerial);
            break;
        default:
            m_view.PushSnapshot();
            break;
        }
    }
    m_site.DropLayout();
    if (m_view.m_hWnd == nullptr) {
        m_damage.bCollecting = false;
        m_site.GetScrollBars().ReleaseHold();
        return true;
    }
    // An edit inside another, or one after which the bars take or give
    // back room, has the whole window painted. A bar's range that moved its
    // position, and the scroll that brings the named topic into view, move
    // the map under the window: what the edit left as it was moves with it
    // on the screen, once, by both moves together, and the edit's places,
    // kept on the map, are painted where the map now stands (unless those
    // leave little of the window as it was: then it is all painted).
    m_view.LayOutWindow();
    if (outermost)
        DamageEditStart();
    m_damage.bCollecting = false;
    if (result.pShow != nullptr)
        m_site.GetScrollBars().BringIntoView(result.pShow);
    m_view.UpdateOrigin();
    const CPoint origin = m_view.GetOrigin();
    const CPoint move(origin.x - m_editStart.ptOrigin.x, origin.y - m_editStart.ptOrigin.y);
    bool whole = m_bNestedEdit || !outermost || m_site.GetClientArea() != m_editStart.rcClient;
    if (!whole && !m_damage.bWhole && move != CPoint(0, 0)) {
        if (IsScrollWorthIt(move))
            ScrollShown(move);
        else
            whole = true;
    }
    EndDamage(whole, true);
    m_site.PaintWithMovedPixels();
    if (outermost)
        m_site.GetScrollBars().ReleaseHold();
    return true;
}

bool CMapEditRoad::RunEdit(const std::function<bool()>& change, bool bShowSelection)
{
    return Run([&]() {
        if (!change())
            return EditResult::Unchanged();
        return EditResult::Changed(bShowSelection ? m_view.GetSelectedTopic() : nullptr);
    });
}

bool CMapEditRoad::RunInsert(int nKind, const std::function<CMapTreeNode*()>& insert)
{
    return Run([&]() {
        CMapTreeNode* topic = insert();
        if (topic == nullptr)
            return EditResult::Unchanged();
        // the new topic, and the row it joined
        m_view.NoteTopicChanged(topic);
        m_view.NoteTopicChanged(topic->m_pParent);
        // A new parent took the selected topic's place under its parent.
        if (nKind == 2)
            return EditResult::BranchChanged(topic->m_pParent != nullptr ? topic->m_pParent : topic, topic);
        return EditResult::Inserted(topic, topic);
    });
}

bool CMapEditRoad::RunInParentBranch(const std::function<bool()>& change)
{
    CMapTreeNode* topic = m_view.GetSelectedTopic();
    CMapTreeNode* parent = topic != nullptr ? topic->m_pParent : nullptr;
    return Run([&]() {
        if (!change())
            return EditResult::Unchanged();
        if (parent == nullptr)
            return EditResult::Changed(m_view.GetSelectedTopic());
        return EditResult::BranchChanged(parent, m_view.GetSelectedTopic());
    });
}

// An undone drop selects the topic it moved, where it was.
bool CMapEditRoad::RunUndo(bool bRedo)
{
    return Run([&]() {
        const unsigned long long serial = m_view.GetHistory().GetCurrentSerial();
        if (!(bRedo ? m_view.Redo() : m_view.Undo()))
            return EditResult::Unchanged();
        return EditResult::Restored(bRedo ? nullptr : m_site.SelectUndoneDrop(serial));
    });
}

bool CMapEditRoad::RunDelete(bool bTopicOnly)
{
    CMapTreeNode* topic = m_view.GetSelectedTopic();
    CMapTreeNode* parent = topic != nullptr ? topic->m_pParent : nullptr;
    // A branch that goes whole (a leaf does either way) takes its lines
    // with it, wherever they stand.
    const bool bWhole = topic != nullptr && (!bTopicOnly || topic->m_pFirstChild == nullptr);
    const EditResult::BranchLines removed =
        parent != nullptr && bWhole ? m_view.FindBranchLines(topic) : EditResult::BranchLines();
    return Run([&]() {
        if (!(bTopicOnly ? m_view.DeleteTopicOnly() : m_view.DeleteSelection()))
            return EditResult::Unchanged();
        // Without a topic to delete (none selected, or the central topic),
        // what went is outside the trees: a line, floating topic or picture.
        if (parent == nullptr)
            return EditResult::ValuesChanged(nullptr, m_view.GetSelectedTopic());
        if (removed.bFound)
            return EditResult::Removed(parent, removed, m_view.GetSelectedTopic());
        return EditResult::BranchChanged(parent, m_view.GetSelectedTopic());
    });
}

// ---- what the window showed

void CMapEditRoad::NoteEditStart()
{
    EditStart& start = m_editStart;
    start = EditStart();
    m_view.UpdateOrigin();
    start.ptOrigin = m_view.GetOrigin();
    start.rcClient = m_site.GetClientArea();
    start.pSelected = m_view.GetSelectedTopic();
    start.bObjectSelected = IsObjectSelected();
    if (start.pSelected != nullptr) {
        m_site.SettleTopicPlace(start.pSelected);
        const CLayoutRecord* record = m_view.FindTopicEntry(start.pSelected);
        if (record != nullptr)
            start.selectedBox = record->GetBox();
    }
    start.bIndexed = m_site.ListPaintBounds(start.items);
}

bool CMapEditRoad::IsObjectSelected() const
{
    return m_view.GetSelectedLink() != nullptr || m_view.m_pSelectedFloat != nullptr ||
           m_view.m_pSelectedPicture != nullptr;
}

void CMapEditRoad::BeginDamage()
{
    m_damage.bCollecting = true;
    m_damage.bWhole = false;
    m_damage.rects.clear();
}

// The selection's boxes and the central topic, shaded towards the
// selection's side; the objects whose bounds changed, where they were and are.
void CMapEditRoad::DamageEditStart()
{
    const EditStart& start = m_editStart;
    std::vector<std::pair<const void*, CRect>> items;
    if (start.bObjectSelected || IsObjectSelected() || !start.bIndexed || !m_site.ListPaintBounds(items)) {
        m_damage.bWhole = true;
        return;
    }
    if (start.pSelected != m_view.GetSelectedTopic()) {
        CRect box = start.selectedBox;
        box.InflateRect(1, 1);
        AddDamage(box);
        const CMapTreeNode* const shown[] = {m_view.GetSelectedTopic(), m_view.GetRightRoot()};
        for (const CMapTreeNode* topic : shown) {
            if (topic == nullptr)
                continue;
            m_site.SettleTopicPlace(topic);
            CRect box;
            if (ShownBox(topic, box)) {
                box.InflateRect(1, 1);
                AddDamage(box);
            }
        }
    }
    std::unordered_map<const void*, CRect> before(start.items.begin(), start.items.end());
    for (const auto& item : items) {
        const CRect& bounds = item.second;
        const auto it = before.find(item.first);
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

void CMapEditRoad::EndDamage(bool bWhole, bool bInvalidate)
{
    m_damage.bCollecting = false;
    if (!bInvalidate && !bWhole) {
        m_damage.rects.clear();
        return;
    }
    if (bWhole || m_damage.bWhole) {
        m_view.Invalidate(FALSE);
        m_damage.rects.clear();
        return;
    }
    m_view.UpdateOrigin();
    const CRect client = m_site.GetClientArea();
    std::vector<CRect> shown;
    CRect bounds;
    for (const CRect& rect : m_damage.rects) {
        CRect part;
        if (part.IntersectRect(rect + m_view.GetOrigin(), &client)) {
            shown.push_back(part);
            bounds = shown.size() == 1 ? part : CMapView::UnionOf(bounds, part);
        }
    }
    m_damage.rects.clear();
    if (shown.empty())
        return;
    if (shown.size() == 1 || shown.size() > MOST_RECTS) {
        m_view.InvalidateRect(&bounds, FALSE);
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
        m_view.InvalidateRect(&bounds, FALSE);
        return;
    }
    ::InvalidateRgn(m_view.m_hWnd, hRegion, FALSE);
    ::DeleteObject(hRegion);
}

// Moving the pixels costs about what painting a quarter of the window
// does; the edit's places count as the box round them.
bool CMapEditRoad::IsScrollWorthIt(CPoint move) const
{
    const CRect client = m_site.GetClientArea();
    const long long all = static_cast<long long>(client.Width()) * client.Height();
    CRect bounds;
    for (const CRect& rect : m_damage.rects) {
        CRect part;
        if (part.IntersectRect(rect + m_view.GetOrigin(), &client))
            bounds = bounds.IsRectEmpty() ? part : CMapView::UnionOf(bounds, part);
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
void CMapEditRoad::ScrollShown(CPoint move)
{
    if (move == CPoint(0, 0) || m_view.m_hWnd == nullptr)
        return;
    CRect client;
    m_view.GetClientRect(&client);
    if (std::abs(move.x) >= client.Width() || std::abs(move.y) >= client.Height()) {
        m_view.Invalidate(FALSE);
        return;
    }
    CRect editor;
    const CBasicEdit* pEditor = m_view.GetEditor();
    const bool editorShown = pEditor != nullptr && pEditor->m_hWnd != nullptr && pEditor->IsWindowVisible();
    if (editorShown) {
        pEditor->GetWindowRect(&editor);
        m_view.ScreenToClient(&editor);
    }
    HRGN hWaiting = ::CreateRectRgn(0, 0, 0, 0);
    const int waiting = hWaiting != nullptr ? ::GetUpdateRgn(m_view.m_hWnd, hWaiting, FALSE) : ERROR;
    ::ScrollWindowEx(m_view.m_hWnd, move.x, move.y, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    m_site.NoteShownMoved();
    if (waiting == ERROR) {
        m_view.Invalidate(FALSE);
    } else if (waiting != NULLREGION) {
        ::OffsetRgn(hWaiting, move.x, move.y);
        ::InvalidateRgn(m_view.m_hWnd, hWaiting, FALSE);
    }
    if (hWaiting != nullptr)
        ::DeleteObject(hWaiting);
    if (editorShown) {
        const CRect went = editor + move;
        m_view.InvalidateRect(&went, FALSE);
        m_view.InvalidateRect(&editor, FALSE);
    }
}
