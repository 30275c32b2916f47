/*
 * Implements the base bar window: its creation, its border geometry, and its part in frame layout
 * and idle updates. Layout starts at the frame's WM_SIZEPARENT. OnSizeParent asks CalcFixedLayout,
 * which adds the insets from CalcInsideRect to CalcContentSize, and then cuts that strip off the
 * frame's remaining rectangle. OnNcCalcSize uses the same CalcInsideRect to shrink the client
 * area, and OnNcPaint fills the frame left around it through DrawBorders. m_dwStyle holds only the
 * CBRS_ALL bits, kept apart from the window style.
 */
#include "framework/CControlBar.h"

#include "framework/CFrameWnd.h"
#include "framework/CPaintDC.h"
#include "framework/CWindowDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {
const int kEdge = 2; // width of a CBRS_BORDER_* edge
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

BOOL CControlBar::CreateBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID, DWORD dwCtrlStyle)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
    // Double clicks reach bars; the bar paints all of itself.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    // The bar bits are removed so that they never reach CreateEx as window style bits.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | WS_CLIPSIBLINGS;
    return CWnd::CreateEx(0, lpszClass, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CSize CControlBar::CalcContentSize(BOOL)
{
    return CSize(0, 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const
{
    rect.left += m_cxLeftBorder + ((m_dwStyle & CBRS_BORDER_LEFT) ? kEdge : 0);
    rect.top += m_cyTopBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? kEdge : 0);
    rect.right -= m_cxRightBorder + ((m_dwStyle & CBRS_BORDER_RIGHT) ? kEdge : 0);
    rect.bottom -= m_cyBottomBorder + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? kEdge : 0);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    CSize content = CalcContentSize(bHorz);
    // Insetting the zero rectangle gives negative sizes equal to the total insets, so subtracting
    // them adds the insets. For example, a left border of 1 with CBRS_BORDER_LEFT and a right
    // border of 1 without an edge give an inside width of -4, so a content width of 20 becomes 24.
    CSize size(content.cx - inside.Width(), content.cy - inside.Height());
    if (bStretch && bHorz)
        size.cx = 32767;
    if (bStretch && !bHorz)
        size.cy = 32767;
    return size;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Hidden bars and bars without an alignment bit take no space and leave the layout rectangle
    // unchanged.
    if (!IsVisible() || (m_dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    CSize size = CalcFixedLayout(lpLayout->bStretch, IsHorizontal());
    CRect rect(lpLayout->rect);
    CSize avail = rect.Size();
    size.cx = std::min(size.cx, avail.cx);
    size.cy = std::min(size.cy, avail.cy);
    // Each bar takes its strip from one edge and narrows lpLayout->rect, so bars laid out later
    // sit inside the ones laid out before them.
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + size.cy;
        lpLayout->rect.top += size.cy;
        lpLayout->sizeTotal.cy += size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - size.cy;
        lpLayout->rect.bottom -= size.cy;
        lpLayout->sizeTotal.cy += size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        rect.right = rect.left + size.cx;
        lpLayout->rect.left += size.cx;
        lpLayout->sizeTotal.cx += size.cx;
    } else {
        rect.left = rect.right - size.cx;
        lpLayout->rect.right -= size.cx;
        lpLayout->sizeTotal.cx += size.cx;
    }
    AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // wParam carries the caller's disable-if-no-handler flag through to OnUpdateCmdUI.
    CFrameWnd* pTarget = m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
    if (pTarget != nullptr && IsVisible())
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    RECT& rc = lpncsp->rgrc[0];
    CRect inside(rc);
    CalcInsideRect(inside, IsHorizontal());
    // Never inside out: a bar whose borders take all of it has an empty client area.
    inside.right = std::max(inside.left, inside.right);
    inside.bottom = std::max(inside.top, inside.bottom);
    rc = inside;
}

LRESULT CControlBar::OnNcHitTest(CPoint)
{
    return HTCLIENT;
}

void CControlBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // The client rectangle is moved into window-relative coordinates and excluded from clipping,
    // so only the border frame gets painted.
    ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    dc.ExcludeClipRect(&rcClient);
    // A window DC's origin is the window's top-left corner, so the frame is drawn from (0,0).
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    DrawBorders(&dc, rcWindow);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    // Fills everything first. Each flagged edge then gets a shadow line on the outside and a
    // highlight line inside, which are the two pixels kEdge reserves.
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, clrHilite);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrHilite);
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), clrHilite);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrHilite);
    }
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows the background is erased, so it does no erasing of its own.
    return TRUE;
}

void CControlBar::OnPaint()
{
    // Beginning and ending painting validates the update region, so WM_PAINT stops being resent.
    CPaintDC dc(this);
}
