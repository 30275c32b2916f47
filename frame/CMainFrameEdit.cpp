// Edit and format commands on the active map. Every change goes through
// RunEdit, which records one undo step, so that every change counts as one
// and makes the map modified.
#include "frame/CMainFrame.h"

#include "frame/CCustomMarkers.h"

namespace {

const char kNewTopicText[] = "新的思考分支";
const int kMinFontSize = 40;
const int kMaxFontSize = 400;
const int kFontSizeStep = 10;

} // namespace

// The in-place editor is the view's only child window while it is open.
bool CMainFrame::InPlaceEditing() const
{
    return m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr &&
           ::GetWindow(m_pActiveView->m_hWnd, GW_CHILD) != nullptr;
}

void CMainFrame::RunEdit(const std::function<bool(CMapView&)>& edit)
{
    if (m_pActiveView == nullptr || InPlaceEditing())
        return;
    if (!edit(*m_pActiveView))
        return;
    m_pActiveView->PushSnapshot();
    RedrawView();
}

void CMainFrame::InsertTopic(int nKind)
{
    RunEdit([nKind](CMapView& view) {
        CMapTreeNode* pTopic = view.InsertTopicByKind(view.GetSelectedTopic(), kNewTopicText, nKind);
        if (pTopic == nullptr)
            return false;
        view.EnsureVisible(pTopic);
        return true;
    });
}

// The map's own clipboard commands: each change is one undo step, and the
// clip goes to the frame, where every map pastes it from.
void CMainFrame::OnEditCopyTopic()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->CopyTopic();
}

void CMainFrame::OnEditCopyBranch()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->CopyBranch();
}

void CMainFrame::OnEditCutTopic()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->CutTopic();
}

void CMainFrame::OnEditCutBranch()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->CutBranch();
}

void CMainFrame::OnEditPasteTopic()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->Paste();
}

void CMainFrame::OnEditPaste()
{
    OnEditPasteTopic();
}

void CMainFrame::OnEditPasteText()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->PasteText();
}

void CMainFrame::OnEditDelete()
{
    RunEdit([](CMapView& view) {
        CMapTreeNode* pTopic = view.GetSelectedTopic();
        if (pTopic == nullptr || view.IsRootTopic(pTopic))
            return false;
        view.DeleteBranch(pTopic, FALSE);
        return true;
    });
}

// The change goes to the selected topic, or to its whole branch while the
// branch flag is set; the centre's two roots change together.
void CMainFrame::ApplyToSelection(const std::function<bool(CMapNode&)>& change)
{
    const BOOL bBranch = m_bApplyToBranch;
    RunEdit([&change, bBranch](CMapView& view) {
        CMapTreeNode* pTopic = view.GetSelectedTopic();
        if (pTopic == nullptr)
            return false;
        bool bChanged = false;
        if (view.IsRootTopic(pTopic)) {
            bChanged = change(*view.m_pRightRoot);
            bChanged = change(*view.m_pLeftRoot) || bChanged;
            if (!bBranch)
                return bChanged;
            for (CMapTreeNode* pRoot : {view.m_pRightRoot, view.m_pLeftRoot})
                for (CMapTreeNode* t = view.NextTopicPreorder(pRoot, pRoot); t != nullptr;
                     t = view.NextTopicPreorder(t, pRoot))
                    bChanged = change(*t) || bChanged;
            return bChanged;
        }
        bChanged = change(*pTopic);
        if (bBranch)
            for (CMapTreeNode* t = view.NextTopicPreorder(pTopic, pTopic); t != nullptr;
                 t = view.NextTopicPreorder(t, pTopic))
                bChanged = change(*t) || bChanged;
        return bChanged;
    });
}

template <class T> static bool Assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void CMainFrame::ChangeFontSize(BOOL bGrow)
{
    ApplyToSelection([bGrow](CMapNode& topic) {
        const int nSize = topic.m_nSize + (bGrow ? kFontSizeStep : -kFontSizeStep);
        return nSize >= kMinFontSize && nSize <= kMaxFontSize && Assign(topic.m_nSize, nSize);
    });
}

void CMainFrame::ApplyBranchStyle(int nStyle)
{
    ApplyToSelection([nStyle](CMapNode& topic) { return Assign(topic.m_nBranchStyle, nStyle); });
}

void CMainFrame::ApplyFontFace(const CString& strFace)
{
    ApplyToSelection([&strFace](CMapNode& topic) { return Assign(topic.m_strFont, strFace); });
}

void CMainFrame::ApplyTextColor(COLORREF color)
{
    ApplyToSelection([color](CMapNode& topic) { return Assign(topic.m_crText, color); });
}

void CMainFrame::ApplyBranchColor(COLORREF color)
{
    ApplyToSelection([color](CMapNode& topic) { return Assign(topic.m_crBranch, color); });
}

void CMainFrame::ApplyRelationLineColor(COLORREF color)
{
    RunEdit([color](CMapView& view) {
        return view.m_pSelectedLink != nullptr && Assign(view.m_pSelectedLink->m_crColor, color);
    });
}

void CMainFrame::ApplyMarkerIcon(int nId)
{
    if (m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->SetFocus();
    RunEdit([nId](CMapView& view) {
        CMapTreeNode* pTopic = view.GetSelectedTopic();
        if (pTopic == nullptr || (pTopic->m_icon.m_nFlag && pTopic->m_icon.m_nValue == nId))
            return false;
        for (CMapTreeNode* pTarget : {pTopic, view.IsRootTopic(pTopic) ? view.m_pLeftRoot : pTopic,
                                      view.IsRootTopic(pTopic) ? view.m_pRightRoot : pTopic}) {
            pTarget->m_icon.m_nValue = nId;
            pTarget->m_icon.m_nFlag = 1;
        }
        return true;
    });
}

void CMainFrame::OnDeleteMarker()
{
    ApplyToSelection([](CMapNode& topic) {
        if (!topic.m_icon.m_nFlag)
            return false;
        topic.m_icon.m_nFlag = 0;
        topic.m_icon.m_nValue = 0;
        return true;
    });
}

void CMainFrame::OnDeleteLink()
{
    ApplyToSelection([](CMapNode& topic) {
        if (!topic.m_attachment.m_nFlag)
            return false;
        topic.m_attachment.m_nFlag = 0;
        topic.m_attachment.m_nValue = 0;
        topic.m_attachment.m_strText.Empty();
        return true;
    });
}

void CMainFrame::OnEditDeleteNote()
{
    ApplyToSelection([](CMapNode& topic) {
        if (!topic.m_pMemo)
            return false;
        topic.m_pMemo.reset();
        return true;
    });
}

void CMainFrame::ToggleBoundary()
{
    ApplyToSelection([](CMapNode& topic) { return topic.m_nBoundary = !topic.m_nBoundary, true; });
}

void CMainFrame::ToggleTopicBlink()
{
    ApplyToSelection([](CMapNode& topic) { return topic.m_nBlink = !topic.m_nBlink, true; });
}

void CMainFrame::TogglePassword()
{
    ApplyToSelection([](CMapNode& topic) { return topic.m_nPassword = !topic.m_nPassword, true; });
}

void CMainFrame::ToggleApplyToBranch()
{
    m_bApplyToBranch = !m_bApplyToBranch;
}

void CMainFrame::OnNavExpand()
{
    m_bExpand = !m_bExpand;
    const int bExpand = m_bExpand ? 1 : 0;
    ApplyToSelection([bExpand](CMapNode& topic) { return Assign(topic.m_bExpanded, bExpand); });
}

void CMainFrame::OnNavCollapse()
{
    ApplyToSelection([](CMapNode& topic) { return Assign(topic.m_bExpanded, 0); });
}

void CMainFrame::OnZoomIn()
{
    if (m_pActiveView != nullptr)
        m_pActiveView->Zoom(1);
}

void CMainFrame::OnZoomOut()
{
    if (m_pActiveView != nullptr)
        m_pActiveView->Zoom(0);
}

void CMainFrame::OnZoomReset()
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        m_pActiveView->Zoom(2);
}

void CMainFrame::OnViewRefresh()
{
    if (m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->Invalidate(TRUE);
}

// The topics' manual offsets are part of the map, so dropping them is an edit.
void CMainFrame::OnViewRefreshLayout()
{
    RunEdit([](CMapView& view) {
        view.ResetTopicOffsets();
        return true;
    });
}
