// CFile: an unbuffered binary file over a Win32 file handle. Unlike the
// framework it is modelled on, nothing here throws: Open and Write report
// failure in their results, so a caller can tell a full disk from success.
#pragma once

#include "framework/CObject.h"
#include "framework/CString.h"

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // Opens or creates the file; false (and the file stays closed) on failure.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags);
    virtual void Close();
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    // The number of bytes read; 0 at the end of the file or on an error.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // False unless every byte was written.
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    // The new position, or (ULONGLONG)-1 when the seek failed.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetPosition() const;
    ULONGLONG GetLength() const;
    BOOL SetLength(ULONGLONG dwNewLen);
    BOOL Flush();

    const CString& GetFilePath() const { return m_strFileName; }
    // The name after the last backslash or slash.
    CString GetFileName() const;

    static BOOL Remove(LPCSTR lpszFileName);
    static BOOL Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

private:
    CString m_strFileName;
};
