/*
 * Checks pixel-level access in CRasterImage. It covers index packing in 1, 4 and 8-bit rows and
 * reads and writes outside the picture. It also covers colour and grey reads per depth, and
 * palette editing, comparison and the built-in palettes. The rest covers the cached nearest-colour
 * search, important-colour limits, index swapping, blending, transparency, line drawing and
 * channel-order conversions. TestImage from the shared header is used where a test needs to see
 * the nearest-colour cache, set the header's important-colour count or call RGBtoBGR.
 */
#include "RasterTestImage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(RasterPixelTest, IndexPackingPerDepth)
{
    // At 4 bpp the left pixel sits in the high nibble; at 1 bpp pixel 0 is the top bit. For
    // example, x 9 at 1 bpp falls in byte 1 at bit 9 % 8 = 1 from the top, which is 0x40, and 3 is
    // stored as 1.
    struct {
        DWORD bpp;
        long x;
        BYTE index;
        size_t byte;
        BYTE stored; // the byte after setting the index over a cleared row
    } cases[] = {
        {8, 2, 200, 2, 200}, {4, 0, 0x9, 0, 0x90}, {4, 1, 0x1F, 0, 0x0F}, {4, 3, 0x5, 1, 0x05},
        {1, 0, 1, 0, 0x80},  {1, 7, 1, 0, 0x01},   {1, 9, 3, 1, 0x40},
    };
    for (const auto& c : cases) {
        // Twelve columns make each row span at least two bytes, and writing only row 1 leaves row
        // 0 to check for stray writes.
        CRasterImage image(12, 2, c.bpp);
        image.SetPixelIndex(c.x, 1, c.index);
        const BYTE* row = image.GetBits(1);
        EXPECT_EQ(row[c.byte], c.stored) << c.bpp << " bpp, x " << c.x;
        // The read-back value is the index masked to the depth, so 0x1F at 4 bpp reads 0xF.
        const BYTE mask = static_cast<BYTE>((1u << c.bpp) - 1);
        EXPECT_EQ(image.GetPixelIndex(c.x, 1), c.index & mask);
        EXPECT_EQ(image.GetPixelIndex(c.x, 0), 0); // other rows untouched
    }
}

// Writing a sub-byte pixel must keep the other bits of its byte: 0xA0 with pixel 1 set gives 0xAF,
// and clearing the fourth bit from the top of 0xFF gives 0xEF.
TEST(RasterPixelTest, HalfBytesAndBitsKeepTheirNeighbours)
{
    CRasterImage four(4, 1, 4);
    four.GetBits()[0] = 0xA0;
    four.SetPixelIndex(1, 0, 0x1F);
    EXPECT_EQ(four.GetBits()[0], 0xAF);

    CRasterImage one(8, 1, 1);
    one.GetBits()[0] = 0xFF;
    one.SetPixelIndex(3, 0, 0);
    EXPECT_EQ(one.GetBits()[0], 0xEF);
}

TEST(RasterPixelTest, OutOfRangeReadsAndWrites)
{
    CRasterImage image(3, 2, 8);
    image.SetPixelIndex(0, 0, 42);
    EXPECT_EQ(image.GetPixelIndex(-1, 0), 42); // no transparent index: the pixel at 0, 0
    EXPECT_EQ(image.GetPixelIndex(3, 1), 42);
    // Once a transparent index exists it replaces the corner pixel for any out-of-range read,
    // including row 2 of a two-row image.
    image.SetTransIndex(7);
    EXPECT_EQ(image.GetPixelIndex(-1, 0), 7);
    EXPECT_EQ(image.GetPixelIndex(0, 2), 7);
    image.SetPixelIndex(-1, 0, 9); // ignored
    // Row 2 is one past the last row, so this write is dropped too.
    image.SetPixelIndex(0, 2, 9);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 42);

    CRasterImage rgb(2, 2, 24);
    EXPECT_EQ(rgb.GetPixelIndex(0, 0), 0); // no palette
    rgb.SetPixelColor(0, 0, Rgb(1, 2, 3));
    EXPECT_EQ(rgb.GetPixelColor(5, 5), Rgb(1, 2, 3)); // no transparent index: the pixel at 0, 0
    // For RGB images an out-of-range read returns the transparent colour once a transparent index
    // is set.
    rgb.SetTransIndex(0);
    rgb.SetTransColor(Rgb(9, 9, 9));
    EXPECT_EQ(rgb.GetPixelColor(-1, 0), Rgb(9, 9, 9));
    rgb.SetPixelColor(2, 0, Rgb(7, 7, 7)); // ignored
    // Column 2 is past width 2, so pixel 1 keeps its initial black.
    EXPECT_EQ(rgb.GetPixelColor(1, 0), Rgb(0, 0, 0));

    // An empty image returns zeros and accepts writes, line drawing and transparency queries
    // without effect.
    CRasterImage empty(0);
    EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(empty.GetPixelColor(0, 0), Rgb(0, 0, 0));
    empty.SetPixelColor(0, 0, Rgb(1, 1, 1));
    empty.DrawLine(0, 5, 0, 5, Rgb(1, 1, 1));
    EXPECT_FALSE(empty.IsTransparent(0, 0));
}

TEST(RasterPixelTest, ColoursPerDepth)
{
    for (DWORD bpp : {1u, 4u, 8u}) {
        CRasterImage image(9, 3, bpp);
        // Paletted depths return the whole palette entry. Writing a colour stores the index of the
        // nearest entry: 10, 20, 31 is one step from entry 1.
        image.SetPaletteColor(1, Rgb(10, 20, 30, 40));
        image.SetPixelIndex(8, 2, 1);
        // the palette entry, alpha included
        EXPECT_EQ(image.GetPixelColor(8, 2), Rgb(10, 20, 30, 40)) << bpp;
        image.SetPixelColor(0, 0, Rgb(10, 20, 31)); // nearest palette colour
        EXPECT_EQ(image.GetPixelIndex(0, 0), 1) << bpp;
    }
    for (DWORD bpp : {24u, 32u}) {
        CRasterImage image(5, 2, bpp);
        image.SetPixelColor(4, 1, RGB(200, 100, 50));
        EXPECT_EQ(image.GetPixelColor(4, 1), Rgb(200, 100, 50));
        // The grey weights sum to 1024: 306 * 200 + 601 * 100 + 117 * 50 = 127150, and shifting
        // right by 10 gives 124.
        EXPECT_EQ(image.GetPixelGray(4, 1), (306 * 200 + 601 * 100 + 117 * 50) >> 10);
        const BYTE* p = image.GetBits(1) + 12;
        EXPECT_EQ(p[0], 50); // blue, green, red
        EXPECT_EQ(p[2], 200);
        image.AlphaCreate();
        // The last argument decides whether alpha takes part. With true, the reserved byte is
        // written to or read from the alpha channel. With false, a read reports alpha 0 and a
        // write leaves the stored alpha alone.
        image.SetPixelColor(4, 1, Rgb(1, 2, 3, 99), true);
        EXPECT_EQ(image.GetPixelColor(4, 1), Rgb(1, 2, 3, 99));
        EXPECT_EQ(image.GetPixelColor(4, 1, false), Rgb(1, 2, 3, 0));
        image.SetPixelColor(4, 1, Rgb(1, 2, 3, 5), false); // alpha kept
        EXPECT_EQ(image.AlphaGet(4, 1), 99);
    }
}

TEST(RasterPixelTest, PaletteAccess)
{
    CRasterImage image(2, 2, 4);
    // Sixteen four-byte entries make 64 bytes.
    EXPECT_EQ(image.GetPaletteSize(), 64u);
    image.SetPaletteColor(2, RGB(1, 2, 3));
    image.SetPaletteColor(3, 4, 5, 6, 7);
    image.SetPaletteColor(16, Rgb(9, 9, 9)); // beyond the colours: ignored
    EXPECT_EQ(image.GetPaletteColor(2), Rgb(1, 2, 3, 0));
    EXPECT_EQ(image.GetPaletteColor(3), Rgb(4, 5, 6, 7));
    // Reads past the palette return all zeros, and the form with channel pointers reports failure.
    EXPECT_EQ(image.GetPaletteColor(16), Rgb(0, 0, 0, 0));
    BYTE r, g, b;
    // Entry 3 holds 4, 5, 6, so the channels sum to 15.
    EXPECT_TRUE(image.GetPaletteColor(3, &r, &g, &b));
    EXPECT_EQ(r + g + b, 15);
    EXPECT_FALSE(image.GetPaletteColor(16, &r, &g, &b));

    const BYTE reds[3] = {100, 101, 102};
    image.SetPalette(3, reds, nullptr, nullptr); // green from red, blue from green
    EXPECT_EQ(image.GetPaletteColor(1), Rgb(101, 101, 101, 0));
    EXPECT_EQ(image.GetPaletteColor(3).rgbReserved, 7); // untouched
    const CRasterImage::rgb_color rgb[2] = {{1, 2, 3}, {4, 5, 6}};
    // The rgb_color form fills entries from index 0 with a zero reserved byte.
    image.SetPalette(rgb, 2);
    EXPECT_EQ(image.GetPaletteColor(1), Rgb(4, 5, 6, 0));
    const RGBQUAD quads[20] = {Rgb(9, 8, 7, 6)};
    image.SetPalette(quads, 20); // at most the palette's 16 entries
    EXPECT_EQ(image.GetPaletteColor(0), Rgb(9, 8, 7, 6));
    // Only quads[0] is non-zero, so entry 15 comes from the zero-filled rest of the array.
    EXPECT_EQ(image.GetPaletteColor(15), Rgb(0, 0, 0, 0));

    // A 24-bit image has no palette: the pointer is null, the size is 0 and lookups fail.
    CRasterImage rgbImage(2, 2, 24);
    EXPECT_EQ(rgbImage.GetPalette(), nullptr);
    EXPECT_EQ(rgbImage.GetPaletteSize(), 0u);
    EXPECT_FALSE(rgbImage.GetPaletteColor(0, &r, &g, &b));
}

TEST(RasterPixelTest, GreyPalettesAndComparisons)
{
    struct {
        DWORD bpp;
        BYTE step;
    } cases[] = {{1, 255}, {4, 17}, {8, 1}};
    // SetGrayPalette spreads the levels evenly from 0 to 255, in steps of 255 for 2 colours, 17
    // for 16 and 1 for 256.
    for (const auto& c : cases) {
        CRasterImage image(1, 1, c.bpp);
        image.SetGrayPalette();
        for (DWORD i = 0; i < image.GetNumColors(); ++i)
            ASSERT_EQ(image.GetPaletteColor(static_cast<BYTE>(i)), Rgb(c.step * i, c.step * i, c.step * i));
        // The 1 and 4 bpp grey palettes hold 255 * i or 17 * i at entry i, so they do not count as
        // greyscale.
        EXPECT_EQ(image.IsGrayScale(), c.bpp == 8) << c.bpp; // entry i must be i
    }
    CRasterImage a(1, 1, 8), b(1, 1, 8), four(1, 1, 4);
    a.SetGrayPalette();
    b.SetGrayPalette();
    EXPECT_TRUE(a.IsSamePalette(b));
    // Only entry 5's reserved byte now differs, so the comparison fails only when the second
    // argument asks for reserved bytes to be compared.
    b.SetPaletteColor(5, 5, 5, 5, 1);
    EXPECT_FALSE(a.IsSamePalette(b, true));
    EXPECT_TRUE(a.IsSamePalette(b, false));
    // Palettes of different sizes never match, and two images without palettes don't match either.
    EXPECT_FALSE(a.IsSamePalette(four));
    EXPECT_FALSE(CRasterImage(1, 1, 24).IsSamePalette(CRasterImage(1, 1, 24)));
}

TEST(RasterPixelTest, StandardPalettes)
{
    CRasterImage eight(1, 1, 8);
    // The 8-bit standard palette is checked entry by entry against the listed values. The 4-bit
    // one is checked at a few entries, and 1 bpp must stay as it was.
    eight.SetStdPalette();
    struct {
        BYTE index;
        DWORD rgb;
    } entries[] = {
        {0, 0x000000},   {1, 0x800000},   {8, 0xC0DCC0},   {9, 0xA6CAF0},   {10, 0xFFF0D4},  {11, 0xFFE2B1},
        {12, 0xFFD48E},  {13, 0xFFC66B},  {14, 0xFFB848},  {15, 0xFFAA25},  {16, 0xFFAA00},  {17, 0xDC9200},
        {18, 0xB97A00},  {19, 0x966200},  {20, 0x734A00},  {21, 0x503200},  {40, 0xFE0000},  {41, 0xDC0000},
        {45, 0x500000},  {34, 0xFFD4D4},  {220, 0xFEFE00}, {223, 0x969600}, {225, 0x505000}, {226, 0xF2F2F2},
        {227, 0xE6E6E6}, {245, 0x0E0E0E}, {246, 0xFFFBF0}, {247, 0xA0A0A4}, {249, 0xFF0000}, {255, 0xFFFFFF},
    };
    for (const auto& e : entries) {
        const RGBQUAD c = eight.GetPaletteColor(e.index);
        EXPECT_EQ(c, Rgb(e.rgb >> 16, (e.rgb >> 8) & 0xFF, e.rgb & 0xFF, 0)) << int(e.index);
    }
    // the hue families follow their order: the first shade of each
    const DWORD hues[] = {0xFFAA00, 0xFF5500, 0xFE0000, 0xFF0055, 0xFF00AA, 0xFE00FE,
                          0xAA00FF, 0x5500FF, 0x0000FE, 0x0055FF, 0x00AAFF, 0x00FEFE,
                          0x00FFAA, 0x00FF55, 0x00FE00, 0x55FF00, 0xAAFF00, 0xFEFE00};
    for (int f = 0; f < 18; ++f) {
        // Family f begins at 10 + 12 * f, and this reads offset 6 within it. For f = 0 that is
        // index 16, whose value the table above also lists.
        const RGBQUAD c = eight.GetPaletteColor(static_cast<BYTE>(10 + 12 * f + 6));
        EXPECT_EQ(CRasterImage::RGBQUADtoRGB(c), RGB(hues[f] >> 16, (hues[f] >> 8) & 0xFF, hues[f] & 0xFF))
            << f;
    }

    CRasterImage four(1, 1, 4);
    four.SetStdPalette();
    EXPECT_EQ(four.GetPaletteColor(7), Rgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(four.GetPaletteColor(8), Rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(four.GetPaletteColor(12), Rgb(0, 0, 0xFF));
    EXPECT_EQ(four.GetPaletteColor(15), Rgb(0xFF, 0xFF, 0xFF));

    CRasterImage one(1, 1, 1);
    one.SetPaletteColor(1, Rgb(1, 1, 1));
    one.SetStdPalette(); // other depths are left alone
    EXPECT_EQ(one.GetPaletteColor(1), Rgb(1, 1, 1));
}

TEST(RasterPixelTest, NearestColourSearchAndItsCache)
{
    // The search keeps a cache that later lookups reuse until the palette or the important-colour
    // count changes.
    TestImage image(1, 1, 8);
    image.SetStdPalette();
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xFF, 0xFF, 0xFF)), 255);
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xC0, 0xDC, 0xC0)), 8); // exact
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xC1, 0xDB, 0xC0)), 8); // close
    EXPECT_TRUE(image.NearestCacheValid());
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xC1, 0xDB, 0xC0)), 8); // from the cache

    // a changed palette entry drops the cache
    image.SetPaletteColor(3, Rgb(0xC1, 0xDB, 0xC0));
    EXPECT_FALSE(image.NearestCacheValid());
    // The new entry 3 matches exactly, so it beats the close entry 8.
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xC1, 0xDB, 0xC0)), 3);

    // so does a change of the important colours, which limits the search
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xFF, 0xFF, 0xFF)), 255);
    image.SetClrImportant(16);
    // With 16 important colours only entries 0 to 15 are searched, so white at 255 is out of
    // reach.
    EXPECT_LE(image.GetNearestIndex(Rgb(0xFF, 0xFF, 0xFF)), 15);
    image.SetClrImportant(0);
    EXPECT_EQ(image.GetNearestIndex(Rgb(0xFF, 0xFF, 0xFF)), 255);

    // a header that claims more important colours than the palette has searches the palette only
    TestImage sixteen(4, 4, 4); // an all-black palette
    sixteen.Clear(0xFF);        // pixel bytes that would read as white entries past the palette
    sixteen.SetHeaderClrImportant(200);
    // The claimed 200 important colours are limited to the 16-entry palette, whose entries are all
    // black, so the answer is 0.
    EXPECT_EQ(sixteen.GetNearestIndex(Rgb(0xFF, 0xFF, 0xFF)), 0);

    // nothing within the starting distance: index 0
    CRasterImage distant(1, 1, 1);
    distant.SetPaletteColor(0, Rgb(0, 0, 0));
    distant.SetPaletteColor(1, Rgb(0, 0, 0));
    EXPECT_EQ(distant.GetNearestIndex(Rgb(255, 255, 255)), 0);
    // An image without a palette also answers 0.
    EXPECT_EQ(CRasterImage(1, 1, 24).GetNearestIndex(Rgb(1, 1, 1)), 0);
}

TEST(RasterPixelTest, ImportantColoursPerDepth)
{
    struct {
        DWORD bpp, asked, stored;
    } cases[] = {{8, 300, 0}, {8, 256, 256}, {8, 20, 20}, {1, 5, 2}, {4, 20, 16}, {4, 3, 3}, {24, 5, 0}};
    for (const auto& c : cases) {
        CRasterImage image(1, 1, c.bpp);
        image.SetClrImportant(c.asked);
        EXPECT_EQ(image.GetClrImportant(), c.stored) << c.bpp << "/" << c.asked;
    }
}

// SwapIndex exchanges two palette entries and rewrites every pixel holding either index, so the
// colours shown stay the same.
TEST(RasterPixelTest, SwapIndexExchangesEntriesAndPixels)
{
    CRasterImage image(4, 1, 4); // the last pixel keeps index 0
    image.SetStdPalette();
    image.SetPixelIndex(0, 0, 1);
    image.SetPixelIndex(1, 0, 2);
    image.SetPixelIndex(2, 0, 3);
    const RGBQUAD one = image.GetPaletteColor(1), two = image.GetPaletteColor(2);
    image.SwapIndex(1, 2);
    EXPECT_EQ(image.GetPaletteColor(1), two);
    EXPECT_EQ(image.GetPaletteColor(2), one);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 3);
    EXPECT_EQ(image.GetPixelColor(0, 0), one); // the picture looks the same

    // an index beyond the palette changes nothing (the pixel bytes follow the palette)
    const std::vector<BYTE> before(static_cast<BYTE*>(image.GetDIB()),
                                   static_cast<BYTE*>(image.GetDIB()) + image.GetSize());
    // The snapshot covers GetSize bytes from GetDIB. Swaps with 20 or 200, which are beyond the 16
    // entries, must leave every byte unchanged.
    image.SwapIndex(0, 20);
    image.SwapIndex(200, 1);
    EXPECT_EQ(memcmp(before.data(), image.GetDIB(), before.size()), 0);
}

TEST(RasterPixelTest, Blending)
{
    CRasterImage image(2, 1, 24);
    image.SetPixelColor(0, 0, Rgb(255, 255, 255));
    // The new colour is mixed in by the fraction: half black into white gives 127, a fraction of 1
    // replaces the pixel and 0 keeps it.
    image.BlendPixelColor(0, 0, Rgb(0, 0, 0), 0.5f);
    EXPECT_EQ(image.GetPixelColor(0, 0), Rgb(127, 127, 127));
    image.BlendPixelColor(1, 0, Rgb(200, 100, 0), 1.0f);
    EXPECT_EQ(image.GetPixelColor(1, 0), Rgb(200, 100, 0));
    image.BlendPixelColor(1, 0, Rgb(0, 0, 0), 0.0f);
    EXPECT_EQ(image.GetPixelColor(1, 0), Rgb(200, 100, 0));
    image.BlendPixelColor(5, 0, Rgb(0, 0, 0), 1.0f); // outside: ignored

    CRasterImage pal(1, 1, 8);
    pal.SetStdPalette();
    pal.BlendPalette(RGB(10, 20, 30), 150); // above 100 counts as 100
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(CRasterImage::RGBQUADtoRGB(pal.GetPaletteColor(static_cast<BYTE>(i))), RGB(10, 20, 30));
    CRasterImage half(1, 1, 1);
    half.SetPaletteColor(1, Rgb(200, 100, 0));
    // At 50 percent, entry 1 (200, 100, 0) moves halfway towards (0, 0, 100), giving 100, 50, 50.
    half.BlendPalette(RGB(0, 0, 100), 50);
    EXPECT_EQ(half.GetPaletteColor(1), Rgb(100, 50, 50));
}

TEST(RasterPixelTest, Transparency)
{
    // A paletted pixel is transparent when its index equals the transparent index.
    CRasterImage pal(2, 1, 8);
    pal.SetPixelIndex(1, 0, 3);
    EXPECT_FALSE(pal.IsTransparent(1, 0));
    pal.SetTransIndex(3);
    EXPECT_TRUE(pal.IsTransparent(1, 0));
    EXPECT_FALSE(pal.IsTransparent(0, 0));

    CRasterImage rgb(2, 1, 24);
    rgb.SetPixelColor(0, 0, Rgb(1, 2, 3));
    rgb.SetTransColor(Rgb(1, 2, 3));
    EXPECT_FALSE(rgb.IsTransparent(0, 0)); // no transparent index set
    rgb.SetTransIndex(0);
    EXPECT_TRUE(rgb.IsTransparent(0, 0));
    EXPECT_FALSE(rgb.IsTransparent(1, 0));
    // With an alpha channel, a pixel whose alpha is 0 counts as transparent even when its colour
    // differs from the transparent colour.
    rgb.AlphaCreate();
    rgb.AlphaSet(1, 0, 0);
    EXPECT_TRUE(rgb.IsTransparent(1, 0));
}

TEST(RasterPixelTest, Lines)
{
    // DrawLine takes both x coordinates first, then both y coordinates, and each case lists every
    // pixel that must turn red.
    struct {
        long x0, x1, y0, y1;
        std::set<std::pair<long, long>> points;
    } cases[] = {
        {0, 3, 0, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 0, 1, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {1, 1, 0, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 1, 0, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {2, 2, 2, 2, {{2, 2}}},
        {-2, 5, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, // clipped to the image
    };
    for (const auto& c : cases) {
        // A fresh image per case is scanned whole, so a stray pixel outside the expected set also
        // fails.
        CRasterImage image(4, 4, 24);
        image.DrawLine(c.x0, c.x1, c.y0, c.y1, RGB(255, 0, 0));
        std::set<std::pair<long, long>> got;
        for (long y = 0; y < 4; ++y)
            for (long x = 0; x < 4; ++x)
                if (image.GetPixelColor(x, y) == Rgb(255, 0, 0))
                    got.insert({x, y});
        EXPECT_EQ(got, c.points) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(RasterPixelTest, ColourConversions)
{
    // RGBtoRGBQUAD sets the reserved byte to 0 and RGBQUADtoRGB drops it. CompareColors puts dark
    // before light.
    EXPECT_EQ(CRasterImage::RGBtoRGBQUAD(RGB(1, 2, 3)), Rgb(1, 2, 3, 0));
    EXPECT_EQ(CRasterImage::RGBQUADtoRGB(Rgb(1, 2, 3, 4)), RGB(1, 2, 3));
    RGBQUAD dark = Rgb(10, 10, 10), light = Rgb(200, 200, 200);
    EXPECT_LT(CRasterImage::CompareColors(&dark, &light), 0);
    EXPECT_GT(CRasterImage::CompareColors(&light, &dark), 0);

    TestImage image(2, 1, 24); // effective width 8
    BYTE buffer[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A three-byte group has its first and third bytes swapped when it starts within the 8-byte
    // effective width and all three bytes fit in the given length. The groups at 0, 3 and 6 meet
    // both conditions here.
    image.RGBtoBGR(buffer, 9);
    const BYTE swapped[9] = {3, 2, 1, 6, 5, 4, 9, 8, 7};
    EXPECT_EQ(memcmp(buffer, swapped, 9), 0);
    BYTE longBuffer[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    image.RGBtoBGR(longBuffer, 12);
    EXPECT_EQ(longBuffer[9], 10); // the group at 9 starts past the row
    // a group that would run past the caller's length is left alone
    BYTE shortBuffer[5] = {1, 2, 3, 4, 5};
    // With length 4, the group at 0 is swapped while the group at 3 would run past the length, so
    // it stays as it was.
    image.RGBtoBGR(shortBuffer, 4);
    EXPECT_EQ(shortBuffer[0], 3);
    EXPECT_EQ(shortBuffer[3], 4);
    EXPECT_EQ(shortBuffer[4], 5);
}
