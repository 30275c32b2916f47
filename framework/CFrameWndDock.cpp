// CFrameWnd's docking: the dock bars, docking and floating control bars.
#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/CDockContext.h"
#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"

namespace {

// Pairs each dock bar id with its side. The order top, bottom, left, right is the order in which
// DockControlBar tries the sides when no id is given.
const struct {
    UINT id;
    DWORD align;
} kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};

} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const auto& side : kSides) {
        // A side that already has a dock bar is skipped, so calling this again doesn't make a
        // second bar for that side.
        if (!(dwDockStyle & side.align) || GetControlBar(side.id) != nullptr)
            continue;
        auto* pDock = new CDockBar(FALSE);
        pDock->m_bAutoDelete = TRUE;
        if (!pDock->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, side.id)) {
            // A bar whose Create failed is deleted here directly.
            delete pDock;
            continue;
        }
        pDock->m_pDockSite = this;
    }
    RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CDockBar* pDock = nullptr;
    for (const auto& side : kSides) {
        // With id 0, the first side in kSides that the bar allows and that has a dock bar wins, so
        // a bar allowing left and bottom goes to the bottom. With an explicit id, only that side
        // matches.
        if ((nDockBarID == 0 && (pBar->m_dwDockStyle & side.align)) || nDockBarID == side.id) {
            pDock = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
            if (pDock != nullptr)
                break;
        }
    }
    // With no matching dock bar, for example a side EnableDocking never set up, the bar stays
    // where it is.
    if (pDock == nullptr)
        return;
    // The floating frame it leaves goes.
    CMiniDockFrameWnd* pOldFrame = nullptr;
    if (pBar->IsFloating())
        pOldFrame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pBar->GetParentFrame());
    // The old floating position is kept so that the bar can float back there later.
    if (pOldFrame != nullptr && pBar->m_pDockContext != nullptr) {
        CRect rc;
        pOldFrame->GetWindowRect(&rc);
        pBar->m_pDockContext->m_ptMRUFloatPos = rc.TopLeft();
        pBar->m_pDockContext->m_bMRUFloatKnown = TRUE;
    }
    pBar->m_pDockSite = this;
    pDock->DockControlBar(pBar, lpRect);
    if (pBar->m_pDockContext != nullptr)
        pBar->m_pDockContext->m_uMRUDockID = pDock->GetDlgCtrlID();
    // The old mini frame is destroyed only after the bar has moved into the dock bar, so the bar
    // is not destroyed along with its frame.
    if (pOldFrame != nullptr)
        pOldFrame->DestroyWindow();
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CMiniDockFrameWnd* pFrame = nullptr;
    if (pBar->IsFloating()) {
        // Already floating: the frame moves.
        pFrame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pBar->GetParentFrame());
    } else {
        const CRuntimeClass* pClass =
            m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
        pFrame = dynamic_cast<CMiniDockFrameWnd*>(pClass->CreateObject());
        // A class that cannot be created, or that isn't a CMiniDockFrameWnd, stops the float here.
        if (pFrame == nullptr)
            return;
        if (!pFrame->Create(this, pBar->GetBarStyle())) {
            if (pFrame->m_hWnd != nullptr)
                pFrame->DestroyWindow(); // deletes itself
            else
                delete pFrame;
            return;
        }
        // The dock bar the bar leaves is recorded so that it can dock back there.
        if (pBar->m_pDockBar != nullptr && pBar->m_pDockContext != nullptr)
            pBar->m_pDockContext->m_uMRUDockID = pBar->m_pDockBar->GetDlgCtrlID();
        pBar->m_pDockSite = this;
        pFrame->m_wndDockBar.DockControlBar(pBar);
        CString strTitle;
        pBar->GetWindowText(strTitle);
        pFrame->SetWindowText(strTitle);
        // The new frame is given its window text and sized around the bar before it is moved.
        pFrame->SizeToBar(pBar->CalcFixedLayout(FALSE, TRUE));
    }
    if (pFrame == nullptr)
        return;
    if (pBar->m_pDockContext != nullptr) {
        pBar->m_pDockContext->m_ptMRUFloatPos = point;
        pBar->m_pDockContext->m_bMRUFloatKnown = TRUE;
    }
    // SWP_NOSIZE keeps the size the frame already has, so only its top-left moves to point.
    pFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->RecalcLayout();
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    // The dock site is laid out again because the bar may have left one of its dock bars.
    RecalcLayout();
}
