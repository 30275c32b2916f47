/*
 * Checks the icon codec of CRasterImage from both ends. Icon files are built in memory by MakeIco
 * from IcoImage descriptions, or loaded from fixture files, and then decoded through
 * DecodeIcoBytes. Pictures are encoded, read back and compared pixel by pixel, masks and
 * transparency included. Damaged directories, truncated files, oversized palettes and seeded
 * mutants must each fail with a message and without a crash. Encoding is also tested against an
 * image that is too wide for an icon and against a file that runs out of room.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace codec_test;

namespace {

// The byte count is narrowed to a DWORD, which is enough for the small buffers these tests build.
bool DecodeIcoBytes(CRasterImage& image, std::vector<BYTE>& bytes, DWORD type = RASTER_FORMAT_ICO)
{
    return image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

// One directory entry and its bitmap. The palette, colours and mask are copied into the file
// exactly as given, so a test can make any of them too long, too short or empty.
struct IcoImage {
    BYTE width, height;
    WORD bpp;
    DWORD clrUsed;
    std::vector<BYTE> palette, colours, mask;
};

// Builds a 6-byte directory with a 16-byte entry for each image, followed by each image's header
// and data. The whole directory is sized first, so every offset points past it: a single image
// starts at byte 22.
std::vector<BYTE> MakeIco(const std::vector<IcoImage>& images, WORD type = 1)
{
    std::vector<BYTE> out(6 + 16 * images.size(), 0);
    // Word 2 holds the resource type (1 for an icon, 2 for a cursor), and word 4 holds the image
    // count. Only their low bytes are written.
    out[2] = static_cast<BYTE>(type);
    out[4] = static_cast<BYTE>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IcoImage& im = images[i];
        BYTE* e = &out[6 + 16 * i];
        e[0] = im.width;
        e[1] = im.height;
        const DWORD offset = static_cast<DWORD>(out.size());
        BITMAPINFOHEADER h = {};
        h.biSize = sizeof(h);
        h.biWidth = im.width;
        // The height is doubled because the colour rows and the mask rows are stacked in one
        // bitmap.
        h.biHeight = im.height * 2;
        h.biPlanes = 1;
        h.biBitCount = im.bpp;
        h.biClrUsed = im.clrUsed;
        // The pointer is cleared before the vector grows, because growing can move the buffer. The
        // offset is written through an index instead.
        e = nullptr;
        memcpy(&out[6 + 16 * i + 12], &offset, 4);
        const size_t at = out.size();
        out.resize(at + sizeof(h));
        memcpy(&out[at], &h, sizeof(h));
        out.insert(out.end(), im.palette.begin(), im.palette.end());
        out.insert(out.end(), im.colours.begin(), im.colours.end());
        out.insert(out.end(), im.mask.begin(), im.mask.end());
    }
    return out;
}

// 2 x 2 at 4 bits: indices 1 2 / 3 1 (bottom row first), palette of 16
IcoImage FourBit(std::vector<BYTE> mask = std::vector<BYTE>(8, 0))
{
    // Each 2-pixel row takes 1 byte at 4 bits but is padded to 4 bytes, so there are 8 colour
    // bytes, and the 1-bit mask also takes 4 bytes a row.
    IcoImage im{2, 2, 4, 0, std::vector<BYTE>(64, 0), {0x12, 0, 0, 0, 0x31, 0, 0, 0}, mask};
    for (int i = 0; i < 16; ++i)
        im.palette[i * 4 + 2] = static_cast<BYTE>(i * 16); // red = 16 i
    return im;
}

} // namespace

TEST(IcoCodecTest, FilesOfOtherToolsDecodeToTheirPixels)
{
    // ImageMagick's 32-bit bitmap entry and Pillow's PNG entry
    for (const char* file : {"im-32.ico", "pil-png.ico"}) {
        SCOPED_TRACE(file);
        CRasterImage image(DataPath(file).c_str(), RASTER_FORMAT_ICO);
        ASSERT_TRUE(image.IsValid()) << image.GetLastError();
        EXPECT_EQ(image.GetType(), RASTER_FORMAT_ICO);
        EXPECT_EQ(image.GetNumFrames(), 1);
        ASSERT_TRUE(image.AlphaIsValid());
        EXPECT_TRUE(ShowsRgbPattern(image));
        // AlphaGet counts rows from the bottom while PatternAlpha counts them from the top, hence
        // the flip to kH - 1 - y.
        for (long y = 0; y < kH; ++y)
            for (long x = 0; x < kW; ++x)
                EXPECT_EQ(image.AlphaGet(x, kH - 1 - y), PatternAlpha(x, y)) << x << "," << y;
    }
    CRasterImage four(DataPath("im-4.ico").c_str(), RASTER_FORMAT_ICO);
    ASSERT_TRUE(four.IsValid()) << four.GetLastError();
    EXPECT_EQ(four.GetBpp(), 4);
    EXPECT_TRUE(ShowsPalettePattern(four, 16));
}

TEST(IcoCodecTest, RoundTripsWithTransparency)
{
    for (DWORD bpp : {DWORD(1), DWORD(4), DWORD(8), DWORD(24)}) {
        SCOPED_TRACE(bpp);
        CRasterImage image;
        FillTestPicture(image, 11, 7, bpp);
        std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_ICO);
        if (bpp == 8)
            WriteForOutsideCheck(image, bytes, "codec-ico-8.ico");
        CRasterImage back;
        ASSERT_TRUE(DecodeIcoBytes(back, bytes)) << back.GetLastError();
        EXPECT_TRUE(SamePixels(image, back));
        // Without a mask that marks any pixel, no transparent index may appear.
        EXPECT_EQ(back.GetTransIndex(), -1);
    }
    // alpha travels as a 32-bit entry
    CRasterImage alpha;
    FillTestPicture(alpha, 9, 9, 24);
    alpha.AlphaCreate();
    for (long x = 0; x < 9; ++x)
        alpha.AlphaSet(x, 3, static_cast<BYTE>(x * 30));
    std::vector<BYTE> bytes = EncodeToBytes(alpha, RASTER_FORMAT_ICO);
    WriteForOutsideCheck(alpha, bytes, "codec-ico-32.ico");
    CRasterImage back;
    ASSERT_TRUE(DecodeIcoBytes(back, bytes)) << back.GetLastError();
    EXPECT_TRUE(SamePixels(alpha, back));

    // a transparent index: the same picture, the masked pixels transparent
    CRasterImage indexed;
    FillTestPicture(indexed, 6, 6, 8);
    indexed.SetTransIndex(indexed.GetPixelIndex(2, 2));
    bytes = EncodeToBytes(indexed, RASTER_FORMAT_ICO);
    ASSERT_TRUE(DecodeIcoBytes(back, bytes)) << back.GetLastError();
    EXPECT_FALSE(back.AlphaIsValid());
    for (long y = 0; y < 6; ++y)
        for (long x = 0; x < 6; ++x) {
            // Only transparent pixels may differ in colour, so the colours are compared only where
            // the source is opaque.
            EXPECT_EQ(back.IsTransparent(x, y), indexed.IsTransparent(x, y)) << x << "," << y;
            if (!indexed.IsTransparent(x, y)) {
                EXPECT_TRUE(Opaque(back.GetPixelColor(x, y)) == Opaque(indexed.GetPixelColor(x, y)));
            }
        }
}

// Masked pixels were written with their colour, which Windows shows tinted.
TEST(IcoCodecTest, MaskedPixelsAreWrittenBlack)
{
    CRasterImage image;
    FillTestPicture(image, 4, 2, 24);
    const RGBQUAD magenta = Rgb(255, 0, 255);
    image.SetPixelColor(1, 0, magenta);
    image.SetTransIndex(0);
    image.SetTransColor(magenta);
    std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_ICO);
    ASSERT_FALSE(bytes.empty());
    // The colour rows begin after the 6-byte directory, the 16-byte entry and the 40-byte header.
    // A 4-pixel row at 24 bits takes 12 bytes, so pixel 1 sits at bytes 3 to 5.
    const size_t rows = 22 + 40; // no palette at 24 bits
    // Magenta's blue and red bytes must be zero. Its green byte already is.
    EXPECT_EQ(bytes[rows + 3], 0);
    EXPECT_EQ(bytes[rows + 5], 0);
    EXPECT_NE(bytes[rows + 0] | bytes[rows + 1] | bytes[rows + 2], 0);
    // the mask of the bottom row marks pixel 1
    EXPECT_EQ(bytes[rows + 2 * 12], 0x40);
    // the image itself still shows magenta
    EXPECT_TRUE(image.GetPixelColor(1, 0, false) == magenta);

    // decoded, the one colour under the mask becomes the transparent colour
    CRasterImage back;
    ASSERT_TRUE(DecodeIcoBytes(back, bytes));
    EXPECT_EQ(back.GetTransIndex(), 0);
    EXPECT_TRUE(back.IsTransparent(1, 0));
    EXPECT_FALSE(back.IsTransparent(0, 0));
}

// The mask's second row covers the picture's top row, and bit 0x80 marks its first pixel, which
// has index 3. Indices 1, 2 and 3 are in use, so index 0 is the lowest one free.
TEST(IcoCodecTest, MasksBecomeTransparency)
{
    // the mask marks the pixels of index 3: they take index 0, the lowest unused
    std::vector<BYTE> bytes = MakeIco({FourBit({0, 0, 0, 0, 0x80, 0, 0, 0})});
    CRasterImage image;
    ASSERT_TRUE(DecodeIcoBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetTransIndex(), 0);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 1);
    EXPECT_FALSE(image.AlphaIsValid());

    // a mask of all ones: inverted, transparent index 0
    bytes = MakeIco({FourBit(std::vector<BYTE>(8, 0xFF))});
    ASSERT_TRUE(DecodeIcoBytes(image, bytes));
    EXPECT_EQ(image.GetTransIndex(), 0);
    // Palette entry 1 has red 16, so inverted it becomes 239.
    EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 255 - 16);

    // no mask at all: the picture as it is
    IcoImage noMask = FourBit({});
    bytes = MakeIco({noMask});
    ASSERT_TRUE(DecodeIcoBytes(image, bytes));
    EXPECT_EQ(image.GetTransIndex(), -1);
}

TEST(IcoCodecTest, FramesAndCursors)
{
    IcoImage second = FourBit();
    second.width = 1;
    // Byte 0x20 gives index 2 to the left pixel of each row. The right pixel falls outside the
    // 1-pixel width.
    second.colours = {0x20, 0, 0, 0, 0x20, 0, 0, 0};
    std::vector<BYTE> bytes = MakeIco({FourBit(), FourBit(), second});
    CRasterImage image;
    // Frames are counted from zero, so 2 asks for the third entry and 3 asks for one past the
    // count.
    image.SetFrame(2);
    ASSERT_TRUE(DecodeIcoBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetNumFrames(), 3);
    EXPECT_EQ(image.GetWidth(), 1u);
    image.SetFrame(3);
    EXPECT_FALSE(DecodeIcoBytes(image, bytes));
    EXPECT_STRNE(image.GetLastError(), "");

    bytes = MakeIco({FourBit()}, 2);
    CRasterImage cursor;
    EXPECT_TRUE(DecodeIcoBytes(cursor, bytes)) << cursor.GetLastError();

    // a PNG file asked for as an icon is still found
    CRasterImage png;
    // The requested format is the ICO codec, yet the reported type is PNG.
    EXPECT_TRUE(png.Load(DataPath("pil-rgb.png").c_str(), RASTER_FORMAT_ICO)) << png.GetLastError();
    EXPECT_EQ(png.GetType(), RASTER_FORMAT_PNG);
}

// The palette and the rows used to be sized from the entry's own header.
TEST(IcoCodecTest, OversizedPaletteAndDamagedEntriesAreRefusedSafely)
{
    // The header claims 1000 colours and the palette really holds 1000. The test expects only 16
    // colours to be kept, and the rows to be found after all 1000 entries, because pixel (0, 0)
    // reads index 1 from byte 0x12 rather than the 0x33 filler.
    IcoImage big = FourBit();
    big.clrUsed = 1000;
    big.palette.resize(4000, 0x33);
    std::vector<BYTE> bytes = MakeIco({big});
    CRasterImage image;
    ASSERT_TRUE(DecodeIcoBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetNumColors(), 16u);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"short directory", {0, 0, 1, 0}},
        {"reserved word", {1, 0, 1, 0, 1, 0}},
        {"no images", {0, 0, 1, 0, 0, 0}},
        {"type 3", {0, 0, 3, 0, 1, 0}},
        {"entry cut", {0, 0, 1, 0, 1, 0, 2, 2, 0}},
    };
    for (Case& c : cases) {
        EXPECT_FALSE(DecodeIcoBytes(image, c.bytes)) << c.what;
        EXPECT_STRNE(image.GetLastError(), "") << c.what;
    }
    const std::vector<BYTE> good = MakeIco({FourBit()});
    // Each prefix of a valid file, from the end of the directory on in steps of 3, must be
    // refused.
    for (size_t cut = 6; cut + 1 < good.size(); cut += 3) {
        std::vector<BYTE> bytes2(good.begin(), good.begin() + cut);
        CRasterImage cutImage;
        EXPECT_FALSE(DecodeIcoBytes(cutImage, bytes2)) << cut;
        EXPECT_STRNE(cutImage.GetLastError(), "") << cut;
    }
    // width 0 (256 pixels) in a bitmap entry, a PNG entry that is damaged, an offset far outside
    bytes = MakeIco({FourBit()});
    bytes[6] = 0;
    EXPECT_FALSE(DecodeIcoBytes(image, bytes));
    EXPECT_STREQ(image.GetLastError(), "CRasterImage::Create : width and height must be greater than zero");
    std::vector<BYTE> png = DataBytes("pil-png.ico");
    png.resize(png.size() - 20);
    EXPECT_FALSE(DecodeIcoBytes(image, png));
    EXPECT_STRNE(image.GetLastError(), "");
    bytes = MakeIco({FourBit()});
    // This raises byte 2 of the entry's little-endian offset, which moves the image 0x7F0000 bytes
    // past the data.
    bytes[6 + 14] = 0x7F;
    EXPECT_FALSE(DecodeIcoBytes(image, bytes));
    EXPECT_STREQ(image.GetLastError(), "Icon data is truncated");
}

TEST(IcoCodecTest, SeededMutantsNeverCrash)
{
    DecodeMutants(DataBytes("im-32.ico"), RASTER_FORMAT_ICO, 1500, 41);
    DecodeMutants(DataBytes("im-4.ico"), RASTER_FORMAT_ICO, 1500, 42);
    DecodeMutants(DataBytes("pil-png.ico"), RASTER_FORMAT_ICO, 500, 43);
}

TEST(IcoCodecTest, LargeImagesAndFullDisksFailTheEncode)
{
    CRasterImage wide(300, 10, 24);
    EXPECT_TRUE(EncodeToBytes(wide, RASTER_FORMAT_ICO).empty());
    EXPECT_STREQ(wide.GetLastError(), "Can't save this image as icon");
    CRasterImage image;
    FillTestPicture(image, 16, 16, 8);
    // The encoder must report "Write Error" when the file stops taking data.
    FullDiskFile file(100);
    EXPECT_FALSE(image.Encode(&file, RASTER_FORMAT_ICO));
    EXPECT_STREQ(image.GetLastError(), "Write Error");
}
