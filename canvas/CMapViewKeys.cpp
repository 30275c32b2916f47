// The map view's keys: inserting and deleting topics, moving the selection,
// reordering, the clipboard, expanding, zoom and the requests to the frame.
// Every key that changes the map goes through RunEdit: one undo step when
// something changed, none when nothing did.
#include "canvas/CMapView.h"

namespace {

const char* const CHILD_TEXT = "新的思考分支";
const char* const SIBLING_BELOW_TEXT = "下平行思考分支";
const char* const PARENT_TEXT = "前个思考分支";
const char* const SIBLING_ABOVE_TEXT = "上平行思考分支";

bool IsDown(int vk)
{
    return (::GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

// Undo, redo and save need Ctrl (plain letters start typing); F10 comes
// as a system key and redoes.
void CMapView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (GetEditor() != nullptr)
        return;
    const bool ctrl = IsDown(VK_CONTROL);
    const bool shift = IsDown(VK_SHIFT);
    if (ctrl && RunCtrlKey(nChar, shift))
        return;
    switch (nChar) {
    case VK_RETURN:
        RunInsert(shift ? 3 : 1);
        break;
    case VK_INSERT:
        RunInsert(shift ? 2 : 0);
        break;
    case VK_DELETE:
        RunDelete(shift);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (ctrl)
            RunInParentBranch([&]() { return nChar == VK_LEFT ? SwapLeft() : SwapRight(); });
        else
            MoveSelection([&]() { return nChar == VK_LEFT ? SelectLeft() : SelectRight(); });
        break;
    case VK_UP:
    case VK_DOWN:
        if (ctrl && shift)
            RunInParentBranch(
                [&]() { return nChar == VK_UP ? MoveUpAmongSiblings() : MoveDownAmongSiblings(); });
        else if (ctrl)
            RunInParentBranch(
                [&]() { return nChar == VK_UP ? SwapWithPrevSibling() : SwapWithNextSibling(); });
        else
            MoveSelection([&]() { return nChar == VK_UP ? SelectPrevSibling() : SelectNextSibling(); });
        break;
    case VK_F2:
        if (GetSelectedTopic() != nullptr)
            BeginEditTopic();
        else
            BeginEditFloatingTopic();
        break;
    case VK_F5:
        Invalidate();
        break;
    case VK_ESCAPE:
        ExitFullScreen();
        break;
    case VK_OEM_PLUS:
    case VK_OEM_MINUS:
        EditMap([&]() {
            CMapTreeNode* topic = GetSelectedTopic();
            if (!SetExpanded(nChar == VK_OEM_PLUS))
                return EditResult::Unchanged();
            return EditResult::ValuesChanged(topic, topic);
        });
        break;
    case VK_OEM_PERIOD:
    case VK_OEM_COMMA:
        RunEdit(
            [&]() {
                const int before = GetZoom();
                Zoom(nChar == VK_OEM_PERIOD ? 1 : 0);
                return GetZoom() != before;
            },
            true);
        break;
    default:
        break;
    }
}

void CMapView::OnSysKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar == VK_F10 && GetEditor() == nullptr)
        RequestFrameCommand(CMapFrameRequests::COMMAND_REDO);
    else
        Default();
}

bool CMapView::RunCtrlKey(UINT nChar, bool bShift)
{
    if (nChar >= '0' && nChar <= '9') {
        // Markers of the group the marker page chose.
        if (m_nMarkerGroup > 0)
            SetMarkerIcon(static_cast<int>(nChar - '0') + 10 * (m_nMarkerGroup - 1));
        return true;
    }
    switch (nChar) {
    case 'Z':
        RequestFrameCommand(bShift ? CMapFrameRequests::COMMAND_REDO : CMapFrameRequests::COMMAND_UNDO);
        return true;
    case 'Y':
        RequestFrameCommand(CMapFrameRequests::COMMAND_REDO);
        return true;
    case 'S':
        RequestFrameCommand(CMapFrameRequests::COMMAND_SAVE);
        return true;
    case 'C':
        CopyBranch();
        return true;
    case 'K':
        CopyTopic();
        return true;
    case 'X':
        CutBranch();
        return true;
    case 'D':
        CutTopic();
        return true;
    case 'V':
        Paste();
        return true;
    case 'T':
        PasteText();
        return true;
    case 'F':
        // as the context menu's "插入自由思考点 Ctrl + F" says
        BeginPlaceFloatingTopic();
        return true;
    default:
        return false;
    }
}

void CMapView::RequestFrameCommand(int nCommand)
{
    if (m_pRequests != nullptr)
        m_pRequests->RunCommand(static_cast<CMapFrameRequests::Command>(nCommand));
}

// A move from topic to topic changes how two boxes and the central topic
// (shaded towards the selection's side) look, nothing else: only they are
// drawn again, unless a line or an object was selected.
void CMapView::MoveSelection(const std::function<bool()>& move)
{
    CMapTreeNode* before = GetSelectedTopic();
    const bool objectSelected =
        GetSelectedLink() != nullptr || m_pSelectedFloat != nullptr || m_pSelectedPicture != nullptr;
    if (!move())
        return;
    m_scrollBars.Hold();
    // the selection's look takes no room: what the last layout placed stands
    if (DoesLayoutStand())
        m_layout.SetCurrent(true);
    else
        LayOutWindow();
    if (objectSelected || before == nullptr) {
        Invalidate();
    } else {
        for (const CMapTreeNode* topic : {before, GetSelectedTopic(), GetRightRoot()})
            InvalidateTopicBox(topic);
    }
    // a scroll into view moves the pixels that stay; the rest of the
    // picture and the bars follow before the key's handler returns
    EnsureVisible(GetSelectedTopic());
    PaintAroundMovedPixels();
    m_scrollBars.ReleaseHold();
    // (the key's release waits: the picture comes first)
    UpdateWindow();
}

void CMapView::InvalidateTopicBox(const CMapTreeNode* pTopic)
{
    const CLayoutRecord* record = pTopic != nullptr ? FindTopicEntry(pTopic) : nullptr;
    if (record == nullptr)
        return;
    SettleTopic(pTopic);
    CRect box = record->GetBox() + m_ptOrigin;
    box.InflateRect(1, 1);
    InvalidateRect(&box, FALSE);
}

CMapTreeNode* CMapView::InsertTopic(int nKind)
{
    CMapTreeNode* ref = GetSelectedTopic();
    if (ref == nullptr || ((nKind == 1 || nKind == 3) && IsRootTopic(ref)))
        return nullptr;
    CMapTreeNode* topic = nullptr;
    switch (nKind) {
    case 0:
        topic =
            RefuseDepth(GetDepth(ref, nullptr) + 1) ? nullptr : InsertFirstChild(ref, CHILD_TEXT, 0, FALSE);
        break;
    case 1:
        topic = InsertSiblingAfter(ref, SIBLING_BELOW_TEXT, 0, FALSE);
        break;
    case 2:
        // The central topic gets no parent.
        topic = IsRootTopic(ref) ? nullptr : InsertParent(ref, PARENT_TEXT, 0, FALSE);
        break;
    default:
        topic = InsertSiblingBefore(ref, SIBLING_ABOVE_TEXT, 0, FALSE);
        break;
    }
    if (topic != nullptr)
        SelectTopic(topic);
    return topic;
}

bool CMapView::RunInsert(int nKind)
{
    return RunInsert(nKind, [&]() { return InsertTopic(nKind); });
}

bool CMapView::DeleteSelection()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return DeleteSelectedObject();
    EndEdit(FALSE);
    NoteTopicChanged(topic->m_pParent);
    DeleteBranch(topic, FALSE);
    return true;
}

// A topic with children goes alone, its children moving up; a leaf goes.
bool CMapView::DeleteTopicOnly()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return DeleteSelectedObject();
    EndEdit(FALSE);
    if (topic->m_pFirstChild != nullptr)
        DeleteTopic(topic, FALSE);
    else
        DeleteBranch(topic, FALSE);
    return true;
}

// Without a topic to delete: the selected line is reset, else the
// selected floating topic or picture goes.
bool CMapView::DeleteSelectedObject()
{
    if (ResetSelectedLine())
        return true;
    if (m_pSelectedFloat != nullptr) {
        EndEdit(FALSE);
        DeleteFloatingTopic(m_pSelectedFloat, FALSE);
        return true;
    }
    if (m_pSelectedPicture != nullptr) {
        DeletePicture(m_pSelectedPicture, FALSE);
        return true;
    }
    return false;
}

bool CMapView::SelectLeft()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return false;
    if (topic == GetRightRoot()) {
        SelectTopic(GetLeftRoot());
        SetState(0);
    } else if (topic->m_nSide == CMapNode::SIDE_RIGHT) {
        SelectTopic(topic->m_pParent);
    } else if (topic->m_pFirstChild != nullptr) {
        SelectTopic(topic->m_pFirstChild);
    }
    return GetSelectedTopic() != topic;
}

bool CMapView::SelectRight()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return false;
    if (topic == GetLeftRoot()) {
        SelectTopic(GetRightRoot());
        SetState(1);
    } else if (topic->m_nSide != CMapNode::SIDE_RIGHT) {
        SelectTopic(topic->m_pParent);
    } else if (topic->m_pFirstChild != nullptr) {
        SelectTopic(topic->m_pFirstChild);
    }
    return GetSelectedTopic() != topic;
}

bool CMapView::SelectPrevSibling()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic) || GetPrevSibling(topic) == nullptr)
        return false;
    SelectTopic(GetPrevSibling(topic));
    return true;
}

bool CMapView::SelectNextSibling()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic) || topic->m_pNextSibling == nullptr)
        return false;
    SelectTopic(topic->m_pNextSibling);
    return true;
}

bool CMapView::SwapSelectedWith(CMapTreeNode* pOther)
{
    if (pOther == nullptr || GetSelectedTopic() == nullptr || IsRootTopic(pOther) ||
        IsRootTopic(GetSelectedTopic()))
        return false;
    SwapTopicContents(GetSelectedTopic(), pOther);
    SelectTopic(pOther);
    return true;
}

bool CMapView::SwapWithPrevSibling()
{
    return GetSelectedTopic() != nullptr && !IsRootTopic(GetSelectedTopic()) &&
           SwapSelectedWith(GetPrevSibling(GetSelectedTopic()));
}

bool CMapView::SwapWithNextSibling()
{
    return GetSelectedTopic() != nullptr && !IsRootTopic(GetSelectedTopic()) &&
           SwapSelectedWith(GetSelectedTopic()->m_pNextSibling);
}

// The topic with its branch goes in front of its previous sibling, or
// behind its next one.
bool CMapView::MoveUpAmongSiblings()
{
    CMapTreeNode* topic = GetSelectedTopic();
    return topic != nullptr && !IsRootTopic(topic) && MoveTopicBefore(topic, GetPrevSibling(topic));
}

bool CMapView::MoveDownAmongSiblings()
{
    CMapTreeNode* topic = GetSelectedTopic();
    return topic != nullptr && !IsRootTopic(topic) && MoveTopicAfter(topic, topic->m_pNextSibling);
}

// Towards the centre on the right side the contents go to the parent, away
// from it on the left side to the first child; the roots stay as they are.
bool CMapView::SwapLeft()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return false;
    return SwapSelectedWith(topic->m_nSide == CMapNode::SIDE_RIGHT ? topic->m_pParent : topic->m_pFirstChild);
}

bool CMapView::SwapRight()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return false;
    return SwapSelectedWith(topic->m_nSide == CMapNode::SIDE_RIGHT ? topic->m_pFirstChild : topic->m_pParent);
}

// Both roots are the one central topic.
bool CMapView::SetExpanded(BOOL bExpanded)
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || (topic->m_bExpanded != 0) == (bExpanded != 0))
        return false;
    if (IsRootTopic(topic))
        GetLeftRoot()->m_bExpanded = GetRightRoot()->m_bExpanded = bExpanded;
    else
        topic->m_bExpanded = bExpanded;
    NoteTopicChanged(topic);
    return true;
}
