// CMappedFile: a whole file seen through a read-only view of a file mapping.
// The view's pages are the file's own, read on demand: they are not the
// process's private memory, so a large file costs no copy of itself. The
// file stays open, others may read it but not write it, until the view is
// closed.
#pragma once

#include "document/FileStatus.h"
#include "framework/CFile.h"

#include <cstddef>

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the file: Ok, or why it cannot be read, as ReadWholeFile says it
    // (missing, locked, no access, larger than nMaxBytes: TooLarge). An empty
    // file is Ok, with no bytes.
    FileStatus Open(LPCSTR pszPath, size_t nMaxBytes);
    void Close();

    // The file's bytes (null when it is empty or not open); they end at
    // GetSize(), with no terminator.
    const char* GetData() const { return m_pView; }
    size_t GetSize() const { return m_nSize; }

private:
    CFile m_file;
    HANDLE m_hMapping = nullptr;
    const char* m_pView = nullptr;
    size_t m_nSize = 0;
};
