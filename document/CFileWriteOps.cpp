/*
 * Implements the system set of disk operations as thin Win32 calls, and keeps a process-wide
 * pointer to the set in use. Install swaps that pointer and falls back to the system set on null,
 * so Current always has a set to return.
 */
#include "document/CFileWriteOps.h"

namespace {

CFileWriteOps g_systemOps;
// Starts at the system set, and Install never leaves it null.
CFileWriteOps* g_pInstalled = &g_systemOps;

} // namespace

HANDLE CFileWriteOps::CreateTemporary(LPCSTR pszFolder, CString& strPath)
{
    // Said plainly here, since the temporary name's failure does not always
    // tell a missing folder from other faults.
    const DWORD attributes = ::GetFileAttributesA(pszFolder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    char temporary[MAX_PATH];
    // With a unique number of 0, GetTempFileNameA also creates the empty file, so a failed open
    // below must delete it.
    if (::GetTempFileNameA(pszFolder, TEMPORARY_PREFIX, 0, temporary) == 0)
        return INVALID_HANDLE_VALUE;
    HANDLE hFile =
        ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        // The error is saved before DeleteFileA, which could overwrite it, and is then restored
        // for the caller.
        const DWORD error = ::GetLastError();
        ::DeleteFileA(temporary);
        ::SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    strPath = temporary;
    return hFile;
}

BOOL CFileWriteOps::Write(HANDLE hFile, const void* pData, DWORD nSize)
{
    DWORD written = 0;
    if (!::WriteFile(hFile, pData, nSize, &written, nullptr))
        return FALSE;
    // A short write that reports no failure is given ERROR_DISK_FULL, so callers see the same
    // error as for a failed full write.
    if (written != nSize) {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileWriteOps::Seek(HANDLE hFile, ULONGLONG nPosition)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(nPosition);
    // Moves to an absolute offset from the start of the file; the new position is not returned.
    return ::SetFilePointerEx(hFile, to, nullptr, FILE_BEGIN);
}

BOOL CFileWriteOps::Flush(HANDLE hFile)
{
    return ::FlushFileBuffers(hFile);
}

BOOL CFileWriteOps::Close(HANDLE hFile)
{
    return ::CloseHandle(hFile);
}

BOOL CFileWriteOps::Replace(LPCSTR pszTemporary, LPCSTR pszTarget)
{
    // A read-only file is not replaced, whatever the file system allows.
    const DWORD attributes = ::GetFileAttributesA(pszTarget);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // REPLACE_EXISTING lets the move overwrite the target, and WRITE_THROUGH makes the call return
    // only after the move has been flushed.
    return ::MoveFileExA(pszTemporary, pszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

BOOL CFileWriteOps::Delete(LPCSTR pszPath)
{
    return ::DeleteFileA(pszPath);
}

CFileWriteOps& CFileWriteOps::Current()
{
    return *g_pInstalled;
}

CFileWriteOps* CFileWriteOps::Install(CFileWriteOps* pOps)
{
    CFileWriteOps* previous = g_pInstalled;
    g_pInstalled = pOps != nullptr ? pOps : &g_systemOps;
    // Returns null when the system set was the one replaced, so Install(previous) puts back
    // exactly what was there before.
    return previous == &g_systemOps ? nullptr : previous;
}

HANDLE CFileWriteOps::OpenExisting(LPCSTR pszPath)
{
    // OPEN_EXISTING fails if the file is absent; FILE_SHARE_READ lets others read the file, but
    // not write it, while it is held.
    return ::CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL CFileWriteOps::Truncate(HANDLE hFile)
{
    return ::SetEndOfFile(hFile);
}
