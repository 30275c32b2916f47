// Message boxes of the note editor. They are owned by one process-wide window,
// the parent of the most recently created note editor, which the editor sets.
#pragma once

#include <windows.h>

void SetNoteMessageOwner(HWND owner);
HWND GetNoteMessageOwner();
// An error: caption "有错误发生", the hand icon and OK.
void ShowNoteError(LPCSTR text);
