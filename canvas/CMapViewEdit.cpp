// In-place editing as the view's commands and messages: each goes to the
// editor host. Below them, what the editor host and the edit road ask of
// the view: where the window shows what they edit, and the state of the
// layout and the paint index.
#include "canvas/CMapView.h"

#include "framework/AfxMsgMap.h"

const char CMapView::s_szFloatingText[] = "新浮动节点";

// ---- the editing commands

void CMapView::BeginEditTopic()
{
    m_editorHost.EditTopic();
}

void CMapView::BeginEditNote()
{
    m_editorHost.EditNote();
}

void CMapView::BeginEditFloatingTopic()
{
    m_editorHost.EditFloatingTopic();
}

void CMapView::BeginEditRelationLabel()
{
    m_editorHost.EditRelationLabel();
}

void CMapView::BeginEditObject()
{
    m_editorHost.EditObject();
}

void CMapView::BeginTypingEdit(UINT nChar)
{
    m_editorHost.Type(nChar >= 128 ? WM_IME_CHAR : WM_CHAR, nChar);
}

void CMapView::EndEdit(BOOL bStore)
{
    m_editorHost.EndEdit(bStore != FALSE);
}

// ---- the editing messages

// "=", ",", "-" and "." are commands of their own, Enter inserts a topic.
void CMapView::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar < 32 || nChar == '=' || nChar == ',' || nChar == '-' || nChar == '.')
        return;
    BeginTypingEdit(nChar);
}

LRESULT CMapView::OnImeChar(WPARAM wParam, LPARAM /*lParam*/)
{
    m_editorHost.Type(WM_IME_CHAR, wParam);
    return 0;
}

// Enter stores the edit, Esc drops it.
LRESULT CMapView::OnEditEnd(WPARAM wParam, LPARAM /*lParam*/)
{
    EndEdit(wParam == 1);
    return 0;
}

// ---- for the editor host

bool CMapView::ShownTopicBox(const CMapTreeNode* pTopic, CRect& box)
{
    const CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record == nullptr || m_hWnd == nullptr)
        return false;
    // the boxes of what changed since the last layout (none: they stand)
    if (!DoesLayoutStand())
        LayOutWindow();
    SettleTopic(pTopic);
    UpdateOrigin();
    box = record->GetBox() + m_ptOrigin;
    return true;
}

void CMapView::SettleTopicPlace(const CMapTreeNode* pTopic)
{
    SettleTopic(pTopic);
}

bool CMapView::ShownRelationCurve(const CMapLink& link, CPoint (&pts)[4]) const
{
    return RelationCurve(link, pts);
}

bool CMapView::ShownDecorationCurve(const CMapCurve& curve, CPoint (&pts)[4]) const
{
    return DecorationCurve(curve, pts);
}

// ---- for the edit road

bool CMapView::PlacedTopicBox(const CMapTreeNode* pTopic, CRect& box) const
{
    const TopicPlace* place = m_layout.FindPlace(pTopic);
    const CLayoutRecord* record = FindTopicEntry(pTopic);
    if (place == nullptr || !place->bPlaced || record == nullptr)
        return false;
    box = record->GetBox() + m_layout.PendingMove(pTopic);
    return true;
}

void CMapView::MarkWholeMapChanged()
{
    m_layout.MarkWholeMapChanged();
}

void CMapView::DropLayout()
{
    ForgetLayout();
    DropPaintIndex();
}

CRect CMapView::GetClientArea() const
{
    return m_rcClient;
}

void CMapView::NoteShownMoved()
{
    m_bShownMoved = true;
}

void CMapView::PaintWithMovedPixels()
{
    PaintAroundMovedPixels();
}

// The state before a drop holds the selection of its own time, which may be
// any topic: undone, a drop selects the topic it moved, where it was.
CMapTreeNode* CMapView::SelectUndoneDrop(unsigned long long nSerial)
{
    CMapTreeNode* moved = nullptr;
    for (const DropStep& drop : m_dropSteps)
        if (drop.nSerial == nSerial)
            moved = TopicAtAddress(drop.from);
    if (moved == nullptr)
        return nullptr;
    SelectOnly(moved, nullptr, nullptr, nullptr);
    SetState(moved->m_nSide == CMapNode::SIDE_LEFT ? 0 : 1);
    return moved;
}

bool CMapView::ListPaintBounds(std::vector<std::pair<const void*, CRect>>& items) const
{
    items.clear();
    if (!IsPaintIndexReady())
        return false;
    items.reserve(m_paintItems.size());
    for (unsigned id = 0; id < m_paintItems.size(); ++id)
        items.emplace_back(m_paintItems[id].pObject, m_paintIndex.GetBounds(id));
    return true;
}
