// The mouse on the map: selecting topics, lines, decorations, floating
// topics and pictures; dragging a branch onto another topic, panning,
// moving a branch by its handle, moving floating topics, pictures and a
// line's control points; Shift and Ctrl presses that join two topics by a
// line; the knobs that fold a branch; double clicks that open editors and
// links; and the context menu. Hit tests work in map coordinates against
// the boxes the last layout recorded.
//
// Each drag is one user action: a drag that changed the map is one undo
// step when the button comes up.
#include "canvas/CMapView.h"

#include "canvas/CMapFrameRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const int LINK_HANDLE_HALF = 3; // the square round a control point
const int KNOB_REACH = 11;      // how far out of a topic its knob reaches
const int KNOB_HALF_HEIGHT = 5;
const int HANDLE_ZONE = 16; // the branch handle beside a topic, towards the centre
const int ELBOW_OFFSET = 30;
const int ELBOW_HIT = 2;
const double CURVE_HIT = 5.0;
const int CURVE_SAMPLES = 64;
const int LINK_MARK_WIDTH = 16;
const int LINK_MARK_MARGIN = 10;
const int ROOT_LINK_MARK_MARGIN = 30;
const size_t MAX_KEPT_DROPS = 100; // drops whose undo selects the moved topic

bool ContainsInclusive(const CRect& r, CPoint p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The control points of a curve made by a Ctrl press: by the sides of its
// two topics and, on one side, by which anchor lies further left. The y
// offsets are 10 down and -10 up for the start, the opposite for the end.
struct CurveOffsets {
    bool startRight, endRight;
    int startLeftOfEnd; // 1 yes, 0 no, -1 either
    int startX, endX;
};

const CurveOffsets CURVE_OFFSETS[] = {
    {true, false, -1, 80, -80}, {true, true, 1, 120, 80},     {true, true, 0, 80, 120},
    {false, true, -1, -80, 80}, {false, false, 1, -80, -120}, {false, false, 0, -120, -80},
};

// Visits the objects of an index with their recorded boxes until the
// visitor returns true; the object it stopped at, or null.
template <class Visit> CMapNode* FindEntry(const CLayoutIndex& index, Visit visit)
{
    return index.FindEntry(
        [&](CMapNode* object, CLayoutRecord* record) { return visit(object, record->GetBox()); });
}

// The same over the shown topics of a tree's index.
template <class Visit> CMapTreeNode* FindInIndex(const CMapBase& map, const CLayoutIndex& index, Visit visit)
{
    return static_cast<CMapTreeNode*>(FindEntry(index, [&](CMapNode* object, const CRect& box) {
        auto* topic = static_cast<CMapTreeNode*>(object);
        return map.IsTopicVisible(topic) && visit(topic, box);
    }));
}

// The floating topic or picture of the index under the map point, or null.
CMapNode* ObjectAt(const CLayoutIndex& index, CPoint ptMap)
{
    return FindEntry(index, [&](CMapNode*, const CRect& box) { return ContainsInclusive(box, ptMap); });
}

} // namespace

// ---- hit tests

bool CMapView::IsRightOfCentre(CPoint ptMap) const
{
    const CLayoutRecord* record = FindTopicEntry(GetRightRoot());
    if (record == nullptr)
        return ptMap.x >= 0;
    const CRect box = record->GetBox();
    return ptMap.x >= box.left + box.Width() / 2;
}

CMapTreeNode* CMapView::TopicAtOnSide(CPoint ptMap, bool bRight) const
{
    return FindInIndex(*this, bRight ? GetRightIndex() : GetLeftIndex(),
                       [&](CMapTreeNode*, const CRect& box) { return ContainsInclusive(box, ptMap); });
}

int CMapView::HitTestRelationLine(int x, int y)
{
    const CPoint at(x, y);
    const CPoint window = at + m_ptOrigin;
    for (int i = 0; i < MAX_LINKS; ++i) {
        const CMapLink& link = GetLinks()[i];
        CPoint pts[4];
        if (!RelationCurve(link, pts))
            continue;
        if (link.m_nStyle == 1) {
            if (link.m_pStart->m_nSide != link.m_pEnd->m_nSide)
                continue;
            const CRect a = LinkEndBox(link.m_pStart);
            const CRect b = LinkEndBox(link.m_pEnd);
            const int lineX = link.m_pStart->m_nSide == CMapNode::SIDE_RIGHT
                                  ? std::max(a.right, b.right) + ELBOW_OFFSET
                                  : std::min(a.left, b.left) - ELBOW_OFFSET;
            if (std::abs(x - lineX) < ELBOW_HIT && y > std::min(a.bottom, b.bottom) &&
                y < std::max(a.bottom, b.bottom))
                return i;
        } else if (link.m_nStyle == 0) {
            for (const CPoint& p : BezierPoints(pts[0], pts[1], pts[2], pts[3], CURVE_SAMPLES)) {
                if (PointDistance(p, window) < CURVE_HIT)
                    return i;
            }
        }
    }
    return -1;
}

int CMapView::HitTestDecoration(int x, int y)
{
    const CPoint window = CPoint(x, y) + m_ptOrigin;
    for (int i = 0; i < MAX_CURVES; ++i) {
        CPoint pts[4];
        if (!DecorationCurve(GetCurves()[i], pts))
            continue;
        for (const CPoint& p : BezierPoints(pts[0], pts[1], pts[2], pts[3], CURVE_SAMPLES)) {
            if (PointDistance(p, window) < CURVE_HIT)
                return i;
        }
    }
    return -1;
}

bool CMapView::HitTestNote(const CMapTreeNode* pTopic, int x, int y) const
{
    const CTopicMemo* memo = pTopic->m_pMemo.get();
    return memo != nullptr && memo->m_nBubbleWidth > 0 &&
           ContainsInclusive(CRect(memo->m_nBubbleX, memo->m_nBubbleY,
                                   memo->m_nBubbleX + memo->m_nBubbleWidth,
                                   memo->m_nBubbleY + memo->m_nBubbleHeight),
                             CPoint(x, y));
}

// ---- the left button

void CMapView::SelectOnly(CMapTreeNode* pTopic, CMapLink* pLink, CMapFloatNode* pFloat, CMapPicture* pPicture)
{
    SelectTopic(pTopic);
    SelectLink(pLink);
    m_pSelectedFloat = pFloat;
    m_pSelectedPicture = pPicture;
    Invalidate();
}

void CMapView::OnLButtonDown(UINT nFlags, CPoint point)
{
    EndEdit(TRUE);
    SetFocus();
    // hit tests read every box
    SettlePlaces();
    UpdateOrigin();
    const CPoint at(point.x - m_ptOrigin.x, point.y - m_ptOrigin.y);
    const CPoint corner(GetLeftRoot()->m_x, GetLeftRoot()->m_y);
    m_ptLastMouse = point;
    m_bDragMoved = false;
    if (m_bPlaceFloating) {
        m_bPlaceFloating = FALSE;
        SetMapCursor(CURSOR_ARROW);
        EditMap([&]() {
            CMapFloatNode* topic = AddFloatingTopic(at.x - corner.x, at.y - corner.y, s_szFloatingText,
                                                    CMapNode::DEFAULT_TEXT_COLOR);
            MakeFloatingCodeUnique(topic);
            SelectOnly(nullptr, nullptr, topic, nullptr);
            return EditResult::Changed(nullptr);
        });
        return;
    }
    if (m_bPlacePicture) {
        m_bPlacePicture = FALSE;
        SetMapCursor(CURSOR_ARROW);
        EditMap([&]() {
            CMapPicture* picture = AddPictureFromFile(at.x - corner.x, at.y - corner.y);
            if (picture == nullptr)
                return EditResult::Unchanged();
            SelectOnly(nullptr, nullptr, nullptr, picture);
            return EditResult::Changed(nullptr);
        });
        return;
    }
    if (m_nPlaceLineFlags != 0) {
        // the press is taken as the one with Ctrl or Shift that makes the line
        nFlags = (nFlags & ~(MK_SHIFT | MK_CONTROL)) | m_nPlaceLineFlags;
        m_nPlaceLineFlags = 0;
        SetMapCursor(CURSOR_ARROW);
    }
    if (PressOnLinkHandle(point))
        return;
    SelectLink(nullptr);
    if (PressOnObject(at))
        return;
    const bool right = IsRightOfCentre(at);
    if (nFlags & (MK_SHIFT | MK_CONTROL))
        CreateLineByPress(nFlags, at, right);
    if (PressOnTopic(at, right))
        return;
    const int line = HitTestRelationLine(at.x, at.y);
    if (line >= 0) {
        SelectOnly(nullptr, &GetLinks()[line], nullptr, nullptr);
        return;
    }
    if (m_nDragMode == DRAG_HANDLE_HOVER && m_pHandleTopic != nullptr) {
        m_nDragMode = DRAG_HANDLE;
        SetMapCursor(CURSOR_MOVE);
    } else {
        m_nDragMode = DRAG_PAN;
        SetMapCursor(CURSOR_PAN);
    }
    SetCapture();
}

bool CMapView::PressOnLinkHandle(CPoint point)
{
    CPoint start, end;
    const CMapLink* link = GetSelectedLink();
    if (link == nullptr || !LinkAnchors(*link, start, end))
        return false;
    auto onHandle = [&](CPoint c) {
        return point.x >= c.x - LINK_HANDLE_HALF && point.x < c.x + LINK_HANDLE_HALF &&
               point.y >= c.y - LINK_HANDLE_HALF && point.y < c.y + LINK_HANDLE_HALF;
    };
    if (onHandle(CPoint(start.x + link->m_nStartGap, start.y + link->m_nStartShift)))
        m_nDragMode = DRAG_LINK_START;
    else if (onHandle(CPoint(end.x + link->m_nEndGap, end.y + link->m_nEndShift)))
        m_nDragMode = DRAG_LINK_END;
    else
        return false;
    SetCapture();
    return true;
}

bool CMapView::PressOnObject(CPoint ptMap)
{
    if (CMapNode* floating = ObjectAt(GetFloatIndex(), ptMap)) {
        SelectOnly(nullptr, nullptr, static_cast<CMapFloatNode*>(floating), nullptr);
        m_nDragMode = DRAG_FLOATING;
    } else if (CMapNode* picture = ObjectAt(GetPictureIndex(), ptMap)) {
        SelectOnly(nullptr, nullptr, nullptr, static_cast<CMapPicture*>(picture));
        m_nDragMode = DRAG_PICTURE;
    } else {
        return false;
    }
    SetMapCursor(CURSOR_MOVE);
    SetCapture();
    return true;
}

// Shift joins the selected topic to another of its side by an elbow; Ctrl
// to any topic of the side, itself included, by a curve. With all 100
// lines in use nothing is made.
void CMapView::CreateLineByPress(UINT nFlags, CPoint ptMap, bool bRight)
{
    CMapTreeNode* from = GetSelectedTopic();
    if (from == nullptr || from == (bRight ? GetRightRoot() : GetLeftRoot()) ||
        FindTopicEntry(from) == nullptr)
        return;
    const bool curve = (nFlags & MK_CONTROL) != 0;
    CMapTreeNode* to = TopicAtOnSide(ptMap, bRight);
    if (to == nullptr || (!curve && (to == from || to->m_nSide != from->m_nSide)))
        return;
    RunEdit(
        [&]() {
            CMapLink* link = FreeLinkSlot();
            if (link == nullptr)
                return false;
            link->m_bInUse = 1;
            link->m_pStart = from;
            link->m_pEnd = to;
            link->m_nStyle = curve ? 0 : 1;
            link->m_crColor = from->m_crBranch;
            if (!curve)
                return true;
            const CPoint a = TopicAnchor(from);
            const CPoint b = TopicAnchor(to);
            const int dy = a.y < b.y ? 10 : -10;
            for (const CurveOffsets& row : CURVE_OFFSETS) {
                if (row.startRight != (from->m_nSide == CMapNode::SIDE_RIGHT) ||
                    row.endRight != (to->m_nSide == CMapNode::SIDE_RIGHT) ||
                    (row.startLeftOfEnd >= 0 && row.startLeftOfEnd != (a.x < b.x ? 1 : 0)))
                    continue;
                link->m_nStartGap = row.startX;
                link->m_nStartShift = dy;
                link->m_nEndGap = row.endX;
                link->m_nEndShift = -dy;
                break;
            }
            return true;
        },
        false);
}

// A knob folds or unfolds the branch; a press on a topic selects it and,
// unless it is its side's root, starts dragging it.
bool CMapView::PressOnTopic(CPoint ptMap, bool bRight)
{
    CMapTreeNode* sideRoot = bRight ? GetRightRoot() : GetLeftRoot();
    CMapTreeNode* knob = nullptr;
    CMapTreeNode* hit =
        FindInIndex(*this, bRight ? GetRightIndex() : GetLeftIndex(), [&](CMapTreeNode* t, const CRect& box) {
            const int k = t->m_nBranchStyle == 1 && !IsRootTopic(t) ? 2 : 1;
            const int knobY = box.top + box.Height() * k / 2;
            const bool inKnob = std::abs(ptMap.y - knobY) <= KNOB_HALF_HEIGHT &&
                                (bRight ? ptMap.x >= box.right && ptMap.x <= box.right + KNOB_REACH
                                        : ptMap.x >= box.left - KNOB_REACH && ptMap.x <= box.left);
            if (inKnob && t->m_pFirstChild != nullptr) {
                knob = t;
                return true;
            }
            return ContainsInclusive(box, ptMap);
        });
    if (hit == nullptr)
        return false;
    if (knob != nullptr) {
        EditMap([&]() {
            knob->m_bExpanded = !knob->m_bExpanded;
            NoteTopicChanged(knob);
            return EditResult::ValuesChanged(knob, nullptr);
        });
        return true;
    }
    SelectOnly(hit, nullptr, nullptr, nullptr);
    SetState(bRight ? 1 : 0);
    if (hit != sideRoot) {
        m_nDragMode = DRAG_TOPIC;
        SetCapture();
    }
    return true;
}

void CMapView::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (GetEditor() != nullptr)
        return;
    SettlePlaces();
    UpdateOrigin();
    const CPoint at(point.x - m_ptOrigin.x, point.y - m_ptOrigin.y);
    const int dx = point.x - m_ptLastMouse.x;
    const int dy = point.y - m_ptLastMouse.y;
    switch (m_nDragMode) {
    case DRAG_LINK_START:
    case DRAG_LINK_END: {
        CPoint start, end;
        CMapLink* link = GetSelectedLink();
        if (link == nullptr || !LinkAnchors(*link, start, end))
            break;
        if (m_nDragMode == DRAG_LINK_START) {
            link->m_nStartGap = point.x - start.x;
            link->m_nStartShift = point.y - start.y;
        } else {
            link->m_nEndGap = point.x - end.x;
            link->m_nEndShift = point.y - end.y;
        }
        m_bDragMoved = true;
        Invalidate();
        break;
    }
    case DRAG_FLOATING:
    case DRAG_PICTURE: {
        // XRef and YRef: the place relative to the centre's corner.
        int* xref = nullptr;
        int* yref = nullptr;
        if (m_nDragMode == DRAG_FLOATING && m_pSelectedFloat != nullptr) {
            xref = &m_pSelectedFloat->m_nXRef;
            yref = &m_pSelectedFloat->m_nYRef;
        } else if (m_nDragMode == DRAG_PICTURE && m_pSelectedPicture != nullptr) {
            xref = &m_pSelectedPicture->m_nXRef;
            yref = &m_pSelectedPicture->m_nYRef;
        }
        if (xref == nullptr || (dx == 0 && dy == 0))
            break;
        *xref += dx;
        *yref += dy;
        m_bDragMoved = true;
        OnMapChanged();
        break;
    }
    case DRAG_PAN:
        SetMapCursor(CURSOR_PAN);
        m_scrollBars.Scroll(SB_HORZ, SB_THUMBTRACK, static_cast<UINT>(GetScrollPos(SB_HORZ) - dx));
        m_scrollBars.Scroll(SB_VERT, SB_THUMBTRACK, static_cast<UINT>(GetScrollPos(SB_VERT) - dy));
        break;
    case DRAG_HANDLE: {
        CMapTreeNode* topic = m_pHandleTopic;
        if (topic == nullptr || (dx == 0 && dy == 0))
            break;
        SetMapCursor(CURSOR_MOVE);
        // A branch moves away from the centre, never across it.
        const int hgap = topic->m_nHgap + dx;
        topic->m_nHgap = topic->m_nSide == CMapNode::SIDE_RIGHT ? std::max(hgap, 0) : std::min(hgap, 0);
        topic->m_nVshift += dy;
        m_bDragMoved = true;
        OnMapChanged();
        break;
    }
    case DRAG_TOPIC: {
        SetMapCursor(CURSOR_DRAG);
        CMapTreeNode* target = TopicAtOnSide(at, IsRightOfCentre(at));
        if (target != m_pDropTarget) {
            m_pDropTarget = target;
            Invalidate();
        }
        break;
    }
    default:
        HoverHandles(at);
        break;
    }
    m_ptLastMouse = point;
}

// The handle beside each topic, towards the centre, and the outer knobs of
// the two roots show while the pointer is over them.
void CMapView::HoverHandles(CPoint ptMap)
{
    const bool right = IsRightOfCentre(ptMap);
    CMapTreeNode* handle =
        FindInIndex(*this, right ? GetRightIndex() : GetLeftIndex(), [&](CMapTreeNode* t, const CRect& box) {
            if (IsRootTopic(t) || ptMap.y <= box.top || ptMap.y >= box.bottom)
                return false;
            return right ? ptMap.x > box.left - HANDLE_ZONE && ptMap.x < box.left
                         : ptMap.x > box.right && ptMap.x < box.right + HANDLE_ZONE;
        });
    auto knobHovered = [&](const CMapTreeNode* root, bool outerRight) {
        const CLayoutRecord* record = FindTopicEntry(root);
        if (record == nullptr)
            return FALSE;
        const CRect box = record->GetBox();
        const int middle = box.top + box.Height() / 2;
        const bool inX = outerRight ? ptMap.x >= box.right && ptMap.x <= box.right + KNOB_REACH
                                    : ptMap.x >= box.left - KNOB_REACH && ptMap.x <= box.left;
        return inX && std::abs(ptMap.y - middle) <= KNOB_HALF_HEIGHT ? TRUE : FALSE;
    };
    const BOOL leftKnob = knobHovered(GetLeftRoot(), false);
    const BOOL rightKnob = knobHovered(GetRightRoot(), true);
    const int mode = handle != nullptr ? DRAG_HANDLE_HOVER : DRAG_NONE;
    if (handle == m_pHandleTopic && mode == m_nDragMode && leftKnob == m_bLeftRootKnobHovered &&
        rightKnob == m_bRightRootKnobHovered)
        return;
    m_pHandleTopic = handle;
    m_nDragMode = mode;
    m_bLeftRootKnobHovered = leftKnob;
    m_bRightRootKnobHovered = rightKnob;
    Invalidate();
}

void CMapView::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    SettlePlaces();
    const int mode = m_nDragMode;
    const bool moved = m_bDragMoved;
    m_nDragMode = DRAG_NONE;
    m_bDragMoved = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    SetMapCursor(CURSOR_ARROW);
    if (mode == DRAG_TOPIC)
        DropDraggedTopic(point);
    else if (moved)
        EditMap([]() { return EditResult::Changed(nullptr); });
    if (m_pDropTarget != nullptr) {
        m_pDropTarget = nullptr;
        Invalidate();
    }
}

// The dragged branch becomes the last child of the topic it is dropped on,
// on that topic's side; onto itself or into its own branch nothing moves.
void CMapView::DropDraggedTopic(CPoint point)
{
    UpdateOrigin();
    const CPoint at(point.x - m_ptOrigin.x, point.y - m_ptOrigin.y);
    CMapTreeNode* target = TopicAtOnSide(at, IsRightOfCentre(at));
    CMapTreeNode* dragged = GetSelectedTopic();
    if (target == nullptr || dragged == nullptr)
        return;
    Invalidate();
    if (target == dragged || IsRootTopic(dragged) || IsDescendant(dragged, target) ||
        (dragged->m_pParent == target && dragged->m_pNextSibling == nullptr))
        return;
    std::vector<int> from = TopicAddress(dragged);
    if (!EditMap([&]() {
            MoveTopic(dragged, target, FALSE);
            return EditResult::Changed(dragged);
        }))
        return;
    // a long history keeps only the latest drops' places
    if (m_dropSteps.size() >= MAX_KEPT_DROPS)
        m_dropSteps.erase(m_dropSteps.begin());
    m_dropSteps.push_back({GetHistory().GetCurrentSerial(), std::move(from)});
}

std::vector<int> CMapView::TopicAddress(const CMapTreeNode* pTopic) const
{
    std::vector<int> address;
    const CMapTreeNode* t = pTopic;
    for (; t != nullptr && t->m_pParent != nullptr; t = t->m_pParent) {
        int n = 0;
        for (const CMapTreeNode* s = t->m_pParent->m_pFirstChild; s != nullptr && s != t;
             s = s->m_pNextSibling)
            ++n;
        address.push_back(n);
    }
    if (t == nullptr)
        return address;
    address.push_back(t == GetLeftRoot() ? 1 : 0);
    std::reverse(address.begin(), address.end());
    return address;
}

CMapTreeNode* CMapView::TopicAtAddress(const std::vector<int>& address) const
{
    if (address.empty())
        return nullptr;
    CMapTreeNode* topic = address[0] == 1 ? GetLeftRoot() : GetRightRoot();
    for (size_t level = 1; level < address.size() && topic != nullptr; ++level) {
        CMapTreeNode* child = topic->m_pFirstChild;
        for (int n = 0; n < address[level] && child != nullptr; ++n)
            child = child->m_pNextSibling;
        topic = child;
    }
    return topic;
}

// ---- double clicks

void CMapView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    SettlePlaces();
    UpdateOrigin();
    const CPoint at(point.x - m_ptOrigin.x, point.y - m_ptOrigin.y);
    const bool right = IsRightOfCentre(at);
    const CLayoutIndex& index = right ? GetRightIndex() : GetLeftIndex();
    if (CMapTreeNode* memo = FindInIndex(
            *this, index, [&](CMapTreeNode* t, const CRect&) { return HitTestNote(t, at.x, at.y); })) {
        SelectTopic(memo);
        SetState(right ? 1 : 0);
        BeginEditNote();
        return;
    }
    if (CMapTreeNode* topic = TopicAtOnSide(at, right)) {
        if (topic->m_attachment.m_nFlag && OpenLinkMark(topic, at, nFlags))
            return;
        SelectOnly(topic, nullptr, nullptr, nullptr);
        SetState(right ? 1 : 0);
        BeginEditTopic();
        return;
    }
    const int line = HitTestRelationLine(at.x, at.y);
    if (line >= 0) {
        SelectOnly(nullptr, &GetLinks()[line], nullptr, nullptr);
        BeginEditRelationLabel();
        return;
    }
    const int decoration = HitTestDecoration(at.x, at.y);
    if (decoration >= 0) {
        m_pSelectedCurve = &GetCurves()[decoration];
        BeginEditObject();
        return;
    }
    if (CMapNode* floating = ObjectAt(GetFloatIndex(), at)) {
        SelectOnly(nullptr, nullptr, static_cast<CMapFloatNode*>(floating), nullptr);
        BeginEditFloatingTopic();
    }
}

// The link mark at the right end of the topic opens its text: with Shift
// through the shell, otherwise in the frame's browser page when it has one.
bool CMapView::OpenLinkMark(CMapTreeNode* pTopic, CPoint ptMap, UINT nFlags)
{
    const CRect box = FindTopicEntry(pTopic)->GetBox();
    const int margin = IsRootTopic(pTopic) ? ROOT_LINK_MARK_MARGIN : LINK_MARK_MARGIN;
    if (ptMap.x < box.right - margin - LINK_MARK_WIDTH || ptMap.x > box.right)
        return false;
    const CString text = pTopic->m_text.m_strText;
    if ((nFlags & MK_SHIFT) || m_pRequests == nullptr || !m_pRequests->ShowUrlInBrowserPage(text))
        OpenHyperlink(text, SW_SHOW);
    return true;
}

// ---- the context menu

void CMapView::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    SettlePlaces();
    Default();
    if (m_bFullScreen)
        return;
    ClientToScreen(&point);
    ShowContextMenu(point);
}

void CMapView::ShowContextMenu(CPoint ptScreen)
{
    CMenu menu;
    if (!menu.CreatePopupMenu() || !BuildContextMenu(menu))
        return;
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

// Items that would do nothing for the selection are greyed.
bool CMapView::BuildContextMenu(CMenu& menu)
{
    const CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return false;
    const bool root = IsRootTopic(topic) != 0;
    const UINT onTopic = root ? MF_GRAYED : MF_ENABLED;
    const CString clip = m_pRequests != nullptr ? m_pRequests->GetSharedClip() : GetClipXml();
    const bool text = ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT);
    menu.AppendMenu(MF_STRING, 1622, "插入思考分支   Insert");
    menu.AppendMenu(MF_STRING | onTopic, 1624, "插入平行分支   Enter");
    menu.AppendMenu(MF_STRING, 1625, "插入自由思考点 Ctrl + F");
    if (!root) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 1626, "删除思考分支     Delete");
        menu.AppendMenu(MF_STRING, 1627, "删除思考点       Shift+Delete");
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | onTopic, 1628, "复制思考分支   Ctrl+C");
    menu.AppendMenu(MF_STRING, 1629, "复制思考点     Ctrl+K");
    menu.AppendMenu(MF_STRING | onTopic, 1630, "剪切思考分支   Ctrl+X");
    menu.AppendMenu(MF_STRING, 1631, "剪切思考点     Ctrl+D");
    menu.AppendMenu(MF_STRING | (clip.IsEmpty() ? MF_GRAYED : MF_ENABLED), 1632, "粘贴思考       Ctrl+V");
    menu.AppendMenu(MF_STRING | (text ? MF_ENABLED : MF_GRAYED), 1633, "粘贴文本       Ctrl+T");
    return true;
}

BOOL CMapView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == 0 && OnMapCommand(LOWORD(wParam)))
        return TRUE;
    return CMapBase::OnCommand(wParam, lParam);
}

// Each command is the same as its key, and one undo step when it changed
// the map.
bool CMapView::OnMapCommand(UINT nId)
{
    if (nId < MENU_FIRST_ID || nId > MENU_LAST_ID)
        return false;
    switch (nId) {
    case 1622:
    case 1623:
    case 1624:
        RunInsert(nId == 1622 ? 0 : nId == 1623 ? 3 : 1);
        break;
    case 1625:
        BeginPlaceFloatingTopic();
        break;
    case 1626:
        RunDelete(false);
        break;
    case 1627:
        RunDelete(true);
        break;
    case 1628:
        CopyBranch();
        break;
    case 1629:
        CopyTopic();
        break;
    case 1630:
        CutBranch();
        break;
    case 1631:
        CutTopic();
        break;
    case 1632:
        Paste();
        break;
    case 1633:
        PasteText();
        break;
    default:
        break;
    }
    Invalidate();
    return true;
}

// ---- cursors

// A placement waits for the press that ends it: over the map the pointer
// says so whenever the system asks, not only when the placement began.
BOOL CMapView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && (m_bPlaceFloating || m_bPlacePicture || m_nPlaceLineFlags != 0)) {
        SetMapCursor(CURSOR_PLACE);
        return TRUE;
    }
    return CMapBase::OnSetCursor(pWnd, nHitTest, message);
}

// The system's cursors stand for the map's own: moving, panning, dragging
// and placing.
void CMapView::SetMapCursor(int nCursor)
{
    LPCSTR id = IDC_ARROW;
    switch (nCursor) {
    case CURSOR_PAN:
    case CURSOR_MOVE:
        id = IDC_SIZEALL;
        break;
    case CURSOR_DRAG:
        id = IDC_HAND;
        break;
    case CURSOR_PLACE:
        id = IDC_CROSS;
        break;
    default:
        break;
    }
    ::SetCursor(::LoadCursorA(nullptr, id));
}

// Forward differencing: the cubic's value and its first three differences
// at the step are summed up point by point.
std::vector<CPoint> CMapView::BezierPoints(CPoint p0, CPoint c0, CPoint c1, CPoint p1, int n)
{
    std::vector<CPoint> points;
    if (n <= 0)
        return points;
    points.reserve(static_cast<size_t>(n));
    const double h = 1.0 / (n + 1);
    struct Axis {
        double f, d1, d2, d3;
    };
    auto start = [h](double a0, double a1, double a2, double a3) {
        const double c = 3 * (a1 - a0);
        const double b = 3 * (a2 - 2 * a1 + a0);
        const double a = a3 - 3 * a2 + 3 * a1 - a0;
        return Axis{a0, a * h * h * h + b * h * h + c * h, 6 * a * h * h * h + 2 * b * h * h,
                    6 * a * h * h * h};
    };
    Axis x = start(p0.x, c0.x, c1.x, p1.x);
    Axis y = start(p0.y, c0.y, c1.y, p1.y);
    for (int i = 0; i < n; ++i) {
        for (Axis* axis : {&x, &y}) {
            axis->f += axis->d1;
            axis->d1 += axis->d2;
            axis->d2 += axis->d3;
        }
        points.emplace_back(static_cast<int>(x.f), static_cast<int>(y.f));
    }
    return points;
}

double CMapView::PointDistance(CPoint a, CPoint b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}
