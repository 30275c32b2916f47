// Message boxes and common file dialogs go through replaceable hooks, so that
// tests answer them without a window blocking the run.
#pragma once

#include "framework/AfxTypes.h"

#include <commdlg.h>
#include <functional>

// (owner, text, caption, MB_* type) -> the button id (IDOK, IDYES...)
using AfxMessageBoxHook = std::function<int(HWND, LPCSTR, LPCSTR, UINT)>;
// (open rather than save, the dialog's settings) -> TRUE when a file was chosen
using AfxFileDialogHook = std::function<BOOL(bool, OPENFILENAMEA*)>;

// Installs a hook and returns the one it replaces; an empty hook restores the
// system's own dialogs.
AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook);
AfxFileDialogHook AfxSetFileDialogHook(AfxFileDialogHook hook);

// The caption of AfxMessageBox: the application's name.
void AfxSetAppName(LPCSTR pszName);
LPCSTR AfxGetAppName();

// Shows a message box (or asks the hook) with the given caption.
int AfxShowMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType);
// Shows a message box owned by the active window with the application's name as caption.
int AfxMessageBox(LPCSTR pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Runs GetOpenFileName or GetSaveFileName (or asks the hook).
BOOL AfxRunFileDialog(bool bOpen, OPENFILENAMEA* pOfn);
