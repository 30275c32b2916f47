#include "framework/AfxHostPath.h"

#include "framework/CSystemLibrary.h"

#include <string>

namespace {

// Wine's own export of kernel32: the DOS path of a Unix path (in the Unix
// side's UTF-8), in memory of the process heap; null when it has none.
using DosFileNameProc = WCHAR*(LPCSTR);

std::wstring Widen(const CString& strText, UINT nCodePage)
{
    const int n = ::MultiByteToWideChar(nCodePage, 0, strText, strText.GetLength(), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(nCodePage, 0, strText, strText.GetLength(), wide.data(), n);
    return wide;
}

// The text in a code page; false when a character has no form there.
bool Narrow(const std::wstring& text, UINT nCodePage, std::string& out)
{
    BOOL lossy = FALSE;
    BOOL* pLossy = nCodePage == CP_UTF8 ? nullptr : &lossy;
    const DWORD flags = nCodePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(nCodePage, flags, text.data(), size, nullptr, 0, nullptr, pLossy);
    out.assign(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(nCodePage, flags, text.data(), size, out.data(), n, nullptr, pLossy);
    return !lossy;
}

} // namespace

CString AfxWindowsPathOf(const CString& strPath)
{
    if (strPath.GetLength() < 2 || strPath[0] != '/' || strPath[1] == '/')
        return strPath;
    static CSystemLibrary kernel("kernel32.dll");
    auto* dosFileName = kernel.Get<DosFileNameProc>("wine_get_dos_file_name");
    std::string unixPath;
    if (dosFileName == nullptr || !Narrow(Widen(strPath, CP_ACP), CP_UTF8, unixPath))
        return strPath;
    WCHAR* dosPath = dosFileName(unixPath.c_str());
    if (dosPath == nullptr)
        return strPath;
    std::string windowsPath;
    // A name the program's code page cannot spell stays as it was given.
    const bool spelt = Narrow(dosPath, CP_ACP, windowsPath);
    ::HeapFree(::GetProcessHeap(), 0, dosPath);
    return spelt ? CString(windowsPath.c_str()) : strPath;
}
