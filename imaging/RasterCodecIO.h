// Reading and writing helpers shared by the codecs: whole reads and writes
// (a short one is a damaged file or a full disk, never a success) and
// little-endian fields.
#pragma once

#include "imaging/CRasterFile.h"

#include <cstring>

namespace raster_io {

inline bool ReadExact(CRasterFile* stream, void* buffer, DWORD bytes)
{
    return bytes == 0 || stream->Read(buffer, 1, bytes) == bytes;
}

inline bool WriteExact(CRasterFile* stream, const void* buffer, DWORD bytes)
{
    return bytes == 0 || stream->Write(buffer, 1, bytes) == bytes;
}

// Bytes between the position and the end of the data; 0 when unknown.
inline unsigned long long Remaining(CRasterFile* stream)
{
    const long size = stream->Size();
    const long pos = stream->Tell();
    return size > pos && pos >= 0 ? static_cast<unsigned long long>(size - pos) : 0;
}

// Moves forward by bytes, which must lie inside the data.
inline bool Skip(CRasterFile* stream, unsigned long long bytes)
{
    return bytes == 0 || (bytes <= Remaining(stream) && stream->Seek(static_cast<long>(bytes), SEEK_CUR));
}

inline WORD Word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

inline DWORD Dword(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

inline void PutWord(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

inline void PutDword(BYTE* p, DWORD v)
{
    PutWord(p, static_cast<WORD>(v));
    PutWord(p + 2, static_cast<WORD>(v >> 16));
}

} // namespace raster_io
