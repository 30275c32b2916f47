/*
 * Decodes Windows metafiles into this raster image; saving is not supported. Decode first tries
 * the input as a placeable WMF: ConvertWmfToEmf checks the 22-byte header, copies the records
 * through CleanWmf and converts them with SetWinMetaFileBits. If that fails, Decode rewinds to
 * where it started and LoadEmf reads the rest of the stream as an enhanced metafile. The pixel
 * size comes from the placeable bounds or the EMF bounds, may be replaced by the caller's maximum,
 * and is limited by Shrink. Render then plays the metafile on an off-screen bitmap and copies its
 * rows in. Once Decode holds the handle, every path deletes it, either directly or inside Render.
 */
#include "imaging/CRasterImageWMF.h"

#include "imaging/CRasterFile.h"
#include "imaging/MetafileRecords.h"
#include "imaging/RasterCodecIO.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

const DWORD kPlaceableKey = 0x9AC6CDD7;
// Byte sizes of the placeable header and of the standard WMF header that follows it.
const size_t kPlaceableSize = 22;
const size_t kStandardSize = 18;
// Upper bound on either side of the decoded image; Shrink enforces it.
const long kLargestSide = 4000;

// Reads the fields at their fixed offsets within the 22 bytes. The four bounds are cast to SHORT,
// so values above 0x7FFF become negative coordinates.
CRasterImageWMF::PlaceableHeader ParsePlaceable(const BYTE* p)
{
    CRasterImageWMF::PlaceableHeader h;
    h.key = raster_io::Dword(p);
    h.handle = raster_io::Word(p + 4);
    h.left = static_cast<SHORT>(raster_io::Word(p + 6));
    h.top = static_cast<SHORT>(raster_io::Word(p + 8));
    h.right = static_cast<SHORT>(raster_io::Word(p + 10));
    h.bottom = static_cast<SHORT>(raster_io::Word(p + 12));
    h.inch = raster_io::Word(p + 14);
    h.reserved = raster_io::Dword(p + 16);
    h.checksum = raster_io::Word(p + 20);
    return h;
}

struct ScreenDpi {
    int x, y;
};

// Falls back to 96 x 96 when no screen DC can be had.
ScreenDpi GetScreenDpi()
{
    HDC screen = GetDC(nullptr);
    ScreenDpi dpi = {96, 96};
    if (screen) {
        dpi.x = GetDeviceCaps(screen, LOGPIXELSX);
        dpi.y = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

} // namespace

bool CRasterImageWMF::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

// Accepts the header only when the key matches, the stored checksum equals the XOR of the ten
// preceding words, and the units per inch lie in 1..2540. The lower limit keeps the later
// divisions by inch away from zero.
bool CRasterImageWMF::CheckMetafileHeader(const PlaceableHeader& header)
{
    const WORD words[10] = {LOWORD(header.key),
                            HIWORD(header.key),
                            header.handle,
                            static_cast<WORD>(header.left),
                            static_cast<WORD>(header.top),
                            static_cast<WORD>(header.right),
                            static_cast<WORD>(header.bottom),
                            header.inch,
                            LOWORD(header.reserved),
                            HIWORD(header.reserved)};
    WORD sum = 0;
    for (WORD w : words)
        sum ^= w;
    return header.key == kPlaceableKey && sum == header.checksum && header.inch >= 1 && header.inch <= 2540;
}

namespace {

// Sides as wide as 32-bit bounds can make them.
void Shrink(long long& width, long long& height)
{
    // multiply before dividing: 4000 / width is 0 for any width above 4000
    if (width > kLargestSide) {
        // Example: 8000 x 2000 becomes height 2000 * 4000 / 8000 = 1000 and width 4000. The second
        // test then catches a height that is still too large.
        height = height * kLargestSide / width;
        width = kLargestSide;
    }
    if (height > kLargestSide) {
        width = width * kLargestSide / height;
        height = kLargestSide;
    }
}

// GDI plays only what has been copied record by record; the handle it made
// from the bytes it was given is replaced by one made from the copy.
HENHMETAFILE CleanCopy(HENHMETAFILE emf)
{
    // Takes ownership of emf: it is deleted on every path, and the result is a new handle or null.
    if (!emf)
        return nullptr;
    // The first call with no buffer returns the size of the metafile's bits, so the buffer can be
    // sized exactly before they are fetched.
    std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
    std::vector<BYTE> clean;
    const bool ok = !bits.empty() &&
                    GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data()) == bits.size() &&
                    metafile_records::CleanEmf(bits.data(), bits.size(), clean);
    DeleteEnhMetaFile(emf);
    return ok ? SetEnhMetaFileBits(static_cast<UINT>(clean.size()), clean.data()) : nullptr;
}

} // namespace

// Runs the 64-bit Shrink on copies, so a long argument cannot overflow during the multiplication.
void CRasterImageWMF::ShrinkMetafile(long& width, long& height)
{
    long long w = width, h = height;
    Shrink(w, h);
    width = static_cast<long>(w);
    height = static_cast<long>(h);
}

// Expects the stream to be positioned at the placeable header. On success the header is filled in
// and a cleaned EMF handle is returned; the caller then owns it.
HENHMETAFILE CRasterImageWMF::ConvertWmfToEmf(CRasterFile* stream, PlaceableHeader& header)
{
    // The whole stream's size caps the record length claimed by the standard header.
    const long size = stream->Size();
    BYTE raw[kPlaceableSize];
    if (stream->Read(raw, 1, kPlaceableSize) != kPlaceableSize)
        return nullptr;
    header = ParsePlaceable(raw);
    if (!CheckMetafileHeader(header))
        return nullptr;
    BYTE standard[kStandardSize];
    if (stream->Read(standard, 1, kStandardSize) != kStandardSize)
        return nullptr;
    const WORD type = raster_io::Word(standard);
    // The size field at offset 6 is doubled to give a byte count, so a value of 1000 means 2000
    // bytes.
    const unsigned long long bytes = 2ull * raster_io::Dword(standard + 6);
    // Only types 1 and 2 are accepted. A length shorter than the 18-byte header itself, or longer
    // than the stream, is refused.
    if ((type != 1 && type != 2) || bytes < kStandardSize || bytes > static_cast<unsigned long long>(size))
        return nullptr;
    std::vector<BYTE> original(static_cast<size_t>(bytes)), bits;
    // Seeks back to just after the placeable header, so the copy includes the 18-byte standard
    // header that was already read.
    if (!stream->Seek(static_cast<long>(kPlaceableSize), SEEK_SET) ||
        stream->Read(original.data(), 1, static_cast<DWORD>(original.size())) != original.size() ||
        !metafile_records::CleanWmf(original.data(), original.size(), bits))
        return nullptr;
    const ScreenDpi dpi = GetScreenDpi();
    // The extents are the placeable bounds converted to screen pixels. Bounds 1440 wide at 1440
    // units per inch on a 96-dpi screen give 96.
    METAFILEPICT picture = {MM_ANISOTROPIC, (header.right - header.left) * dpi.x / header.inch,
                            (header.bottom - header.top) * dpi.y / header.inch, nullptr};
    // Scales both extents up by tens while both are positive and below 6554. For example, 96 x 48
    // goes to 960 x 480 and then to 9600 x 4800, where the loop stops.
    while (picture.xExt < 6554 && picture.yExt < 6554 && picture.xExt > 0 && picture.yExt > 0) {
        picture.xExt *= 10;
        picture.yExt *= 10;
    }
    HDC screen = GetDC(nullptr);
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), screen, &picture);
    // Retries the conversion in MM_TEXT mode when the anisotropic conversion fails.
    if (!emf) {
        picture.mm = MM_TEXT;
        emf = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), screen, &picture);
    }
    if (screen)
        ReleaseDC(nullptr, screen);
    return CleanCopy(emf);
}

// Reads everything from the current position to the end of the stream, cleans it with CleanEmf,
// and fills header from the resulting handle. A handle is returned only when the header could also
// be read.
HENHMETAFILE CRasterImageWMF::LoadEmf(CRasterFile* stream, ENHMETAHEADER& header)
{
    const long size = stream->Size() - stream->Tell();
    if (size <= 0)
        return nullptr;
    std::vector<BYTE> raw(static_cast<size_t>(size)), bits;
    if (stream->Read(raw.data(), 1, static_cast<DWORD>(size)) != static_cast<DWORD>(size) ||
        !metafile_records::CleanEmf(raw.data(), raw.size(), bits))
        return nullptr;
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    if (!emf)
        return nullptr;
    if (GetEnhMetaFileHeader(emf, sizeof(header), &header) == 0) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    return emf;
}

bool CRasterImageWMF::Decode(CRasterFile* stream, long maxWidth, long maxHeight)
{
    if (!stream)
        return false;
    // Remembered so the EMF attempt can start from the same place after the WMF attempt has
    // consumed bytes.
    const long start = stream->Tell();
    long long width = 0, height = 0;
    PlaceableHeader placeable;
    HENHMETAFILE emf = ConvertWmfToEmf(stream, placeable);
    if (emf) {
        const ScreenDpi dpi = GetScreenDpi();
        // The product is computed in 64 bits, so large bounds times the dpi cannot overflow before
        // the division by inch.
        width = static_cast<long long>(placeable.right - placeable.left) * dpi.x / placeable.inch;
        height = static_cast<long long>(placeable.bottom - placeable.top) * dpi.y / placeable.inch;
    } else {
        ENHMETAHEADER header;
        if (!stream->Seek(start, SEEK_SET) || !(emf = LoadEmf(stream, header)))
            return Fail("corrupted WMF");
        width = static_cast<long long>(header.rclBounds.right) - header.rclBounds.left;
        height = static_cast<long long>(header.rclBounds.bottom) - header.rclBounds.top;
    }
    // When GetEscape reports set, decoding stops with "Cancelled" before any bitmap is made.
    if (GetEscape()) {
        DeleteEnhMetaFile(emf);
        return Fail("Cancelled");
    }
    if (width <= 0 || height <= 0) {
        DeleteEnhMetaFile(emf);
        return Fail("empty WMF");
    }
    // The caller's size replaces the computed one, but it still goes through Shrink. A maxWidth of
    // 5000 with a height of 1000 becomes 4000 x 800.
    if (maxWidth)
        width = maxWidth;
    if (maxHeight)
        height = maxHeight;
    Shrink(width, height);
    // Shrink can round a side down to zero. For example, 1000000 x 100 gives a height of 100 *
    // 4000 / 1000000 = 0.
    if (width <= 0 || height <= 0) {
        DeleteEnhMetaFile(emf);
        return Fail("empty WMF");
    }
    // before the surface to play it on is made
    if (!CheckDecodedSize(static_cast<DWORD>(width), static_cast<DWORD>(height))) {
        DeleteEnhMetaFile(emf);
        return false;
    }
    // Render takes ownership of emf from here.
    return Render(emf, static_cast<long>(width), static_cast<long>(height));
}

// Plays the metafile (and deletes it) on a bitmap of the screen's depth,
// then copies the rows into this image.
bool CRasterImageWMF::Render(HENHMETAFILE emf, long width, long height)
{
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen, so its depth is the screen's. The memory DC
    // plays onto it, and the screen DC is released right after both are made.
    HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
    if (screen)
        ReleaseDC(nullptr, screen);
    if (!bitmap || !dc) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        DeleteEnhMetaFile(emf);
        return false;
    }
    // This depth is used later for the decoded image, so GetDIBits copies rows at the bitmap's own
    // depth.
    const int depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = {0, 0, width, height};
    // Fills the whole rectangle with the window colour, using an opaque ExtTextOut with no text,
    // so areas the metafile leaves unpainted are not left undefined. The previous background
    // colour is then restored.
    const COLORREF background = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, background);
    HPALETTE palette = nullptr;
    // a logical palette holds at most 65535 entries (its count is 16-bit)
    const UINT entries = GetEnhMetaFilePaletteEntries(emf, 0, nullptr);
    if (entries != 0 && entries != GDI_ERROR && entries <= 0xFFFF) {
        // The block holds the LOGPALETTE header followed by one PALETTEENTRY per metafile palette
        // entry.
        std::vector<BYTE> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * size_t(entries),
                                0);
        LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries);
        GetEnhMetaFilePaletteEntries(emf, entries, logical->palPalEntry);
        palette = CreatePalette(logical);
        if (palette) {
            SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
    }
    // Plays the metafile stretched to the full width x height rectangle.
    PlayEnhMetaFile(dc, emf, &rect);
    // The bitmap is deselected before GetDIBits reads it, because GetDIBits requires a bitmap that
    // is not selected into a DC.
    SelectObject(dc, old);
    DeleteEnhMetaFile(emf);
    bool ok = false;
    if (GetEscape()) {
        SetLastError("Cancelled");
    } else if (CreateDecoded(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(depth),
                             RASTER_FORMAT_WMF)) {
        // Rows are written straight into this image's bits, using its own DIB header as the format
        // description.
        ok = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), GetBits(0),
                       static_cast<BITMAPINFO*>(GetDIB()), DIB_RGB_COLORS) != 0;
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
    if (palette)
        DeleteObject(palette);
    return ok;
}

// Always returns false. The error text is set only when a stream was passed.
bool CRasterImageWMF::Encode(CRasterFile* stream)
{
    if (stream)
        SetLastError("Save WMF not supported");
    return false;
}
