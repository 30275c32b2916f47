// Metafiles made through GDI's metafile DCs, decoded by the codec front end.
#include "imaging/CRasterImage.h"
#include "imaging/CRasterImageWMF.h"
#include "imaging/CRasterMemFile.h"

#include "RasterTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

void PutLe16(Bytes& b, size_t at, WORD v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}

// A placeable WMF of a red rectangle over a 100 x 50 unit picture.
Bytes PlaceableWmf(WORD inch, bool goodChecksum = true)
{
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 100, 50, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 101, 51);
    SelectObject(dc, old);
    HMETAFILE wmf = CloseMetaFile(dc);
    DeleteObject(red);
    Bytes bits(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(wmf);

    Bytes file(22 + bits.size(), 0);
    std::copy(bits.begin(), bits.end(), file.begin() + 22);
    const DWORD key = 0x9AC6CDD7;
    PutLe16(file, 0, LOWORD(key));
    PutLe16(file, 2, HIWORD(key));
    PutLe16(file, 10, 100);
    PutLe16(file, 12, 50);
    PutLe16(file, 14, inch);
    WORD sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<WORD>(file[i] | (file[i + 1] << 8));
    PutLe16(file, 20, goodChecksum ? sum : static_cast<WORD>(sum ^ 1));
    return file;
}

Bytes Emf(bool drawSomething)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (drawSomething) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        RECT r = {10, 10, 60, 40};
        FillRect(dc, &r, blue);
        DeleteObject(blue);
    }
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    Bytes bits(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
    DeleteEnhMetaFile(emf);
    return bits;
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
