#include "controls/ButtonLink.h"

#include "framework/CString.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

namespace {

BOOL ShellOpen(LPCSTR lpszTarget)
{
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = lpszTarget;
    info.nShow = SW_SHOWMAXIMIZED;
    return ::ShellExecuteExA(&info);
}

ButtonLinkShellFn g_pfnShell = &ShellOpen;

bool HasPrefixNoCase(const CString& str, LPCSTR lpszPrefix)
{
    int n = static_cast<int>(std::strlen(lpszPrefix));
    return str.GetLength() >= n && str.Left(n).CompareNoCase(lpszPrefix) == 0;
}

// The extensions the shell would run rather than open as a document.
const char* const kRunnable[] = {".exe", ".com", ".bat", ".cmd",        ".pif", ".scr", ".lnk",
                                 ".url", ".vbs", ".vbe", ".js",         ".jse", ".wsf", ".wsh",
                                 ".msi", ".msp", ".cpl", ".hta",        ".reg", ".inf", ".ps1",
                                 ".jar", ".dll", ".sys", ".application"};

} // namespace

BOOL IsOpenableLink(LPCSTR lpszTarget)
{
    if (lpszTarget == nullptr)
        return FALSE;
    CString str(lpszTarget);
    str.Trim();
    if (str.IsEmpty())
        return FALSE;
    if (HasPrefixNoCase(str, "http://") || HasPrefixNoCase(str, "https://") ||
        HasPrefixNoCase(str, "mailto:"))
        return TRUE;
    // Any other scheme (a colon after two or more letters) is refused; a
    // drive letter is one letter.
    int nColon = str.Find(':');
    if (nColon > 1)
        return FALSE;
    // Windows drops trailing dots and blanks from file names ("a.exe." runs a.exe).
    str.TrimRight(". ");
    int nDot = str.ReverseFind('.');
    int nSlash = str.FindOneOf("\\/") < 0 ? -1 : std::max(str.ReverseFind('\\'), str.ReverseFind('/'));
    if (nDot > nSlash) {
        CString strExt = str.Mid(nDot);
        for (const char* pszExt : kRunnable)
            if (strExt.CompareNoCase(pszExt) == 0)
                return FALSE;
    } else {
        // A file without an extension may be a program the shell runs.
        return FALSE;
    }
    return TRUE;
}

BOOL OpenButtonLink(LPCSTR lpszTarget)
{
    if (!IsOpenableLink(lpszTarget))
        return FALSE;
    return g_pfnShell(lpszTarget);
}

void SetButtonLinkShell(ButtonLinkShellFn pfn)
{
    g_pfnShell = pfn != nullptr ? pfn : &ShellOpen;
}
