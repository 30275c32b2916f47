/*
 * Tests the BMP codec of CRasterImage from both sides. Fixture files written by other tools must
 * decode to the patterns in CodecTestSupport.h, both with the BMP type and through the format
 * probe. Byte streams built in memory by MakeBmp and Masked16 reach DecodeBytes and cover header
 * variants, bit-field alpha, run-length codes, oversized counts and damaged input. Encodes must
 * round-trip exactly, fail with "Write Error" on a stream that runs out of room, and leave an
 * earlier file in place when a save fails.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace codec_test;

namespace {

// A bitmap with a 40-byte header, the given palette entries and rows.
std::vector<BYTE> MakeBmp(long width, long height, WORD bpp, DWORD compression, DWORD clrUsed,
                          const std::vector<BYTE>& palette, const std::vector<BYTE>& pixels,
                          bool fileHeader = true)
{
    // The 14 file-header bytes are reserved as zeros and filled last, because its offset and size
    // fields depend on the final layout; with fileHeader false the info header starts at byte 0.
    std::vector<BYTE> out(fileHeader ? 14 : 0);
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bpp;
    h.biCompression = compression;
    // biSizeImage is simply the pixel bytes given; the oversize test later overwrites it at offset
    // 14 + 20.
    h.biSizeImage = static_cast<DWORD>(pixels.size());
    // 3780 pixels per metre is about 96 dpi (3780 x 0.0254 = 96.01), which the header-variant test
    // expects back from GetXDPI.
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
    h.biClrUsed = clrUsed;
    const size_t at = out.size();
    out.resize(at + sizeof(h));
    memcpy(&out[at], &h, sizeof(h));
    out.insert(out.end(), palette.begin(), palette.end());
    if (fileHeader) {
        out[0] = 'B';
        out[1] = 'M';
        // The data offset follows the palette: with four entries it is 14 + 40 + 16 = 70.
        const DWORD offset = static_cast<DWORD>(out.size());
        memcpy(&out[10], &offset, 4);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    if (fileHeader) {
        // The file size is written once the pixels are in: 70 + 8 = 78 for the 2 x 2 eight-bit
        // case.
        const DWORD size = static_cast<DWORD>(out.size());
        memcpy(&out[2], &size, 4);
    }
    return out;
}

// The vector is not changed here; the tests pass RASTER_FORMAT_UNKNOWN instead of the default type
// when the format is to be probed.
bool DecodeBytes(CRasterImage& image, std::vector<BYTE>& bytes, DWORD type = RASTER_FORMAT_BMP)
{
    return image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

} // namespace

// Each fixture is checked against the pattern of its kind: grey levels when grayBits is set, a
// palette of colours entries, otherwise the RGB pattern; bpp is the depth the decoder must report,
// so 16- and 32-bit sources are expected at 24.
TEST(BmpCodecTest, FilesOfOtherToolsDecodeToTheirPixels)
{
    struct Case {
        const char* file;
        int grayBits; // 0: not grey
        long colours; // 0: true colour
        WORD bpp;
        // 0xF8 only for the 555 file, whose green keeps five bits; six-bit green already fits the
        // pattern's 0xFC green.
        BYTE greenMask;
    } cases[] = {
        {"pil-1.bmp", 1, 0, 1, 0xFF},     {"im-1.bmp", 0, 2, 1, 0xFF},      {"im-4.bmp", 0, 16, 4, 0xFF},
        {"pil-8.bmp", 0, 256, 8, 0xFF},   {"im-rle8.bmp", 0, 256, 8, 0xFF}, {"pil-24.bmp", 0, 0, 24, 0xFF},
        {"im-24-v5.bmp", 0, 0, 24, 0xFF}, {"pil-32.bmp", 0, 0, 24, 0xFF},   {"py-555.bmp", 0, 0, 24, 0xF8},
        {"py-565.bmp", 0, 0, 24, 0xFF},   {"im-32-v5.bmp", 0, 0, 24, 0xFF}, {"im-565-v5.bmp", 0, 0, 24, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CRasterImage image;
        // An ASSERT inside the loop ends the whole test, not just this fixture.
        ASSERT_TRUE(image.Load(DataPath(c.file).c_str(), RASTER_FORMAT_BMP)) << image.GetLastError();
        EXPECT_EQ(image.GetType(), RASTER_FORMAT_BMP);
        EXPECT_EQ(image.GetBpp(), c.bpp);
        if (c.grayBits)
            EXPECT_TRUE(ShowsGrayPattern(image, c.grayBits));
        else if (c.colours)
            EXPECT_TRUE(ShowsPalettePattern(image, c.colours));
        else
            EXPECT_TRUE(ShowsRgbPattern(image, 0xFF, c.greenMask));
        // found by the probe as well
        CRasterImage probed(DataPath(c.file).c_str(), 0);
        // Type 0 sends the file through the probe, and that result must match the typed load pixel
        // for pixel.
        EXPECT_TRUE(SamePixels(image, probed));
    }
}

// Bit fields in the longer headers were refused; the alpha mask of the
// 32-bit one gives the picture its alpha plane.
TEST(BmpCodecTest, BitFieldsOfTheLongerHeadersKeepTheirAlpha)
{
    // The 32-bit V5 file carries an alpha mask, so its alpha plane must equal PatternAlpha; the
    // 565 file has none and must decode with no alpha plane.
    CRasterImage alpha(DataPath("im-32-v5.bmp").c_str(), RASTER_FORMAT_BMP);
    EXPECT_TRUE(ShowsPatternAlpha(alpha)) << alpha.GetLastError();
    CRasterImage opaque(DataPath("im-565-v5.bmp").c_str(), RASTER_FORMAT_BMP);
    EXPECT_TRUE(opaque.IsValid()) << opaque.GetLastError();
    EXPECT_FALSE(opaque.AlphaIsValid());
}

namespace {

// A 16-bit bitmap with bit fields in a V5 header (124 bytes, as GIMP writes
// its "A1 R5 G5 B5" and "A4 R4 G4 B4") or a V4 header (108 bytes, as
// ImageMagick's BMP4 writes): masks red, green, blue, alpha, the sRGB colour
// space, then 3 x 2 pixels, bottom row first, rows padded to 4 bytes.
std::vector<BYTE> Masked16(DWORD headerSize, const DWORD (&masks)[4], const WORD (&pixels)[6])
{
    // Three 16-bit pixels take 6 bytes, padded to 8 per row; pixels start right after the 14-byte
    // file header and the info header.
    const DWORD rowBytes = 8, dataAt = 14 + headerSize;
    std::vector<BYTE> b(dataAt + 2 * rowBytes, 0);
    auto put16 = [&b](size_t at, DWORD v) { PutLe16(b, at, v); };
    auto put32 = [&b](size_t at, DWORD v) { PutLe32(b, at, v); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<DWORD>(b.size()));
    put32(10, dataAt);
    put32(14, headerSize);
    // Width 3 and a positive height 2, so rows are bottom-up; then planes at 26, depth at 28 and
    // compression at 30.
    put32(18, 3);
    put32(22, 2);
    put16(26, 1);
    put16(28, 16);
    put32(30, BI_BITFIELDS);
    put32(34, 2 * rowBytes);
    put32(38, 2835);
    put32(42, 2835);
    // The masks follow the 40-byte core of the info header at 54 to 69, in the order red, green,
    // blue, alpha; the colour-space type follows at 70.
    for (int i = 0; i < 4; ++i)
        put32(54 + 4 * i, masks[i]);
    put32(70, 0x73524742); // 'sRGB'
    // A V4 header ends at 14 + 108 = 122, so only the V5 header has room for the intent field
    // there.
    if (headerSize == 124)
        put32(122, 4); // the rendering intent: pictures
    for (int i = 0; i < 6; ++i)
        put16(dataAt + (i / 3) * rowBytes + (i % 3) * 2, pixels[i]);
    return b;
}

} // namespace

// The alpha mask of a 16-bit bitmap was ignored: every pixel came out opaque.
TEST(BmpCodecTest, SixteenBitBitFieldsKeepTheirAlpha)
{
    // Expected colours are masked by colourMask before comparing, so how 4- or 5-bit channels are
    // widened does not matter, while alpha is exact: in A4R4G4B4, nibble 8 must give 0x88 and 0xC
    // give 0xCC.
    const struct {
        const char* what;
        DWORD masks[4];
        WORD pixels[6];
        BYTE colourMask;
        RGBQUAD expected[6]; // colours (through colourMask) and alpha
    } cases[] = {
        {"A1R5G5B5",
         {0x7C00, 0x03E0, 0x001F, 0x8000},
         {0x801F, 0x7C00, 0xFFFF, 0x83E0, 0x0000, 0x8000},
         0xF8,
         {Rgb(0, 0, 255, 255), Rgb(255, 0, 0, 0), Rgb(255, 255, 255, 255), Rgb(0, 255, 0, 255),
          Rgb(0, 0, 0, 0), Rgb(0, 0, 0, 255)}},
        {"A4R4G4B4",
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         {0xF00F, 0x8F00, 0x0FFF, 0x40F0, 0xC123, 0xFFFF},
         0xF0,
         {Rgb(0, 0, 255, 255), Rgb(255, 0, 0, 0x88), Rgb(255, 255, 255, 0), Rgb(0, 255, 0, 0x44),
          Rgb(0x10, 0x20, 0x30, 0xCC), Rgb(255, 255, 255, 255)}},
    };
    for (const auto& c : cases) {
        // Both header lengths, each decoded with the BMP type and unknown, so the probe path must
        // keep the alpha as well.
        for (DWORD headerSize : {DWORD(124), DWORD(108)}) {
            SCOPED_TRACE(std::string(c.what) + " in a header of " + std::to_string(headerSize));
            std::vector<BYTE> file = Masked16(headerSize, c.masks, c.pixels);
            for (DWORD type : {DWORD(RASTER_FORMAT_BMP), DWORD(RASTER_FORMAT_UNKNOWN)}) {
                CRasterImage image;
                ASSERT_TRUE(DecodeBytes(image, file, type)) << image.GetLastError();
                ASSERT_EQ(image.GetWidth(), 3u);
                ASSERT_EQ(image.GetHeight(), 2u);
                ASSERT_TRUE(image.AlphaIsValid());
                for (int i = 0; i < 6; ++i) {
                    const long x = i % 3, y = i / 3;
                    RGBQUAD want = c.expected[i];
                    want.rgbRed &= c.colourMask;
                    want.rgbGreen &= c.colourMask;
                    want.rgbBlue &= c.colourMask;
                    // Read with the same flag SamePixels uses when alpha counts, so
                    // want.rgbReserved is compared with the colour.
                    EXPECT_EQ(image.GetPixelColor(x, y, true), want) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// Widths 1, 3, 9 and 33 give different row padding; at 1 bpp, 33 pixels take 5 bytes, padded to 8.
// The file must be exactly 14 bytes longer than the DIB block, and must bring back the pixels and
// the 300 dpi.
TEST(BmpCodecTest, RoundTripsEveryDepthExactly)
{
    for (DWORD bpp : {DWORD(1), DWORD(4), DWORD(8), DWORD(24)}) {
        for (long width : {1L, 3L, 9L, 33L}) {
            SCOPED_TRACE(testing::Message() << bpp << " bpp, width " << width);
            CRasterImage image;
            FillTestPicture(image, width, 6, bpp);
            image.SetXDPI(300);
            // The DIB is copied before encoding so Encode can be shown to leave the image's memory
            // unchanged.
            const std::vector<BYTE> before(static_cast<BYTE*>(image.GetDIB()),
                                           static_cast<BYTE*>(image.GetDIB()) + image.GetSize());
            std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_BMP);
            ASSERT_EQ(bytes.size(), 14 + image.GetSize());
            // Only the widest case is written for the outside check, one file per depth.
            if (width == 33) {
                const std::string name = "codec-bmp-" + std::to_string(bpp) + ".bmp";
                WriteForOutsideCheck(image, bytes, name.c_str());
            }
            // encoding leaves the image exactly as it was
            EXPECT_EQ(0, memcmp(before.data(), image.GetDIB(), before.size()));
            CRasterImage back;
            ASSERT_TRUE(DecodeBytes(back, bytes)) << back.GetLastError();
            EXPECT_TRUE(SamePixels(image, back));
            EXPECT_EQ(back.GetXDPI(), 300);
        }
    }
}

// A 3 x 1 one-bit picture: two palette entries take 8 bytes, so data starts at 14 + 40 + 8 = 62,
// and one row padded to 4 bytes makes 66.
TEST(BmpCodecTest, WritesTheDocumentedLayout)
{
    CRasterImage image(3, 1, 1);
    std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_BMP);
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[10], 62);
    DWORD fileSize;
    memcpy(&fileSize, &bytes[2], 4);
    EXPECT_EQ(fileSize, 66u);
}

TEST(BmpCodecTest, HeaderVariantsDecodeToTheSamePicture)
{
    // 2 x 2 at 8 bits: indices 1 2 / 3 0 (bottom row first)
    const std::vector<BYTE> palette = {0, 0, 0, 0, 10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    // Each row holds two indices padded to 4 bytes; the bottom row is 3 0 and the top row 1 2, so
    // (0, 1) reads 1.
    const std::vector<BYTE> rows = {3, 0, 0, 0, 1, 2, 0, 0};
    std::vector<BYTE> plain = MakeBmp(2, 2, 8, BI_RGB, 4, palette, rows);
    CRasterImage reference;
    ASSERT_TRUE(DecodeBytes(reference, plain));
    EXPECT_EQ(reference.GetXDPI(), 96);
    EXPECT_EQ(reference.GetPixelIndex(0, 1), 1);
    // Palette entries are stored blue, green, red, reserved, so bytes 40 50 60 0 read as red 60,
    // green 50, blue 40.
    EXPECT_TRUE(reference.GetPaletteColor(2) == Rgb(60, 50, 40));

    // without the file header, pixels right after the palette
    std::vector<BYTE> headerless = MakeBmp(2, 2, 8, BI_RGB, 4, palette, rows, false);
    CRasterImage image;
    ASSERT_TRUE(DecodeBytes(image, headerless)) << image.GetLastError();
    EXPECT_TRUE(SamePixels(reference, image));

    // top-down rows
    std::vector<BYTE> flippedRows = {1, 2, 0, 0, 3, 0, 0, 0};
    // A negative height means rows are stored top first, so the rows are swapped to keep the same
    // picture.
    std::vector<BYTE> topDown = MakeBmp(2, -2, 8, BI_RGB, 4, palette, flippedRows);
    ASSERT_TRUE(DecodeBytes(image, topDown));
    EXPECT_TRUE(SamePixels(reference, image));

    // a 12-byte core header with a 3-byte palette
    std::vector<BYTE> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0,   12,  0, 0, 0, 2, 0, 2, 0, 1, 0, 8, 0};
    // The 12-byte core header holds 16-bit fields: width 2, height 2, planes 1, depth 8. Its table
    // has three bytes per entry, all 256 written, the four real colours first.
    for (size_t i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            core.push_back(i < 4 ? palette[i * 4 + k] : 0);
    // 26 header bytes + 768 palette bytes put the rows at 794.
    const DWORD offset = static_cast<DWORD>(core.size());
    memcpy(&core[10], &offset, 4);
    core.insert(core.end(), rows.begin(), rows.end());
    ASSERT_TRUE(DecodeBytes(image, core)) << image.GetLastError();
    EXPECT_TRUE(SamePixels(reference, image));

    // the size only
    CRasterImage sizeOnly;
    // With escape -1, Decode stops once the size is known: it reports success and the width,
    // leaves no valid image, and sets the message checked below.
    sizeOnly.SetEscape(-1);
    EXPECT_TRUE(DecodeBytes(sizeOnly, plain));
    EXPECT_FALSE(sizeOnly.IsValid());
    EXPECT_EQ(sizeOnly.GetWidth(), 2u);
    EXPECT_STREQ(sizeOnly.GetLastError(), "output dimensions returned");
}

TEST(BmpCodecTest, RunLengthCodesFillTheRows)
{
    const std::vector<BYTE> palette(16 * 4, 0);
    // RLE8, 5 x 3: row 0 "7 7 7 1 2", end of line, delta (1, 1) to row 2 column 1, run of 9 cut at the row's
    // end
    std::vector<BYTE> rle8 = {3, 7, 0, 3, 1, 2, 9, 0, 0, 0, 0, 2, 1, 1, 9, 4, 0, 1};
    // The absolute run 0 3 carries 1 2 9 and a pad byte; the 9 would fall at column 5 and is
    // dropped, and row 1, skipped by the delta, stays 0.
    std::vector<BYTE> bytes = MakeBmp(5, 3, 8, BI_RLE8, 16, palette, rle8);
    CRasterImage image;
    ASSERT_TRUE(DecodeBytes(image, bytes)) << image.GetLastError();
    const BYTE want8[3][5] = {{7, 7, 7, 1, 2}, {0, 0, 0, 0, 0}, {0, 4, 4, 4, 4}};
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 5; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), want8[y][x]) << x << "," << y;

    // RLE4, 6 x 2: run of 5 alternating 0xA and 0xB, absolute run 1 2 3, end of line, run 6 of 0xC
    std::vector<BYTE> rle4 = {5, 0xAB, 0, 3, 0x12, 0x30, 0, 0, 6, 0xCC, 0, 1};
    // The absolute run's nibbles 2 and 3 fall past column 5 and are dropped, leaving only the 1.
    bytes = MakeBmp(6, 2, 4, BI_RLE4, 16, palette, rle4);
    ASSERT_TRUE(DecodeBytes(image, bytes)) << image.GetLastError();
    const BYTE want4[2][6] = {{0xA, 0xB, 0xA, 0xB, 0xA, 1}, {0xC, 0xC, 0xC, 0xC, 0xC, 0xC}};
    for (long y = 0; y < 2; ++y)
        for (long x = 0; x < 6; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), want4[y][x]) << x << "," << y;
}

// A colours-used count above what the depth addresses used to overrun the
// 256-entry table, and the header's image size was trusted for the rows.
TEST(BmpCodecTest, OversizedPaletteAndImageSizeAreNotTrusted)
{
    // clrUsed of 1000 claims more entries than 8 bits address; only 256 may be kept, and entry 1's
    // blue byte set to 200 shows the right one landed.
    std::vector<BYTE> palette(1000 * 4, 0x11);
    palette[4 * 1] = 200; // entry 1 blue
    const std::vector<BYTE> rows = {1, 0, 0, 0};
    std::vector<BYTE> bytes = MakeBmp(1, 1, 8, BI_RGB, 1000, palette, rows);
    CRasterImage image;
    ASSERT_TRUE(DecodeBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetNumColors(), 256u);
    EXPECT_EQ(image.GetPaletteColor(1).rgbBlue, 200);

    // the same without a data offset: the surplus entries are skipped
    bytes = MakeBmp(1, 1, 8, BI_RGB, 1000, palette, rows, false);
    // Without a file header there is no data offset, so the pixel row is found only if the 744
    // surplus entries are stepped over; index 1 shows they were.
    ASSERT_TRUE(DecodeBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);

    // an image size far beyond the rows is ignored
    bytes = MakeBmp(1, 1, 24, BI_RGB, 0, {}, {1, 2, 3, 0});
    // Offset 14 + 20 is biSizeImage; a value near 2 GB must not be taken as the amount of pixel
    // data.
    const DWORD huge = 0x7FFFFFF0;
    memcpy(&bytes[14 + 20], &huge, 4);
    ASSERT_TRUE(DecodeBytes(image, bytes)) << image.GetLastError();
    // 24-bit pixels are stored blue, green, red, so bytes 1 2 3 read as red 3, green 2, blue 1.
    EXPECT_TRUE(image.GetPixelColor(0, 0) == Rgb(3, 2, 1));
}

TEST(BmpCodecTest, DamagedFilesAreRefusedWithAMessage)
{
    const std::vector<BYTE> good = DataBytes("pil-8.bmp");
    ASSERT_FALSE(good.empty());
    // every cut of the headers, the palette and the rows
    for (size_t cut : {0u, 1u, 13u, 14u, 17u, 18u, 30u, 53u, 54u, 100u, 1077u, 1078u, 1100u, 1117u}) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + cut);
        // The image starts as a valid 2 x 2, so a failed decode can be seen to leave it in place.
        CRasterImage image(2, 2, 8);
        EXPECT_FALSE(DecodeBytes(image, bytes)) << cut;
        EXPECT_STRNE(image.GetLastError(), "") << cut;
        EXPECT_EQ(image.GetWidth(), 2u) << cut; // the old picture stays
    }
    struct Case {
        const char* what;
        long width, height;
        WORD bpp;
        DWORD compression;
        const char* error;
    } cases[] = {
        {"huge", 100000, 100000, 24, BI_RGB, "BMP data is truncated"},
        {"huge RLE", 60000, 60000, 8, BI_RLE8, "BMP data is truncated"},
        {"zero width", 0, 5, 24, BI_RGB, "Error reading BMP info"},
        {"zero height", 5, 0, 24, BI_RGB, "Error reading BMP info"},
        {"negative width", -5, 5, 24, BI_RGB, "Error reading BMP info"},
        {"odd depth", 5, 5, 7, BI_RGB, "Error reading BMP info"},
        {"RLE at 24 bits", 1, 1, 24, BI_RLE8, "unknown compression"},
        {"bit fields at 4 bits", 1, 1, 4, BI_BITFIELDS, "compression type not supported"},
    };
    for (const Case& c : cases) {
        // The palette is 4 << bpp bytes for depths up to 8, a full table; the 64 pixel bytes fall
        // far short of the huge sizes.
        std::vector<BYTE> bytes =
            MakeBmp(c.width, c.height, c.bpp, c.compression, 0,
                    std::vector<BYTE>(c.bpp <= 8 ? 4u << c.bpp : 0), std::vector<BYTE>(64));
        CRasterImage image;
        EXPECT_FALSE(DecodeBytes(image, bytes)) << c.what;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.what;
    }
    // a run cut in the middle
    std::vector<BYTE> bytes = MakeBmp(4, 1, 8, BI_RLE8, 0, std::vector<BYTE>(1024), {0, 4, 1, 2});
    CRasterImage image;
    EXPECT_FALSE(DecodeBytes(image, bytes));
    EXPECT_STREQ(image.GetLastError(), "BMP data is truncated");
}

TEST(BmpCodecTest, SeededMutantsNeverCrash)
{
    // Fixed seeds make the mutants repeat exactly, so a failure can be reproduced.
    DecodeMutants(DataBytes("im-rle8.bmp"), RASTER_FORMAT_BMP, 1500, 17);
    DecodeMutants(DataBytes("im-4.bmp"), RASTER_FORMAT_BMP, 1000, 18);
    DecodeMutants(DataBytes("py-565.bmp"), RASTER_FORMAT_BMP, 1000, 19);
}

TEST(BmpCodecTest, AFullDiskFailsTheEncode)
{
    CRasterImage image;
    FillTestPicture(image, 9, 9, 24);
    // With 54 header bytes and 9 rows of 28, these limits stop the write inside the file header,
    // right after it, after the info header and inside the rows; each must fail.
    for (DWORD room : {DWORD(0), DWORD(10), DWORD(14), DWORD(54), DWORD(100)}) {
        FullDiskFile file(room);
        EXPECT_FALSE(image.Encode(&file, RASTER_FORMAT_BMP)) << room;
        EXPECT_STREQ(image.GetLastError(), "Write Error");
    }
    // 100000 bytes is well over the 14 + 40 + 9 x 28 = 306 this picture needs.
    FullDiskFile roomy(100000);
    EXPECT_TRUE(image.Encode(&roomy, RASTER_FORMAT_BMP));
}

TEST(BmpCodecTest, AFailedSaveLeavesTheOldFile)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("picture.bmp");
    CRasterImage image;
    FillTestPicture(image, 4, 4, 8);
    ASSERT_TRUE(image.Save(path.c_str(), RASTER_FORMAT_BMP)) << image.GetLastError();
    const std::vector<BYTE> saved = testing_support::ReadFileBytes(path);
    ASSERT_EQ(saved.size(), 14 + image.GetSize());

    // Saving an empty image, and saving with type 0, must both fail and leave the earlier file
    // byte for byte.
    CRasterImage empty;
    EXPECT_FALSE(empty.Save(path.c_str(), RASTER_FORMAT_BMP));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");
    EXPECT_FALSE(image.Save(path.c_str(), 0));
    EXPECT_EQ(testing_support::ReadFileBytes(path), saved);
    // no temporary file is left behind
    WIN32_FIND_DATAA found;
    // Only non-directory entries are counted, so picture.bmp must be the sole file left.
    int files = 0;
    HANDLE h = FindFirstFileA((dir.path() + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    EXPECT_EQ(files, 1);

    CRasterImage back(path.c_str(), RASTER_FORMAT_BMP);
    EXPECT_TRUE(SamePixels(image, back));
}

TEST(BmpCodecTest, ResourcesDecodeFromTheModule)
{
    // a bitmap resource is a bitmap without the file header: user32's close-box bitmap
    HMODULE user32 = GetModuleHandleA("user32.dll");
    // Resource type 2 is RT_BITMAP; the same id is given to LoadBitmapA below.
    HRSRC resource = FindResourceA(user32, MAKEINTRESOURCEA(32754), MAKEINTRESOURCEA(2));
    ASSERT_NE(resource, nullptr);
    CRasterImage image;
    ASSERT_TRUE(image.LoadResource(resource, RASTER_FORMAT_BMP, user32)) << image.GetLastError();
    BITMAP reference = {};
    // A null instance loads the system bitmap of that id, whose size is the reference.
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(32754));
    ASSERT_NE(bitmap, nullptr);
    GetObject(bitmap, sizeof(reference), &reference);
    DeleteObject(bitmap);
    EXPECT_EQ(image.GetWidth(), static_cast<DWORD>(reference.bmWidth));
    EXPECT_EQ(image.GetHeight(), static_cast<DWORD>(reference.bmHeight));
}
