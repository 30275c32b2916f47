// How commands reach the main frame: its message map, the command bar's
// (page, item) table, the format messages, the map views' requests and the
// open requests.
#include "frame/CMainFrame.h"

#include "canvas/MapMessages.h"
#include "controls/BarPaint.h"
#include "frame/FrameIds.h"
#include "framework/AfxMsgMap.h"
#include "framework/CCmdUI.h"
#include "framework/CMenu.h"

#include <commctrl.h>

// Each entry ties a window message, a registered message, a tab strip notification or a command ID
// to a handler; the two ON_COMMAND_RANGE entries take every ID from their first to their last, so
// the IDs between them must stay contiguous. The ON_UPDATE_COMMAND_UI entries are what
// UpdateMenuUI reaches when it asks each menu item for its state.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_NCPAINT()
ON_WM_GETMINMAXINFO()
ON_WM_SYSCOMMAND()
ON_MESSAGE(WM_FINISH_STARTUP, OnFinishStartup)
ON_MESSAGE(WM_OPEN_DOCUMENT_REQUEST, OnOpenDocumentRequest)
ON_MESSAGE(WM_APPLY_FORMAT, OnApplyFormat)
ON_MESSAGE(WM_EXIT_FULLSCREEN, OnExitFullScreenMessage)
ON_MESSAGE(WM_MINIMIZE_TO_TRAY, OnMinimizeToTrayMessage)
ON_MESSAGE(WM_BAR_COMMAND, OnBarCommand)
ON_MESSAGE(WM_BAR_APPLY_FORMAT, OnBarApplyFormat)
ON_MESSAGE(WM_FULLSCREEN_TO_TRAY, OnHideToTrayMessage)
ON_MESSAGE(WM_OPEN_RECENT_FILE, OnOpenFileByPath)
ON_MESSAGE(WM_SELECT_BAR_PAGE, OnSelectBarPage)
ON_MESSAGE(WM_MAP_FRAME_REQUEST, OnMapFrameRequest)
ON_NOTIFY(TSN_SELCHANGE, IDC_TAB_STRIP, OnTabSelChange)
ON_NOTIFY(NM_CLICK, IDC_TAB_STRIP, OnTabClick)
ON_NOTIFY(NM_RCLICK, IDC_TAB_STRIP, OnTabRClick)
ON_COMMAND_RANGE(ID_TAB_NEW_DRAFT, ID_TAB_LAST, OnTabCommand)
ON_COMMAND(ID_FILE_NEW_MAP, OnFileNew)
ON_COMMAND(ID_FILE_OPEN_MAP, OnFileOpen)
ON_COMMAND(ID_FILE_SAVE_MAP, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_MAP_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_CLOSE_MAP, OnFileClose)
ON_COMMAND(ID_FILE_NEW_FROM_TEMPLATE, OnFileNewFromTemplate)
ON_COMMAND(ID_FILE_PRINT_MAP, OnFilePrint)
ON_COMMAND(ID_FILE_IMPORT_MM, OnFileImportMm)
ON_COMMAND(ID_FILE_IMPORT_MMAP, OnFileImportMmap)
ON_COMMAND(ID_FILE_IMPORT_MPX, OnFileImportMpx)
ON_COMMAND(ID_FILE_EXPORT_TEXT, OnFileExportText)
ON_COMMAND(ID_FILE_EXPORT_MPX, OnFileExportMpx)
ON_COMMAND(ID_FILE_EXPORT_PDF, OnFileExportPdf)
ON_COMMAND(ID_FILE_EXPORT_IMAGE, OnFileExportImage)
ON_COMMAND(ID_EDIT_UNDO_MAP, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO_MAP, OnUpdateEditUndo)
ON_COMMAND(ID_EDIT_REDO_MAP, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO_MAP, OnUpdateEditRedo)
ON_COMMAND(ID_EDIT_COPY_TOPIC, OnEditCopyTopic)
ON_COMMAND(ID_EDIT_COPY_BRANCH, OnEditCopyBranch)
ON_COMMAND(ID_EDIT_CUT_TOPIC, OnEditCutTopic)
ON_COMMAND(ID_EDIT_CUT_BRANCH, OnEditCutBranch)
ON_COMMAND(ID_EDIT_PASTE_TEXT, OnEditPasteText)
ON_COMMAND(ID_EDIT_PASTE_TOPIC, OnEditPasteTopic)
ON_COMMAND(ID_EDIT_PASTE_MAP, OnEditPaste)
ON_COMMAND(ID_EDIT_DELETE_TOPIC, OnEditDelete)
ON_COMMAND(ID_EDIT_DELETE_RELATION_LINE, OnDeleteRelationLine)
ON_COMMAND(ID_EDIT_DELETE_LINK, OnDeleteLink)
ON_COMMAND(ID_EDIT_DELETE_MARKER, OnDeleteMarker)
ON_COMMAND(ID_EDIT_DELETE_DECORATION, OnDeleteDecoration)
ON_COMMAND(ID_INSERT_CHILD_TOPIC, OnInsertChildTopic)
ON_COMMAND(ID_INSERT_PARENT_TOPIC, OnInsertParentTopic)
ON_COMMAND(ID_INSERT_TOPIC_ABOVE, OnInsertTopicAbove)
ON_COMMAND(ID_INSERT_TOPIC_BELOW, OnInsertTopicBelow)
ON_COMMAND(ID_INSERT_MARKER, OnInsertMarker)
ON_COMMAND(ID_INSERT_HYPERLINK, OnExcerptMode)
ON_COMMAND(ID_INSERT_TOPIC_NOTE, OnInsertTopicNote)
ON_COMMAND(ID_INSERT_FLOATING_TOPIC, OnInsertFloatingTopic)
ON_COMMAND(ID_INSERT_IMAGE, OnInsertImage)
ON_COMMAND(ID_NAV_EXPAND, OnNavExpand)
ON_COMMAND(ID_NAV_COLLAPSE, OnNavCollapse)
ON_COMMAND(ID_NAV_OPEN_HYPERLINK, OnNavOpenHyperlink)
ON_COMMAND(ID_VIEW_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_VIEW_ZOOM_OUT, OnZoomOut)
ON_COMMAND(ID_VIEW_ZOOM_RESET, OnZoomReset)
ON_COMMAND(ID_VIEW_REFRESH, OnViewRefresh)
ON_COMMAND(ID_TRAY_SHOW_WORKBENCH, OnShowWorkbenchCommand)
ON_COMMAND(ID_VIEW_UNUSED_32779, OnEmptyCommand)
ON_COMMAND(ID_VIEW_MARKER_LIBRARY, OnEmptyCommand)
ON_UPDATE_COMMAND_UI(ID_VIEW_MARKER_LIBRARY, OnEmptyUpdate)
ON_COMMAND(ID_VIEW_PROPERTIES, OnEmptyCommand)
ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnEmptyUpdate)
ON_COMMAND(ID_HELP_GUIDE, OnEmptyCommand)
ON_COMMAND(ID_INSERT_RELATION_LINE, OnEmptyCommand)
ON_COMMAND_RANGE(ID_NAV_EXPAND_ONE_LEVEL, ID_NAV_COLLAPSE_ALL, OnEmptyRange)
END_MESSAGE_MAP()

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // No extra routing is added: commands go through the frame's message map and then wherever the
    // base class sends them.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

// A command bar press: a page, an item and the handler it runs.
struct BarCommand {
    // The page constant the bar reports in lParam of WM_BAR_COMMAND.
    int nPage;
    // The item's number within its page, as reported in wParam; numbers need not be contiguous
    // within a page.
    int nItem;
    // A member of CMainFrame with no arguments, called on the frame that received the press.
    void (CMainFrame::*handler)();
};

// Searched front to back by OnBarCommand, and the first row whose page and item both match wins. A
// pair with no row, such as file item 5, runs nothing. One handler may sit in several rows, as
// OnFileClose does on the file and edit pages.
const BarCommand kBarCommands[] = {
    {PAGE_FILE, 0, &CMainFrame::OnFileNew},
    {PAGE_FILE, 1, &CMainFrame::OnFileOpen},
    {PAGE_FILE, 2, &CMainFrame::OnFileClose},
    {PAGE_FILE, 3, &CMainFrame::OnFileSave},
    {PAGE_FILE, 4, &CMainFrame::OnFileSaveAs},
    {PAGE_FILE, 7, &CMainFrame::OnFilePrint},
    {PAGE_FILE, 8, &CMainFrame::OnFileImportMm},
    {PAGE_FILE, 9, &CMainFrame::OnFileImportMmap},
    {PAGE_FILE, 10, &CMainFrame::OnFileImportMpx},
    {PAGE_FILE, 11, &CMainFrame::OnFileExportText},
    {PAGE_FILE, 12, &CMainFrame::OnFileExportPdf},
    {PAGE_FILE, 13, &CMainFrame::OnFileExportImage},
    {PAGE_FILE, 14, &CMainFrame::OnFileExportMpx},
    {PAGE_FILE, 15, &CMainFrame::OnFileExportMmap},
    {PAGE_FILE, 16, &CMainFrame::OnFileExportMm},
    {PAGE_FILE, 17, &CMainFrame::OnFileExportClipboardImage},
    {PAGE_FILE, 18, &CMainFrame::OnFileImportTabText},
    {PAGE_EDIT, 0, &CMainFrame::OnEditUndo},
    {PAGE_EDIT, 1, &CMainFrame::OnEditRedo},
    {PAGE_EDIT, 2, &CMainFrame::OnEditCutBranch},
    {PAGE_EDIT, 3, &CMainFrame::OnEditCutTopic},
    {PAGE_EDIT, 4, &CMainFrame::OnEditCopyBranch},
    {PAGE_EDIT, 5, &CMainFrame::OnEditCopyTopic},
    {PAGE_EDIT, 6, &CMainFrame::OnEditPasteTopic},
    {PAGE_EDIT, 7, &CMainFrame::OnEditPasteText},
    {PAGE_EDIT, 8, &CMainFrame::OnEditDelete},
    {PAGE_EDIT, 9, &CMainFrame::OnDeleteLink},
    {PAGE_EDIT, 10, &CMainFrame::OnDeleteMarker},
    {PAGE_EDIT, 11, &CMainFrame::OnEditDeleteNote},
    {PAGE_EDIT, 12, &CMainFrame::OnFileClose},
    {PAGE_EDIT, 13, &CMainFrame::OnDeleteDecoration},
    {PAGE_EDIT, 25, &CMainFrame::OnEditCopyFormat},
    {PAGE_EDIT, 27, &CMainFrame::OnEditPasteFormat},
    {PAGE_INSERT, 0, &CMainFrame::OnInsertParentTopic},
    {PAGE_INSERT, 1, &CMainFrame::OnInsertChildTopic},
    {PAGE_INSERT, 2, &CMainFrame::OnInsertTopicAbove},
    {PAGE_INSERT, 3, &CMainFrame::OnInsertTopicBelow},
    {PAGE_INSERT, 4, &CMainFrame::OnInsertFloatingTopic},
    {PAGE_INSERT, 5, &CMainFrame::OnInsertTopicNote},
    {PAGE_INSERT, 6, &CMainFrame::ToggleBoundary},
    {PAGE_INSERT, 7, &CMainFrame::InsertCurvedRelationLine},
    {PAGE_INSERT, 8, &CMainFrame::InsertElbowRelationLine},
    {PAGE_INSERT, 9, &CMainFrame::OnInsertImage},
    {PAGE_INSERT, 10, &CMainFrame::OnInsertDecoration},
    {PAGE_INSERT, 11, &CMainFrame::OnInsertLinkMarker},
    {PAGE_FORMAT, 6, &CMainFrame::GrowFont},
    {PAGE_FORMAT, 7, &CMainFrame::ShrinkFont},
    {PAGE_FORMAT, 8, &CMainFrame::FramedBranchStyle},
    {PAGE_FORMAT, 9, &CMainFrame::UnderlinedBranchStyle},
    {PAGE_FORMAT, 10, &CMainFrame::ToggleTopicBlink},
    {PAGE_FORMAT, 11, &CMainFrame::ToggleApplyToBranch},
    {PAGE_FORMAT, 12, &CMainFrame::TogglePassword},
    {PAGE_MARKERS, 0, &CMainFrame::ShowMarkerPage},
    {PAGE_VIEW, 0, &CMainFrame::ToggleTransparency},
    {PAGE_VIEW, 1, &CMainFrame::ToggleFullScreen},
    {PAGE_VIEW, 2, &CMainFrame::OnZoomIn},
    {PAGE_VIEW, 3, &CMainFrame::OnZoomReset},
    {PAGE_VIEW, 4, &CMainFrame::OnZoomOut},
    {PAGE_VIEW, 5, &CMainFrame::OnNavExpand},
    {PAGE_VIEW, 6, &CMainFrame::OnExcerptMode},
    {PAGE_VIEW, 7, &CMainFrame::ShowNotePage},
    {PAGE_VIEW, 8, &CMainFrame::OnViewRefreshLayout},
    {PAGE_VIEW, 9, &CMainFrame::OnViewRefresh},
    {PAGE_VIEW, 11, &CMainFrame::ShowNotebookPage},
    {PAGE_VIEW, 12, &CMainFrame::ShowBrowserPage},
    {PAGE_VIEW, 13, &CMainFrame::ToggleViewBlink},
    {PAGE_HELP, 0, &CMainFrame::ShowHelpPage},
};

// Marker page items 1 to 80 are icons: item n applies icon n - 1, so item 1 gives icon 0 and item
// 80 gives icon 79.
const int kMarkerItems = 80;
// Marker page items above this number pick a marker group: item 2633 gives group 3. Items 81 to
// 2630 match neither range and fall through to the table, where only item 0 has a row.
const int kMarkerGroupBase = 2630;

} // namespace

// The item arrives in wParam and the page in lParam. The two marker ranges are tested before the
// table, so no table row can take over an icon or group item.
LRESULT CMainFrame::OnBarCommand(WPARAM wParam, LPARAM lParam)
{
    const int nItem = static_cast<int>(wParam);
    const int nPage = static_cast<int>(lParam);
    // Item 0 of the marker page is not an icon, so it reaches the table and runs ShowMarkerPage.
    if (nPage == PAGE_MARKERS && nItem >= 1 && nItem <= kMarkerItems) {
        ApplyMarkerIcon(nItem - 1);
        return 0;
    }
    // The group is kept on the frame and pushed to every open view, not only the active one, so
    // all maps use the same group.
    if (nPage == PAGE_MARKERS && nItem > kMarkerGroupBase) {
        m_nMarkerGroup = nItem - kMarkerGroupBase;
        for (CMapView* pView : m_viewList)
            pView->SetMarkerGroup(m_nMarkerGroup);
        return 0;
    }
    // With no matching row the press is silently dropped; the result is 0 either way.
    for (const BarCommand& command : kBarCommands) {
        if (command.nPage == nPage && command.nItem == nItem) {
            (this->*command.handler)();
            break;
        }
    }
    return 0;
}

// Same handling as a bar format message, but the command bar is repainted first.
LRESULT CMainFrame::OnApplyFormat(WPARAM wParam, LPARAM lParam)
{
    InvalidateBarRect(&m_wndCommandBar);
    return OnBarApplyFormat(wParam, lParam);
}

// wParam selects what to change and lParam carries the value: a pointer to a font face name, or a
// COLORREF for the three colours. Any other kind is ignored and 0 is returned.
LRESULT CMainFrame::OnBarApplyFormat(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case FORMAT_FONT_FACE:
        // A null name changes nothing; otherwise the text is copied into a CString before
        // ApplyFontFace runs.
        if (lParam != 0)
            ApplyFontFace(CString(reinterpret_cast<LPCSTR>(lParam)));
        break;
    case FORMAT_TEXT_COLOR:
        ApplyTextColor(static_cast<COLORREF>(lParam));
        break;
    case FORMAT_RELATION_COLOR:
        ApplyRelationLineColor(static_cast<COLORREF>(lParam));
        break;
    case FORMAT_BRANCH_COLOR:
        ApplyBranchColor(static_cast<COLORREF>(lParam));
        break;
    default:
        break;
    }
    return 0;
}

// The same word twice shows or hides the bar; another word shows its page.
LRESULT CMainFrame::OnSelectBarPage(WPARAM wParam, LPARAM lParam)
{
    // wParam is the page asked for and lParam the page the caller says is showing.
    const int nPage = static_cast<int>(wParam);
    const int nShown = static_cast<int>(lParam);
    // Asking again for the page on show, e.g. (2, 2), flips the bar between shown and hidden
    // without changing its page; a negative page never toggles and takes the path below.
    if (nPage == nShown && nPage >= 0) {
        ShowControlBar(&m_wndCommandBar, !m_wndCommandBar.IsVisible(), FALSE);
        return 0;
    }
    // Any other pair, e.g. (3, 2), switches to page 3 and forces the bar visible, whatever its
    // state was.
    m_wndCommandBar.SetPage(nPage);
    ShowControlBar(&m_wndCommandBar, TRUE, FALSE);
    // Repaint so the newly selected page's items are drawn.
    InvalidateBarRect(&m_wndCommandBar);
    return 0;
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // The system menu is left to the default handling; only the frame's own popups are updated.
    if (!bSysMenu && pPopupMenu != nullptr)
        UpdateMenuUI(pPopupMenu);
}

// Items are asked one by one, each by its own position; a popup item stands
// for its sub-menu, which is walked in turn.
void CMainFrame::UpdateMenuUI(CMenu* pMenu)
{
    const int nCount = static_cast<int>(pMenu->GetMenuItemCount());
    for (int i = 0; i < nCount; ++i) {
        // A popup item has no command ID of its own, so its sub-menu is walked recursively
        // instead.
        if (HMENU hSub = ::GetSubMenu(pMenu->GetSafeHmenu(), i)) {
            UpdateMenuUI(CMenu::FromHandle(hSub));
            continue;
        }
        // An ID of 0 marks a separator, which has no state to update.
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID == 0)
            continue; // a separator
        // The CCmdUI carries the menu, the ID and the item's position, so an update handler such
        // as OnUpdateEditUndo enables or disables that exact item.
        CCmdUI state;
        state.m_pMenu = pMenu;
        state.m_nID = nID;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(nCount);
        state.DoUpdate(this, TRUE);
    }
}

// The keys of a map that belong to the frame.
void CMainFrame::RunCommand(Command command)
{
    // Only undo, redo and save are handled; any other value does nothing.
    switch (command) {
    case COMMAND_UNDO:
        OnEditUndo();
        break;
    case COMMAND_REDO:
        OnEditRedo();
        break;
    case COMMAND_SAVE:
        OnFileSave();
        break;
    }
}

LRESULT CMainFrame::OnMapFrameRequest(WPARAM wParam, LPARAM lParam)
{
    // wParam picks the request. 0 runs a frame command; 1 copies a panel's text into the panels
    // view; 2 and 3 load the notebook and note panels from the text that lParam points to.
    switch (static_cast<int>(wParam)) {
    case 0:
        // The range check relies on COMMAND_UNDO through COMMAND_SAVE being consecutive values;
        // e.g. lParam equal to COMMAND_REDO runs OnEditRedo, and a value outside the range is
        // ignored.
        if (lParam >= COMMAND_UNDO && lParam <= COMMAND_SAVE)
            RunCommand(static_cast<Command>(lParam));
        break;
    case 1:
        // The pages' texts go into the map they belong to, which is not the
        // active one while a new tab is being made.
        if (m_pPanelsView == nullptr)
            break;
        // 1 sends the notebook text and 2 the note HTML; any other value sends nothing.
        if (lParam == 1)
            m_pPanelsView->SetNotebookText(GetNotebookPanelText());
        else if (lParam == 2)
            m_pPanelsView->SetNoteHtml(GetNotePanelHtml());
        break;
    case 2:
        // A null pointer leaves the notebook panel as it is.
        if (lParam != 0)
            m_wndNotebookPanel.SetText(reinterpret_cast<LPCSTR>(lParam));
        break;
    case 3:
        // A null pointer leaves the note panel as it is.
        if (lParam != 0)
            m_wndNotePanel.SetHtml(reinterpret_cast<LPCSTR>(lParam));
        break;
    default:
        break;
    }
    // Every request is answered with 1, including unknown or ignored ones.
    return 1;
}

// The framework's recent-file commands arrive here: the map on screen is
// replaced, after the save question.
LRESULT CMainFrame::OnOpenDocumentRequest(WPARAM, LPARAM lParam)
{
    // Nothing is opened unless a path is given and AskSaveChanges returns nonzero.
    if (lParam != 0 && AskSaveChanges())
        OpenMapFile(CString(reinterpret_cast<LPCSTR>(lParam)));
    return 0;
}

LRESULT CMainFrame::OnOpenFileByPath(WPARAM, LPARAM lParam)
{
    // Same steps as OnOpenDocumentRequest; the only difference is that this one answers 1 instead
    // of 0.
    if (lParam != 0 && AskSaveChanges())
        OpenMapFile(CString(reinterpret_cast<LPCSTR>(lParam)));
    return 1;
}

LRESULT CMainFrame::OnExitFullScreenMessage(WPARAM, LPARAM)
{
    OnExitFullScreen();
    return 0;
}

LRESULT CMainFrame::OnMinimizeToTrayMessage(WPARAM, LPARAM)
{
    OnMinimizeToTray();
    return 0;
}

LRESULT CMainFrame::OnHideToTrayMessage(WPARAM, LPARAM)
{
    // The window is hidden before full screen is left, and m_bTrayFromFullScreen is already TRUE
    // when OnMinimizeToTray runs.
    ShowWindow(SW_HIDE);
    OnExitFullScreen();
    m_bTrayFromFullScreen = TRUE;
    OnMinimizeToTray();
    return 0;
}

// The note is part of the map's history (the notebook is not): a note edit
// not yet stored becomes the step that undo takes back first.
void CMainFrame::OnEditUndo()
{
    StoreNoteEdits();
    // RunUndo(false) undoes and RunUndo(true) redoes. The view is painted at once only when a step
    // was actually taken and its window exists.
    if (m_pActiveView != nullptr && m_pActiveView->RunUndo(false) && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->UpdateWindow();
}

void CMainFrame::OnEditRedo()
{
    StoreNoteEdits();
    if (m_pActiveView != nullptr && m_pActiveView->RunUndo(true) && m_pActiveView->m_hWnd != nullptr)
        m_pActiveView->UpdateWindow();
}

void CMainFrame::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    // With no active map, undo is disabled.
    pCmdUI->Enable(m_pActiveView != nullptr && m_pActiveView->CanUndo());
}

void CMainFrame::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    // With no active map, redo is disabled.
    pCmdUI->Enable(m_pActiveView != nullptr && m_pActiveView->CanRedo());
}

void CMainFrame::ShowMarkerPage()
{
    // The five Show...Page methods pass the fixed indices 0 to 4 to ShowSidePanePage, in the order
    // marker, note, notebook, browser, help.
    ShowSidePanePage(0);
}

void CMainFrame::ShowNotePage()
{
    ShowSidePanePage(1);
}

void CMainFrame::ShowNotebookPage()
{
    ShowSidePanePage(2);
}

void CMainFrame::ShowBrowserPage()
{
    ShowSidePanePage(3);
}

void CMainFrame::ShowHelpPage()
{
    ShowSidePanePage(4);
}
