/*
 * Exercises the GIF codec through CRasterImage and CRasterImageGIF. Files from other tools must
 * decode to their palette pattern, and pictures must round-trip through each of the three codec
 * options. Header, sub-block and extension bytes are checked at fixed offsets in files the encoder
 * writes. Multi-frame pictures are composed by calling SetFrame before Decode. Encoded bytes are
 * patched in place, either to change disposal or to make hostile input that must fail with a
 * message. Helpers from CodecTestSupport build the pictures, encode them to bytes and feed seeded
 * mutants.
 */
#include "CodecTestSupport.h"

#include "imaging/CRasterImage.h"
#include "imaging/CRasterImageGIF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace codec_test;

namespace {

bool DecodeGifBytes(CRasterImage& image, std::vector<BYTE>& bytes, DWORD type = RASTER_FORMAT_GIF)
{
    // The vector is non-const because Decode takes a writable pointer.
    return image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

// Positions of the graphic control extensions in a file we wrote.
std::vector<size_t> ControlBlocks(const std::vector<BYTE>& bytes)
{
    std::vector<size_t> at;
    // Matches the extension introducer 0x21, the label 0xF9 and block size 4. The bound i + 3 <
    // size keeps the packed byte at i + 3, which a test patches, in range.
    for (size_t i = 0; i + 3 < bytes.size(); ++i)
        if (bytes[i] == 0x21 && bytes[i + 1] == 0xF9 && bytes[i + 2] == 4)
            at.push_back(i);
    return at;
}

std::vector<BYTE> EncodeFrames(CRasterImage** frames, int count, long disposal = 0, long loops = 0)
{
    CRasterImageGIF gif;
    gif.SetDisposalMethod(disposal);
    gif.SetLoops(loops);
    CRasterMemFile file;
    file.Open();
    std::vector<BYTE> bytes;
    // Returns an empty vector when Encode fails, and tests treat that as failure.
    if (gif.Encode(&file, frames, count, false)) {
        const BYTE* data = file.GetBuffer(false);
        bytes.assign(data, data + file.Size());
    }
    return bytes;
}

} // namespace

TEST(GifCodecTest, FilesOfOtherToolsDecodeToTheirPixels)
{
    struct Case {
        const char* file;
        long colours;
        WORD bpp;
        long transIndex;
    } cases[] = {
        {"pil-8.gif", 256, 8, -1},
        {"pil-4.gif", 16, 4, -1},
        {"pil-4-trans.gif", 16, 4, 3},
        {"im-interlaced.gif", 256, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each fixture must decode as one frame, with at least the listed bpp and the listed
        // transparent index, where -1 means none.
        CRasterImage image(DataPath(c.file).c_str(), RASTER_FORMAT_GIF);
        ASSERT_TRUE(image.IsValid()) << image.GetLastError();
        EXPECT_EQ(image.GetType(), RASTER_FORMAT_GIF);
        EXPECT_EQ(image.GetNumFrames(), 1);
        EXPECT_GE(image.GetBpp(), c.bpp);
        EXPECT_EQ(image.GetTransIndex(), c.transIndex);
        EXPECT_TRUE(ShowsPalettePattern(image, c.colours));
    }
}

// The picture is the logical screen, with the frame at its offset; it used
// to be cut to what the frame covers (42 x 30 here).
TEST(GifCodecTest, TheLogicalScreenSizesThePicture)
{
    CRasterImage image(DataPath("im-offset.gif").c_str(), RASTER_FORMAT_GIF);
    ASSERT_TRUE(image.IsValid()) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 60u);
    EXPECT_EQ(image.GetHeight(), 40u);
    long left = -1, top = -1;
    image.GetOffset(&left, &top);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(top, 7);
    // Frame pixel (x, y) sits at (5 + x, 7 + y) counted from the top. GetPixelColor counts rows
    // from the bottom, hence 40 - 1 - (7 + y).
    for (long y = 0; y < 23; ++y)
        for (long x = 0; x < 37; ++x)
            ASSERT_EQ(Opaque(image.GetPixelColor(5 + x, 40 - 1 - (7 + y), false)),
                      PatternPalette((x + 3 * y) % 16))
                << x << "," << y;
}

TEST(GifCodecTest, EveryCodeWriterRoundTripsExactly)
{
    // Options 0, 1 and 2 are the LZW, plain and run-length writers, going by the names their 8-bit
    // output is saved under below.
    for (DWORD option : {DWORD(0), DWORD(1), DWORD(2)}) {
        for (DWORD bpp : {DWORD(1), DWORD(4), DWORD(8)}) {
            SCOPED_TRACE(testing::Message() << "option " << option << ", " << bpp << " bpp");
            CRasterImage image;
            FillTestPicture(image, 37, 23, bpp);
            // long runs of one index, for the run-length writer
            for (long x = 0; x < 37; ++x)
                for (long y = 5; y < 15; ++y)
                    image.SetPixelIndex(x, y, 1);
            image.SetCodecOption(option, RASTER_FORMAT_GIF);
            std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_GIF);
            ASSERT_FALSE(bytes.empty()) << image.GetLastError();
            if (bpp == 8) {
                const char* names[] = {"codec-gif-lzw.gif", "codec-gif-plain.gif", "codec-gif-rle.gif"};
                WriteForOutsideCheck(image, bytes, names[option]);
            }
            CRasterImage back;
            ASSERT_TRUE(DecodeGifBytes(back, bytes)) << back.GetLastError();
            EXPECT_TRUE(SamePixels(image, back));
        }
    }
    // a picture large enough for the code table to fill and start again
    CRasterImage big;
    FillTestPicture(big, 300, 200, 8);
    for (long y = 0; y < 200; ++y)
        for (long x = 0; x < 300; ++x)
            big.SetPixelIndex(x, y, static_cast<BYTE>((x * x + y * 7) % 251));
    for (DWORD option : {DWORD(0), DWORD(1), DWORD(2)}) {
        big.SetCodecOption(option, RASTER_FORMAT_GIF);
        std::vector<BYTE> bytes = EncodeToBytes(big, RASTER_FORMAT_GIF);
        CRasterImage back;
        ASSERT_TRUE(DecodeGifBytes(back, bytes)) << back.GetLastError();
        EXPECT_TRUE(SamePixels(big, back)) << option;
        // the sub-blocks of plain and LZW codes hold at most 254 bytes
        if (option == 2)
            continue;
        // The first sub-block follows the 13-byte header, the 768-byte table of 256 colours, the
        // 8-byte graphic control extension, the 10-byte image descriptor and the 1-byte code size.
        size_t at = 13 + 768 + 8 + 10 + 1;
        // Each sub-block begins with its length. The walk stops at the zero terminator, and the
        // byte after that must be the ';' trailer.
        while (at < bytes.size() && bytes[at] != 0) {
            EXPECT_LE(bytes[at], 254) << option;
            at += bytes[at] + 1u;
        }
        EXPECT_EQ(bytes[at + 1], ';');
    }
}

TEST(GifCodecTest, TransparencyAndDelayTravelWithTheFrame)
{
    CRasterImage image;
    FillTestPicture(image, 9, 6, 4);
    image.SetTransIndex(5);
    image.SetFrameDelay(40);
    std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_GIF);
    CRasterImage back;
    ASSERT_TRUE(DecodeGifBytes(back, bytes)) << back.GetLastError();
    EXPECT_EQ(back.GetTransIndex(), 5);
    EXPECT_EQ(back.GetFrameDelay(), 40u);
    EXPECT_TRUE(SamePixels(image, back));
    for (long y = 0; y < 6; ++y)
        for (long x = 0; x < 9; ++x)
            EXPECT_EQ(back.IsTransparent(x, y), image.IsTransparent(x, y));
}

TEST(GifCodecTest, WritesTheDocumentedHeader)
{
    struct Case {
        DWORD bpp;
        BYTE flags;
    } cases[] = {{1, 0x80}, {4, 0xE3}, {8, 0xE7}};
    for (const Case& c : cases) {
        CRasterImage image(2, 1, c.bpp);
        std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_GIF);
        ASSERT_GT(bytes.size(), 13u);
        EXPECT_EQ(0, memcmp(bytes.data(), "GIF89a", 6));
        EXPECT_EQ(bytes[10], c.flags) << c.bpp;
    }
    // plain codes of a 2 x 1 picture of indices 0 and 1: clear 256, 0, 1, end 257, 9 bits each
    CRasterImage two(2, 1, 8);
    two.SetPixelIndex(1, 0, 1);
    two.SetCodecOption(1, RASTER_FORMAT_GIF);
    std::vector<BYTE> bytes = EncodeToBytes(two, RASTER_FORMAT_GIF);
    const size_t data = 13 + 768 + 8 + 10 + 1;
    ASSERT_GT(bytes.size(), data + 7);
    EXPECT_EQ(bytes[data - 1], 8); // code size
    // Codes are packed from the low bit. Code 256 sets bit 8, code 1 sets bit 18, and code 257
    // sets bits 27 and 35. The 36 bits give 00 01 04 08 08 in one 5-byte sub-block, followed by
    // the terminator.
    const BYTE want[] = {5, 0x00, 0x01, 0x04, 0x08, 0x08, 0};
    EXPECT_EQ(0, memcmp(&bytes[data], want, sizeof(want)));
}

TEST(GifCodecTest, TrueColourPicturesAreWrittenInCells)
{
    CRasterImage image;
    FillTestPicture(image, 40, 20, 24);
    std::vector<BYTE> bytes = EncodeToBytes(image, RASTER_FORMAT_GIF);
    ASSERT_FALSE(bytes.empty()) << image.GetLastError();
    WriteForOutsideCheck(image, bytes, "codec-gif-rgb.gif");
    CRasterImage back;
    ASSERT_TRUE(DecodeGifBytes(back, bytes)) << back.GetLastError();
    EXPECT_EQ(back.GetNumFrames(), 6); // 3 x 2 cells of 17 x 15
    EXPECT_EQ(back.GetBpp(), 24);
    EXPECT_TRUE(SamePixels(image, back));
}

TEST(GifCodecTest, FramesAreLaidOverEachOther)
{
    CRasterImage first, second, third;
    FillTestPicture(first, 7, 5, 8);
    for (long y = 0; y < 5; ++y)
        for (long x = 0; x < 7; ++x)
            first.SetPixelIndex(x, y, 1);
    // Frame 1 is 3 x 2 pixels of index 2 at (2, 1), and frame 2 is one pixel of index 3 at (0, 0).
    // Both share frame 0's palette and lie over its 7 x 5 pixels of index 1.
    ASSERT_TRUE(second.Create(3, 2, 8));
    second.SetPalette(first.GetPalette(), 256);
    second.Clear(2);
    second.SetOffset(2, 1);
    ASSERT_TRUE(third.Create(1, 1, 8));
    third.SetPalette(first.GetPalette(), 256);
    third.Clear(3);
    CRasterImage* frames[] = {&first, &second, &third};
    // Disposal 1 and 3 loops go to the writer. The three graphic control extensions are located so
    // that frame 1's can be patched below.
    std::vector<BYTE> bytes = EncodeFrames(frames, 3, 1, 3);
    ASSERT_FALSE(bytes.empty());
    const std::vector<size_t> controls = ControlBlocks(bytes);
    ASSERT_EQ(controls.size(), 3u);

    // frame 1 over frame 0: blue rectangle in the red picture, rows counted from the top
    CRasterImage image;
    // SetFrame before Decode picks which frame the decode yields, laid over the frames before it.
    image.SetFrame(1);
    ASSERT_TRUE(DecodeGifBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetNumFrames(), 3);
    long ox, oy;
    image.GetOffset(&ox, &oy);
    EXPECT_EQ(ox, 2);
    // Rows count from the bottom of the 5-row picture, so 5 - 1 - 1 is the second row from the
    // top. That row is inside frame 1's rows 1 to 2 and columns 2 to 4, while column 5 lies
    // outside it.
    EXPECT_EQ(image.GetPixelIndex(2, 5 - 1 - 1), 2);
    EXPECT_EQ(image.GetPixelIndex(4, 5 - 1 - 2), 2);
    EXPECT_EQ(image.GetPixelIndex(5, 5 - 1 - 1), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);

    // Frame 1 says "restore to background": only its own rectangle is cleared
    // before frame 2 is drawn; frame 0's pixels elsewhere stay.
    bytes[controls[1] + 3] = static_cast<BYTE>(2 << 2);
    image.SetFrame(2);
    ASSERT_TRUE(DecodeGifBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelIndex(0, 4), 3);         // frame 2
    EXPECT_EQ(image.GetPixelIndex(3, 5 - 1 - 1), 0); // frame 1's rectangle, cleared
    EXPECT_EQ(image.GetPixelIndex(5, 2), 1);         // frame 0
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);

    image.SetFrame(3);
    // There is no fourth frame, so asking for index 3 must fail with a message.
    EXPECT_FALSE(DecodeGifBytes(image, bytes));
    EXPECT_STRNE(image.GetLastError(), "");
}

TEST(GifCodecTest, LoopsAndComments)
{
    CRasterImage one(2, 2, 8);
    CRasterImage* frames[] = {&one};
    for (long loops : {0L, 1L, 3L}) {
        std::vector<BYTE> bytes = EncodeFrames(frames, 1, 0, loops);
        const char* name = "NETSCAPE2.0";
        // After the 11 bytes of "NETSCAPE2.0" come the sub-block length 3, the value 1 and the low
        // byte of the count. So at[13] is 0 for loops 0 and loops - 1 otherwise, and a count of 1
        // writes no block at all.
        auto at = std::search(bytes.begin(), bytes.end(), name, name + 11);
        if (loops == 1) {
            EXPECT_TRUE(at == bytes.end());
            continue;
        }
        ASSERT_TRUE(at != bytes.end()) << loops;
        EXPECT_EQ(at[13], loops == 0 ? 0 : loops - 1);
    }
    CRasterImageGIF gif;
    std::string text(300, 'c');
    // A 300-character comment reads back 255 characters long, which fits the 256-byte buffer.
    gif.SetComment(text.c_str());
    char back[256];
    gif.GetComment(back);
    EXPECT_EQ(strlen(back), 255u);

    CRasterImage bad;
    // Multipage Encode is refused for PNG, and for GIF when a frame pointer is null, each refusal
    // with its own message.
    EXPECT_FALSE(bad.Encode(static_cast<CRasterFile*>(nullptr), frames, 1, RASTER_FORMAT_PNG));
    EXPECT_STREQ(bad.GetLastError(), "Multipage Encode, Unsupported operation for this format");
    CRasterMemFile file;
    file.Open();
    CRasterImage* none[] = {nullptr};
    EXPECT_FALSE(bad.Encode(&file, none, 1, RASTER_FORMAT_GIF));
    EXPECT_STREQ(bad.GetLastError(), "multipage GIF, no images!");
}

// The 13-byte header's screen size used to size the first background: a tiny
// file asked for 4 GB.
TEST(GifCodecTest, HostileFilesAreRefusedWithAMessage)
{
    CRasterImage small(3, 2, 8);
    std::vector<BYTE> good = EncodeToBytes(small, RASTER_FORMAT_GIF);
    ASSERT_FALSE(good.empty());

    std::vector<BYTE> bytes = good;
    // Bytes 6 to 9 hold the screen width and height, little-endian.
    bytes[6] = bytes[7] = bytes[8] = bytes[9] = 0xFF; // 65535 x 65535 screen
    CRasterImage image;
    ASSERT_TRUE(DecodeGifBytes(image, bytes)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 3u); // the screen the frames cover
    EXPECT_EQ(image.GetHeight(), 2u);

    // a 65535 x 65535 frame with a few bytes of data
    bytes = good;
    const size_t descriptor = 13 + 768 + 8;
    ASSERT_EQ(bytes[descriptor], 0x2C);
    // Bytes descriptor + 5 to + 8 are the frame's width and height. With the screen enlarged as
    // well, the few data bytes cannot fill the frame.
    for (size_t i : {size_t(6), size_t(7), size_t(8), size_t(9), descriptor + 5, descriptor + 6,
                     descriptor + 7, descriptor + 8})
        bytes[i] = 0xFF;
    EXPECT_FALSE(DecodeGifBytes(image, bytes));
    EXPECT_STREQ(image.GetLastError(), "GIF data is truncated");

    // Each case patches one byte: the signature, the frame's left edge set to 9 on a 3-wide
    // screen, the code size byte after the descriptor, or the descriptor's 0x2C turned into the
    // ';' trailer.
    struct Case {
        const char* what;
        size_t at;
        BYTE value;
    } cases[] = {
        {"signature", 0, 'X'},
        {"frame off the screen", descriptor + 1, 9},
        {"code size", descriptor + 10, 11},
        {"no frames", descriptor, ';'},
    };
    for (const Case& c : cases) {
        bytes = good;
        bytes[c.at] = c.value;
        CRasterImage damaged(1, 1, 8);
        EXPECT_FALSE(DecodeGifBytes(damaged, bytes)) << c.what;
        EXPECT_STRNE(damaged.GetLastError(), "") << c.what;
        // A refused decode must leave the image's earlier 1 x 1 picture in place.
        EXPECT_EQ(damaged.GetWidth(), 1u);
    }
    // cut anywhere before the trailer: the headers, the table, the pixel data
    CRasterImage wide;
    FillTestPicture(wide, 40, 30, 8);
    good = EncodeToBytes(wide, RASTER_FORMAT_GIF);
    // Tries every cut within the first 20 bytes, then every 37th, stopping two bytes short of the
    // end.
    for (size_t cut = 0; cut + 2 < good.size(); cut += (cut < 20 ? 1 : 37)) {
        std::vector<BYTE> shorter(good.begin(), good.begin() + cut);
        CRasterImage damaged;
        EXPECT_FALSE(DecodeGifBytes(damaged, shorter)) << cut;
        EXPECT_STRNE(damaged.GetLastError(), "") << cut;
    }
}

TEST(GifCodecTest, SeededMutantsNeverCrash)
{
    DecodeMutants(DataBytes("pil-4-trans.gif"), RASTER_FORMAT_GIF, 2000, 51);
    DecodeMutants(DataBytes("im-interlaced.gif"), RASTER_FORMAT_GIF, 1500, 52);
}

TEST(GifCodecTest, AFailedWriteFailsTheEncode)
{
    CRasterImage image;
    FillTestPicture(image, 30, 30, 8);
    // FullDiskFile is given room of 0, 13, 800 and 900 bytes. That covers none, exactly the
    // 13-byte header, and two sizes past the 781 bytes of header and table, and each must fail
    // with the write message.
    for (DWORD room : {DWORD(0), DWORD(13), DWORD(800), DWORD(900)}) {
        FullDiskFile file(room);
        EXPECT_FALSE(image.Encode(&file, RASTER_FORMAT_GIF)) << room;
        EXPECT_STREQ(image.GetLastError(), "Write Error in GIF file");
    }
}
