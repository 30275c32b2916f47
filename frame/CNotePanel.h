// CNotePanel: the side pane's page that edits the note of the map on screen
// in the HTML note editor. The editor stands in place of a hidden placeholder
// and takes the panel's whole size.
#pragma once

#include "framework/CStatic.h"
#include "notes/CHtmlEditor.h"

#include <functional>
#include <memory>

class CNotePanel : public CStatic {
public:
    enum { IDC_NOTE_PLACEHOLDER = 2312 };

    CNotePanel() = default;
    ~CNotePanel() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // A non-empty text is loaded as the note; an empty one loads the blank note.
    void SetHtml(const CString& strHtml);
    // The file of the map whose note is shown (empty: never saved): the
    // note's pictures with relative addresses lie beside it. The text and
    // the path given before the panel's window is made are its editor's first.
    void SetMapPath(const CString& strPath);
    // The note as the map stores it: empty while the note holds nothing.
    CString GetHtml() const;
    // Null when the editor could not be made.
    CHtmlEditor* GetEditor() const { return m_pEditor.get(); }
    // Called when the user's edits should reach the map: a moment after the
    // first edit not yet stored (however fast the next keys come), and when
    // the editor loses the focus.
    void SetStoreHandler(std::function<void()> handler) { m_onStore = std::move(handler); }
    // Whether the user edited the note since the last text given or the last
    // call; the answer is taken (and the pending store dropped).
    bool TakeEdited();

    enum { TIMER_STORE = 1, STORE_DELAY_MS = 1000 };

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR nId);
    afx_msg LRESULT OnEditorNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FitEditor();
    bool NoteIsEmpty() const;

    std::unique_ptr<CHtmlEditor> m_pEditor;
    CStatic m_wndPlaceholder;
    CSize m_szFitted;   // the panel size the editor was fitted to last
    int m_nZoomed = -1; // the zoomed state seen last; -1 before the first
    CString m_strSet;   // the text given last
    CString m_strMapPath;
    bool m_bEdited = false;
    bool m_bStorePending = false; // TIMER_STORE runs
    std::function<void()> m_onStore;
};
