// CHtmlSourceEdit: the note editor's hidden rich-edit source pane. It loads
// the rich-edit library it uses and frees it again when it goes.
#pragma once

#include "framework/CWnd.h"

class CHtmlEditor;

class CHtmlSourceEdit : public CWnd {
public:
    ~CHtmlSourceEdit() override;

    // Creates the pane over rect with RICHED20.DLL's "RichEdit20A", or with
    // RICHED32.DLL's "RICHEDIT" when the first does not load.
    BOOL CreatePane(const RECT& rect, CWnd* parent, UINT id);
    BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }
    void FreeLibraries();

    HMODULE m_hRichEdit32 = nullptr;
    HMODULE m_hRichEdit20 = nullptr;
    CHtmlEditor* m_pEditor = nullptr;
};
