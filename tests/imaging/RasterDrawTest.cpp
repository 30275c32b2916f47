/*
 * Draws CRasterImage pictures onto a PixelCanvas and reads the device pixels back. The cases cover
 * refusal of empty, disabled, device-less or zero-width draws, drawing at the image's own size and
 * stretched into a rectangle, a clip rectangle that must not outlive the call, alpha blending with
 * its maximum, and a transparent palette index that leaves the device showing through.
 */
#include "RasterTestImage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::PixelCanvas;

namespace {

// The canvas colour when none is given, so untouched pixels read as kWhite.
const COLORREF kWhite = RGB(255, 255, 255);

// 2 x 2: red top left, green top right, blue bottom left, black bottom right.
CRasterImage Quadrants()
{
    // Image rows count from the bottom, so y = 1 is the top row on screen.
    CRasterImage image(2, 2, 24);
    image.SetPixelColor(0, 1, RGB(255, 0, 0));
    image.SetPixelColor(1, 1, RGB(0, 255, 0));
    image.SetPixelColor(0, 0, RGB(0, 0, 255));
    return image;
}

} // namespace

TEST(RasterDrawTest, EmptyOrDisabledImagesDrawNothing)
{
    PixelCanvas canvas(20, 20);
    CRasterImage empty(0);
    // Each of these draws must return 0 and leave the canvas all white: no pixels, disabled, null
    // device, and zero width.
    EXPECT_EQ(empty.Draw(canvas.dc(), 0, 0, 16, 16, nullptr, false), 0);
    RECT r = {0, 0, 10, 10};
    EXPECT_EQ(empty.Draw(canvas.dc(), r), 0);
    CRasterImage disabled = Quadrants();
    disabled.Enable(false);
    EXPECT_EQ(disabled.Draw(canvas.dc(), 0, 0), 0);
    EXPECT_EQ(Quadrants().Draw(nullptr, 0, 0), 0);
    EXPECT_EQ(Quadrants().Draw(canvas.dc(), 0, 0, 0, 5), 0);
    EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST(RasterDrawTest, OwnSizeAndStretched)
{
    PixelCanvas canvas(30, 30);
    const CRasterImage image = Quadrants();
    EXPECT_EQ(image.Draw(canvas.dc(), 3, 4), 1); // -1 sizes: the image's own
    EXPECT_EQ(canvas.Pixel(3, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(canvas.Pixel(3, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(4, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(5, 4), kWhite);

    RECT r = {10, 10, 20, 20};
    // The 2 x 2 picture stretched into the 10 x 10 rectangle gives each source pixel a 5 x 5
    // block: columns 10 to 14 of the top half are red and columns 15 to 19 are green. The right
    // and bottom edges at 20 stay outside.
    EXPECT_EQ(image.Draw(canvas.dc(), r), 1);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(14, 14), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(15, 10), RGB(0, 255, 0));
    EXPECT_EQ(canvas.Pixel(10, 19), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(19, 19), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(20, 20), kWhite);

    CRasterImage pal(1, 1, 8);
    pal.SetPaletteColor(0, RGB(9, 99, 199));
    // A one-pixel palette image stretched to 4 x 4 at (0, 20); (3, 23) is the far corner of that
    // block.
    pal.Draw(canvas.dc(), 0, 20, 4, 4);
    EXPECT_EQ(canvas.Pixel(3, 23), RGB(9, 99, 199));
}

TEST(RasterDrawTest, ClipRectangleLimitsDrawingAndIsRestored)
{
    PixelCanvas canvas(20, 20);
    const CRasterImage image = Quadrants();
    RECT clip = {0, 0, 5, 20};
    // Only x < 5 of the 10-wide draw may land. The next draw, which reaches x = 9, checks that the
    // clip was removed afterwards.
    image.Draw(canvas.dc(), 0, 0, 10, 10, &clip, false);
    EXPECT_EQ(canvas.Pixel(4, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(5, 0), kWhite);
    image.Draw(canvas.dc(), 0, 10, 10, 10, nullptr, false); // no clip left behind
    EXPECT_EQ(canvas.Pixel(9, 10), RGB(0, 255, 0));
}

TEST(RasterDrawTest, AlphaBlendsOverTheBackground)
{
    PixelCanvas canvas(10, 2);
    CRasterImage image(3, 1, 24);
    for (long x = 0; x < 3; ++x)
        image.SetPixelColor(x, 0, RGB(0, 0, 0));
    image.AlphaCreate();
    image.AlphaSet(0, 0, 0);
    image.AlphaSet(1, 0, 255);
    image.AlphaSet(2, 0, 128);
    EXPECT_EQ(image.Draw(canvas.dc(), 0, 0), 1);
    EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
    EXPECT_EQ(canvas.Pixel(1, 0), RGB(0, 0, 0));
    // On the white canvas, a black pixel with alpha a shows 255 * (255 - a) >> 8. For a = 128 that
    // is 32385 >> 8 = 126; a = 0 leaves white and a = 255 gives black.
    const int half = (255 * (255 - 128)) >> 8;
    EXPECT_EQ(canvas.Pixel(2, 0), RGB(half, half, half));

    // Lowering the maximum scales every alpha down, so even the pixel at 255 becomes partly
    // transparent.
    image.AlphaSetMax(127);
    image.Draw(canvas.dc(), 0, 1);
    const int mixed = (255 * (255 - 127)) >> 8; // opacity (255 x 128) >> 8 = 127
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(mixed, mixed, mixed));
}

TEST(RasterDrawTest, TransparentIndexLeavesTheDevice)
{
    // The canvas starts in its own colour so that a pixel left alone can be told apart from one
    // drawn white. Index 3 is transparent, so the left half of the stretched picture keeps the
    // canvas colour.
    PixelCanvas canvas(4, 4, RGB(10, 20, 30));
    CRasterImage image(2, 1, 8);
    image.SetPaletteColor(3, RGB(255, 0, 0));
    image.SetPaletteColor(1, RGB(0, 255, 0));
    image.SetPixelIndex(0, 0, 3);
    image.SetPixelIndex(1, 0, 1);
    image.SetTransIndex(3);
    image.Draw(canvas.dc(), 0, 0, 4, 4);
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Pixel(3, 3), RGB(0, 255, 0));
}
