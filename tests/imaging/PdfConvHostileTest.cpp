// TIFF files someone made to hurt the PDF converter: seeded mutants of every
// kind of TIFF the converter takes, and headers that claim far more than
// their data hold. Each conversion ends with a status; none crashes, none
// takes more than the limit for its samples, none writes past it.
#include "PdfConvTiffs.h"

#include "imaging/CRasterMemFile.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The limit the conversions here run under.
const uint64_t LIMIT = 4 << 20;

const char* const FIXTURES[] = {
    "bilevel-g4",
    "bilevel-g4-minisblack",
    "calgrey",
    "calrgb",
    "cmyk",
    "grey-deflate",
    "icc-rgb",
    "lab",
    "orientation-6",
    "palette-8",
    "planar-rgb",
    "rgb-lzw",
    "rgba",
    "tiled-cmyk",
    "tiled-g4",
    "tiled-g4-edges",
    "tiled-orientation-3",
    "tiled-orientation-6",
    "tiled-planar-rgb",
    "tiled-rgb",
    "two-pages",
    "ycbcr-jpeg",
};

struct Outcome {
    int result = -1;
    uint64_t largest = 0; // the most the conversion held at once for samples
    uint64_t written = 0;
    bool overflowed = false; // it tried to write past what a page within the limit makes
};

// Two pages at most, each within the limit, and the objects around them.
const uint64_t MOST_WRITTEN = 2 * LIMIT + (1 << 20);

// An output that takes no more than that: a conversion that would write on
// without end is stopped at the first write past it, and it is known.
class BoundedOutput : public CRasterMemFile {
public:
    BoundedOutput() { Open(); }
    DWORD Write(const void* buffer, DWORD size, DWORD count) override
    {
        if (static_cast<uint64_t>(Size()) + uint64_t(size) * count > MOST_WRITTEN) {
            overflowed = true;
            return 0;
        }
        return CRasterMemFile::Write(buffer, size, count);
    }
    bool overflowed = false;
};

Outcome Convert(std::vector<BYTE> tiff)
{
    Outcome outcome;
    CRasterMemFile input(tiff.data(), static_cast<DWORD>(tiff.size()));
    BoundedOutput output;
    uint64_t limit = LIMIT;
    outcome.result = ConvertTiffToPdf(&input, &output, "mutant.pdf", &limit);
    outcome.largest = limit;
    outcome.written = static_cast<uint64_t>(output.Size());
    outcome.overflowed = output.overflowed;
    return outcome;
}

size_t PeakCommit()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakPagefileUsage;
}

// Changes a few bytes, mostly in the first 512 (the header and, in these
// small files, most directories), to values that make sizes and counts go
// wrong; sometimes cuts the file short.
std::vector<BYTE> Mutant(std::vector<BYTE> bytes, std::mt19937& random)
{
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < changes; ++i) {
        const size_t span = random() % 4 == 0 ? bytes.size() : std::min<size_t>(bytes.size(), 512);
        const size_t at = random() % span;
        switch (random() % 5) {
        case 0:
            bytes[at] ^= static_cast<BYTE>(1u << (random() % 8));
            break;
        case 1:
            bytes[at] = 0xFF;
            break;
        case 2:
            bytes[at] = 0;
            break;
        case 3:
            bytes[at] = static_cast<BYTE>(random());
            break;
        default:
            bytes[at] = static_cast<BYTE>(bytes[at] + 1);
            break;
        }
    }
    if (random() % 16 == 0)
        bytes.resize(8 + random() % (bytes.size() - 8));
    return bytes;
}

} // namespace

TEST(PdfConvHostileTest, MutantsOfEveryKindEndWithAStatus)
{
    std::mt19937 random(20031226);
    const size_t before = PeakCommit();
    int converted = 0, refused = 0;
    std::vector<std::pair<std::string, std::vector<BYTE>>> seeds;
    for (const char* name : FIXTURES)
        seeds.emplace_back(name, pdfconv_tiffs::FixtureBytes(name));
    for (const auto& made : pdfconv_tiffs::Made())
        seeds.emplace_back(made.first, made.second());
    for (const auto& [name, seed] : seeds) {
        ASSERT_GT(seed.size(), 8u) << name;
        ASSERT_EQ(Convert(seed).result, 0) << name;
        for (int i = 0; i < 150; ++i) {
            const Outcome outcome = Convert(Mutant(seed, random));
            ASSERT_TRUE(outcome.result == 0 || outcome.result == 1) << name << " mutant " << i;
            ASSERT_LE(outcome.largest, LIMIT) << name << " mutant " << i;
            ASSERT_FALSE(outcome.overflowed) << name << " mutant " << i;
            (outcome.result == 0 ? converted : refused)++;
        }
    }
    // both roads were taken: mutants that still read and mutants refused
    EXPECT_GT(converted, 100);
    EXPECT_GT(refused, 100);
    // nothing, libtiff's own tables included, took much more than the limit
    EXPECT_LT(PeakCommit() - before, size_t(64) << 20);
}

namespace {

// A TIFF whose directory claims `width` x `length` pixels of 8-bit grey in
// one strip holding `data`; tiled, with `data` its first tile, when `tile`
// (the tiles' side) is not 0.
std::vector<BYTE> Claiming(uint32_t width, uint32_t length, uint32_t tile, uint16_t compression,
                           const std::vector<BYTE>& data)
{
    CRasterMemFile stream;
    stream.Open();
    TIFF* tiff = _TIFFOpenEx(&stream, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, length);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (tile) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
        TIFFWriteRawTile(tiff, 0, const_cast<BYTE*>(data.data()), static_cast<tmsize_t>(data.size()));
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, length);
        TIFFWriteRawStrip(tiff, 0, const_cast<BYTE*>(data.data()), static_cast<tmsize_t>(data.size()));
    }
    TIFFClose(tiff);
    BYTE* bytes = stream.GetBuffer(false);
    return std::vector<BYTE>(bytes, bytes + stream.Size());
}

// What zlib makes of `size` zero bytes.
std::vector<BYTE> DeflatedZeros(size_t size)
{
    CRasterMemFile stream;
    stream.Open();
    TIFF* tiff = _TIFFOpenEx(&stream, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(size / 1000));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1000u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1000u);
    std::vector<BYTE> zeros(size);
    TIFFWriteEncodedStrip(tiff, 0, zeros.data(), static_cast<tmsize_t>(size));
    TIFFClose(tiff);
    CRasterMemFile in(stream.GetBuffer(false), static_cast<DWORD>(stream.Size()));
    TIFF* read = _TIFFOpenEx(&in, "r");
    std::vector<BYTE> raw(static_cast<size_t>(TIFFGetStrileByteCount(read, 0)));
    TIFFReadRawStrip(read, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
    TIFFClose(read);
    return raw;
}

} // namespace

// Headers that claim more than their data hold are refused before anything
// of that size is taken; a picture within the limit still converts.
TEST(PdfConvHostileTest, ClaimsPastTheDataAreRefusedBeforeAllocating)
{
    const std::vector<BYTE> few(64, 0x80);
    const struct {
        const char* what;
        std::vector<BYTE> tiff;
        int result;
    } cases[] = {
        {"100000 x 100000 pixels", Claiming(100000, 100000, 0, COMPRESSION_NONE, few), 1},
        {"one row of 4000000 pixels", Claiming(4000000, 1, 0, COMPRESSION_NONE, few), 1},
        {"a strip that stops short", Claiming(1000, 1000, 0, COMPRESSION_NONE, few), 1},
        {"a tile of 65536 pixels a side", Claiming(64, 64, 65536, COMPRESSION_NONE, few), 1},
        {"deflated zeros past the limit",
         Claiming(5000, 1000, 0, COMPRESSION_ADOBE_DEFLATE, DeflatedZeros(5000000)), 1},
        {"deflated zeros within it",
         Claiming(2000, 1000, 0, COMPRESSION_ADOBE_DEFLATE, DeflatedZeros(2000000)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = PeakCommit();
        const Outcome outcome = Convert(c.tiff);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_LE(outcome.largest, LIMIT);
        EXPECT_FALSE(outcome.overflowed);
        EXPECT_LT(PeakCommit() - before, size_t(32) << 20);
    }
}
