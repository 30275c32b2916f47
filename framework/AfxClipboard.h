// Reading text from the system clipboard.
#pragma once

#include "framework/CString.h"

// The clipboard's plain text (CF_TEXT, or CF_OEMTEXT turned into the ANSI
// code page when that is all there is), opened for hWndOwner. The text ends
// at its terminating zero or at the end of the clipboard's block, whichever
// comes first: a block that another program left unterminated is not read
// beyond its size. FALSE when the clipboard cannot be opened or holds no text.
BOOL AfxGetClipboardText(HWND hWndOwner, CString& strText);
