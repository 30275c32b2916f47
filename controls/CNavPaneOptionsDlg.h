// CNavPaneOptionsDlg: the navigation pane's options: its panes in a checked
// list, reordered with up and down, reset from the pane list; OK writes the
// order and the visibility back into the pane list. Dialog template 500,
// which the program itself does not carry (the dialog then cannot open).
#pragma once

#include "controls/NavPaneItem.h"
#include "framework/CDialog.h"
#include "framework/CImageList.h"

#include <memory>
#include <vector>

class NavPaneCtrlBase;

class CNavPaneOptionsDlg : public CDialog {
public:
    enum { IDD = 500, IDC_MOVE_UP = 501, IDC_MOVE_DOWN = 502, IDC_RESET = 503, IDC_PANE_LIST = 504 };
    typedef std::vector<std::unique_ptr<NavPaneItem>> PaneList;

    CNavPaneOptionsDlg(NavPaneCtrlBase* pCtrl, PaneList* pPanes);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnMoveUp() { MoveSelected(-1); }
    afx_msg void OnMoveDown() { MoveSelected(1); }
    afx_msg void OnReset() { FillList(); }
    DECLARE_MESSAGE_MAP()

private:
    HWND ListWnd() const { return ::GetDlgItem(m_hWnd, IDC_PANE_LIST); }
    void FillList();
    void InsertItem(int nIndex, const CString& strText, int nImage, LPARAM lParam, BOOL bChecked,
                    BOOL bSelect);
    void MoveSelected(int nStep);

    NavPaneCtrlBase* m_pCtrl; // the control whose panes are edited; not owned
    CImageList m_ImageList;
    PaneList* m_pPanes; // the control's pane list; rewritten on OK
};
