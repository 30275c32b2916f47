// Windows bitmap files.
#include "imaging/CRasterImageBMP.h"

#include "imaging/RasterCodecIO.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using namespace raster_io;

namespace {

const WORD kSignature = 0x4D42; // "BM"
const DWORD kFileHeaderSize = 14;
const DWORD kCoreHeaderSize = 12;
// the longer headers: with the three colour masks, and with the alpha mask too
const DWORD kMaskedHeaderSize = 52;
const DWORD kAlphaHeaderSize = 56;
// A run-length coded picture can cover far more pixels than it has bytes
// (end-of-line and delta codes skip whole rows), but not without bound.
const unsigned long long kMaxRlePixelsPerByte = 65536;

unsigned long long RowBytes(unsigned long long width, DWORD bpp)
{
    return (width * bpp + 31) / 32 * 4;
}

// The bits of a channel scaled to 0..255 (a mask of more than 8 bits keeps
// its top 8).
BYTE MaskedChannel(DWORD value, DWORD mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    int bits = 0;
    while (bits + shift < 32 && ((mask >> (shift + bits)) & 1))
        ++bits;
    const DWORD v = (value & mask) >> shift;
    if (bits >= 8)
        return static_cast<BYTE>(v >> (bits - 8));
    return static_cast<BYTE>(v * 255 / ((1u << bits) - 1));
}

// Row and column of the run-length decoders; a row outside the picture keeps
// the one selected before, and nothing is written past the row's end.
class RleCursor {
public:
    RleCursor(CRasterImage& image) : m_image(image), m_rowBytes(image.GetEffWidth()) { Select(0); }
    void Select(long row)
    {
        if (row >= 0 && row < static_cast<long>(m_image.GetHeight()))
            m_bits = m_image.GetBits(static_cast<DWORD>(row));
        m_row = row;
    }
    void NextLine()
    {
        m_column = 0;
        Select(m_row + 1);
    }
    void Delta(long dx, long dy)
    {
        m_column += dx;
        Select(m_row + dy);
    }
    void Put(BYTE value)
    {
        if (m_column >= 0 && static_cast<DWORD>(m_column) < m_rowBytes)
            m_bits[m_column] = value;
    }
    void PutNibble(BYTE value, bool high)
    {
        if (m_column < 0 || static_cast<DWORD>(m_column) >= m_rowBytes)
            return;
        if (high)
            m_bits[m_column] = static_cast<BYTE>(value & 0xF0);
        else
            m_bits[m_column] |= static_cast<BYTE>(value & 0x0F);
    }
    long& Column() { return m_column; }

private:
    CRasterImage& m_image;
    DWORD m_rowBytes;
    BYTE* m_bits = nullptr;
    long m_row = 0;
    long m_column = 0;
};

} // namespace

bool CRasterImageBMP::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

bool CRasterImageBMP::ReadBitmapInfo(CRasterFile* stream, BITMAPINFOHEADER* header)
{
    DWORD masks[4];
    return ReadBitmapInfo(stream, header, masks);
}

bool CRasterImageBMP::ReadBitmapInfo(CRasterFile* stream, BITMAPINFOHEADER* header, DWORD* masks)
{
    if (!stream || !header || !masks)
        return false;
    memset(masks, 0, 4 * sizeof(DWORD));
    BYTE raw[sizeof(BITMAPINFOHEADER)] = {};
    if (!ReadExact(stream, raw, 4))
        return false;
    const DWORD size = Dword(raw);
    memset(header, 0, sizeof(*header));
    if (size == kCoreHeaderSize) {
        if (!ReadExact(stream, raw + 4, kCoreHeaderSize - 4))
            return false;
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = Word(raw + 4);
        header->biHeight = static_cast<SHORT>(Word(raw + 6));
        header->biPlanes = Word(raw + 8);
        header->biBitCount = Word(raw + 10);
    } else {
        if (size < sizeof(BITMAPINFOHEADER) || !ReadExact(stream, raw + 4, sizeof(raw) - 4))
            return false;
        memcpy(header, raw, sizeof(*header));
        if (size != sizeof(BITMAPINFOHEADER)) {
            // A longer header is taken for plain uncompressed pixels, and for
            // 16- and 32-bit bit fields, whose masks (red, green, blue, and
            // alpha in the later headers) it holds.
            const DWORD expected =
                static_cast<DWORD>(std::abs(static_cast<long long>(header->biHeight)) *
                                   RowBytes(static_cast<DWORD>(header->biWidth), header->biBitCount));
            const bool plain = header->biSizeImage == expected && header->biPlanes == 1 &&
                               header->biCompression == BI_RGB && header->biClrUsed == 0;
            const bool fields = header->biCompression == BI_BITFIELDS && header->biPlanes == 1 &&
                                (header->biBitCount == 16 || header->biBitCount == 32) &&
                                size >= kMaskedHeaderSize;
            if (!plain && !fields)
                return false;
            const DWORD kept = std::min<DWORD>(size, kAlphaHeaderSize) - sizeof(BITMAPINFOHEADER);
            BYTE raw[kAlphaHeaderSize - sizeof(BITMAPINFOHEADER)] = {};
            if (!ReadExact(stream, raw, kept) || !Skip(stream, size - sizeof(BITMAPINFOHEADER) - kept))
                return false;
            if (fields)
                for (DWORD i = 0; i < kept / 4; ++i)
                    masks[i] = Dword(raw + 4 * i);
            header->biSize = sizeof(BITMAPINFOHEADER);
        }
    }
    if (header->biSizeImage == 0)
        header->biSizeImage =
            static_cast<DWORD>(RowBytes(static_cast<DWORD>(header->biWidth), header->biBitCount) *
                               static_cast<DWORD>(std::abs(static_cast<long long>(header->biHeight))));
    if (header->biClrUsed == 0 && header->biBitCount <= 8)
        header->biClrUsed = 1u << header->biBitCount;
    return true;
}

bool CRasterImageBMP::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    const long start = stream->Tell();
    BYTE fileHeader[kFileHeaderSize];
    if (!ReadExact(stream, fileHeader, sizeof(fileHeader)))
        return Fail("Not a BMP");
    DWORD offset = Dword(fileHeader + 10);
    if (Word(fileHeader) != kSignature) {
        // a bitmap as stored in a resource: the header comes first
        offset = 0;
        if (!stream->Seek(start, SEEK_SET))
            return Fail("Not a BMP");
    }
    BYTE sizeField[4];
    const long headerPos = stream->Tell();
    const bool core = ReadExact(stream, sizeField, 4) && Dword(sizeField) == kCoreHeaderSize;
    stream->Seek(headerPos, SEEK_SET);
    BITMAPINFOHEADER header;
    DWORD masks[4] = {};
    if (!ReadBitmapInfo(stream, &header, masks))
        return Fail("Error reading BMP info");
    const WORD bpp = header.biBitCount;
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == LONG_MIN ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return Fail("Error reading BMP info");
    const bool topDown = header.biHeight < 0;
    if (topDown)
        header.biHeight = -header.biHeight;

    if (m_info.escape == -1) {
        // the caller asked for the size only
        m_head.biWidth = header.biWidth;
        m_head.biHeight = header.biHeight;
        SetLastError("output dimensions returned");
        return true;
    }
    // Pixels stored plainly must all be there before memory is taken for them.
    const unsigned long long width = static_cast<DWORD>(header.biWidth);
    const unsigned long long height = static_cast<DWORD>(header.biHeight);
    const unsigned long long available = Remaining(stream);
    const bool rle = header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4;
    const unsigned long long needed = rle ? width * height / kMaxRlePixelsPerByte
                                          : (bpp == 16 ? (width + 1) / 2 * 4 : RowBytes(width, bpp)) * height;
    if (needed > available)
        return Fail("BMP data is truncated");

    if (!CreateDecoded(header.biWidth, header.biHeight, bpp, RASTER_FORMAT_BMP))
        // a caller's allowance says why in its own words
        return strcmp(GetLastError(), kOverAllowance) == 0 ? false : Fail("Can't allocate memory");
    m_head.biXPelsPerMeter = header.biXPelsPerMeter;
    m_head.biYPelsPerMeter = header.biYPelsPerMeter;
    m_info.xDpi = static_cast<long>(header.biXPelsPerMeter * 0.0254 + 0.5);
    m_info.yDpi = static_cast<long>(header.biYPelsPerMeter * 0.0254 + 0.5);
    if (m_info.escape)
        return Fail("Cancelled");
    // after a 40-byte header the bit-field masks follow it, before any colour table
    if (header.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32) && masks[0] == 0 && masks[1] == 0 &&
        masks[2] == 0) {
        BYTE raw[12];
        if (!ReadExact(stream, raw, sizeof(raw)))
            return Fail("BMP data is truncated");
        for (int i = 0; i < 3; ++i)
            masks[i] = Dword(raw + 4 * i);
    }
    if (!ReadPalette(stream, header, core, offset == 0))
        return false;
    if (m_info.escape)
        return Fail("Cancelled");
    if (!ReadPixels(stream, header, start, offset, masks))
        return false;
    if (topDown)
        Flip();
    return true;
}

// The colour table holds the file's colours-used entries; only as many as
// the depth can address are kept. When no data offset says where the pixels
// start, the rest of the table (and any table of a true-colour bitmap) is
// skipped.
bool CRasterImageBMP::ReadPalette(CRasterFile* stream, const BITMAPINFOHEADER& header, bool core,
                                  bool skipRest)
{
    const DWORD entrySize = core ? 3 : 4;
    const DWORD kept = IsIndexed() ? std::min<DWORD>(header.biClrUsed, GetNumColors()) : 0;
    std::vector<BYTE> raw(static_cast<size_t>(kept) * entrySize);
    if (!ReadExact(stream, raw.data(), static_cast<DWORD>(raw.size())))
        return Fail("BMP data is truncated");
    RGBQUAD* palette = GetPalette();
    for (DWORD i = 0; i < kept; ++i) {
        palette[i].rgbBlue = raw[i * entrySize];
        palette[i].rgbGreen = raw[i * entrySize + 1];
        palette[i].rgbRed = raw[i * entrySize + 2];
        palette[i].rgbReserved = 0;
    }
    InvalidateNearestColor();
    if (skipRest && !Skip(stream, static_cast<unsigned long long>(header.biClrUsed - kept) * entrySize))
        return Fail("BMP data is truncated");
    return true;
}

bool CRasterImageBMP::ReadPixels(CRasterFile* stream, const BITMAPINFOHEADER& header, long start,
                                 DWORD offset, const DWORD* masks)
{
    const unsigned long long pixelsAt = static_cast<unsigned long long>(start) + offset;
    if (offset != 0 && (pixelsAt > LONG_MAX || !stream->Seek(static_cast<long>(pixelsAt), SEEK_SET)))
        return Fail("BMP data is truncated");
    const DWORD width = GetWidth();
    const DWORD height = GetHeight();
    switch (header.biBitCount) {
    case 32: {
        if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
            return Fail("unknown compression");
        std::vector<BYTE> raw;
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        try {
            raw.resize(bytes);
        } catch (...) {
            return Fail("can't allocate memory");
        }
        if (!ReadExact(stream, raw.data(), static_cast<DWORD>(bytes)))
            return Fail("BMP data is truncated");
        if (header.biCompression == BI_BITFIELDS)
            ReadMaskedPixels(raw.data(), masks);
        else
            Bitfield2RGB(raw.data(), 0, 0, 0, 32);
        return true;
    }
    case 24:
        if (header.biCompression != BI_RGB)
            return Fail("unknown compression");
        return ReadExact(stream, GetBits(0), m_head.biSizeImage) || Fail("BMP data is truncated");
    case 16: {
        if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
            return Fail("unknown compression");
        // the 16-bit rows are read into the start of the larger 24-bit rows and widened in place
        const DWORD bytes = (width + 1) / 2 * 4 * height;
        if (!ReadExact(stream, GetBits(0), bytes))
            return Fail("BMP data is truncated");
        if (header.biCompression == BI_BITFIELDS) {
            // the alpha first: widening the colours overwrites the words
            if (masks[3])
                ReadAlphaMask(GetBits(0), static_cast<size_t>((width + 1) / 2) * 4, 2, masks[3]);
            Bitfield2RGB(GetBits(0), masks[0], masks[1], masks[2], 16);
        } else
            Bitfield2RGB(GetBits(0), 0x7C00, 0x03E0, 0x001F, 16);
        return true;
    }
    default:
        switch (header.biCompression) {
        case BI_RGB:
            return ReadExact(stream, GetBits(0), m_head.biSizeImage) || Fail("BMP data is truncated");
        case BI_RLE8:
            return ReadRle8(stream);
        case BI_RLE4:
            return ReadRle4(stream);
        default:
            return Fail("compression type not supported");
        }
    }
}

// 32-bit pixels whose channels lie where the masks say; an alpha mask (of the
// longer headers) gives the picture an alpha plane.
void CRasterImageBMP::ReadMaskedPixels(const BYTE* raw, const DWORD* masks)
{
    const long width = static_cast<long>(GetWidth()), height = static_cast<long>(GetHeight());
    if (masks[3])
        ReadAlphaMask(raw, static_cast<size_t>(width) * 4, 4, masks[3]);
    for (long y = 0; y < height; ++y) {
        BYTE* row = GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < width; ++x) {
            const DWORD v = Dword(raw + (static_cast<size_t>(y) * width + x) * 4);
            row[3 * x] = MaskedChannel(v, masks[2]);
            row[3 * x + 1] = MaskedChannel(v, masks[1]);
            row[3 * x + 2] = MaskedChannel(v, masks[0]);
        }
    }
}

// Alpha of fewer than 8 bits spreads over the whole range: A1 gives 0 and
// 255, A4 steps of 17.
void CRasterImageBMP::ReadAlphaMask(const BYTE* raw, size_t stride, int pixelBytes, DWORD mask)
{
    AlphaCreate();
    const long width = static_cast<long>(GetWidth()), height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        const BYTE* row = raw + stride * static_cast<size_t>(y);
        for (long x = 0; x < width; ++x) {
            const BYTE* p = row + static_cast<size_t>(x) * pixelBytes;
            AlphaSet(x, y, MaskedChannel(pixelBytes == 2 ? Word(p) : Dword(p), mask));
        }
    }
}

// Run-length codes: a count and a colour, or 0 and a command (end of line,
// end of bitmap, delta, or an absolute run of literal pixels padded to a
// word). The data may end between codes; a code cut short is a damaged file.
bool CRasterImageBMP::ReadRle8(CRasterFile* stream)
{
    RleCursor cursor(*this);
    for (;;) {
        const long count = stream->GetC();
        if (count < 0)
            return true;
        const long value = stream->GetC();
        if (value < 0)
            return Fail("BMP data is truncated");
        if (count > 0) {
            for (long i = 0; i < count; ++i, ++cursor.Column())
                cursor.Put(static_cast<BYTE>(value));
            continue;
        }
        if (value == 0) {
            cursor.NextLine();
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            const long dx = stream->GetC();
            const long dy = stream->GetC();
            if (dx < 0 || dy < 0)
                return Fail("BMP data is truncated");
            cursor.Delta(dx, dy);
        } else {
            BYTE run[256];
            const DWORD bytes = static_cast<DWORD>(value + (value & 1));
            if (!ReadExact(stream, run, bytes))
                return Fail("BMP data is truncated");
            for (long i = 0; i < value; ++i, ++cursor.Column())
                cursor.Put(run[i]);
        }
    }
}

bool CRasterImageBMP::ReadRle4(CRasterFile* stream)
{
    RleCursor cursor(*this);
    bool low = false; // the next pixel goes to the low nibble
    auto put = [&](BYTE nibble) {
        cursor.PutNibble(low ? nibble : static_cast<BYTE>(nibble << 4), !low);
        if (low)
            ++cursor.Column();
        low = !low;
    };
    for (;;) {
        const long count = stream->GetC();
        if (count < 0)
            return true;
        const long value = stream->GetC();
        if (value < 0)
            return Fail("BMP data is truncated");
        if (count > 0) {
            // the pixels alternate between the colour byte's two nibbles
            for (long i = 0; i < count; ++i)
                put(static_cast<BYTE>((i & 1) ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {
            cursor.NextLine();
            low = false;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            const long dx = stream->GetC();
            const long dy = stream->GetC();
            if (dx < 0 || dy < 0)
                return Fail("BMP data is truncated");
            cursor.Delta(dx / 2, dy);
        } else {
            BYTE run[128];
            const DWORD bytes = static_cast<DWORD>(((value + 1) / 2 + 1) & ~1L);
            if (!ReadExact(stream, run, bytes))
                return Fail("BMP data is truncated");
            for (long i = 0; i < value; ++i)
                put(static_cast<BYTE>((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4));
        }
    }
}

bool CRasterImageBMP::Encode(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    const DWORD paletteBytes = GetPaletteSize();
    BYTE fileHeader[kFileHeaderSize] = {};
    PutWord(fileHeader, kSignature);
    PutDword(fileHeader + 2, GetSize() + kFileHeaderSize);
    PutDword(fileHeader + 10, kFileHeaderSize + sizeof(BITMAPINFOHEADER) + paletteBytes);
    // the image's own header, so that the resolution written is current; the
    // image itself is left as it is
    BITMAPINFOHEADER header = m_head;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biCompression = BI_RGB;
    const BYTE* rest = static_cast<const BYTE*>(m_dib) + sizeof(BITMAPINFOHEADER);
    if (!WriteExact(stream, fileHeader, sizeof(fileHeader)) || !WriteExact(stream, &header, sizeof(header)) ||
        !WriteExact(stream, rest, GetSize() - sizeof(BITMAPINFOHEADER)))
        return Fail("Write Error");
    return true;
}
