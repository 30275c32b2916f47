// A raster stream over a C runtime FILE stream. A stream handed to the
// constructor stays the caller's (it is never closed here); one opened with
// Open is closed by Close or the destructor.
#pragma once

#include "imaging/CRasterFile.h"

class CRasterIOFile : public CRasterFile {
public:
    explicit CRasterIOFile(FILE* fp = nullptr);
    ~CRasterIOFile() override;

    bool Open(const TCHAR* filename, const TCHAR* mode);
    bool Close() override;
    DWORD Read(void* buffer, DWORD size, DWORD count) override;
    DWORD Write(const void* buffer, DWORD size, DWORD count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    bool PutC(unsigned char c) override;
    long GetC() override;

protected:
    FILE* m_fp;
    bool m_closeFile;
};
