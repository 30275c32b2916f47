// CSafeFileWriter: the one way the program writes a file. The bytes go to a
// temporary file in the target's folder; Commit flushes it to disk and only
// then moves it over the target. Any failure, or a writer destroyed without
// Commit, removes the temporary file and leaves the target as it was.
//
// The first failure sticks: later writes do nothing and Commit returns it.
#pragma once

#include "document/FileStatus.h"
#include "framework/CString.h"

#include <string>

class CSafeFileWriter {
public:
    // The largest file the writer makes; zip offsets and the Win32 write
    // calls of the formats are 32-bit.
    static constexpr ULONGLONG MAX_FILE_BYTES = 0xFFFFFFFFull;

    CSafeFileWriter() = default;
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;
    ~CSafeFileWriter();

    // Creates the temporary file beside the target.
    FileStatus Open(LPCSTR pszTarget);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    FileStatus Write(const void* pData, size_t nSize);
    // Moves the write position (from the start); writing there overwrites.
    FileStatus SeekTo(ULONGLONG nPosition);
    ULONGLONG GetPosition() const { return m_nPosition; }
    // Marks the write failed with this status, as when a caller's own step
    // (an encoder) fails; Commit then discards.
    void Fail(FileStatus status);
    // Flushes what was written to disk and keeps the file open, the target
    // untouched; a failure discards, as any other.
    FileStatus Flush();
    // Flushes, closes and replaces the target; or discards after a failure.
    FileStatus Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    FileStatus GetStatus() const { return m_status; }

private:
    FileStatus Stop(FileStatus fallback);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strTarget;
    CString m_strTemporary;
    ULONGLONG m_nPosition = 0;
    ULONGLONG m_nSize = 0;
    FileStatus m_status = FileStatus::Ok;
};

// The bytes as the file's whole content, through a CSafeFileWriter.
FileStatus WriteWholeFile(LPCSTR pszPath, const void* pData, size_t nSize);
