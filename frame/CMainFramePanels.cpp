// The frame's side-pane pages that live here: the marker panel, whose icons
// join the frame's custom markers, and excerpt mode, which works on the
// notebook's text in a window of its own.
#include "frame/CExcerptDialog.h"
#include "frame/CMainFrame.h"
#include "frame/FrameIds.h"

BOOL CMainFrame::CreateMarkerPanel(CWnd* pParent)
{
    m_wndMarkerPanel.SetOwnerFrame(this);
    return m_wndMarkerPanel.Create("", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent,
                                   IDC_MARKER_PANEL);
}

// The frame steps aside while the excerpt window is open; the window's text
// becomes the notebook's.
void CMainFrame::OnExcerptMode()
{
    ShowWindow(SW_HIDE);
    CExcerptDialog dlg(this);
    dlg.EnableFade(m_bTranslucent);
    dlg.SetText(GetNotebookPanelText());
    dlg.DoModal();
    m_wndNotebookPanel.SetText(dlg.GetText());
    ShowWindow(SW_SHOW);
}
