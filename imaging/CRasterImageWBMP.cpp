#include "imaging/CRasterImageWBMP.h"

#include "imaging/CRasterFile.h"

bool CRasterImageWBMP::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

bool CRasterImageWBMP::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    BYTE header[4];
    if (stream->Read(header, 1, sizeof(header)) != sizeof(header))
        return Fail("Not a WBMP");
    if (header[0] != 0)
        return Fail("Unsupported WBMP type");
    if (header[2] == 0 || header[3] == 0)
        return Fail("Corrupted WBMP");
    if (!Create(header[2], header[3], 1, RASTER_FORMAT_WBMP))
        return Fail("WBMP Create failed");
    SetGrayPalette();
    // the index bytes are the file's bytes: 1 is white in both
    const DWORD rowBytes = (header[2] + 7u) / 8u;
    for (long y = header[3] - 1; y >= 0; --y)
        if (stream->Read(GetBits(static_cast<DWORD>(y)), 1, rowBytes) != rowBytes)
            return Fail("Corrupted WBMP");
    return true;
}

bool CRasterImageWBMP::Encode(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (GetWidth() > 255 || GetHeight() > 255 || GetBpp() != 1)
        return Fail("Can't save this image as WBMP");
    const BYTE header[4] = {0, 0, static_cast<BYTE>(GetWidth()), static_cast<BYTE>(GetHeight())};
    bool ok = stream->Write(header, 1, sizeof(header)) == sizeof(header);
    const DWORD rowBytes = (GetWidth() + 7) / 8;
    for (long y = static_cast<long>(GetHeight()) - 1; ok && y >= 0; --y)
        ok = stream->Write(GetBits(static_cast<DWORD>(y)), 1, rowBytes) == rowBytes;
    return ok ? true : Fail("cannot write WBMP");
}
