// Exports draw the map in bands and stream them into the encoders: the
// bands make exactly the picture of one render, and a map past the size of
// one bitmap still leaves as a file.
#include "MapViewFixture.h"

#include "canvas/CMapOutputPass.h"
#include "imaging/CRasterImage.h"
#include "support/GrownMap.h"

#include <png.h>

#include <cstring>

using testing_support::TempDir;

namespace {

// Rows of 32-bit pixels as a packed bitmap or a BMP file keeps them.
std::vector<DWORD> PixelsOf(const BYTE* bits, int width, int height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    memcpy(pixels.data(), bits, pixels.size() * 4);
    return pixels;
}

// The pixel data of a BMP file of a 32-bit bottom-up picture, and its size.
std::vector<DWORD> ReadBmpPixels(const std::string& path, int& width, int& height)
{
    const std::vector<unsigned char> file = testing_support::ReadFileBytes(path);
    width = height = 0;
    if (file.size() < 54)
        return {};
    const auto* fh = reinterpret_cast<const BITMAPFILEHEADER*>(file.data());
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(file.data() + sizeof(BITMAPFILEHEADER));
    width = info->biWidth;
    height = info->biHeight;
    EXPECT_EQ(fh->bfOffBits, 54u);
    EXPECT_EQ(fh->bfSize, file.size());
    EXPECT_EQ(info->biBitCount, 32);
    EXPECT_EQ(file.size(), 54u + 4ull * width * height);
    if (file.size() != 54u + 4ull * width * height)
        return {};
    return PixelsOf(file.data() + 54, width, height);
}

// The bytes of a PDF with its dates and file identifier blanked.
std::string WithoutDateAndId(std::vector<unsigned char> bytes)
{
    std::string text(bytes.begin(), bytes.end());
    for (const char* key : {"/CreationDate (D:", "/ModDate (D:", "/ID[<"})
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
            for (size_t i = at + strlen(key); i < text.size() && text[i] != ')' && text[i] != ']'; ++i)
                text[i] = '#';
    return text;
}

class MapBandOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::TakeMessageBoxes();
        sample = std::make_unique<SampleMap>(view);
        for (int i = 0; i < 12; ++i) {
            CMapTreeNode* right =
                Child(view, view.GetRightRoot(), ("右边的主题 " + std::to_string(i)).c_str());
            Child(view, right, "细节 detail");
            Child(view, view.GetLeftRoot(), ("左边的主题 " + std::to_string(i)).c_str());
        }
        RenderedMap shown(view, 400, 300);
    }
    void TearDown() override
    {
        CMapOutputPass::SetBandRows(0);
        CMapOutputPass::SetDrawThreads(0);
        CMapView::SetRenderPixelLimit(-1);
        testing_support::TakeMessageBoxes();
    }

    TestView view;
    std::unique_ptr<SampleMap> sample;
    TempDir dir;
};

} // namespace

TEST_F(MapBandOutputTest, BandsMakeThePictureOfOneRender)
{
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_OK);
    const std::vector<DWORD> whole = PixelsOf(render.Bits(), render.Width(), render.Height());
    // the map is taller than the bands below, with branches across their edges
    ASSERT_GT(render.Height(), 600);

    for (int rows : {1, 13, 64, 255, render.Height() - 1}) {
        CMapOutputPass::SetBandRows(rows);
        const std::string bmp = dir.File(("bands-" + std::to_string(rows) + ".bmp").c_str());
        ASSERT_TRUE(view.ExportBmp(bmp.c_str()));
        int width = 0, height = 0;
        const std::vector<DWORD> banded = ReadBmpPixels(bmp, width, height);
        ASSERT_EQ(width, render.Width());
        ASSERT_EQ(height, render.Height());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != banded[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "bands of " << rows << " rows; first at (" << first % width << ", "
                                 << height - 1 - first / width << ")";
    }

    CMapOutputPass::SetBandRows(37);
    const std::string png = dir.File("bands.png");
    view.ExportPng(png.c_str());
    CRasterImage decoded(0);
    ASSERT_TRUE(decoded.Load(png.c_str(), RASTER_FORMAT_PNG)) << decoded.GetLastError();
    ASSERT_EQ(static_cast<int>(decoded.GetWidth()), render.Width());
    ASSERT_EQ(static_cast<int>(decoded.GetHeight()), render.Height());
    size_t differing = 0;
    for (int y = 0; y < render.Height(); ++y)
        for (int x = 0; x < render.Width(); ++x) {
            const RGBQUAD c = decoded.GetPixelColor(x, y, false);
            const DWORD rgb = static_cast<DWORD>(c.rgbRed) << 16 | c.rgbGreen << 8 | c.rgbBlue;
            differing += rgb != (whole[static_cast<size_t>(y) * render.Width() + x] & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
}

// A band starts from its DC's first state whatever the band before it drew:
// the selected floating topic's fill leaves its colour as the DC's
// background, and the band below it must still be white.
TEST_F(MapBandOutputTest, ABandAfterASelectedFillHasTheBackgroundOfOneRender)
{
    view.m_pSelectedFloat = sample->floating;
    CMapOutputPass::SetDrawThreads(1);
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_OK);
    const std::vector<DWORD> whole = PixelsOf(render.Bits(), render.Width(), render.Height());
    for (int rows : {13, 64}) {
        CMapOutputPass::SetBandRows(rows);
        const std::string bmp = dir.File(("selected-" + std::to_string(rows) + ".bmp").c_str());
        ASSERT_TRUE(view.ExportBmp(bmp.c_str()));
        int width = 0, height = 0;
        const std::vector<DWORD> banded = ReadBmpPixels(bmp, width, height);
        ASSERT_EQ(banded.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += whole[i] != banded[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "bands of " << rows << " rows";
    }
}

// Bands drawn on several threads at once make the files of one thread, byte
// for byte: the sample's relationship lines and their labels, its picture,
// marker, memo and attachment signs, Chinese text, central shade, folded
// branch and selected topic.
TEST_F(MapBandOutputTest, BandsDrawnAtOnceMakeTheFilesOfOneThread)
{
    view.SelectTopic(sample->goals);
    CMapOutputPass::SetBandRows(17);
    const unsigned threads[] = {1, 2, 3, 8};
    std::vector<unsigned char> png[4], bmp[4];
    for (int i = 0; i < 4; ++i) {
        CMapOutputPass::SetDrawThreads(threads[i]);
        const std::string name = "threads-" + std::to_string(threads[i]);
        ASSERT_EQ(view.ExportMap(dir.File((name + ".png").c_str()).c_str(), RASTER_FORMAT_PNG),
                  MAP_OUTPUT_OK);
        ASSERT_EQ(view.ExportMap(dir.File((name + ".bmp").c_str()).c_str(), RASTER_FORMAT_BMP),
                  MAP_OUTPUT_OK);
        png[i] = testing_support::ReadFileBytes(dir.File((name + ".png").c_str()));
        bmp[i] = testing_support::ReadFileBytes(dir.File((name + ".bmp").c_str()));
    }
    ASSERT_GT(png[0].size(), 1000u);
    ASSERT_GT(bmp[0].size(), 1000u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(png[i] == png[0]) << threads[i] << " threads";
        EXPECT_TRUE(bmp[i] == bmp[0]) << threads[i] << " threads";
    }
    EXPECT_FALSE(view.IsCanvasAttached());
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
}

// The encoders get the same rows whatever the bands: the same PNG and JPEG
// bytes, the same PDF apart from its date and identifier.
TEST_F(MapBandOutputTest, EncodedFilesDoNotDependOnTheBands)
{
    std::vector<unsigned char> png[2], jpeg[2], pdf[2];
    for (int i = 0; i < 2; ++i) {
        CMapOutputPass::SetBandRows(i == 0 ? 100000 : 29);
        const std::string name = std::to_string(i);
        view.ExportPng(dir.File((name + ".png").c_str()).c_str());
        view.ExportJpeg(dir.File((name + ".jpg").c_str()).c_str());
        view.ExportPdf(dir.File((name + ".pdf").c_str()).c_str());
        png[i] = testing_support::ReadFileBytes(dir.File((name + ".png").c_str()));
        jpeg[i] = testing_support::ReadFileBytes(dir.File((name + ".jpg").c_str()));
        pdf[i] = testing_support::ReadFileBytes(dir.File((name + ".pdf").c_str()));
    }
    ASSERT_GT(png[0].size(), 1000u);
    EXPECT_TRUE(png[0] == png[1]);
    ASSERT_GT(jpeg[0].size(), 1000u);
    EXPECT_TRUE(jpeg[0] == jpeg[1]);
    ASSERT_GT(pdf[0].size(), 1000u);
    EXPECT_EQ(std::string(pdf[0].begin(), pdf[0].begin() + 8), "%PDF-1.1");
    EXPECT_TRUE(WithoutDateAndId(pdf[0]) == WithoutDateAndId(pdf[1]));
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
}

// Not even a band of one row fits: refused as too large, the earlier file
// kept, the view still draws.
TEST_F(MapBandOutputTest, ABandThatCannotBeMadeIsReported)
{
    const std::string path = dir.File("kept.png");
    ASSERT_TRUE(testing_support::WriteFileBytes(path, "earlier", 7));
    CMapView::SetRenderPixelLimit(10);
    EXPECT_EQ(view.ExportMap(path.c_str(), RASTER_FORMAT_PNG), MAP_OUTPUT_TOO_LARGE);
    EXPECT_EQ(testing_support::ReadFileBytes(path).size(), 7u);
    EXPECT_FALSE(view.IsCanvasAttached());
}

// Above 2^28 pixels the one bitmap is refused; the banded export is not. The
// formats with a limit of their own say so and keep the earlier file.
TEST(MapBandOutputLargeTest, AMapPastTheBitmapLimitExports)
{
    TestView view;
    testing_support::GrowMap(view, 10000);
    {
        RenderedMap shown(view, 1280, 800);
    }
    testing_support::TakeMessageBoxes();
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_TOO_LARGE);
    const CRect extent = view.GetContentExtent();
    const long long width = extent.Width() + 12LL, height = extent.Height() + 40LL;
    ASSERT_GT(width * height, 1LL << 28);
    ASSERT_GT(height, 65535);

    TempDir dir;
    const std::string png = dir.File("large.png");
    ASSERT_EQ(view.ExportMap(png.c_str(), RASTER_FORMAT_PNG), MAP_OUTPUT_OK);

    // read back a row at a time: the size, every row, and ink down to the
    // last topics at the bottom
    FILE* file = fopen(png.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    std::vector<int> inkRows;
    png_uint_32 w = 0, h = 0;
    if (setjmp(png_jmpbuf(reader)) == 0) {
        png_init_io(reader, file);
        png_set_user_limits(reader, 0x7FFFFFFF, 0x7FFFFFFF);
        png_read_info(reader, info);
        w = png_get_image_width(reader, info);
        h = png_get_image_height(reader, info);
        std::vector<png_byte> row(png_get_rowbytes(reader, info));
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(reader, row.data(), nullptr);
            for (png_byte b : row)
                if (b < 128) {
                    inkRows.push_back(static_cast<int>(y));
                    break;
                }
        }
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    fclose(file);
    EXPECT_EQ(w, static_cast<png_uint_32>(width));
    EXPECT_EQ(h, static_cast<png_uint_32>(height));
    ASSERT_FALSE(inkRows.empty());
    EXPECT_LT(inkRows.front(), 100);
    EXPECT_GT(inkRows.back(), height - 100);
    EXPECT_GT(inkRows.size(), static_cast<size_t>(height / 4));

    const std::string kept = dir.File("kept");
    for (DWORD format : {static_cast<DWORD>(CMapView::EXPORT_JPEG), static_cast<DWORD>(RASTER_FORMAT_GIF)}) {
        ASSERT_TRUE(testing_support::WriteFileBytes(kept, "earlier", 7));
        if (format == RASTER_FORMAT_GIF)
            view.ExportGif(kept.c_str());
        else
            view.ExportJpeg(kept.c_str());
        const auto messages = testing_support::TakeMessageBoxes();
        ASSERT_EQ(messages.size(), 1u) << format;
        EXPECT_NE(messages[0].text.find(format == RASTER_FORMAT_GIF ? "GIF" : "JPEG"), std::string::npos)
            << messages[0].text;
        EXPECT_EQ(testing_support::ReadFileBytes(kept).size(), 7u);
    }
    EXPECT_FALSE(view.IsCanvasAttached());
}
