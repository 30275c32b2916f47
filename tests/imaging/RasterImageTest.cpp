/*
 * Covers the core of CRasterImage: how Create normalises depths and lays out the DIB block
 * (header, palette, then padded bottom-up rows), which sizes it refuses, the resolution and
 * attribute rules, deep copies, ownership transfer, ghost aliases, construction from raw arrays,
 * and bit-field conversion. The codec cases drive Decode, Load and Encode. Unknown types must
 * leave both stream and image untouched, and a decode must reset the old picture's transparency
 * and resolution while keeping the codec settings. TestImage is used wherever a test needs Header,
 * Ghost, CopyInfo or Bitfield2RGB.
 */
#include "RasterTestImage.h"

#include "imaging/CRasterMemFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A zero-size image has no pixels yet reports the defaults: no transparent index (-1), JPEG
// quality 90, alpha maximum 255, enabled, and 96 dpi. Destroy succeeds on it.
TEST(RasterImageTest, EmptyByDefault)
{
    CRasterImage image(0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetTransIndex(), -1);
    EXPECT_EQ(image.GetJpegQuality(), 90);
    EXPECT_EQ(image.AlphaGetMax(), 255);
    EXPECT_TRUE(image.IsEnabled());
    EXPECT_EQ(image.GetXDPI(), 96);
    EXPECT_TRUE(image.Destroy());
}

TEST(RasterImageTest, CreateNormalisesDepthAndLaysOutTheBlock)
{
    // Each row gives the requested width, height and depth, then the expected depth, palette size,
    // padded row bytes and block size. Depths round up to 1, 4, 8 or 24. For example, 10 x 10 at 3
    // bits becomes depth 4 with 16 colours and a 5-byte row padded to 8, so the block is 40 + 16 *
    // 4 + 8 * 10 = 184 bytes. 16 and 32 bits become 24, and 0 becomes 1.
    struct {
        DWORD width, height, bpp;
        WORD bpp_;
        DWORD colors, effWidth, size;
    } cases[] = {
        {10, 10, 3, 4, 16, 8, 40 + 64 + 80},  {1, 1, 32, 24, 0, 4, 40 + 4},
        {1, 1, 0, 1, 2, 4, 40 + 8 + 4},       {33, 2, 1, 1, 2, 8, 40 + 8 + 16},
        {5, 2, 7, 8, 256, 8, 40 + 1024 + 16}, {3, 1, 24, 24, 0, 12, 40 + 12},
        {4, 3, 16, 24, 0, 12, 40 + 36},
    };
    for (const auto& c : cases) {
        TestImage image;
        BYTE* dib = static_cast<BYTE*>(image.Create(c.width, c.height, c.bpp, RASTER_FORMAT_PNG));
        ASSERT_NE(dib, nullptr) << c.width << "x" << c.height << "@" << c.bpp;
        EXPECT_EQ(image.GetBpp(), c.bpp_);
        EXPECT_EQ(image.GetNumColors(), c.colors);
        EXPECT_EQ(image.GetEffWidth(), c.effWidth);
        EXPECT_EQ(image.GetSize(), c.size);
        EXPECT_EQ(image.GetType(), RASTER_FORMAT_PNG);
        // Rows start after the 40-byte header and 4 bytes per palette entry, and lie effWidth
        // apart. A row past the last one yields null, so a one-row image has no row 1.
        EXPECT_EQ(image.GetBits(0), dib + 40 + 4 * c.colors);
        EXPECT_EQ(image.GetBits(1), c.height > 1 ? dib + 40 + 4 * c.colors + c.effWidth : nullptr);
        EXPECT_EQ(image.GetBits(c.height), nullptr);
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
        EXPECT_EQ(header->biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(header->biWidth, static_cast<LONG>(c.width));
        EXPECT_EQ(header->biSizeImage, c.effWidth * c.height);
        // The default 96 dpi is stored as 3780 pixels per metre.
        EXPECT_EQ(header->biXPelsPerMeter, 3780);
    }
}

TEST(RasterImageTest, CreateRefusesSizesItCannotHold)
{
    struct {
        DWORD width, height, bpp;
        const char* error;
    } cases[] = {
        {0, 5, 8, "CRasterImage::Create : width and height must be greater than zero"},
        {5, 0, 24, "CRasterImage::Create : width and height must be greater than zero"},
        {100000, 100000, 24, "RASTER_MAX_MEMORY exceeded"},
        // below the memory limit, but 4.9 GB of pixels do not fit the 32-bit size field
        {70000, 70000, 8, "RASTER_MAX_MEMORY exceeded"},
        // a width that the header's signed width cannot hold
        {0xFFFFFFFF, 1, 1, "RASTER_MAX_MEMORY exceeded"},
        {0x80000000, 2, 1, "RASTER_MAX_MEMORY exceeded"},
    };
    // Every refusal starts from a valid 4 x 4 image, so each case also shows what a failed Create
    // leaves behind.
    for (const auto& c : cases) {
        CRasterImage image(4, 4, 8);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.Create(c.width, c.height, c.bpp), nullptr) << c.width << "x" << c.height;
        EXPECT_STREQ(image.GetLastError(), c.error);
        EXPECT_FALSE(image.IsValid()); // the old pixels are gone
    }
}

TEST(RasterImageTest, FreshPixelsAreZeroed)
{
    // the same size again tends to get the freed block back from the heap
    for (int round = 0; round < 3; ++round) {
        CRasterImage image(64, 64, 24);
        // Fills the block with 0xAB first; the following Create must then zero all 64 * 64 * 3
        // bytes. A 192-byte row is already a multiple of 4, so no padding lies between rows.
        image.Clear(0xAB);
        image.Create(64, 64, 24);
        const BYTE* bits = image.GetBits();
        for (DWORD i = 0; i < 64 * 64 * 3; ++i)
            ASSERT_EQ(bits[i], 0) << i;
    }
}

TEST(RasterImageTest, ResolutionSetsPixelsPerMetre)
{
    struct {
        long dpi, stored, perMetre;
    } cases[] = {{0, 96, 3780}, {-5, 96, 3780}, {300, 300, 11811}, {72, 72, 2835}, {1, 1, 39}};
    // Values of 0 or below fall back to 96. Other values are stored as given and converted to
    // pixels per metre, rounded to the nearest: 300 / 0.0254 = 11811.02 gives 11811, and 72 gives
    // 2834.6, stored as 2835. The DIB's own header must agree with Header().
    for (const auto& c : cases) {
        TestImage image(3, 3, 24);
        image.SetXDPI(c.dpi);
        image.SetYDPI(c.dpi);
        EXPECT_EQ(image.GetXDPI(), c.stored);
        EXPECT_EQ(image.GetYDPI(), c.stored);
        EXPECT_EQ(image.Header().biXPelsPerMeter, c.perMetre);
        EXPECT_EQ(image.Header().biYPelsPerMeter, c.perMetre);
        const auto* dibHeader = static_cast<const BITMAPINFOHEADER*>(image.GetDIB());
        EXPECT_EQ(dibHeader->biXPelsPerMeter, c.perMetre);
    }
}

TEST(RasterImageTest, AttributeRules)
{
    CRasterImage image(0);
    // With true, only the low 16 bits are kept: 65537 is 0x10001, so 1 remains. With false, the
    // whole value is stored.
    image.SetFlags(65537, true);
    EXPECT_EQ(image.GetFlags(), 1u);
    image.SetFlags(65537, false);
    EXPECT_EQ(image.GetFlags(), 65537u);

    CRasterImage gif(RASTER_FORMAT_GIF);
    // Format 9 is unknown to the image, so setting its option is refused and reading it gives 0.
    EXPECT_FALSE(gif.SetCodecOption(2, 9));
    EXPECT_TRUE(gif.SetCodecOption(7, RASTER_FORMAT_GIF));
    // Type 0 reads the option of the image's own format, here GIF.
    EXPECT_EQ(gif.GetCodecOption(0), 7u);
    EXPECT_EQ(gif.GetCodecOption(RASTER_FORMAT_PNG), 0u);
    EXPECT_EQ(gif.GetCodecOption(9), 0u);

    CRasterImage palette(2, 2, 8);
    palette.SetPaletteColor(3, Rgb(1, 2, 3, 4));
    palette.SetTransColor(Rgb(9, 8, 7, 6));
    // With no transparent index, the stored colour comes back with its reserved byte cleared. Once
    // an index is set, that palette entry comes back whole, reserved byte included.
    EXPECT_EQ(palette.GetTransColor(), Rgb(9, 8, 7, 0)); // no index: the stored colour
    palette.SetTransIndex(3);
    EXPECT_TRUE(palette.IsTransparent());
    EXPECT_EQ(palette.GetTransColor(), Rgb(1, 2, 3, 4)); // the palette entry
    // The colour type is 1 for a palette image, 4 once it has an alpha plane, and 2 for true
    // colour.
    EXPECT_EQ(palette.GetColorType(), 1);
    palette.AlphaCreate();
    EXPECT_EQ(palette.GetColorType(), 4);
    EXPECT_EQ(CRasterImage(2, 2, 24).GetColorType(), 2);

    EXPECT_STREQ(CRasterImage::GetVersion(), "CRasterImage 5.99c");
    EXPECT_FLOAT_EQ(CRasterImage::GetVersionNumber(), 5.99003f);
}

TEST(RasterImageTest, ClearFillsEveryPixelByte)
{
    struct {
        DWORD bpp;
        BYTE value, stored;
    } cases[] = {{1, 1, 0xFF}, {1, 0, 0x00}, {4, 0x3A, 0xAA}, {8, 0x3A, 0x3A}, {24, 0x7F, 0x7F}};
    // Depths below 8 repeat the value's low bits across each byte: 1 at 1 bit gives 0xFF, and 0x3A
    // at 4 bits keeps its low nibble in both halves, giving 0xAA. From 8 bits up, the value is
    // stored as given.
    for (const auto& c : cases) {
        CRasterImage image(5, 3, c.bpp);
        image.Clear(c.value);
        const BYTE* bits = image.GetBits();
        // All three rows are checked over their full padded width.
        for (DWORD i = 0; i < image.GetEffWidth() * 3; ++i)
            ASSERT_EQ(bits[i], c.stored) << c.bpp;
    }
}

namespace {

CRasterImage MakeRich()
{
    // A GIF-typed 4 x 3 picture with every optional part set: standard palette, indices 10 * y +
    // x, an alpha plane with one 77, a selection, 200 dpi, transparent index 5 and codec option 3.
    CRasterImage image(4, 3, 8, RASTER_FORMAT_GIF);
    image.SetStdPalette();
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 4; ++x)
            image.SetPixelIndex(x, y, static_cast<BYTE>(10 * y + x));
    image.AlphaCreate();
    image.AlphaSet(1, 1, 77);
    // Corners are given as left 1, top 2, right 3 and bottom 0.
    RECT r = {1, 2, 3, 0};
    image.SelectionAddRect(r);
    image.SetXDPI(200);
    image.SetTransIndex(5);
    image.SetCodecOption(3, RASTER_FORMAT_GIF);
    return image;
}

} // namespace

TEST(RasterImageTest, CopyIsDeepAndIndependent)
{
    CRasterImage source = MakeRich();
    CRasterImage copy(0);
    copy = source;
    ASSERT_TRUE(copy.IsValid());
    // The copy must own a separate block whose bytes are identical.
    EXPECT_NE(copy.GetDIB(), source.GetDIB());
    EXPECT_EQ(memcmp(copy.GetDIB(), source.GetDIB(), source.GetSize()), 0);
    EXPECT_EQ(copy.GetType(), RASTER_FORMAT_GIF);
    EXPECT_EQ(copy.GetXDPI(), 200);
    EXPECT_EQ(copy.GetTransIndex(), 5);
    EXPECT_EQ(copy.GetCodecOption(), 3u);
    EXPECT_EQ(copy.AlphaGet(1, 1), 77);
    EXPECT_TRUE(copy.SelectionIsInside(2, 1));
    EXPECT_FALSE(copy.SelectionIsInside(0, 1));
    RECT box;
    copy.SelectionGetBox(box);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 3);

    // Writes to the copy must not reach the source's pixels or plane.
    copy.SetPixelIndex(0, 0, 99);
    copy.AlphaSet(1, 1, 1);
    EXPECT_EQ(source.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(source.AlphaGet(1, 1), 77);

    copy = copy; // self-assignment keeps everything
    EXPECT_EQ(copy.GetPixelIndex(0, 0), 99);

    // the important colours come along, in the header and in the block
    source.SetClrImportant(16);
    for (const bool pixels : {true, false}) {
        // The first flag says whether pixels are copied. Either way, the member and the block's
        // header both keep biClrImportant.
        const CRasterImage limited(source, pixels, false, false);
        EXPECT_EQ(limited.GetClrImportant(), 16u) << pixels;
        EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(limited.GetDIB())->biClrImportant, 16u) << pixels;
    }
}

TEST(RasterImageTest, CopyFlagsChooseWhatComesAlong)
{
    const CRasterImage source = MakeRich();
    const CRasterImage bare(source, false, false, false);
    ASSERT_TRUE(bare.IsValid());
    EXPECT_EQ(bare.GetPixelIndex(3, 2), 0); // pixels not copied (and zeroed)
    // The palette comes along even when the pixels do not.
    EXPECT_EQ(bare.GetPaletteColor(250), source.GetPaletteColor(250));
    EXPECT_FALSE(bare.AlphaIsValid());
    EXPECT_FALSE(bare.SelectionIsValid());
    // With pixels copied, (3, 2) holds 10 * 2 + 3 = 23.
    EXPECT_EQ(CRasterImage(source, true, false, true).GetPixelIndex(3, 2), 23);

    CRasterImage empty(0), target(2, 2, 24);
    // Assigning an empty image empties the target.
    target = empty;
    EXPECT_FALSE(target.IsValid());
}

TEST(RasterImageTest, TransferMovesEverythingAndEmptiesTheSource)
{
    CRasterImage source = MakeRich();
    const void* dib = source.GetDIB();
    CRasterImage target(8, 8, 24);
    // Transfer hands over the very same block, together with plane and selection, and leaves the
    // source empty with type 0. Transferring an image into itself is allowed and keeps the
    // picture.
    EXPECT_TRUE(target.Transfer(source));
    EXPECT_EQ(target.GetDIB(), dib);
    EXPECT_EQ(target.GetWidth(), 4u);
    EXPECT_EQ(target.AlphaGet(1, 1), 77);
    EXPECT_TRUE(target.SelectionIsValid());
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(source.GetType(), 0u);
    EXPECT_EQ(source.GetWidth(), 0u);
    EXPECT_FALSE(source.AlphaIsValid());
    EXPECT_TRUE(target.Transfer(target));
    EXPECT_TRUE(target.IsValid());
}

TEST(RasterImageTest, GhostAliasesAndNeverFrees)
{
    CRasterImage owner = MakeRich();
    {
        TestImage ghost;
        // The ghost shares the owner's block. It can read the pixels, but Destroy, Create and a
        // Transfer into it are all refused.
        ghost.Ghost(&owner);
        EXPECT_EQ(ghost.GetDIB(), owner.GetDIB());
        EXPECT_EQ(ghost.GetPixelIndex(3, 2), 23);
        EXPECT_FALSE(ghost.Destroy());
        EXPECT_EQ(ghost.Create(2, 2, 8), nullptr);
        EXPECT_EQ(ghost.GetDIB(), owner.GetDIB()); // a ghost keeps everything

        CRasterImage victim(2, 2, 24);
        // The refused Transfer must not empty its source either.
        EXPECT_FALSE(ghost.Transfer(victim));
        EXPECT_TRUE(victim.IsValid());

        // a copy of a ghost is an image of its own
        CRasterImage copy(ghost);
        ASSERT_TRUE(copy.IsValid());
        EXPECT_NE(copy.GetDIB(), owner.GetDIB());
        EXPECT_EQ(copy.GetPixelIndex(3, 2), 23);
        EXPECT_TRUE(copy.Destroy());
        CRasterImage assigned(0);
        assigned = ghost;
        EXPECT_TRUE(assigned.IsValid());
        EXPECT_TRUE(assigned.Destroy());

        // copying into a ghost changes nothing it aliases
        static_cast<CRasterImage&>(ghost) = CRasterImage(3, 3, 24);
        EXPECT_EQ(ghost.GetDIB(), owner.GetDIB());
    }
    EXPECT_TRUE(owner.IsValid()); // the ghost's destructor freed nothing
    EXPECT_EQ(owner.GetPixelIndex(3, 2), 23);
}

TEST(RasterImageTest, CopyInfoHandsOverSettingsOnly)
{
    CRasterImage caller = MakeRich();
    caller.SetFrame(2);
    caller.SetEscape(-1);
    TestImage codec(RASTER_FORMAT_PNG);
    // The receiver has no pixels, so it takes frame, escape and codec options from the caller
    // while staying empty and owning its own state.
    codec.CopyInfo(caller);
    EXPECT_EQ(codec.GetFrame(), 2);
    EXPECT_EQ(codec.GetEscape(), -1);
    EXPECT_EQ(codec.GetCodecOption(RASTER_FORMAT_GIF), 3u);
    EXPECT_FALSE(codec.IsValid());
    EXPECT_TRUE(codec.Destroy()); // not a ghost of anything

    TestImage full(2, 2, 24);
    full.CopyInfo(caller); // an image with pixels keeps its own info
    EXPECT_EQ(full.GetFrame(), 0);
}

TEST(RasterImageTest, CreateFromArrayAndMatrix)
{
    // two rows of two 32-bit pixels: blue, green, red, alpha
    const BYTE pixels[2][8] = {{1, 2, 3, 40, 4, 5, 6, 50}, {7, 8, 9, 60, 10, 11, 12, 70}};
    CRasterImage flipped(0);
    // The arguments are the data, width, height, depth, bytes per source row, and whether to flip.
    // 32-bit input becomes 24 bpp, with the fourth byte kept as each pixel's reserved byte.
    ASSERT_TRUE(flipped.CreateFromArray(&pixels[0][0], 2, 2, 32, 8, true));
    EXPECT_EQ(flipped.GetBpp(), 24);
    // With flip set, source row 0 lands on the top row, y = 1, because images store rows
    // bottom-up. Without it, row 0 lands on y = 0.
    EXPECT_EQ(flipped.GetPixelColor(0, 1), Rgb(3, 2, 1, 40)); // source row 0 on top
    EXPECT_EQ(flipped.GetPixelColor(1, 0), Rgb(12, 11, 10, 70));
    CRasterImage straight(0);
    ASSERT_TRUE(straight.CreateFromArray(&pixels[0][0], 2, 2, 32, 8, false));
    EXPECT_EQ(straight.GetPixelColor(0, 0), Rgb(3, 2, 1, 40));

    const BYTE grey[3] = {0, 128, 255};
    CRasterImage eight(0);
    // 8-bit input gets a grey palette, and its bytes become the indices.
    ASSERT_TRUE(eight.CreateFromArray(grey, 3, 1, 8, 3, false));
    EXPECT_TRUE(eight.IsGrayScale());
    EXPECT_EQ(eight.GetPixelIndex(1, 0), 128);

    CRasterImage refused(0);
    // 16-bit input, a null pointer and a zero width are all refused.
    EXPECT_FALSE(refused.CreateFromArray(grey, 3, 1, 16, 3, false));
    EXPECT_FALSE(refused.CreateFromArray(nullptr, 3, 1, 8, 3, false));
    EXPECT_FALSE(refused.CreateFromArray(grey, 0, 1, 8, 3, false));

    BYTE row1[3] = {9, 9, 9};
    BYTE* rows[2] = {nullptr, row1};
    CRasterImage matrix(0);
    // Each row is read through its own pointer; row 0 is null and stays zero.
    ASSERT_TRUE(matrix.CreateFromMatrix(rows, 3, 2, 8, 3, false));
    EXPECT_EQ(matrix.GetPixelIndex(0, 0), 0); // a null row is left alone
    EXPECT_EQ(matrix.GetPixelIndex(2, 1), 9);
}

TEST(RasterImageTest, Bitfield16UsesEachMasksOwnWidth)
{
    // red 6 bits, green 5, blue 5: red's width differs from blue's
    struct {
        WORD pixel;
        RGBQUAD want;
    } cases[] = {
        {0x001F, Rgb(0, 0, 0xF8)},       {0x03E0, Rgb(0, 0xF8, 0)},       {0xFC00, Rgb(0xFC, 0, 0)},
        {0xFFFF, Rgb(0xFC, 0xF8, 0xF8)}, {0x0421, Rgb(0x04, 0x08, 0x08)},
    };
    for (const auto& c : cases) {
        // three pixels a row (source rows 8 bytes apart), two rows, converted in place
        TestImage image(3, 2, 24);
        BYTE* bits = image.GetBits();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Writes each 16-bit pixel little-endian at 8 * y + 2 * x: three 2-byte pixels
                // fill 6 bytes, and the row is padded to 8.
                bits[8 * y + 2 * x] = static_cast<BYTE>(c.pixel);
                bits[8 * y + 2 * x + 1] = static_cast<BYTE>(c.pixel >> 8);
            }
        // Each channel is shifted down by its mask's position and up to fill 8 bits. With the
        // 6-bit red mask 0xFC00, pixel 0xFC00 gives 0x3F << 2 = 0xFC, while the 5-bit green and
        // blue shift up by 3. For 0x0421 each field holds 1, giving 4, 8 and 8.
        image.Bitfield2RGB(bits, 0xFC00, 0x03E0, 0x001F, 16);
        for (long y = 0; y < 2; ++y)
            for (long x = 0; x < 3; ++x)
                EXPECT_EQ(image.GetPixelColor(x, y), c.want) << std::hex << c.pixel << " at " << x << y;
    }

    TestImage standard(1, 1, 24);
    const BYTE rgb565[2] = {0x00, 0xF8}; // pure red in 5-6-5
    // In the usual 5-6-5 layout, red 0x1F << 3 gives 0xF8.
    standard.Bitfield2RGB(rgb565, 0xF800, 0x07E0, 0x001F, 16);
    EXPECT_EQ(standard.GetPixelColor(0, 0), Rgb(0xF8, 0, 0));
}

TEST(RasterImageTest, Bitfield32CopiesTheColourBytes)
{
    const BYTE source[2 * 2 * 4] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    TestImage image(2, 2, 24);
    // At 32 bits, blue, green and red are copied from each pixel's first three bytes and the
    // fourth is dropped. Pixel (1, 0) reads bytes 4 to 6 and shows Rgb(6, 5, 4), and source row 1
    // becomes y = 1.
    image.Bitfield2RGB(source, 0xFF0000, 0xFF00, 0xFF, 32);
    EXPECT_EQ(image.GetPixelColor(1, 0), Rgb(6, 5, 4));
    EXPECT_EQ(image.GetPixelColor(0, 1), Rgb(9, 8, 7));
    image.Bitfield2RGB(source, 0, 0, 0, 8); // other depths do nothing
    EXPECT_EQ(image.GetPixelColor(0, 1), Rgb(9, 8, 7));
}

TEST(RasterImageCodecTest, UnknownTypesAreRefusedWithoutReading)
{
    BYTE data[16] = {'B', 'M', 1, 2, 3};
    CRasterMemFile stream(data, sizeof(data));
    ASSERT_TRUE(stream.Seek(3, SEEK_SET));
    CRasterImage image(2, 2, 24);
    // Type 9 matches no codec, so Decode refuses before reading: the stream stays at position 3,
    // and the 2 x 2 image survives.
    EXPECT_FALSE(image.Decode(&stream, 9));
    EXPECT_STREQ(image.GetLastError(), "Decode: Unknown or wrong format");
    EXPECT_EQ(stream.Tell(), 3);
    EXPECT_TRUE(image.IsValid()); // a failed decode leaves the image as it was
    EXPECT_EQ(image.GetWidth(), 2u);
}

TEST(RasterImageCodecTest, FailedProbeRewindsAndKeepsTheImage)
{
    const std::vector<BYTE> junk(100, 0x5A);
    // Tries every format on 100 bytes of 0x5A from position 7. Each codec must refuse with some
    // message and keep the index set at (2, 0).
    for (DWORD type = 0; type < RASTER_FORMAT_COUNT; ++type) {
        CRasterMemFile stream(const_cast<BYTE*>(junk.data()), static_cast<DWORD>(junk.size()));
        ASSERT_TRUE(stream.Seek(7, SEEK_SET));
        CRasterImage image(3, 1, 8);
        image.SetPixelIndex(2, 0, 4);
        EXPECT_FALSE(image.Decode(&stream, type)) << type;
        EXPECT_STRNE(image.GetLastError(), "") << type; // a codec of its own says why
        // Only the unknown type is required to give this exact message and leave the stream
        // position where it was.
        if (type == RASTER_FORMAT_UNKNOWN) {
            EXPECT_STREQ(image.GetLastError(), "Decode: Unknown or wrong format");
            EXPECT_EQ(stream.Tell(), 7);
        }
        EXPECT_EQ(image.GetPixelIndex(2, 0), 4);
    }
    CRasterImage image(0);
    // A null stream, a memory decode of an explicit type, and the constructor that decodes all
    // fail on this data.
    EXPECT_FALSE(image.Decode(static_cast<CRasterFile*>(nullptr), 0));
    EXPECT_FALSE(image.Decode(const_cast<BYTE*>(junk.data()), 100, 3));
    EXPECT_FALSE(CRasterImage(const_cast<BYTE*>(junk.data()), 100, 0).IsValid());
}

TEST(RasterImageCodecTest, LoadReportsTheFormatAskedFor)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("junk.ico");
    ASSERT_TRUE(testing_support::WriteFileBytes(path, "not an image at all", 19));
    CRasterImage image(2, 2, 24);
    // A failed load of an explicit type keeps the existing picture.
    EXPECT_FALSE(image.Load(path.c_str(), RASTER_FORMAT_ICO));
    EXPECT_TRUE(image.IsValid());
    EXPECT_FALSE(image.Load(path.c_str(), 0));
    EXPECT_STREQ(image.GetLastError(), "Decode: Unknown or wrong format");

    CRasterImage missing(0);
    EXPECT_FALSE(missing.Load(dir.File("missing.png").c_str(), 3));
    EXPECT_STREQ(missing.GetLastError(), ""); // an unopenable file leaves the text alone
    EXPECT_FALSE(CRasterImage(path.c_str(), 0).IsValid());
}

TEST(RasterImageCodecTest, EncodeToMemoryLeavesTheCallersBufferAlone)
{
    CRasterImage image(2, 2, 24);
    BYTE existing = 0;
    BYTE* buffer = &existing;
    long size = 123;
    // Encoding to memory needs the buffer pointer to start null; otherwise it is refused and the
    // pointer is left alone.
    EXPECT_FALSE(image.Encode(buffer, size, RASTER_FORMAT_PNG));
    EXPECT_STREQ(image.GetLastError(), "the buffer must be empty");
    EXPECT_EQ(buffer, &existing);

    buffer = nullptr;
    // Type 0, WMF and 9 cannot be encoded. Each gives its own message and leaves buffer and size
    // unchanged.
    for (DWORD type : {DWORD(0), DWORD(RASTER_FORMAT_WMF), DWORD(9)}) {
        EXPECT_FALSE(image.Encode(buffer, size, type)) << type;
        EXPECT_STREQ(image.GetLastError(),
                     type == RASTER_FORMAT_WMF ? "Save WMF not supported" : "Encode: Unknown format");
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 123);
    }
}

// A decode into an image used to inherit the old picture's transparency and
// resolution through the settings handed to the codec.
TEST(RasterImageCodecTest, DecodeKeepsNothingOfTheOldPicture)
{
    CRasterImage source(4, 3, 8);
    BYTE* buffer = nullptr;
    long size = 0;
    // The PNG bytes are made in memory here and released with FreeMemory once decoded.
    ASSERT_TRUE(source.Encode(buffer, size, RASTER_FORMAT_PNG));
    CRasterImage image(2, 2, 8);
    // Every per-picture setting is changed before decoding. Only the GIF codec option is expected
    // to survive; transparency, palette alpha and resolution must come from the decoded file.
    image.SetTransIndex(3);
    image.AlphaPaletteEnable(true);
    image.SetXDPI(300);
    image.SetFrame(0);
    image.SetCodecOption(7, RASTER_FORMAT_GIF);
    ASSERT_TRUE(image.Decode(buffer, static_cast<DWORD>(size), 0));
    CRasterImage::FreeMemory(buffer);
    EXPECT_EQ(image.GetTransIndex(), -1);
    EXPECT_FALSE(image.AlphaPaletteIsEnabled());
    EXPECT_EQ(image.GetXDPI(), 96);
    EXPECT_EQ(image.GetCodecOption(RASTER_FORMAT_GIF), 7u); // settings stay
}
