// CNotebookPanel: the side pane's notebook, a free text of the map in a
// Scintilla editor that fills the panel.
#pragma once

#include "framework/CStatic.h"
#include "notes/CSciEditCtrl.h"

class CNotebookPanel : public CStatic {
public:
    enum { IDC_NOTEBOOK_EDITOR = 10000 };

    CNotebookPanel() = default;

    // The whole text, however long. Before the panel's window is made the
    // text waits and is the editor's first.
    CString GetText() const;
    void SetText(LPCSTR lpszText);
    CSciEditCtrl& GetEditor() { return m_wndEditor; }
    // Creates (when it does not exist yet) and sets up a notebook editor over
    // rect: the C++ lexer's colours on white, a folding margin, no line
    // numbers. The excerpt window's editor is made the same way.
    static BOOL SetUpEditor(CSciEditCtrl& editor, CWnd* pParent, const RECT& rect, UINT nID);

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    mutable CSciEditCtrl m_wndEditor;
    CString m_strWaiting; // the text given while there is no editor
};
