// CFrameWnd: a top-level frame with a menu, an icon, accelerators, control
// bars along its edges and one view (the child with id AFX_IDW_PANE_FIRST)
// in the rest of its client area. Commands go to the active view first, then
// to the frame, then to the application.
#pragma once

#include "framework/CWnd.h"

class CControlBar;

// Frame styles, in the low word of the window style.
#define FWS_ADDTOTITLE 0x00008000L  // the title shows the document name too
#define FWS_PREFIXTITLE 0x00004000L // the document name comes first
#define FWS_SNAPTOBARS 0x00002000L

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd() = default;

    static const CRect rectDefault;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the menu, icon, accelerators and title (the
    // string's first line) of resource nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The view that gets commands first and the focus; not owned.
    CWnd* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CWnd* pViewNew, BOOL bNotify = TRUE);

    // Places the visible control bars along the edges, then the view in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Lays out at the next idle time instead of now.
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);

    // Docking: dock bars along the given sides (CBRS_ALIGN_*); bars that
    // allow a side dock there, or float in a frame of m_pFloatingFrameClass
    // (a CMiniDockFrameWnd; null for that class itself).
    void EnableDocking(DWORD dwDockStyle);
    // Into the dock bar nDockBarID (0: the first side both allow), in the row
    // at lpRect (screen) or a new last row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Into a floating frame whose top-left is at the screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point);
    const CRuntimeClass* m_pFloatingFrameClass = nullptr;

    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    // Sets the caption from the title and, with FWS_ADDTOTITLE, the document name.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE; // menu items without a command handler are disabled

protected:
    CString m_strTitle;
    CWnd* m_pViewActive = nullptr;
    UINT m_nIdleFlags = 0;
    enum IdleFlags { idleLayout = 8 };

    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnClose();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
