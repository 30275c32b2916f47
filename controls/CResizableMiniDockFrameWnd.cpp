/*
 * Keeps a floating resizable bar and its mini frame the same size, with the frame's client area
 * kFloatSlack smaller than the bar's floating size in each direction. Sizing the frame to the bar
 * subtracts the slack. A user resize adds the slack back and stores the result in the bar. The
 * minimum track size is derived from the bar's least floating size.
 */
#include "controls/CResizableMiniDockFrameWnd.h"

#include "controls/CResizableBar.h"

IMPLEMENT_DYNCREATE(CResizableMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CResizableMiniDockFrameWnd, CMiniDockFrameWnd)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

// The frame and the floating bar differ by this much in each direction.
const int kFloatSlack = 4;

} // namespace

BOOL CResizableMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle))
        return FALSE;
    if (HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE))
        ::ModifyMenuA(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "隐藏(&H)");
    return TRUE;
}

CResizableBar* CResizableMiniDockFrameWnd::GetResizableBar() const
{
    // Only the first resizable bar among the dock bar's bars is returned; any later ones are not
    // looked at.
    for (CControlBar* pBar : m_wndDockBar.m_arrBars)
        if (auto* pResizable = DYNAMIC_DOWNCAST(CResizableBar, pBar))
            return pResizable;
    return nullptr;
}

void CResizableMiniDockFrameWnd::SizeToBar(CSize sizeClient)
{
    if (GetResizableBar() != nullptr)
        sizeClient -= CSize(kFloatSlack, kFloatSlack);
    CMiniDockFrameWnd::SizeToBar(sizeClient);
}

void CResizableMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    if (nType != SIZE_MINIMIZED) {
        if (CResizableBar* pBar = GetResizableBar()) {
            const CSize size(cx + kFloatSlack, cy + kFloatSlack);
            // A size below the least floating size is not stored: a 96 x 60 client with
            // m_szMinFloat 120 x 80 gives 100 x 64, and m_szFloat stays as it was.
            if (size.cx >= pBar->m_szMinFloat.cx && size.cy >= pBar->m_szMinFloat.cy)
                pBar->m_szFloat = size;
        }
    }
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
}

void CResizableMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // Default fills in the frame's usual limits first; only the minimum track size is then
    // overwritten.
    Default();
    if (CResizableBar* pBar = GetResizableBar()) {
        // The slack is removed to get the least client size, which is then grown by the frame's
        // borders and caption into a window size.
        CRect rc(0, 0, pBar->m_szMinFloat.cx - kFloatSlack, pBar->m_szMinFloat.cy - kFloatSlack);
        ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
        lpMMI->ptMinTrackSize.x = rc.Width();
        lpMMI->ptMinTrackSize.y = rc.Height();
    }
}
