// CFileWriteOps: the disk operations a safe write is made of. Every write
// of the program goes through the installed set, which is the system's
// unless a test installs one that fails on purpose (a full disk, a locked
// target) to check what the writers report and keep.
#pragma once

#include "framework/CString.h"

class CFileWriteOps {
public:
    // How the names of temporary files begin ("qlm1A2B.tmp"); one left by
    // a process that ended before its commit is of no use to anyone.
    static constexpr const char* TEMPORARY_PREFIX = "qlm";

    virtual ~CFileWriteOps() = default;

    // A new temporary file in the folder (ending in a backslash), open for
    // writing; INVALID_HANDLE_VALUE with the last error set on failure.
    virtual HANDLE CreateTemporary(LPCSTR pszFolder, CString& strPath);
    virtual BOOL Write(HANDLE hFile, const void* pData, DWORD nSize);
    virtual BOOL Seek(HANDLE hFile, ULONGLONG nPosition);
    virtual BOOL Flush(HANDLE hFile);
    virtual BOOL Close(HANDLE hFile);
    // Moves the finished temporary file over the target.
    virtual BOOL Replace(LPCSTR pszTemporary, LPCSTR pszTarget);
    virtual BOOL Delete(LPCSTR pszPath);
    // An existing file open for writing in place (a journal appended to);
    // INVALID_HANDLE_VALUE with the last error set on failure.
    virtual HANDLE OpenExisting(LPCSTR pszPath);
    // Cuts the file off at the current write position.
    virtual BOOL Truncate(HANDLE hFile);

    // The set in use.
    static CFileWriteOps& Current();
    // Installs a set (null: the system's again); returns the one it replaces.
    static CFileWriteOps* Install(CFileWriteOps* pOps);
};
