/*
 * CreatePane tries RICHED20.DLL first and RICHED32.DLL only when that fails. The destructor
 * destroys the window before FreeLibraries, because the rich-edit window class lives in the loaded
 * library.
 */
#include "notes/CHtmlSourceEdit.h"
#include <richedit.h>

CHtmlSourceEdit::~CHtmlSourceEdit()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    FreeLibraries();
}

BOOL CHtmlSourceEdit::CreatePane(const RECT& rect, CWnd* parent, UINT id)
{
    LPCSTR cls = nullptr;
    // Each handle is loaded at most once per object, so calling CreatePane again reuses the loaded
    // library.
    if (m_hRichEdit20 == nullptr)
        m_hRichEdit20 = ::LoadLibraryA("RICHED20.DLL");
    if (m_hRichEdit20 != nullptr) {
        cls = "RichEdit20A";
    } else {
        if (m_hRichEdit32 == nullptr)
            m_hRichEdit32 = ::LoadLibraryA("RICHED32.DLL");
        if (m_hRichEdit32 != nullptr)
            cls = "RICHEDIT";
    }
    if (cls == nullptr)
        return FALSE;
    DWORD style = WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                  ES_AUTOHSCROLL | ES_WANTRETURN | ES_DISABLENOSCROLL;
    return CreateEx(0, cls, "", style, rect, parent, id);
}

void CHtmlSourceEdit::FreeLibraries()
{
    if (m_hRichEdit20 != nullptr)
        ::FreeLibrary(m_hRichEdit20);
    if (m_hRichEdit32 != nullptr)
        ::FreeLibrary(m_hRichEdit32);
    m_hRichEdit20 = m_hRichEdit32 = nullptr;
}
