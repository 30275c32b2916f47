/*
 * Puts optional hooks in front of the system's message box and file dialogs, and keeps the
 * application name used as the box's caption. Each hook and the name live in a function-local
 * static. The setters return the hook they replace, and AfxShowMessageBox and AfxRunFileDialog
 * call the hook whenever one is set.
 */
#include "framework/AfxMessageBox.h"

#include "framework/CString.h"
#include "framework/CSystemLibrary.h"

namespace {
AfxMessageBoxHook& MessageBoxHook()
{
    static AfxMessageBoxHook hook;
    return hook;
}
AfxFileDialogHook& FileDialogHook()
{
    static AfxFileDialogHook hook;
    return hook;
}
CString& AppName()
{
    static CString name;
    return name;
}
} // namespace

AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook)
{
    AfxMessageBoxHook old = std::move(MessageBoxHook());
    MessageBoxHook() = std::move(hook);
    return old;
}

AfxFileDialogHook AfxSetFileDialogHook(AfxFileDialogHook hook)
{
    AfxFileDialogHook old = std::move(FileDialogHook());
    FileDialogHook() = std::move(hook);
    return old;
}

void AfxSetAppName(LPCSTR pszName)
{
    AppName() = pszName;
}

LPCSTR AfxGetAppName()
{
    return AppName();
}

int AfxShowMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType)
{
    if (MessageBoxHook())
        return MessageBoxHook()(hOwner, pszText, pszCaption, nType);
    return MessageBoxA(hOwner, pszText, pszCaption, nType);
}

int AfxMessageBox(LPCSTR pszText, UINT nType, UINT /*nIDHelp*/)
{
    // The owner is the active window; nIDHelp is not used.
    return AfxShowMessageBox(GetActiveWindow(), pszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

BOOL AfxRunFileDialog(bool bOpen, OPENFILENAMEA* pOfn)
{
    if (FileDialogHook())
        return FileDialogHook()(bOpen, pOfn);
    static CSystemLibrary dialogs("comdlg32.dll");
    // comdlg32 is loaded on the first call that no hook takes. When the export cannot be found,
    // the call returns FALSE.
    auto* run = bOpen ? dialogs.Get<decltype(GetOpenFileNameA)>("GetOpenFileNameA")
                      : dialogs.Get<decltype(GetSaveFileNameA)>("GetSaveFileNameA");
    return run != nullptr ? run(pOfn) : FALSE;
}
