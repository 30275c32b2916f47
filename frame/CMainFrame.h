// CMainFrame: the program's one top-level window. It owns the map views and
// shows one of them at a time, one tab per view; it owns the caption and
// command bars, the tray icon and the custom marker icons, and it carries
// out every file command, the save question and the commands the bars and
// the views send. Every command works on the active view.
//
// Sources: CMainFrame.cpp (creation, layout, views and tabs, window
// behaviour), CMainFrameFile.cpp (file commands, the save question,
// recovered maps), CMainFrameCommands.cpp (the message map and the command
// tables), CMainFrameEdit.cpp (edit and format commands on the active map).
#pragma once

#include "canvas/CMapFrameRequests.h"
#include "canvas/CMapView.h"
#include "canvas/MapMessages.h"
#include "controls/CCaptionBar.h"
#include "controls/CCommandBar.h"
#include "controls/ControlMessages.h"
#include "controls/NavPaneCtrlEx.h"
#include "document/FileStatus.h"
#include "frame/CCustomMarkers.h"
#include "frame/CDocTabCtrl.h"
#include "frame/CManualPanel.h"
#include "frame/CMarkerPanel.h"
#include "frame/CNotePanel.h"
#include "frame/CNotebookPanel.h"
#include "frame/CSidePane.h"
#include "frame/CTrayIcon.h"
#include "frame/CWebPanel.h"
#include "frame/FrameIds.h"
#include "framework/CFrameWnd.h"
#include "framework/CPointerMessageGuard.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum class MapFileKind;

class CCmdUI;
class CFrameViewServices;
class CMapFileRead;
class CMapFormat;

class CMainFrame : public CFrameWnd, public CMapFrameRequests {
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // ---- Views and tabs.
    CMapView* GetActiveMapView() const { return m_pActiveView; }
    int GetViewCount() const { return static_cast<int>(m_viewList.size()); }
    CMapView* GetView(int nIndex) const { return m_viewList[static_cast<size_t>(nIndex)]; }
    CDocTabCtrl& GetTabStrip() { return m_wndTabCtrl; }
    // The index of the tab whose data is the tab id, or -1.
    int FindTab(int nTabId) const;
    // The tab id the tab at the index holds, or -1.
    int TabIdAt(int nIndex) const;
    CCommandBar& GetCommandBar() { return m_wndCommandBar; }
    CCaptionBar& GetCaptionBar() { return m_wndCaptionBar; }
    CCustomMarkers& GetCustomMarkers() { return m_customMarkers; }
    // The first map's tab: "未命名", tooltip "文件尚未命名"; gives the view
    // the recovery folder.
    void SetUntitledLabel();
    void ActivateView(int nTabId);
    void NewDraftTab();
    void CloseCurrentTab();
    int FindFreeDraftNumber() const;
    void MarkDraftNumberUsed(int n);

    // ---- Recovery.
    void SetRecoveryDir(const CString& strDir);
    const CString& GetRecoveryDir() const { return m_strRecoveryDir; }
    // Opens each leftover recovery file in a tab of its own, untitled; the
    // file stays until its map is saved, the user declines to keep it, or
    // an edit has put the map into the view's own recovery file. A file
    // that does not load is kept aside under another name.
    void RestoreRecoveryFiles(const std::vector<CString>& files);
    // The recovery file a view's map came from; empty for other maps.
    CString GetRestoredFrom(const CMapView* pView) const;

    // ---- File commands.
    void OnFileNew();
    void OnFileOpen();
    // Opens a map into the active view, its path, tab and recent entry
    // following; false, the map left empty and untitled, when it does not read.
    // A read started ahead for the same path (ReadMapFileAhead) is taken,
    // once, instead of reading again; one for another path is left alone.
    bool OpenMapFile(const CString& strPath, CMapFileRead* pAhead = nullptr);
    // Starts reading the file at the path, as OpenMapFile reads it, on a
    // thread of its own, before there is a frame to open it in.
    static std::unique_ptr<CMapFileRead> ReadMapFileAhead(const CString& strPath);
    // The frame is drawn: work of that read still to come may take the
    // whole machine.
    static void FrameDrawnBeside(CMapFileRead& read);
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnFileNewFromTemplate();
    void OnFileImportMm();
    void OnFileImportMmap();
    void OnFileImportTabText();
    void OnFileImportMpx();
    void OnFileExportText();
    void OnFileExportMpx();
    void OnFileExportMmap();
    void OnFileExportMm();
    void OnFileExportPdf();
    void OnFileExportImage();
    void OnFileExportClipboardImage();
    void OnFilePrint();
    void OnInsertMarker();
    // The map counts as changed: an edit since the last load or save, or a
    // recovered map not yet saved.
    bool IsMapChanged(const CMapView* pView) const;
    // Asks about the active map when it has changed; false when the user
    // cancelled (or a chosen save did not happen), so the command stops.
    bool AskSaveChanges();
    // The one message shown for a failed save, export or import (what:
    // "保存", "导出", "导入"), by the map's file status.
    static CString FileFailureMessage(FileStatus status, LPCSTR pszWhat, const CString& strPath);
    // Said once after an import whose texts held characters that the map
    // cannot keep.
    static CString UnkeptCharactersMessage(size_t nCount, const CString& strPath);

    // ---- Commands of the bars and the views.
    LRESULT OnBarCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnApplyFormat(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarApplyFormat(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectBarPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMapFrameRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenDocumentRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenFileByPath(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitFullScreenMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMinimizeToTrayMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHideToTrayMessage(WPARAM wParam, LPARAM lParam);

    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnEditCopyTopic();
    void OnEditCopyBranch();
    void OnEditCutTopic();
    void OnEditCutBranch();
    void OnEditPasteText();
    void OnEditPasteTopic();
    void OnEditDelete();
    void OnInsertChildTopic() { InsertTopic(0); }
    void OnInsertParentTopic() { InsertTopic(2); }
    void OnInsertTopicAbove() { InsertTopic(3); }
    void OnInsertTopicBelow() { InsertTopic(1); }
    void OnNavExpand();
    void OnNavCollapse();
    void OnViewRefresh();
    void OnViewRefreshLayout();
    void ChangeFontSize(BOOL bGrow);
    void ApplyBranchStyle(int nStyle);
    void ApplyFontFace(const CString& strFace);
    void ApplyTextColor(COLORREF color);
    void ApplyBranchColor(COLORREF color);
    void ApplyRelationLineColor(COLORREF color);
    void ApplyMarkerIcon(int nId);
    void OnDeleteMarker();
    void OnDeleteLink();
    void OnEditDeleteNote();
    void OnDeleteRelationLine();
    void OnDeleteDecoration();
    void OnEditCopyFormat();
    void OnEditPasteFormat();
    void OnInsertTopicNote();
    void OnInsertDecoration();
    void OnInsertLinkMarker();
    // Placements: the next press on the map puts the object there (a line:
    // on the topic the selected topic is joined to).
    void OnInsertFloatingTopic();
    void OnInsertImage();
    void InsertCurvedRelationLine();
    void InsertElbowRelationLine();
    // The selected topic's text opened as a link.
    void OnNavOpenHyperlink();
    void ToggleBoundary();
    void ToggleTopicBlink();
    void TogglePassword();
    // The map's blink thread on or off.
    void ToggleViewBlink();
    void ToggleApplyToBranch();
    void GrowFont() { ChangeFontSize(TRUE); }
    void ShrinkFont() { ChangeFontSize(FALSE); }
    void FramedBranchStyle() { ApplyBranchStyle(2); }
    void UnderlinedBranchStyle() { ApplyBranchStyle(1); }
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    void OnEditPaste();
    void ShowMarkerPage();
    void ShowNotePage();
    void ShowNotebookPage();
    void ShowBrowserPage();
    void ShowHelpPage();
    // The side-pane page shown last (1 to 5), 0 for none.
    int GetNavPage() const { return m_nNavPage; }
    int GetMarkerGroup() const { return m_nMarkerGroup; }
    // What the next Expand does: expand (TRUE) or collapse.
    BOOL GetNextExpand() const { return !m_bExpand; }
    // An in-place edit is open in the active view: edit commands wait.
    bool InPlaceEditing() const;
    void ToggleTransparency();
    void ToggleFullScreen();
    void OnExitFullScreen();
    void OnMinimizeToTray();
    void OnShowWorkbench();
    // Hides the frame while the excerpt window works on the notebook text.
    void OnExcerptMode();
    // The marker panel, a page of the side pane, made in pParent when it is
    // first shown; its icons, loaded before, are markers 1801 and up.
    BOOL CreateMarkerPanel(CWnd* pParent);
    CMarkerPanel& GetMarkerPanel() { return m_wndMarkerPanel; }

    // ---- The side pane and its pages (CMainFramePanes.cpp). The note and
    // notebook pages edit the texts of the map on screen and are refilled
    // from it after every load, close, new map and import.
    bool ShowUrlInBrowserPage(const CString& strAddress) override;
    CString GetNotePanelHtml() const;
    // The note page's edits since it was filled go into the map on screen
    // as one undo step (and so into its recovery file).
    void StoreNoteEdits();
    CString GetNotebookPanelText() const;
    CSidePane& GetSidePane() { return m_wndSidePane; }
    NavPaneCtrlEx& GetNavPane() { return m_wndNavPane; }
    CNotePanel& GetNotePanel() { return m_wndNotePanel; }
    CNotebookPanel& GetNotebookPanel() { return m_wndNotebookPanel; }
    CWebPanel& GetWebPanel() { return m_wndWebPanel; }
    CManualPanel& GetManualPanel() { return m_wndManualPanel; }
    BOOL IsTranslucent() const { return m_bTranslucent; }
    BOOL IsApplyToBranch() const { return m_bApplyToBranch; }
    BOOL HasTrayIcon() const { return !m_trayIcon.IsRemoved(); }
    CTrayIcon& GetTrayIcon() { return m_trayIcon; }

    // The views' requests: undo, redo and save by key, and the topic clip
    // every map of the frame pastes from.
    void RunCommand(Command command) override;
    CString GetSharedClip() override { return m_strSharedClip; }
    void SetSharedClip(const CString& strClip) override { m_strSharedClip = strClip; }

    // Runs the command-update handlers for every item of the menu and of
    // its sub-menus, so that their enabled and checked states follow the map.
    void UpdateMenuUI(CMenu* pMenu);

protected:
    // The private messages that carry a pointer are taken only from this
    // thread (the bars, popups, maps and the application all send them here).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tray icon; a refused icon leaves the frame without one.
    virtual BOOL AddTrayIcon();

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnNcPaint();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnFinishStartup(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTabClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTabRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTabCommand(UINT nID);
    afx_msg void OnEmptyCommand() {}
    afx_msg void OnEmptyUpdate(CCmdUI*) {}
    afx_msg void OnEmptyRange(UINT) {}
    afx_msg void OnShowWorkbenchCommand() { OnShowWorkbench(); }

private:
    struct ImportFormat;
    struct ExportFormat;
    static const ImportFormat kImportFormats[4];
    // The importer of files of the kind, or null.
    static const ImportFormat* ImportFormatOf(MapFileKind kind);
    // Its reader, without a map; null for a kind read as a native file.
    static std::unique_ptr<CMapFormat> ImportReaderOf(MapFileKind kind);

    CMapView* CreateMapView(int nTabId);
    void RemoveActiveView();
    CMapView* FindView(int nTabId) const;
    int TabIdOf(const CMapView* pView) const;
    void SetTabTitle(const CString& strPath);
    void ShowTabLabel();
    void RefillPanels();
    void RedrawView();
    bool SaveActiveMap(bool bAlwaysAsk);
    void ForgetRestoredMap(const CMapView* pView);
    void KeepUnreadableLeftover(const CString& strFile, FileStatus status);
    void StoreOpenEdit(CMapView* pView);
    void ResetActiveMap();
    void LoadUntitled(const ImportFormat& format);
    // Replaces the active map, untitled, with the file in the format; a
    // file that does not read is reported and the map stays as it was.
    bool ImportUntitled(const ImportFormat& format, const CString& strPath);
    // The same with the read's file, which is imported when its head says
    // it is of a format the program imports; a native file's map takes the
    // file's name when bTitled (an open) or stays untitled (a map made from
    // a template).
    bool ReadNativeFile(CMapFileRead& read, bool bTitled);
    bool ShowImport(CMapFileRead& read);
    void ShowReadMap(const CString& strPath);
    void ExportWith(const ExportFormat& format);
    bool AskFilePath(bool bOpen, LPCSTR pszFilter, const CString& strDefault, CString& strPath,
                     int* pTypeIndex);
    CString DefaultFileName(LPCSTR pszExtension, LPCSTR pszFallback) const;
    bool CloseAllowed();
    // Runs an edit on the active map's selected topic; a change records one
    // undo step and redraws.
    void RunEdit(const std::function<bool(CMapView&)>& edit);
    void InsertTopic(int nKind);
    void RunViewCommand(const std::function<void(CMapView&)>& command);
    void ShowSidePanePage(int nPage);
    void LoadMarkerIcons();
    BOOL CreateSidePane();
    HWND CreatePage(int nPage);

    BOOL m_bTranslucent = FALSE;
    BOOL m_bApplyToBranch = FALSE;
    BOOL m_bTrayFromFullScreen = FALSE;
    int m_nNavPage = 0;
    int m_nMarkerGroup = 1;            // Ctrl+digit markers, set by the marker page
    std::vector<CMapView*> m_viewList; // owned: deleted with their windows
    CString m_strRecoveryDir;
    CCaptionBar m_wndCaptionBar;
    CCommandBar m_wndCommandBar;
    HICON m_hIcon = nullptr;
    HICON m_hIconSmall = nullptr;
    CCustomMarkers m_customMarkers;
    CMarkerImageStore* m_pPreviousMarkerStore = nullptr;
    std::unique_ptr<CFrameViewServices> m_pViewServices;
    CDocTabCtrl m_wndTabCtrl;
    std::vector<int> m_draftNumberUsed;
    CString m_strSharedClip; // the clip of the last copy in any view, for every view to paste
    CTrayIcon m_trayIcon;
    BOOL m_bExpand = FALSE;
    CMapView* m_pActiveView = nullptr; // one of m_viewList
    CMapView* m_pPanelsView = nullptr; // the map whose texts the pages hold
    std::map<const CMapView*, CString> m_restoredFrom;
    std::map<const CMapView*, int> m_tabIdOf;
    CSidePane m_wndSidePane;
    NavPaneCtrlEx m_wndNavPane;
    CMarkerPanel m_wndMarkerPanel; // the marker panel's page
    CNotebookPanel m_wndNotebookPanel;
    CNotePanel m_wndNotePanel;
    CWebPanel m_wndWebPanel;
    CManualPanel m_wndManualPanel;
    CImageList m_navImagesLarge, m_navImagesSmall;
    CPointerMessageGuard m_pointerMessages{WM_OPEN_DOCUMENT_REQUEST, WM_APPLY_FORMAT, WM_BAR_APPLY_FORMAT,
                                           WM_OPEN_RECENT_FILE, WM_MAP_FRAME_REQUEST};

    DECLARE_MESSAGE_MAP()
};
