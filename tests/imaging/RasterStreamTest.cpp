/*
 * Tests CRasterMemFile, a growable memory block, and CRasterIOFile, a wrapper over a C FILE
 * stream, using calls shaped like fread, fwrite, fseek and fgetc. Each test opens or attaches a
 * stream, then writes, seeks and reads, checking item counts, positions, and the -1 results
 * reported when no stream is present. ProbeMemFile subclasses the memory stream to reach its
 * protected growth step and fields, so page growth and block ownership can be checked directly. A
 * memory stream either owns its block or borrows the caller's, and the tests show that only an
 * owned block is released.
 */
#include "imaging/CRasterIOFile.h"
#include "imaging/CRasterMemFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Exposes the growth step, whose allocation sizes the stream does not report.
class ProbeMemFile : public CRasterMemFile {
public:
    using CRasterMemFile::CRasterMemFile;
    bool Grow(DWORD n) { return Alloc(n); }
    void Release() { Free(); }
    // The tests expect m_edge to read 0 after Open and a multiple of 4096 after Grow.
    long Edge() const { return m_edge; }
    bool OwnsBuffer() const { return m_freeOnClose; }
};

} // namespace

TEST(RasterMemFileTest, GrowthRoundsUpToTheNextPageAboveTheRequest)
{
    struct {
        DWORD request;
        long edge;
    } cases[] = {{1, 4096}, {4095, 4096}, {4096, 8192}, {4097, 8192}, {10000, 12288}};
    for (const auto& c : cases) {
        ProbeMemFile f;
        ASSERT_TRUE(f.Open());
        EXPECT_EQ(f.Edge(), 0);
        EXPECT_TRUE(f.Grow(c.request));
        EXPECT_EQ(f.Edge(), c.edge) << c.request;
        // For the request of 1 this asks for 0 bytes; the capacity never shrinks.
        EXPECT_TRUE(f.Grow(c.request - 1)); // a smaller request changes nothing
        EXPECT_EQ(f.Edge(), c.edge);
    }
}

TEST(RasterMemFileTest, WriteThenReadWholeItems)
{
    CRasterMemFile f;
    ASSERT_TRUE(f.Open());
    const char data[] = "0123456789";
    EXPECT_EQ(f.Write(data, 1, 10), 10u);
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.Tell(), 10);
    ASSERT_TRUE(f.Seek(0, SEEK_SET));
    char out[20] = {};
    EXPECT_EQ(f.Read(out, 4, 5), 2u); // 10 bytes copied, two whole items
    EXPECT_EQ(memcmp(out, data, 10), 0);
    // The position advances by all 10 bytes even though the third 4-byte item was only partly
    // filled.
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Read(out, 1, 1), 0u);
    EXPECT_EQ(f.GetC(), -1);
    // A zero item size or a null source writes nothing.
    EXPECT_EQ(f.Write(data, 0, 5), 0u);
    EXPECT_EQ(f.Write(nullptr, 1, 5), 0u);
}

TEST(RasterMemFileTest, GrowsAcrossManyWritesAndKeepsContent)
{
    CRasterMemFile f;
    ASSERT_TRUE(f.Open());
    // 20000 bytes cross the edges at 4096, 8192, 12288 and 16384, so every growth has to carry the
    // earlier bytes along.
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(f.PutC(static_cast<unsigned char>(i * 7)));
    EXPECT_EQ(f.Size(), 20000);
    ASSERT_TRUE(f.Seek(-3, SEEK_END));
    // 20000 - 3 = 19997, and i * 7 is cut to one byte, as PutC stored it.
    EXPECT_EQ(f.GetC(), (19997 * 7) & 0xFF);
    ASSERT_TRUE(f.Seek(0, SEEK_SET));
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(f.GetC(), (i * 7) & 0xFF);
    EXPECT_EQ(f.GetC(), -1);
}

TEST(RasterMemFileTest, SeekRules)
{
    CRasterMemFile f;
    ASSERT_TRUE(f.Open());
    f.Write("abcdef", 1, 6);
    // The cases run in order on one 6-byte stream, each from the previous position. -5 clamps to
    // 0, 2 + 3 = 5, 5 - 10 clamps to 0, 6 - 1 = 5 and 6 + 4 = 10. Origins 3 and -1 fail and leave
    // the position at 10.
    struct {
        long offset;
        int origin;
        bool ok;
        long position;
    } cases[] = {
        {-5, SEEK_SET, true, 0}, {2, SEEK_SET, true, 2},  {3, SEEK_CUR, true, 5}, {-10, SEEK_CUR, true, 0},
        {-1, SEEK_END, true, 5}, {4, SEEK_END, true, 10}, {0, 3, false, 10},      {0, -1, false, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.Seek(c.offset, c.origin), c.ok) << c.offset << "/" << c.origin;
        EXPECT_EQ(f.Tell(), c.position) << c.offset << "/" << c.origin;
    }
}

TEST(RasterMemFileTest, PositionPastTheEndOfData)
{
    CRasterMemFile f;
    ASSERT_TRUE(f.Open());
    f.Write("abc", 1, 3);
    ASSERT_TRUE(f.Seek(100, SEEK_SET));
    EXPECT_TRUE(f.Eof());
    // Past the data, Error reports 1; once the write reaches that point it reports 0 again.
    EXPECT_EQ(f.Error(), 1);
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_EQ(f.Size(), 3); // seeking alone does not extend the data
    // writing there extends the data; the gap reads back as zeros
    EXPECT_TRUE(f.PutC('z'));
    // Position 100 plus one byte gives 101.
    EXPECT_EQ(f.Size(), 101);
    EXPECT_EQ(f.Error(), 0);
    ASSERT_TRUE(f.Seek(50, SEEK_SET));
    EXPECT_EQ(f.GetC(), 0);
}

TEST(RasterMemFileTest, FarSeeksNeverWrapThePosition)
{
    CRasterMemFile f;
    ASSERT_TRUE(f.Open());
    f.Write("abc", 1, 3);
    // a target past the signed 32-bit range is refused and the position kept
    ASSERT_TRUE(f.Seek(LONG_MAX - 4, SEEK_SET));
    // (LONG_MAX - 4) + LONG_MAX would overflow, so the seek fails and the position is kept.
    EXPECT_FALSE(f.Seek(LONG_MAX, SEEK_CUR));
    EXPECT_EQ(f.Tell(), LONG_MAX - 4);
    // The end is at 3, and 3 + LONG_MAX is also out of range.
    EXPECT_FALSE(f.Seek(LONG_MAX, SEEK_END));
    // a write that would run past the range writes nothing
    EXPECT_EQ(f.Write("0123456789", 1, 10), 0u);
    EXPECT_EQ(f.Size(), 3);
    const char big[16] = {};
    ASSERT_TRUE(f.Seek(0, SEEK_SET));
    // 0x10000000 * 16 = 2^32, which does not fit in 32 bits, so nothing is written and the size
    // stays 3.
    EXPECT_EQ(f.Write(big, 0x10000000, 16), 0u); // size x count beyond 32 bits
    EXPECT_EQ(f.Size(), 3);
}

TEST(RasterMemFileTest, WithoutABufferEveryOperationFails)
{
    // Without Open the stream has no block, yet Close still reports success.
    CRasterMemFile f;
    char c;
    EXPECT_EQ(f.Read(&c, 1, 1), 0u);
    EXPECT_EQ(f.Write("x", 1, 1), 0u);
    EXPECT_FALSE(f.PutC('x'));
    EXPECT_FALSE(f.Seek(0, SEEK_SET));
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.Size(), -1);
    EXPECT_EQ(f.Error(), -1);
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_TRUE(f.Eof());
    EXPECT_FALSE(f.Flush());
    EXPECT_TRUE(f.Close());
}

TEST(RasterMemFileTest, DetachedBufferOutlivesTheStream)
{
    BYTE* block;
    long size;
    {
        CRasterMemFile f;
        ASSERT_TRUE(f.Open());
        f.Write("picture", 1, 7);
        // GetBuffer(true) hands the block to the caller, who releases it with free() after the
        // stream is destroyed.
        block = f.GetBuffer(true);
        size = f.Size();
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(memcmp(block, "picture", 7), 0);
    free(block);
}

TEST(RasterMemFileTest, FreeReleasesOnlyAnOwnedBlock)
{
    ProbeMemFile owned;
    ASSERT_TRUE(owned.Open());
    owned.Write("abc", 1, 3);
    // Freeing an owned block leaves the stream like an unopened one: no buffer and a Size of -1.
    owned.Release();
    EXPECT_EQ(owned.GetBuffer(false), nullptr);
    EXPECT_EQ(owned.Size(), -1);

    static BYTE caller[4] = {'x', 'y', 'z', 0};
    ProbeMemFile borrowed(caller, 3);
    // A borrowed block is left in place and stays readable.
    borrowed.Release();
    EXPECT_EQ(borrowed.Size(), 3);
    EXPECT_EQ(borrowed.GetC(), 'x');
}

TEST(RasterMemFileTest, CallersBufferIsReadAndNeverFreed)
{
    // a block that free() would crash on if the stream ever released it
    static BYTE caller[8] = {'i', 'm', 'a', 'g', 'e', 0, 0, 0};
    {
        ProbeMemFile f(caller, 5);
        // Open is refused because the stream already has a block.
        EXPECT_FALSE(f.Open());
        EXPECT_FALSE(f.OwnsBuffer());
        char out[5];
        EXPECT_EQ(f.Read(out, 1, 5), 5u);
        EXPECT_EQ(memcmp(out, "image", 5), 0);
        // writing within the block writes into it
        ASSERT_TRUE(f.Seek(0, SEEK_SET));
        EXPECT_TRUE(f.PutC('I'));
        EXPECT_EQ(caller[0], 'I');
        // growing moves the data into a block of the stream's own
        ASSERT_TRUE(f.Seek(0, SEEK_END));
        // Writing past the fifth byte grows the stream into a block of its own, so "s!" never
        // reaches the caller's array and caller[5] stays 0.
        EXPECT_EQ(f.Write("s!", 1, 2), 2u);
        EXPECT_TRUE(f.OwnsBuffer());
        ASSERT_TRUE(f.Seek(0, SEEK_SET));
        char all[7];
        EXPECT_EQ(f.Read(all, 1, 7), 7u);
        EXPECT_EQ(memcmp(all, "Images!", 7), 0);
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(memcmp(caller, "Image", 5), 0);
    EXPECT_EQ(caller[5], 0);
}

TEST(RasterIOFileTest, GivenStreamStaysOpen)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("stream.bin");
    FILE* fp = fopen(path.c_str(), "w+b");
    ASSERT_NE(fp, nullptr);
    {
        // Built on the caller's FILE, the stream refuses Open while it holds one.
        CRasterIOFile f(fp);
        EXPECT_FALSE(f.Open(path.c_str(), "rb"));
        EXPECT_EQ(f.Write("hello", 1, 5), 5u);
        EXPECT_TRUE(f.PutC('!'));
        EXPECT_EQ(f.Size(), 6);
        EXPECT_EQ(f.Tell(), 6); // Size keeps the position
        EXPECT_TRUE(f.Seek(1, SEEK_SET));
        EXPECT_EQ(f.GetC(), 'e');
        // Close leaves the caller's FILE open, as the later fseek and fgetc show.
        EXPECT_TRUE(f.Close());
    }
    // the caller's stream is still usable
    EXPECT_EQ(fseek(fp, 0, SEEK_SET), 0);
    EXPECT_EQ(fgetc(fp), 'h');
    fclose(fp);
}

TEST(RasterIOFileTest, OpenedStreamIsClosedAndEndIsReported)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("abc.bin");
    ASSERT_TRUE(testing_support::WriteFileBytes(path, "abc", 3));
    CRasterIOFile f;
    // With no stream, Size and Error give -1, Eof is true and GetC gives -1.
    EXPECT_EQ(f.Size(), -1);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_EQ(f.Error(), -1);
    ASSERT_TRUE(f.Open(path.c_str(), "rb"));
    char out[8];
    // Eight bytes are asked for and only the three in the file are returned.
    EXPECT_EQ(f.Read(out, 1, 8), 3u);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_TRUE(f.Close());
    // After Close, Tell reports 0.
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_FALSE(f.Open(dir.File("missing.bin").c_str(), "rb"));
}
