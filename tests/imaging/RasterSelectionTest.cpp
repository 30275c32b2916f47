/*
 * Checks the selection plane of CRasterImage through its public calls. Shapes are added with
 * SelectionAddRect, AddPixel, AddEllipse, AddPolygon and AddColor, then read back as a text
 * picture and a bounding box. Coordinates run bottom-up, so y 0 is the last line of Picture and a
 * box's top is numerically larger than its bottom. Before any Add call there is no plane and every
 * in-bounds pixel counts as selected. Invert, Clear, Copy, Split and HRGN conversion need a plane,
 * and SelectionDelete removes it.
 */
#include "RasterTestImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The selection as rows of '#' and '.', top row first.
std::string Picture(const CRasterImage& image)
{
    std::string text;
    // Rows run from height - 1 down to 0, so the top row of the text is the highest y and y 0 is
    // its last line.
    for (long y = static_cast<long>(image.GetHeight()) - 1; y >= 0; --y) {
        for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x)
            text += image.SelectionIsInside(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

void ExpectBox(const CRasterImage& image, long left, long top, long right, long bottom)
{
    RECT box;
    // Each side is compared on its own so a failure names the side that differs.
    image.SelectionGetBox(box);
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
}

} // namespace

TEST(RasterSelectionTest, WithoutAPlaneEverythingInsideIsSelected)
{
    CRasterImage image(3, 2, 24);
    EXPECT_FALSE(image.SelectionIsValid());
    EXPECT_TRUE(image.SelectionIsInside(0, 0));
    EXPECT_TRUE(image.SelectionIsInside(2, 1));
    EXPECT_FALSE(image.SelectionIsInside(3, 0));
    EXPECT_FALSE(image.SelectionIsInside(0, -1));
    // With no plane, Clear and Invert have nothing to act on and return false, while IsInside
    // still answers by bounds alone: (3,0) is one column past the width of 3.
    EXPECT_FALSE(image.SelectionClear());
    EXPECT_FALSE(image.SelectionInvert());
    // The empty form puts left at the width (3) and bottom at the height (2), with right and top
    // at 0.
    ExpectBox(image, 3, 0, 0, 2); // empty box
}

TEST(RasterSelectionTest, Rectangles)
{
    // The RECT fields are left, top, right and bottom, with top the larger y. The first case
    // selects x 1..2 and y 1..2 but reports right 3 and top 3, one past the last pixel. The
    // clamped case keeps x 0..4 and y 2..3 of the 5 x 4 image. The no-width case still succeeds
    // and creates the plane, yet selects nothing.
    struct {
        RECT r;
        const char* picture;
        long left, top, right, bottom;
    } cases[] = {
        {{1, 1, 3, 3}, ".....\n.##..\n.##..\n.....\n", 1, 3, 3, 1},
        {{3, 3, 1, 1}, ".....\n.##..\n.##..\n.....\n", 1, 3, 3, 1},  // corners in either order
        {{-2, 2, 9, 9}, "#####\n#####\n.....\n.....\n", 0, 4, 5, 2}, // clamped
        {{2, 0, 2, 4}, ".....\n.....\n.....\n.....\n", 2, 4, 2, 0},  // no width
    };
    for (const auto& c : cases) {
        // Each case gets a new image so that boxes from earlier cases don't accumulate.
        CRasterImage image(5, 4, 8);
        EXPECT_TRUE(image.SelectionAddRect(c.r));
        EXPECT_TRUE(image.SelectionIsValid());
        EXPECT_EQ(Picture(image), c.picture);
        ExpectBox(image, c.left, c.top, c.right, c.bottom);
    }
}

TEST(RasterSelectionTest, ShapesAddUpAndTheBoxGrows)
{
    CRasterImage image(6, 4, 24);
    // {0,1,2,0} selects x 0..1 on row 0, and {4,4,5,3} selects x 4 on row 3. The box becomes their
    // union, 0,4,5,0.
    image.SelectionAddRect(RECT{0, 1, 2, 0});
    image.SelectionAddRect(RECT{4, 4, 5, 3});
    EXPECT_EQ(Picture(image), "....#.\n......\n......\n##....\n");
    ExpectBox(image, 0, 4, 5, 0);
    // x 6 is one past the six-pixel width, so the pixel is refused.
    EXPECT_FALSE(image.SelectionAddPixel(6, 0));
    EXPECT_TRUE(image.SelectionAddPixel(5, 2));
    ExpectBox(image, 0, 4, 5, 0); // a pixel leaves the box alone
    EXPECT_TRUE(image.SelectionIsInside(5, 2));

    const std::string before = Picture(image);
    EXPECT_TRUE(image.SelectionInvert());
    // Row 2 before reads ".....#" because of the added pixel, so inverted it reads "#####.". A
    // second Invert restores the picture exactly.
    EXPECT_EQ(Picture(image), "####.#\n#####.\n######\n..####\n");
    EXPECT_TRUE(image.SelectionInvert());
    EXPECT_EQ(Picture(image), before);

    // Clear empties the plane but keeps it until SelectionDelete, and resets the box to the empty
    // form: width 6, 0, 0, height 4.
    EXPECT_TRUE(image.SelectionClear());
    EXPECT_EQ(Picture(image), "......\n......\n......\n......\n");
    ExpectBox(image, 6, 0, 0, 4);
    EXPECT_TRUE(image.SelectionDelete());
    EXPECT_FALSE(image.SelectionIsValid());
}

TEST(RasterSelectionTest, Ellipses)
{
    CRasterImage image(10, 10, 24);
    EXPECT_TRUE(image.SelectionAddEllipse(RECT{0, 10, 10, 0}));
    // rows and columns sample at whole coordinates, so the shape leans half a pixel
    EXPECT_EQ(Picture(image), ".....#....\n"
                              "..#######.\n"
                              ".#########\n"
                              ".#########\n"
                              ".#########\n"
                              ".#########\n"
                              ".#########\n"
                              "..#######.\n"
                              "...#####..\n"
                              "..........\n");
    ExpectBox(image, 0, 10, 10, 0);

    CRasterImage thin(10, 10, 24);
    // The first ellipse is one column wide and the second has top equal to bottom at 5, so neither
    // adds anything.
    EXPECT_FALSE(thin.SelectionAddEllipse(RECT{3, 0, 4, 10})); // one pixel wide
    EXPECT_FALSE(thin.SelectionAddEllipse(RECT{0, 5, 10, 5}));
    EXPECT_TRUE(thin.SelectionIsValid()); // the plane exists all the same
}

TEST(RasterSelectionTest, Polygons)
{
    // Polygon vertices include their edges: the square with corners 1 and 4 selects x 1..4 and y
    // 1..4, while its box reports 5 for right and top. In the third case the rings select x 0..1,
    // y 0..1 and x 3..5, y 3..5.
    struct {
        std::vector<POINT> points;
        const char* picture;
        long left, top, right, bottom;
    } cases[] = {
        {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}, "......\n.####.\n.####.\n.####.\n.####.\n......\n", 1, 5, 5, 1},
        // an L: the notch stays out
        {{{0, 0}, {5, 0}, {5, 2}, {2, 2}, {2, 5}, {0, 5}},
         "###...\n###...\n###...\n######\n######\n######\n",
         0,
         6,
         6,
         0},
        // two rings split by a separator
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {3, 3}, {5, 3}, {5, 5}, {3, 5}},
         "...###\n...###\n...###\n......\n##....\n##....\n",
         0,
         6,
         6,
         0},
    };
    for (const auto& c : cases) {
        CRasterImage image(6, 6, 8);
        EXPECT_TRUE(image.SelectionAddPolygon(c.points.data(), static_cast<long>(c.points.size())));
        EXPECT_EQ(Picture(image), c.picture);
        ExpectBox(image, c.left, c.top, c.right, c.bottom);
    }
    CRasterImage image(6, 6, 8);
    const POINT two[2] = {{0, 0}, {5, 5}};
    // Two points enclose no area, and a null array is refused even with a count of 4.
    EXPECT_FALSE(image.SelectionAddPolygon(two, 2));
    EXPECT_FALSE(image.SelectionAddPolygon(nullptr, 4));
}

TEST(RasterSelectionTest, LargePolygonFloodStaysInBounds)
{
    // a spiral-free but long outline: a thin diagonal band across a wide image
    CRasterImage image(300, 200, 8);
    // At x 150 the lower edge lies near 150 * 190 / 299 ≈ 95 and the upper edge about 9 above it,
    // near 104. So y 100 is inside the band, while 150 lies above it and 20 below.
    const POINT band[4] = {{0, 0}, {299, 190}, {299, 199}, {0, 9}};
    ASSERT_TRUE(image.SelectionAddPolygon(band, 4));
    EXPECT_TRUE(image.SelectionIsInside(150, 100));
    EXPECT_FALSE(image.SelectionIsInside(150, 150));
    EXPECT_FALSE(image.SelectionIsInside(150, 20));
}

TEST(RasterSelectionTest, Colours)
{
    CRasterImage image(4, 3, 24);
    image.SetPixelColor(1, 0, Rgb(9, 9, 9));
    image.SetPixelColor(3, 2, Rgb(9, 9, 9));
    // This pixel differs from the wanted colour only by one in blue, and the exact match leaves it
    // out.
    image.SetPixelColor(2, 1, Rgb(9, 9, 8));
    EXPECT_TRUE(image.SelectionAddColor(Rgb(9, 9, 9, 200))); // the reserved byte is ignored
    EXPECT_EQ(Picture(image), "...#\n....\n.#..\n");
    ExpectBox(image, 1, 2, 3, 0); // right and top are the largest coordinates themselves

    CRasterImage none(2, 2, 24);
    // No pixel matches, yet the call succeeds and the box stays in the empty form 2,0,0,2.
    EXPECT_TRUE(none.SelectionAddColor(Rgb(1, 1, 1)));
    ExpectBox(none, 2, 0, 0, 2);

    CRasterImage pal(3, 1, 4);
    pal.SetStdPalette();
    // On a 4-bit palette image the colour is matched through the palette: only x 2, set to index
    // 9, is selected, and the index-0 pixels are not.
    pal.SetPixelIndex(2, 0, 9);
    EXPECT_TRUE(pal.SelectionAddColor(Rgb(0xFF, 0, 0)));
    EXPECT_EQ(Picture(pal), "..#\n");
}

TEST(RasterSelectionTest, CopySplitAndRegion)
{
    CRasterImage source(4, 2, 24);
    source.SelectionAddRect(RECT{1, 2, 3, 0});
    CRasterImage wrong(3, 2, 24), target(4, 2, 8);
    // Copy needs equal width and height (3 against 4 fails) and a source that has a plane. The
    // 8-bit target shows the bit depths may differ.
    EXPECT_FALSE(wrong.SelectionCopy(source));
    EXPECT_FALSE(target.SelectionCopy(CRasterImage(4, 2, 24)));
    ASSERT_TRUE(target.SelectionCopy(source));
    EXPECT_EQ(Picture(target), ".##.\n.##.\n");
    ExpectBox(target, 1, 2, 3, 0);

    CRasterImage split(0);
    // Split writes the plane into an 8-bit image, with 255 for selected pixels and 0 for the rest.
    // (1,0) lies in the rect's x 1..2.
    ASSERT_TRUE(source.SelectionSplit(&split));
    EXPECT_EQ(split.GetBpp(), 8);
    EXPECT_EQ(split.GetPixelIndex(1, 0), 255);
    EXPECT_EQ(split.GetPixelIndex(0, 0), 0);
    // A picture with no plane has nothing to split.
    EXPECT_FALSE(CRasterImage(2, 2, 24).SelectionSplit(&split));

    // The region must exist before the call; the caller creates it and deletes it with
    // DeleteObject.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_TRUE(source.SelectionToHRGN(region));
    // Columns 1..2 are inside on both rows, and columns 0 and 3 are outside.
    EXPECT_TRUE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 2, 1));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, 3, 1));
    DeleteObject(region);

    CRasterImage full(4, 2, 24);
    full.SelectionAddRect(RECT{0, 0, 4, 2});
    region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_TRUE(full.SelectionToHRGN(region));
    RECT box;
    GetRgnBox(region, &box);
    // A full selection gives a region box as large as the 4 x 2 image.
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 2);
    DeleteObject(region);
    HRGN none = nullptr;
    // A null region handle is refused.
    EXPECT_FALSE(full.SelectionToHRGN(none));
}
