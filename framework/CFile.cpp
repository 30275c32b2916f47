/*
 * Wraps a Win32 file handle. INVALID_HANDLE_VALUE marks a closed file. Open maps the mode, share
 * and create flags onto CreateFileA and records the full path; Close releases the handle and
 * clears the name; the destructor calls Close. The other calls work directly on the handle and
 * report failure as 0, FALSE or all-ones instead of throwing.
 */
#include "framework/CFile.h"

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags)
{
    // Reopening first closes any handle already held.
    Close();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;

    DWORD access = 0;
    // The low two bits choose access; the value 3 is rejected.
    switch (nOpenFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return FALSE;
    }
    DWORD share = 0;
    // Bits 0x70 choose sharing; any value not listed fails the open.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive:
        share = 0;
        break;
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        return FALSE;
    }
    DWORD creation = OPEN_EXISTING;
    // modeCreate alone truncates an existing file; with modeNoTruncate an existing file is opened
    // as it is.
    if (nOpenFlags & modeCreate)
        creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    // The handle is inheritable unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) == 0};

    HANDLE h = CreateFileA(lpszFileName, access, share, &sa, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hFile = h;
    char full[MAX_PATH * 2];
    // When the buffer is too small, n is the size it would need, which fails the check, so the
    // name as given is kept.
    DWORD n = GetFullPathNameA(lpszFileName, sizeof(full), full, nullptr);
    m_strFileName = (n > 0 && n < sizeof(full)) ? full : lpszFileName;
    return TRUE;
}

void CFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    DWORD got = 0;
    // A closed file, an error and the end of the file all give 0.
    if (!IsOpen() || nCount == 0 || !ReadFile(m_hFile, lpBuf, nCount, &got, nullptr))
        return 0;
    return got;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!IsOpen())
        return FALSE;
    // A zero-byte write succeeds without touching the file.
    if (nCount == 0)
        return TRUE;
    DWORD written = 0;
    // A short write counts as failure.
    return WriteFile(m_hFile, lpBuf, nCount, &written, nullptr) && written == nCount;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    // nFrom indexes methods, so values above end are rejected first; failure returns all ones.
    if (!IsOpen() || nFrom > end || !SetFilePointerEx(m_hFile, dist, &pos, methods[nFrom]))
        return static_cast<ULONGLONG>(-1);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero = {}, pos = {};
    // A zero move from the current position reads the position; failure gives 0, which looks like
    // the start.
    if (!IsOpen() || !SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
        return 0;
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size = {};
    if (!IsOpen() || !GetFileSizeEx(m_hFile, &size))
        return 0;
    return static_cast<ULONGLONG>(size.QuadPart);
}

BOOL CFile::SetLength(ULONGLONG dwNewLen)
{
    // Moves the pointer to the new length and sets the end there, which may shorten or extend the
    // file; the pointer stays at the new end.
    return Seek(static_cast<LONGLONG>(dwNewLen), begin) == dwNewLen && SetEndOfFile(m_hFile);
}

BOOL CFile::Flush()
{
    return IsOpen() && FlushFileBuffers(m_hFile);
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('\\');
    int other = m_strFileName.ReverseFind('/');
    // The last separator of either kind is used; with none, -1 + 1 gives the whole name. Example:
    // "C:\a/b.txt" gives "b.txt".
    return m_strFileName.Mid((slash > other ? slash : other) + 1);
}

BOOL CFile::Remove(LPCSTR lpszFileName)
{
    return DeleteFileA(lpszFileName);
}

BOOL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    return MoveFileA(lpszOldName, lpszNewName);
}
