#include "controls/CFullScreenBar.h"

BOOL CFullScreenBar::Create(LPCSTR pszTitle, CWnd* pParent)
{
    m_strTitle = pszTitle;
    m_pParent = pParent;
    return TRUE;
}

void CFullScreenBar::ShowBar(BOOL bShow, BOOL /*bAnimate*/)
{
    m_bShown = bShow;
}
