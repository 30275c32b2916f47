// Every kind of TIFF the PDF converter takes: files other programs made
// (tests/imaging/data/tiff, see make-tiff-fixtures.py there) and kinds
// those programs cannot write, made here with libtiff. Each PDF goes to the
// test output with its TIFF, where check-pdfconv-output.py renders it with
// poppler and compares it with the TIFF's own pixels.
#include "imaging/CRasterMemFile.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> FixtureBytes(const std::string& name)
{
    return testing_support::ReadFileBytes(testing_support::TestsFile("imaging/data/tiff/" + name + ".tif"));
}

// A one-page TIFF of 29 x 17 pixels (37 x 23 when tiled): `tags` sets the
// directory's fields beyond the size and the strips, `sample` gives sample
// s of pixel (x, y) as stored.
std::vector<BYTE> MakeTiff(uint16_t bits, uint16_t samples, const std::function<void(TIFF*)>& tags,
                           const std::function<unsigned(uint32_t, uint32_t, uint16_t)>& sample)
{
    const uint32_t width = 29, height = 17;
    CRasterMemFile stream;
    stream.Open();
    TIFF* tiff = _TIFFOpenEx(&stream, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    tags(tiff);
    std::vector<BYTE> row(TIFFScanlineSize(tiff));
    for (uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t s = 0; s < samples; ++s) {
                const size_t bit = (static_cast<size_t>(x) * samples + s) * bits;
                const unsigned v = sample(x, y, s) & ((1u << bits) - 1);
                row[bit / 8] |= static_cast<BYTE>(v << (8 - bits - bit % 8));
            }
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
    BYTE* bytes = stream.GetBuffer(false);
    return std::vector<BYTE>(bytes, bytes + stream.Size());
}

unsigned Pattern(uint32_t x, uint32_t y, uint16_t s)
{
    // bands, a gradient and a dark corner
    if (x < 3 && y < 3)
        return 0;
    return (x * 9 + y * 13 + s * 80) & 0xFF;
}

// The ICC profile of a fixture.
std::vector<BYTE> IccProfile(const char* name)
{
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

std::vector<BYTE> Palette4(bool icc = false)
{
    return MakeTiff(
        4, 1,
        [icc](TIFF* t) {
            if (icc) {
                static const std::vector<BYTE> profile = IccProfile("icc-rgb");
                TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data());
            }
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            static uint16_t r[16], g[16], b[16];
            for (int i = 0; i < 16; ++i) {
                r[i] = static_cast<uint16_t>(i * 17 * 257);
                g[i] = static_cast<uint16_t>((15 - i) * 17 * 257);
                b[i] = static_cast<uint16_t>((i * 5 % 16) * 17 * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r, g, b);
        },
        [](uint32_t x, uint32_t y, uint16_t) { return (x / 2 + y) % 16; });
}

std::vector<BYTE> Grey2()
{
    return MakeTiff(
        2, 1, [](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE); },
        [](uint32_t x, uint32_t y, uint16_t) { return (x / 4 + y / 3) % 4; });
}

std::vector<BYTE> AssociatedAlpha()
{
    return MakeTiff(
        8, 4,
        [](TIFF* t) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            uint16_t kind = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
        },
        [](uint32_t x, uint32_t y, uint16_t s) {
            const unsigned alpha = x * 255 / 28;
            return s == 3 ? alpha : Pattern(x, y, s) * alpha / 255; // premultiplied
        });
}

std::vector<BYTE> InverseCmyk()
{
    return MakeTiff(
        8, 4, [](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); },
        [](uint32_t x, uint32_t y, uint16_t s) { return s == 3 ? 255 - (y * 12) : Pattern(x, y, s); });
}

// An inverting transfer function for grey, three different ones for RGB.
std::vector<BYTE> Transfer(uint16_t samples)
{
    return MakeTiff(
        8, samples,
        [samples](TIFF* t) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            static uint16_t tables[3][256];
            for (int i = 0; i < 256; ++i) {
                tables[0][i] = static_cast<uint16_t>((255 - i) * 257);
                tables[1][i] = static_cast<uint16_t>(i * 257);
                tables[2][i] = static_cast<uint16_t>((i / 2) * 257);
            }
            TIFFSetField(t, TIFFTAG_TRANSFERFUNCTION, tables[0], tables[1], tables[2]);
        },
        [](uint32_t x, uint32_t y, uint16_t s) { return x * 5 + y * 4 + s * 20; }); // smooth
}

struct Kind {
    const char* name;
    std::function<std::vector<BYTE>()> tiff;
    std::vector<std::string> fragments; // in the PDF, in this order
};

std::vector<Kind> Kinds()
{
    const auto fixture = [](const char* name) { return [name] { return FixtureBytes(name); }; };
    const std::string cr = "\r";
    return {
        {"rgb-lzw",
         fixture("rgb-lzw"),
         {"%PDF-1.1 ", "/MediaBox [0.0000 0.0000 37.0000 23.0000]", "/DeviceRGB "}},
        {"grey-deflate", fixture("grey-deflate"), {"/ImageB ", "/ColorSpace /DeviceGray \r >>"}},
        {"grey-2", Grey2, {"/BitsPerComponent 2\r/ColorSpace /DeviceGray \r/Decode [ 1 0 ] \r"}},
        {"palette-8",
         fixture("palette-8"),
         {"/ProcSet [ /ImageC /ImageI ]", "/Length 768\r",
          "/ColorSpace [ /Indexed /DeviceRGB \r255 7 0 R ]\r"}},
        {"palette-4",
         [] { return Palette4(false); },
         {"/Length 48\r", "/BitsPerComponent 4\r/ColorSpace [ /Indexed /DeviceRGB \r15 7 0 R ]\r"}},
        // the colour table's colours are in the profile's space
        {"palette-icc",
         [] { return Palette4(true); },
         {"%PDF-1.3 ", "/N 3 \r/Alternate /DeviceRGB \r",
          "/ColorSpace [ /Indexed [/ICCBased 8 0 R] \r15 7 0 R ]\r"}},
        {"cmyk", fixture("cmyk"), {"/ColorSpace /DeviceCMYK \r >>"}},
        {"inverse-cmyk", InverseCmyk, {"/ColorSpace /DeviceCMYK \r/Decode [ 1 0 1 0 1 0 1 0 ] \r"}},
        {"rgba", fixture("rgba"), {"/Width 37\r/Height 23\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB "}},
        {"rgba-associated", AssociatedAlpha, {"/BitsPerComponent 8\r/ColorSpace /DeviceRGB \r >>"}},
        {"ycbcr-jpeg", fixture("ycbcr-jpeg"), {"/BitsPerComponent 8\r/ColorSpace /DeviceRGB \r >>"}},
        {"lab",
         fixture("lab"),
         {"/ColorSpace [/Lab << \r/WhitePoint [0.9643 1.0000 0.8251] \r/Range [-128 127 -128 127] \r>>] \r"}},
        {"icc-rgb",
         fixture("icc-rgb"),
         {"%PDF-1.3 ", "/N 3 \r/Alternate /DeviceRGB \r", "/ColorSpace [/ICCBased 7 0 R] \r"}},
        {"calgrey",
         fixture("calgrey"),
         {"[/CalGray << \r/WhitePoint [0.9505 1.0000 1.0891] \r/Gamma 2.2 \r>>] "}},
        {"calrgb",
         fixture("calrgb"),
         {"[/CalRGB << \r/WhitePoint [0.9505 1.0000 1.0891] \r/Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 "
          "0.1192 "
          "0.1805 0.0722 0.9505] \r/Gamma [2.2 2.2 2.2] \r>>] "}},
        {"transfer-grey",
         [] { return Transfer(1); },
         {"%PDF-1.2 ", "/ExtGState <</GS1 7 0 R >> ", "q /GS1 gs ",
          "7 0 obj\r<< /Type /ExtGState \r/TR 8 0 R  >> ",
          "/FunctionType 0 \r/Domain [0.0 1.0] \r/Range [0.0 1.0] \r/Size [256] \r/BitsPerSample 16 \r"}},
        {"transfer-rgb",
         [] { return Transfer(3); },
         {"%PDF-1.4 ", "/TR [ 8 0 R 9 0 R 10 0 R 8 0 R ]  >> ", "/Name /Im1\r"}},
        {"bilevel-g4",
         fixture("bilevel-g4"),
         {"/BitsPerComponent 1\r/ColorSpace /DeviceGray \r/Filter /CCITTFaxDecode /DecodeParms << /K -1 "
          "/Columns "
          "37 /Rows 23 >>\r"}},
        {"bilevel-g4-minisblack",
         fixture("bilevel-g4-minisblack"),
         {"/DecodeParms << /K -1 /Columns 37 /Rows 23 /BlackIs1 true  >>\r"}},
        {"tiled-g4",
         fixture("tiled-g4"),
         {"/Im1_6 ", "/Name /Im1_1\r/Width 16\r/Height 16", "/Columns 16 /Rows 16"}},
        {"tiled-g4-edges",
         fixture("tiled-g4-edges"),
         {"/Name /Im1_6\r/Width 5\r/Height 7\r/BitsPerComponent 1\r"}},
        {"tiled-rgb",
         fixture("tiled-rgb"),
         {"/Im1_1 7 0 R /Im1_2 9 0 R /Im1_3 11 0 R /Im1_4 13 0 R \r/Im1_5 15 0 R /Im1_6 17 0 R >>\r",
          "q  7.6800 0.0000 0.0000 7.6800 0.0000 3.3600 cm /Im1_1 Do Q\r",
          "q  2.4000 0.0000 0.0000 3.3600 15.3600 0.0000 cm /Im1_6 Do Q\r",
          "/Name /Im1_6\r/Width 5\r/Height 7\r"}},
        {"tiled-cmyk", fixture("tiled-cmyk"), {"/Name /Im1_3\r/Width 5\r/Height 16\r", "/DeviceCMYK "}},
        {"tiled-planar-rgb",
         fixture("tiled-planar-rgb"),
         {"/Name /Im1_6\r/Width 5\r/Height 7\r", "/DeviceRGB "}},
        {"planar-rgb", fixture("planar-rgb"), {"/DeviceRGB "}},
        {"orientation-6",
         fixture("orientation-6"),
         {"/MediaBox [0.0000 0.0000 11.0400 17.7600] ",
          "q  0.0000 -17.7600 11.0400 0.0000 0.0000 17.7600 cm"}},
        {"tiled-orientation-6",
         fixture("tiled-orientation-6"),
         {"/MediaBox [0.0000 0.0000 11.0400 17.7600] "}},
        {"tiled-orientation-3",
         fixture("tiled-orientation-3"),
         {"/MediaBox [0.0000 0.0000 17.7600 11.0400] "}},
        {"two-pages", fixture("two-pages"), {"/Count 2 ", "/Name /Im1\r", "/Name /Im2\r"}},
    };
}

std::string FileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Each kind converts, its PDF says how its samples are to be read, and the
// PDF and its TIFF go to the test output for poppler.
TEST(PdfConvKindsTest, EveryKindConvertsWithItsColourSpace)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::vector<BYTE> tiff = kind.tiff();
        ASSERT_GT(tiff.size(), 8u);
        const std::string base = testing_support::OutputPath((std::string("pdfconv-") + kind.name).c_str());
        ASSERT_TRUE(testing_support::WriteFileBytes(base + ".tif", tiff.data(), tiff.size()));
        CRasterMemFile stream(tiff.data(), static_cast<DWORD>(tiff.size()));
        ASSERT_EQ(ConvertTiffToPdf(&stream, (base + ".pdf").c_str()), 0);
        const std::string pdf = FileText(base + ".pdf");
        size_t at = 0;
        for (const std::string& fragment : kind.fragments) {
            const size_t found = pdf.find(fragment, at);
            EXPECT_NE(found, std::string::npos) << fragment;
            if (found != std::string::npos)
                at = found + fragment.size();
        }
    }
}

namespace {

// The image stream of the first image of a PDF.
std::string FirstImageSamples(const std::string& pdf)
{
    const size_t image = pdf.find("/Subtype /Image");
    const size_t start = pdf.find("stream\r\n", image);
    const size_t end = pdf.find("\rendstream", start);
    if (image == std::string::npos || start == std::string::npos || end == std::string::npos)
        return "";
    return pdf.substr(start + 8, end - start - 8);
}

} // namespace

// CIE Lab stores a and b signed, ICC Lab offset by 128: both go into the PDF
// offset, with the full range; ITU Lab keeps its own range.
TEST(PdfConvKindsTest, LabSamplesAndRanges)
{
    const struct {
        uint16_t photometric;
        const char* range;
        unsigned char a; // what the PDF holds for a stored a of 0x10
    } cases[] = {
        {PHOTOMETRIC_CIELAB, "/Range [-128 127 -128 127] ", 0x90},
        {PHOTOMETRIC_ICCLAB, "/Range [-128 127 -128 127] ", 0x10},
        {PHOTOMETRIC_ITULAB, "/Range [-85 85 -75 124] ", 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photometric);
        std::vector<BYTE> tiff = MakeTiff(
            8, 3, [&c](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric); },
            [](uint32_t x, uint32_t, uint16_t s) { return s == 0   ? x * 8
                                                          : s == 1 ? 0x10
                                                                   : 0xF0; });
        CRasterMemFile input(tiff.data(), static_cast<DWORD>(tiff.size()));
        CRasterMemFile output;
        output.Open();
        ASSERT_EQ(ConvertTiffToPdf(&input, &output, "lab.pdf"), 0);
        const std::string pdf(reinterpret_cast<char*>(output.GetBuffer(false)), output.Size());
        EXPECT_NE(pdf.find(c.range), std::string::npos);
        const std::string samples = FirstImageSamples(pdf);
        ASSERT_EQ(samples.size(), 29u * 17u * 3u);
        for (size_t i = 0; i < 29; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i]), i * 8);
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i + 1]), c.a);
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i + 2]), c.a == 0x90 ? 0x70 : 0xF0);
        }
    }
}
