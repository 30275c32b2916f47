/*
 * Tests WriteDibAsTiff and the stream callbacks that let the TIFF library work over a
 * CRasterMemFile. A DIB of bottom-up rows of 32-bit blue, green, red and stray pixels goes in, and
 * the same stream is then read back through _TIFFOpenEx as top-down RGB. The writer's return value
 * is the pixel count it stored, and 0 for empty input, a null stream or a stream that cannot grow.
 * LimitedMemFile makes a full disk by failing writes past a byte limit.
 */
#include "imaging/TiffStream.h"
#include "imaging/CRasterMemFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A memory stream that refuses to grow past a limit, as a full disk would.
class LimitedMemFile : public CRasterMemFile {
public:
    explicit LimitedMemFile(long limit) : m_limit(limit) {}
    // Refuses the whole write, returning 0 items, when it would end past m_limit counted from the
    // current position. For example, at Tell 90 with a limit of 100, a write of 4 items of 4 bytes
    // would reach 106, so nothing is written.
    DWORD Write(const void* buffer, DWORD size, DWORD count) override
    {
        if (Tell() + static_cast<long>(size * count) > m_limit)
            return 0;
        return CRasterMemFile::Write(buffer, size, count);
    }

private:
    long m_limit;
};

} // namespace

TEST(TiffStreamTest, WritesBottomUpBgrxAsTopDownRgbAndReadsItBack)
{
    // bottom row: blue, green; top row: red, white (blue, green, red, x each)
    const BYTE pixels[] = {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    CRasterMemFile stream;
    ASSERT_TRUE(stream.Open());
    // The call returns 4, the 2 x 2 pixels stored.
    EXPECT_EQ(WriteDibAsTiff(&stream, 2, 2, 2, 32, 4, pixels), 4u);
    ASSERT_TRUE(stream.Seek(0, SEEK_SET));
    TIFF* tiff = _TIFFOpenEx(&stream, "r");
    ASSERT_NE(tiff, nullptr);
    EXPECT_STREQ(TIFFFileName(tiff), "TIFF IMAGE");
    EXPECT_EQ(TIFFNumberOfDirectories(tiff), 1);
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t bits = 0, compression = 0, photometric = 0, samples = 0, planar = 0, unit = 0, orientation = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(compression, COMPRESSION_PACKBITS);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(rowsPerStrip, 1u);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(unit, RESUNIT_NONE);
    EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
    float xres = 0;
    // No resolution tag is written, so the lookup returns 0 even though the unit is present as
    // RESUNIT_NONE.
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres), 0);
    EXPECT_EQ(TIFFNumberOfStrips(tiff), 2u);
    BYTE row[6];
    // Scanline 0 is the DIB's second stored row with blue and red swapped: stored 0,0,255 (red)
    // comes out as 255,0,0.
    ASSERT_EQ(TIFFReadScanline(tiff, row, 0, 0), 1);
    EXPECT_EQ(std::vector<BYTE>(row, row + 6), (std::vector<BYTE>{255, 0, 0, 255, 255, 255}));
    ASSERT_EQ(TIFFReadScanline(tiff, row, 1, 0), 1);
    EXPECT_EQ(std::vector<BYTE>(row, row + 6), (std::vector<BYTE>{0, 0, 255, 0, 255, 0}));
    TIFFClose(tiff);
}

TEST(TiffStreamTest, NothingToWriteGivesZero)
{
    const BYTE pixels[4] = {};
    CRasterMemFile stream;
    ASSERT_TRUE(stream.Open());
    EXPECT_EQ(WriteDibAsTiff(&stream, 1, 0, 1, 32, 4, pixels), 0u);
    EXPECT_EQ(WriteDibAsTiff(nullptr, 1, 1, 1, 32, 4, pixels), 0u);
}

// A row or directory that could not be stored used to be counted as written.
TEST(TiffStreamTest, AStreamThatCannotGrowFailsThePicture)
{
    // bytes that PackBits cannot shorten: about 12 KB of strips
    std::vector<BYTE> pixels(64 * 64 * 4);
    // The pattern i*7 + i/5 leaves PackBits few runs to shorten.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 7 + i / 5);
    // Each limit is below the roughly 12 KB the picture needs, so each one stops the write at a
    // different depth. Each must still give 0 rather than a partial count.
    for (long limit : {100L, 4000L, 12000L}) {
        LimitedMemFile stream(limit);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(WriteDibAsTiff(&stream, 64, 64, 64, 32, 4, pixels.data()), 0u) << limit;
    }
    // One megabyte holds everything, so all 64 x 64 pixels are counted.
    LimitedMemFile roomy(1 << 20);
    ASSERT_TRUE(roomy.Open());
    EXPECT_EQ(WriteDibAsTiff(&roomy, 64, 64, 64, 32, 4, pixels.data()), 64u * 64u);
}

TEST(TiffStreamTest, SeekProcedure)
{
    BYTE bytes[100] = {};
    CRasterMemFile stream(bytes, sizeof(bytes));
    ASSERT_TRUE(stream.Seek(10, SEEK_SET));
    // The position stays at 10, even though the callback hands back the offset it was given.
    EXPECT_EQ(_tiffSeekProcEx(&stream, 0xFFFFFFFF, SEEK_SET), 0xFFFFFFFFu);
    EXPECT_EQ(stream.Tell(), 10);
    EXPECT_EQ(_tiffSeekProcEx(&stream, 20, SEEK_SET), 20u);
    EXPECT_EQ(_tiffSeekProcEx(&stream, 5, SEEK_CUR), 25u);
    EXPECT_EQ(_tiffSeekProcEx(&stream, 0, SEEK_END), 100u);
    EXPECT_EQ(_tiffSizeProcEx(&stream), 100u);
    char out[4];
    ASSERT_EQ(_tiffSeekProcEx(&stream, 98, SEEK_SET), 98u);
    // At offset 98 only 2 of the 100 bytes remain, so a read of 4 returns 2.
    EXPECT_EQ(_tiffReadProcEx(&stream, out, 4), 2);
}
