/*
 * Reads text from the clipboard. AfxGetClipboardText opens it, tries CF_TEXT and then CF_OEMTEXT
 * through ReadClipboardFormat, and closes it again on every path once it is open.
 */
#include "framework/AfxClipboard.h"

#include <cstring>

namespace {

// The text of one format, bounded by its block's size.
BOOL ReadClipboardFormat(UINT nFormat, CString& strText)
{
    HANDLE hData = ::GetClipboardData(nFormat);
    const char* p = hData != nullptr ? static_cast<const char*>(::GlobalLock(hData)) : nullptr;
    if (p == nullptr)
        return FALSE;
    const int nLength = static_cast<int>(strnlen(p, ::GlobalSize(hData)));
    if (nFormat == CF_OEMTEXT) {
        ::OemToCharBuffA(p, strText.GetBufferSetLength(nLength), static_cast<DWORD>(nLength));
        strText.ReleaseBuffer(nLength);
    } else {
        strText = CString(p, nLength);
    }
    ::GlobalUnlock(hData);
    return TRUE;
}

} // namespace

BOOL AfxGetClipboardText(HWND hWndOwner, CString& strText)
{
    if (!::OpenClipboard(hWndOwner))
        return FALSE;
    const BOOL bFound = ReadClipboardFormat(CF_TEXT, strText) || ReadClipboardFormat(CF_OEMTEXT, strText);
    ::CloseClipboard();
    return bFound;
}
