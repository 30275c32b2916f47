// Edit and format commands on the active map. Every change goes through
// RunEdit, which records one undo step, so that every change counts as one
// and makes the map modified.
#include "frame/CMainFrame.h"

#include "frame/CCustomMarkers.h"

namespace {

const char kNewTopicText[] = "新的思考分支";

} // namespace

// The view's editor, not any child window of the view: the full-screen bar
// is one too, and stays once made.
bool CMainFrame::InPlaceEditing() const
{
    return m_pActiveView != nullptr && m_pActiveView->GetEditor() != nullptr;
}

// Through the view's own road, which records the undo step and tells the
// layout that the map changed, then painted at once.
void CMainFrame::RunEdit(const std::function<bool(CMapView&)>& edit)
{
    if (m_pActiveView == nullptr || InPlaceEditing())
        return;
    CMapView& view = *m_pActiveView;
    const bool changed = view.EditMap([&]() {
        return edit(view) ? CMapView::EditResult::Changed(nullptr) : CMapView::EditResult::Unchanged();
    });
    if (changed)
        RedrawView();
}

// The view's road for an insert: the undo step and the layout follow the
// new topic and the row it joined, and the new topic comes into view.
void CMainFrame::InsertTopic(int nKind)
{
    if (m_pActiveView == nullptr || InPlaceEditing())
        return;
    CMapView& view = *m_pActiveView;
    if (view.RunInsert(
            nKind, [&]() { return view.InsertTopicByKind(view.GetSelectedTopic(), kNewTopicText, nKind); }))
        RedrawView();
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

// What the Delete key deletes: the selected branch, else the selected
// line, floating topic or picture.
void CMainFrame::OnEditDelete()
{
    RunViewCommand([](CMapView& view) { view.RunDelete(false); });
}

// The property commands are the view's own, each one undo step when it
// changed the map; the frame adds whether they take the whole branch.
void CMainFrame::RunViewCommand(const std::function<void(CMapView&)>& command)
{
    if (m_pActiveView != nullptr && !InPlaceEditing())
        command(*m_pActiveView);
}

void CMainFrame::ChangeFontSize(BOOL bGrow)
{
    const BOOL bBranch = m_bApplyToBranch;
    RunViewCommand([bGrow, bBranch](CMapView& view) { view.ChangeFontSize(bGrow, bBranch); });
}

void CMainFrame::ApplyBranchStyle(int nStyle)
{
    const BOOL bBranch = m_bApplyToBranch;
    RunViewCommand([nStyle, bBranch](CMapView& view) { view.SetBranchStyle(nStyle, bBranch); });
}

void CMainFrame::ApplyFontFace(const CString& strFace)
{
    const BOOL bBranch = m_bApplyToBranch;
    RunViewCommand([&strFace, bBranch](CMapView& view) { view.SetFontFace(strFace, bBranch); });
}

// An open editor colours its selected characters, so this one goes to the
// view while it edits.
void CMainFrame::ApplyTextColor(COLORREF color)
{
    if (m_pActiveView != nullptr)
        m_pActiveView->SetTextColor(color, m_bApplyToBranch);
}

void CMainFrame::ApplyBranchColor(COLORREF color)
{
    const BOOL bBranch = m_bApplyToBranch;
    RunViewCommand([color, bBranch](CMapView& view) { view.SetBranchColor(color, bBranch); });
}

void CMainFrame::ApplyRelationLineColor(COLORREF color)
{
    RunViewCommand([color](CMapView& view) { view.SetRelationLineColor(color); });
}

void CMainFrame::ApplyMarkerIcon(int nId)
{
    if (m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->SetFocus();
    RunViewCommand([nId](CMapView& view) { view.SetMarkerIcon(nId); });
}

void CMainFrame::OnDeleteMarker()
{
    RunViewCommand([](CMapView& view) { view.RemoveMarkerIcon(); });
}

void CMainFrame::OnDeleteLink()
{
    RunViewCommand([](CMapView& view) { view.RemoveLinkMarker(); });
}

void CMainFrame::OnEditDeleteNote()
{
    RunViewCommand([](CMapView& view) { view.DeleteNote(); });
}

void CMainFrame::OnDeleteRelationLine()
{
    RunViewCommand([](CMapView& view) { view.DeleteRelationLine(); });
}

void CMainFrame::OnDeleteDecoration()
{
    RunViewCommand([](CMapView& view) { view.RemoveDecoration(); });
}

// The format is kept by the view; copying it changes no map.
void CMainFrame::OnEditCopyFormat()
{
    RunViewCommand([](CMapView& view) { view.CopyFormat(); });
}

void CMainFrame::OnEditPasteFormat()
{
    RunViewCommand([](CMapView& view) { view.PasteFormat(); });
}

void CMainFrame::OnInsertTopicNote()
{
    RunViewCommand([](CMapView& view) { view.AddNote(); });
}

void CMainFrame::OnInsertDecoration()
{
    RunViewCommand([](CMapView& view) { view.AddDecoration(); });
}

void CMainFrame::OnInsertLinkMarker()
{
    RunViewCommand([](CMapView& view) { view.AddLinkMarker(); });
}

void CMainFrame::OnInsertFloatingTopic()
{
    RunViewCommand([](CMapView& view) { view.BeginPlaceFloatingTopic(); });
}

void CMainFrame::OnInsertImage()
{
    RunViewCommand([](CMapView& view) { view.BeginPlacePicture(); });
}

void CMainFrame::InsertCurvedRelationLine()
{
    RunViewCommand([](CMapView& view) { view.BeginPlaceRelationLine(true); });
}

void CMainFrame::InsertElbowRelationLine()
{
    RunViewCommand([](CMapView& view) { view.BeginPlaceRelationLine(false); });
}

void CMainFrame::OnNavOpenHyperlink()
{
    RunViewCommand([](CMapView& view) {
        if (const CMapTreeNode* pTopic = view.GetSelectedTopic())
            view.OpenHyperlink(view.GetTopicText(pTopic), SW_SHOW);
    });
}

void CMainFrame::ToggleBoundary()
{
    RunViewCommand([](CMapView& view) { view.ToggleBoundary(); });
}

void CMainFrame::ToggleTopicBlink()
{
    RunViewCommand([](CMapView& view) { view.ToggleTopicBlink(); });
}

void CMainFrame::TogglePassword()
{
    RunViewCommand([](CMapView& view) { view.TogglePassword(); });
}

void CMainFrame::ToggleViewBlink()
{
    if (m_pActiveView != nullptr)
        m_pActiveView->ToggleBlink();
}

void CMainFrame::ToggleApplyToBranch()
{
    m_bApplyToBranch = !m_bApplyToBranch;
}

void CMainFrame::OnNavExpand()
{
    m_bExpand = !m_bExpand;
    const BOOL bExpand = m_bExpand;
    RunViewCommand([bExpand](CMapView& view) {
        view.RunEdit([&view, bExpand] { return view.SetExpanded(bExpand); }, true);
    });
}

void CMainFrame::OnNavCollapse()
{
    RunViewCommand([](CMapView& view) { view.RunEdit([&view] { return view.SetExpanded(FALSE); }, true); });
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
