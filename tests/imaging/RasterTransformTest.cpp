/*
 * Checks CRasterImage's whole-picture transforms against pixel values worked out by hand or by a
 * reference search: colour reduction, grey scale and negative, right-angle turns and flips,
 * resampling, and crop, expand and thumbnail. Pictures come from FillTestPicture and the
 * comparison helpers of CodecTestSupport. Each transform either changes the image in place or
 * writes into a second image passed by pointer. NearestStandard gives DecreaseBpp an independent
 * expectation by searching the standard 256-entry palette.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codec_test;

namespace {

// The index of the standard palette's entry nearest to c (first of equals).
BYTE NearestStandard(const CRasterImage& palette, RGBQUAD c)
{
    // best starts above any possible distance (at most 3 * 255 * 255 = 195075), so entry 0 is
    // always taken first. The strict < keeps the lowest index among equal distances.
    long best = 0x7FFFFFFF;
    BYTE index = 0;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD p = palette.GetPaletteColor(static_cast<BYTE>(i));
        const long d = (p.rgbRed - c.rgbRed) * (p.rgbRed - c.rgbRed) +
                       (p.rgbGreen - c.rgbGreen) * (p.rgbGreen - c.rgbGreen) +
                       (p.rgbBlue - c.rgbBlue) * (p.rgbBlue - c.rgbBlue);
        if (d < best) {
            best = d;
            index = static_cast<BYTE>(i);
        }
    }
    return index;
}

} // namespace

TEST(RasterTransformTest, DecreaseBppMapsToTheStandardPalette)
{
    CRasterImage image;
    FillTestPicture(image, 16, 9, 24);
    image.SetPixelColor(0, 0, RGB(255, 0, 0));
    image.SetPixelColor(1, 0, RGB(128, 0, 0));
    // The colours are copied before the reduction changes them.
    const CRasterImage source(image);
    ASSERT_TRUE(image.DecreaseBpp(8, false));
    EXPECT_EQ(image.GetBpp(), 8);
    CRasterImage standard(1, 1, 8);
    standard.SetStdPalette();
    for (long y = 0; y < 9; ++y)
        for (long x = 0; x < 16; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), NearestStandard(standard, source.GetPixelColor(x, y, false)))
                << x << "," << y;
    // The test expects pure red at index 249 and dark red 128,0,0 at index 1.
    EXPECT_EQ(image.GetPixelIndex(0, 0), 249);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);

    // Raising the depth (8 to 24) and asking for 16 bits are refused with the depth unchanged.
    // Keeping 24 succeeds, and reducing to 4 or 1 bits succeeds.
    struct Case {
        DWORD from, to, colours;
        bool result;
        WORD bppAfter;
    } cases[] = {
        {8, 24, 0, false, 8}, {24, 16, 0, false, 24}, {24, 24, 0, true, 24},
        {24, 4, 0, true, 4},  {24, 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        CRasterImage picture;
        FillTestPicture(picture, 5, 5, c.from);
        EXPECT_EQ(picture.DecreaseBpp(c.to, false, nullptr, c.colours), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(picture.GetBpp(), c.bppAfter);
    }
    // error diffusion on a picture one pixel wide spreads nothing sideways and ends
    CRasterImage narrow;
    FillTestPicture(narrow, 1, 6, 24);
    EXPECT_TRUE(narrow.DecreaseBpp(1, true));
    EXPECT_TRUE(narrow.GetPaletteColor(1) == Rgb(255, 255, 255));
}

TEST(RasterTransformTest, GreyAndNegative)
{
    CRasterImage image(3, 1, 24);
    image.SetPixelColor(0, 0, RGB(255, 0, 0));
    image.SetPixelColor(1, 0, RGB(0, 255, 0));
    image.SetPixelColor(2, 0, RGB(0, 0, 255));
    ASSERT_TRUE(image.GrayScale());
    EXPECT_EQ(image.GetBpp(), 8);
    // Pure red, green and blue become 76, 149 and 29, shares of 255 that sum to 254, with green
    // the heaviest.
    EXPECT_EQ(image.GetPixelIndex(0, 0), 76);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 149);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 29);
    ASSERT_TRUE(image.Negative()); // a grey ramp: indices complemented
    // 255 - 76 = 179.
    EXPECT_EQ(image.GetPixelIndex(0, 0), 255 - 76);

    CRasterImage colours;
    FillTestPicture(colours, 4, 4, 4);
    const RGBQUAD before = colours.GetPaletteColor(3);
    const BYTE index = colours.GetPixelIndex(1, 1);
    ASSERT_TRUE(colours.Negative()); // palette complemented, pixels kept
    EXPECT_EQ(colours.GetPaletteColor(3).rgbRed, 255 - before.rgbRed);
    EXPECT_EQ(colours.GetPixelIndex(1, 1), index);
}

TEST(RasterTransformTest, RightAngleRotationsAndFlipsAreExact)
{
    for (DWORD bpp : {DWORD(1), DWORD(4), DWORD(8), DWORD(24)}) {
        SCOPED_TRACE(bpp);
        CRasterImage image;
        FillTestPicture(image, 7, 3, bpp);
        image.AlphaCreate();
        // x * 10 + y gives each of the 21 pixels its own alpha (0..62), so a pixel out of place
        // shows even where colours repeat.
        for (long y = 0; y < 3; ++y)
            for (long x = 0; x < 7; ++x)
                image.AlphaSet(x, y, static_cast<BYTE>(x * 10 + y));
        CRasterImage left, right, half;
        ASSERT_TRUE(image.RotateLeft(&left));
        ASSERT_TRUE(image.RotateRight(&right));
        ASSERT_TRUE(image.Rotate180(&half));
        ASSERT_EQ(left.GetWidth(), 3u);
        ASSERT_EQ(left.GetHeight(), 7u);
        for (long y = 0; y < 3; ++y)
            for (long x = 0; x < 7; ++x) {
                const RGBQUAD c = image.GetPixelColor(x, y, true);
                // For example, the pixel at (6,0) lands at (2,6) when turned left, at (0,0) when
                // turned right and at (0,2) when turned half.
                EXPECT_TRUE(left.GetPixelColor(2 - y, x, true) == c);
                EXPECT_TRUE(right.GetPixelColor(y, 6 - x, true) == c);
                EXPECT_TRUE(half.GetPixelColor(6 - x, 2 - y, true) == c);
            }
        // 270 degrees is three quarter turns left
        CRasterImage turned(image);
        // The && chain stops at the first turn that fails.
        ASSERT_TRUE(turned.RotateLeft() && turned.RotateLeft() && turned.RotateLeft());
        EXPECT_TRUE(SamePixels(turned, right));

        CRasterImage flipped(image), mirrored(image);
        ASSERT_TRUE(flipped.Flip());
        ASSERT_TRUE(mirrored.Mirror());
        for (long y = 0; y < 3; ++y)
            for (long x = 0; x < 7; ++x) {
                // Flip reverses the rows and Mirror reverses the columns.
                EXPECT_TRUE(flipped.GetPixelColor(x, 2 - y, true) == image.GetPixelColor(x, y, true));
                EXPECT_TRUE(mirrored.GetPixelColor(6 - x, y, true) == image.GetPixelColor(x, y, true));
            }
    }
    // An empty image cannot be rotated.
    EXPECT_FALSE(CRasterImage().RotateLeft());
}

TEST(RasterTransformTest, ResampleModesAgainstHandComputedPixels)
{
    // a grey ramp 0, 100 across two pixels, doubled in width
    CRasterImage ramp(2, 1, 24);
    ramp.SetPixelColor(0, 0, RGB(0, 0, 0));
    ramp.SetPixelColor(1, 0, RGB(100, 100, 100));
    struct Case {
        int mode;
        BYTE want[4];
    } cases[] = {{1, {0, 0, 100, 100}}, {0, {0, 50, 100, 100}}};
    for (const Case& c : cases) {
        CRasterImage wide;
        ASSERT_TRUE(ramp.Resample(4, 1, c.mode, &wide));
        for (long x = 0; x < 4; ++x)
            EXPECT_EQ(wide.GetPixelColor(x, 0).rgbRed, c.want[x]) << "mode " << c.mode << ", x " << x;
    }
    // a 24-bit picture shrinking both ways: the average of each 2 x 2 block
    CRasterImage blocks(4, 4, 24);
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 4; ++x) {
            const BYTE v = static_cast<BYTE>(10 * x + 40 * y);
            blocks.SetPixelColor(x, y, RGB(v, v, v));
        }
    CRasterImage small;
    ASSERT_TRUE(blocks.Resample(2, 2, 0, &small));
    // Shrinking in mode 0 averages each 2 x 2 block: (0 + 10 + 40 + 50) / 4 = 25, and the block at
    // (1,1) gives 125.
    EXPECT_EQ(small.GetPixelColor(0, 0).rgbRed, (0 + 10 + 40 + 50) / 4);
    EXPECT_EQ(small.GetPixelColor(1, 1).rgbRed, (100 + 110 + 140 + 150) / 4);
    CRasterImage nearest;
    ASSERT_TRUE(blocks.Resample(2, 2, 1, &nearest));
    // Mode 1 takes the block's lower-left source pixel (2,2): 10 * 2 + 40 * 2 = 100.
    EXPECT_EQ(nearest.GetPixelColor(1, 1).rgbRed, 100);
    // bicubic keeps a flat picture flat
    CRasterImage flat(3, 3, 24);
    flat.Clear(128);
    CRasterImage smooth;
    ASSERT_TRUE(flat.Resample(5, 4, 2, &smooth));
    // A tolerance of 1 allows for rounding.
    EXPECT_NEAR(smooth.GetPixelColor(2, 2).rgbGreen, 128, 1);
    // A zero target width is refused.
    EXPECT_FALSE(flat.Resample(0, 4, 1));
}

TEST(RasterTransformTest, CropExpandAndThumbnailBounds)
{
    CRasterImage image;
    FillTestPicture(image, 4, 3, 8);
    CRasterImage part;
    // top and bottom count from the top: the top row, columns 1 and 2
    ASSERT_TRUE(image.Crop(1, 0, 3, 1, &part));
    ASSERT_EQ(part.GetWidth(), 2u);
    ASSERT_EQ(part.GetHeight(), 1u);
    // With a height of 3, the top row is y 2.
    EXPECT_EQ(part.GetPixelIndex(0, 0), image.GetPixelIndex(1, 2));
    EXPECT_EQ(part.GetPixelIndex(1, 0), image.GetPixelIndex(2, 2));
    // edges beyond the picture are clamped, reversed ones swapped, empty ones refused
    ASSERT_TRUE(image.Crop(9, 9, -3, 2, &part));
    EXPECT_EQ(part.GetWidth(), 4u);
    EXPECT_EQ(part.GetHeight(), 1u);
    // A zero width is refused and the image is left untouched.
    EXPECT_FALSE(image.Crop(2, 0, 2, 3));
    EXPECT_EQ(image.GetWidth(), 4u);

    CRasterImage wide;
    const RGBQUAD red = Rgb(255, 0, 0);
    // Margins are left 1, top 2, right 3 and bottom 4: 4 + 1 + 3 = 8 wide and 3 + 2 + 4 = 9 tall.
    // Source pixel (3,2) lands at (3 + 1, 2 + 4).
    ASSERT_TRUE(image.Expand(1, 2, 3, 4, red, &wide));
    ASSERT_EQ(wide.GetWidth(), 8u);
    ASSERT_EQ(wide.GetHeight(), 9u);
    EXPECT_EQ(wide.GetPixelIndex(1, 4), image.GetPixelIndex(0, 0)); // 4 rows below it
    EXPECT_EQ(wide.GetPixelIndex(4, 6), image.GetPixelIndex(3, 2));
    // On this 8-bit image the border takes the palette index nearest to red.
    EXPECT_EQ(wide.GetPixelIndex(0, 0), wide.GetNearestIndex(red));
    // A negative margin is refused.
    EXPECT_FALSE(image.Expand(-1, 0, 0, 0, red));
    EXPECT_FALSE(image.Expand(3, 3, red)); // smaller than the picture

    CRasterImage thumb;
    // The 4 x 3 picture fits in 8 x 5, so it is only padded, with offsets (8 - 4) / 2 = 2 and (5 -
    // 3) / 2 = 1.
    ASSERT_TRUE(image.Thumbnail(8, 5, red, &thumb));
    EXPECT_EQ(thumb.GetWidth(), 8u);
    EXPECT_EQ(thumb.GetPixelIndex(2, 1), image.GetPixelIndex(0, 0)); // padded, centred
    CRasterImage big;
    FillTestPicture(big, 40, 20, 24);
    // 40 x 20 scales to 10 x 5, keeping the 2:1 shape, and row 0 falls in the red padding.
    ASSERT_TRUE(big.Thumbnail(10, 10, red));
    EXPECT_EQ(big.GetWidth(), 10u);
    EXPECT_TRUE(Opaque(big.GetPixelColor(5, 0)) == red); // 10 x 5, padded above and below
}
