// The encoders that take a picture a row at a time: what they write decodes
// to the rows given, and every failure of the library or the stream comes
// back as false with a reason, never as the end of the process.
#include "imaging/CJpegRowWriter.h"
#include "imaging/CPngRowWriter.h"
#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/OutputSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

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

using RowPicture = std::function<DWORD(int x, int y)>;

bool WriteAll(CPictureRowWriter& writer, CRasterFile* stream, int width, int height,
              const RowPicture& picture = PixelAt)
{
    if (!writer.Start(stream, width, height))
        return false;
    std::vector<DWORD> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = picture(x, y);
        if (!writer.WriteRow(reinterpret_cast<const BYTE*>(row.data())))
            return false;
    }
    return writer.Finish();
}

// The image data of a PNG: its IDAT chunks' data, joined.
std::vector<BYTE> ImageData(const BYTE* png, size_t size)
{
    std::vector<BYTE> data;
    for (size_t at = 8; at + 12 <= size;) {
        const size_t length =
            static_cast<size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (memcmp(png + at + 4, "IDAT", 4) == 0 && at + 12 + length <= size)
            data.insert(data.end(), png + at + 8, png + at + 8 + length);
        at += 12 + length;
    }
    return data;
}

// Writes the picture with worker threads and on the caller's thread alone:
// the two files are the same, the image data is one zlib stream whose
// checksum holds, its rows undo to the rows given, and the image library
// decodes the file to them (up to the width it reads).
void ExpectPngOfThePicture(int width, int height, const RowPicture& picture)
{
    std::vector<BYTE> files[2];
    for (int workers : {3, 0}) {
        CPngRowWriter::SetWorkers(workers);
        CRasterMemFile stream;
        ASSERT_TRUE(stream.Open());
        CPngRowWriter writer;
        EXPECT_TRUE(WriteAll(writer, &stream, width, height, picture)) << writer.GetError();
        BYTE* bytes = stream.GetBuffer(false);
        files[workers == 0].assign(bytes, bytes + stream.Size());
    }
    CPngRowWriter::SetWorkers(-1);
    EXPECT_TRUE(files[0] == files[1]);
    const std::vector<BYTE>& file = files[1];
    const BYTE* bytes = file.data();
    const long size = static_cast<long>(file.size());

    const std::vector<BYTE> deflated = ImageData(bytes, static_cast<size_t>(size));
    const size_t rowBytes = 1 + 3 * static_cast<size_t>(width);
    std::vector<BYTE> rows(rowBytes * height + 1);
    uLongf inflated = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &inflated, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK);
    ASSERT_EQ(inflated, rowBytes * height);
    // undo each row's filter (none, or the difference to the row above)
    std::vector<BYTE> above(rowBytes - 1, 0);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = &rows[rowBytes * y];
        ASSERT_TRUE(row[0] == 0 || row[0] == 2) << "filter " << int(row[0]) << " in row " << y;
        for (size_t i = 0; i + 1 < rowBytes; ++i)
            above[i] = static_cast<BYTE>(row[i + 1] + (row[0] == 2 ? above[i] : 0));
        for (int x = 0; x < width; ++x) {
            const DWORD q = picture(x, y);
            differing += above[3 * x] != ((q >> 16) & 255) || above[3 * x + 1] != ((q >> 8) & 255) ||
                         above[3 * x + 2] != (q & 255);
        }
    }
    EXPECT_EQ(differing, 0);

    if (width > 1000000) // past the widths the image library reads
        return;
    CRasterImage image(0);
    ASSERT_TRUE(image.Decode(const_cast<BYTE*>(bytes), static_cast<DWORD>(size), RASTER_FORMAT_PNG))
        << image.GetLastError();
    ASSERT_EQ(image.GetWidth(), static_cast<DWORD>(width));
    ASSERT_EQ(image.GetHeight(), static_cast<DWORD>(height));
    EXPECT_FALSE(image.AlphaIsValid());
    differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // the image library counts rows from the bottom
            const RGBQUAD p = image.GetPixelColor(x, height - 1 - y, false);
            const DWORD q = picture(x, y);
            differing +=
                p.rgbBlue != (q & 255) || p.rgbGreen != ((q >> 8) & 255) || p.rgbRed != ((q >> 16) & 255);
        }
    EXPECT_EQ(differing, 0);
}

} // namespace

// Pictures of one block of rows and of several, split just before, at and
// just after a block's end, and a picture so wide that each row is a block.
TEST(RowWriterTest, PngRowsDecodeToTheRowsGiven)
{
    const int wide = CPngRowWriter::BLOCK_PIXELS / 256;
    const int block = CPngRowWriter::BlockRows(wide);
    ASSERT_GT(block, 100);
    const struct {
        int width, height;
    } cases[] = {{61, 23},          {wide, block - 1},     {wide, block},
                 {wide, block + 1}, {wide, 3 * block + 9}, {CPngRowWriter::BLOCK_PIXELS + 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ExpectPngOfThePicture(c.width, c.height, PixelAt);
    }
}

// The rows' differences are taken four pixels at a time: pictures of every
// width up to past two such runs and some wide ones, each of rows like the
// row above but for one pixel or a stray fourth byte, of rows that swing
// between black and white (every difference 1 or 255, the largest sums of
// the checksum), and of noise.
TEST(RowWriterTest, PngRowsOfEveryKindDecodeToTheRowsGiven)
{
    const struct {
        const char* name;
        RowPicture picture;
    } pictures[] = {
        {"one pixel moves",
         [](int x, int y) {
             return x == y % 7 ? 0x00FF8040u : x == 3 ? 0x12000000u * (y & 1) : 0x00FFFFFFu;
         }},
        {"black and white", [](int x, int y) { return (x + y) % 2 ? 0x00FFFFFFu : 0xFF000000u; }},
        {"noise",
         [](int x, int y) {
             uint32_t n = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
             n ^= n >> 13;
             return n * 2246822519u;
         }},
    };
    std::vector<int> widths;
    for (int width = 1; width <= 9; ++width)
        widths.push_back(width);
    for (int width : {15, 16, 17, 1551, 2003})
        widths.push_back(width);
    for (const auto& p : pictures)
        for (int width : widths) {
            SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(width) + " wide");
            ExpectPngOfThePicture(width, width > 100 ? 300 : 40, p.picture);
        }
}

// Rows lent a band at a time, each band drawn over as soon as the writer
// gave its rows back: the file is the file of the same rows written, on
// worker threads, on one worker beside the caller (which reads and deflates
// what the worker has not taken while it waits) and on the caller's thread
// alone, whether the bands end where the writer's blocks of rows end or
// inside them.
TEST(RowWriterTest, PngOfLentRowsIsThePngOfTheRowsWritten)
{
    const int wide = CPngRowWriter::BLOCK_PIXELS / 256;
    const int block = CPngRowWriter::BlockRows(wide);
    ASSERT_LT(2 * block, 700);
    const struct {
        int width, height, bandRows;
    } cases[] = {{61, 23, 1},     {61, 23, 7}, {wide, 700, 37}, {wide, 700, block}, {wide, 700, block - 1},
                 {wide, 700, 700}};
    for (const auto& c : cases)
        for (int workers : {3, 1, 0}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in bands of " +
                         std::to_string(c.bandRows) + ", workers " + std::to_string(workers));
            CPngRowWriter::SetWorkers(workers);
            CRasterMemFile written, lent;
            ASSERT_TRUE(written.Open());
            ASSERT_TRUE(lent.Open());
            CPngRowWriter writer;
            ASSERT_TRUE(WriteAll(writer, &written, c.width, c.height)) << writer.GetError();

            CPngRowWriter lender;
            ASSERT_TRUE(lender.Start(&lent, c.width, c.height));
            std::vector<DWORD> band(static_cast<size_t>(c.width) * c.bandRows);
            for (int top = 0; top < c.height; top += c.bandRows) {
                const int rows = std::min(c.bandRows, c.height - top);
                for (int r = 0; r < rows; ++r)
                    for (int x = 0; x < c.width; ++x)
                        band[static_cast<size_t>(r) * c.width + x] = PixelAt(x, top + r);
                for (int r = 0; r < rows; ++r)
                    ASSERT_TRUE(lender.LendRow(
                        reinterpret_cast<const BYTE*>(&band[static_cast<size_t>(r) * c.width])));
                ASSERT_TRUE(lender.ReturnRows());
                std::fill(band.begin(), band.end(), 0xA5A5A5A5u);
            }
            ASSERT_TRUE(lender.Finish()) << lender.GetError();
            CPngRowWriter::SetWorkers(-1);
            ASSERT_EQ(lent.Size(), written.Size());
            EXPECT_EQ(
                memcmp(lent.GetBuffer(false), written.GetBuffer(false), static_cast<size_t>(written.Size())),
                0);
        }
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

// A writer whose threads are still ending after its Finish refuses more rows
// and a second Finish, and started again writes a second picture as a fresh
// writer does.
TEST(RowWriterTest, AFinishedPngWriterStartsAgain)
{
    const int wide = CPngRowWriter::BLOCK_PIXELS / 256;
    const int height = 3 * CPngRowWriter::BlockRows(wide) + 9;
    for (int workers : {3, 0}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        CPngRowWriter::SetWorkers(workers);
        CRasterMemFile first, again, fresh;
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(again.Open());
        ASSERT_TRUE(fresh.Open());
        CPngRowWriter writer;
        ASSERT_TRUE(WriteAll(writer, &first, 61, 23)) << writer.GetError();
        const std::vector<DWORD> row(wide, 0x00FF8040u);
        EXPECT_FALSE(writer.WriteRow(reinterpret_cast<const BYTE*>(row.data())));
        EXPECT_FALSE(writer.Finish());
        ASSERT_TRUE(WriteAll(writer, &again, wide, height)) << writer.GetError();
        CPngRowWriter other;
        ASSERT_TRUE(WriteAll(other, &fresh, wide, height)) << other.GetError();
        CPngRowWriter::SetWorkers(-1);
        ASSERT_EQ(again.Size(), fresh.Size());
        EXPECT_EQ(memcmp(again.GetBuffer(false), fresh.GetBuffer(false), static_cast<size_t>(fresh.Size())),
                  0);
    }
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
