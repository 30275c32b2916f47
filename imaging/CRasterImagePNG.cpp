// PNG over libpng. libpng reports errors by a long jump back to the codec's
// recovery point: between setjmp and the end of a member no object with a
// destructor may live, so buffers are plain pointers freed on both roads.
#include "imaging/CRasterImagePNG.h"

#include "imaging/RasterCodecIO.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

using raster_io::Remaining;

namespace {

// libpng warnings are dropped, so only errors, which go through ErrorCallback, can end a decode or
// an encode.
void IgnoreWarning(png_structp, png_const_charp) {}

// A 2-bit row expanded in place to the 4-bit layout (right to left, so no
// source byte is overwritten before it is read).
void ExpandTwoBitRow(BYTE* row, long width)
{
    // Pixel x keeps its two bits in source byte x/4 at shift 6 - 2*(x%4), and lands in byte x/2,
    // in the high nibble for even x. For x = 5 that is source byte 1 at shift 4, written to the
    // low nibble of byte 2.
    for (long x = width - 1; x >= 0; --x) {
        const BYTE v = static_cast<BYTE>((row[x / 4] >> (6 - 2 * (x % 4))) & 3);
        BYTE& dst = row[x / 2];
        dst = (x & 1) ? static_cast<BYTE>((dst & 0xF0) | v) : static_cast<BYTE>((dst & 0x0F) | (v << 4));
    }
}

} // namespace

// libpng calls this for every read. A short read, or a length that does not fit a DWORD, raises
// png_error, which ends in ErrorCallback's long jump back to Decode's recovery branch.
void CRasterImagePNG::ReadCallback(png_structp png, BYTE* data, size_t length)
{
    auto* stream = static_cast<CRasterFile*>(png_get_io_ptr(png));
    if (length > 0xFFFFFFFFu || stream->Read(data, 1, static_cast<DWORD>(length)) != length)
        png_error(png, "Read Error");
}

// libpng calls this for every write. A short write, or a length over 32 bits, fails the same way
// as a failed read.
void CRasterImagePNG::WriteCallback(png_structp png, BYTE* data, size_t length)
{
    auto* stream = static_cast<CRasterFile*>(png_get_io_ptr(png));
    if (length > 0xFFFFFFFFu || stream->Write(data, 1, static_cast<DWORD>(length)) != length)
        png_error(png, "Write Error");
}

void CRasterImagePNG::FlushCallback(png_structp png)
{
    auto* stream = static_cast<CRasterFile*>(png_get_io_ptr(png));
    if (!stream->Flush())
        png_error(png, "Flush Error");
}

// The error pointer is whatever buffer was given at creation, here m_info.lastError. At most 255
// characters are copied and then terminated, so that buffer must hold 256 bytes. png_longjmp does
// not return.
void CRasterImagePNG::ErrorCallback(png_structp png, const char* message)
{
    char* text = static_cast<char*>(png_get_error_ptr(png));
    if (text && message) {
        strncpy(text, message, 255);
        text[255] = '\0';
    }
    png_longjmp(png, 1);
}

bool CRasterImagePNG::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    // Cleared so the recovery branch can tell whether libpng left a message; if it did not, a
    // general one is set there.
    m_info.lastError[0] = '\0';
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, m_info.lastError, ErrorCallback, IgnoreWarning);
    if (!png) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    // volatile because the pointer changes after setjmp and is read in the recovery branch; a
    // non-volatile local changed after setjmp has an indeterminate value once longjmp returns to
    // it.
    BYTE* volatile row = nullptr;
    // setjmp returns nonzero when control comes back through png_longjmp, either from
    // ErrorCallback or from the explicit jumps below.
    if (setjmp(png_jmpbuf(png))) {
        free(row);
        png_destroy_read_struct(&png, &info, nullptr);
        if (!m_info.lastError[0])
            SetLastError("Error reading PNG file");
        return false;
    }
    png_set_read_fn(png, stream, ReadCallback);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Bits per pixel as stored in the file, before any transform: 8-bit grey + alpha gives 16,
    // 16-bit RGBA gives 64.
    const int pixelDepth = bitDepth * png_get_channels(png, info);
    png_color_16p background = nullptr;
    const bool hasBackground = png_get_bKGD(png, info, &background) != 0;
    // RGBA keeps its alpha at either sample depth, as does 16-bit grey + alpha
    const bool alpha =
        colorType == PNG_COLOR_TYPE_RGB_ALPHA || (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32);
    if (!alpha) {
        // Alpha is blended onto the file's background, or onto grey 192. A
        // palette's transparency stays with the palette.
        if (colorType != PNG_COLOR_TYPE_PALETTE) {
            if (hasBackground) {
                // The flag 1 tells libpng that the file's bKGD colour is in the file's own sample
                // format. The fallback grey is given already in output form, so its flag is 0.
                png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
            } else {
                png_color_16 grey = {0, 192, 192, 192, 192};
                png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
            }
        }
    } else if (hasBackground) {
        // bKGD values come at the file's sample depth. For 16-bit files they are cut to the 8 bits
        // left after stripping, so 0xC0FF becomes 0xC0.
        const int shift = bitDepth == 16 ? 8 : 0;
        m_info.transColor = RGBQUAD{static_cast<BYTE>(background->blue >> shift),
                                    static_cast<BYTE>(background->green >> shift),
                                    static_cast<BYTE>(background->red >> shift), 0};
    }
    if (bitDepth == 16)
        png_set_strip_16(png);

    // More than 16 bits becomes 24, because alpha lives in a separate plane. Exactly 16 becomes 8,
    // since 8-bit grey + alpha is blended and 16-bit grey is stripped. Depths of 1, 2, 4 and 8
    // stay as they are, and 2-bit pictures are widened to the 4-bit layout after reading.
    const DWORD depth = pixelDepth > 16 ? 24 : (pixelDepth == 16 ? 8 : static_cast<DWORD>(pixelDepth));
    // Deflate makes at most 1032 bytes of one: rows the rest of the file
    // cannot hold are refused before memory is taken for them.
    const unsigned long long filtered = (static_cast<unsigned long long>(width) * pixelDepth + 7) / 8 + 1;
    if (!CheckDecodedSize(width, height))
        png_longjmp(png, 1);
    // With 10 bytes left, at most 11352 bytes can come out, so 40 rows of 301 bytes (12040) are
    // refused.
    if (filtered * height > Remaining(stream) * 1032 + 1032) {
        SetLastError("PNG data is truncated");
        png_longjmp(png, 1);
    }
    if (!CreateDecoded(width, height, depth, RASTER_FORMAT_PNG))
        png_longjmp(png, 1); // Create's message stays

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit)) {
        if (unit == PNG_RESOLUTION_METER) {
            // Pixels per metre to dots per inch: 2835 * 0.0254 = 72.009, which rounds to 72.
            SetXDPI(static_cast<long>(resX * 0.0254 + 0.5));
            SetYDPI(static_cast<long>(resY * 0.0254 + 0.5));
        } else {
            // With an unknown unit the values are kept as they are, capped so they fit a signed
            // 32-bit long.
            SetXDPI(static_cast<long>(std::min<png_uint_32>(resX, 0x7FFFFFFF)));
            SetYDPI(static_cast<long>(std::min<png_uint_32>(resY, 0x7FFFFFFF)));
        }
    }

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (IsIndexed()) {
        if (png_get_PLTE(png, info, &palette, &paletteSize) && paletteSize > 0) {
            SetPalette(reinterpret_cast<const rgb_color*>(palette), static_cast<DWORD>(paletteSize));
        } else if (bitDepth == 2) {
            for (BYTE i = 0; i < 4; ++i)
                SetPaletteColor(i, static_cast<BYTE>(85 * i), static_cast<BYTE>(85 * i),
                                static_cast<BYTE>(85 * i));
        } else {
            SetGrayPalette();
        }
    }
    png_bytep trans = nullptr;
    int transCount = 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE && paletteSize > 0 &&
        png_get_tRNS(png, info, &trans, &transCount, nullptr) && trans && transCount > 0) {
        // A single tRNS entry of 0 means only index 0 is clear, and it is kept as the transparent
        // index. Any other tRNS gives each entry its own alpha in rgbReserved, and entries past
        // the tRNS count are opaque (255).
        if (transCount == 1 && trans[0] == 0) {
            m_info.transIndex = 0;
        } else {
            RGBQUAD* entries = GetPalette();
            const DWORD n = std::min<DWORD>(GetNumColors(), static_cast<DWORD>(transCount));
            for (DWORD i = 0; i < GetNumColors(); ++i)
                entries[i].rgbReserved = i < n ? trans[i] : 255;
            AlphaPaletteEnable(true);
        }
    }

    if (alpha) {
        // Grey + alpha is turned into RGB so that every alpha row has the four-byte layout the row
        // check below requires.
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
            png_set_expand(png);
        }
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        AlphaCreate();
    }
    // Colour output is put in blue-first order to match RGBQUAD and the bitmap rows. Grey expanded
    // to RGB has equal channels, so its order does not matter.
    if (colorType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    if (m_info.escape) {
        SetLastError("Cancelled");
        png_longjmp(png, 1);
    }
    // The result is 7 for Adam7 and 1 otherwise. The codec option keeps interlacing so that
    // EncodeImage writes Adam7 again.
    const int passes = png_set_interlace_handling(png);
    SetCodecOption(passes > 1 ? 1 : 0, RASTER_FORMAT_PNG);
    // Applies the transforms set above, so the row size read next is the output layout, not the
    // file's.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // The alpha path needs exactly four bytes per pixel and the plane made by AlphaCreate. Every
    // other path reads straight into the bitmap row, so the row must fit inside it.
    if (alpha ? (rowBytes != static_cast<size_t>(width) * 4 || !m_alpha) : rowBytes > GetEffWidth())
        png_error(png, "Unsupported PNG layout");
    if (alpha) {
        row = static_cast<BYTE*>(malloc(rowBytes));
        if (!row)
            png_error(png, "can't allocate memory");
    }

    for (int pass = 0; pass < passes; ++pass) {
        // rows leave the file from the top, the picture's last row
        for (long y = static_cast<long>(height) - 1; y >= 0; --y) {
            if (m_info.escape) {
                SetLastError("Cancelled");
                png_longjmp(png, 1);
            }
            BYTE* bits = GetBits(static_cast<DWORD>(y));
            if (!alpha) {
                // a later pass only fills its own pixels of the row it is given
                png_read_row(png, bits, nullptr);
                continue;
            }
            BYTE* alphaRow = AlphaGetPointer(0, y);
            // In a later pass libpng changes only that pass's pixels in the row it is given. The
            // buffer is therefore refilled with what earlier passes left, colour from the bitmap
            // and alpha from the plane; without this those pixels would be lost.
            if (pass > 0)
                for (png_uint_32 x = 0; x < width; ++x) {
                    memcpy(row + 4 * x, bits + 3 * x, 3);
                    row[4 * x + 3] = alphaRow[x];
                }
            png_read_row(png, row, nullptr);
            // Each pixel is split: its first three bytes (BGR, thanks to png_set_bgr) go to the
            // bitmap and its fourth goes to the alpha plane.
            for (png_uint_32 x = 0; x < width; ++x) {
                memcpy(bits + 3 * x, row + 4 * x, 3);
                alphaRow[x] = row[4 * x + 3];
            }
        }
    }
    // Done after every pass, because interlaced passes place pixels in the 2-bit layout.
    if (bitDepth == 2 && IsIndexed())
        for (DWORD y = 0; y < height; ++y)
            ExpandTwoBitRow(GetBits(y), static_cast<long>(width));
    // Reads the chunks that follow the image data; an error here still jumps to the recovery
    // branch.
    png_read_end(png, nullptr);
    free(row);
    row = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool CRasterImagePNG::Encode(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    // Moving the transparent entry to index 0, or marking transparent
    // pixels in an alpha plane, is done on a copy: encoding never changes
    // the caller's image.
    const bool moveTransparent = IsIndexed() && m_info.transIndex > 0;
    // A true-colour image with a transparent colour is written as RGBA, with alpha 0 on pixels of
    // that colour. If the copy already has an alpha plane, that plane is kept and no pixels are
    // marked.
    const bool markTransparent = !IsIndexed() && m_info.transIndex >= 0;
    if (!moveTransparent && !markTransparent)
        return EncodeImage(*this, stream);
    CRasterImage work(*this);
    if (!work.IsValid()) {
        SetLastError(work.GetLastError());
        return false;
    }
    if (moveTransparent) {
        // SwapIndex also renumbers the pixels, so the copy looks the same, only with the
        // transparent entry at index 0.
        work.SwapIndex(0, static_cast<BYTE>(m_info.transIndex));
        work.SetTransIndex(0);
    } else if (!work.AlphaIsValid()) {
        work.AlphaCreate();
        const RGBQUAD key = GetTransColor();
        for (long y = 0; y < static_cast<long>(GetHeight()); ++y)
            for (long x = 0; x < static_cast<long>(GetWidth()); ++x) {
                const RGBQUAD c = work.GetPixelColor(x, y, false);
                // Only red, green and blue are compared with the key; the reserved byte is
                // ignored.
                if (c.rgbBlue == key.rgbBlue && c.rgbGreen == key.rgbGreen && c.rgbRed == key.rgbRed)
                    work.AlphaSet(x, y, 0);
            }
    }
    return EncodeImage(work, stream);
}

bool CRasterImagePNG::EncodeImage(CRasterImage& image, CRasterFile* stream)
{
    // Points at the same buffer that ErrorCallback fills, so the recovery branch can see whether
    // libpng wrote a message.
    char* error = m_info.lastError;
    error[0] = '\0';
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, ErrorCallback, IgnoreWarning);
    if (!png) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    // volatile for the same setjmp reason as in Decode. Both buffers are freed in the recovery
    // branch as well as on success.
    BYTE* volatile row = nullptr;
    png_colorp volatile palette = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        free(row);
        free(palette);
        png_destroy_write_struct(&png, &info);
        if (!error[0])
            SetLastError("Error saving PNG file");
        return false;
    }
    png_set_write_fn(png, stream, WriteCallback, FlushCallback);

    const png_uint_32 width = image.GetWidth();
    const png_uint_32 height = image.GetHeight();
    const bool alpha = image.AlphaIsValid();
    const bool indexed = image.IsIndexed() && !alpha;
    const int interlace =
        image.GetCodecOption(RASTER_FORMAT_PNG) == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    // An alpha plane wins over a palette: an indexed image with alpha is written as RGBA through
    // GetPixelColor.
    if (alpha)
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    else if (indexed) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        bitDepth = image.GetBpp();
    }
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);

    // png_color_16 holds index, red, green, blue and grey. The default is white; with a
    // transparent colour, that colour becomes bKGD, which Decode reads back as the transparent
    // colour of alpha images.
    png_color_16 background = {0, 255, 255, 255, 255};
    if (image.GetTransIndex() != -1) {
        const RGBQUAD t = image.GetTransColor();
        background = png_color_16{0, t.rgbRed, t.rgbGreen, t.rgbBlue, 0};
    }
    png_set_bKGD(png, info, &background);
    // pixels per metre, as the image header keeps them
    png_set_pHYs(png, info, static_cast<png_uint_32>(image.GetXDPI() * 39.37007874015748 + 0.5),
                 static_cast<png_uint_32>(image.GetYDPI() * 39.37007874015748 + 0.5), PNG_RESOLUTION_METER);

    if (indexed) {
        DWORD entries = image.GetNumColors();
        // For pictures under 65536 pixels with at least three entries, the palette is trimmed to
        // the highest index used plus one. A 256-entry palette using only indices 0 to 9 is
        // written with 10 entries. Larger pictures keep the whole palette without scanning.
        if (entries >= 3 && static_cast<unsigned long long>(width) * height < 65536) {
            DWORD highest = 0;
            for (long y = 0; y < static_cast<long>(height); ++y)
                for (long x = 0; x < static_cast<long>(width); ++x)
                    highest = std::max<DWORD>(highest, image.GetPixelIndex(x, y));
            entries = highest + 1;
        }
        palette = static_cast<png_colorp>(malloc(entries * sizeof(png_color)));
        if (!palette)
            png_error(png, "can't allocate memory");
        BYTE alphas[256];
        for (DWORD i = 0; i < entries; ++i) {
            const RGBQUAD c = image.GetPaletteColor(static_cast<BYTE>(i));
            palette[i] = png_color{c.rgbRed, c.rgbGreen, c.rgbBlue};
            alphas[i] = c.rgbReserved;
        }
        png_set_PLTE(png, info, palette, static_cast<int>(entries));
        // Palette alpha is written as one tRNS value per entry. A plain transparent index is
        // written as one zero entry, which marks only index 0; Encode has already moved the
        // transparent entry there.
        if (image.AlphaPaletteIsEnabled()) {
            png_set_tRNS(png, info, alphas, static_cast<int>(entries), nullptr);
        } else if (image.GetTransIndex() != -1) {
            const BYTE clear = 0;
            png_set_tRNS(png, info, &clear, 1, nullptr);
        }
    }
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    // Sized for the widest row, an RGBA row of four bytes per pixel.
    row = static_cast<BYTE*>(malloc(static_cast<size_t>(width) * 4 + 4));
    if (!row)
        png_error(png, "can't allocate memory");
    const BYTE alphaMax = image.AlphaGetMax();
    for (int pass = 0; pass < passes; ++pass) {
        // Bitmap rows are stored bottom-up, so the file's first row is the last bitmap row. With
        // Adam7 each pass hands libpng the full row, and interlace handling takes that pass's
        // pixels from it.
        for (long y = static_cast<long>(height) - 1; y >= 0; --y) {
            if (alpha) {
                for (long x = 0; x < static_cast<long>(width); ++x) {
                    // No png_set_bgr is set for writing, so bytes go out red first.
                    const RGBQUAD c = image.GetPixelColor(x, y, true);
                    BYTE* p = row + 4 * x;
                    p[0] = c.rgbRed;
                    p[1] = c.rgbGreen;
                    p[2] = c.rgbBlue;
                    // Alpha is rescaled by the image's alpha maximum: alpha 200 with a maximum of
                    // 128 writes 100.
                    p[3] = static_cast<BYTE>(image.AlphaGet(x, y) * alphaMax / 255);
                }
            } else {
                memcpy(row, image.GetBits(static_cast<DWORD>(y)), image.GetEffWidth());
                // True-colour bitmap rows are blue-first, so bytes 0 and 2 of each pixel are
                // swapped to give RGB. Palette rows are written as they are.
                if (!indexed)
                    for (png_uint_32 x = 0; x < width; ++x)
                        std::swap(row[3 * x], row[3 * x + 2]);
            }
            png_write_row(png, row);
        }
    }
    // Writes any trailing chunks and the closing IEND chunk.
    png_write_end(png, info);
    free(row);
    row = nullptr;
    free(palette);
    palette = nullptr;
    png_destroy_write_struct(&png, &info);
    return true;
}
