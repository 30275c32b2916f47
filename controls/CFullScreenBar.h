// CFullScreenBar: the bar that slides down over a full-screen map, with its
// pin, tray, restore and close buttons.
//
// TODO: this is a stand-in with the bar's interface that keeps the state it
// is given and shows no window; the owner-drawn bar replaces it.
#pragma once

#include "canvas/CMapViewServices.h"
#include "framework/CString.h"

class CFullScreenBar : public CMapViewServices::FullScreenBar {
public:
    CFullScreenBar() = default;

    BOOL Create(LPCSTR pszTitle, CWnd* pParent) override;
    void ShowBar(BOOL bShow, BOOL bAnimate) override;

    const CString& GetTitle() const { return m_strTitle; }
    BOOL IsShown() const { return m_bShown; }

private:
    CString m_strTitle;
    CWnd* m_pParent = nullptr; // the full-screen view, which owns the bar
    BOOL m_bShown = FALSE;
};
