/*
 * Holds one process-wide owner window, set by the editor, and shows note error boxes over it.
 */
#include "notes/NoteMessages.h"

#include "framework/AfxMessageBox.h"

namespace {
HWND g_owner = nullptr;
}

void SetNoteMessageOwner(HWND owner)
{
    g_owner = owner;
}

HWND GetNoteMessageOwner()
{
    return g_owner;
}

void ShowNoteError(LPCSTR text)
{
    AfxShowMessageBox(g_owner, text, "有错误发生", MB_ICONHAND | MB_OK);
}
