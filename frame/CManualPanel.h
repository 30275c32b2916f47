// CManualPanel: the side pane's page with the user manual (the program's HTML
// resource) in a browser window that fills the panel.
#pragma once

#include "framework/CStatic.h"
#include "notes/CBrowserWnd.h"

class CManualPanel : public CStatic {
public:
    enum { IDC_MANUAL_BROWSER = 19789 };

    CManualPanel() = default;
    CBrowserWnd& GetBrowser() { return m_wndBrowser; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CBrowserWnd m_wndBrowser;
};
