// Windows icon and cursor files.
#include "imaging/CRasterImageICO.h"

#include "imaging/CRasterImagePNG.h"
#include "imaging/RasterCodecIO.h"

#include <algorithm>
#include <climits>
#include <vector>

using namespace raster_io;

namespace {

// The directory is a 6-byte header (reserved word, type 1 or 2, entry count) followed by 16-byte
// entries. Width and height are bytes 0 and 1, and the data offset is bytes 12-15.
const DWORD kDirectoryHeader = 6;
const DWORD kDirectoryEntry = 16;
const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Mask rows are 1 bit per pixel padded to 4 bytes: width 20 gives 4 bytes, width 33 gives 8.
DWORD MaskRowBytes(DWORD width)
{
    return (width + 31) / 32 * 4;
}

} // namespace

bool CRasterImageICO::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

// The whole directory is read before the index is checked. The entry's offset counts from where
// the icon starts. A PNG signature there selects the PNG path; otherwise a bitmap header is read
// from the same offset.
bool CRasterImageICO::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    const long start = stream->Tell();
    BYTE head[kDirectoryHeader];
    if (!ReadExact(stream, head, sizeof(head)))
        return Fail("Not an icon");
    const WORD type = Word(head + 2);
    const WORD count = Word(head + 4);
    if (Word(head) != 0 || (type != 1 && type != 2))
        return Fail("Not an icon");
    m_info.numFrames = count;
    std::vector<BYTE> entries(static_cast<size_t>(count) * kDirectoryEntry);
    if (!ReadExact(stream, entries.data(), static_cast<DWORD>(entries.size())))
        return Fail("Icon directory is truncated");
    if (m_info.frame < 0 || m_info.frame >= count)
        return Fail("No such image in the icon");
    const BYTE* entry = &entries[static_cast<size_t>(m_info.frame) * kDirectoryEntry];
    if (m_info.escape == -1) {
        m_head.biWidth = entry[0];
        m_head.biHeight = entry[1];
        return true;
    }
    // The sum is done in 64 bits so it cannot wrap before the LONG_MAX test.
    const unsigned long long at = static_cast<unsigned long long>(start) + Dword(entry + 12);
    if (at > LONG_MAX || !stream->Seek(static_cast<long>(at), SEEK_SET))
        return Fail("Icon data is truncated");
    BYTE signature[sizeof(kPngSignature)];
    if (!ReadExact(stream, signature, sizeof(signature)))
        return Fail("Icon data is truncated");
    if (memcmp(signature, kPngSignature, sizeof(signature)) == 0)
        return DecodePngEntry(stream, static_cast<long>(at));
    stream->Seek(static_cast<long>(at), SEEK_SET);
    return DecodeBitmapEntry(stream, entry[0], entry[1]);
}

// Newer icons hold a whole PNG file in an entry.
bool CRasterImageICO::DecodePngEntry(CRasterFile* stream, long at)
{
    // The escape value is passed on, so a size-only or cancelled read behaves the same. After
    // Transfer, the type and the directory's frame count are restored.
    if (!stream->Seek(at, SEEK_SET))
        return Fail("Icon data is truncated");
    CRasterImagePNG png;
    png.SetEscape(m_info.escape);
    if (!png.Decode(stream))
        return Fail(png.GetLastError());
    const long frames = m_info.numFrames;
    if (!Transfer(png))
        return false;
    m_info.type = RASTER_FORMAT_ICO;
    m_info.numFrames = frames;
    return true;
}

// The size comes from the directory entry; the header's own width and height are not used.
bool CRasterImageICO::DecodeBitmapEntry(CRasterFile* stream, BYTE entryWidth, BYTE entryHeight)
{
    BYTE raw[sizeof(BITMAPINFOHEADER)];
    if (!ReadExact(stream, raw, sizeof(raw)))
        return Fail("Icon data is truncated");
    BITMAPINFOHEADER header;
    memcpy(&header, raw, sizeof(header));
    const WORD bpp = header.biBitCount;
    if (header.biSize != sizeof(BITMAPINFOHEADER) ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return Fail("Unsupported icon format");
    // the colour rows and the mask must be there before memory is taken for them
    const DWORD width = entryWidth, height = entryHeight;
    // 32-bit rows are 4 bytes per pixel. Other depths pad rows to 4 bytes: 16 pixels at 4 bits
    // give 8 bytes, so 128 bytes for 16 rows.
    const unsigned long long colourBytes =
        bpp == 32 ? 4ull * width * height
                  : (static_cast<unsigned long long>(width) * bpp + 31) / 32 * 4 * height;
    if (colourBytes > Remaining(stream))
        return Fail("Icon data is truncated");
    if (!CreateDecoded(width, height, bpp, RASTER_FORMAT_ICO))
        return false;

    // biClrUsed 0 means a full table. An 8-bit entry declaring 300 colours reads 256 entries and
    // skips 44. The reserved bytes are zeroed after reading.
    if (IsIndexed()) {
        // at most as many entries as the depth addresses; the rest is skipped
        const DWORD declared = header.biClrUsed ? header.biClrUsed : GetNumColors();
        const DWORD kept = std::min(declared, GetNumColors());
        if (!ReadExact(stream, GetPalette(), kept * sizeof(RGBQUAD)) ||
            !Skip(stream, static_cast<unsigned long long>(declared - kept) * sizeof(RGBQUAD)))
            return Fail("Icon data is truncated");
        for (DWORD i = 0; i < GetNumColors(); ++i)
            GetPalette()[i].rgbReserved = 0;
        InvalidateNearestColor();
    }
    // Three colour bytes per pixel are copied; the fourth goes to the alpha channel.
    if (bpp == 32) {
        std::vector<BYTE> pixels(static_cast<size_t>(colourBytes));
        if (!ReadExact(stream, pixels.data(), static_cast<DWORD>(pixels.size())))
            return Fail("Icon data is truncated");
        AlphaCreate();
        if (!AlphaIsValid())
            return Fail("can't allocate memory");
        for (long y = 0; y < static_cast<long>(height); ++y)
            for (long x = 0; x < static_cast<long>(width); ++x) {
                const BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                memcpy(BlindGetPixelPointer(x, y), p, 3);
                AlphaSet(x, y, p[3]);
            }
    } else if (!ReadExact(stream, GetBits(0), m_head.biSizeImage)) {
        return Fail("Icon data is truncated");
    }

    const DWORD maskRow = MaskRowBytes(width);
    std::vector<BYTE> mask(static_cast<size_t>(maskRow) * height);
    // A stream ending before the mask means no mask at all; a mask that is only partly there
    // fails.
    const DWORD got = stream->Read(mask.data(), 1, static_cast<DWORD>(mask.size()));
    if (got == 0)
        return true; // an icon without a mask is shown whole
    if (got != mask.size())
        return Fail("Icon data is truncated");
    ApplyMask(mask.data(), maskRow, bpp, bpp == 32);
    return true;
}

// A mask set everywhere inverts the image with Negative and marks index 0 transparent. Otherwise,
// set bits give alpha 0, and the alpha channel is dropped when no bit is set and the file carried
// no alpha.
void CRasterImageICO::ApplyMask(const BYTE* mask, DWORD maskRow, WORD fileBpp, bool fileAlpha)
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    const size_t maskBytes = static_cast<size_t>(maskRow) * height;
    if (std::all_of(mask, mask + maskBytes, [](BYTE b) { return b == 255; })) {
        m_info.transIndex = 0;
        Negative();
        return;
    }
    // Bit 7 of each byte is the leftmost pixel; x = 10 reads byte 1, bit 5.
    auto masked = [&](long x, long y) { return (mask[y * maskRow + x / 8] >> (7 - x % 8)) & 1; };
    AlphaCreate();
    bool any = false;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            if (masked(x, y)) {
                AlphaSet(x, y, 0);
                any = true;
            }
    if (!any && !fileAlpha) {
        AlphaDelete();
        return;
    }
    // 32-bit files keep their alpha channel. 24-bit files whose masked pixels share one colour
    // make that colour transparent instead.
    if (fileBpp == 24) {
        // one colour under every masked pixel becomes the transparent colour
        bool first = true, single = true;
        RGBQUAD key = {};
        for (long y = 0; y < height && single; ++y)
            for (long x = 0; x < width; ++x)
                if (masked(x, y)) {
                    const RGBQUAD c = GetPixelColor(x, y, false);
                    if (first)
                        key = c;
                    else if (c.rgbBlue != key.rgbBlue || c.rgbGreen != key.rgbGreen || c.rgbRed != key.rgbRed)
                        single = false;
                    first = false;
                }
        // The test on first requires that at least one masked pixel was seen.
        if (single && !first) {
            SetTransColor(key);
            m_info.transIndex = 0;
            AlphaDelete();
        }
    } else if (fileBpp <= 8) {
        // masked pixels take the lowest index no pixel uses, which becomes the transparent index
        bool used[256] = {};
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                used[BlindGetPixelIndex(x, y)] = true;
        const DWORD colours = GetNumColors();
        DWORD free = 0;
        while (free < colours && used[free])
            ++free;
        // With no free index, the alpha channel is kept.
        if (free == colours)
            return;
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                if (masked(x, y))
                    BlindSetPixelIndex(x, y, static_cast<BYTE>(free));
        if (any)
            m_info.transIndex = static_cast<long>(free);
        AlphaDelete();
    }
}

// Writes a one-entry icon: the directory, a header whose height is doubled to cover colour rows
// and mask, the palette, the colour rows, then the mask. Entry bytes limit the size to 255. A
// 24-bit image with alpha is written as 32-bit.
bool CRasterImageICO::Encode(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (width > 255 || height > 255)
        return Fail("Can't save this image as icon");
    if (GetBpp() <= 8 && !IsIndexed())
        return false;
    const WORD bits = (GetBpp() == 24 && AlphaIsValid()) ? 32 : GetBpp();
    const DWORD colourRow = (static_cast<DWORD>(width) * bits + 31) / 32 * 4;
    const DWORD maskRow = MaskRowBytes(static_cast<DWORD>(width));
    const DWORD paletteBytes = GetPaletteSize();
    // A 32 x 32 image at 4 bits has 16-byte colour rows and 4-byte mask rows, giving 640 bytes
    // after the header and palette.
    const DWORD dataBytes = sizeof(BITMAPINFOHEADER) + paletteBytes + (colourRow + maskRow) * height;

    BYTE directory[kDirectoryHeader + kDirectoryEntry] = {};
    PutWord(directory + 2, 1);
    PutWord(directory + 4, 1);
    BYTE* entry = directory + kDirectoryHeader;
    entry[0] = static_cast<BYTE>(width);
    entry[1] = static_cast<BYTE>(height);
    entry[2] = static_cast<BYTE>(GetNumColors());
    PutWord(entry + 4, 1);
    PutWord(entry + 6, bits);
    PutDword(entry + 8, dataBytes);
    // The image data follows the 22-byte directory directly.
    PutDword(entry + 12, sizeof(directory));
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height * 2;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    header.biSizeImage = (colourRow + maskRow) * height;
    header.biClrUsed = GetNumColors();

    // a pixel is masked when it shows the transparent colour or has no opacity
    const RGBQUAD key = GetTransColor();
    auto transparent = [&](long x, long y) {
        const RGBQUAD c = GetPixelColor(x, y, true);
        if (m_info.transIndex != -1 && c.rgbBlue == key.rgbBlue && c.rgbGreen == key.rgbGreen &&
            c.rgbRed == key.rgbRed)
            return true;
        if (AlphaPaletteIsEnabled() && IsIndexed() &&
            GetPaletteColor(BlindGetPixelIndex(x, y)).rgbReserved == 0)
            return true;
        return AlphaIsValid() && AlphaGet(x, y) == 0;
    };
    std::vector<BYTE> colours(static_cast<size_t>(colourRow) * height, 0);
    std::vector<BYTE> mask(static_cast<size_t>(maskRow) * height, 0);
    for (long y = 0; y < height; ++y) {
        BYTE* row = &colours[static_cast<size_t>(y) * colourRow];
        // Rows are copied from the bitmap, up to the shorter of the two row widths.
        if (bits != 32)
            memcpy(row, GetBits(static_cast<DWORD>(y)), std::min(colourRow, GetEffWidth()));
        for (long x = 0; x < width; ++x) {
            const bool clear = transparent(x, y);
            if (clear)
                mask[y * maskRow + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            if (bits == 32) {
                const RGBQUAD c = GetPixelColor(x, y, true);
                BYTE* p = row + 4 * x;
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
                p[3] = AlphaGet(x, y);
            } else if (clear) {
                // Windows draws the colour bits over the screen where the mask
                // is set: they must be 0 to leave the screen as it is
                if (bits == 24)
                    memset(row + 3 * x, 0, 3);
                else if (bits == 8)
                    row[x] = 0;
                else if (bits == 4)
                    row[x / 2] &= static_cast<BYTE>((x & 1) ? 0xF0 : 0x0F);
                else
                    row[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
            }
        }
    }
    if (!WriteExact(stream, directory, sizeof(directory)) || !WriteExact(stream, &header, sizeof(header)) ||
        !WriteExact(stream, GetPalette(), paletteBytes) ||
        !WriteExact(stream, colours.data(), static_cast<DWORD>(colours.size())) ||
        !WriteExact(stream, mask.data(), static_cast<DWORD>(mask.size())))
        return Fail("Write Error");
    return true;
}
