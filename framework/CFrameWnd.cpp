/*
 * Implements the frame's creation, teardown, layout and message handling. Create and LoadFrame
 * both go through CreateEx. LoadFrame also takes the icon, menu, accelerators and title from one
 * resource id, and it keeps the menu and accelerators in members that OnDestroy frees. Layout
 * happens in RecalcLayout, either at once or later through the idleLayout flag that
 * OnIdleUpdateCmdUI checks. Commands go to the view, then the frame, then the application. The
 * frame deletes itself in PostNcDestroy, so it must be allocated with new.
 */
#include "framework/CFrameWnd.h"

#include "framework/AfxInstance.h"
#include "framework/CCmdUI.h"
#include "framework/CControlBar.h"
#include "framework/CMenu.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_CLOSE()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName;
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        // A named menu that fails to load fails the whole creation before any window exists.
        if (hMenu == nullptr)
            return FALSE;
    }
    HWND hWndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, hWndParent, hMenu, pContext)) {
        // The menu is destroyed here only on failure. On success, OnCreate takes it as
        // m_hMenuDefault through GetMenu.
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HICON hIcon = ::LoadIconA(hInst, MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    CString strFullString;
    // Only the string's first '\n'-separated part is the title, so "Editor\nDoc" gives "Editor".
    // Without a string, the title set earlier stays.
    if (strFullString.LoadString(nIDResource)) {
        int nNewLine = strFullString.Find('\n');
        m_strTitle = nNewLine >= 0 ? strFullString.Left(nNewLine) : strFullString;
    }
    CString strTitle = m_strTitle;
    // A missing menu resource leaves hMenu null, and the frame is created without a menu.
    HMENU hMenu = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
    HWND hWndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    if (!CreateEx(0, lpszClass, strTitle, dwDefaultStyle, rectDefault.left, rectDefault.top, 0, 0, hWndParent,
                  hMenu, pContext)) {
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // This is the same menu that OnCreate already read through GetMenu, so setting it again here
    // changes nothing when the two agree.
    m_hMenuDefault = hMenu;
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
    // The caption is set from m_strTitle alone, because no document name is known yet.
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A default class is registered only when the caller gave none. A failed registration leaves
    // the class null, so the result is FALSE and creation stops.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // FWS_ADDTOTITLE brings FWS_PREFIXTITLE with it, so UpdateFrameTitleForDocument puts the
    // document name first for these frames.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return cs.lpszClass != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A frame made by Create has its menu only on the window. Taking the menu here brings it under
    // OnDestroy's handling too.
    if (m_hMenuDefault == nullptr)
        m_hMenuDefault = ::GetMenu(m_hWnd);
    RecalcLayout();
    return 0;
}

// A menu still shown on the window goes with the window, so only a default menu that was swapped
// out is destroyed here. Both members are then cleared so that nothing is freed twice.
void CFrameWnd::OnDestroy()
{
    // The menu the frame was loaded with dies with it, shown or not.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // This runs after the window's last message. No pointer to the frame may be used once
    // DestroyWindow has finished.
    delete this;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are tried against the accelerators. A translated key is consumed and
    // never reaches the window's own handlers.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's handlers win over the frame's for the same id. A missing view, or one that
    // doesn't handle the command, falls through to the frame.
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::SetActiveView(CWnd* pViewNew, BOOL bNotify)
{
    m_pViewActive = pViewNew;
    // m_pViewActive is always set, but the focus moves only when asked, and only to a live child
    // of this frame that doesn't already have it.
    if (bNotify && pViewNew != nullptr && pViewNew->m_hWnd != nullptr && ::GetFocus() != pViewNew->m_hWnd &&
        ::IsChild(m_hWnd, pViewNew->m_hWnd))
        pViewNew->SetFocus();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Clearing the flag first means this call also performs any layout queued by
    // DelayRecalcLayout, so the idle handler won't repeat it. Before the window exists, only the
    // flag is cleared. The ids 0 to 0xFFFF cover every child.
    m_nIdleFlags &= ~idleLayout;
    if (m_hWnd != nullptr)
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    m_nIdleFlags |= idleLayout;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // A floating bar's frame shows and hides with it.
    if (pBar->IsFloating()) {
        if (CFrameWnd* pMini = pBar->GetParentFrame())
            pMini->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    // Delaying lets several show or hide calls share one layout at idle time.
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    CWnd* pWnd = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(nID)));
    // The result is null when no child has that id or when the child isn't a CControlBar.
    return DYNAMIC_DOWNCAST(CControlBar, pWnd);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // With FALSE the caption is left as it is.
    if (bAddToTitle)
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString strText = m_strTitle;
    // With the title "Editor" and the document "a.txt", FWS_PREFIXTITLE gives "a.txt - Editor" and
    // its absence gives "Editor - a.txt". A null or empty document name gives just the title.
    if ((GetStyle() & FWS_ADDTOTITLE) && lpszDocName != nullptr && *lpszDocName != '\0') {
        if (GetStyle() & FWS_PREFIXTITLE) {
            strText = lpszDocName;
            if (!m_strTitle.IsEmpty())
                strText += CString(" - ") + m_strTitle;
        } else {
            strText = m_strTitle + " - " + lpszDocName;
        }
    }
    CString strOld;
    GetWindowText(strOld);
    // The caption is set only when it differs, which avoids a needless caption update.
    if (strOld != strText)
        ::SetWindowTextA(m_hWnd, strText);
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    // Default processing runs first, so the client area already has its new size when the bars are
    // placed. A minimized frame is not laid out.
    Default();
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Focus given to the frame passes on to its view when the view has a window.
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnClose()
{
    // Closing destroys the window outright, and PostNcDestroy then deletes the object.
    DestroyWindow();
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // Default runs first, and the items are then enabled or checked. The system menu is left
    // alone.
    Default();
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue; // separators and submenus
        // DoUpdate looks for an update handler for the id. m_bAutoMenuEnable decides what happens
        // to items that have no handler.
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // This is where a layout queued by DelayRecalcLayout finally runs.
    if (m_nIdleFlags & idleLayout)
        RecalcLayout();
    return 0;
}
