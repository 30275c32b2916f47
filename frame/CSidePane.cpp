/*
 * Docks a window at the right of the frame's layout and lets the user drag its left edge to resize
 * it. m_nWidth is the width source: Create sets it, OnSizing changes it during a drag and asks the
 * frame to lay out again, and OnSizeParent places the pane from it.
 */
#include "frame/CSidePane.h"

#include "framework/CFrameWnd.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSidePane, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_WM_NCHITTEST()
ON_WM_SIZING()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMoveMessage)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CSidePane::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_nWidth = rect.right - rect.left;
    LPCSTR lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    return lpszClass != nullptr &&
           CreateEx(0, lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

// The frame's layout: a shown pane stands at the right edge, full height.
LRESULT CSidePane::OnSizeParent(WPARAM, LPARAM lParam)
{
    if ((GetStyle() & WS_VISIBLE) == 0)
        return 0;
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // With a layout rectangle whose right is 1000 and a width of 200, the pane covers x 800 to
    // 1000 and the rest of the layout ends at 800.
    const CRect rect(lpLayout->rect.right - m_nWidth, lpLayout->rect.top, lpLayout->rect.right,
                     lpLayout->rect.bottom);
    AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    lpLayout->rect.right -= m_nWidth;
    lpLayout->sizeTotal.cx += m_nWidth;
    return 0;
}

LRESULT CSidePane::OnNcHitTest(CPoint point)
{
    CRect rc;
    GetWindowRect(&rc);
    // Points in the left EDGE_WIDTH columns answer HTLEFT, so the system's sizing loop drags that
    // border.
    if (point.x >= rc.left && point.x < rc.left + EDGE_WIDTH && point.y >= rc.top && point.y < rc.bottom)
        return HTLEFT;
    return Default();
}

void CSidePane::OnSizing(UINT nSide, LPRECT lpRect)
{
    if (nSide == WMSZ_LEFT) {
        // The drag loop keeps the minimum too; a narrower rectangle handed
        // in directly stops at it all the same.
        lpRect->left = std::min(lpRect->left, lpRect->right - MIN_WIDTH);
        // With the right at 1000, a left edge dragged to 980 is clamped to 950, giving a width of
        // 50.
        m_nWidth = lpRect->right - lpRect->left;
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->RecalcLayout();
    }
    Default();
}

void CSidePane::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    lpMMI->ptMinTrackSize.x = MIN_WIDTH;
}

LRESULT CSidePane::OnExitSizeMoveMessage(WPARAM, LPARAM)
{
    SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

void CSidePane::OnSize(UINT, int cx, int cy)
{
    Default();
    // The child leaves the 3-pixel edge and a 1-pixel top line free; max keeps the sizes from
    // going negative in a tiny pane.
    if (m_pChild != nullptr && m_pChild->m_hWnd != nullptr)
        m_pChild->MoveWindow(EDGE_WIDTH, 1, std::max(0, cx - EDGE_WIDTH), std::max(0, cy - 1));
}
