/*
 * Checks the gradient painter in three parts: Blend's per-channel arithmetic, FillRect's
 * top-to-bottom run inside a one-pixel margin, and FillRegion's left-to-right run over a region's
 * columns. Each fill paints onto a fresh PixelCanvas through a temporary CDC wrapper. The test
 * then reads single pixels against the white that untouched pixels keep. The last test recomputes
 * every pixel with Blend itself, which ties the colour FillRegion gives each column to the blend
 * formula with gamma on.
 */
#include "controls/CRegionGradient.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::PixelCanvas;

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
} // namespace

TEST(CRegionGradientTest, BlendTruncatesEachProductAndAppliesGamma)
{
    // One row per call: the two end colours, the position t from 0 to 1, the gamma switch with its
    // exponent, and the expected colour.
    struct {
        COLORREF c1, c2;
        double t;
        BOOL gamma;
        double g;
        COLORREF want;
    } cases[] = {
        {kRed, kBlue, 0.0, FALSE, 1.0, kRed},
        {kRed, kBlue, 1.0, FALSE, 1.0, kBlue},
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.5, FALSE, 1.0, RGB(127, 127, 127)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.5, TRUE, 1.0, RGB(127, 127, 127)},
        // 255 * (127/255)^1.4 = 96.9
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.5, TRUE, 1.4, RGB(96, 96, 96)},
        // 0.3 * 255 = 76.5 and 0.7 * 10 = 7 are truncated separately: 76 + 7
        {RGB(10, 0, 0), RGB(255, 0, 0), 0.3, FALSE, 1.0, RGB(83, 0, 0)},
    };
    // The stream of t and g names the failing row, since the colours alone repeat across rows.
    for (const auto& c : cases)
        EXPECT_EQ(CRegionGradient::Blend(c.c1, c.c2, c.t, c.gamma, c.g), c.want) << c.t << " " << c.g;
}

TEST(CRegionGradientTest, FillRectRunsTopToBottomInsideAOnePixelMargin)
{
    PixelCanvas canvas(20, 12);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // The rect covers the whole 20 x 12 canvas, so with the margin the painted area runs from x 1
    // to 18 and from y 1 to 10.
    RECT rc = {0, 0, 20, 12};
    CRegionGradient().FillRect(dc, &rc, kRed, kBlue, FALSE, 1.0);
    EXPECT_EQ(canvas.Pixel(0, 5), kWhite);  // margin left
    EXPECT_EQ(canvas.Pixel(19, 5), kWhite); // margin right
    EXPECT_EQ(canvas.Pixel(5, 0), kWhite);
    EXPECT_EQ(canvas.Pixel(5, 11), kWhite);
    EXPECT_EQ(canvas.Pixel(1, 1), kRed);    // first row exactly the top colour
    EXPECT_EQ(canvas.Pixel(18, 10), kBlue); // last row exactly the bottom colour
    // Blue grows downward, so row 6 must be bluer than row 3.
    EXPECT_GT(GetBValue(canvas.Pixel(5, 6)), GetBValue(canvas.Pixel(5, 3)));

    PixelCanvas flat(20, 12);
    // Two rows tall: taking one pixel off the top and one off the bottom leaves nothing to paint.
    RECT thin = {0, 0, 20, 2};
    CRegionGradient().FillRect(CDC::FromHandle(flat.dc()), &thin, kRed, kBlue, FALSE, 1.0);
    EXPECT_EQ(flat.CountNot(kWhite), 0);
    // Frees the temporary CDC objects that FromHandle made for the canvases.
    CDC::DeleteTempMap();
}

TEST(CRegionGradientTest, FillRegionRunsLeftToRightAndSkipsHoles)
{
    PixelCanvas canvas(40, 40);
    CRgn ring, outer, hole;
    outer.CreateRectRgn(0, 0, 40, 40);
    hole.CreateRectRgn(10, 10, 30, 30);
    // The 1 x 1 rect only gives ring a handle for CombineRgn to overwrite with outer minus hole.
    ring.CreateRectRgn(0, 0, 1, 1);
    ring.CombineRgn(&outer, &hole, RGN_DIFF);
    CRegionGradient().FillRegion(CDC::FromHandle(canvas.dc()), &ring, kRed, kBlue, FALSE, 1.0);
    canvas.SaveBmp(testing_support::OutputPath("region-gradient-ring.bmp"));
    EXPECT_EQ(canvas.Pixel(0, 20), kRed);
    EXPECT_EQ(canvas.Pixel(20, 20), kWhite); // the hole stays untouched
    EXPECT_NE(canvas.Pixel(20, 5), kWhite);  // a column crossing the hole: run above ...
    EXPECT_NE(canvas.Pixel(20, 35), kWhite); // ... and run below
    EXPECT_EQ(canvas.Pixel(39, 20), kWhite); // the last column stops one short
    // Red falls from left to right, so x 35 holds less red than x 5.
    EXPECT_LT(GetRValue(canvas.Pixel(35, 20)), GetRValue(canvas.Pixel(5, 20)));

    PixelCanvas narrow(10, 10);
    CRgn line;
    // A one-pixel-wide region has zero columns once the last one is dropped, so nothing is
    // painted.
    line.CreateRectRgn(3, 0, 4, 10);
    CRegionGradient().FillRegion(CDC::FromHandle(narrow.dc()), &line, kRed, kBlue, FALSE, 1.0);
    EXPECT_EQ(narrow.CountNot(kWhite), 0);
    CDC::DeleteTempMap();
}

// Every pixel a fill of the region paints is one the region holds, in its
// column's colour, and every pixel it holds (but the last column) is
// painted: for shapes whose columns cross several bands of the region,
// with gaps and bands that touch.
TEST(CRegionGradientTest, FillRegionPaintsExactlyTheRegionsPixels)
{
    // Each shape pairs a name for failure messages with a builder that fills the given CRgn.
    struct Shape {
        const char* name;
        std::function<void(CRgn&)> make;
    };
    const Shape shapes[] = {
        {"ellipse", [](CRgn& r) { r.CreateEllipticRgn(3, 2, 57, 37); }},
        {"round rectangle", [](CRgn& r) { r.CreateRoundRectRgn(1, 4, 50, 33, 18, 14); }},
        {"two ellipses, apart and overlapping",
         [](CRgn& r) {
             CRgn a, b, c;
             a.CreateEllipticRgn(0, 0, 30, 20);
             b.CreateEllipticRgn(5, 22, 40, 39);
             c.CreateEllipticRgn(20, 5, 58, 30);
             r.CreateRectRgn(0, 0, 1, 1);
             r.CombineRgn(&a, &b, RGN_OR);
             r.CombineRgn(&r, &c, RGN_OR);
         }},
        {"ellipse with an elliptic hole",
         [](CRgn& r) {
             CRgn outer, hole;
             outer.CreateEllipticRgn(2, 1, 58, 39);
             hole.CreateEllipticRgn(15, 10, 45, 30);
             r.CreateRectRgn(0, 0, 1, 1);
             r.CombineRgn(&outer, &hole, RGN_DIFF);
         }},
    };
    for (const Shape& shape : shapes) {
        PixelCanvas canvas(60, 40);
        CRgn region;
        shape.make(region);
        CRegionGradient().FillRegion(CDC::FromHandle(canvas.dc()), &region, kRed, kBlue, TRUE, 1.4);
        RECT box;
        region.GetRgnBox(&box);
        // Box width less one, for example a box from 10 to 20 gives 9 columns and leaves x 19
        // unpainted.
        const int columns = box.right - box.left - 1;
        int wrong = 0;
        // The scan stops after three wrong pixels so that one broken shape does not flood the log.
        for (int y = 0; y < 40 && wrong < 3; ++y) {
            for (int x = 0; x < 60 && wrong < 3; ++x) {
                const int i = x - box.left;
                // A pixel counts as inside only if the region holds it and it lies before the
                // dropped last column. Its expected colour is Blend at t = i / columns.
                const bool inside = region.PtInRegion(x, y) && i < columns;
                const COLORREF want =
                    inside ? CRegionGradient::Blend(kRed, kBlue, static_cast<double>(i) / columns, TRUE, 1.4)
                           : kWhite;
                if (canvas.Pixel(x, y) != want) {
                    ++wrong;
                    ADD_FAILURE() << shape.name << ": pixel " << x << ", " << y;
                }
            }
        }
    }
    CDC::DeleteTempMap();
}
