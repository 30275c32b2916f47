/*
 * Tests the JPEG writer that turns a packed DIB into a file, and the row conversion behind it.
 * Written files are read back through libjpeg in ReadJpeg, whose error hook jumps back instead of
 * ending the process, and pixels are compared per channel within a tolerance by Near. Bad
 * arguments, a folder that does not exist, an over-wide picture and a filled output space must
 * each return false with a message and leave no file behind. DibToRgbBuffer is checked at every
 * supported depth, and Rgb555ToRgb at fixed pixel values.
 */
#include "imaging/JpegWriter.h"
#include "imaging/OutputSpace.h"

#include "PackedDib.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using testing_support::TempDir;

namespace {

struct DecodedJpeg {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    std::vector<BYTE> rgb;
    DWORD At(int x, int y) const
    {
        // Assumes three components. At returns the pixel as 0xRRGGBB.
        const BYTE* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

struct TestErrors {
    // pub must come first, because libjpeg hands back only its address in info->err, and
    // TestErrorExit casts that address to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf back;
};

void TestErrorExit(j_common_ptr info)
{
    // libjpeg's default error_exit ends the process. Jumping back to ReadJpeg's setjmp turns a
    // fatal error into ok == false.
    longjmp(reinterpret_cast<TestErrors*>(info->err)->back, 1);
}

DecodedJpeg ReadJpeg(const std::string& path)
{
    DecodedJpeg out;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return out;
    jpeg_decompress_struct info;
    TestErrors errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = TestErrorExit;
    // setjmp returns nonzero only when the jump comes back after a fatal error. The decompressor
    // and the file are then released before the failed result is returned.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        fclose(file);
        out.ok = false;
        return out;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.components = info.output_components;
    // The buffer is allocated from output_* values, which are known only after
    // jpeg_start_decompress.
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * out.components);
    while (info.output_scanline < info.output_height) {
        // Each scanline is written straight into its own row of the buffer. The loop runs on
        // output_scanline, which jpeg_read_scanlines advances.
        JSAMPROW row = &out.rgb[static_cast<size_t>(info.output_scanline) * out.width * out.components];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
    out.ok = true;
    return out;
}

bool Near(DWORD a, DWORD b, int tolerance)
{
    // Each of the three 8-bit channels must lie within the tolerance. For example, 0xFA0305 is
    // near 0xFF0000 at 8, with differences of 5, 3 and 5.
    for (int shift = 0; shift < 24; shift += 8)
        if (abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > tolerance)
            return false;
    return true;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(JpegWriterTest, RefusesInvalidInputWithoutCreatingAFile)
{
    TempDir dir;
    PackedDib dib(4, 4, 32);
    const std::string path = dir.File("x.jpg");
    struct {
        const BITMAPINFOHEADER* bitmap;
        int quality;
        std::string path;
    } cases[] = {
        {dib.Header(), 101, path}, {dib.Header(), -1, path}, {nullptr, 50, path}, {dib.Header(), 50, ""}};
    for (const auto& c : cases) {
        // The error starts as "old" to prove that a refusal overwrites it.
        CString error = "old";
        EXPECT_FALSE(WriteDibAsJpeg(c.bitmap, c.quality, c.path.c_str(), &error)) << c.quality;
        EXPECT_STREQ(error, "Invalid input data");
        EXPECT_FALSE(FileExists(path));
    }
    // A null error pointer is accepted, and the call still fails without creating the file.
    EXPECT_FALSE(WriteDibAsJpeg(dib.Header(), 50, path.c_str(), nullptr));
    EXPECT_FALSE(FileExists(path));
}

TEST(JpegWriterTest, AFolderThatDoesNotExistCannotBeOpened)
{
    TempDir dir;
    PackedDib dib(4, 4, 32);
    const std::string path = dir.File("missing\\x.jpg");
    CString error;
    EXPECT_FALSE(WriteDibAsJpeg(dib.Header(), 90, path.c_str(), &error));
    EXPECT_EQ(std::string(error), "Cannot open " + path);
}

TEST(JpegWriterTest, WritesTheTopRowFirstInRgb)
{
    TempDir dir;
    PackedDib dib(16, 8, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            dib.Set(x, y, y < 4 ? 0xFF0000 : (x < 8 ? 0x0000FF : 0x00FF00));
    const std::string path = dir.File("map.jpg");
    CString error = "old";
    // A quality of 100 keeps the three flat blocks within Near's tolerance of 8. The pixels set
    // with y below 4 must come out in the JPEG's first four rows.
    ASSERT_TRUE(WriteDibAsJpeg(dib.Header(), 100, path.c_str(), &error));
    EXPECT_TRUE(error.IsEmpty());
    const DecodedJpeg jpeg = ReadJpeg(path);
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_TRUE(Near(jpeg.At(4, 1), 0xFF0000, 8)) << std::hex << jpeg.At(4, 1);
    EXPECT_TRUE(Near(jpeg.At(2, 6), 0x0000FF, 8)) << std::hex << jpeg.At(2, 6);
    EXPECT_TRUE(Near(jpeg.At(13, 6), 0x00FF00, 8)) << std::hex << jpeg.At(13, 6);
}

// libjpeg's fatal errors used to end the process: now each comes back as a
// failure with the library's text, and no partial file stays behind.
TEST(JpegWriterTest, LibraryErrorsComeBackAsFailures)
{
    TempDir dir;
    {
        // This is one pixel wider than libjpeg's limit of 65500.
        PackedDib wide(65501, 1, 32);
        const std::string path = dir.File("wide.jpg");
        CString error;
        EXPECT_FALSE(WriteDibAsJpeg(wide.Header(), 90, path.c_str(), &error));
        EXPECT_NE(std::string(error).find("Maximum supported image dimension"), std::string::npos) << error;
        EXPECT_FALSE(FileExists(path));
    }
    // A varying pattern keeps the output larger than even the biggest space given here.
    for (long long space : {0LL, 100LL, 5000LL}) {
        PackedDib dib(256, 256, 32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                dib.Set(x, y, static_cast<DWORD>(x * 0x010203 + y * 0x030507));
        const std::string path = dir.File("full.jpg");
        CString error;
        SimulateOutputSpace(space);
        EXPECT_FALSE(WriteDibAsJpeg(dib.Header(), 90, path.c_str(), &error)) << space;
        // The simulated limit is lifted right after the write, so no later code runs under it.
        SimulateOutputSpace(-1);
        EXPECT_NE(std::string(error).find("Output file write error"), std::string::npos) << error;
        EXPECT_FALSE(FileExists(path));
    }
}

TEST(JpegWriterTest, ConvertsEveryDepthToTopDownRgb)
{
    struct Case {
        WORD bits;
        int width;
        std::vector<BYTE> topRow; // the source bytes of the top row
        std::vector<DWORD> expected;
    };
    const Case cases[] = {
        // 10 pixels in two bytes: 8 from the first, 2 from the second
        {1, 10, {0xA5, 0x80}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}},
        {4, 3, {0x12, 0xF0}, {1, 2, 15}},
        {8, 3, {7, 0, 255}, {7, 0, 255}},
        {16, 2, {0xFF, 0x7F, 0x21, 0x04}, {0xFFFFFF, 0x101010}},
        {24, 2, {1, 2, 3, 4, 5, 6}, {0x030201, 0x060504}},
        {32, 2, {1, 2, 3, 99, 4, 5, 6, 99}, {0x030201, 0x060504}},
    };
    for (const Case& c : cases) {
        PackedDib dib(c.width, 2, c.bits);
        // With a grey palette where entry i is (i, i, i), index i shows as i * 0x010101, which is
        // how want is scaled below.
        if (c.bits <= 8)
            for (int i = 0; i < (1 << c.bits); ++i)
                dib.Table()[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        std::copy(c.topRow.begin(), c.topRow.end(), dib.Row(0));
        std::vector<BYTE> top(c.width * 3), bottom(c.width * 3);
        BYTE* rows[2] = {top.data(), bottom.data()};
        CString error;
        // The rows are passed top row first, with 3 bytes a pixel. Only rows[0] is checked,
        // against the bytes copied into Row(0).
        ASSERT_TRUE(DibToRgbBuffer(dib.Header(), c.width * 3, nullptr, rows, &error)) << c.bits;
        for (int x = 0; x < c.width; ++x) {
            DWORD want = c.expected[x];
            if (c.bits <= 8)
                want = want * 0x010101;
            // The output bytes are in R, G, B order, which is why the 24-bit source bytes 1, 2, 3
            // read as 0x030201.
            const DWORD got = (top[3 * x] << 16) | (top[3 * x + 1] << 8) | top[3 * x + 2];
            EXPECT_EQ(got, want) << c.bits << " bits, pixel " << x;
        }
    }
    PackedDib odd(2, 2, 2);
    // The bit count is forced to 2, a depth the converter does not take.
    odd.Header()->biBitCount = 2;
    BYTE row[6];
    BYTE* rows[2] = {row, row};
    CString error;
    EXPECT_FALSE(DibToRgbBuffer(odd.Header(), 6, nullptr, rows, &error));
    EXPECT_STREQ(error, "Invalid bitmap bit count");
    EXPECT_FALSE(DibToRgbBuffer(nullptr, 6, nullptr, rows, &error));
    EXPECT_STREQ(error, "Invalid input data");
}

TEST(JpegWriterTest, Rgb555Expansion)
{
    const struct {
        WORD pixel;
        DWORD rgb;
    } cases[] = {{0x7FFF, 0xFFFFFF}, {0x0421, 0x101010}, {0x0000, 0},        {0x001F, 0x0000FF},
                 {0x03E0, 0x00FF00}, {0x7C00, 0xFF0000}, {0x0842, 0x181818}, {0x8000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Rgb555ToRgb(c.pixel), c.rgb) << std::hex << c.pixel;
}
