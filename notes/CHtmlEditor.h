// CHtmlEditor: the editor of a topic's note. A child window ("DHtmlEditor")
// that holds the note view (the window the user types in, id 59648) over the
// editor's note document, a hidden rich-edit source pane beside it, and the
// server window object that subclasses the view for the note menu and keys.
// Loads go through the document wrapper; 100 ms after each load or paste the
// clean-up timer normalises the body and runs the tag filter. Text given
// before the editor is ready waits until it is, and until the clean-up after a
// load has run the note reads back as the text that was given.
#pragma once

#include "framework/CWnd.h"
#include "notes/CHtmlDocument.h"
#include "notes/CHtmlEditorServerWnd.h"
#include "notes/CHtmlSourceEdit.h"
#include "notes/CNoteView.h"

class CHtmlEditor : public CWnd, public CHtmlDocumentHost {
public:
    enum {
        IDC_HTMLEDITOR_SOURCE = 55553,
        IDC_HTMLEDITOR_VIEW = 55554,
        IDC_BROWSER = 59648,
        TIMER_CLEANUP = 5006,
    };
    enum { EDIT_STATE_BROWSE = 2126, EDIT_STATE_EDIT = 2127, EDIT_STATE_SOURCE = 2139 };
    enum {
        NOTIFY_READY = 5000,
        NOTIFY_TIMER_TICK = 5001,
        NOTIFY_FOCUS_LOST = 5002,
        NOTIFY_FILTERED = 5003,
        NOTIFY_CLEANED = 5004,
        // The user changed the note (typing, a command, a paste); sent.
        NOTIFY_EDITED = 5010,
    };
    // The editor's own settings, under HKEY_CURRENT_USER.
    static const char kSettingsKey[];

    CHtmlEditor();
    ~CHtmlEditor() override;

    BOOL CreateFromStatic(CWnd* placeholder, CWnd* owner, int reserved, BOOL themed);
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void MoveEditor(int x, int y, int cx, int cy, UINT flags);
    void NewDocument();
    BOOL SetHTML(CString html);
    CString GetHTML() const;
    int GetEditState() const;
    BOOL ExecCommand(UINT cmd, VARIANT arg, BOOL showUI);
    void StartCleanupTimer() override;
    void NotifyOwnerUpdate(WPARAM code, BOOL post) override;
    virtual BOOL IsEditable() const;
    void OnNavigateComplete2(LPCSTR url);
    BOOL OnBeforeNavigate2(LPCSTR url);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnEditorKeyUp(UINT key);
    // After a command changed the note: the view lays it out again and the
    // owner hears of the edit.
    void ContentEdited();
    // Ctrl+S: writes the note to a file the user chooses.
    void SaveToSampleFile();

    CHtmlDocument& GetDocument() { return m_doc; }
    CNoteView& GetView() { return m_view; }
    CHtmlEditorServerWnd& GetServerWnd() { return m_wndServer; }
    CHtmlSourceEdit& GetSourceEdit() { return m_wndSource; }
    BOOL IsReady() const { return m_bReady; }
    // The placeholder's parent of the most recently created editor.
    static CWnd* GetEditorParent();

private:
    enum { WM_NAVIGATE_COMPLETE = WM_APP + 0x125 };
    void WriteSettings();
    void Load(const CString& html);

    int m_bSourceView = 0;
    CHtmlDocument m_doc;
    CHtmlEditorServerWnd m_wndServer;
    CHtmlSourceEdit m_wndSource;
    CWnd* m_pOwner = nullptr;
    CWnd* m_pPlaceholder = nullptr;
    int m_nReserved = 0;
    BOOL m_bReady = FALSE;
    BOOL m_bFilterPending = FALSE;
    BOOL m_bNavigated = FALSE;
    BOOL m_bThemed = TRUE;
    BOOL m_bWideWindow = TRUE;
    BOOL m_bAfterEnter = FALSE;

    CNoteView m_view; // stands where the browser's server window would
    std::shared_ptr<CNoteDocument> m_document;
    // Text given before the first document, loaded once the editor is ready.
    BOOL m_bQueued = FALSE;
    CString m_strQueued;
    // The last text given; read back until the clean-up after its load has run.
    BOOL m_bLoadPending = FALSE;
    CString m_strLastSet;
};
