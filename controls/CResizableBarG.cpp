/*
 * Carves a gripper strip and a close box out of the base bar's client area, paints the box with a
 * cross, and turns a click on it into hiding the bar. NcCalcClient sets m_rcClose, which both
 * painting and hit testing read, so it has to run before either of them. The hit test answers
 * HTCLOSE inside the box, and the button-up handler acts on that code.
 */
#include "controls/CResizableBarG.h"

#include "framework/CDC.h"
#include "framework/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CResizableBarG, CResizableBar)

BEGIN_MESSAGE_MAP(CResizableBarG, CResizableBar)
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

void CResizableBarG::NcCalcClient(CRect& rc, UINT nDockBarID)
{
    CResizableBar::NcCalcClient(rc, nDockBarID);
    // Top and bottom dock bars get the strip down the left; every other ID, floating included,
    // gets it along the top with the box at the right.
    const BOOL bHorz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
    // The gripper strip, and the box at its start.
    if (bHorz) {
        m_rcClose = CRect(rc.left + 1, rc.top + 1, rc.left + 1 + CLOSE_BOX, rc.top + 1 + CLOSE_BOX);
        rc.left += GRIPPER;
    } else {
        m_rcClose = CRect(rc.right - 1 - CLOSE_BOX, rc.top + 1, rc.right - 1, rc.top + 1 + CLOSE_BOX);
        rc.top += GRIPPER;
    }
    // Clamping means a bar narrower or shorter than GRIPPER gets an empty client rectangle rather
    // than an inverted one.
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
}

void CResizableBarG::NcPaintGripper(CDC* pDC, const CRect&)
{
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW), crText = ::GetSysColor(COLOR_BTNTEXT);
    pDC->Draw3dRect(&m_rcClose, ::GetSysColor(COLOR_BTNHIGHLIGHT), crShadow);
    // The cross, two pixels in from the box's sides.
    HDC hdc = pDC->m_hDC;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crText);
    HGDIOBJ hOld = ::SelectObject(hdc, hPen);
    const CRect& r = m_rcClose;
    ::MoveToEx(hdc, r.left + 3, r.top + 3, nullptr);
    ::LineTo(hdc, r.right - 3, r.bottom - 3);
    ::MoveToEx(hdc, r.right - 4, r.top + 3, nullptr);
    ::LineTo(hdc, r.left + 2, r.bottom - 3);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hPen);
}

LRESULT CResizableBarG::OnNcHitTest(CPoint point)
{
    const LRESULT nHit = CResizableBar::OnNcHitTest(point);
    if (nHit != HTCLIENT)
        return nHit;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The point comes in screen coordinates while m_rcClose is in window coordinates, so the
    // window's origin is subtracted first.
    if (m_rcClose.PtInRect(CPoint(point.x - rcWindow.left, point.y - rcWindow.top)))
        return HTCLOSE;
    return HTCLIENT;
}

void CResizableBarG::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // The bar is hidden only on the release; the last argument FALSE makes the frame lay out again
    // at once rather than later.
    if (nHitTest == HTCLOSE) {
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    CResizableBar::OnNcLButtonUp(nHitTest, point);
}
