// CWebPanel: the side pane's small browser: an address box with a Go button
// over a browser window.
#pragma once

#include "controls/CImageButton.h"
#include "controls/CPromptEdit.h"
#include "framework/CFont.h"
#include "framework/CStatic.h"
#include "notes/CBrowserWnd.h"

class CWebPanel : public CStatic {
public:
    enum { IDC_WEB_BROWSER = 19727, IDC_WEB_ADDRESS = 19707, IDC_WEB_GO = 19706 };
    enum { ADDRESS_HEIGHT = 22 };

    CWebPanel() = default;

    // Shows the address in the box; an address the system takes for a URL
    // is loaded at once.
    void Navigate(LPCSTR lpszUrl);
    // The system's URL check (urlmon's IsValidURL).
    static bool IsValidUrl(LPCSTR lpszUrl);
    CBrowserWnd& GetBrowser() { return m_wndBrowser; }
    CPromptEdit& GetAddressBox() { return m_wndAddress; }
    CImageButton& GetGoButton() { return m_wndGo; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg LRESULT OnAddressEnter(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGo();
    DECLARE_MESSAGE_MAP()

private:
    void GoToTypedAddress();

    CBrowserWnd m_wndBrowser;
    CPromptEdit m_wndAddress;
    CFont m_fontAddress;
    CImageButton m_wndGo;
};
