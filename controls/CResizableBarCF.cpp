/*
 * Counts each title change and repaints the non-client frame at once.
 */
#include "controls/CResizableBarCF.h"

IMPLEMENT_DYNAMIC(CResizableBarCF, CResizableBar)

void CResizableBarCF::OnTitleChanged()
{
    CResizableBar::OnTitleChanged();
    ++m_nFrameRepaints;
    SendMessage(WM_NCPAINT);
}
