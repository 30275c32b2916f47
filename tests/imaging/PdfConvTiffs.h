// TIFF files for the PDF converter's tests: the fixtures other programs
// made (tests/imaging/data/tiff, see make-tiff-fixtures.py there) and kinds
// those programs cannot write, made here with libtiff.
#pragma once

#include "imaging/CRasterMemFile.h"
#include "imaging/TiffStream.h"

#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace pdfconv_tiffs {

inline std::vector<BYTE> FixtureBytes(const std::string& name)
{
    return testing_support::ReadFileBytes(testing_support::TestsFile("imaging/data/tiff/" + name + ".tif"));
}

// A one-page TIFF of 29 x 17 pixels (37 x 23 when tiled): `tags` sets the
// directory's fields beyond the size and the strips, `sample` gives sample
// s of pixel (x, y) as stored.
inline std::vector<BYTE> MakeTiff(uint16_t bits, uint16_t samples, const std::function<void(TIFF*)>& tags,
                                  const std::function<unsigned(uint32_t, uint32_t, uint16_t)>& sample)
{
    // The loop below always writes these 17 rows of 29 pixels, whatever the tags callback sets.
    const uint32_t width = 29, height = 17;
    CRasterMemFile stream;
    stream.Open();
    TIFF* tiff = _TIFFOpenEx(&stream, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With 17 rows, strips of 5 rows give four strips of 5, 5, 5 and 2 rows.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Runs after the base fields, so it can override any of them, and before TIFFScanlineSize, so
    // the row buffer is sized from the final fields.
    tags(tiff);
    // For 4 bits and one sample, 29 pixels take 116 bits, so the row is 15 bytes.
    std::vector<BYTE> row(TIFFScanlineSize(tiff));
    for (uint32_t y = 0; y < height; ++y) {
        // Each row is cleared because samples are ORed into it below.
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t s = 0; s < samples; ++s) {
                // Bit offset of the sample in the row: with 4 bits and one sample, pixel 3 starts
                // at bit 12.
                const size_t bit = (static_cast<size_t>(x) * samples + s) * bits;
                // Keeps only the low `bits` bits: with 2 bits, a value of 6 becomes 2.
                const unsigned v = sample(x, y, s) & ((1u << bits) - 1);
                // Packs the most significant bits first. Bit 12 with 4 bits lands in byte 1 with a
                // shift of 8 - 4 - 4 = 0, which is the low nibble. For 8 bits the shift is always
                // 0.
                row[bit / 8] |= static_cast<BYTE>(v << (8 - bits - bit % 8));
            }
        // Rows go in ascending order, as libtiff's scanline writing needs when the data is
        // compressed.
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    // Closing flushes the last strip and the directory into the stream, so the buffer is only
    // complete after this call.
    TIFFClose(tiff);
    // Copies Size() bytes out, so the returned vector does not depend on the stream that dies
    // here.
    BYTE* bytes = stream.GetBuffer(false);
    return std::vector<BYTE>(bytes, bytes + stream.Size());
}

// Away from the 3 x 3 corner, (10, 2) with s = 1 gives 90 + 26 + 80 = 196.
inline unsigned Pattern(uint32_t x, uint32_t y, uint16_t s)
{
    // bands, a gradient and a dark corner
    if (x < 3 && y < 3)
        return 0;
    // The mask wraps large sums: (28, 16) with s = 2 gives 620, which becomes 108.
    return (x * 9 + y * 13 + s * 80) & 0xFF;
}

// The ICC profile of a fixture.
inline std::vector<BYTE> IccProfile(const char* name)
{
    // Returns an empty vector if the fixture cannot be opened or has no ICC field. The profile is
    // copied out before TIFFClose, because the data pointer belongs to the open TIFF.
    std::vector<BYTE> bytes = FixtureBytes(name);
    CRasterMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
    TIFF* tiff = _TIFFOpenEx(&stream, "r");
    uint32_t size = 0;
    void* data = nullptr;
    std::vector<BYTE> profile;
    if (tiff && TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) == 1)
        profile.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    if (tiff)
        TIFFClose(tiff);
    return profile;
}

inline std::vector<BYTE> Palette4(bool icc = false)
{
    return MakeTiff(
        4, 1,
        [icc](TIFF* t) {
            if (icc) {
                // The static holds the profile, which is read once per process and reused by later
                // calls.
                static const std::vector<BYTE> profile = IccProfile("icc-rgb");
                TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data());
            }
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            // 16-bit colour map entries: i * 17 * 257 spreads indices 0..15 over 0..65535, since
            // 15 * 17 * 257 = 65535.
            static uint16_t r[16], g[16], b[16];
            for (int i = 0; i < 16; ++i) {
                r[i] = static_cast<uint16_t>(i * 17 * 257);
                g[i] = static_cast<uint16_t>((15 - i) * 17 * 257);
                // 5 and 16 are coprime, so blue gets every level once in a shuffled order: entry 3
                // has level 15.
                b[i] = static_cast<uint16_t>((i * 5 % 16) * 17 * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r, g, b);
        },
        [](uint32_t x, uint32_t y, uint16_t) { return (x / 2 + y) % 16; });
}

inline std::vector<BYTE> Grey2()
{
    return MakeTiff(
        2, 1, [](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE); },
        [](uint32_t x, uint32_t y, uint16_t) { return (x / 4 + y / 3) % 4; });
}

inline std::vector<BYTE> AssociatedAlpha()
{
    return MakeTiff(
        8, 4,
        [](TIFF* t) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            uint16_t kind = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
        },
        [](uint32_t x, uint32_t y, uint16_t s) {
            // Alpha rises from 0 at x = 0 to 255 at x = 28.
            const unsigned alpha = x * 255 / 28;
            // Colour samples are scaled by alpha: 196 at alpha 127 is stored as 97.
            return s == 3 ? alpha : Pattern(x, y, s) * alpha / 255; // premultiplied
        });
}

inline std::vector<BYTE> InverseCmyk()
{
    return MakeTiff(
        8, 4, [](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); },
        [](uint32_t x, uint32_t y, uint16_t s) { return s == 3 ? 255 - (y * 12) : Pattern(x, y, s); });
}

// An inverting transfer function for grey, three different ones for RGB.
inline std::vector<BYTE> Transfer(uint16_t samples)
{
    return MakeTiff(
        8, samples,
        [samples](TIFF* t) {
            // Photometric and samples are set before the tables. libtiff takes three transfer
            // tables when more than one colour sample is set, and only the first table otherwise.
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            static uint16_t tables[3][256];
            for (int i = 0; i < 256; ++i) {
                // The table at index 0 inverts, index 1 is the identity and index 2 halves, each
                // scaled to 16 bits by 257.
                tables[0][i] = static_cast<uint16_t>((255 - i) * 257);
                tables[1][i] = static_cast<uint16_t>(i * 257);
                tables[2][i] = static_cast<uint16_t>((i / 2) * 257);
            }
            TIFFSetField(t, TIFFTAG_TRANSFERFUNCTION, tables[0], tables[1], tables[2]);
        },
        [](uint32_t x, uint32_t y, uint16_t s) { return x * 5 + y * 4 + s * 20; }); // smooth
}

// The kinds made here, by name.
inline std::vector<std::pair<const char*, std::function<std::vector<BYTE>()>>> Made()
{
    // Pairs each name with a maker. The lambdas bind the arguments for the makers that take one.
    return {{"grey-2", Grey2},
            {"palette-4", [] { return Palette4(false); }},
            {"palette-icc", [] { return Palette4(true); }},
            {"inverse-cmyk", InverseCmyk},
            {"rgba-associated", AssociatedAlpha},
            {"transfer-grey", [] { return Transfer(1); }},
            {"transfer-rgb", [] { return Transfer(3); }}};
}

} // namespace pdfconv_tiffs
