// Every kind of TIFF the PDF converter takes: files other programs made
// (tests/imaging/data/tiff, see make-tiff-fixtures.py there) and kinds
// those programs cannot write, made here with libtiff. Each PDF goes to the
// test output with its TIFF, where check-pdfconv-output.py renders it with
// poppler and compares it with the TIFF's own pixels.
#include "PdfConvTiffs.h"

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

using namespace pdfconv_tiffs;

// One case of the table: the name labels the trace and the output files, `tiff` builds fresh bytes
// each time it is called, and every entry of `fragments` must occur in the PDF, each one found
// after the end of the one before it.
struct Kind {
    const char* name;
    std::function<std::vector<BYTE>()> tiff;
    std::vector<std::string> fragments; // in the PDF, in this order
};

// Fixture kinds read their bytes by name, the others call the builders of PdfConvTiffs.h. Each
// fragment pins exact PDF text, carriage returns and object numbers included, so a change in how
// the writer orders or spaces its objects shows up here. Orientation 6 turns the picture a quarter
// turn, so its media box is 11.04 × 17.76, where tiled-orientation-3, a half turn, keeps 17.76 ×
// 11.04.
std::vector<Kind> Kinds()
{
    const auto fixture = [](const char* name) { return [name] { return FixtureBytes(name); }; };
    const std::string cr = "\r";
    // In the indexed kinds the colour table is entries × 3 bytes and the highest index is entries
    // - 1: 256 entries give /Length 768 and 255, 16 give /Length 48 and 15. In tiled-rgb the
    // picture splits into 16-pixel tiles, three across and two down, Im1_1 to Im1_6; the corner
    // tile Im1_6 is 5 × 7, drawn at x 15.36, two 7.68-point tiles in, while the upper row starts
    // 3.36 points up, the bottom row's height, so the picture is 37 × 23.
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

// Reads the whole file into a string byte for byte, so binary sample data and zero bytes stay in
// place and find can search past them.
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
    // Each kind's TIFF is written out before it is converted, so it is kept for inspection even
    // when the conversion's assertion stops the test.
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::vector<BYTE> tiff = kind.tiff();
        ASSERT_GT(tiff.size(), 8u);
        // The .tif and the .pdf share this base path from OutputPath, named after the kind.
        const std::string base = testing_support::OutputPath((std::string("pdfconv-") + kind.name).c_str());
        ASSERT_TRUE(testing_support::WriteFileBytes(base + ".tif", tiff.data(), tiff.size()));
        CRasterMemFile stream(tiff.data(), static_cast<DWORD>(tiff.size()));
        // This overload writes the PDF to the path and returns 0 on success; the file is then read
        // back whole.
        ASSERT_EQ(ConvertTiffToPdf(&stream, (base + ".pdf").c_str()), 0);
        const std::string pdf = FileText(base + ".pdf");
        // `at` moves past each match, so fragments must occur in the listed order without
        // overlapping; a missing fragment is reported and leaves `at` where it was, so the rest
        // are still looked for.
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
    // The first image dictionary is found, then the next "stream\r\n" after it; the samples run
    // from there to "\rendstream". A search started at npos returns npos, so a missing marker
    // anywhere falls through to the empty result.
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
    // Every case stores a as 0x10 and b as 0xF0. CIE Lab reads them as signed, +16 and -16, and
    // adding 128 gives 0x90 and 0x70; ICC and ITU Lab samples pass through as 0x10 and 0xF0.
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
        // L counts up by 8 along each row, so the first row's 29 values 0, 8, ..., 224 all fit in
        // a byte and show L passing through unchanged; a and b are the same in every pixel.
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
        // The image stream holds 29 × 17 pixels of three bytes, 1479 bytes, uncompressed, so the
        // samples can be checked by offset; only the first row's are.
        ASSERT_EQ(samples.size(), 29u * 17u * 3u);
        for (size_t i = 0; i < 29; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i]), i * 8);
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i + 1]), c.a);
            EXPECT_EQ(static_cast<unsigned char>(samples[3 * i + 2]), c.a == 0x90 ? 0x70 : 0xF0);
        }
    }
}
