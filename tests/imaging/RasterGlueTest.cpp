/*
 * Tests the bridges between CRasterImage and Windows objects: packed DIBs in movable global
 * memory, HBITMAP and HICON handles, and GDI helpers for tiling, masked drawing and text.
 * MakePackedDib builds a header with any tail, and MakeBlock copies it into a global block, so
 * 16-bit, bit-field, short and overstated blocks can all be fed to CreateFromHANDLE. Round trips
 * are compared with SamePixels, and drawn results are read back from a PixelCanvas.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace codec_test;
using testing_support::PixelCanvas;

namespace {

// A movable global block holding the bytes, as the clipboard hands them out.
HGLOBAL MakeBlock(const std::vector<BYTE>& bytes)
{
    // GHND gives a movable, zero-filled block that must be locked to reach its bytes. A null block
    // is returned as it is.
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (block) {
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

std::vector<BYTE> MakePackedDib(long width, long height, WORD bpp, DWORD compression,
                                const std::vector<BYTE>& tail)
{
    // Only the fields that describe the pixels are set; the rest stay zero, including biClrUsed,
    // which one case overwrites at byte 32.
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bpp;
    h.biCompression = compression;
    // The tail follows the 40-byte header directly and holds masks, palette and pixels as each
    // case lays them out.
    std::vector<BYTE> out(sizeof(h) + tail.size());
    memcpy(out.data(), &h, sizeof(h));
    if (!tail.empty())
        memcpy(&out[sizeof(h)], tail.data(), tail.size());
    return out;
}

} // namespace

// 16-bit words used to be copied raw into 24-bit rows, and the block size and
// colours-used count were trusted.
TEST(RasterGlueTest, PackedDibsConvertAsBitmapFilesDo)
{
    // 2 x 1 at 16 bits, 5-5-5: pure red and pure blue
    std::vector<BYTE> bytes = MakePackedDib(2, 1, 16, BI_RGB, {0x00, 0x7C, 0x1F, 0x00});
    // Read little-endian, 0x7C00 fills the 5-bit red field and 0x001F fills the blue one. Five
    // bits shifted up by 3 give 248, and the result is a 24-bit image.
    HGLOBAL block = MakeBlock(bytes);
    CRasterImage image;
    ASSERT_TRUE(image.CreateFromHANDLE(block)) << image.GetLastError();
    EXPECT_EQ(image.GetType(), 0u);
    EXPECT_EQ(image.GetBpp(), 24);
    // The header's pixels-per-metre fields are zero, and the image reports 96 dpi.
    EXPECT_EQ(image.GetXDPI(), 96);
    EXPECT_TRUE(Opaque(image.GetPixelColor(0, 0)) == Rgb(248, 0, 0));
    EXPECT_TRUE(Opaque(image.GetPixelColor(1, 0)) == Rgb(0, 0, 248));
    GlobalFree(block);

    // 5-6-5 bit fields behind the header
    bytes = MakePackedDib(1, 1, 16, BI_BITFIELDS,
                          {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0xE0, 0x07, 0, 0});
    // With BI_BITFIELDS, three 4-byte masks follow the header: 0xF800, 0x07E0 and 0x001F. The
    // pixel is 0x07E0, whose six green bits give 63 << 2 = 252.
    block = MakeBlock(bytes);
    ASSERT_TRUE(image.CreateFromHANDLE(block)) << image.GetLastError();
    EXPECT_TRUE(Opaque(image.GetPixelColor(0, 0)) == Rgb(0, 252, 0));
    GlobalFree(block);

    // a block that ends before its rows, and one with a colour count past the block
    bytes = MakePackedDib(64, 64, 24, BI_RGB, std::vector<BYTE>(100));
    // 64 x 64 at 24 bpp needs 64 * 192 = 12288 pixel bytes, but only 100 follow the header, so the
    // block is refused and the image is left empty.
    block = MakeBlock(bytes);
    EXPECT_FALSE(image.CreateFromHANDLE(block));
    EXPECT_FALSE(image.IsValid());
    GlobalFree(block);
    bytes = MakePackedDib(1, 1, 8, BI_RGB, std::vector<BYTE>(16));
    const DWORD many = 100000;
    // Byte 32 of the header is biClrUsed. 100000 entries would need 400000 palette bytes inside a
    // 16-byte tail.
    memcpy(&bytes[32], &many, 4);
    block = MakeBlock(bytes);
    EXPECT_FALSE(image.CreateFromHANDLE(block));
    GlobalFree(block);
    // A null handle is refused.
    EXPECT_FALSE(image.CreateFromHANDLE(nullptr));
}

TEST(RasterGlueTest, HandlesAndBitmapsRoundTrip)
{
    // Each depth goes through both a global block and an HBITMAP and must come back pixel for
    // pixel.
    for (DWORD bpp : {DWORD(1), DWORD(4), DWORD(8), DWORD(24)}) {
        SCOPED_TRACE(bpp);
        CRasterImage image;
        FillTestPicture(image, 13, 7, bpp);
        HANDLE block = image.CopyToHandle();
        ASSERT_NE(block, nullptr);
        // The block is exactly the image's DIB size, header and palette included.
        EXPECT_EQ(GlobalSize(block), image.GetSize());
        CRasterImage back;
        ASSERT_TRUE(back.CreateFromHANDLE(block)) << back.GetLastError();
        EXPECT_TRUE(SamePixels(image, back));
        GlobalFree(block);

        // MakeBitmap returns a GDI object that the caller deletes.
        HBITMAP bitmap = image.MakeBitmap();
        ASSERT_NE(bitmap, nullptr);
        CRasterImage fromBitmap;
        ASSERT_TRUE(fromBitmap.CreateFromHBITMAP(bitmap)) << fromBitmap.GetLastError();
        EXPECT_TRUE(SamePixels(image, fromBitmap));
        DeleteObject(bitmap);
    }
    // An empty image yields no block, and a null bitmap is refused.
    EXPECT_EQ(CRasterImage().CopyToHandle(), nullptr);
    EXPECT_FALSE(CRasterImage().CreateFromHBITMAP(nullptr));
}

TEST(RasterGlueTest, IconMasksBecomeAlpha)
{
    // 16 x 16: red, with the mask set in the top-left 4 x 4 corner
    HICON icon = MakeMaskedIcon(RGB(255, 0, 0), 4);
    ASSERT_NE(icon, nullptr);
    CRasterImage image;
    ASSERT_TRUE(image.CreateFromHICON(icon));
    DestroyIcon(icon);
    EXPECT_EQ(image.GetWidth(), 16u);
    ASSERT_TRUE(image.AlphaIsValid());
    // The top-left 4 x 4 is rows 12 to 15 counted from the bottom, so (0, 15) and (3, 12) are
    // transparent, while (4, 15), just beside them, is opaque.
    EXPECT_EQ(image.AlphaGet(0, 15), 0); // the top-left corner
    EXPECT_EQ(image.AlphaGet(3, 12), 0);
    EXPECT_EQ(image.AlphaGet(4, 15), 255);
    EXPECT_EQ(image.AlphaGet(8, 0), 255);
    EXPECT_TRUE(Opaque(image.GetPixelColor(8, 8)) == Rgb(255, 0, 0));

    // drawn over white, the corner stays white
    PixelCanvas canvas(20, 20);
    // Drawn at (2, 2), the transparent corner shows the white canvas and the middle shows the
    // icon's red.
    EXPECT_EQ(image.Draw(canvas.dc(), 2, 2), 1);
    EXPECT_EQ(canvas.Pixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_FALSE(CRasterImage().CreateFromHICON(nullptr));
}

TEST(RasterGlueTest, TilesCoverTheRectangle)
{
    // Each 10 x 10 copy has its red pixel in its last column and, on screen, its top row. The 25 x
    // 15 area takes copies at x = 0, 10 and 20, with the last one cut at 25.
    CRasterImage image(10, 10, 24);
    image.Clear(0);
    image.SetPixelColor(9, 9, RGB(255, 0, 0)); // top-right corner of each copy
    PixelCanvas canvas(40, 30);
    const RECT area = {0, 0, 25, 15};
    EXPECT_EQ(image.Tile(canvas.dc(), &area), 1);
    EXPECT_EQ(canvas.Pixel(9, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(19, 0), RGB(255, 0, 0));
    // (24, 14) lies in a cut copy and shows black; points at x = 25 or y = 15 are outside the
    // area.
    EXPECT_EQ(canvas.Pixel(24, 14), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(25, 5), RGB(255, 255, 255)); // outside: untouched
    EXPECT_EQ(canvas.Pixel(5, 15), RGB(255, 255, 255));
    EXPECT_EQ(CRasterImage().Tile(canvas.dc(), &area), 0);
}

TEST(RasterGlueTest, MaskedDrawLeavesTheTransparentIndex)
{
    // The bottom-left 4 x 4 of the 8 x 8 image uses index 3, which is then made transparent.
    CRasterImage image(8, 8, 8);
    image.SetPaletteColor(1, RGB(0, 0, 255));
    image.SetPaletteColor(3, RGB(0, 255, 0));
    image.Clear(1);
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 4; ++x)
            image.SetPixelIndex(x, y, 3); // the bottom-left quarter
    image.SetTransIndex(3);
    PixelCanvas canvas(20, 20);
    // Draw2 at (2, 2) with size 16 doubles every pixel, so the transparent quarter covers canvas x
    // 2 to 9 and y 10 to 17. (14, 16) and (4, 4) are blue, and (19, 19) lies past the picture's
    // end at 18.
    EXPECT_EQ(image.Draw2(canvas.dc(), 2, 2, 16, 16), 1);
    EXPECT_EQ(canvas.Pixel(4, 16), RGB(255, 255, 255)); // transparent, stretched twice
    EXPECT_EQ(canvas.Pixel(14, 16), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(19, 19), RGB(255, 255, 255));
    // Index -1 turns transparency off, so the quarter draws green.
    image.SetTransIndex(-1);
    EXPECT_EQ(image.Draw2(canvas.dc(), 2, 2, 16, 16), 1);
    EXPECT_EQ(canvas.Pixel(4, 16), RGB(0, 255, 0));
    EXPECT_EQ(CRasterImage().Draw2(canvas.dc()), 0);
}

TEST(RasterGlueTest, TextIsDrawnIntoThePicture)
{
    CRasterImage image(80, 30, 24);
    image.Clear(0);
    // Counts the pure-red pixels to show that text landed, and tracks the lowest bottom-up row it
    // reached.
    EXPECT_EQ(image.DrawString(nullptr, 2, 2, "Hello", RGB(255, 0, 0), "Arial", -16, FW_BOLD, 0, 0), 1);
    int red = 0, lowest = 30;
    for (long y = 0; y < 30; ++y)
        for (long x = 0; x < 80; ++x)
            if (image.GetPixelColor(x, y, false) == Rgb(255, 0, 0)) {
                ++red;
                lowest = std::min<int>(lowest, y);
            }
    // More than 20 red pixels is a loose sign that glyphs were drawn.
    EXPECT_GT(red, 20);
    EXPECT_GE(lowest, 30 - 2 - 20); // y counts from the top: the text stays near it

    CRasterImage::CxTextInfo info;
    // InitTextInfo fills defaults, among them a character height of 36 and a corner rounding of
    // 20.
    CRasterImage::InitTextInfo(&info);
    EXPECT_EQ(info.lfont.lfHeight, -36);
    EXPECT_EQ(info.b_round, 20);
    EXPECT_STREQ(info.lfont.lfFaceName, "Arial");
    // The font is reduced to 12 so that the boxed text fits the 80 x 40 picture.
    strcpy(info.text, "Box");
    info.lfont.lfHeight = -12;
    CRasterImage boxed(80, 40, 24);
    boxed.Clear(255);
    EXPECT_EQ(boxed.DrawStringEx(nullptr, 10, 10, &info), 1);
    // Row 40 - 1 - 9 is row 9 counted from the top. There, next to the (10, 10) anchor, the box's
    // default fill must show, while the far corner stays white.
    EXPECT_TRUE(Opaque(boxed.GetPixelColor(11, 40 - 1 - 9, false)) == Rgb(32, 96, 0)); // the box
    EXPECT_TRUE(Opaque(boxed.GetPixelColor(79, 0, false)) == Rgb(255, 255, 255));
    // An image without pixels draws no text and returns 0.
    EXPECT_EQ(CRasterImage().DrawString(nullptr, 0, 0, "x", 0, "Arial", 10, 400, 0, 0), 0);
}
