/*
 * Checks the PNG codec of CRasterImage in both directions. Files written by other tools must
 * decode to known pixel patterns, alpha, grey palettes and interlace settings. Pictures built here
 * must encode and decode back pixel for pixel at every depth. Further cases require that encoding
 * leaves the caller's image untouched, that truncated, bit-flipped or oversized input is refused
 * with a message while the old picture stays, and that a write failure fails the whole encode.
 * Memory decodes go through DecodePngBytes; files and expected patterns come from the shared codec
 * test helpers.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace codec_test;

namespace {

// Passes the vector's own storage and size to the in-memory Decode. The type defaults to PNG, so
// the PNG codec is asked for directly.
bool DecodePngBytes(CRasterImage& image, std::vector<BYTE>& bytes, DWORD type = RASTER_FORMAT_PNG)
{
    return image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

} // namespace

TEST(PngCodecTest, FilesOfOtherToolsDecodeToTheirPixels)
{
    // One row per file. When colours is above 0, the palette pattern with that many entries is
    // expected; 0 means the true-colour pattern. The 16-bit-per-sample files still expect 24 bpp,
    // and alpha files also expect 24 bpp, with the alpha held in a separate plane.
    struct Case {
        const char* file;
        long colours; // palette pattern of that many colours; 0: true-colour pattern
        WORD bpp;
        bool alpha, interlaced;
    } cases[] = {
        {"pil-pal4.png", 16, 4, false, false},         {"pil-pal8.png", 256, 8, false, false},
        {"pil-rgb.png", 0, 24, false, false},          {"im-rgb-interlaced.png", 0, 24, false, true},
        {"im-rgb16.png", 0, 24, false, false},         {"pil-rgba.png", 0, 24, true, false},
        {"im-rgba-interlaced.png", 0, 24, true, true}, {"im-rgba16.png", 0, 24, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CRasterImage image(DataPath(c.file).c_str(), RASTER_FORMAT_PNG);
        ASSERT_TRUE(image.IsValid()) << image.GetLastError();
        EXPECT_EQ(image.GetType(), RASTER_FORMAT_PNG);
        EXPECT_EQ(image.GetBpp(), c.bpp);
        EXPECT_EQ(image.AlphaIsValid(), c.alpha);
        // After a decode, the PNG codec option reports whether the file was interlaced: 1 if it
        // was, 0 otherwise.
        EXPECT_EQ(image.GetCodecOption(RASTER_FORMAT_PNG), c.interlaced ? 1u : 0u);
        EXPECT_TRUE(c.colours ? ShowsPalettePattern(image, c.colours) : ShowsRgbPattern(image));
        // The alpha loop runs only for alpha files, because c.alpha is part of the loop condition.
        // Pattern rows count from the top while the image stores rows bottom-up, so pattern row y
        // is read at kH - 1 - y.
        for (long y = 0; y < kH && c.alpha; ++y)
            for (long x = 0; x < kW; ++x)
                EXPECT_EQ(image.AlphaGet(x, kH - 1 - y), PatternAlpha(x, y)) << x << "," << y;
    }
}

TEST(PngCodecTest, GreyFilesGetGreyPalettes)
{
    struct Case {
        const char* file;
        int bits;
        WORD bpp;
    } cases[] = {{"pil-gray1.png", 1, 1}, {"py-gray2.png", 2, 4}, {"pil-gray8.png", 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Type 0 leaves the format for the decoder to find, so these files also exercise
        // detection.
        CRasterImage image(DataPath(c.file).c_str(), 0);
        ASSERT_TRUE(image.IsValid()) << image.GetLastError();
        // Grey depths map onto DIB depths: 1 stays 1, 2-bit samples widen to 4 bpp, and 8 stays 8.
        EXPECT_EQ(image.GetBpp(), c.bpp);
        const long top = (1 << c.bits) - 1;
        for (long y = 0; y < kH; ++y)
            for (long x = 0; x < kW; ++x) {
                // Each grey level is stretched over 0..255. For 2-bit samples top is 3, so pixel x
                // = 1, y = 0 holds sample 1 and must show 1 * 255 / 3 = 85. The % (top + 1) wraps
                // the pattern value into the sample range.
                const BYTE g = static_cast<BYTE>((x + 3 * y) % (top + 1) * 255 / top);
                // Opaque drops the reserved byte so that only the colour is compared. Rows are
                // flipped as in the test above.
                EXPECT_TRUE(Opaque(image.GetPixelColor(x, kH - 1 - y)) == Rgb(g, g, g)) << x << "," << y;
            }
    }
}

TEST(PngCodecTest, PaletteTransparencyIsKept)
{
    // A palette file with partial per-entry transparency must turn on palette alpha, with entries
    // 0, 1 and 2 carrying 0, 128 and 255 in rgbReserved.
    CRasterImage partial(DataPath("pil-pal-trns.png").c_str(), RASTER_FORMAT_PNG);
    ASSERT_TRUE(partial.IsValid()) << partial.GetLastError();
    EXPECT_TRUE(partial.AlphaPaletteIsEnabled());
    EXPECT_EQ(partial.GetPaletteColor(0).rgbReserved, 0);
    EXPECT_EQ(partial.GetPaletteColor(1).rgbReserved, 128);
    EXPECT_EQ(partial.GetPaletteColor(2).rgbReserved, 255);
    EXPECT_TRUE(ShowsPalettePattern(partial, 16));

    // A file with a single fully transparent entry maps instead to a transparent index, here 0,
    // and leaves palette alpha off.
    CRasterImage single(DataPath("pil-pal-trns0.png").c_str(), RASTER_FORMAT_PNG);
    ASSERT_TRUE(single.IsValid()) << single.GetLastError();
    EXPECT_EQ(single.GetTransIndex(), 0);
    EXPECT_FALSE(single.AlphaPaletteIsEnabled());
}

TEST(PngCodecTest, RoundTripsEveryDepthExactly)
{
    struct Case {
        DWORD bpp;
        bool alpha, interlaced;
        const char* outside; // written for the ImageMagick check
    } cases[] = {
        {1, false, false, "codec-png-1.png"},  {4, false, true, "codec-png-4.png"},
        {8, false, false, "codec-png-8.png"},  {24, false, false, "codec-png-24.png"},
        {24, true, false, "codec-png-32.png"}, {24, true, true, "codec-png-32i.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outside);
        CRasterImage image;
        // 13 x 9 is odd in both directions, so rows at every depth need padding to four bytes: 13
        // bits, 52 bits, 13 bytes and 39 bytes.
        FillTestPicture(image, 13, 9, c.bpp);
        if (c.alpha) {
            image.AlphaCreate();
            // Alpha varies per pixel, so any misplaced row or column shows. The value wraps in the
            // BYTE cast: for example, x = 12, y = 8 gives 284, which is stored as 28.
            for (long y = 0; y < 9; ++y)
                for (long x = 0; x < 13; ++x)
                    image.AlphaSet(x, y, static_cast<BYTE>(x * 19 + y * 7));
        }
        // Option 1 asks the encoder for interlacing. The decoded copy must report the same option.
        image.SetCodecOption(c.interlaced ? 1 : 0, RASTER_FORMAT_PNG);
        // A resolution other than the default 96 is set so that its survival through the round
        // trip can be seen.
        image.SetXDPI(150);
        std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_PNG);
        // An empty vector means the encode failed; the error text says why.
        ASSERT_FALSE(bytes.empty()) << image.GetLastError();
        WriteForOutsideCheck(image, bytes, c.outside);
        CRasterImage back;
        ASSERT_TRUE(DecodePngBytes(back, bytes)) << back.GetLastError();
        EXPECT_TRUE(SamePixels(image, back));
        EXPECT_EQ(back.GetCodecOption(RASTER_FORMAT_PNG), c.interlaced ? 1u : 0u);
        EXPECT_EQ(back.GetXDPI(), 150);
    }
}

// Encoding used to move the transparent entry to index 0 in the caller's own
// image and leave it there.
TEST(PngCodecTest, EncodingATransparentIndexLeavesTheImageAlone)
{
    CRasterImage image;
    FillTestPicture(image, 6, 4, 8);
    // The decoded file reports index 0 as transparent, so entry 5 forces the encoder to reorder
    // entries in what it writes.
    image.SetTransIndex(5);
    // Takes a byte copy of the whole DIB block (header, palette and pixels) before encoding, so
    // any change the encoder makes to the caller's image shows up in the memcmp below.
    const std::vector<BYTE> before(static_cast<BYTE*>(image.GetDIB()),
                                   static_cast<BYTE*>(image.GetDIB()) + image.GetSize());
    std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_PNG);
    ASSERT_FALSE(bytes.empty()) << image.GetLastError();
    EXPECT_EQ(image.GetTransIndex(), 5);
    EXPECT_EQ(0, memcmp(before.data(), image.GetDIB(), before.size()));

    CRasterImage back;
    ASSERT_TRUE(DecodePngBytes(back, bytes));
    // In the file, the transparent colour sits at index 0 and holds the colour that was entry 5.
    EXPECT_EQ(back.GetTransIndex(), 0);
    EXPECT_TRUE(back.GetPaletteColor(0) == image.GetPaletteColor(5));
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 6; ++x) {
            // Pixels must match by colour and by transparency, even though their indices differ
            // between the two palettes.
            EXPECT_TRUE(Opaque(back.GetPixelColor(x, y)) == Opaque(image.GetPixelColor(x, y)));
            EXPECT_EQ(back.IsTransparent(x, y), image.IsTransparent(x, y));
        }

    // a transparent colour of a true-colour picture travels as alpha
    CRasterImage rgb;
    FillTestPicture(rgb, 5, 5, 24);
    rgb.SetTransIndex(0);
    // The transparent colour is the centre pixel's colour, so (2, 2) must decode with alpha 0 and
    // its neighbour (1, 2) with 255.
    rgb.SetTransColor(rgb.GetPixelColor(2, 2));
    bytes = EncodeToBytes(rgb, RASTER_FORMAT_PNG);
    // Encoding adds no alpha plane to the source; the alpha exists only in the written bytes.
    EXPECT_FALSE(rgb.AlphaIsValid());
    ASSERT_TRUE(DecodePngBytes(back, bytes));
    ASSERT_TRUE(back.AlphaIsValid());
    EXPECT_EQ(back.AlphaGet(2, 2), 0);
    EXPECT_EQ(back.AlphaGet(1, 2), 255);
}

TEST(PngCodecTest, DamagedFilesAreRefusedWithAMessage)
{
    const std::vector<BYTE> good = DataBytes("pil-rgba.png");
    ASSERT_FALSE(good.empty());
    // Cuts at every byte through the first 40, which hold the signature and the header chunk, then
    // at every seventh byte. This tries many prefixes cheaply, and each one must fail.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 40 ? 1 : 7)) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + cut);
        // The target starts as a valid 2 x 2 picture, so the width check after a failure proves
        // that the old image was kept.
        CRasterImage image(2, 2, 8);
        EXPECT_FALSE(DecodePngBytes(image, bytes)) << cut;
        EXPECT_STRNE(image.GetLastError(), "") << cut;
        EXPECT_EQ(image.GetWidth(), 2u);
    }
    // a header whose check sum no longer fits
    std::vector<BYTE> bytes = good;
    // Byte 20 is the first byte of the header's height, after 8 signature bytes, 4 length bytes, 4
    // type bytes and 4 width bytes, so the stored check sum no longer matches.
    bytes[20] ^= 1;
    CRasterImage image;
    EXPECT_FALSE(DecodePngBytes(image, bytes));
    EXPECT_STRNE(image.GetLastError(), "");
}

TEST(PngCodecTest, HugeAndEmptyHeadersAreRefused)
{
    // IHDR chunks with correct check sums: 65535 x 65535 RGB, and 0 x 5
    auto withSize = [](DWORD w, DWORD h) {
        std::vector<BYTE> bytes = DataBytes("pil-rgb.png");
        // Bytes 16 to 23 are the header's width and height, stored big-endian as PNG requires.
        const BYTE be[8] = {BYTE(w >> 24), BYTE(w >> 16), BYTE(w >> 8), BYTE(w),
                            BYTE(h >> 24), BYTE(h >> 16), BYTE(h >> 8), BYTE(h)};
        memcpy(&bytes[16], be, 8);
        // CRC over "IHDR" and its 13 data bytes
        DWORD crc = 0xFFFFFFFF;
        // Runs the bitwise CRC-32 over bytes 12 to 28, which are the 4 type bytes and the 13 data
        // bytes. 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only then, without a branch.
        for (size_t i = 12; i < 12 + 17; ++i) {
            crc ^= bytes[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        // The final complement gives the value PNG stores. It is written big-endian at byte 29,
        // right after the 13 data bytes.
        crc = ~crc;
        const BYTE c[4] = {BYTE(crc >> 24), BYTE(crc >> 16), BYTE(crc >> 8), BYTE(crc)};
        memcpy(&bytes[29], c, 4);
        return bytes;
    };
    std::vector<BYTE> huge = withSize(65535, 65535);
    CRasterImage image;
    EXPECT_FALSE(DecodePngBytes(image, huge));
    // 65535 x 65535 at 24 bpp needs about 12.9 GB, so the decode must stop at the memory limit
    // with exactly this message.
    EXPECT_STREQ(image.GetLastError(), "RASTER_MAX_MEMORY exceeded");
    std::vector<BYTE> empty = withSize(0, 5);
    EXPECT_FALSE(DecodePngBytes(image, empty));
    EXPECT_STRNE(image.GetLastError(), "");
    // A small size written through the same rewrite does decode, so the two failures above come
    // from the sizes and not from a wrong check sum.
    std::vector<BYTE> same = withSize(7, 5);
    EXPECT_TRUE(DecodePngBytes(image, same)) << image.GetLastError();
}

TEST(PngCodecTest, SeededMutantsNeverCrash)
{
    // Each call decodes altered copies of one file. The two files bring in palette transparency
    // and interlaced alpha.
    DecodeMutants(DataBytes("pil-pal-trns.png"), RASTER_FORMAT_PNG, 1500, 31);
    DecodeMutants(DataBytes("im-rgba-interlaced.png"), RASTER_FORMAT_PNG, 1500, 32);
}

TEST(PngCodecTest, AFailedWriteFailsTheEncode)
{
    CRasterImage image;
    FillTestPicture(image, 30, 30, 24);
    // FullDiskFile takes only room bytes. 0 fails the first write, and the larger values let some
    // output through before failing. Every case must report a failed encode with the same text.
    for (DWORD room : {DWORD(0), DWORD(8), DWORD(40), DWORD(100)}) {
        FullDiskFile file(room);
        EXPECT_FALSE(image.Encode(&file, RASTER_FORMAT_PNG)) << room;
        EXPECT_STREQ(image.GetLastError(), "Write Error");
    }
}
