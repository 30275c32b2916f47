// Opening the link of a button or a label: through the program's one link
// opener, and only what is plainly a web or mail address or a document
// (programs, scripts and other schemes are refused without a question).
#pragma once

#include "framework/AfxTypes.h"

// Whether the target is plain enough to open (CLinkOpener::IsPlain).
BOOL IsOpenableLink(LPCSTR lpszTarget);

// Opens an openable link with the shell's "open" verb, maximised; FALSE when
// refused or when nothing opened it.
BOOL OpenButtonLink(LPCSTR lpszTarget);

// Tests replace the shell's "open" call (null restores it).
using ButtonLinkShellFn = BOOL (*)(LPCSTR lpszTarget);
void SetButtonLinkShell(ButtonLinkShellFn pfn);
