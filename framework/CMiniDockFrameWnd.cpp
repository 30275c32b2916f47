/*
 * Floats control bars in a small tool-window frame holding one floating dock bar that fills its
 * client area. Create makes the frame owned by pParent, then the dock bar, points the bar at the
 * parent frame, and lays it out. SizeToBar fits the frame around a given client size, and closing
 * only hides the frame and its bars.
 */
#include "framework/CMiniDockFrameWnd.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A window class is registered only when none was given. The window fails to create if that
    // registration fails.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return cs.lpszClass != nullptr;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    HWND hWndOwner = pParent != nullptr ? pParent->m_hWnd : nullptr;
    // The parent becomes the popup's owner, so the floating frame stays above it and is not
    // clipped to it.
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, "", dwStyle, 0, 0, 100, 100, hWndOwner, nullptr))
        return FALSE;
    // The alignment bits are removed from the bar style, since a floating dock bar sits in no
    // edge.
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & ~CBRS_ALIGN_ANY),
                             AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    // Null when the parent is not a CFrameWnd.
    m_wndDockBar.m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParent);
    RecalcLayout();
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // The pending idle layout flag is cleared even when the windows do not exist yet, so the
    // layout is not run again later.
    m_nIdleFlags &= ~idleLayout;
    if (m_hWnd == nullptr || m_wndDockBar.m_hWnd == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    m_wndDockBar.MoveWindow(0, 0, rc.Width(), rc.Height());
    m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
}

void CMiniDockFrameWnd::SizeToBar(CSize sizeClient)
{
    CRect rc(0, 0, sizeClient.cx, sizeClient.cy);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::OnClose()
{
    // The bars and the frame are hidden rather than destroyed, so they can be shown again.
    for (CControlBar* pBar : m_wndDockBar.m_arrBars)
        if (pBar != nullptr)
            pBar->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}
