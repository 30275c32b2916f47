// Metafiles made through GDI's metafile DCs, decoded by the codec front end.
#include "imaging/CRasterImage.h"
#include "imaging/CRasterImageWMF.h"
#include "imaging/CRasterMemFile.h"

#include "GdiMetafiles.h"
#include "HugeClaimMetafile.h"
#include "RasterTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A placeable WMF of a red rectangle over a 100 x 50 unit picture.
Bytes PlaceableWmf(WORD inch, bool goodChecksum = true)
{
    return gdi_metafiles::PlaceableWmf([](HDC dc) { gdi_metafiles::FillBox(dc, RGB(255, 0, 0), 101, 51); },
                                       100, 50, inch, goodChecksum);
}

Bytes Emf(bool drawSomething)
{
    if (!drawSomething)
        return gdi_metafiles::Emf([](HDC) {});
    return gdi_metafiles::Emf([](HDC dc) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        RECT r = {10, 10, 60, 40};
        FillRect(dc, &r, blue);
        DeleteObject(blue);
    });
}

// Regions as GDI itself writes them into both kinds of metafile: the whole
// 100 x 50 picture blue, then a region of two bands on its right half (the
// top band 50..100 x 0..20, the bottom one 60..90 x 30..50) made yellow by
// each road a metafile has to a region.
HRGN TwoBands()
{
    HRGN region = CreateRectRgn(50, 0, 100, 20);
    HRGN bottom = CreateRectRgn(60, 30, 90, 50);
    CombineRgn(region, region, bottom, RGN_OR);
    DeleteObject(bottom);
    return region;
}

void WithYellowBrush(HDC dc, void (*use)(HDC, HRGN, HBRUSH))
{
    gdi_metafiles::FillBox(dc, RGB(0, 0, 255), 101, 51);
    HRGN region = TwoBands();
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    use(dc, region, yellow);
    DeleteObject(yellow);
    DeleteObject(region);
}

void DrawFillRgn(HDC dc)
{
    WithYellowBrush(dc, [](HDC d, HRGN r, HBRUSH b) { FillRgn(d, r, b); });
}

void DrawPaintRgn(HDC dc)
{
    WithYellowBrush(dc, [](HDC d, HRGN r, HBRUSH b) {
        HGDIOBJ old = SelectObject(d, b);
        PaintRgn(d, r);
        SelectObject(d, old);
    });
}

// Blue turned over is yellow.
void DrawInvertRgn(HDC dc)
{
    WithYellowBrush(dc, [](HDC d, HRGN r, HBRUSH) { InvertRgn(d, r); });
}

// A frame wider than the bottom band is high fills both bands.
void DrawFrameRgn(HDC dc)
{
    WithYellowBrush(dc, [](HDC d, HRGN r, HBRUSH b) { FrameRgn(d, r, b, 25, 25); });
}

// Yellow over the whole picture, clipped to the region.
void DrawClipped(HDC dc)
{
    WithYellowBrush(dc, [](HDC d, HRGN r, HBRUSH b) {
        SelectClipRgn(d, r);
        HGDIOBJ oldBrush = SelectObject(d, b);
        HGDIOBJ oldPen = SelectObject(d, GetStockObject(NULL_PEN));
        Rectangle(d, 0, 0, 101, 51);
        SelectObject(d, oldPen);
        SelectObject(d, oldBrush);
    });
}

Bytes PlaceableWmfOf(void (*draw)(HDC))
{
    return gdi_metafiles::PlaceableWmf(draw, 100, 50, 96);
}

int ScreenDpiX()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

TEST(MetafileWindowTest, PlaceableWmfDecodesAndDraws)
{
    Bytes file = PlaceableWmf(96);
    CRasterImage image(0);
    ASSERT_TRUE(image.Decode(file.data(), static_cast<DWORD>(file.size()), RASTER_FORMAT_UNKNOWN))
        << image.GetLastError();
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(RASTER_FORMAT_WMF));
    const int dpi = ScreenDpiX();
    EXPECT_EQ(image.GetWidth(), static_cast<DWORD>(100 * dpi / 96));
    EXPECT_EQ(image.GetHeight(), static_cast<DWORD>(50 * dpi / 96));
    EXPECT_EQ(image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2, false), Rgb(255, 0, 0));
}

TEST(MetafileWindowTest, EmfDecodesAndDraws)
{
    Bytes file = Emf(true);
    CRasterImage image(0);
    ASSERT_TRUE(image.Decode(file.data(), static_cast<DWORD>(file.size()), RASTER_FORMAT_UNKNOWN))
        << image.GetLastError();
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(RASTER_FORMAT_WMF));
    EXPECT_NEAR(static_cast<int>(image.GetWidth()), 50, 2);
    EXPECT_NEAR(static_cast<int>(image.GetHeight()), 30, 2);
    EXPECT_EQ(image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2, false), Rgb(0, 0, 255));
}

TEST(MetafileWindowTest, RefusedMetafiles)
{
    const struct {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"wrong checksum", PlaceableWmf(96, false), "corrupted WMF"},
        {"2541 units per inch", PlaceableWmf(2541), "corrupted WMF"},
        {"nothing drawn", Emf(false), "empty WMF"},
        {"junk", Bytes(200, 0x33), "corrupted WMF"},
    };
    for (const auto& c : cases) {
        CRasterImage image(0);
        EXPECT_FALSE(image.Decode(const_cast<BYTE*>(c.file.data()), static_cast<DWORD>(c.file.size()),
                                  RASTER_FORMAT_WMF))
            << c.what;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.what;
    }
    CRasterImage image(4, 4, 24);
    BYTE* buffer = nullptr;
    long size = 0;
    EXPECT_FALSE(image.Encode(buffer, size, RASTER_FORMAT_WMF));
    EXPECT_STREQ(image.GetLastError(), "Save WMF not supported");
}

// Dividing first made 4000 / 10000 zero: every large metafile came out 0 high.
TEST(MetafileWindowTest, LargeMetafilesShrinkToFourThousand)
{
    const struct {
        long width, height, shrunkWidth, shrunkHeight;
    } cases[] = {{10000, 5000, 4000, 2000},
                 {5000, 10000, 2000, 4000},
                 {4000, 4000, 4000, 4000},
                 {12000, 16000, 3000, 4000},
                 {300, 200, 300, 200}};
    for (const auto& c : cases) {
        long w = c.width, h = c.height;
        CRasterImageWMF::ShrinkMetafile(w, h);
        EXPECT_EQ(w, c.shrunkWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.shrunkHeight) << c.width << "x" << c.height;
    }
}

// The cleaner once swapped every region for a hollow brush and kept the
// records that used it: the picture came out blank, at bounds of nothing.
TEST(MetafileWindowTest, RegionsAndClipRegionsDraw)
{
    const struct {
        const char* what;
        void (*draw)(HDC);
    } cases[] = {{"FillRgn", DrawFillRgn},
                 {"PaintRgn", DrawPaintRgn},
                 {"InvertRgn", DrawInvertRgn},
                 {"FrameRgn", DrawFrameRgn},
                 {"SelectClipRgn", DrawClipped}};
    // points of the 100 x 50 picture and whether the region covers them
    const struct {
        int x, y;
        bool yellow;
    } points[] = {{25, 10, false}, {25, 40, false}, {45, 10, false}, {75, 10, true},
                  {95, 15, true},  {75, 25, false}, {55, 40, false}, {95, 40, false},
                  {75, 40, true},  {65, 45, true},  {85, 35, true}};
    for (const auto& c : cases) {
        for (bool enhanced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (enhanced ? " in an EMF" : " in a WMF"));
            Bytes file = enhanced ? gdi_metafiles::Emf(c.draw) : PlaceableWmfOf(c.draw);
            CRasterImage image(0);
            ASSERT_TRUE(image.Decode(file.data(), static_cast<DWORD>(file.size()), RASTER_FORMAT_UNKNOWN))
                << image.GetLastError();
            const long width = static_cast<long>(image.GetWidth()),
                       height = static_cast<long>(image.GetHeight());
            ASSERT_NEAR(width * 50.0 / height, 100, 5) << width << "x" << height;
            if (c.draw == DrawClipped && !enhanced) {
                // A Windows metafile's clip region is in the units of the
                // device it is played on, not the picture's: where it lands
                // is GDI's affair, that it clips is not.
                long yellow = 0, blue = 0;
                for (long y = 0; y < height; ++y)
                    for (long x = 0; x < width; ++x) {
                        const RGBQUAD p = image.GetPixelColor(x, y, false);
                        yellow += p == Rgb(255, 255, 0);
                        blue += p == Rgb(0, 0, 255);
                    }
                EXPECT_GT(yellow, 0);
                EXPECT_GT(blue, 0);
                EXPECT_EQ(yellow + blue, width * height);
                continue;
            }
            for (const auto& p : points) {
                // rows are counted from the bottom
                const long x = p.x * width / 100, y = height - 1 - p.y * height / 50;
                EXPECT_EQ(image.GetPixelColor(x, y, false), p.yellow ? Rgb(255, 255, 0) : Rgb(0, 0, 255))
                    << "at " << p.x << "," << p.y;
            }
        }
    }
}

// A caller that holds many pictures gives each decode what is left of its
// bound: the metafile is refused before it is played, by its own codec and
// by format detection alike, and decodes once the allowance takes it.
TEST(MetafileWindowTest, APictureOverTheCallersAllowanceIsRefused)
{
    Bytes file = huge_claim::Wmf();
    ASSERT_LT(file.size(), 200u);
    for (DWORD type : {DWORD(RASTER_FORMAT_WMF), DWORD(RASTER_FORMAT_UNKNOWN)}) {
        CRasterImage image(0);
        image.SetPixelAllowance(4000ull * 4000 - 1);
        EXPECT_FALSE(image.Decode(file.data(), static_cast<DWORD>(file.size()), type));
        EXPECT_STREQ(image.GetLastError(), CRasterImage::kOverAllowance);
    }
    CRasterImage image(0);
    image.SetPixelAllowance(4000ull * 4000);
    ASSERT_TRUE(image.Decode(file.data(), static_cast<DWORD>(file.size()), RASTER_FORMAT_UNKNOWN))
        << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 4000u);
    EXPECT_EQ(image.GetHeight(), 4000u);
    EXPECT_EQ(image.GetPixelColor(2000, 2000, false), Rgb(0, 0, 255));
}
