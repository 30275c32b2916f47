// Scan lines of every plane of a row follow each other; a byte of 192 or
// more is a count (its low six bits) for the byte after it. The decoder
// unpacks the whole body first, then turns each row's planes into pixels.
#include "imaging/CRasterImagePCX.h"

#include "imaging/RasterCodecIO.h"
#include "imaging/RasterMemory.h"

#include <cstdlib>
#include <cstring>
#include <memory>

// The 128-byte header, read in one piece; numbers are two-byte little-endian, so raw[66] = 0x40
// with raw[67] = 0x01 gives 320 bytes per line.
struct CRasterImagePCX::Header {
    BYTE raw[128];
    BYTE Bits() const { return raw[3]; }
    BYTE Planes() const { return raw[65]; }
    DWORD BytesPerLine() const { return raw[66] | (raw[67] << 8); }
    int Field(int offset) const { return raw[offset] | (raw[offset + 1] << 8); }
};

namespace {

// The pixel packer: runs of one value, the end of a plane row fed as -1, or
// as -2 where one padding byte 0 follows.
class PixelPacker {
public:
    explicit PixelPacker(std::vector<BYTE>& out) : m_out(out) {}
    void Feed(int value)
    {
        // A changed value flushes the run so far: a single byte below 192 is written bare,
        // anything else as 192 + count followed by the value. Feeding 5, 5, 5, 200, -1 writes 195
        // 5 193 200.
        if (value != m_last && m_count != 0) {
            if (m_count == 1 && m_last < 192) {
                m_out.push_back(static_cast<BYTE>(m_last));
            } else {
                m_out.push_back(static_cast<BYTE>(192 + m_count));
                m_out.push_back(static_cast<BYTE>(m_last));
            }
            m_count = 0;
        }
        // A run that reaches 63, the most a count byte holds, is written as 255 and the value, and
        // counting starts over.
        if (m_count == 63) {
            m_out.push_back(255);
            m_out.push_back(static_cast<BYTE>(m_last));
            m_count = 0;
        }
        // The padding 0 comes after the last run is flushed and, being below 192, decodes as a
        // single 0. The sentinel itself is never written, since the packer is dropped after its
        // end marker.
        if (value == -2)
            m_out.push_back(0);
        m_last = value;
        ++m_count;
    }

private:
    std::vector<BYTE>& m_out;
    int m_last = 0;
    int m_count = 0;
};

void PackPlane(std::vector<BYTE>& out, const BYTE* bytes, DWORD count)
{
    // Same count rules as PixelPacker: 7, 7, 7, 9 becomes 195 7 9, and a lone 200 becomes 193 200.
    for (DWORD i = 0; i < count;) {
        DWORD run = 1;
        while (i + run < count && run < 63 && bytes[i + run] == bytes[i])
            ++run;
        if (run > 1 || bytes[i] >= 192)
            out.push_back(static_cast<BYTE>(192 + run));
        out.push_back(bytes[i]);
        i += run;
    }
}

DWORD EvenUp(DWORD n)
{
    // Rounds up to even: 5 gives 6 and 6 stays 6.
    return (n + 1) & ~1u;
}

} // namespace

bool CRasterImagePCX::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

bool CRasterImagePCX::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    Header header;
    if (stream->Read(header.raw, 1, sizeof(header.raw)) != sizeof(header.raw))
        return Fail("Can't read PCX image");
    // Byte 0 must be 10 and byte 2 must be 1, the run-length encoding; byte 1 is not checked.
    if (header.raw[0] != 10)
        return Fail("Error: Not a PCX file");
    if (header.raw[2] != 1)
        return Fail("PCX file has unknown encoding scheme");
    SetXDPI(header.Field(12));
    SetYDPI(header.Field(14));
    // The window corners are inclusive, so x from 0 to 319 gives a width of 320; reversed corners
    // give zero or less and fail below.
    const int width = header.Field(8) - header.Field(4) + 1;
    const int height = header.Field(10) - header.Field(6) + 1;
    const BYTE planes = header.Planes(), bits = header.Bits();
    if (planes > 4)
        return Fail("Can't handle image with more than 4 planes");
    // planes of single bits make one index of as many bits (EGA's 4 and 8 colours)
    DWORD depth = bits;
    // For example, 4 planes of 1 bit give a 4-bit index, while 3 or 4 planes of 8 bits give 24-bit
    // colour.
    if (planes >= 3 && bits == 8)
        depth = 24;
    else if (planes > 1 && bits == 1)
        depth = planes;
    if (width <= 0 || height <= 0)
        return Fail("CRasterImage::Create : width and height must be greater than zero");
    // every row must hold the picture's width, or unpacking reads past the row and the body
    if (header.BytesPerLine() * 8u < static_cast<unsigned long long>(width) * (bits == 0 ? 1 : bits))
        return Fail("PCX bytes per line too short for the width");
    if (!CheckDecodedSize(static_cast<DWORD>(width), static_cast<DWORD>(height)))
        return false;
    // Two bytes of the file make at most 63 of the body: a body the rest of
    // the file cannot hold is refused before memory is taken for it.
    const unsigned long long bodyBytes = static_cast<unsigned long long>(header.BytesPerLine()) * planes *
                                         static_cast<unsigned long long>(height);
    const unsigned long long left = raster_io::Remaining(stream);
    // With 5 bytes left, the body may hold at most 2 × 63 + 1 = 127 bytes.
    if (bodyBytes > left / 2 * 63 + left % 2)
        return Fail("corrupted PCX");
    if (!CreateDecoded(static_cast<DWORD>(width), static_cast<DWORD>(height), depth, RASTER_FORMAT_PCX))
        return false; // Create's own text
    // Only 4 planes of 8 bits carry alpha, and the plane must exist before StoreRows calls
    // AlphaSet.
    if (planes == 4 && bits == 8)
        AlphaCreate();
    if (GetEscape())
        return Fail("Cancelled");
    // The whole unpacked body is held at once and released with free when Decode returns, on
    // success or failure.
    std::unique_ptr<BYTE, decltype(&free)> body(static_cast<BYTE*>(raster_memory::Allocate(bodyBytes)),
                                                &free);
    if (!body)
        return Fail("PCX body too large");
    // Order matters: the 256-colour map follows the body in the file, so it is read only after the
    // body has consumed its bytes.
    if (!ReadBody(stream, body.get(), static_cast<size_t>(bodyBytes)) || !ReadPalette(stream, header))
        return false;
    return StoreRows(header, body.get());
}

bool CRasterImagePCX::ReadBody(CRasterFile* stream, BYTE* body, size_t size)
{
    for (size_t done = 0; done < size;) {
        const long c = stream->GetC();
        if (c < 0)
            return Fail("corrupted PCX");
        size_t count = 1;
        long value = c;
        // A count byte of 192 has a count of 0: it writes nothing but still consumes the value
        // byte after it.
        if (c >= 192) {
            count = static_cast<size_t>(c & 63);
            value = stream->GetC();
            if (value < 0)
                return Fail("corrupted PCX");
            // A run may cross row and plane boundaries; it is checked only against the end of the
            // whole body.
            if (count > size - done)
                return Fail("repeat count spans end of image");
        }
        memset(body + done, static_cast<int>(value), count);
        done += count;
    }
    return true;
}

bool CRasterImagePCX::ReadPalette(CRasterFile* stream, const Header& header)
{
    RGBQUAD table[256] = {};
    // Starts from the 16 header colours at offset 16, stored red, green, blue and turned into
    // RGBQUAD's blue-first order.
    for (int i = 0; i < 16; ++i)
        table[i] = RGBQUAD{header.raw[16 + 3 * i + 2], header.raw[16 + 3 * i + 1], header.raw[16 + 3 * i], 0};
    // A single 8-bit plane takes its 256 colours from the map after the body, which must start
    // with byte 12.
    if (header.Bits() == 8 && header.Planes() == 1) {
        if (stream->GetC() != 12)
            return Fail("bad color map signature");
        BYTE map[768];
        if (stream->Read(map, 1, sizeof(map)) != sizeof(map))
            return Fail("corrupted PCX");
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{map[3 * i + 2], map[3 * i + 1], map[3 * i], 0};
    } else if (header.Bits() == 1 && header.Planes() == 1) {
        // A single 1-bit plane is always black then white, whatever the header colours say.
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
    }
    // Only as many entries as the image has colours are set, at most 256.
    for (DWORD i = 0; i < GetNumColors() && i < 256; ++i)
        SetPaletteColor(static_cast<BYTE>(i), table[i]);
    return true;
}

bool CRasterImagePCX::StoreRows(const Header& header, const BYTE* body)
{
    const DWORD width = GetWidth(), height = GetHeight(), bpl = header.BytesPerLine();
    const BYTE planes = header.Planes(), bits = header.Bits();
    std::vector<BYTE> indices(static_cast<size_t>(bpl) * 8);
    for (DWORD y = 0; y < height; ++y) {
        if (GetEscape())
            return Fail("Cancelled");
        // The body stores the top row first and the image the bottom row first, so body row y goes
        // to image row height - 1 - y.
        const long stored = static_cast<long>(height - 1 - y);
        const BYTE* line = &body[static_cast<size_t>(y) * bpl * planes];
        // The planes are red, green, blue and then alpha, each bpl bytes long, written into the
        // row's blue-first triplets.
        if (planes >= 3 && bits == 8) {
            BYTE* row = GetBits(static_cast<DWORD>(stored));
            for (DWORD x = 0; x < width; ++x) {
                row[3 * x + 2] = line[x];
                row[3 * x + 1] = line[bpl + x];
                row[3 * x] = line[2 * bpl + x];
                if (planes == 4)
                    AlphaSet(static_cast<long>(x), stored, line[3 * bpl + x]);
            }
            continue;
        }
        if (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
            // Pixels are packed from the high bit down: with 2 bits, x = 5 sits in byte 1 at shift
            // 8 - 2 × 2 = 4, masked with 3.
            const DWORD perByte = 8u / bits;
            for (DWORD x = 0; x < width; ++x) {
                const BYTE b = line[x / perByte];
                const DWORD shift = 8 - bits * (x % perByte + 1);
                indices[x] = static_cast<BYTE>((b >> shift) & ((1u << bits) - 1));
            }
        } else {
            // Several planes are handled only as single bits; plane p gives bit p of the index, so
            // 4 planes give indices 0 to 15.
            if (bits != 1)
                return Fail("Can't handle more than 1 bit per pixel");
            std::fill(indices.begin(), indices.end(), 0);
            // Every bit of every line is unpacked, past the width too, which indices' size of bpl
            // × 8 allows.
            for (BYTE p = 0; p < planes; ++p)
                for (DWORD x = 0; x < bpl * 8; ++x)
                    if (line[p * bpl + x / 8] & (0x80 >> (x % 8)))
                        indices[x] = static_cast<BYTE>(indices[x] + (1 << p));
        }
        for (DWORD x = 0; x < width; ++x)
            SetPixelIndex(static_cast<long>(x), stored, indices[x]);
    }
    return true;
}

void CRasterImagePCX::EncodeTrueColour(std::vector<BYTE>& out) const
{
    const DWORD width = GetWidth();
    // An odd width gets one padding byte, so every plane line is EvenUp(width) bytes, matching
    // bytesPerLine in the header.
    const int end = width % 2 ? -2 : -1;
    const int channels = AlphaIsValid() ? 4 : 3;
    // Image rows are stored bottom-up, so looping from the last stored row writes the file top row
    // first.
    for (long y = static_cast<long>(GetHeight()) - 1; y >= 0; --y) {
        const BYTE* row = GetBits(static_cast<DWORD>(y));
        for (int channel = 0; channel < channels; ++channel) {
            // A fresh packer for each plane line keeps runs from crossing lines; channel 0 is red,
            // 1 green, 2 blue and 3 alpha.
            PixelPacker packer(out);
            for (DWORD x = 0; x < width; ++x)
                packer.Feed(channel == 3 ? AlphaGet(static_cast<long>(x), y) : row[3 * x + 2 - channel]);
            packer.Feed(end);
        }
    }
}

void CRasterImagePCX::EncodePacked(std::vector<BYTE>& out) const
{
    const DWORD width = GetWidth();
    const int end = width % 2 ? -2 : -1;
    for (long y = static_cast<long>(GetHeight()) - 1; y >= 0; --y) {
        // One byte per pixel in a single plane, with the same padding rule.
        PixelPacker packer(out);
        const BYTE* row = GetBits(static_cast<DWORD>(y));
        for (DWORD x = 0; x < width; ++x)
            packer.Feed(row[x]);
        packer.Feed(end);
    }
}

void CRasterImagePCX::EncodePlanes(std::vector<BYTE>& out, DWORD bytesPerLine) const
{
    const DWORD width = GetWidth();
    // Encode sends every image that is neither 8 nor 24 bits here: 1 bit makes one plane, any
    // other depth four planes of one bit each.
    const int planes = GetBpp() == 1 ? 1 : 4;
    RGBQUAD pal[2] = {GetPaletteColor(0), GetPaletteColor(1)};
    // the header's map says index 0 is black: a white-first palette is written inverted
    const bool invert = GetBpp() == 1 && CompareColors(&pal[0], &pal[1]) > 0;
    // Each plane line is rebuilt from zero, padding included, then packed whole.
    std::vector<BYTE> plane(bytesPerLine);
    for (long y = static_cast<long>(GetHeight()) - 1; y >= 0; --y) {
        for (int p = 0; p < planes; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            for (DWORD x = 0; x < width; ++x) {
                BYTE index = GetPixelIndex(static_cast<long>(x), y);
                if (invert)
                    index = static_cast<BYTE>(1 - index);
                if (index & (1 << p))
                    plane[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
            PackPlane(out, plane.data(), bytesPerLine);
        }
    }
}

bool CRasterImagePCX::Encode(CRasterFile* stream)
{
    // A true result from EncodeSafeCheck means nothing is written.
    if (EncodeSafeCheck(stream))
        return false;
    const WORD bpp = GetBpp();
    const bool eight = bpp == 8 || bpp == 24;
    BYTE header[128] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = eight ? 8 : 1;
    // The window runs from 0 to width - 1 and height - 1, matching Decode's inclusive corners.
    raster_io::PutWord(header + 8, static_cast<WORD>(GetWidth() - 1));
    raster_io::PutWord(header + 10, static_cast<WORD>(GetHeight() - 1));
    raster_io::PutWord(header + 12, static_cast<WORD>(GetXDPI()));
    raster_io::PutWord(header + 14, static_cast<WORD>(GetYDPI()));
    // For 1 bit the header map holds black at entry 0 and white at entry 1; EncodePlanes inverts
    // indices when the palette is ordered the other way.
    if (bpp == 1) {
        memset(header + 16 + 3, 255, 3);
    } else if (bpp == 4) {
        for (int i = 0; i < 16; ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            header[16 + 3 * i] = c.rgbRed;
            header[16 + 3 * i + 1] = c.rgbGreen;
            header[16 + 3 * i + 2] = c.rgbBlue;
        }
    }
    // 24-bit images write 3 planes, or 4 with alpha; 4-bit images write 4 one-bit planes; all
    // others write one.
    header[65] = bpp == 24 ? (AlphaIsValid() ? 4 : 3) : (bpp == 4 ? 4 : 1);
    // For example, a 4-bit image 13 pixels wide needs 2 bytes per plane line, and an 8-bit one
    // needs EvenUp(13) = 14.
    const DWORD bytesPerLine = EvenUp(eight ? GetWidth() : (GetWidth() + 7) / 8);
    raster_io::PutWord(header + 66, static_cast<WORD>(bytesPerLine));
    header[68] = bpp == 24 ? 1 : 0;
    if (stream->Write(header, 1, sizeof(header)) != sizeof(header))
        return Fail("cannot write PCX header");
    // The body is built in memory and written in one call after the header.
    std::vector<BYTE> out;
    if (bpp == 24)
        EncodeTrueColour(out);
    else if (bpp == 8)
        EncodePacked(out);
    else
        EncodePlanes(out, bytesPerLine);
    // The 256-colour map follows the body after a byte 12, the layout ReadPalette expects.
    if (bpp == 8) {
        out.push_back(12);
        for (DWORD i = 0; i < 256; ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            out.push_back(c.rgbRed);
            out.push_back(c.rgbGreen);
            out.push_back(c.rgbBlue);
        }
    }
    if (stream->Write(out.data(), 1, static_cast<DWORD>(out.size())) != out.size())
        return Fail("cannot write PCX");
    return true;
}
