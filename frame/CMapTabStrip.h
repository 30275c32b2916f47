// CMapTabStrip: the row of tabs over the maps, one per map view, each with a
// label, a tooltip and the view's tab id as its data.
//
// TODO: a stand-in over the system's tab control until the program's own
// drawn tab strip takes its place; it keeps the same calls the frame makes.
// The window text follows the selected tab's label, so that another process
// can read which map is on screen.
#pragma once

#include "framework/CWnd.h"

#include <vector>

class CMapTabStrip : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Appends a tab and returns its index, or -1 when the label is refused
    // (longer than 29 bytes) or the window refuses it.
    int AddTab(LPCSTR pszLabel, int nData);
    BOOL DeleteTab(int nIndex);
    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    int GetCurSel() const;
    void SetCurSel(int nIndex);
    int GetData(int nIndex) const;
    int FindData(int nData) const;
    CString GetLabel(int nIndex) const;
    void SetLabel(int nIndex, LPCSTR pszLabel);
    CString GetTooltip(int nIndex) const;
    void SetTooltip(int nIndex, LPCSTR pszText);
    // The height the tabs need.
    int GetStripHeight() const { return STRIP_HEIGHT; }

    enum { MAX_LABEL_BYTES = 29, STRIP_HEIGHT = 24 };

private:
    struct Tab {
        CString strLabel;
        CString strTooltip;
        int nData;
    };
    void UpdateWindowText();

    std::vector<Tab> m_tabs;
};
