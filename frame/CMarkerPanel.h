// CMarkerPanel: the side pane's page of the user's own marker icons. It
// loads the ICO files of the Icons folder beside the program (at most 48)
// and keeps each decoded for painting markers: at its creation, or before
// when the maps need the icons and the page is not shown yet. The page shows
// each as a 30 x 30 image button; a click gives the selected topic of the
// owner frame's active map that icon (marker 1801 + its index). Without any
// icon the panel shows a help text that names the folder.
#pragma once

#include "controls/CImageButton.h"
#include "frame/CMarkerIconSet.h"
#include "framework/CBrush.h"
#include "framework/CEdit.h"
#include "framework/CFont.h"
#include "framework/CStatic.h"

class CMainFrame;

class CMarkerPanel : public CStatic {
public:
    enum {
        MAX_ICONS = 48,
        ID_HELP_BOX = 1800,
        ID_MARKER_ICON_FIRST = 1801,
        ID_MARKER_ICON_LAST = 1864,
        BUTTON_SIZE = 30,
        BUTTON_PITCH = 32,
        BUTTON_MARGIN = 8,
        MIN_LAYOUT_WIDTH = 50,
    };

    CMarkerPanel();
    ~CMarkerPanel() override;

    // The frame whose active map the buttons mark; not owned.
    void SetOwnerFrame(CMainFrame* pOwner) { m_pOwner = pOwner; }
    // The folder that holds the Icons folder; the program's own folder
    // unless set before the panel is created.
    void SetProgramDir(const CString& strDir) { m_strProgramDir = strDir; }
    const CString& GetProgramDir() const { return m_strProgramDir; }

    int GetIconCount() const { return m_nIconCount; }
    CImageButton& GetButton(int nIndex) { return m_buttons[nIndex]; }
    CEdit& GetHelpBox() { return m_wndHelp; }
    // Loads the icons of the Icons folder once; the panel's creation does
    // it when it was not done before.
    void LoadIcons();
    // The decoded icons, marker ids 1801 to 1848.
    CMarkerIconSet& GetIcons() { return m_icons; }
    // The help text shown when the Icons folder holds no icon.
    CString HelpText() const;

    void LayoutButtons();

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnMarkerButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    bool AddIcon(const CString& strPath);
    void CreateButtons();
    void CreateHelpBox();

    CMainFrame* m_pOwner = nullptr;
    CImageButton m_buttons[MAX_ICONS];
    HICON m_hIcons[MAX_ICONS] = {}; // owned by their buttons once these are made
    CMarkerIconSet m_icons{ID_MARKER_ICON_FIRST, MAX_ICONS};
    CEdit m_wndHelp;
    CBrush m_brBackground;
    CFont m_fontHelp;
    int m_nIconCount = 0;
    bool m_bLoaded = false;
    int m_nButtons = 0; // buttons made, each owning its icon
    CString m_strProgramDir;
};
