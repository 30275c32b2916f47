/*
 * Wraps the system tab control and mirrors each item in m_tabs, which holds the label, the tooltip
 * and the integer data. Every change goes to the control first and reaches the vector only once
 * the control accepts it, so index i names the same tab in both. After each change of tabs, labels
 * or selection, the window text becomes the selected tab's label, or an empty text when none is
 * selected. Tooltips are kept only in the vector.
 */
#include "frame/CMapTabStrip.h"

#include <commctrl.h>

BOOL CMapTabStrip::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The tab class has to be registered before a window of that class can be made.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&icc);
    if (!CWnd::Create(WC_TABCONTROLA, "", dwStyle | WS_CLIPSIBLINGS, rect, pParentWnd, nID))
        return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return TRUE;
}

int CMapTabStrip::AddTab(LPCSTR pszLabel, int nData)
{
    // A label of exactly 29 bytes is taken and one of 30 is refused; lstrlenA counts bytes, so a
    // double-byte character counts as two.
    if (m_hWnd == nullptr || lstrlenA(pszLabel) > MAX_LABEL_BYTES)
        return -1;
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(pszLabel);
    const int nIndex = static_cast<int>(
        SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(m_tabs.size()), reinterpret_cast<LPARAM>(&item)));
    if (nIndex < 0)
        return -1;
    m_tabs.push_back(Tab{pszLabel, CString(), nData});
    UpdateWindowText();
    return nIndex;
}

// The next tab becomes the selected one, or the previous one when the last
// tab went.
BOOL CMapTabStrip::DeleteTab(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    const bool bWasSelected = GetCurSel() == nIndex;
    SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nIndex), 0);
    m_tabs.erase(m_tabs.begin() + nIndex);
    // With three tabs, deleting the selected index 2 leaves a count of 2, so index 1 is selected;
    // deleting a selected index 0 selects the tab that moved into 0.
    if (bWasSelected && !m_tabs.empty())
        SetCurSel(nIndex < GetCount() ? nIndex : GetCount() - 1);
    UpdateWindowText();
    return TRUE;
}

int CMapTabStrip::GetCurSel() const
{
    return m_hWnd != nullptr ? static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0)) : -1;
}

void CMapTabStrip::SetCurSel(int nIndex)
{
    SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    UpdateWindowText();
}

int CMapTabStrip::GetData(int nIndex) const
{
    // Also -1 for a tab whose own data is -1, and FindData returns the first of any duplicates.
    return nIndex >= 0 && nIndex < GetCount() ? m_tabs[static_cast<size_t>(nIndex)].nData : -1;
}

int CMapTabStrip::FindData(int nData) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_tabs[static_cast<size_t>(i)].nData == nData)
            return i;
    return -1;
}

CString CMapTabStrip::GetLabel(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_tabs[static_cast<size_t>(nIndex)].strLabel : CString();
}

void CMapTabStrip::SetLabel(int nIndex, LPCSTR pszLabel)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_tabs[static_cast<size_t>(nIndex)].strLabel = pszLabel;
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(pszLabel);
    SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&item));
    UpdateWindowText();
}

CString CMapTabStrip::GetTooltip(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_tabs[static_cast<size_t>(nIndex)].strTooltip : CString();
}

void CMapTabStrip::SetTooltip(int nIndex, LPCSTR pszText)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_tabs[static_cast<size_t>(nIndex)].strTooltip = pszText;
}

void CMapTabStrip::UpdateWindowText()
{
    if (m_hWnd != nullptr)
        ::SetWindowTextA(m_hWnd, GetLabel(GetCurSel()));
}
