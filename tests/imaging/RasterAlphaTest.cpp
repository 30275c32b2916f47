/*
 * Exercises CRasterImage's alpha plane, which holds one byte per pixel with unpadded rows, and its
 * palette alpha, which is held in each entry's reserved byte. The tests follow a plane through
 * creation, per-pixel and whole-plane writes, bounds handling, copying between images, conversion
 * to and from 8-bit grey images, flips and splits. The last group covers AlphaStrip, which blends
 * opacity into the colours, using the transparent colour as background, and then drops the plane.
 */
#include "RasterTestImage.h"

#include <gtest/gtest.h>

TEST(RasterAlphaTest, PlaneLifecycle)
{
    CRasterImage image(3, 2, 24);
    // Without a plane, every read gives 0 or null and writes are dropped, so the 9 written below
    // never appears.
    EXPECT_FALSE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    EXPECT_EQ(image.AlphaGetPointer(0, 0), nullptr);
    image.AlphaSet(0, 0, 9); // no plane: nothing
    // A new plane starts fully opaque, at 255 for every pixel.
    image.AlphaCreate();
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(2, 1), 255); // opaque
    image.AlphaSet(2, 1, 10);
    image.AlphaCreate(); // an existing plane is kept as it is
    EXPECT_EQ(image.AlphaGet(2, 1), 10);
    EXPECT_EQ(*image.AlphaGetPointer(2, 1), 10);
    // In a 3-wide plane, (2, 1) lies 1 * 3 + 2 = 5 bytes after (0, 0).
    EXPECT_EQ(image.AlphaGetPointer(0, 0) + 5, image.AlphaGetPointer(2, 1)); // rows unpadded

    // Coordinates outside the picture are ignored on write and read back as 0 or null.
    image.AlphaSet(3, 0, 1); // outside: nothing
    image.AlphaSet(-1, 0, 1);
    EXPECT_EQ(image.AlphaGet(3, 0), 0);
    EXPECT_EQ(image.AlphaGet(0, 2), 0);
    EXPECT_EQ(image.AlphaGetPointer(0, 2), nullptr);

    // Invert maps each value v to 255 - v. So 10 becomes 245, and the 255 at (0, 0), left from
    // creation, becomes 0.
    image.AlphaInvert();
    EXPECT_EQ(image.AlphaGet(2, 1), 245);
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    // The cast selects the overload that fills the whole plane with one value.
    image.AlphaSet(static_cast<BYTE>(77));
    EXPECT_EQ(image.AlphaGet(1, 1), 77);
    image.AlphaClear();
    EXPECT_EQ(image.AlphaGet(1, 1), 0);
    image.AlphaDelete();
    EXPECT_FALSE(image.AlphaIsValid());

    // An image without pixels cannot carry a plane, so AlphaCreate leaves it without one.
    CRasterImage empty(0);
    empty.AlphaCreate();
    EXPECT_FALSE(empty.AlphaIsValid());
}

TEST(RasterAlphaTest, CopyNeedsTheSameSize)
{
    // AlphaCopy requires equal width and height but not equal depth: below, the 8-bit target takes
    // the 24-bit source's plane.
    CRasterImage source(2, 2, 24), other(3, 2, 24), target(2, 2, 8);
    source.AlphaCreate();
    source.AlphaSet(1, 1, 33);
    source.AlphaSetMax(200);
    other.AlphaCreate();
    other.AlphaSet(static_cast<BYTE>(5));
    // A size mismatch fails and leaves the target's own plane, all 5, in place.
    EXPECT_FALSE(other.AlphaCopy(source));
    EXPECT_EQ(other.AlphaGet(0, 0), 5);
    EXPECT_FALSE(target.AlphaCopy(CRasterImage(2, 2, 24))); // no plane to copy
    EXPECT_TRUE(target.AlphaCopy(source));
    EXPECT_EQ(target.AlphaGet(1, 1), 33);
    // The copy carries the maximum set by AlphaSetMax along with the values.
    EXPECT_EQ(target.AlphaGetMax(), 200);
}

TEST(RasterAlphaTest, GreyImageBecomesThePlane)
{
    // AlphaSet with an image uses each palette index of a same-size 8-bit grey image as the
    // opacity. Index 128 at (2, 1) becomes 128, and the untouched pixels give 0.
    CRasterImage grey(3, 2, 8);
    grey.SetGrayPalette();
    grey.SetPixelIndex(2, 1, 128);
    CRasterImage image(3, 2, 24);
    EXPECT_TRUE(image.AlphaSet(grey));
    EXPECT_EQ(image.AlphaGet(2, 1), 128);
    EXPECT_EQ(image.AlphaGet(0, 0), 0);

    CRasterImage notGrey(3, 2, 8);
    notGrey.SetStdPalette();
    CRasterImage wrongSize(2, 2, 8);
    wrongSize.SetGrayPalette();
    // a 1-bit "ramp" (entries 0 and 1) has rows shorter than the width
    CRasterImage oneBit(40, 2, 1);
    oneBit.SetPaletteColor(1, Rgb(1, 1, 1));
    CRasterImage target(40, 2, 24);
    // A standard palette is not grey, and a 2 x 2 image does not match 3 x 2, so both are refused.
    EXPECT_FALSE(image.AlphaSet(notGrey));
    EXPECT_FALSE(image.AlphaSet(wrongSize));
    ASSERT_TRUE(oneBit.IsGrayScale());
    // The one-bit image counts as greyscale yet is still refused, and no plane is left behind on
    // the target.
    EXPECT_FALSE(target.AlphaSet(oneBit));
    EXPECT_FALSE(target.AlphaIsValid());
}

TEST(RasterAlphaTest, FlipAndMirror)
{
    CRasterImage image(2, 3, 24);
    // Without a plane, flip and mirror both report failure.
    EXPECT_FALSE(image.AlphaFlip());
    EXPECT_FALSE(image.AlphaMirror());
    image.AlphaCreate();
    image.AlphaSet(0, 0, 1);
    image.AlphaSet(1, 2, 2);
    // Flip swaps rows, so (0, 0) moves to (0, 2) and (1, 2) moves to (1, 0). Mirror then swaps
    // columns, moving them on to (1, 2) and (0, 0).
    ASSERT_TRUE(image.AlphaFlip());
    EXPECT_EQ(image.AlphaGet(0, 2), 1);
    EXPECT_EQ(image.AlphaGet(1, 0), 2);
    ASSERT_TRUE(image.AlphaMirror());
    EXPECT_EQ(image.AlphaGet(1, 2), 1);
    EXPECT_EQ(image.AlphaGet(0, 0), 2);

    CRasterImage line(3, 1, 24);
    line.AlphaCreate();
    line.AlphaSet(0, 0, 10);
    line.AlphaSet(2, 0, 30);
    // A single row flips onto itself, so its values stay where they were.
    EXPECT_TRUE(line.AlphaFlip());
    EXPECT_EQ(line.AlphaGet(0, 0), 10);
    EXPECT_EQ(line.AlphaGet(2, 0), 30);
}

TEST(RasterAlphaTest, Splits)
{
    CRasterImage image(3, 2, 24);
    CRasterImage dest(0);
    // Without a plane there is nothing to split. Once a plane exists, a null destination still
    // fails.
    EXPECT_FALSE(image.AlphaSplit(&dest));
    image.AlphaCreate();
    image.AlphaSet(2, 1, 99);
    EXPECT_FALSE(image.AlphaSplit(nullptr));
    // The split gives an 8-bit grey image whose indices are the alpha values; untouched pixels
    // keep the initial 255.
    ASSERT_TRUE(image.AlphaSplit(&dest));
    EXPECT_EQ(dest.GetBpp(), 8);
    EXPECT_TRUE(dest.IsGrayScale());
    EXPECT_EQ(dest.GetPixelIndex(2, 1), 99);
    EXPECT_EQ(dest.GetPixelIndex(0, 0), 255);

    CRasterImage pal(2, 1, 8);
    // Palette alpha counts as present only once some entry has a non-zero reserved byte, and all
    // entries start at 0.
    EXPECT_FALSE(pal.AlphaPaletteIsValid());
    EXPECT_FALSE(pal.AlphaPaletteSplit(&dest));
    pal.SetPaletteColor(1, Rgb(5, 5, 5, 66));
    EXPECT_TRUE(pal.AlphaPaletteIsValid());
    pal.SetPixelIndex(1, 0, 1);
    // The palette split gives each pixel its entry's reserved byte: index 1 gives 66 and index 0
    // gives 0.
    ASSERT_TRUE(pal.AlphaPaletteSplit(&dest));
    EXPECT_EQ(dest.GetPixelIndex(1, 0), 66);
    EXPECT_EQ(dest.GetPixelIndex(0, 0), 0);
    pal.AlphaPaletteClear();
    EXPECT_FALSE(pal.AlphaPaletteIsValid());
    // A 24-bit image has no palette, so it never has palette alpha.
    EXPECT_FALSE(CRasterImage(1, 1, 24).AlphaPaletteIsValid());
}

TEST(RasterAlphaTest, StripMergesOpacityIntoColours)
{
    // Each case fills a 2 x 2 picture with one colour and one alpha, sets the maximum, and makes
    // the transparent colour the background to blend against.
    struct {
        BYTE alpha, alphaMax;
        RGBQUAD back, pixel, want;
    } cases[] = {
        {0, 255, Rgb(255, 255, 255), Rgb(10, 20, 30), Rgb(255, 255, 255)},
        {255, 255, Rgb(255, 255, 255), Rgb(10, 20, 30), Rgb(10, 20, 30)},
        {255, 128, Rgb(255, 0, 100), Rgb(10, 200, 30),
         Rgb((255 * 127 + 10 * 128) / 255, (200 * 128) / 255, (100 * 127 + 30 * 128) / 255)},
        {128, 255, Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(128, 128, 128)},
    };
    // With the maximum at 128, full alpha counts as 128/255 opacity. Red then becomes (255 * 127 +
    // 10 * 128) / 255 = 132, and green becomes 200 * 128 / 255 = 100.
    for (const auto& c : cases) {
        CRasterImage image(2, 2, 24);
        for (long y = 0; y < 2; ++y)
            for (long x = 0; x < 2; ++x)
                image.SetPixelColor(x, y, c.pixel);
        image.AlphaCreate();
        image.AlphaSet(c.alpha);
        image.AlphaSetMax(c.alphaMax);
        image.SetTransColor(c.back);
        // Strip blends every pixel and then deletes the plane.
        image.AlphaStrip();
        EXPECT_FALSE(image.AlphaIsValid());
        EXPECT_EQ(image.GetPixelColor(1, 1), c.want) << int(c.alpha) << "/" << int(c.alphaMax);
    }

    CRasterImage noAlpha(1, 1, 24);
    noAlpha.SetPixelColor(0, 0, Rgb(1, 2, 3));
    // Setting a maximum with neither a plane nor palette alpha leaves nothing to strip, so the
    // pixel keeps its colour.
    noAlpha.AlphaSetMax(0);
    noAlpha.AlphaStrip(); // neither a plane nor palette alpha: nothing
    EXPECT_EQ(noAlpha.GetPixelColor(0, 0), Rgb(1, 2, 3));
}

TEST(RasterAlphaTest, StripOfAPaletteImageMakesItTrueColour)
{
    // An 8-bit image with palette alpha is stripped into 24 bpp. Entry 0, fully opaque, keeps its
    // grey, while entry 1, with alpha 0, shows only the blue background.
    CRasterImage image(2, 1, 8, RASTER_FORMAT_GIF);
    image.SetPaletteColor(0, Rgb(200, 200, 200, 255));
    image.SetPaletteColor(1, Rgb(100, 0, 0, 0)); // fully transparent entry
    image.SetPixelIndex(1, 0, 1);
    image.SetTransColor(Rgb(0, 0, 255));
    image.AlphaStrip();
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_FALSE(image.IsIndexed());
    EXPECT_FALSE(image.AlphaIsValid());
    EXPECT_EQ(image.GetPixelColor(0, 0), Rgb(200, 200, 200));
    EXPECT_EQ(image.GetPixelColor(1, 0), Rgb(0, 0, 255));

    // with a plane too, both opacities multiply
    CRasterImage both(1, 1, 8);
    both.SetPaletteColor(0, Rgb(255, 255, 255, 255));
    both.AlphaCreate();
    both.AlphaSet(static_cast<BYTE>(0));
    // Palette alpha 255 times plane alpha 0 gives no opacity. With no background colour set, the
    // pixel comes out black.
    both.AlphaStrip();
    EXPECT_EQ(both.GetPixelColor(0, 0), Rgb(0, 0, 0));
}
