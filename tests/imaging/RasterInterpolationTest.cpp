/*
 * Checks how CRasterImage reads pixels at any coordinate. It covers the overflow rules that move
 * or replace out-of-range coordinates, the colours returned outside the picture, and nearest,
 * bilinear and kernel sampling. It also covers area averages and the kernel functions on their
 * own. Two helpers build images whose pixels either encode their own position or share one grey
 * level, so each expected colour can be worked out from coordinates. Each test builds its own
 * images, so the tests share no state.
 */
#include "RasterTestImage.h"

#include <gtest/gtest.h>

namespace {

// A 10 x 4 picture whose red channel names the column (20 x) and green the row (50 y).
CRasterImage Ramp()
{
    // A 24-bit image with blue fixed at 7, so any mixing between channels would show. The largest
    // red is 20 * 9 = 180 and the largest green is 50 * 3 = 150, both within a byte.
    CRasterImage image(10, 4, 24);
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 10; ++x)
            image.SetPixelColor(x, y, Rgb(static_cast<BYTE>(20 * x), static_cast<BYTE>(50 * y), 7));
    return image;
}

// Any correctly weighted sample of a uniform image returns its level, so this image exposes
// kernels whose weights do not sum to 1.
CRasterImage Uniform(BYTE grey)
{
    CRasterImage image(8, 8, 24);
    for (long y = 0; y < 8; ++y)
        for (long x = 0; x < 8; ++x)
            image.SetPixelColor(x, y, Rgb(grey, grey, grey));
    return image;
}

} // namespace

TEST(RasterInterpolationTest, OverflowRulesReadTheRightPixel)
{
    const CRasterImage image = Ramp();
    // Each case is a method, an out-of-range point and the column and row it must land on. Wrap
    // takes the remainder of the size: 12 on width 10 gives 2, and -20 gives 0. Mirror reflects,
    // so 12 maps to 2 * 10 - 12 - 1 = 7 and row 5 of 4 maps to 2. Repeat clamps to the nearest
    // edge, so 50 gives 9.
    struct {
        CRasterImage::OverflowMethod method;
        long x, y, column, row;
    } cases[] = {
        {CRasterImage::OM_WRAP, -1, 0, 9, 0},   {CRasterImage::OM_WRAP, 12, 0, 2, 0},
        {CRasterImage::OM_WRAP, 3, -1, 3, 3},   {CRasterImage::OM_WRAP, -20, 9, 0, 1},
        {CRasterImage::OM_MIRROR, -3, 0, 3, 0}, {CRasterImage::OM_MIRROR, 12, 0, 7, 0},
        {CRasterImage::OM_MIRROR, 2, 5, 2, 2},  {CRasterImage::OM_REPEAT, -7, 0, 0, 0},
        {CRasterImage::OM_REPEAT, 50, 9, 9, 3}, {CRasterImage::OM_REPEAT, 4, 2, 4, 2},
    };
    for (const auto& c : cases) {
        // The ramp's colours encode position, so the expected colour is rebuilt from the expected
        // column and row. The streamed method and point label a failure.
        const RGBQUAD got = image.GetPixelColorWithOverflow(c.x, c.y, c.method);
        EXPECT_EQ(got, Rgb(static_cast<BYTE>(20 * c.column), static_cast<BYTE>(50 * c.row), 7))
            << c.method << " at " << c.x << "," << c.y;
        // The integer overload must move the coordinates in place to the same pixel the colour
        // read used.
        long x = c.x, y = c.y;
        image.OverflowCoordinates(x, y, c.method);
        EXPECT_EQ(x, c.column);
        EXPECT_EQ(y, c.row);
    }
    long x = -5, y = 0;
    image.OverflowCoordinates(x, y, CRasterImage::OM_COLOR); // other methods move nothing
    EXPECT_EQ(x, -5);
}

TEST(RasterInterpolationTest, FloatOverflowCoordinates)
{
    const CRasterImage image = Ramp();
    struct {
        CRasterImage::OverflowMethod method;
        float x, wantX;
    } cases[] = {
        {CRasterImage::OM_WRAP, -0.5f, 9.5f},   {CRasterImage::OM_WRAP, 12.25f, 2.25f},
        {CRasterImage::OM_MIRROR, -3.5f, 3.5f}, {CRasterImage::OM_MIRROR, 12.5f, 6.5f},
        {CRasterImage::OM_REPEAT, 50, 9},       {CRasterImage::OM_REPEAT, -2, 0},
        {CRasterImage::OM_COLOR, -2, -2},
    };
    for (const auto& c : cases) {
        // y is already inside the height of 4, so every method must leave it at 1.5.
        float x = c.x, y = 1.5f;
        image.OverflowCoordinates(x, y, c.method);
        EXPECT_FLOAT_EQ(x, c.wantX) << c.method << " " << c.x;
        EXPECT_FLOAT_EQ(y, 1.5f);
    }
}

// Pins the colour returned for points outside the picture under each replacing method, with and
// without a caller-supplied colour.
TEST(RasterInterpolationTest, OutsideColours)
{
    const RGBQUAD red = Rgb(255, 0, 0, 9);
    CRasterImage rgb(2, 2, 24);
    // With no colour argument the result is white with a zero reserved byte.
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_COLOR), Rgb(255, 255, 255, 0));
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_COLOR, &red), red);
    // A method value outside the enum also falls back to the supplied colour.
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(5, 5, static_cast<CRasterImage::OverflowMethod>(42), &red), red);
    // Before any transparent index is set, OM_TRANSCOLOR returns the supplied colour. Once one is
    // set, both OM_TRANSCOLOR and OM_TRANSPARENT return the transparent colour.
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_TRANSCOLOR, &red), red);
    rgb.SetTransColor(Rgb(1, 2, 3));
    rgb.SetTransIndex(0);
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_TRANSCOLOR, &red), Rgb(1, 2, 3));
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_TRANSPARENT, &red), Rgb(1, 2, 3));
    // Once an alpha channel exists, OM_TRANSPARENT returns the supplied colour's RGB with alpha 0
    // instead of the transparent colour.
    rgb.AlphaCreate();
    EXPECT_EQ(rgb.GetPixelColorWithOverflow(-1, 0, CRasterImage::OM_TRANSPARENT, &red), Rgb(255, 0, 0, 0));

    // For a paletted image the outside colour comes from the palette entry at the transparent
    // index, here entry 4.
    CRasterImage pal(2, 2, 8);
    pal.SetPaletteColor(4, Rgb(4, 4, 4));
    pal.SetTransIndex(4);
    EXPECT_EQ(pal.GetPixelColorWithOverflow(0, 9, CRasterImage::OM_TRANSCOLOR, &red), Rgb(4, 4, 4));

    // CRasterImage(0) has no pixels, so repeat has no edge to clamp to. The overflow read returns
    // the supplied colour and interpolation returns white.
    CRasterImage empty(0);
    EXPECT_EQ(empty.GetPixelColorWithOverflow(0, 0, CRasterImage::OM_REPEAT, &red), red);
    EXPECT_EQ(empty.GetPixelColorInterpolated(0, 0, CRasterImage::IM_BILINEAR, CRasterImage::OM_REPEAT),
              Rgb(255, 255, 255));
}

// Red grows by 20 per column and green by 50 per row, so any linear blend of neighbours has an
// exact expected value.
TEST(RasterInterpolationTest, NearestAndBilinear)
{
    const CRasterImage image = Ramp();
    const auto bilinear = CRasterImage::IM_BILINEAR;
    const auto repeat = CRasterImage::OM_REPEAT;
    // Nearest rounds to the closest column: 1.4 reads column 1 (red 20) and 1.6 reads column 2
    // (red 40).
    EXPECT_EQ(image.GetPixelColorInterpolated(1.4f, 0, CRasterImage::IM_NEAREST, repeat), Rgb(20, 0, 7));
    EXPECT_EQ(image.GetPixelColorInterpolated(1.6f, 0, CRasterImage::IM_NEAREST, repeat), Rgb(40, 0, 7));
    // at a pixel centre: that pixel, on the fixed-point road and at the last column
    EXPECT_EQ(image.GetPixelColorInterpolated(3, 2, bilinear, repeat), Rgb(60, 100, 7));
    // At 9, 3 the right and lower neighbours lie outside and repeat brings back the same pixel, so
    // the result stays 180, 150.
    EXPECT_EQ(image.GetPixelColorInterpolated(9, 3, bilinear, repeat), Rgb(180, 150, 7));
    // halfway between columns and rows
    EXPECT_EQ(image.GetPixelColorInterpolated(3.5f, 0, bilinear, repeat), Rgb(70, 0, 7));
    // Halfway between row 1 (green 50) and row 2 (green 100) gives 75.
    EXPECT_EQ(image.GetPixelColorInterpolated(3.5f, 1.5f, bilinear, repeat), Rgb(70, 75, 7));
    // a negative whole coordinate samples between -2 and -1; repeat reads column 0 for both
    EXPECT_EQ(image.GetPixelColorInterpolated(-1, 0, bilinear, repeat), Rgb(0, 0, 7));
    // wholly outside: the overflow colour, or a point moved inside
    const RGBQUAD blue = Rgb(0, 0, 255);
    // At -5 the point is wholly outside, so the result is exactly the given blue, with no blend of
    // edge pixels.
    EXPECT_EQ(image.GetPixelColorInterpolated(-5, 0, bilinear, CRasterImage::OM_COLOR, &blue), blue);
    // Wrap moves 12 to column 2, which has red 40.
    EXPECT_EQ(image.GetPixelColorInterpolated(12, 0, bilinear, CRasterImage::OM_WRAP), Rgb(40, 0, 7));
    // unknown methods sample bilinearly
    const auto unknown = static_cast<CRasterImage::InterpolationMethod>(99);
    EXPECT_EQ(image.GetPixelColorInterpolated(3.5f, 0, unknown, repeat), Rgb(70, 0, 7));

    CRasterImage alpha(2, 1, 24);
    // Zeroing pixel 0's alpha while pixel 1 keeps its created alpha gives 127 at the midpoint,
    // which is half of 255, truncated.
    alpha.AlphaCreate();
    alpha.AlphaSet(0, 0, 0);
    EXPECT_EQ(alpha.GetPixelColorInterpolated(0.5f, 0, bilinear, repeat).rgbReserved, 127);

    CRasterImage pal(2, 1, 8);
    // Paletted pixels blend by colour, not by index. Halfway between entry 0 and entry 1 (200,
    // 100, 0) is expected to give 100, 50, 0, so entry 0 must read as black.
    pal.SetPaletteColor(1, Rgb(200, 100, 0));
    pal.SetPixelIndex(1, 0, 1);
    EXPECT_EQ(pal.GetPixelColorInterpolated(0.5f, 0, bilinear, repeat), Rgb(100, 50, 0));
}

// Kernel samples are clamped to a byte without dividing by the weight total, so a uniform grey
// shows each kernel's weight sum.
TEST(RasterInterpolationTest, KernelMethodsAreClampedNotNormalised)
{
    const CRasterImage grey = Uniform(100);
    const auto repeat = CRasterImage::OM_REPEAT;
    // Catmull-Rom sums to 1 at a centre; Blackman's weights are 1, 0, 1 per axis
    EXPECT_EQ(grey.GetPixelColorInterpolated(4, 4, CRasterImage::IM_CATROM, repeat), Rgb(100, 100, 100));
    // A weight sum of 2 per axis gives 100 * 2 * 2 = 400, which is clamped to 255.
    EXPECT_EQ(grey.GetPixelColorInterpolated(4, 4, CRasterImage::IM_BLACKMAN, repeat), Rgb(255, 255, 255));
    // Lanczos weights only come close to summing to 1, so the check allows a difference of one
    // level.
    EXPECT_NEAR(grey.GetPixelColorInterpolated(4, 4, CRasterImage::IM_LANCZOS, repeat).rgbRed, 100, 1);
    // at the border the neighbours come through the overflow rule
    EXPECT_EQ(grey.GetPixelColorInterpolated(0, 0, CRasterImage::IM_CATROM, repeat), Rgb(100, 100, 100));
    const RGBQUAD black = Rgb(0, 0, 0);
    // The point is far enough outside that the result is exactly the supplied black.
    EXPECT_EQ(grey.GetPixelColorInterpolated(-6, 0, CRasterImage::IM_CUBIC, CRasterImage::OM_COLOR, &black),
              black);

    const CRasterImage ramp = Ramp();
    // The point is halfway between column 4 (red 80) and column 5 (red 100) on row 1. Red should
    // be near 90, and green exactly 50 because the row is hit at its centre.
    const RGBQUAD mid = ramp.GetPixelColorInterpolated(4.5f, 1, CRasterImage::IM_CATROM, repeat);
    EXPECT_NEAR(mid.rgbRed, 90, 1); // the linear ramp is reproduced
    EXPECT_EQ(mid.rgbGreen, 50);
}

TEST(RasterInterpolationTest, AreaAverages)
{
    // Columns alternate red 0 and 200, so an area average shows how much of each column the area
    // covers.
    CRasterImage stripes(4, 4, 24);
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 4; ++x)
            stripes.SetPixelColor(x, y, Rgb((x & 1) ? 200 : 0, 0, 0));
    const auto bilinear = CRasterImage::IM_BILINEAR;
    const auto repeat = CRasterImage::OM_REPEAT;
    // Whatever its anchoring, an area two columns wide at 1.5 covers bright and dark columns
    // equally, so the average is 100.
    EXPECT_EQ(stripes.GetAreaColorInterpolated(1.5f, 1.5f, 2, 2, bilinear, repeat).rgbRed, 100);
    EXPECT_EQ(stripes.GetAreaColorInterpolated(1.5f, 1, 2, 0.5f, bilinear, repeat).rgbRed, 100);
    // An area half a pixel wide at x 1 stays within column 1, so the result is 200.
    EXPECT_EQ(stripes.GetAreaColorInterpolated(1, 1.5f, 0.5f, 2, bilinear, repeat).rgbRed, 200);
    // A 1 x 1 area must equal the single interpolated sample at the same point.
    for (float x : {0.0f, 1.25f, 2.5f})
        EXPECT_EQ(stripes.GetAreaColorInterpolated(x, 1, 1, 1, bilinear, repeat),
                  stripes.GetPixelColorInterpolated(x, 1, bilinear, repeat));
}

TEST(RasterInterpolationTest, KernelValues)
{
    // Each case pairs a kernel evaluated at a sample point with its expected value. KernelBox
    // gives 0 at 0.5 but 1 at -0.5, and KernelLinear gives 1 - 0.25 = 0.75 on both sides.
    struct {
        float value, want;
    } cases[] = {
        {CRasterImage::KernelBox(0.5f), 0},
        {CRasterImage::KernelBox(-0.5f), 1},
        {CRasterImage::KernelLinear(0.25f), 0.75f},
        {CRasterImage::KernelLinear(-0.25f), 0.75f},
        {CRasterImage::KernelLinear(1), 0},
        {CRasterImage::KernelBSpline(0), 0.6666667f},
        {CRasterImage::KernelBSpline(1), 0.16666667f},
        {CRasterImage::KernelBSpline(2.5f), 0},
        {CRasterImage::KernelCubic(0), 1},
        {CRasterImage::KernelCubic(1.5f), -0.125f},
        {CRasterImage::KernelCubic(2), 0},
        {CRasterImage::KernelGeneralizedCubic(0, -0.5f), 1},
        {CRasterImage::KernelGeneralizedCubic(1.5f, -0.5f), -0.0625f},
        {CRasterImage::KernelLanczosSinc(0, 6), 1},
        {CRasterImage::KernelLanczosSinc(7, 6), 0},
        {CRasterImage::KernelLanczosSinc(0.5f, 3), 0.6079271f},
        {CRasterImage::KernelHermite(0.5f), 0.5f},
        {CRasterImage::KernelHamming(0.5f), 0.54f},
        {CRasterImage::KernelSinc(0), 1},
        {CRasterImage::KernelSinc(0.5f), 0.63661977f},
        {CRasterImage::KernelBlackman(0), 1},
        {CRasterImage::KernelBlackman(1), 0},
        {CRasterImage::KernelGaussian(0), 0.7978846f},
        {CRasterImage::KernelQuadratic(0), 0.75f},
        {CRasterImage::KernelQuadratic(1), 0.125f},
        {CRasterImage::KernelQuadratic(-1), 0.125f},
        {CRasterImage::KernelMitchell(0), 0.8888889f},
        {CRasterImage::KernelMitchell(1), 0.0555556f},
        {CRasterImage::KernelMitchell(-1), 0.0555556f},
        {CRasterImage::KernelCatrom(0), 1},
        {CRasterImage::KernelCatrom(1), 0},
        {CRasterImage::KernelCatrom(0.5f), 0.5625f},
        {CRasterImage::KernelCatrom(-1.5f), -0.0625f},
        {CRasterImage::KernelBessel(0), 0.7853982f},
        {CRasterImage::KernelBessel_Order1(0), 0},
        // J1 on both sides of the switch to the asymptotic form, and odd symmetry
        {CRasterImage::KernelBessel_Order1(2), 0.5767248f},
        {CRasterImage::KernelBessel_Order1(-2), -0.5767248f},
        {CRasterImage::KernelBessel_Order1(8), 0.2346364f},
        {CRasterImage::KernelBessel_Order1(10), 0.0434727f},
    };
    // i numbers the cases, so a failure names its row in the table.
    int i = 0;
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.want, 2e-5f) << "case " << i++;
}
