/*
 * Edits the order and visibility of a navigation pane control's panes in a checked list view. The
 * constructor copies one of the control's image lists, OnInitDialog sets up a single column
 * without a header, and FillList loads one row per pane, storing the pane's address as the row's
 * lParam. Move up and move down delete and reinsert the selected row, and Reset reloads the rows
 * from the unchanged pane list. Only OK writes back: it rebuilds the pane list in the rows' order
 * and sets each pane's bVisible from its check box.
 */
#include "controls/CNavPaneOptionsDlg.h"

#include "controls/NavPaneCtrlBase.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CNavPaneOptionsDlg, CDialog)
ON_COMMAND(CNavPaneOptionsDlg::IDC_MOVE_UP, OnMoveUp)
ON_COMMAND(CNavPaneOptionsDlg::IDC_MOVE_DOWN, OnMoveDown)
ON_COMMAND(CNavPaneOptionsDlg::IDC_RESET, OnReset)
END_MESSAGE_MAP()

CNavPaneOptionsDlg::CNavPaneOptionsDlg(NavPaneCtrlBase* pCtrl, PaneList* pPanes)
    : CDialog(static_cast<UINT>(IDD)), m_pCtrl(pCtrl), m_pPanes(pPanes)
{
    // The list of the smaller icons (the small list when both are as high).
    CImageList* pLists = pCtrl->GetImageLists();
    const CSize* pSizes = pCtrl->GetImageSizes();
    // The list with the lower icon height is copied, and on a tie the small list. The copy is made
    // only when that list exists, so m_ImageList may stay empty.
    const int nList = pSizes[NavPaneCtrlBase::LIST_LARGE].cy < pSizes[NavPaneCtrlBase::LIST_SMALL].cy
                          ? NavPaneCtrlBase::LIST_LARGE
                          : NavPaneCtrlBase::LIST_SMALL;
    if (pLists[nList].GetSafeHandle() != nullptr)
        m_ImageList.Create(&pLists[nList]);
}

BOOL CNavPaneOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND hList = ListWnd();
    RECT rc = {};
    ::GetClientRect(hList, &rc);
    // One column as wide as the list's client area shows the caption; its header is hidden by the
    // style set just below.
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = rc.right;
    column.pszText = const_cast<LPSTR>("");
    ::SendMessageA(hList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    ::SetWindowLongPtrA(hList, GWL_STYLE, ::GetWindowLongPtrA(hList, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    ::SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    ::SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL,
                   reinterpret_cast<LPARAM>(m_ImageList.GetSafeHandle()));
    FillList();
    return TRUE;
}

// The check state and the selection are applied to the index the list view returns, which can
// differ from nIndex when nIndex is past the end.
void CNavPaneOptionsDlg::InsertItem(int nIndex, const CString& strText, int nImage, LPARAM lParam,
                                    BOOL bChecked, BOOL bSelect)
{
    HWND hList = ListWnd();
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nIndex;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(strText));
    item.iImage = nImage;
    item.lParam = lParam;
    const int n =
        static_cast<int>(::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    ListView_SetCheckState(hList, n, bChecked);
    if (bSelect)
        ListView_SetItemState(hList, n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Rows follow the pane list's order. The active pane's row is selected and focused, so move up and
// move down have a row to start from.
void CNavPaneOptionsDlg::FillList()
{
    HWND hList = ListWnd();
    ListView_DeleteAllItems(hList);
    int nIndex = 0;
    for (const auto& pPane : *m_pPanes) {
        InsertItem(nIndex++, pPane->strCaption, pPane->nSmallImage, reinterpret_cast<LPARAM>(pPane.get()),
                   pPane->bVisible, pPane.get() == m_pCtrl->GetActivePane());
    }
}

// Does nothing without a selection or when the row would leave the list; for example, at row 0 a
// step of -1 gives -1 and returns. Otherwise the row's text (up to 255 characters), image, pane
// pointer and check state are read, and the row is deleted and inserted at nSel + nStep. It is
// selected again so repeated clicks keep moving it.
void CNavPaneOptionsDlg::MoveSelected(int nStep)
{
    HWND hList = ListWnd();
    const int nSel = ListView_GetNextItem(hList, -1, LVNI_SELECTED);
    const int nCount = ListView_GetItemCount(hList);
    if (nSel < 0 || nSel + nStep < 0 || nSel + nStep >= nCount)
        return;
    char szText[256] = {};
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nSel;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    ::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    const BOOL bChecked = ListView_GetCheckState(hList, nSel);
    ListView_DeleteItem(hList, nSel);
    InsertItem(nSel + nStep, szText, item.iImage, item.lParam, bChecked, TRUE);
}

// Each row's lParam is matched against the pane pointers, and the matching unique_ptr is moved
// into the new list. That leaves a null in the old list, which the null test skips, so no pane is
// taken twice.
void CNavPaneOptionsDlg::OnOK()
{
    HWND hList = ListWnd();
    PaneList ordered;
    const int nCount = ListView_GetItemCount(hList);
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (auto& pPane : *m_pPanes) {
            if (pPane != nullptr && reinterpret_cast<LPARAM>(pPane.get()) == item.lParam) {
                pPane->bVisible = ListView_GetCheckState(hList, i) ? 1 : 0;
                ordered.push_back(std::move(pPane));
                break;
            }
        }
    }
    // Panes the list did not hold keep their records, at the end.
    for (auto& pPane : *m_pPanes)
        if (pPane != nullptr)
            ordered.push_back(std::move(pPane));
    *m_pPanes = std::move(ordered);
    CDialog::OnOK();
}
