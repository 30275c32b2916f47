// The reader keeps run-length packets across rows: a run or a raw packet
// that reaches past a row's end goes on at the start of the next row. Every
// read is checked; a file that ends early is "corrupted TGA".
#include "imaging/CRasterImageTGA.h"

#include "imaging/RasterCodecIO.h"

#include <cstring>
#include <vector>

// Fields of the 18-byte file header in the order Decode reads them; the first map index (bytes 3
// and 4) and the origin (bytes 8 to 11) are skipped and not kept.
struct CRasterImageTGA::Header {
    BYTE idLength;
    BYTE colourMapType;
    BYTE imageType;
    WORD mapLength;
    BYTE mapEntrySize;
    WORD width, height;
    BYTE depth;
    BYTE descriptor;
};

// Lives for the whole picture rather than one row, so a packet cut off at a row's end carries its
// remaining count and pixel into the next ReadRow call.
struct CRasterImageTGA::RunState {
    DWORD left = 0; // pixels still due from the current packet
    bool repeat = false;
    // Bytes of the pixel a repeat packet copies; four is enough for the widest, 32-bit, pixel.
    BYTE value[4] = {};
};

namespace {

const char kCorrupted[] = "corrupted TGA";
const size_t kHeaderSize = 18;

// 15- and 16-bit pixels: five bits each of red, green and blue.
RGBQUAD FromWord(WORD w)
{
    RGBQUAD c;
    c.rgbBlue = static_cast<BYTE>((w & 31) << 3);
    c.rgbGreen = static_cast<BYTE>((w >> 2) & 248);
    c.rgbRed = static_cast<BYTE>((w >> 7) & 248);
    c.rgbReserved = 0;
    return c;
}

// A zero size succeeds without touching the stream, so a packet or entry that is zero bytes long
// never fails.
bool ReadAll(CRasterFile* stream, void* buffer, DWORD size)
{
    return size == 0 || stream->Read(buffer, 1, size) == size;
}

} // namespace

// Records the message and returns false, so any failing step can end with a single return
// Fail(...).
bool CRasterImageTGA::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

// Reads and checks the header, skips the ID field, checks that the file is long enough for the
// pixels, creates the picture and only then hands the colour map and pixel data to DecodeBody.
bool CRasterImageTGA::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    BYTE raw[kHeaderSize];
    if (!ReadAll(stream, raw, kHeaderSize))
        return Fail("Not a TGA");
    const Header header = {raw[0],
                           raw[1],
                           raw[2],
                           raster_io::Word(raw + 5),
                           raw[7],
                           raster_io::Word(raw + 12),
                           raster_io::Word(raw + 14),
                           raw[16],
                           raw[17]};
    const BYTE type = header.imageType;
    // Types 1, 2 and 3 are uncompressed colour-mapped, true-colour and grey; 9, 10 and 11 are the
    // same kinds run-length encoded, which is why later code takes type >= 9 to mean packets.
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return Fail("Unknown TGA image type");
    const BYTE depth = header.depth;
    const BYTE entry = header.mapEntrySize;
    // A map longer than 256 entries is refused, since map indices go into a palette of at most 256
    // colours.
    if (header.width == 0 || header.height == 0 || header.mapLength > 256 ||
        (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return Fail("bad TGA header");
    // colour map entries are 15, 16, 24 or 32 bits; any other size would be read out of step
    if (header.colourMapType != 0 && entry != 15 && entry != 16 && entry != 24 && entry != 32)
        return Fail("bad TGA header");
    if (header.idLength != 0 && !raster_io::Skip(stream, header.idLength))
        return Fail(kCorrupted);
    // The pixels must be there before memory is taken for them: plain rows
    // byte for byte, run-length rows at most 128 pixels for a packet header
    // and one pixel value.
    const unsigned long long pixelBytes = (depth + 7u) / 8u;
    const unsigned long long mapBytes =
        header.colourMapType ? static_cast<unsigned long long>(header.mapLength) * ((entry + 7u) / 8u) : 0;
    const unsigned long long left = raster_io::Remaining(stream);
    const unsigned long long pixels = static_cast<unsigned long long>(header.width) * header.height;
    // Worked numbers: with 400 bytes left after the map, a 24-bit run-length file can hold at most
    // 400 / 4 = 100 packets of 128 pixels, so 12800 pixels, while an uncompressed one holds 400 /
    // 3 = 133; if fewer bytes remain than the map needs, the limit is 0 and every size fails.
    const unsigned long long most = left < mapBytes ? 0
                                                    : (type >= 9 ? (left - mapBytes) / (1 + pixelBytes) * 128
                                                                 : (left - mapBytes) / pixelBytes);
    if (pixels > most)
        return Fail(kCorrupted);
    // If the error already reads kOverAllowance it is left as it is and false is returned, so that
    // message is not overwritten.
    if (!CreateDecoded(header.width, header.height, depth, RASTER_FORMAT_TGA))
        // a caller's allowance says why in its own words
        return strcmp(GetLastError(), kOverAllowance) == 0 ? false : Fail("TGA Create failed");
    // Only 32-bit pixels carry alpha, so only they need an alpha plane, and ReadRow writes into
    // it.
    if (depth == 32) {
        AlphaCreate();
        if (!AlphaIsValid())
            return Fail("TGA Create failed");
    }
    if (GetEscape())
        return Fail("Cancelled");
    return DecodeBody(stream, header);
}

// Entries of 15 or 16 bits take two bytes and go through FromWord; 24- and 32-bit entries use
// their first three bytes as blue, green and red, and a fourth byte is read but ignored. Entries
// past the palette's size are read so the stream stays in step, then dropped.
bool CRasterImageTGA::ReadColourMap(CRasterFile* stream, const Header& header)
{
    const DWORD entryBytes = (header.mapEntrySize + 7u) / 8u;
    std::vector<BYTE> map(static_cast<size_t>(header.mapLength) * entryBytes);
    if (!ReadAll(stream, map.data(), static_cast<DWORD>(map.size())))
        return false;
    for (DWORD i = 0; i < header.mapLength; ++i) {
        const BYTE* e = &map[i * entryBytes];
        RGBQUAD c = entryBytes == 2 ? FromWord(raster_io::Word(e)) : RGBQUAD{e[0], e[1], e[2], 0};
        c.rgbReserved = 0;
        if (i < GetNumColors())
            SetPaletteColor(static_cast<BYTE>(i), c);
    }
    return true;
}

bool CRasterImageTGA::DecodeBody(CRasterFile* stream, const Header& header)
{
    // The map lies between the ID field and the pixels, so it has to be read before the first row.
    if (header.colourMapType != 0 && !ReadColourMap(stream, header))
        return Fail(kCorrupted);
    if (header.imageType == 3 || header.imageType == 11)
        SetGrayPalette();
    // Descriptor bit 5 marks the first row in the file as the top one; stored rows count from the
    // bottom, so with height 4 file row 0 lands in stored row 3.
    const bool topDown = (header.descriptor & 32) != 0;
    const DWORD height = header.height;
    RunState run;
    for (DWORD y = 0; y < height; ++y) {
        if (GetEscape())
            return Fail("Cancelled");
        const DWORD target = topDown ? height - 1 - y : y;
        if (!ReadRow(stream, header, run, GetBits(target), target))
            return Fail(kCorrupted);
    }
    // Descriptor bit 4 marks right-to-left rows, put right by mirroring the finished picture.
    if (header.descriptor & 16)
        Mirror();
    return true;
}

// One row of pixels into the stored row; the alpha of 32-bit pixels goes
// to the same row of the alpha plane.
bool CRasterImageTGA::ReadRow(CRasterFile* stream, const Header& header, RunState& run, BYTE* row, DWORD y)
{
    // Fills row x by x, taking each pixel either from the current packet's repeated value or from
    // the stream, until the row is full; a packet may end partway through.
    const DWORD pixelBytes = (header.depth + 7u) / 8u;
    const bool packed = header.imageType >= 9;
    BYTE pixel[4];
    for (DWORD x = 0; x < header.width; ++x) {
        if (packed && run.left == 0) {
            BYTE packet;
            if (!ReadAll(stream, &packet, 1))
                return false;
            // The low seven bits count pixels from 1 to 128 and the top bit picks a repeat: 0x85
            // gives six copies of one pixel that follows, 0x05 gives six separate pixels.
            run.left = (packet & 127u) + 1;
            run.repeat = (packet & 128) != 0;
            if (run.repeat && !ReadAll(stream, run.value, pixelBytes))
                return false;
        }
        if (packed && run.repeat) {
            memcpy(pixel, run.value, pixelBytes);
        } else if (!ReadAll(stream, pixel, pixelBytes)) {
            return false;
        }
        if (packed)
            --run.left;
        // Eight-bit pixels stay one index byte; 15- and 16-bit ones are written out as three bytes
        // a pixel.
        switch (header.depth) {
        case 8:
            row[x] = pixel[0];
            break;
        case 15:
        case 16: {
            const RGBQUAD c = FromWord(raster_io::Word(pixel));
            row[3 * x] = c.rgbBlue;
            row[3 * x + 1] = c.rgbGreen;
            row[3 * x + 2] = c.rgbRed;
            break;
        }
        // Twenty-four and 32-bit pixels are already blue, green, red order and are copied as they
        // are.
        default:
            memcpy(row + 3 * x, pixel, 3);
            if (header.depth == 32)
                AlphaSet(static_cast<long>(x), static_cast<long>(y), pixel[3]);
            break;
        }
    }
    return true;
}

bool CRasterImageTGA::Encode(CRasterFile* stream)
{
    // A true result from EncodeSafeCheck means the stream or image can't be written.
    if (EncodeSafeCheck(stream))
        return false;
    if (GetBpp() < 8)
        return Fail("Bit depth must be 8 or 24");
    const bool indexed = GetBpp() == 8;
    const bool alpha = !indexed && AlphaIsValid();
    BYTE header[kHeaderSize] = {};
    // Eight-bit pictures are written as type 1 with a 256-entry map of 24-bit colours; deeper ones
    // as type 2 of 24 bits, or 32 when there is alpha. Descriptor 0 means bottom-up rows, which
    // matches the stored order GetBits walks.
    header[1] = indexed ? 1 : 0;
    header[2] = indexed ? 1 : 2;
    raster_io::PutWord(header + 5, static_cast<WORD>(indexed ? 256 : 0));
    header[7] = indexed ? 24 : 0;
    raster_io::PutWord(header + 12, static_cast<WORD>(GetWidth()));
    raster_io::PutWord(header + 14, static_cast<WORD>(GetHeight()));
    header[16] = indexed ? 8 : (alpha ? 32 : 24);
    bool ok = stream->Write(header, 1, kHeaderSize) == kHeaderSize;
    if (indexed) {
        // 256 entries of three bytes; entries past the palette's size stay zero.
        BYTE map[768] = {};
        for (DWORD i = 0; i < 256 && i < GetNumColors(); ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            map[3 * i] = c.rgbBlue;
            map[3 * i + 1] = c.rgbGreen;
            map[3 * i + 2] = c.rgbRed;
        }
        ok = ok && stream->Write(map, 1, sizeof(map)) == sizeof(map);
    }
    const DWORD width = GetWidth();
    std::vector<BYTE> buffer(static_cast<size_t>(width) * 4);
    // The loop stops at the first short write, and ok then carries the failure out.
    for (DWORD y = 0; ok && y < GetHeight(); ++y) {
        const BYTE* row = GetBits(y);
        if (!alpha) {
            // Rows are written without padding: width times bytes a pixel.
            const DWORD bytes = width * (GetBpp() / 8u);
            ok = stream->Write(row, 1, bytes) == bytes;
            continue;
        }
        for (DWORD x = 0; x < width; ++x) {
            memcpy(&buffer[4 * x], row + 3 * x, 3);
            // Alpha is scaled by AlphaGetMax: with a maximum of 128, a stored 255 is written as
            // 128.
            buffer[4 * x + 3] =
                static_cast<BYTE>(AlphaGetMax() * AlphaGet(static_cast<long>(x), static_cast<long>(y)) / 255);
        }
        ok = stream->Write(buffer.data(), 1, width * 4) == width * 4;
    }
    return ok ? true : Fail("cannot write TGA");
}
