/*
 * Invalidates a bar's screen rectangle, converted to its parent's client coordinates, in that
 * parent. It does nothing when there is no main window, no bar window or no parent.
 */
#include "controls/BarPaint.h"

#include "framework/CWinThread.h"
#include "framework/CWnd.h"

void InvalidateBarRect(CWnd* pBar)
{
    if (AfxGetMainWnd() == nullptr || pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CWnd* pParent = pBar->GetParent();
    if (pParent == nullptr)
        return;
    CRect rc;
    pBar->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    pParent->InvalidateRect(&rc, TRUE);
}
