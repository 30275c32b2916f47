#include "document/SafeFile.h"

#include "framework/CFile.h"

#include <algorithm>

namespace {

long long s_nSimulatedSpace = -1;

CString FolderOf(LPCSTR pszPath)
{
    const CString path = pszPath;
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash >= 0 ? path.Left(slash + 1) : CString(".");
}

} // namespace

bool ReadWholeFile(LPCSTR pszPath, size_t nMaxBytes, std::string& content)
{
    content.clear();
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    const ULONGLONG length = file.GetLength();
    if (length == static_cast<ULONGLONG>(-1) || length > nMaxBytes)
        return false;
    content.resize(static_cast<size_t>(length));
    size_t done = 0;
    while (done < content.size()) {
        const UINT got = file.Read(&content[done], static_cast<UINT>(content.size() - done));
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

CString CreateTemporaryBeside(LPCSTR pszTarget)
{
    char temporary[MAX_PATH];
    if (GetTempFileNameA(FolderOf(pszTarget), "qlm", 0, temporary) == 0)
        return CString();
    return temporary;
}

// A read-only target is refused as Windows refuses it (Wine would replace
// it); the reason stays in the thread's last error for the caller.
bool ReplaceWithTemporary(LPCSTR pszTemporary, LPCSTR pszTarget)
{
    const DWORD dwAttributes = GetFileAttributesA(pszTarget);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
        SetLastError(ERROR_ACCESS_DENIED);
    else if (MoveFileExA(pszTemporary, pszTarget, MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD dwError = GetLastError();
    DeleteFileA(pszTemporary);
    SetLastError(dwError);
    return false;
}

bool WriteWholeFile(LPCSTR pszPath, const void* pData, size_t nSize)
{
    const CString temporary = CreateTemporaryBeside(pszPath);
    if (temporary.IsEmpty())
        return false;
    bool written = false;
    {
        CFile file;
        if (file.Open(temporary, CFile::modeCreate | CFile::modeWrite))
            written = nSize <= 0xFFFFFFFFu &&
                      (s_nSimulatedSpace < 0 || static_cast<long long>(nSize) <= s_nSimulatedSpace) &&
                      file.Write(pData, static_cast<UINT>(nSize)) && file.Flush();
    }
    if (!written) {
        DeleteFileA(temporary);
        return false;
    }
    return ReplaceWithTemporary(temporary, pszPath);
}

void SimulateDiskSpace(long long nBytes)
{
    s_nSimulatedSpace = nBytes;
}
