/*
 * Tests the TIFF-to-PDF converter three ways: pdfconv_write_pdf run on an open TIFF handle, the
 * file-level ConvertTiffToPdf, and CPdfRowWriter fed picture rows. MakeTiff builds TIFFs in
 * memory, one directory per PageSpec, and ConvertTiff runs a context through init, write and free,
 * keeping the PDF text, error, message and byte count. The checks compare a whole PDF byte for
 * byte, pick values out with Between, and match the row writer against the converter's PDF of the
 * same rows' TIFF. Cases that limit output with SimulateOutputSpace put it back with -1
 * afterwards.
 */
#include "imaging/pdf/PdfConv.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/CTiffRowWriter.h"
#include "imaging/OutputSpace.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/CPdfRowWriter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

// Defaults make a 4 × 2 RGB page of 8-bit samples; pageNumber below 0, unit 0, xres 0 and an empty
// software each leave their field out, and yres is written only alongside a positive xres.
struct PageSpec {
    uint32_t width = 4, height = 2;
    uint16_t bits = 8, samples = 3, photometric = PHOTOMETRIC_RGB;
    int pageNumber = -1; // no page-number field
    float xres = 0, yres = 0;
    uint16_t unit = 0; // no unit field
    std::string software;
};

// Each spec becomes one directory with one row per strip; every byte of every row is the page
// width cut to a byte, so a width of 400 writes 144.
std::vector<BYTE> MakeTiff(const std::vector<PageSpec>& pages)
{
    CRasterMemFile stream;
    stream.Open();
    TIFF* tiff = _TIFFOpenEx(&stream, "w");
    for (const PageSpec& p : pages) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, p.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, p.samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
        // The page-number tag takes two values, the page and the page count; the count is written
        // as 0.
        if (p.pageNumber >= 0)
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(p.pageNumber), 0);
        if (p.xres > 0) {
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, p.xres);
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, p.yres);
        }
        if (p.unit)
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, p.unit);
        if (!p.software.empty())
            TIFFSetField(tiff, TIFFTAG_SOFTWARE, p.software.c_str());
        // TIFFScanlineSize is asked after the fields are set, so the row fits the spec: the
        // default 4 pixels × 3 samples × 8 bits give 12 bytes.
        std::vector<BYTE> row(TIFFScanlineSize(tiff), static_cast<BYTE>(p.width));
        for (uint32_t y = 0; y < p.height; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    // The size is read before the buffer is taken with GetBuffer(true); the bytes are copied and
    // that buffer is freed here.
    const long size = stream.Size();
    BYTE* bytes = stream.GetBuffer(true);
    std::vector<BYTE> out(bytes, bytes + size);
    free(bytes);
    return out;
}

struct TiffConversion {
    std::string pdf;
    std::string message;
    int error = 0;
    uint64_t written = 0;
};

// A TIFF that libtiff cannot open returns the default result: an empty PDF, error 0 and nothing
// written.
TiffConversion ConvertTiff(std::vector<BYTE> tiffBytes)
{
    TiffConversion result;
    CRasterMemFile input(tiffBytes.data(), static_cast<DWORD>(tiffBytes.size()));
    TIFF* tiff = _TIFFOpenEx(&input, "r");
    if (!tiff)
        return result;
    CRasterMemFile output;
    output.Open();
    PDFCONV* ctx = pdfconv_init();
    result.written = pdfconv_write_pdf(ctx, tiff, &output, "out.pdf");
    // The message is copied before pdfconv_free releases the context that holds it.
    result.message = ctx->message;
    result.error = ctx->error;
    pdfconv_free(ctx);
    TIFFClose(tiff);
    const long size = output.Size();
    BYTE* bytes = output.GetBuffer(true);
    // Only a non-null buffer is copied; free of a null pointer does nothing.
    if (bytes)
        result.pdf.assign(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    return result;
}

// Returns the text between the first `from` and the next `to` after it, or empty when either is
// missing: Between("/MediaBox [0 0 4 2]", "/MediaBox [", "]") gives "0 0 4 2". An empty result
// cannot tell a missing key from an empty value.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from);
    if (a == std::string::npos)
        return "";
    const size_t b = text.find(to, a + from.size());
    return b == std::string::npos ? "" : text.substr(a + from.size(), b - a - from.size());
}

std::string MediaBox(const std::string& pdf)
{
    return Between(pdf, "/MediaBox [", "]");
}

} // namespace

TEST(PdfConvTest, MapPictureGoldenBytes)
{
    // the render's 32-bit rows, bottom-up, through the map's TIFF
    std::vector<BYTE> pixels(100 * 50 * 4);
    // The fill i × 13 + i / 401, cut to a byte, makes neighbouring bytes differ, so a swapped
    // channel or row shows up.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 13 + i / 401);
    CRasterMemFile tiff;
    tiff.Open();
    // WriteDibAsTiff must return 5000, which is 100 × 50.
    ASSERT_EQ(WriteDibAsTiff(&tiff, 100, 50, 100, 32, 4, pixels.data()), 5000u);
    const long tiffSize = tiff.Size();
    BYTE* tiffBytes = tiff.GetBuffer(true);
    const TiffConversion c = ConvertTiff(std::vector<BYTE>(tiffBytes, tiffBytes + tiffSize));
    free(tiffBytes);
    ASSERT_EQ(c.error, 0) << c.message;

    // The expected samples take the source rows from the last up (PDF row y is source row 49 - y)
    // and bytes 2, 1, 0 of each pixel, dropping the fourth: 100 × 50 × 3 = 15000 bytes, the length
    // in object 8.
    std::string rgb;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            const BYTE* p = &pixels[((49 - y) * 100 + x) * 4];
            rgb += static_cast<char>(p[2]);
            rgb += static_cast<char>(p[1]);
            rgb += static_cast<char>(p[0]);
        }
    // The date and identifier change with each run, so they are checked for shape and then spliced
    // into the expected text.
    const std::string date = Between(c.pdf, "/CreationDate (", ")");
    EXPECT_TRUE(std::regex_match(date, std::regex("D:[0-9]{14}"))) << date;
    const std::string id = Between(c.pdf, "/ID[<", ">");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{32}"))) << id;

    // 24 × 12 points is 100 × 50 pixels at 300 per inch: 100 / 300 × 72 = 24 and 50 / 300 × 72 =
    // 12.
    const std::string content = "q  24.0000 0.0000 0.0000 12.0000 0.0000 0.0000 cm /Im1 Do Q\r";
    // Objects 1 to 8 in the order written; 6 and 8 hold the lengths of streams 5 and 7 as separate
    // objects, 6 being the byte count of the content line.
    const std::string objects[] = {
        "1 0 obj\r<< \r/Type /Catalog \r/Pages 3 0 R \r>>\rendobj\r",
        "2 0 obj\r<< \r/CreationDate (" + date + ")\r/ModDate (" + date +
            ")\r/Producer (libtiff / pdfconv - 20031226 / d)\r>> \rendobj\r",
        "3 0 obj\r<< \r/Type /Pages \r/Kids [ 4 0 R ] \r/Count 1 \r>> \rendobj\r",
        "4 0 obj\r<<\r/Type /Page \r/Parent 3 0 R \r/MediaBox [0.0000 0.0000 24.0000 12.0000] \r/Contents 5 "
        "0 R "
        "\r/Resources << \r/XObject <<\r/Im1 7 0 R >>\r/ProcSet [ /ImageC ]\r>>\r>>\rendobj\r",
        "5 0 obj\r<< \r/Length 6 0 R \r >>\rstream\r\n" + content + "\rendstream\rendobj\r",
        "6 0 obj\r" + std::to_string(content.size()) + "\rendobj\r",
        "7 0 obj\r<< \r/Length 8 0 R \r/Type /XObject \r/Subtype /Image \r/Name /Im1\r/Width 100\r/Height 50"
        "\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB \r >>\rstream\r\n" +
            rgb + "\rendstream\rendobj\r",
        "8 0 obj\r15000\rendobj\r",
    };
    std::string expected = "%PDF-1.1 \r%\xE2\xE3\xCF\xD3\r\n";
    // The table has 9 entries, the free entry 0 and the 8 objects; each entry is 20 bytes: a
    // 10-digit offset, a space, a 5-digit generation, a space, the flag and "\r\n".
    std::string xref = "xref\r0 9 \r0000000000 65535 f\r\n";
    for (const std::string& object : objects) {
        char entry[32];
        // The offset is taken before the object is appended, so each entry points at its object's
        // first byte.
        snprintf(entry, sizeof(entry), "%.10u 00000 n\r\n", static_cast<unsigned>(expected.size()));
        xref += entry;
        expected += object;
    }
    // startxref is the offset of "xref", the length of header and objects together.
    const size_t startxref = expected.size();
    expected += xref;
    expected += "trailer\r<<\r/Size 9\r/Root 1 0 R \r/Info 2 0 R \r/ID[<" + id + "><" + id +
                ">]\r>>\rstartxref\r" + std::to_string(startxref) + "\r%%EOF\r";
    // Sizes are compared first for a readable failure; the full comparison goes through
    // EXPECT_TRUE so a mismatch does not print both PDFs, and the returned count must equal the
    // bytes produced.
    EXPECT_EQ(c.pdf.size(), expected.size());
    EXPECT_TRUE(c.pdf == expected);
    EXPECT_EQ(c.written, expected.size());
    EXPECT_EQ(expected.find("1 0 obj"), 17u);
}

// Every PDF used to carry one and the same identifier.
TEST(PdfConvTest, EachPdfGetsItsOwnIdentifier)
{
    // Both conversions read the same TIFF, so only the identifier's making can set them apart; it
    // must be 32 characters and differ between the two.
    const std::vector<BYTE> tiff = MakeTiff({PageSpec()});
    const std::string a = Between(ConvertTiff(tiff).pdf, "/ID[<", ">");
    const std::string b = Between(ConvertTiff(tiff).pdf, "/ID[<", ">");
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
}

TEST(PdfConvTest, StringsAreEscaped)
{
    // Parentheses and backslashes get a backslash; a newline and bytes 0x7F and up become three
    // octal digits: 0x0A gives \012, 0x7F \177, 0xC4 \304, 0xE3 \343. The empty string writes
    // "()", and the return value is the byte count written.
    const struct {
        std::string text, written;
    } cases[] = {{"a(b)", "(a\\(b\\))"},
                 {std::string("x\ny"), "(x\\012y)"},
                 {"back\\", "(back\\\\)"},
                 {"\x7F\xC4\xE3", "(\\177\\304\\343)"},
                 {"", "()"}};
    for (const auto& c : cases) {
        CRasterMemFile out;
        out.Open();
        EXPECT_EQ(pdfconv_write_pdf_string(c.text, &out), c.written.size());
        BYTE* bytes = out.GetBuffer(false);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), out.Size()), c.written);
    }
}

TEST(PdfConvTest, PageSizeFollowsTheResolution)
{
    // A 400 × 200 page: with no resolution, 300 per inch gives 400 / 300 × 72 = 96 by 48; at 72
    // per inch points equal pixels; at 100 per centimetre, 254 per inch, 400 / 254 × 72 = 113.3858
    // and 200 / 254 × 72 = 56.6929.
    const struct {
        float res;
        uint16_t unit;
        const char* box;
    } cases[] = {
        {0, 0, "0.0000 0.0000 96.0000 48.0000"}, // no resolution: 300 per inch
        {72, RESUNIT_INCH, "0.0000 0.0000 400.0000 200.0000"},
        {100, RESUNIT_CENTIMETER, "0.0000 0.0000 113.3858 56.6929"}, // 254 per inch
    };
    for (const auto& c : cases) {
        PageSpec page;
        page.width = 400;
        page.height = 200;
        page.xres = page.yres = c.res;
        page.unit = c.unit;
        const TiffConversion conversion = ConvertTiff(MakeTiff({page}));
        EXPECT_EQ(MediaBox(conversion.pdf), c.box) << c.res;
    }
}

// The page numbered 2 is written first, yet the page of width 10, numbered 1, becomes Im1. Each
// page takes five objects, as 4 to 8 in the golden PDF, so pages are objects 4, 9, ..., 44; the
// nine-page list breaks its line after the eighth entry, 39, leaving 44 on the next.
TEST(PdfConvTest, PagesAreSortedByTheirNumbersAndListedEightALine)
{
    PageSpec second, first;
    second.width = 20;
    second.pageNumber = 2;
    first.width = 10;
    first.pageNumber = 1;
    const TiffConversion two = ConvertTiff(MakeTiff({second, first}));
    ASSERT_EQ(two.error, 0) << two.message;
    EXPECT_NE(two.pdf.find("/Kids [ 4 0 R 9 0 R ] \r/Count 2 \r"), std::string::npos);
    EXPECT_EQ(Between(two.pdf, "/Name /Im1\r/Width ", "\r"), "10");
    EXPECT_EQ(Between(two.pdf, "/Name /Im2\r/Width ", "\r"), "20");

    const TiffConversion nine = ConvertTiff(MakeTiff(std::vector<PageSpec>(9)));
    ASSERT_EQ(nine.error, 0) << nine.message;
    EXPECT_NE(nine.pdf.find("39 0 R \r44 0 R ] \r/Count 9 \r"), std::string::npos);
}

// A min-is-white page gets the grey procedure set and a Decode of [ 1 0 ], which turns its samples
// round.
TEST(PdfConvTest, GreyPagesUseTheGreyProcedureSet)
{
    PageSpec grey;
    grey.samples = 1;
    grey.photometric = PHOTOMETRIC_MINISWHITE;
    const TiffConversion c = ConvertTiff(MakeTiff({grey}));
    ASSERT_EQ(c.error, 0) << c.message;
    EXPECT_NE(c.pdf.find("/ProcSet [ /ImageB ]"), std::string::npos);
    EXPECT_NE(c.pdf.find("/ColorSpace /DeviceGray \r/Decode [ 1 0 ] \r"), std::string::npos);
}

// Each picture is refused before any output: error 1, 0 bytes written, and exactly its message.
TEST(PdfConvTest, UnsupportedPicturesFailWithTheirReason)
{
    PageSpec sixteen;
    sixteen.bits = 16;
    PageSpec cmyk;
    cmyk.samples = 3;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    PageSpec logl;
    logl.samples = 1;
    logl.photometric = PHOTOMETRIC_LOGL;
    PageSpec rgb2;
    rgb2.samples = 2;
    const struct {
        PageSpec page;
        const char* message;
    } cases[] = {{sixteen, "No support for TIFF IMAGE with 16 bits per sample"},
                 {cmyk, "No support for TIFF IMAGE because it has 3 samples per pixel"},
                 {logl, "No support for TIFF IMAGE with photometric interpretation LogL/LogLuv"},
                 {rgb2, "No support for RGB image TIFF IMAGE with 2 samples per pixel"}};
    for (const auto& c : cases) {
        const TiffConversion conversion = ConvertTiff(MakeTiff({c.page}));
        EXPECT_EQ(conversion.error, 1);
        EXPECT_EQ(conversion.written, 0u);
        EXPECT_EQ(conversion.message, c.message);
    }
}

// A TIFF text longer than 511 characters used to lose its terminator.
TEST(PdfConvTest, LongTiffTextsAreCutAndTerminated)
{
    // A 600-character Software text comes out as /Creator holding its first 511 characters and
    // then the closing parenthesis.
    PageSpec page;
    page.software = std::string(600, 'w');
    const TiffConversion c = ConvertTiff(MakeTiff({page}));
    ASSERT_EQ(c.error, 0) << c.message;
    EXPECT_NE(c.pdf.find("/Creator (" + std::string(511, 'w') + ")\r"), std::string::npos);
}

// A path that cannot be opened used to send the PDF to standard output and
// report success; a stream without a TIFF was read through a null handle.
TEST(PdfConvTest, ConvertFailsWithoutWritingAnything)
{
    // ConvertTiffToPdf must return 1 for a path in a folder that does not exist, an empty path,
    // bytes that are not a TIFF, a null stream, an unsupported picture and output that runs out
    // after 300 bytes; where a path could be written, no file may be left. The same TIFF then
    // converts to a file that starts with the version line.
    TempDir dir;
    std::vector<BYTE> tiff = MakeTiff({PageSpec()});
    {
        CRasterMemFile stream(tiff.data(), static_cast<DWORD>(tiff.size()));
        EXPECT_EQ(ConvertTiffToPdf(&stream, dir.File("missing\\out.pdf").c_str()), 1);
        CRasterMemFile again(tiff.data(), static_cast<DWORD>(tiff.size()));
        EXPECT_EQ(ConvertTiffToPdf(&again, ""), 1);
    }
    {
        BYTE junk[64] = {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'};
        CRasterMemFile stream(junk, sizeof(junk));
        const std::string path = dir.File("junk.pdf");
        EXPECT_EQ(ConvertTiffToPdf(&stream, path.c_str()), 1);
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(ConvertTiffToPdf(nullptr, path.c_str()), 1);
    }
    {
        PageSpec sixteen;
        sixteen.bits = 16;
        std::vector<BYTE> bad = MakeTiff({sixteen});
        CRasterMemFile stream(bad.data(), static_cast<DWORD>(bad.size()));
        const std::string path = dir.File("sixteen.pdf");
        EXPECT_EQ(ConvertTiffToPdf(&stream, path.c_str()), 1);
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    {
        // a disk that fills up halfway
        const std::string path = dir.File("full.pdf");
        CRasterMemFile stream(tiff.data(), static_cast<DWORD>(tiff.size()));
        // The output limit is put back with -1 before the file check, so the conversions after it
        // are not limited.
        SimulateOutputSpace(300);
        EXPECT_EQ(ConvertTiffToPdf(&stream, path.c_str()), 1);
        SimulateOutputSpace(-1);
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    CRasterMemFile stream(tiff.data(), static_cast<DWORD>(tiff.size()));
    const std::string path = dir.File("good.pdf");
    EXPECT_EQ(ConvertTiffToPdf(&stream, path.c_str()), 0);
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 17u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "%PDF-1.1");
}

namespace {

// A picture's 32-bit rows, top row first: bytes that differ from pixel to
// pixel and row to row, with the fourth byte set (it must not show).
std::vector<DWORD> RowsOf(int width, int height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<DWORD>(i * 2654435761u) | 0xFF000000u;
    return pixels;
}

// Writes `rows` rows rather than `height`, so callers can give too few or too many; row y starts
// at pixel y × width, so `pixels` must hold at least `rows` rows. The first false return ends the
// writing and is passed back.
bool WriteRows(CPictureRowWriter& writer, CRasterFile* stream, const std::vector<DWORD>& pixels, int width,
               int height, int rows)
{
    if (!writer.Start(stream, width, height))
        return false;
    for (int y = 0; y < rows; ++y)
        if (!writer.WriteRow(reinterpret_cast<const BYTE*>(&pixels[static_cast<size_t>(y) * width])))
            return false;
    return writer.Finish();
}

// Copies the stream's bytes into a string without taking the buffer, unlike the GetBuffer(true)
// and free pairs above.
std::string Contents(CRasterMemFile& stream)
{
    BYTE* bytes = stream.GetBuffer(false);
    return std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(stream.Size()));
}

// The PDF with its dates and file identifier blanked.
std::string WithoutDateAndId(std::string pdf)
{
    // Every occurrence of each key has the text after it, up to ')' or ']', turned to '#', keeping
    // the length, so two PDFs can be compared whole; for "/ID[<" this covers both identifiers and
    // the "><" between them.
    for (const char* key : {"/CreationDate (D:", "/ModDate (D:", "/ID[<"})
        for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
            for (size_t i = at + strlen(key); i < pdf.size() && pdf[i] != ')' && pdf[i] != ']'; ++i)
                pdf[i] = '#';
    return pdf;
}

} // namespace

// The PDF written from rows is the one the converter makes of the rows'
// TIFF, for a single pixel, odd sizes and rows past the writer's buffer.
TEST(PdfConvTest, RowsMakeThePdfOfTheirTiff)
{
    const struct {
        int width, height;
    } cases[] = {{1, 1}, {100, 50}, {3, 7}, {700, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<DWORD> pixels = RowsOf(c.width, c.height);
        CRasterMemFile tiff;
        tiff.Open();
        CTiffRowWriter tiffRows;
        // The rows go once through CTiffRowWriter and the converter, and once straight through
        // CPdfRowWriter; the two PDFs must match apart from dates and identifiers, which are
        // checked for shape on their own.
        ASSERT_TRUE(WriteRows(tiffRows, &tiff, pixels, c.width, c.height, c.height));
        const TiffConversion converted =
            ConvertTiff(std::vector<BYTE>(tiff.GetBuffer(false), tiff.GetBuffer(false) + tiff.Size()));
        ASSERT_EQ(converted.error, 0) << converted.message;

        CRasterMemFile direct;
        direct.Open();
        CPdfRowWriter pdfRows("out.pdf");
        ASSERT_TRUE(WriteRows(pdfRows, &direct, pixels, c.width, c.height, c.height)) << pdfRows.GetError();
        const std::string pdf = Contents(direct);
        // Blanking keeps lengths, so equal sizes are required before the blanked texts are
        // compared.
        EXPECT_EQ(pdf.size(), converted.pdf.size());
        EXPECT_TRUE(WithoutDateAndId(pdf) == WithoutDateAndId(converted.pdf));
        EXPECT_TRUE(std::regex_match(Between(pdf, "/CreationDate (", ")"), std::regex("D:[0-9]{14}")));
        EXPECT_TRUE(std::regex_match(Between(pdf, "/ID[<", ">"), std::regex("[0-9A-F]{32}")));
    }
}

// A disk that fills up at any point, and rows short of or past the picture:
// false, with the reason.
TEST(PdfConvTest, RowFailuresComeBackWithAReason)
{
    // The samples of 700 × 600 take 3 × 700 × 600 = 1,260,000 bytes; the limits fail output before
    // anything, after a hundred bytes, part way into the samples (1 << 20 is 1,048,576) and 600
    // bytes past the sample count.
    const int width = 700, height = 600; // samples in two pieces
    // One row more than the picture is built so the case that writes height + 1 rows has a row to
    // read.
    const std::vector<DWORD> pixels = RowsOf(width, height + 1);
    const struct {
        long long space;
        int rows;
        const char* message;
    } cases[] = {
        {0, height, "Error writing to output PDF out.pdf"},
        {100, height, "Error writing to output PDF out.pdf"},
        {1 << 20, height, "Error writing to output PDF out.pdf"},
        {3ll * width * height + 600, height, "Error writing to output PDF out.pdf"},
        {-1, height - 1, "Fewer samples than the image of out.pdf holds"},
        {-1, height + 1, "More samples than the image of out.pdf holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.space) + " bytes, " + std::to_string(c.rows) + " rows");
        CRasterMemFile stream;
        stream.Open();
        CPdfRowWriter writer("out.pdf");
        // Each case's limit is put back with -1 right after writing, before the checks run.
        SimulateOutputSpace(c.space);
        const bool written = WriteRows(writer, &stream, pixels, width, height, c.rows);
        SimulateOutputSpace(-1);
        EXPECT_FALSE(written);
        EXPECT_STREQ(writer.GetError(), c.message);
    }
    // Start refuses a null stream and leaves its reason for GetError.
    CPdfRowWriter writer("out.pdf");
    EXPECT_FALSE(writer.Start(nullptr, 10, 10));
    EXPECT_STREQ(writer.GetError(), "Invalid input data");
}
