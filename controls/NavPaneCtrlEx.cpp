/*
 * Routes the pane's three menu commands: one more large button, one fewer, and the options dialog.
 * Each is followed by Update, so the layout and painting catch up with the change.
 */
#include "controls/NavPaneCtrlEx.h"

#include "controls/CNavPaneOptionsDlg.h"

IMPLEMENT_DYNAMIC(NavPaneCtrlEx, NavPaneCtrl)

BEGIN_MESSAGE_MAP(NavPaneCtrlEx, NavPaneCtrl)
ON_COMMAND(NavPaneCtrlEx::ID_OUTLOOK_SHOW_MORE, OnShowMore)
ON_COMMAND(NavPaneCtrlEx::ID_OUTLOOK_SHOW_FEWER, OnShowFewer)
ON_COMMAND(NavPaneCtrlEx::ID_OUTLOOK_OPTIONS, OnOptions)
END_MESSAGE_MAP()

void NavPaneCtrlEx::OnShowMore()
{
    ShowMoreLarge();
    Update();
}

void NavPaneCtrlEx::OnShowFewer()
{
    ShowFewerLarge();
    Update();
}

// Without the dialog's template the dialog does not open and nothing changes.
void NavPaneCtrlEx::OnOptions()
{
    CNavPaneOptionsDlg dlg(this, &GetPaneList());
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog may have rewritten the pane list, so the old active pane's window is hidden
    // before Update lays out again.
    if (m_pActivePane != nullptr && m_pActivePane->hWnd != nullptr)
        ::ShowWindow(m_pActivePane->hWnd, SW_HIDE);
    Update();
}
