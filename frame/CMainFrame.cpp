// The frame's creation, its layout, its views and tabs, and the window's own
// behaviour (border, minimum size, system commands, closing).
#include "frame/CMainFrame.h"

#include "frame/CFrameViewServices.h"
#include "frame/CMapApp.h"
#include "frame/FrameIds.h"
#include "framework/AfxInstance.h"
#include "framework/CPhaseClock.h"
#include "framework/CWindowDC.h"
#include "resources/resource.h"

namespace {

const char kTrayTip[] = "Quillmere 1.0.7.4";
const char kTrayBalloon[] = "Quillmere，让思想自由奔跑！";
const UINT kTrayBalloonSeconds = 10;
const DWORD kTabStripStyle = WS_CHILD | WS_VISIBLE | TSS_TOOLTIPS | TSS_DRAGMOVE | TSS_BUTTONSAFTER;
const int kDraftNumbers = 1000;
const int kDefaultWidth = 960;
const int kDefaultHeight = 680;

} // namespace

CMainFrame::CMainFrame() : m_draftNumberUsed(kDraftNumbers, 0)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    m_hIcon = static_cast<HICON>(
        ::LoadImageA(hInst, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    m_hIconSmall =
        static_cast<HICON>(::LoadImageA(hInst, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0));
    m_pViewServices =
        std::make_unique<CFrameViewServices>(m_customMarkers, m_wndCommandBar.GetMarkerImages());
}

CMainFrame::~CMainFrame()
{
    for (CMapView* pView : m_viewList)
        delete pView;
    if (CMapViewServices::Installed() == m_pViewServices.get())
        CMapViewServices::Install(nullptr);
    if (CMarkerImageStore::Installed() == &m_customMarkers)
        CMarkerImageStore::Install(m_pPreviousMarkerStore);
    if (m_hIcon != nullptr)
        ::DestroyIcon(m_hIcon);
    if (m_hIconSmall != nullptr)
        ::DestroyIcon(m_hIconSmall);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    if (cs.cx == static_cast<int>(CW_USEDEFAULT) || cs.cx == 0) {
        cs.cx = kDefaultWidth;
        cs.cy = kDefaultHeight;
    }
    cs.lpszClass = AfxRegisterWndClass(0);
    // The caption bar draws the menu: the window is made without a menu bar,
    // so that its first frame is not measured with one.
    cs.hMenu = nullptr;
    return cs.lpszClass != nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    QUILLMERE_PHASE("start: frame made");
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The window is not shown yet: its frame is recomputed without the
    // caption in place, at the same size, with nothing to redraw.
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_FRAMECHANGED);
    if (!m_wndCaptionBar.CreateCaption(this))
        return -1;
    m_wndCaptionBar.SetIcon(m_hIcon);
    m_wndCaptionBar.m_recentFile = [](int n) {
        CMapApp* pApp = dynamic_cast<CMapApp*>(AfxGetApp());
        return pApp != nullptr ? pApp->GetRecentFile(n) : CString();
    };
    const DWORD dwBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    if (!m_wndCommandBar.CreateEx(this, 0x8000, dwBarStyle, CRect(0, 0, 0, 34), AFX_IDW_TOOLBAR))
        return -1;
    m_wndCommandBar.SetBarRect(0, 0, 0, 34);
    ShowControlBar(&m_wndCommandBar, FALSE, FALSE);

    CMarkerImageStore* pPrevious = CMarkerImageStore::Install(&m_customMarkers);
    if (pPrevious != &m_customMarkers)
        m_pPreviousMarkerStore = pPrevious;
    CMapViewServices::Install(m_pViewServices.get());

    if (CreateMapView(0) == nullptr)
        return -1;
    m_pPanelsView = m_pActiveView; // a new map's texts are empty, as the new pages are
    if (!m_wndTabCtrl.Create(kTabStripStyle, CRect(0, 0, 20, 20), this, IDC_TAB_STRIP))
        return -1;
    m_wndTabCtrl.SetItemTooltipText(TSHT_ONPREVBUTTON, "向前滚动");
    m_wndTabCtrl.SetItemTooltipText(TSHT_ONNEXTBUTTON, "向后滚动");
    // The side pane is hidden until a page is asked for, and made then.
    LoadMarkerIcons();
    RecalcLayout();
    // The map is laid out at its real size before the window is shown: its
    // scroll bars are settled, and the first paint draws that layout once
    // instead of laying out, growing the bars and painting again. Its back
    // buffer is made too, its pages brought in while the window is shown.
    m_pActiveView->LayOutWindow();
    m_pActiveView->PrepareBackBuffer();
    // The shell adds a tray icon synchronously, in its own process: the
    // window is drawn first.
    PostMessage(WM_FINISH_STARTUP);
    return 0;
}

LRESULT CMainFrame::OnFinishStartup(WPARAM, LPARAM)
{
    // The tray icon is a convenience: a shell that refuses it costs nothing else.
    if (!HasTrayIcon())
        AddTrayIcon();
    return 0;
}

// The bars take the top, the tab strip the bottom, the side pane the right
// of what is left, the active view the rest. The layout goes through the
// children in z-order, and the pane's drag loop can raise it (Wine's does):
// it is put below the bars before every layout, or it would take the whole
// height over the caption bar's buttons and the tab strip's.
void CMainFrame::RecalcLayout(BOOL bNotify)
{
    if (m_wndSidePane.m_hWnd != nullptr)
        m_wndSidePane.SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CFrameWnd::RecalcLayout(bNotify);
}

CMapView* CMainFrame::CreateMapView(int nTabId)
{
    auto pView = std::make_unique<CMapView>();
    pView->SetFrame(this);
    pView->SetFrameRequests(this);
    if (!pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                       AFX_IDW_PANE_FIRST + static_cast<UINT>(nTabId)))
        return nullptr;
    m_tabIdOf[pView.get()] = nTabId;
    // A new map holds its first snapshot already, taken before the
    // recovery folder is set: a map nobody edits leaves an empty recovery
    // file, which the next start drops.
    if (!m_strRecoveryDir.IsEmpty())
        pView->SetRecoveryFolder(m_strRecoveryDir);
    pView->SetMarkerGroup(m_nMarkerGroup);
    // Topics with the blink flag blink in every map of the frame.
    pView->StartBlink();
    m_viewList.push_back(pView.get());
    m_pActiveView = pView.get();
    SetActiveView(m_pActiveView, FALSE);
    return pView.release();
}

void CMainFrame::SetUntitledLabel()
{
    const int nIndex = m_wndTabCtrl.InsertItem(m_wndTabCtrl.GetItemCount(), "未命名", 0);
    m_wndTabCtrl.SetCurSel(nIndex);
    m_wndTabCtrl.SetItemTooltipText(nIndex, "文件尚未命名");
    ShowTabLabel();
    if (m_pActiveView != nullptr && !m_strRecoveryDir.IsEmpty())
        m_pActiveView->SetRecoveryFolder(m_strRecoveryDir);
}

CMapView* CMainFrame::FindView(int nTabId) const
{
    for (CMapView* pView : m_viewList)
        if (TabIdOf(pView) == nTabId)
            return pView;
    return nullptr;
}

void CMainFrame::ActivateView(int nTabId)
{
    CMapView* pActive = FindView(nTabId);
    if (pActive == nullptr)
        return;
    // The one set of panels edits the map on screen: what they hold goes
    // back into the map that leaves the screen (a new view is active
    // before it is shown, the panels still holding the old map's texts).
    const bool bChanged = m_pPanelsView != pActive;
    if (m_pPanelsView != nullptr && bChanged) {
        StoreNoteEdits();
        m_pPanelsView->SetNoteHtml(GetNotePanelHtml());
        m_pPanelsView->SetNotebookText(GetNotebookPanelText());
    }
    for (CMapView* pView : m_viewList) {
        if (pView == pActive)
            continue;
        StoreOpenEdit(pView); // a hidden map keeps no editor open
        pView->SetDlgCtrlID(0);
        pView->ShowWindow(SW_HIDE);
    }
    pActive->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pActive->ShowWindow(SW_SHOW);
    m_pActiveView = pActive;
    SetActiveView(pActive, FALSE);
    const int nIndex = FindTab(nTabId);
    if (nIndex >= 0 && m_wndTabCtrl.GetCurSel() != nIndex)
        m_wndTabCtrl.SetCurSel(nIndex);
    ShowTabLabel();
    RecalcLayout();
    // The pages keep what the user is editing in the map that stays.
    if (bChanged)
        RefillPanels();
    if (::GetForegroundWindow() == m_hWnd)
        SetFocus();
}

int CMainFrame::FindFreeDraftNumber() const
{
    for (int n = 1; n < kDraftNumbers; ++n)
        if (m_draftNumberUsed[static_cast<size_t>(n)] == 0)
            return n;
    return 0;
}

void CMainFrame::MarkDraftNumberUsed(int n)
{
    if (n > 0 && n < kDraftNumbers)
        m_draftNumberUsed[static_cast<size_t>(n)] = 1;
}

void CMainFrame::NewDraftTab()
{
    const int n = FindFreeDraftNumber();
    if (n == 0)
        return; // every number is given out, and 0 is the first map's tab id
    if (CreateMapView(n) == nullptr)
        return;
    MarkDraftNumberUsed(n);
    CString strLabel;
    strLabel.Format("草稿区 %03d", n);
    const int nIndex = m_wndTabCtrl.InsertItem(m_wndTabCtrl.GetItemCount(), strLabel, static_cast<DWORD>(n));
    m_wndTabCtrl.SetCurSel(nIndex);
    m_wndTabCtrl.SetItemTooltipText(nIndex, strLabel);
    ActivateView(n);
}

void CMainFrame::RemoveActiveView()
{
    CMapView* pView = m_pActiveView;
    for (auto it = m_viewList.begin(); it != m_viewList.end(); ++it) {
        if (*it == pView) {
            m_viewList.erase(it);
            break;
        }
    }
    // The caller activates the next view at once.
    m_pActiveView = nullptr;
    SetActiveView(nullptr, FALSE);
    m_restoredFrom.erase(pView);
    m_tabIdOf.erase(pView);
    if (m_pPanelsView == pView)
        m_pPanelsView = nullptr;
    delete pView;
}

// The first tab stays: the frame always shows a map.
void CMainFrame::CloseCurrentTab()
{
    const int nIndex = m_wndTabCtrl.GetCurSel();
    if (nIndex <= 0 || !AskSaveChanges())
        return;
    m_wndTabCtrl.DeleteItem(nIndex);
    ForgetRestoredMap(m_pActiveView);
    m_pActiveView->DiscardChanges();
    RemoveActiveView();
    ActivateView(TabIdAt(m_wndTabCtrl.GetCurSel()));
}

void CMainFrame::OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pNotify = reinterpret_cast<const NMTABSTRIP*>(pNMHDR);
    ActivateView(static_cast<int>(pNotify->lParam));
    *pResult = 0;
}

void CMainFrame::OnTabClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CMainFrame::OnTabRClick(NMHDR*, LRESULT*) {}

int CMainFrame::FindTab(int nTabId) const
{
    for (int i = 0; i < m_wndTabCtrl.GetItemCount(); ++i)
        if (TabIdAt(i) == nTabId)
            return i;
    return -1;
}

int CMainFrame::TabIdAt(int nIndex) const
{
    DWORD dwData = 0;
    return m_wndTabCtrl.GetItemData(nIndex, dwData) == 0 ? static_cast<int>(dwData) : -1;
}

// The strip draws its labels itself; its window text names the map on
// screen for screen readers and for other processes.
void CMainFrame::ShowTabLabel()
{
    m_wndTabCtrl.SetWindowText(m_wndTabCtrl.GetItemText(m_wndTabCtrl.GetCurSel()));
}

void CMainFrame::OnSetFocus(CWnd*)
{
    if (m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->SetFocus();
}

void CMainFrame::OnTabCommand(UINT nID)
{
    if (nID == ID_TAB_NEW_DRAFT)
        NewDraftTab();
    else if (nID == ID_TAB_CLOSE)
        CloseCurrentTab();
}

// Three black one-pixel frames at the window's edge.
void CMainFrame::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    HBRUSH hBlack = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    for (int i = 0; i < 3; ++i) {
        ::FrameRect(dc.GetSafeHdc(), &rc, hBlack);
        rc.DeflateRect(1, 1);
    }
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    lpMMI->ptMinTrackSize.x = 600;
    lpMMI->ptMinTrackSize.y = 300;
    Default();
}

// Alt+F4 and the system menu's Close take the same road as every other
// close, with the save question.
void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    switch (nID & 0xFFF0) {
    case SC_CLOSE:
        OnClose();
        return;
    case SC_RESTORE:
        ShowWindow(SW_SHOWNORMAL);
        return;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        return;
    default:
        DefWindowProc(WM_SYSCOMMAND, nID, lParam);
    }
}

// The questions are asked over the frame, so a map in full screen comes
// back first. Once every changed map was saved or given up, the maps'
// recovery files go with them.
void CMainFrame::OnClose()
{
    OnExitFullScreen();
    if (!CloseAllowed())
        return;
    for (CMapView* pView : m_viewList) {
        ForgetRestoredMap(pView);
        pView->DiscardChanges();
    }
    m_trayIcon.RemoveIcon();
    CFrameWnd::OnClose();
}

// The icon's own window hears the shell; its menu's commands come here.
BOOL CMainFrame::AddTrayIcon()
{
    if (!m_trayIcon.Create(nullptr, WM_TRAY_NOTIFY, kTrayTip, m_hIconSmall, IDR_TRAY_MENU, FALSE,
                           kTrayBalloon, "Quillmere", NIIF_INFO, kTrayBalloonSeconds))
        return FALSE;
    m_trayIcon.SetMenuDefaultItem(0, true);
    return TRUE;
}

void CMainFrame::OnMinimizeToTray()
{
    if (HasTrayIcon())
        CTrayIcon::MinimizeToTray(this);
    else
        ShowWindow(SW_MINIMIZE); // without a tray icon a hidden frame could not come back
}

void CMainFrame::OnShowWorkbench()
{
    if (!IsWindowVisible())
        CTrayIcon::MaximizeFromTray(this);
    if (m_bTrayFromFullScreen) {
        m_bTrayFromFullScreen = FALSE;
        ToggleFullScreen();
    }
}

// In with the slide-down bar over the map, which leads back out.
void CMainFrame::ToggleFullScreen()
{
    if (m_pActiveView == nullptr)
        return;
    if (m_pActiveView->IsFullScreen())
        m_pActiveView->ExitFullScreen();
    else
        m_pActiveView->EnterFullScreen();
}

void CMainFrame::OnExitFullScreen()
{
    if (m_pActiveView != nullptr && m_pActiveView->IsFullScreen())
        m_pActiveView->ExitFullScreen();
}

void CMainFrame::ToggleTransparency()
{
    m_bTranslucent = !m_bTranslucent;
    ModifyStyleEx(m_bTranslucent ? 0 : WS_EX_LAYERED, m_bTranslucent ? WS_EX_LAYERED : 0);
    if (m_bTranslucent)
        ::SetLayeredWindowAttributes(m_hWnd, 0, 200, LWA_ALPHA);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CMainFrame::RedrawView()
{
    if (m_pActiveView != nullptr && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

int CMainFrame::TabIdOf(const CMapView* pView) const
{
    auto it = m_tabIdOf.find(pView);
    return it != m_tabIdOf.end() ? it->second : -1;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pointerMessages.Guards(message) && CPointerMessageGuard::IsForeignSend())
        return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
