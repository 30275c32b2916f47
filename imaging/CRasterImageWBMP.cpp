// The type, width and height fields are the format's multi-byte integers:
// seven bits a byte, most significant first, the top bit set on every byte
// but the last (200 is written 0x81 0x48).
#include "imaging/CRasterImageWBMP.h"

#include "imaging/RasterCodecIO.h"

#include <cstring>
#include <vector>

namespace {

// No picture of ours needs more than four bytes (28 bits) for a side.
const int kMaxIntegerBytes = 4;

bool ReadInteger(CRasterFile* stream, DWORD& value)
{
    value = 0;
    for (int i = 0; i < kMaxIntegerBytes; ++i) {
        const long c = stream->GetC();
        if (c < 0)
            return false;
        value = (value << 7) | static_cast<DWORD>(c & 0x7F);
        if (!(c & 0x80))
            return true;
    }
    return false;
}

void PutInteger(std::vector<BYTE>& out, DWORD value)
{
    BYTE bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<BYTE>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1)
        out.push_back(static_cast<BYTE>(bytes[--n] | 0x80));
    out.push_back(bytes[0]);
}

} // namespace

bool CRasterImageWBMP::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

bool CRasterImageWBMP::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    DWORD type = 0, width = 0, height = 0;
    if (!ReadInteger(stream, type) || stream->GetC() < 0)
        return Fail("Not a WBMP");
    if (type != 0)
        return Fail("Unsupported WBMP type");
    if (!ReadInteger(stream, width) || !ReadInteger(stream, height))
        return Fail("Not a WBMP");
    if (width == 0 || height == 0)
        return Fail("Corrupted WBMP");
    const DWORD rowBytes = (width + 7u) / 8u;
    if (static_cast<unsigned long long>(rowBytes) * height > raster_io::Remaining(stream))
        return Fail("Corrupted WBMP");
    if (!CreateDecoded(width, height, 1, RASTER_FORMAT_WBMP))
        // a caller's allowance says why in its own words
        return strcmp(GetLastError(), kOverAllowance) == 0 ? false : Fail("WBMP Create failed");
    SetGrayPalette();
    // the index bytes are the file's bytes: 1 is white in both
    for (long y = static_cast<long>(height) - 1; y >= 0; --y)
        if (!raster_io::ReadExact(stream, GetBits(static_cast<DWORD>(y)), rowBytes))
            return Fail("Corrupted WBMP");
    return true;
}

bool CRasterImageWBMP::Encode(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (GetWidth() > 255 || GetHeight() > 255 || GetBpp() != 1)
        return Fail("Can't save this image as WBMP");
    std::vector<BYTE> header = {0, 0};
    PutInteger(header, GetWidth());
    PutInteger(header, GetHeight());
    bool ok = raster_io::WriteExact(stream, header.data(), static_cast<DWORD>(header.size()));
    const DWORD rowBytes = (GetWidth() + 7) / 8;
    for (long y = static_cast<long>(GetHeight()) - 1; ok && y >= 0; --y)
        ok = raster_io::WriteExact(stream, GetBits(static_cast<DWORD>(y)), rowBytes);
    return ok ? true : Fail("cannot write WBMP");
}
