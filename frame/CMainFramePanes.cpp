// The frame's side pane: its creation with the navigation pane and the five
// pages, showing and hiding pages, and the note and notebook texts that the
// pages edit for the map on screen. The pane is hidden at the start and made
// when a page is first asked for; every page waits for its own first show.
// The marker icons, which the maps draw, are loaded at the start.
#include "frame/CMainFrame.h"

#include "frame/FrameIds.h"
#include "framework/AfxInstance.h"
#include "framework/CBitmap.h"
#include "resources/resource.h"

namespace {

const int kSidePaneWidth = 250;

// A strip of images from a bitmap resource, white as the transparent colour.
bool LoadNavImages(CImageList& list, UINT nBitmapId, int nSize)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(MAKEINTRESOURCEA(nBitmapId)))
        return false;
    return list.Create(nSize, nSize, ILC_COLOR24 | ILC_MASK, 4, 1) &&
           list.Add(&bitmap, RGB(255, 255, 255)) >= 0;
}

} // namespace

// The maps draw the marker icons from the start; their page waits for its
// first show, as the others do.
void CMainFrame::LoadMarkerIcons()
{
    m_wndMarkerPanel.SetOwnerFrame(this);
    m_wndMarkerPanel.LoadIcons();
    m_customMarkers.AttachPanelIcons(&m_wndMarkerPanel.GetIcons());
    m_wndNotePanel.SetStoreHandler([this]() { StoreNoteEdits(); });
}

// The side pane, hidden, with the navigation pane and its five page buttons.
BOOL CMainFrame::CreateSidePane()
{
    if (!m_wndSidePane.Create(CRect(0, 0, kSidePaneWidth, kSidePaneWidth), this, IDC_SIDE_PANE) ||
        !m_wndNavPane.Create(&m_wndSidePane, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0),
                             IDC_NAV_PANE))
        return FALSE;
    m_wndSidePane.SetChild(&m_wndNavPane);
    LoadNavImages(m_navImagesLarge, IDB_NAV_LARGE, 24);
    LoadNavImages(m_navImagesSmall, IDB_NAV_SMALL, 16);
    m_wndNavPane.SetImageLists(&m_navImagesLarge, &m_navImagesSmall, nullptr, nullptr);

    static const struct {
        const char* pszCaption;
        int nImage;
    } kPages[] = {{"自定义符号", 1}, {"注释", 0}, {"笔记本", 2}, {"浏览器", 3}, {"帮助", 4}};
    for (int i = 0; i < 5; ++i) {
        NavPaneItem* pPane =
            m_wndNavPane.AddPane(nullptr, kPages[i].pszCaption, kPages[i].nImage, kPages[i].nImage);
        pPane->makeWindow = [this, i] { return CreatePage(i); };
    }
    // A caption with the close mark, no menu button, and every page as a
    // small button packed from the left.
    m_wndNavPane.SetShowMenuButton(FALSE);
    m_wndNavPane.SetShowCaption(TRUE);
    m_wndNavPane.SetStripFromLeft(TRUE);
    while (m_wndNavPane.HasLargeButtons())
        m_wndNavPane.ShowFewerLarge();
    m_wndNavPane.Update();
    m_wndSidePane.ShowWindow(SW_HIDE);
    return TRUE;
}

// Makes page nPage (0 markers, 1 note, 2 notebook, 3 browser, 4 help),
// hidden; what the frame gave the page before is shown in it.
HWND CMainFrame::CreatePage(int nPage)
{
    const CRect rcEmpty(0, 0, 0, 0);
    CWnd* pNav = &m_wndNavPane;
    CWnd* pPage = nullptr;
    BOOL bMade = FALSE;
    switch (nPage) {
    case 0:
        pPage = &m_wndMarkerPanel;
        bMade = CreateMarkerPanel(pNav);
        break;
    case 1:
        pPage = &m_wndNotePanel;
        bMade = m_wndNotePanel.Create("", WS_CHILD, rcEmpty, pNav, IDC_NOTE_PANEL);
        break;
    case 2:
        pPage = &m_wndNotebookPanel;
        bMade = m_wndNotebookPanel.Create("", WS_CHILD | WS_CLIPCHILDREN, rcEmpty, pNav, IDC_NOTEBOOK_PANEL);
        break;
    case 3:
        pPage = &m_wndWebPanel;
        bMade = m_wndWebPanel.Create("", WS_CHILD | WS_CLIPCHILDREN, rcEmpty, pNav, IDC_WEB_PANEL);
        break;
    case 4:
        pPage = &m_wndManualPanel;
        bMade = m_wndManualPanel.Create("", WS_CHILD | WS_CLIPCHILDREN,
                                        CRect(0, 0, kSidePaneWidth, kSidePaneWidth), pNav, IDC_MANUAL_PANEL);
        break;
    default:
        break;
    }
    return bMade ? pPage->m_hWnd : nullptr;
}

// Shows page nPage (0 markers, 1 note, 2 notebook, 3 browser, 4 help); the
// page shown last by a command hides the pane when asked for again.
void CMainFrame::ShowSidePanePage(int nPage)
{
    if (nPage < 0 || (m_wndSidePane.m_hWnd == nullptr && !CreateSidePane()) ||
        nPage >= m_wndNavPane.GetPaneCount())
        return;
    const bool bShown = (m_wndSidePane.GetStyle() & WS_VISIBLE) != 0;
    if (bShown && m_nNavPage == nPage + 1) {
        m_wndSidePane.ShowWindow(SW_HIDE);
        RecalcLayout();
        return;
    }
    if (!bShown) {
        m_wndSidePane.SetWindowPos(nullptr, 0, 0, 0, 0,
                                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_wndNavPane.Update();
    }
    m_wndNavPane.ActivatePane(m_wndNavPane.GetPane(nPage));
    m_nNavPage = nPage + 1;
    RecalcLayout();
}

// Opens the browser page and loads the address there. A browser page that
// is shown already stays shown: a second request for it would hide it.
bool CMainFrame::ShowUrlInBrowserPage(const CString& strAddress)
{
    const bool bShown = m_wndSidePane.m_hWnd != nullptr && (m_wndSidePane.GetStyle() & WS_VISIBLE) != 0;
    if (!bShown || m_nNavPage != 4)
        ShowSidePanePage(3);
    if (m_wndWebPanel.m_hWnd == nullptr)
        return false;
    m_wndWebPanel.Navigate(strAddress);
    return true;
}

// The pages take the texts of the map on screen.
void CMainFrame::RefillPanels()
{
    if (m_pActiveView == nullptr)
        return;
    m_pPanelsView = m_pActiveView;
    m_wndNotePanel.SetMapPath(m_pActiveView->GetFilePath());
    m_wndNotePanel.SetHtml(m_pActiveView->GetNoteHtml());
    m_wndNotebookPanel.SetText(m_pActiveView->GetNotebookText());
}

CString CMainFrame::GetNotePanelHtml() const
{
    return m_wndNotePanel.GetHtml();
}

void CMainFrame::StoreNoteEdits()
{
    if (m_wndNotePanel.TakeEdited() && m_pPanelsView != nullptr)
        m_pPanelsView->StoreEditedNote(GetNotePanelHtml());
}

CString CMainFrame::GetNotebookPanelText() const
{
    return m_wndNotebookPanel.GetText();
}
