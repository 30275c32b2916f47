// The encoders that take a picture a row at a time: what they write decodes
// to the rows given, and every failure of the library or the stream comes
// back as false with a reason, never as the end of the process.
#include "imaging/CJpegRowWriter.h"
#include "imaging/CPngRowWriter.h"
#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/OutputSpace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Pixel (x, y) of the test picture as blue, green, red and a stray byte:
// blocks of 8 x 8 that a JPEG keeps nearly as they are, different in every
// row and column of blocks, so that a flip or a swap of red and blue shows.
DWORD PixelAt(int x, int y)
{
    const int bx = x / 8, by = y / 8;
    return static_cast<DWORD>((bx * 40 + 20) & 255) | static_cast<DWORD>((by * 70 + 30) & 255) << 8 |
           static_cast<DWORD>((250 - bx * 25 - by * 15) & 255) << 16 | 0x5A000000u;
}

bool WriteAll(CPictureRowWriter& writer, CRasterFile* stream, int width, int height)
{
    if (!writer.Start(stream, width, height))
        return false;
    std::vector<DWORD> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = PixelAt(x, y);
        if (!writer.WriteRow(reinterpret_cast<const BYTE*>(row.data())))
            return false;
    }
    return writer.Finish();
}

} // namespace

TEST(RowWriterTest, PngRowsDecodeToTheRowsGiven)
{
    const int width = 61, height = 23;
    CRasterMemFile stream;
    ASSERT_TRUE(stream.Open());
    CPngRowWriter writer;
    ASSERT_TRUE(WriteAll(writer, &stream, width, height)) << writer.GetError();
    const long size = stream.Size();
    BYTE* bytes = stream.GetBuffer(true);
    CRasterImage image(0);
    ASSERT_TRUE(image.Decode(bytes, static_cast<DWORD>(size), RASTER_FORMAT_PNG)) << image.GetLastError();
    free(bytes);
    ASSERT_EQ(image.GetWidth(), static_cast<DWORD>(width));
    ASSERT_EQ(image.GetHeight(), static_cast<DWORD>(height));
    EXPECT_FALSE(image.AlphaIsValid());
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // the image library counts rows from the bottom
            const RGBQUAD c = image.GetPixelColor(x, height - 1 - y, false);
            const DWORD p = PixelAt(x, y);
            differing +=
                c.rgbBlue != (p & 255) || c.rgbGreen != ((p >> 8) & 255) || c.rgbRed != ((p >> 16) & 255);
        }
    EXPECT_EQ(differing, 0);
}

TEST(RowWriterTest, JpegRowsDecodeCloseToTheRowsGiven)
{
    const int width = 40, height = 24;
    CRasterMemFile stream;
    ASSERT_TRUE(stream.Open());
    CJpegRowWriter writer(100);
    ASSERT_TRUE(WriteAll(writer, &stream, width, height)) << writer.GetError();
    const long size = stream.Size();
    BYTE* bytes = stream.GetBuffer(true);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&info);
    EXPECT_EQ(info.output_width, static_cast<JDIMENSION>(width));
    EXPECT_EQ(info.output_height, static_cast<JDIMENSION>(height));
    ASSERT_EQ(info.output_components, 3);
    std::vector<BYTE> row(static_cast<size_t>(width) * 3);
    double total = 0;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        for (int x = 0; x < width; ++x) {
            const DWORD p = PixelAt(x, y);
            total += abs(row[3 * x] - static_cast<int>((p >> 16) & 255)) +
                     abs(row[3 * x + 1] - static_cast<int>((p >> 8) & 255)) +
                     abs(row[3 * x + 2] - static_cast<int>(p & 255));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    free(bytes);
    // top row first, red and blue where they belong: a swap or a flip would be far off
    EXPECT_LT(total / (width * height * 3), 3.0);
}

// Library errors (a side JPEG cannot hold) and a full disk at any point
// come back as false with the library's reason.
TEST(RowWriterTest, FailuresComeBackWithAReason)
{
    {
        CRasterMemFile stream;
        ASSERT_TRUE(stream.Open());
        CJpegRowWriter writer(90);
        EXPECT_FALSE(writer.Start(&stream, CJpegRowWriter::MAX_SIDE + 1, 1));
        EXPECT_NE(std::string(writer.GetError()).find("Maximum supported image dimension"), std::string::npos)
            << writer.GetError();
        EXPECT_FALSE(writer.WriteRow(nullptr));
        EXPECT_FALSE(writer.Finish());
    }
    const struct {
        const char* name;
        std::function<std::unique_ptr<CPictureRowWriter>()> make;
    } writers[] = {
        {"png", [] { return std::make_unique<CPngRowWriter>(); }},
        {"jpeg", [] { return std::make_unique<CJpegRowWriter>(90); }},
    };
    for (const auto& w : writers) {
        std::unique_ptr<CPictureRowWriter> invalid = w.make();
        CRasterMemFile stream;
        ASSERT_TRUE(stream.Open());
        EXPECT_FALSE(invalid->Start(nullptr, 10, 10)) << w.name;
        EXPECT_FALSE(invalid->Start(&stream, 0, 10)) << w.name;
        EXPECT_FALSE(invalid->GetError().IsEmpty()) << w.name;
        for (long long space : {0LL, 60LL, 500LL}) {
            std::unique_ptr<CPictureRowWriter> writer = w.make();
            CRasterMemFile full;
            ASSERT_TRUE(full.Open());
            SimulateOutputSpace(space);
            const bool written = WriteAll(*writer, &full, 300, 200);
            SimulateOutputSpace(-1);
            EXPECT_FALSE(written) << w.name << " " << space;
            EXPECT_NE(std::string(writer->GetError()).find("write error"), std::string::npos)
                << w.name << " " << space << ": " << writer->GetError();
        }
    }
}
