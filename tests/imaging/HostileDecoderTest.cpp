// Files made to hurt a decoder: sides past the data, counts past the data,
// 100000 x 100000 headers and little data that claims to inflate to a lot.
// Each is refused with a message, through its own codec and through the
// probe, before any large block of memory is asked for.
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"
#include "imaging/RasterMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

using namespace codec_test;

namespace {

using Bytes = std::vector<BYTE>;

// No file of a few hundred bytes may make a decoder ask for more than this.
const size_t kSmallFileLimit = 1 << 20;

Bytes Bmp(long width, long height, WORD bpp, DWORD compression, size_t dataBytes)
{
    Bytes b(14 + 40 + dataBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe32(b, 2, static_cast<DWORD>(b.size()));
    PutLe32(b, 10, 14 + 40);
    PutLe32(b, 14, 40);
    PutLe32(b, 18, static_cast<DWORD>(width));
    PutLe32(b, 22, static_cast<DWORD>(height));
    PutLe16(b, 26, 1);
    PutLe16(b, 28, bpp);
    PutLe32(b, 30, compression);
    return b;
}

Bytes Pcx(DWORD width, DWORD height, BYTE bits, BYTE planes, DWORD bytesPerLine, size_t dataBytes)
{
    Bytes b(128 + dataBytes, 0x41);
    std::fill(b.begin(), b.begin() + 128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = bits;
    PutLe16(b, 8, width - 1);
    PutLe16(b, 10, height - 1);
    b[65] = planes;
    PutLe16(b, 66, bytesPerLine);
    return b;
}

// 8 x 16385 pixels of 4 planes of 65535 bytes a line: a body of 4295163900
// bytes, which in 32 bits is 196604, and run-length data of exactly that.
Bytes PcxPast4Gb()
{
    Bytes b = Pcx(8, 16385, 8, 4, 65535, 0);
    for (int i = 0; i < 3120; ++i) {
        b.push_back(0xFF);
        b.push_back(0);
    }
    b.push_back(0xC0 | 44);
    b.push_back(0);
    return b;
}

Bytes Tga(BYTE type, DWORD width, DWORD height, BYTE depth, size_t dataBytes)
{
    Bytes b(18 + dataBytes, 0x7F);
    std::fill(b.begin(), b.begin() + 18, 0);
    b[2] = type;
    PutLe16(b, 12, width);
    PutLe16(b, 14, height);
    b[16] = depth;
    return b;
}

Bytes Wbmp(const Bytes& sides, size_t dataBytes)
{
    Bytes b = {0, 0};
    b.insert(b.end(), sides.begin(), sides.end());
    b.resize(b.size() + dataBytes, 0x55);
    return b;
}

void PngChunk(Bytes& out, const char* kind, const Bytes& data)
{
    const DWORD n = static_cast<DWORD>(data.size());
    const BYTE length[4] = {BYTE(n >> 24), BYTE(n >> 16), BYTE(n >> 8), BYTE(n)};
    out.insert(out.end(), length, length + 4);
    const size_t start = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data.begin(), data.end());
    const DWORD crc = static_cast<DWORD>(crc32(0, &out[start], static_cast<uInt>(out.size() - start)));
    const BYTE sum[4] = {BYTE(crc >> 24), BYTE(crc >> 16), BYTE(crc >> 8), BYTE(crc)};
    out.insert(out.end(), sum, sum + 4);
}

// An RGB PNG of the given size whose data inflates to `inflated` zero bytes.
Bytes Png(DWORD width, DWORD height, size_t inflated)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr = {BYTE(width >> 24),
                  BYTE(width >> 16),
                  BYTE(width >> 8),
                  BYTE(width),
                  BYTE(height >> 24),
                  BYTE(height >> 16),
                  BYTE(height >> 8),
                  BYTE(height),
                  8,
                  2,
                  0,
                  0,
                  0};
    PngChunk(out, "IHDR", ihdr);
    Bytes zeros(inflated, 0);
    uLongf packed = compressBound(static_cast<uLong>(zeros.size()));
    Bytes idat(packed);
    compress2(idat.data(), &packed, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    idat.resize(packed);
    PngChunk(out, "IDAT", idat);
    PngChunk(out, "IEND", Bytes());
    return out;
}

Bytes Ico(WORD count, DWORD offset, size_t dataBytes)
{
    Bytes b(6 + 16 + dataBytes, 0);
    PutLe16(b, 2, 1);
    PutLe16(b, 4, count);
    b[6] = 16;
    b[7] = 16;
    PutLe32(b, 6 + 12, offset);
    return b;
}

// A GIF of one frame of the given size whose data is a handful of codes.
Bytes Gif(WORD screenW, WORD screenH, WORD frameW, WORD frameH)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    PutLe16(b, 6, screenW);
    PutLe16(b, 8, screenH);
    Bytes frame = {',', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0x84, 0x8F, 0x59, 0, ';'};
    PutLe16(frame, 5, frameW);
    PutLe16(frame, 7, frameH);
    b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

} // namespace

TEST(HostileDecoderTest, ClaimsPastTheDataAreRefusedBeforeMemoryIsTaken)
{
    const struct {
        const char* what;
        DWORD type;
        Bytes file;
    } cases[] = {
        {"BMP 100000 x 100000", RASTER_FORMAT_BMP, Bmp(100000, 100000, 24, BI_RGB, 64)},
        {"BMP rows past the data", RASTER_FORMAT_BMP, Bmp(4000, 4000, 24, BI_RGB, 64)},
        {"BMP run-length 60000 x 60000", RASTER_FORMAT_BMP, Bmp(60000, 60000, 8, BI_RLE8, 16)},
        {"PCX 65535 x 65535", RASTER_FORMAT_PCX, Pcx(65535, 65535, 8, 1, 65535, 2)},
        {"PCX body past the data", RASTER_FORMAT_PCX, Pcx(8000, 8000, 8, 1, 8000, 2)},
        {"PCX 24-bit body past the data", RASTER_FORMAT_PCX, Pcx(5000, 5000, 8, 3, 5000, 200)},
        {"PCX body past 4 GB", RASTER_FORMAT_PCX, PcxPast4Gb()},
        {"TGA 65535 x 65535", RASTER_FORMAT_TGA, Tga(2, 65535, 65535, 24, 30)},
        {"TGA rows past the data", RASTER_FORMAT_TGA, Tga(2, 4000, 4000, 32, 30)},
        {"TGA run-length past the data", RASTER_FORMAT_TGA, Tga(10, 8000, 8000, 24, 30)},
        {"WBMP 100000 x 100000", RASTER_FORMAT_WBMP, Wbmp({0x86, 0x8D, 0x20, 0x86, 0x8D, 0x20}, 20)},
        {"WBMP rows past the data", RASTER_FORMAT_WBMP, Wbmp({0xBE, 0x40, 0xBE, 0x40}, 20)},
        {"PNG 100000 x 100000", RASTER_FORMAT_PNG, Png(100000, 100000, 1000)},
        {"PNG deflate bomb", RASTER_FORMAT_PNG, Png(8000, 8000, 1 << 20)},
        {"ICO count past the data", RASTER_FORMAT_ICO, Ico(65535, 22, 40)},
        {"ICO image past the data", RASTER_FORMAT_ICO, Ico(1, 0x7FFFFF00, 40)},
        {"GIF frame past its data", RASTER_FORMAT_GIF, Gif(8000, 8000, 8000, 8000)},
        {"GIF 65535 x 65535 frame", RASTER_FORMAT_GIF, Gif(65535, 65535, 65535, 65535)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (DWORD type : {c.type, DWORD(RASTER_FORMAT_UNKNOWN)}) {
            raster_memory::TakeLargestRequest();
            CRasterImage image;
            Bytes bytes = c.file;
            EXPECT_FALSE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type)) << type;
            EXPECT_STRNE(image.GetLastError(), "") << type;
            EXPECT_LE(raster_memory::TakeLargestRequest(), kSmallFileLimit) << type;
        }
    }
}

// Little data that inflates to what its header says is a picture, not an
// attack: it decodes, within the limit of decoded pictures.
TEST(HostileDecoderTest, HonestlyInflatingDataStillDecodes)
{
    Bytes png = Png(2000, 1000, (2000 * 3 + 1) * 1000);
    CRasterImage image;
    ASSERT_TRUE(image.Decode(png.data(), static_cast<DWORD>(png.size()), RASTER_FORMAT_UNKNOWN))
        << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 2000u);
    EXPECT_EQ(image.GetPixelColor(1999, 999, false), Rgb(0, 0, 0));
}

// Mutants of the fixtures of every format whose header gives its sizes,
// changed where the sizes come from, with data enough to back their claims.
TEST(HostileDecoderTest, SizeFieldMutantsNeverCrashOrTakeTooMuch)
{
    const struct {
        const char* file;
        DWORD type;
    } fixtures[] = {
        {"im-24.pcx", RASTER_FORMAT_PCX},      {"pil-1.pcx", RASTER_FORMAT_PCX},
        {"pil-8.pcx", RASTER_FORMAT_PCX},      {"py-2planes.pcx", RASTER_FORMAT_PCX},
        {"py-3planes.pcx", RASTER_FORMAT_PCX}, {"im-rle8.bmp", RASTER_FORMAT_BMP},
        {"py-565.bmp", RASTER_FORMAT_BMP},     {"im-32-v5.bmp", RASTER_FORMAT_BMP},
        {"pil-8-rle.tga", RASTER_FORMAT_TGA},  {"pil-24-rle.tga", RASTER_FORMAT_TGA},
        {"pil-32.tga", RASTER_FORMAT_TGA},     {"im-4.ico", RASTER_FORMAT_ICO},
        {"im-32.ico", RASTER_FORMAT_ICO},      {"pil-8.gif", RASTER_FORMAT_GIF},
    };
    unsigned seed = 900;
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.file);
        DecodeSizeMutants(DataBytes(f.file), f.type, 60, ++seed);
        if (HasFatalFailure())
            return;
    }
}

// A caller that holds many pictures (a map) gives each decode what is left of
// its bound: a picture past it is refused in those words, through its own
// codec and through the probe, which then tries no other codec.
TEST(HostileDecoderTest, APictureOverTheCallersAllowanceIsRefusedInItsWords)
{
    const struct {
        const char* what;
        DWORD type;
        Bytes file;
    } cases[] = {
        {"BMP", RASTER_FORMAT_BMP, Bmp(8, 8, 24, BI_RGB, 8 * 24)},
        {"PCX", RASTER_FORMAT_PCX,
         [] {
             Bytes b = Pcx(8, 8, 8, 1, 8, 64 + 1 + 768);
             b[128 + 64] = 12; // the palette's mark
             return b;
         }()},
        {"TGA", RASTER_FORMAT_TGA, Tga(2, 8, 8, 24, 8 * 24)},
        {"WBMP", RASTER_FORMAT_WBMP, Wbmp({8, 8}, 8)},
        {"PNG", RASTER_FORMAT_PNG, Png(8, 8, 8 * 25)},
        {"GIF", RASTER_FORMAT_GIF,
         [] {
             CRasterImage picture(8, 8, 8);
             return EncodeToBytes(picture, RASTER_FORMAT_GIF);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (DWORD type : {c.type, DWORD(RASTER_FORMAT_UNKNOWN)}) {
            Bytes bytes = c.file;
            CRasterImage image;
            image.SetPixelAllowance(63);
            EXPECT_FALSE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type)) << type;
            EXPECT_STREQ(image.GetLastError(), CRasterImage::kOverAllowance) << type;
            image.SetPixelAllowance(64);
            EXPECT_TRUE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type))
                << type << " " << image.GetLastError();
        }
    }
}
