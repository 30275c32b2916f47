// Helpers of the codec tests: the committed fixture files, the two patterns
// they were made from (see data/make-fixtures.py), round trips through memory,
// a stream that runs out of room, and seeded mutants of a file.
#pragma once

#include "RasterTestImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/RasterMemory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace codec_test {

const long kW = 7, kH = 5;

inline std::string DataPath(const char* name)
{
    return testing_support::TestsFile(std::string("imaging/data/") + name);
}

inline std::vector<BYTE> DataBytes(const char* name)
{
    return testing_support::ReadFileBytes(DataPath(name));
}

// Little-endian fields written into a file being made by hand.
inline void PutLe16(std::vector<BYTE>& b, size_t at, DWORD v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}

inline void PutLe32(std::vector<BYTE>& b, size_t at, DWORD v)
{
    PutLe16(b, at, v & 0xFFFF);
    PutLe16(b, at + 2, v >> 16);
}

// Pixel (x, y) counted from the top, as the tools wrote it.
inline RGBQUAD PatternRgb(long x, long y)
{
    return Rgb(static_cast<BYTE>((x * 37 + y * 11) & 0xF8), static_cast<BYTE>((x * 5 + y * 53) & 0xFC),
               static_cast<BYTE>((x * 91 + y * 29) & 0xF8));
}

inline RGBQUAD PatternPalette(long i)
{
    return Rgb(static_cast<BYTE>((i * 67 + 5) & 255), static_cast<BYTE>((i * 131 + 9) & 255),
               static_cast<BYTE>((i * 29 + 200) & 255));
}

inline BYTE PatternAlpha(long x, long y)
{
    return static_cast<BYTE>((x * 40 + y * 3) & 255);
}

// The colour without its reserved byte
inline RGBQUAD Opaque(RGBQUAD c)
{
    c.rgbReserved = 0;
    return c;
}

// Whether the image shows the true-colour pattern (compared through mask,
// e.g. 0xF8 for 5-bit channels) or the palette pattern of n colours.
inline ::testing::AssertionResult ShowsRgbPattern(const CRasterImage& image, BYTE redMask = 0xFF,
                                                  BYTE greenMask = 0xFF, BYTE blueMask = 0xFF)
{
    if (image.GetWidth() != kW || image.GetHeight() != kH)
        return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight();
    for (long y = 0; y < kH; ++y)
        for (long x = 0; x < kW; ++x) {
            RGBQUAD want = PatternRgb(x, y);
            want.rgbRed &= redMask;
            want.rgbGreen &= greenMask;
            want.rgbBlue &= blueMask;
            const RGBQUAD got = Opaque(image.GetPixelColor(x, kH - 1 - y, false));
            if (!(got == want))
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") " << got << " not " << want;
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ShowsPalettePattern(const CRasterImage& image, long n)
{
    if (image.GetWidth() != kW || image.GetHeight() != kH)
        return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight();
    for (long y = 0; y < kH; ++y)
        for (long x = 0; x < kW; ++x) {
            const RGBQUAD want = PatternPalette((x + 3 * y) % n);
            const RGBQUAD got = Opaque(image.GetPixelColor(x, kH - 1 - y, false));
            if (!(got == want))
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") " << got << " not " << want;
        }
    return ::testing::AssertionSuccess();
}

inline BYTE PatternGray(long x, long y, int bits)
{
    const long top = (1 << bits) - 1;
    return static_cast<BYTE>((x + 3 * y) % (top + 1) * 255 / top);
}

inline ::testing::AssertionResult ShowsGrayPattern(const CRasterImage& image, int bits)
{
    if (image.GetWidth() != kW || image.GetHeight() != kH)
        return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight();
    for (long y = 0; y < kH; ++y)
        for (long x = 0; x < kW; ++x) {
            const BYTE g = PatternGray(x, y, bits);
            const RGBQUAD got = Opaque(image.GetPixelColor(x, kH - 1 - y, false));
            if (!(got == Rgb(g, g, g)))
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") " << got;
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ShowsPatternAlpha(const CRasterImage& image)
{
    if (!image.AlphaIsValid())
        return ::testing::AssertionFailure() << "no alpha plane";
    for (long y = 0; y < kH; ++y)
        for (long x = 0; x < kW; ++x)
            if (image.AlphaGet(x, kH - 1 - y) != PatternAlpha(x, y))
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") alpha " << int(image.AlphaGet(x, kH - 1 - y));
    return ::testing::AssertionSuccess();
}

// Same size, depth, colours and (when either has one) alpha.
inline ::testing::AssertionResult SamePixels(const CRasterImage& a, const CRasterImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp())
        return ::testing::AssertionFailure()
               << "shape " << a.GetWidth() << "x" << a.GetHeight() << "x" << a.GetBpp() << " vs "
               << b.GetWidth() << "x" << b.GetHeight() << "x" << b.GetBpp();
    if (a.AlphaIsValid() != b.AlphaIsValid())
        return ::testing::AssertionFailure()
               << "alpha plane " << a.AlphaIsValid() << " vs " << b.AlphaIsValid();
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD ca = a.GetPixelColor(x, y, true), cb = b.GetPixelColor(x, y, true);
            const bool alpha = a.AlphaIsValid();
            if (!(alpha ? ca == cb : Opaque(ca) == Opaque(cb)))
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") " << ca << " vs " << cb;
        }
    return ::testing::AssertionSuccess();
}

// A picture of the given depth whose every pixel differs from its neighbours.
inline void FillTestPicture(CRasterImage& image, long width, long height, DWORD bpp)
{
    ASSERT_TRUE(image.Create(width, height, bpp));
    if (image.IsIndexed())
        for (DWORD i = 0; i < image.GetNumColors(); ++i)
            image.SetPaletteColor(static_cast<BYTE>(i), PatternPalette(i));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            if (image.IsIndexed())
                image.SetPixelIndex(x, y, static_cast<BYTE>((x * 7 + y * 3) % image.GetNumColors()));
            else
                image.SetPixelColor(x, y, Rgb(BYTE(x * 13 + y), BYTE(y * 29 + 7), BYTE(x * y + 3)));
        }
}

inline std::vector<BYTE> EncodeToBytes(CRasterImage& image, DWORD type)
{
    BYTE* buffer = nullptr;
    long size = 0;
    std::vector<BYTE> bytes;
    if (image.Encode(buffer, size, type))
        bytes.assign(buffer, buffer + size);
    CRasterImage::FreeMemory(buffer);
    return bytes;
}

// A 16 x 16 icon of one colour whose mask leaves the top-left corner x corner
// transparent; the caller destroys it.
inline HICON MakeMaskedIcon(COLORREF colour, int corner)
{
    std::vector<BYTE> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = GetBValue(colour);
        pixels[i + 1] = GetGValue(colour);
        pixels[i + 2] = GetRValue(colour);
    }
    std::vector<BYTE> mask(16 * 2, 0); // rows of 16 bits, from the top
    for (int row = 0; row < corner; ++row)
        mask[row * 2] = static_cast<BYTE>(0xFF00 >> corner);
    HBITMAP colourBitmap = CreateBitmap(16, 16, 1, 32, pixels.data());
    HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 1, mask.data());
    ICONINFO info = {TRUE, 0, 0, maskBitmap, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

// Writes what the encoder made, and the pixels it came from as raw RGBA rows
// (bottom row first), for the ImageMagick check after the test run
// (data/check-codec-output.py).
inline void WriteForOutsideCheck(CRasterImage& image, const std::vector<BYTE>& encoded, const char* name)
{
    const std::string base = testing_support::OutputPath(name);
    testing_support::WriteFileBytes(base, encoded.data(), encoded.size());
    BYTE* rgba = nullptr;
    long size = 0;
    ASSERT_TRUE(image.Encode2RGBA(rgba, size));
    testing_support::WriteFileBytes(base + ".rgba", rgba, static_cast<size_t>(size));
    CRasterImage::FreeMemory(rgba);
}

// A memory stream that takes only so many bytes, as a full disk would.
class FullDiskFile : public CRasterMemFile {
public:
    explicit FullDiskFile(DWORD room) : m_room(room) { Open(); }
    DWORD Write(const void* buffer, DWORD size, DWORD count) override
    {
        const DWORD wanted = size * count;
        const DWORD fits = std::min(wanted, m_room);
        m_room -= fits;
        const DWORD written = fits ? CRasterMemFile::Write(buffer, 1, fits) : 0;
        return size ? written / size : 0;
    }
    bool PutC(unsigned char c) override { return Write(&c, 1, 1) == 1; }

private:
    DWORD m_room;
};

// The largest block a decoder may ask for on a mutant of the small fixtures:
// what such data can honestly hold is a few megabytes at most, so a block of
// 256 MB means a header that was believed without being checked.
const size_t kLargestDecodeBlock = (static_cast<size_t>(256) << 20) + (1 << 20);

// Decodes the bytes as the type and as unknown: no crash, no block past the
// largest a decoder may ask for, and a success must be a whole picture.
inline void DecodeMutant(std::vector<BYTE>& bytes, DWORD type, int i)
{
    for (DWORD asType : {type, DWORD(0)}) {
        raster_memory::TakeLargestRequest();
        CRasterImage image;
        if (image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), asType)) {
            ASSERT_TRUE(image.IsValid()) << "mutant " << i;
            ASSERT_GT(image.GetWidth(), 0u);
        } else {
            ASSERT_STRNE(image.GetLastError(), "") << "mutant " << i;
        }
        ASSERT_LE(raster_memory::TakeLargestRequest(), kLargestDecodeBlock) << "mutant " << i;
    }
}

// Where a format's header keeps the numbers that its sizes are computed
// from: sides, depths, planes, bytes per line, counts, offsets.
struct SizeField {
    size_t at;
    int bytes;
    bool bigEndian;
};

inline std::vector<SizeField> SizeFieldsOf(DWORD type)
{
    switch (type) {
    case RASTER_FORMAT_PCX:
        return {{3, 1, false},  {4, 2, false},  {6, 2, false}, {8, 2, false},
                {10, 2, false}, {65, 1, false}, {66, 2, false}};
    case RASTER_FORMAT_BMP:
        return {{10, 4, false}, {14, 4, false}, {18, 4, false}, {22, 4, false},
                {28, 2, false}, {30, 4, false}, {34, 4, false}, {46, 4, false}};
    case RASTER_FORMAT_TGA:
        return {{0, 1, false},  {2, 1, false},  {5, 2, false}, {7, 1, false},
                {12, 2, false}, {14, 2, false}, {16, 1, false}};
    case RASTER_FORMAT_ICO: // the directory entry, then the header of its bitmap
        return {{4, 2, false},  {6, 1, false},  {7, 1, false},  {12, 2, false}, {14, 4, false},
                {18, 4, false}, {26, 4, false}, {30, 4, false}, {36, 2, false}};
    case RASTER_FORMAT_GIF: // the screen, and the first frame of a file without a global table
        return {{6, 2, false}, {8, 2, false}, {10, 1, false}};
    default:
        return {};
    }
}

// Seeded mutants that reach the size arithmetic: one to three of the size
// fields set to values at the edges of their ranges (where products wrap or
// pass the limits), and data to match appended: runs that expand as far as
// a run-length code can (0xFF 0x00), so that a claim is not refused merely
// for want of bytes. Besides what DecodeMutant checks, the memory the
// process really committed may not pass the largest block by much.
inline void DecodeSizeMutants(const std::vector<BYTE>& original, DWORD type, int count, unsigned seed)
{
    const std::vector<SizeField> fields = SizeFieldsOf(type);
    ASSERT_FALSE(fields.empty());
    static const DWORD kEdges[] = {0,       1,       2,         3,          4,          5,         8,
                                   15,      16,      24,        32,         0x7F,       0x80,      0xFF,
                                   0x100,   0x3FFF,  0x4001,    0x7FFF,     0x8000,     0xFFFE,    0xFFFF,
                                   0x10000, 0x10001, 0x4000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    static const size_t kData[] = {0, 0, 4096, 65536, 1 << 18};
    std::mt19937 random(seed);
    const size_t committed = testing_support::CommittedBytes(), peak = testing_support::PeakCommittedBytes();
    for (int i = 0; i < count; ++i) {
        std::vector<BYTE> bytes = original;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < changes; ++k) {
            const SizeField& f = fields[random() % fields.size()];
            if (f.at + f.bytes > bytes.size())
                continue;
            const DWORD value = random() % 4 == 0 ? static_cast<DWORD>(random())
                                                  : kEdges[random() % (sizeof(kEdges) / sizeof(kEdges[0]))];
            for (int b = 0; b < f.bytes; ++b)
                bytes[f.at + (f.bigEndian ? f.bytes - 1 - b : b)] = static_cast<BYTE>(value >> (8 * b));
        }
        const size_t data = kData[random() % (sizeof(kData) / sizeof(kData[0]))];
        for (size_t k = 0; k < data; ++k)
            bytes.push_back(k % 2 ? 0x00 : 0xFF);
        DecodeMutant(bytes, type, i);
        if (::testing::Test::HasFatalFailure())
            return;
        // a peak of earlier work does not count; one reached here does
        if (testing_support::PeakCommittedBytes() > peak) {
            ASSERT_LE(testing_support::PeakCommittedBytes() - committed,
                      kLargestDecodeBlock + (size_t(64) << 20))
                << "mutant " << i;
        }
    }
}

// Decodes count seeded mutants of the file (a few bytes changed, or the tail
// cut) as the given type and as unknown: none may crash or ask for a block
// past the largest a decoder may ask for, and a success must be a whole
// picture.
inline void DecodeMutants(const std::vector<BYTE>& original, DWORD type, int count, unsigned seed)
{
    ASSERT_FALSE(original.empty());
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        std::vector<BYTE> bytes = original;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<BYTE>(random());
                break;
            case 1:
                bytes[at] ^= static_cast<BYTE>(1u << (random() % 8));
                break;
            case 2:
                bytes[at] = (random() & 1) ? 0xFF : 0x00;
                break;
            default:
                bytes.resize(std::max<size_t>(1, at));
                break;
            }
        }
        DecodeMutant(bytes, type, i);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace codec_test
