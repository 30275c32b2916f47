/*
 * Tracks one control bar's drag in screen coordinates and, on release, has the docking frame
 * either dock the bar or float it. StartDrag sets m_bDragging and gives the bar the mouse capture.
 * Move records the last point. EndDrag releases the capture through CancelDrag and uses
 * DockTargetAt to choose between DockControlBar and FloatControlBar. ToggleDocking reads the MRU
 * fields, which this code never writes.
 */
#include "framework/CDockContext.h"

#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/CFrameWnd.h"

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

void CDockContext::StartDrag(CPoint ptScreen)
{
    // Without a bar window no drag starts, so the later calls do nothing.
    if (m_pBar == nullptr || m_pBar->m_hWnd == nullptr)
        return;
    m_bDragging = TRUE;
    m_ptStart = m_ptLast = ptScreen;
    m_pBar->SetCapture();
}

void CDockContext::Move(CPoint ptScreen)
{
    if (m_bDragging)
        m_ptLast = ptScreen;
}

void CDockContext::CancelDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    // The capture is released only if the bar still holds it.
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
}

unsigned CDockContext::DockTargetAt(CPoint ptScreen) const
{
    CFrameWnd* pFrame = m_pBar->GetDockingFrame();
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr)
        return 0;
    CRect rc;
    pFrame->GetClientRect(&rc);
    pFrame->ClientToScreen(&rc);
    // A release outside the frame's client area always floats.
    if (!rc.PtInRect(ptScreen))
        return 0;
    // The sides are tried top, bottom, left, right, so in a corner the first allowed one wins.
    // Example: 10 px from both top and left docks at the top when the bar allows it.
    const struct {
        unsigned id;
        DWORD align;
        bool bNear;
    } sides[] = {
        {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP, ptScreen.y < rc.top + DOCK_ZONE},
        {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM, ptScreen.y >= rc.bottom - DOCK_ZONE},
        {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT, ptScreen.x < rc.left + DOCK_ZONE},
        {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT, ptScreen.x >= rc.right - DOCK_ZONE},
    };
    // A side counts only if the bar's m_dwDockStyle allows it and the frame has that dock bar.
    for (const auto& side : sides)
        if (side.bNear && (m_pBar->m_dwDockStyle & side.align) && pFrame->GetControlBar(side.id) != nullptr)
            return side.id;
    return 0;
}

void CDockContext::EndDrag(CPoint ptScreen)
{
    if (!m_bDragging)
        return;
    // The capture is dropped before the frame moves the bar.
    CancelDrag();
    CFrameWnd* pFrame = m_pBar->GetDockingFrame();
    if (pFrame == nullptr)
        return;
    // A release at the exact start point does nothing, so a plain click neither docks nor floats.
    if (ptScreen == m_ptStart)
        return; // a click, not a drag
    const unsigned uDock = DockTargetAt(ptScreen);
    if (uDock != 0) {
        // A 1x1 rectangle whose centre is the release point, so the dock bar puts the bar in the
        // row under the cursor.
        CRect rc(ptScreen.x, ptScreen.y, ptScreen.x + 1, ptScreen.y + 1);
        pFrame->DockControlBar(m_pBar, uDock, &rc);
    } else {
        pFrame->FloatControlBar(m_pBar, ptScreen);
    }
}

void CDockContext::ToggleDocking()
{
    CFrameWnd* pFrame = m_pBar->GetDockingFrame();
    if (pFrame == nullptr)
        return;
    if (m_pBar->IsFloating()) {
        // m_uMRUDockID is passed as is, including its initial 0.
        pFrame->DockControlBar(m_pBar, m_uMRUDockID);
    } else {
        CPoint pt = m_ptMRUFloatPos;
        // Without a known float position, the bar floats 20 px right of and below its current
        // top-left.
        if (!m_bMRUFloatKnown) {
            CRect rc;
            m_pBar->GetWindowRect(&rc);
            pt = CPoint(rc.left + 20, rc.top + 20);
        }
        pFrame->FloatControlBar(m_pBar, pt);
    }
}
