// CFontPopup: the popup under the font-face drop-down. A font list box fills
// it; a click on a face hides the popup and hands the face to the main
// window (WM_APPLY_FORMAT, target 0). The popup hides when the focus leaves
// it and its list, and when it is deactivated.
#pragma once

#include "controls/CFontListBox.h"

#include <memory>

class CFontPopup : public CWnd {
public:
    enum { IDC_FONTPOPUP_LIST = 44444 };
    enum : DWORD { LIST_FLAGS = 0x203, LIST_STYLE = 0x10010011 };

    CFontPopup() = default;

    CString m_strFace = "新宋体";
    std::unique_ptr<CFontListBox> m_pList;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSelChange();
    afx_msg void OnListKillFocus();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

private:
    // Hides the popup unless the focus went to the popup or its list.
    void HideUnlessFocusInside(HWND hNewFocus);
};
