// The byte stream under every codec of the raster image library: one decoder
// or encoder works on a disk file and on a block of memory alike.
#pragma once

#include "framework/AfxTypes.h"

#include <cstdio>

class CRasterFile {
public:
    CRasterFile() = default;
    virtual ~CRasterFile() = default;
    // Streams are handed around by pointer, never copied.
    CRasterFile(const CRasterFile&) = delete;
    CRasterFile& operator=(const CRasterFile&) = delete;

    virtual bool Close() = 0;
    // Returns the number of whole items read or written.
    virtual DWORD Read(void* buffer, DWORD size, DWORD count) = 0;
    virtual DWORD Write(const void* buffer, DWORD size, DWORD count) = 0;
    // origin: SEEK_SET (0), SEEK_CUR (1) or SEEK_END (2)
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual long Error() = 0;
    virtual bool PutC(unsigned char c);
    // The next byte as 0..255, or -1 at the end.
    virtual long GetC() = 0;
};
