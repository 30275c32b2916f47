// Opening the link of a button. Only web and mail addresses and local
// documents are opened; programs, scripts and other schemes are refused.
//
// TODO: the map view's link opener serves map links by the same rules; once
// it is in canvas/, OpenButtonLink goes through it.
#pragma once

#include "framework/AfxTypes.h"

// http:, https:, mailto: addresses and local documents (anything without a
// scheme whose extension is not one of a program or script).
BOOL IsOpenableLink(LPCSTR lpszTarget);

// Opens an openable link with the shell's "open" verb, maximised and without
// the shell's error UI; FALSE when refused or when the shell fails.
BOOL OpenButtonLink(LPCSTR lpszTarget);

// Tests replace the shell call (null restores it).
using ButtonLinkShellFn = BOOL (*)(LPCSTR lpszTarget);
void SetButtonLinkShell(ButtonLinkShellFn pfn);
