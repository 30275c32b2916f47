// CControlBar's part in docking.
#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/CDockContext.h"
#include "framework/CFrameWnd.h"

CControlBar::~CControlBar()
{
    // Unregisters from its dock bar, so that the dock bar keeps no pointer to a destroyed bar.
    if (m_pDockBar != nullptr)
        m_pDockBar->RemoveControlBar(this);
    delete m_pDockContext;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    // Calling again only changes the sides; the dock context made the first time is kept.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
}

BOOL CControlBar::IsFloating() const
{
    return m_pDockBar != nullptr && m_pDockBar->m_bFloating;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
}
