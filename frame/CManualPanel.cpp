/*
 * Fills the panel with a browser child showing the IDR_MANUAL HTML resource: made at the client
 * size on creation, skipped on resize if its creation failed.
 */
#include "frame/CManualPanel.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CManualPanel, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

int CManualPanel::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    if (m_wndBrowser.Create(WS_CHILD | WS_VISIBLE, rc, this, IDC_MANUAL_BROWSER))
        m_wndBrowser.LoadHtmlResource(IDR_MANUAL);
    return 0;
}

void CManualPanel::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_wndBrowser.m_hWnd != nullptr)
        m_wndBrowser.MoveWindow(0, 0, cx, cy);
}
