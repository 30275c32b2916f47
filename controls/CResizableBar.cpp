/*
 * Makes a docked control bar resizable by dragging an edge that faces the frame's view or a
 * neighbouring resizable bar. OnNcCalcSize works out these edges from the dock bar and the bar's
 * row, stores them in m_dwSizingStyle and shrinks the client area by them; OnNcHitTest and
 * OnNcPaint read the same bits. Pressing an edge starts tracking: the bar captures the mouse,
 * OnTrackUpdateSize changes m_szHorz or m_szVert, and the frame lays out again. Client presses
 * drive the dock context, and CalcFixedLayout hands the frame the stored size.
 */
#include "controls/CResizableBar.h"

#include "framework/CDC.h"
#include "framework/CDockBar.h"
#include "framework/CDockContext.h"
#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/CPaintDC.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CResizableBar, CControlBar)

BEGIN_MESSAGE_MAP(CResizableBar, CControlBar)
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_NCPAINT()
ON_WM_PAINT()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SETTINGCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_CAPTURECHANGED()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Edge index (left, top, right, bottom) to its style bit.
const DWORD kEdgeBits[4] = {CResizableBar::EDGE_LEFT, CResizableBar::EDGE_TOP, CResizableBar::EDGE_RIGHT,
                            CResizableBar::EDGE_BOTTOM};

// Reads the system setting for showing window contents while dragging; the value stays FALSE when
// the call fails.
BOOL ReadDragFullWindows()
{
    BOOL bFull = FALSE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &bFull, 0);
    return bFull;
}

} // namespace

// Starting sizes and the smallest sizes a drag may reach; Create replaces the three starting sizes
// with its default size.
CResizableBar::CResizableBar()
    : m_szHorz(200, 100), m_szVert(100, 200), m_szFloat(200, 200), m_szMinHorz(33, 32), m_szMinVert(33, 32),
      m_szMinFloat(37, 32)
{
}

// Only EDGE_INSET and SIZE_CHILD are kept from dwBarStyle, because the edge bits are worked out
// again at each frame calculation. WS_CLIPCHILDREN excludes the child windows from the bar's own
// drawing.
BOOL CResizableBar::Create(LPCSTR lpszTitle, CWnd* pParentWnd, CSize sizeDefault, UINT nID, DWORD dwStyle,
                           DWORD dwBarStyle)
{
    m_szHorz = m_szVert = m_szFloat = sizeDefault;
    m_dwSizingStyle = dwBarStyle & (EDGE_INSET | SIZE_CHILD);
    if (!CreateBar(dwStyle, pParentWnd, nID, WS_CLIPCHILDREN))
        return FALSE;
    SetWindowText(lpszTitle != nullptr ? lpszTitle : "");
    m_bDragShowContent = ReadDragFullWindows();
    return TRUE;
}

BOOL CResizableBar::IsHorzDocked() const
{
    return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CResizableBar::IsVertDocked() const
{
    return m_nDockBarID == AFX_IDW_DOCKBAR_LEFT || m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT;
}

// Edge indexes run 0 left, 1 top, 2 right, 3 bottom; any other index has no edge.
BOOL CResizableBar::HasEdge(int nEdge) const
{
    return nEdge >= 0 && nEdge < 4 && (m_dwSizingStyle & kEdgeBits[nEdge]) != 0;
}

UINT CResizableBar::EdgeHitCode(int nEdge)
{
    const UINT codes[4] = {HTLEFT, HTTOP, HTRIGHT, HTBOTTOM};
    return nEdge >= 0 && nEdge < 4 ? codes[nEdge] : HTNOWHERE;
}

// Rectangles are relative to the window's top-left corner, the same coordinates OnNcHitTest uses.
// For a bar docked horizontally, the side edges are shortened by the edge width at both ends; for
// a bar docked vertically, the top and bottom edges are. Example: a 200 by 100 window docked at
// the top with an edge width of 4 and no inset has the left edge (0,4)-(4,96).
CRect CResizableBar::GetEdgeRect(int nEdge) const
{
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    if (m_dwSizingStyle & EDGE_INSET)
        rc.DeflateRect(1, 1);
    const int w = m_nEdgeWidth;
    const BOOL bHorz = IsHorzDocked(), bVert = IsVertDocked();
    switch (nEdge) {
    case 0: // left
        rc.right = rc.left + w;
        if (bHorz)
            rc.DeflateRect(0, w);
        break;
    case 1: // top
        rc.bottom = rc.top + w;
        if (bVert)
            rc.DeflateRect(w, 0);
        break;
    case 2: // right
        rc.left = rc.right - w;
        if (bHorz)
            rc.DeflateRect(0, w);
        break;
    default: // bottom
        rc.top = rc.bottom - w;
        if (bVert)
            rc.DeflateRect(w, 0);
        break;
    }
    return rc;
}

// The frame gets the floating size while the bar floats, otherwise the size for the orientation it
// asks about; the two docked sizes are the ones edge dragging changes.
CSize CResizableBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    if (IsFloating())
        return m_szFloat;
    return bHorz ? m_szHorz : m_szVert;
}

// A floating bar's parent frame is the mini frame, which lays out again; a docked bar makes its
// docking frame recalculate all its bars.
void CResizableBar::RecalcFrame()
{
    if (IsFloating()) {
        if (CFrameWnd* pMini = GetParentFrame())
            pMini->RecalcLayout();
        return;
    }
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

// Works on a window-relative rectangle: first the inset, then each present edge's width, then the
// base class's own insets. The last two lines keep the rectangle from turning inside out when the
// window is smaller than its edges.
void CResizableBar::NcCalcClient(CRect& rc, UINT)
{
    if (m_dwSizingStyle & EDGE_INSET)
        rc.DeflateRect(1, 1);
    for (int i = 0; i < 4; ++i) {
        if (!HasEdge(i))
            continue;
        switch (i) {
        case 0:
            rc.left += m_nEdgeWidth;
            break;
        case 1:
            rc.top += m_nEdgeWidth;
            break;
        case 2:
            rc.right -= m_nEdgeWidth;
            break;
        default:
            rc.bottom -= m_nEdgeWidth;
            break;
        }
    }
    CalcInsideRect(rc, IsHorzDocked());
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
}

void CResizableBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // Edge bits are cleared and rebuilt on every frame calculation, since they depend on where the
    // bar is docked and on its neighbours; a floating bar gets none.
    m_dwSizingStyle &= ~EDGE_ALL;
    CDockBar* pDock = m_pDockBar;
    if (pDock != nullptr && !IsFloating()) {
        const BOOL bHorz = IsHorzDocked();
        // The edge that faces the view.
        switch (m_nDockBarID) {
        case AFX_IDW_DOCKBAR_TOP:
            m_dwSizingStyle |= EDGE_BOTTOM;
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            m_dwSizingStyle |= EDGE_TOP;
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            m_dwSizingStyle |= EDGE_RIGHT;
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            m_dwSizingStyle |= EDGE_LEFT;
            break;
        default:
            break;
        }
        // The visible sizing bars of this bar's row: the row ends at the nulls.
        const int nThis = pDock->FindBar(this);
        if (nThis >= 0) {
            // A dock bar's list separates rows with null entries, so the loops walk outward to a
            // null or to the list's end. Example: entries A, null, B, this, C, null give the row
            // B, this, C.
            int nFirst = nThis, nLast = nThis;
            while (nFirst > 0 && pDock->m_arrBars[nFirst - 1] != nullptr)
                --nFirst;
            while (nLast + 1 < static_cast<int>(pDock->m_arrBars.size()) &&
                   pDock->m_arrBars[nLast + 1] != nullptr)
                ++nLast;
            std::vector<CControlBar*> row;
            for (int i = nFirst; i <= nLast; ++i) {
                CControlBar* p = pDock->m_arrBars[i];
                // Hidden bars and bars of other classes do not count as neighbours; this bar is
                // kept even when hidden, so the row is never empty.
                if (p == this || (p->IsVisible() && DYNAMIC_DOWNCAST(CResizableBar, p) != nullptr))
                    row.push_back(p);
            }
            // A resizable neighbour before this bar adds an edge on the near side (left when
            // docked horizontally, top when docked vertically); one after it adds an edge on the
            // far side.
            if (row.front() != this)
                m_dwSizingStyle |= bHorz ? EDGE_LEFT : EDGE_TOP;
            if (row.back() != this)
                m_dwSizingStyle |= bHorz ? EDGE_RIGHT : EDGE_BOTTOM;
        }
    }
    // rgrc[0] comes in as the window rectangle and leaves as the client rectangle: it is moved to
    // the origin, shrunk, and moved back.
    RECT& rcWindow = lpncsp->rgrc[0];
    CRect rc(0, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top);
    NcCalcClient(rc, m_nDockBarID);
    const CPoint origin(rcWindow.left, rcWindow.top);
    rcWindow = CRect(origin.x + rc.left, origin.y + rc.top, origin.x + rc.right, origin.y + rc.bottom);
}

// A floating bar has no edge bits, so its whole window is client. For a docked bar, the screen
// point is made window-relative and tested against each present edge, in the order left, top,
// right, bottom; the first hit wins.
LRESULT CResizableBar::OnNcHitTest(CPoint point)
{
    if (IsFloating())
        return HTCLIENT;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const CPoint pt(point.x - rcWindow.left, point.y - rcWindow.top);
    for (int i = 0; i < 4; ++i)
        if (HasEdge(i) && GetEdgeRect(i).PtInRect(pt))
            return EdgeHitCode(i);
    return HTCLIENT;
}

void CResizableBar::NcPaintGripper(CDC*, const CRect&) {}

// The non-client area is drawn into a memory bitmap of the window's size, then copied with the
// client rectangle clipped out so the children's area is left alone. Both rectangles are first
// moved to window-relative coordinates, matching what GetEdgeRect returns.
void CResizableBar::OnNcPaint()
{
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    if (rcWindow.IsRectEmpty())
        return;

    HDC hdcWindow = ::GetWindowDC(m_hWnd);
    HDC hdcMem = ::CreateCompatibleDC(hdcWindow);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hdcWindow, rcWindow.Width(), rcWindow.Height());
    HGDIOBJ hOld = ::SelectObject(hdcMem, hBitmap);
    CDC* pDC = CDC::FromHandle(hdcMem);

    CRect rcDraw = rcWindow;
    DrawBorders(pDC, rcDraw);
    // The window class's background, then the edges in the 3-D colours.
    auto hbr = reinterpret_cast<HBRUSH>(::GetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND));
    if (hbr != nullptr)
        ::FillRect(hdcMem, &rcWindow, hbr);
    for (int i = 0; i < 4; ++i)
        if (HasEdge(i)) {
            CRect rc = GetEdgeRect(i);
            pDC->Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        }
    NcPaintGripper(pDC, rcClient);

    ::ExcludeClipRect(hdcWindow, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    ::BitBlt(hdcWindow, 0, 0, rcWindow.Width(), rcWindow.Height(), hdcMem, 0, 0, SRCCOPY);
    ::SelectObject(hdcMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(m_hWnd, hdcWindow);
}

// A paint DC is still made so the update region is validated; without it WM_PAINT would keep
// coming.
void CResizableBar::OnPaint()
{
    CPaintDC dc(this); // the client area is the children's
}

void CResizableBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // The edges depend on the neighbours: the frame is always worked out again.
    lpwndpos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(lpwndpos);
    CWnd* pParent = GetParent();
    // The parent's control id is stored as the dock bar id; only the four docking ids make
    // IsHorzDocked or IsVertDocked true.
    m_nDockBarID = pParent != nullptr ? static_cast<UINT>(pParent->GetDlgCtrlID()) : 0;
    // Showing a docked bar also forces its frame to be recalculated and drawn, so its edges appear
    // at once.
    if (!IsFloating() && (lpwndpos->flags & SWP_SHOWWINDOW))
        lpwndpos->flags |= SWP_FRAMECHANGED | SWP_DRAWFRAME;
}

void CResizableBar::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CControlBar::OnSettingChange(uFlags, lpszSection);
    // The drag setting is read again when system settings change, so later resizes follow the new
    // value.
    m_bDragShowContent = ReadDragFullWindows();
}

// A floating bar's title is copied to its mini frame's caption, and the mini frame lays out later;
// a docked bar does nothing here.
void CResizableBar::OnTitleChanged()
{
    if (!IsFloating())
        return;
    auto* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, GetParentFrame());
    if (pMini == nullptr)
        return;
    CString strTitle;
    GetWindowText(strTitle);
    pMini->SetWindowText(strTitle);
    pMini->DelayRecalcLayout();
}

LRESULT CResizableBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class handles WM_SETTEXT first, so OnTitleChanged reads the new text.
    LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT)
        OnTitleChanged();
    return lResult;
}

void CResizableBar::OnLButtonDown(UINT, CPoint point)
{
    // A press in a docked bar's client area starts a dock-context drag at the screen point; a
    // floating bar gets default handling.
    if (m_pDockBar != nullptr && !IsFloating() && m_pDockContext != nullptr) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    Default();
}

void CResizableBar::OnMouseMove(UINT, CPoint point)
{
    // Both resizing and the dock drag work in screen coordinates, which is why the point is
    // converted first. While tracking, every move resizes; during a dock drag, the context follows
    // the mouse.
    ClientToScreen(&point);
    if (m_bTracking)
        OnTrackUpdateSize(point);
    else if (m_pDockContext != nullptr && m_pDockContext->IsDragging())
        m_pDockContext->Move(point);
    else
        Default();
}

void CResizableBar::OnLButtonUp(UINT, CPoint point)
{
    // Ending a resize needs no point, because the size was already updated at the last move.
    if (m_bTracking) {
        StopTracking();
        return;
    }
    if (m_pDockContext != nullptr && m_pDockContext->IsDragging()) {
        ClientToScreen(&point);
        m_pDockContext->EndDrag(point);
        return;
    }
    Default();
}

void CResizableBar::OnLButtonDblClk(UINT, CPoint)
{
    // A double click docks a floating bar or floats a docked one, as long as the bar has a dock
    // bar and a dock context.
    if (m_pDockBar != nullptr && m_pDockContext != nullptr) {
        m_pDockContext->ToggleDocking();
        return;
    }
    Default();
}

void CResizableBar::OnRButtonDown(UINT, CPoint)
{
    // A right press ends a resize, keeping the size reached so far.
    if (m_bTracking)
        StopTracking();
    Default();
}

void CResizableBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Only non-client hit codes from HTLEFT to HTBOTTOMRIGHT start tracking. OnNcHitTest returns
    // only the four side codes, and OnTrackUpdateSize leaves the size unchanged for any other
    // code.
    if (!IsFloating() && m_pDockBar != nullptr && nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) {
        StartTracking(nHitTest, point);
        return;
    }
    Default();
}

void CResizableBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window ends a resize and cancels a dock drag, so neither stays
    // active without mouse input.
    if (m_bTracking && (pWnd == nullptr || pWnd->m_hWnd != m_hWnd))
        StopTracking();
    if (m_pDockContext != nullptr && m_pDockContext->IsDragging() &&
        (pWnd == nullptr || pWnd->m_hWnd != m_hWnd))
        m_pDockContext->CancelDrag();
    CControlBar::OnCaptureChanged(pWnd);
}

void CResizableBar::StartTracking(UINT nHitTest, CPoint ptScreen)
{
    // The starting point and size are kept so each move is measured from the press, not from the
    // last move. Capture sends the moves and the button release to this window even when the mouse
    // is outside it.
    m_htEdge = nHitTest;
    m_ptStart = ptScreen;
    m_szStart = IsHorzDocked() ? m_szHorz : m_szVert;
    m_bTracking = TRUE;
    SetCapture();
}

void CResizableBar::StopTracking()
{
    // Returns at once when not tracking, so a second call does no work. The flag is cleared before
    // ReleaseCapture, so the WM_CAPTURECHANGED that ReleaseCapture sends finds no tracking in
    // progress.
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    RecalcFrame();
}

void CResizableBar::OnTrackUpdateSize(CPoint ptScreen)
{
    // The edge follows the mouse from where it was pressed.
    const int dx = ptScreen.x - m_ptStart.x, dy = ptScreen.y - m_ptStart.y;
    // Moving a left or top edge away from the bar grows it, so the delta is subtracted there: a
    // top edge at height 200 dragged up 30 pixels gives 230. The result never falls below the
    // minimum size for the orientation.
    CSize& size = IsHorzDocked() ? m_szHorz : m_szVert;
    const CSize& sizeMin = IsHorzDocked() ? m_szMinHorz : m_szMinVert;
    switch (m_htEdge) {
    case HTLEFT:
        size.cx = std::max<LONG>(sizeMin.cx, m_szStart.cx - dx);
        break;
    case HTRIGHT:
        size.cx = std::max<LONG>(sizeMin.cx, m_szStart.cx + dx);
        break;
    case HTTOP:
        size.cy = std::max<LONG>(sizeMin.cy, m_szStart.cy - dy);
        break;
    case HTBOTTOM:
        size.cy = std::max<LONG>(sizeMin.cy, m_szStart.cy + dy);
        break;
    default:
        break;
    }
    // Showing the contents while dragging lays out at every move; otherwise at the end.
    if (m_bDragShowContent)
        RecalcFrame();
}

void CResizableBar::OnSize(UINT, int cx, int cy)
{
    Default();
    // With SIZE_CHILD, the bar's first child window is stretched over the whole client area at
    // every size change.
    if (!(m_dwSizingStyle & SIZE_CHILD))
        return;
    if (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD))
        ::MoveWindow(hChild, 0, 0, cx, cy, TRUE);
}
