// TGA, PCX and WBMP: round trips through the codec front end, the layouts
// they write, and what they make of hostile bytes.
#include "imaging/CRasterImage.h"
#include "imaging/CRasterImagePCX.h"
#include "imaging/CRasterImageTGA.h"
#include "imaging/CRasterImageWBMP.h"
#include "imaging/CRasterMemFile.h"

#include "CodecTestSupport.h"
#include "RasterTestImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Returns an empty vector when encoding fails, so callers test empty() and read GetLastError. The
// encoder's buffer is copied, then released with FreeMemory.
Bytes EncodeAs(CRasterImage& image, DWORD type)
{
    BYTE* buffer = nullptr;
    long size = 0;
    if (!image.Encode(buffer, size, type))
        return Bytes();
    Bytes out(buffer, buffer + size);
    CRasterImage::FreeMemory(buffer);
    return out;
}

// Takes the bytes by value, so callers can pass built files like TgaHeader(...) + Bytes{...}.
bool DecodeAs(CRasterImage& image, Bytes bytes, DWORD type)
{
    return image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

// Indexed pixels get (x*3 + y*5) mod the palette size: in a 1-bit image, (1, 1) gives 8 % 2 = 0.
// True colour wraps at a byte: x = 7 gives red 280, which is stored as 24.
void FillPattern(CRasterImage& image)
{
    for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
            if (image.IsIndexed())
                image.SetPixelIndex(x, y, static_cast<BYTE>((x * 3 + y * 5) % image.GetNumColors()));
            else
                image.SetPixelColor(x, y, Rgb(static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 60), 200));
        }
}

// Compares colours rather than indices, so indexed images match when their palettes map to the
// same colours. Each ASSERT ends only this helper, at the first mismatch.
void ExpectSamePixels(const CRasterImage& a, const CRasterImage& b, const char* what)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << what;
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << what;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x)
            ASSERT_EQ(a.GetPixelColor(x, y, false), b.GetPixelColor(x, y, false))
                << what << " at " << x << "," << y;
}

// Builds the 18-byte TGA header with little-endian fields. The id length and colour map origin
// stay 0, so the map or the pixels follow directly. Descriptor bit 32 stores rows top to bottom,
// and bit 16 stores pixels right to left.
Bytes TgaHeader(BYTE type, WORD width, WORD height, BYTE depth, BYTE descriptor = 0, BYTE mapType = 0,
                WORD mapLength = 0, BYTE entrySize = 0)
{
    Bytes h(18, 0);
    h[1] = mapType;
    h[2] = type;
    h[5] = static_cast<BYTE>(mapLength);
    h[6] = static_cast<BYTE>(mapLength >> 8);
    h[7] = entrySize;
    h[12] = static_cast<BYTE>(width);
    h[13] = static_cast<BYTE>(width >> 8);
    h[14] = static_cast<BYTE>(height);
    h[15] = static_cast<BYTE>(height >> 8);
    h[16] = depth;
    h[17] = descriptor;
    return h;
}

// Concatenates byte vectors to build test files.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds a 128-byte PCX header with byte 0 = 10, version 5 and encoding 1 (run-length). The window
// runs from 0 to width - 1 and height - 1. Planes sit at 65 and bytes per line at 66..67.
Bytes PcxHeader(WORD width, WORD height, BYTE bits, BYTE planes, WORD bytesPerLine)
{
    Bytes h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = bits;
    h[8] = static_cast<BYTE>(width - 1);
    h[9] = static_cast<BYTE>((width - 1) >> 8);
    h[10] = static_cast<BYTE>(height - 1);
    h[11] = static_cast<BYTE>((height - 1) >> 8);
    h[65] = planes;
    h[66] = static_cast<BYTE>(bytesPerLine);
    h[67] = static_cast<BYTE>(bytesPerLine >> 8);
    return h;
}

} // namespace

// WBMP 255 x 2 reaches the largest width WBMP encoding accepts in this file, since the Wbmp test
// expects 256 to be refused.
TEST(PeripheryCodecTest, RoundTripsKeepEveryPixel)
{
    const struct {
        DWORD type;
        DWORD bpp;
        DWORD width, height;
    } cases[] = {
        {RASTER_FORMAT_TGA, 8, 7, 5},  {RASTER_FORMAT_TGA, 24, 7, 5}, {RASTER_FORMAT_PCX, 1, 13, 3},
        {RASTER_FORMAT_PCX, 4, 9, 4},  {RASTER_FORMAT_PCX, 8, 7, 5},  {RASTER_FORMAT_PCX, 24, 5, 3},
        {RASTER_FORMAT_PCX, 24, 6, 2}, {RASTER_FORMAT_WBMP, 1, 9, 3}, {RASTER_FORMAT_WBMP, 1, 255, 2}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.bpp);
        CRasterImage image(c.width, c.height, c.bpp);
        // Gives distinct colours to every palette entry, so a wrong index shows up as a wrong
        // colour in ExpectSamePixels.
        if (c.bpp == 8)
            for (int i = 0; i < 256; ++i)
                image.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                      7);
        if (c.bpp == 4)
            for (int i = 0; i < 16; ++i)
                image.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i * 16), 0, 255);
        if (c.bpp == 1)
            image.SetGrayPalette();
        FillPattern(image);
        const Bytes bytes = EncodeAs(image, c.type);
        ASSERT_FALSE(bytes.empty()) << what << " " << image.GetLastError();
        CRasterImage back(0);
        ASSERT_TRUE(DecodeAs(back, bytes, c.type)) << what << " " << back.GetLastError();
        EXPECT_EQ(back.GetType(), c.type);
        ExpectSamePixels(image, back, what.c_str());
        // the probe finds the format by itself
        CRasterImage probed(0);
        // Decoding as unknown must detect the same format from the bytes alone.
        ASSERT_TRUE(DecodeAs(probed, bytes, RASTER_FORMAT_UNKNOWN)) << what;
        EXPECT_EQ(probed.GetType(), c.type) << what;
    }
}

// TGA and PCX files that Pillow and ImageMagick wrote, and PCX files of 2 and
// 3 planes of one bit (EGA's 4 and 8 colours), which used to come out in 2.
TEST(PeripheryCodecTest, FilesOfOtherToolsDecodeToTheirPixels)
{
    using namespace codec_test;
    const struct {
        const char* file;
        DWORD type;
        int grayBits; // 0: not grey
        long colours; // palette pattern of that many colours; 0: true colour
        bool alpha;
    } cases[] = {
        {"pil-8.tga", RASTER_FORMAT_TGA, 0, 256, false},
        {"pil-24.tga", RASTER_FORMAT_TGA, 0, 0, false},
        {"pil-24-rle.tga", RASTER_FORMAT_TGA, 0, 0, false},
        {"pil-32.tga", RASTER_FORMAT_TGA, 0, 0, true},
        {"pil-8-rle.tga", RASTER_FORMAT_TGA, 0, 256, false},
        {"pil-1.pcx", RASTER_FORMAT_PCX, 1, 0, false},
        {"pil-8.pcx", RASTER_FORMAT_PCX, 0, 256, false},
        {"pil-24.pcx", RASTER_FORMAT_PCX, 0, 0, false},
        {"im-24.pcx", RASTER_FORMAT_PCX, 0, 0, false},
        {"py-2planes.pcx", RASTER_FORMAT_PCX, 0, 4, false},
        {"py-3planes.pcx", RASTER_FORMAT_PCX, 0, 8, false},
        {"im-small.wbmp", RASTER_FORMAT_WBMP, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file is checked against the pattern its fields describe: grey depth, palette size,
        // or true colour. Alpha is checked only where expected.
        CRasterImage image(DataPath(c.file).c_str(), c.type);
        ASSERT_TRUE(image.IsValid()) << image.GetLastError();
        EXPECT_EQ(image.GetType(), c.type);
        if (c.grayBits)
            EXPECT_TRUE(ShowsGrayPattern(image, c.grayBits));
        else if (c.colours)
            EXPECT_TRUE(ShowsPalettePattern(image, c.colours));
        else
            EXPECT_TRUE(ShowsRgbPattern(image));
        EXPECT_EQ(image.AlphaIsValid(), c.alpha);
        if (c.alpha) {
            EXPECT_TRUE(ShowsPatternAlpha(image));
        }
        // found by the probe as well
        CRasterImage probed(DataPath(c.file).c_str(), RASTER_FORMAT_UNKNOWN);
        EXPECT_EQ(probed.GetType(), c.type);
        // The probed decode must give the same pixels as the decode of the named format.
        EXPECT_TRUE(SamePixels(image, probed));
    }
}

// Sides of 128 and more are multi-byte integers: 200 is 0x81 0x48. A 200 x 50
// file of another program came out 129 x 72, and ours was refused by others
// (data/check-codec-output.py reads it again).
TEST(PeripheryCodecTest, WbmpSidesAreMultiByteIntegers)
{
    // The expected value of pixel (x, y), counting rows from the top of the file. Image row 0 is
    // the bottom, so the check below reads row 49 - y.
    auto white = [](long x, long y) { return (x * 3 + y * 7) % 5 < 2; };
    CRasterImage theirs(codec_test::DataPath("im-200x50.wbmp").c_str(), RASTER_FORMAT_WBMP);
    ASSERT_TRUE(theirs.IsValid()) << theirs.GetLastError();
    ASSERT_EQ(theirs.GetWidth(), 200u);
    ASSERT_EQ(theirs.GetHeight(), 50u);
    for (long y = 0; y < 50; ++y)
        for (long x = 0; x < 200; ++x)
            ASSERT_EQ(theirs.GetPixelIndex(x, 49 - y), white(x, y) ? 1 : 0) << x << "," << y;

    const Bytes ours = EncodeAs(theirs, RASTER_FORMAT_WBMP);
    ASSERT_GE(ours.size(), 6u);
    // Type 0, fixed header 0, then width 200 as 0x81 0x48 (1 * 128 + 72), then height 50 in one
    // byte.
    EXPECT_EQ(Bytes(ours.begin(), ours.begin() + 5), (Bytes{0, 0, 0x81, 0x48, 50}));
    // Our output must match the other program's file byte for byte.
    EXPECT_EQ(ours, codec_test::DataBytes("im-200x50.wbmp"));
    codec_test::WriteForOutsideCheck(theirs, ours, "codec-wbmp-200.wbmp");
}

TEST(PeripheryCodecTest, TgaLayouts)
{
    CRasterImage rgb(3, 2, 24);
    // Creating an alpha plane makes the TGA encoder write 32 bits per pixel: 18 + 3 * 2 * 4 bytes.
    rgb.AlphaCreate();
    rgb.AlphaSet(1, 0, 128);
    Bytes bytes = EncodeAs(rgb, RASTER_FORMAT_TGA);
    ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(bytes[2], 2);   // true colour
    EXPECT_EQ(bytes[16], 32); // with the alpha plane
    // Pixel (1, 0) starts 4 bytes into the data. Its fourth byte holds the alpha.
    EXPECT_EQ(bytes[18 + 4 + 3], 128);
    CRasterImage back(0);
    ASSERT_TRUE(DecodeAs(back, bytes, RASTER_FORMAT_TGA));
    ASSERT_TRUE(back.AlphaIsValid());
    EXPECT_EQ(back.AlphaGet(1, 0), 128);
    // Pixels whose alpha was never set keep 255.
    EXPECT_EQ(back.AlphaGet(0, 0), 255);

    CRasterImage one(4, 4, 1);
    EXPECT_TRUE(EncodeAs(one, RASTER_FORMAT_TGA).empty());
    // Only depths 8 and 24 are written. A 1-bit image gives empty bytes and this error.
    EXPECT_STREQ(one.GetLastError(), "Bit depth must be 8 or 24");
}

TEST(PeripheryCodecTest, TgaPixelFormsAndRowOrders)
{
    struct Case {
        const char* what;
        Bytes file;
        // expected colours of (0,top) (1,top) (0,bottom) (1,bottom) as 0xRRGGBB, bottom = stored row 0
        DWORD topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"16-bit words", TgaHeader(2, 2, 2, 16) + Bytes{0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C},
         0x00F800, 0xF80000, 0xF8F8F8, 0x0000F8},
        {"run across a row end",
         TgaHeader(10, 2, 2, 24) + Bytes{0x82, 1, 2, 3, 0x00, 9, 9, 9}, // three of one colour, then one
         0x030201, 0x090909, 0x030201, 0x030201},
        {"raw packet across a row end",
         TgaHeader(10, 2, 2, 24) + Bytes{0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x00, 4, 4, 4}, 0x030303, 0x040404,
         0x010101, 0x020202},
        {"top to bottom", TgaHeader(2, 2, 2, 24, 32) + Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, 0x010101,
         0x020202, 0x030303, 0x040404},
        {"right to left", TgaHeader(2, 2, 2, 24, 16) + Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, 0x040404,
         0x030303, 0x020202, 0x010101},
        // a 16-bit colour map used to be read as 3-byte entries
        {"16-bit colour map",
         TgaHeader(1, 2, 2, 8, 0, 1, 2, 16) + Bytes{0x1F, 0x00, 0x00, 0x7C} + Bytes{0, 1, 1, 0}, 0xF80000,
         0x0000F8, 0x0000F8, 0xF80000},
        {"32-bit colour map",
         TgaHeader(1, 2, 2, 8, 0, 1, 2, 32) + Bytes{1, 2, 3, 99, 4, 5, 6, 99} + Bytes{0, 1, 1, 0}, 0x060504,
         0x030201, 0x030201, 0x060504},
        {"grey", TgaHeader(3, 2, 2, 8) + Bytes{0, 255, 128, 64}, 0x808080, 0x404040, 0x000000, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        CRasterImage image(0);
        ASSERT_TRUE(DecodeAs(image, c.file, RASTER_FORMAT_TGA)) << c.what << " " << image.GetLastError();
        // Palette and grey files keep 8 bits. Other depths, 16 included, decode to 24.
        EXPECT_EQ(image.GetBpp(), c.file[16] == 8 ? 8 : 24) << c.what;
        auto at = [&](long x, long y) {
            return CRasterImage::RGBQUADtoRGB(image.GetPixelColor(x, y, false));
        };
        auto rgb = [](DWORD v) { return RGB(v >> 16, (v >> 8) & 255, v & 255); };
        EXPECT_EQ(at(0, 1), rgb(c.topLeft)) << c.what;
        EXPECT_EQ(at(1, 1), rgb(c.topRight)) << c.what;
        EXPECT_EQ(at(0, 0), rgb(c.bottomLeft)) << c.what;
        EXPECT_EQ(at(1, 0), rgb(c.bottomRight)) << c.what;
    }

    // 32 bits top to bottom: colours and alpha end in the same rows
    CRasterImage image(0);
    ASSERT_TRUE(
        DecodeAs(image, TgaHeader(2, 1, 2, 32, 32) + Bytes{1, 1, 1, 10, 2, 2, 2, 20}, RASTER_FORMAT_TGA));
    EXPECT_EQ(image.GetPixelColor(0, 1, false), Rgb(1, 1, 1));
    EXPECT_EQ(image.AlphaGet(0, 1), 10);
    EXPECT_EQ(image.AlphaGet(0, 0), 20);
}

TEST(PeripheryCodecTest, HostileTgaFilesAreRefused)
{
    const Bytes pixels(2 * 2 * 3, 7);
    const struct {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"empty", Bytes(), "Not a TGA"},
        {"short header", Bytes(17, 0), "Not a TGA"},
        {"type 4", TgaHeader(4, 2, 2, 24) + pixels, "Unknown TGA image type"},
        {"zero width", TgaHeader(2, 0, 2, 24) + pixels, "bad TGA header"},
        {"depth 12", TgaHeader(2, 2, 2, 12) + pixels, "bad TGA header"},
        {"257 map entries", TgaHeader(1, 2, 2, 8, 0, 1, 257, 24) + pixels, "bad TGA header"},
        {"map entry of 8 bits", TgaHeader(1, 2, 2, 8, 0, 1, 2, 8) + pixels, "bad TGA header"},
        {"short colour map", TgaHeader(1, 2, 2, 8, 0, 1, 256, 24) + pixels, "corrupted TGA"},
        // the last row used to be taken as complete
        {"short last row", TgaHeader(2, 2, 2, 24) + Bytes(9, 7), "corrupted TGA"},
        {"short first row", TgaHeader(2, 2, 2, 24) + Bytes(2, 7), "corrupted TGA"},
        {"run without its value", TgaHeader(10, 2, 2, 24) + Bytes{0x83, 1}, "corrupted TGA"},
        {"too few packets", TgaHeader(10, 2, 2, 24) + Bytes{0x81, 1, 2, 3}, "corrupted TGA"},
    };
    for (const auto& c : cases) {
        CRasterImage image(0);
        EXPECT_FALSE(DecodeAs(image, c.file, RASTER_FORMAT_TGA)) << c.what;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.what;
    }
}

TEST(PeripheryCodecTest, PcxLayouts)
{
    // odd width: one padding byte 0 ends every plane row
    CRasterImage rgb(3, 1, 24);
    rgb.SetPixelColor(0, 0, Rgb(10, 20, 30));
    rgb.SetPixelColor(1, 0, Rgb(10, 20, 30));
    rgb.SetPixelColor(2, 0, Rgb(200, 20, 30));
    Bytes bytes = EncodeAs(rgb, RASTER_FORMAT_PCX);
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(bytes[65], 3);
    // 3 planes of 24-bit colour: three bytes of width are padded to an even 4.
    EXPECT_EQ(bytes[66], 4); // bytes per line: width + 1
    EXPECT_EQ(bytes[68], 1);
    // The red plane 10,10,200,0 is written as 194 (0xC0 | 2) and 10, then 193, 200, because 200 is
    // at least 192 and can only go out as a run of one, then 0. Green and blue each become a run
    // of three and the padding byte.
    EXPECT_EQ(Bytes(bytes.begin() + 128, bytes.end()), (Bytes{194, 10, 193, 200, 0, 195, 20, 0, 195, 30, 0}));

    // 64 equal bytes: a full run of 63 and one byte alone
    CRasterImage runs(64, 1, 8);
    for (long x = 0; x < 64; ++x)
        runs.SetPixelIndex(x, 0, 100);
    bytes = EncodeAs(runs, RASTER_FORMAT_PCX);
    ASSERT_EQ(bytes.size(), 128u + 3 + 1 + 768);
    // 255 is 0xC0 | 63, the longest run. The last 100 is under 192, so it is written alone.
    EXPECT_EQ(Bytes(bytes.begin() + 128, bytes.begin() + 131), (Bytes{255, 100, 100}));
    // Marker 12 starts the 768-byte palette that follows the 8-bit body.
    EXPECT_EQ(bytes[131], 12);

    // a white-then-black palette is written with inverted indices
    CRasterImage mono(8, 1, 1);
    mono.SetPaletteColor(0, 255, 255, 255);
    mono.SetPaletteColor(1, 0, 0, 0);
    mono.SetPixelIndex(0, 0, 1);
    bytes = EncodeAs(mono, RASTER_FORMAT_PCX);
    ASSERT_EQ(bytes.size(), 128u + 2);
    // Pixel 0 is black (index 1) and the others are white. Inverted, the row is 0 then seven 1s,
    // giving 0x7F, then a padding byte to an even 2. No palette follows a 1-bit body.
    EXPECT_EQ(Bytes(bytes.begin() + 128, bytes.end()), (Bytes{0x7F, 0}));
    CRasterImage back(0);
    ASSERT_TRUE(DecodeAs(back, bytes, RASTER_FORMAT_PCX));
    EXPECT_EQ(back.GetPixelColor(0, 0, false), Rgb(0, 0, 0));
    EXPECT_EQ(back.GetPixelColor(1, 0, false), Rgb(255, 255, 255));
}

TEST(PeripheryCodecTest, HostilePcxFilesAreRefused)
{
    const Bytes body(2 * 2, 5);
    const struct {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"short header", Bytes(100, 10), "Can't read PCX image"},
        {"not PCX", Bytes{11} + Bytes(127, 1), "Error: Not a PCX file"},
        {"encoding 2",
         [] {
             Bytes h = PcxHeader(2, 2, 8, 1, 2);
             h[2] = 2;
             return h;
         }(),
         "PCX file has unknown encoding scheme"},
        {"five planes", PcxHeader(2, 2, 1, 5, 2) + body, "Can't handle image with more than 4 planes"},
        {"bad palette signature", PcxHeader(2, 2, 8, 1, 2) + body + Bytes{11} + Bytes(768, 0),
         "bad color map signature"},
        {"run past the end", PcxHeader(2, 2, 8, 1, 2) + Bytes{192 + 5, 1}, "repeat count spans end of image"},
        {"body cut short", PcxHeader(2, 2, 8, 1, 2) + Bytes{1, 2}, "corrupted PCX"},
        {"palette cut short", PcxHeader(2, 2, 8, 1, 2) + body + Bytes{12} + Bytes(100, 0), "corrupted PCX"},
        // bytes per line used to be trusted: rows were read past their end and past the body
        {"lines shorter than the width", PcxHeader(200, 2, 8, 1, 2) + body + Bytes{12} + Bytes(768, 0),
         "PCX bytes per line too short for the width"},
        {"1-bit lines too short", PcxHeader(64, 1, 1, 1, 2) + Bytes{1, 2},
         "PCX bytes per line too short for the width"},
        {"two planes of 2 bits", PcxHeader(2, 1, 2, 2, 2) + body, "Can't handle more than 1 bit per pixel"},
    };
    for (const auto& c : cases) {
        CRasterImage image(0);
        EXPECT_FALSE(DecodeAs(image, c.file, RASTER_FORMAT_PCX)) << c.what;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.what;
    }
}

TEST(PeripheryCodecTest, Wbmp)
{
    CRasterImage image(0);
    // Type 0, header 0, width 8, height 2, then one byte per row. The first row (255, white) is
    // the top, which is image row 1.
    ASSERT_TRUE(DecodeAs(image, Bytes{0, 0, 8, 2, 255, 0}, RASTER_FORMAT_WBMP));
    EXPECT_EQ(image.GetWidth(), 8u);
    EXPECT_EQ(image.GetPixelColor(3, 1, false), Rgb(255, 255, 255)); // top row
    EXPECT_EQ(image.GetPixelColor(3, 0, false), Rgb(0, 0, 0));

    CRasterImage nine(9, 1, 1);
    // A 4-byte header, then one row of two bytes for nine pixels.
    EXPECT_EQ(EncodeAs(nine, RASTER_FORMAT_WBMP).size(), 4u + 2);
    CRasterImage wide(256, 1, 1);
    // A width of 256 is refused, while 255 and 200 encode above.
    EXPECT_TRUE(EncodeAs(wide, RASTER_FORMAT_WBMP).empty());
    EXPECT_STREQ(wide.GetLastError(), "Can't save this image as WBMP");
    CRasterImage colour(8, 8, 8);
    // Only 1-bit images are written.
    EXPECT_TRUE(EncodeAs(colour, RASTER_FORMAT_WBMP).empty());

    const struct {
        Bytes file;
        const char* error;
    } cases[] = {{Bytes{0, 0, 8}, "Not a WBMP"},
                 {Bytes{1, 0, 8, 2, 255, 0}, "Unsupported WBMP type"},
                 {Bytes{0, 0, 0, 2}, "Corrupted WBMP"},
                 {Bytes{0, 0, 8, 0}, "Corrupted WBMP"},
                 // rows cut short used to decode as if complete
                 {Bytes{0, 0, 8, 2, 255}, "Corrupted WBMP"}};
    // In order, the cases are: a height is missing, the type is 1, the width is 0, the height is
    // 0, and only one of two rows is present.
    for (const auto& c : cases) {
        CRasterImage bad(0);
        EXPECT_FALSE(DecodeAs(bad, c.file, RASTER_FORMAT_WBMP)) << c.error;
        EXPECT_STREQ(bad.GetLastError(), c.error);
    }
}
