// TIFF to PDF conversion: one PDF page per TIFF page, each showing its image
// at the image's physical size.
//
// Call order: pdfconv_init, pdfconv_write_pdf (which reads the TIFF's pages
// with pdfconv_read_tiff_init and, page by page, pdfconv_read_tiff_data),
// pdfconv_free. ConvertTiffToPdf does all of it for a stream and a path.
//
// Input handled: strips or tiles of 1, 2, 4 or 8 bits per sample, contiguous
// or (at 8 bits) separate planes, any compression libtiff is built with;
// bilevel and grey (calibrated when the TIFF has a white point), RGB
// (calibrated when it has primary chromaticities) with or without alpha,
// palette, CMYK, YCbCr (turned into RGB), CIE, ICC and ITU Lab. A Group 4
// fax of one strip, or of tiles that fit the picture, goes into the PDF as it
// is stored; everything else is stored uncompressed. Transfer functions and
// ICC profiles come along. Other pictures are refused with a message and the
// error flag, and so is any image past PDFCONV_MAX_IMAGE_BYTES.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

class CRasterFile;

// The most bytes one image (or tile) of the PDF may hold, and so the most
// the converter takes at once for its samples.
const uint64_t PDFCONV_MAX_IMAGE_BYTES = 1ull << 30;

struct PDFCONV_PAGE {
    uint32_t number;    // page number used for sorting
    uint16_t directory; // TIFF directory index
    uint32_t object;    // the page object's number
    // the page's extra objects: a graphics state and 1 or 3 transfer
    // functions, a colour table, an ICC profile
    uint16_t transfers;
    bool palette, icc;
    // tiles: none when tilecount is 0; the edge sizes are 0 when the tiles
    // fit the picture
    uint32_t tilecount, tilewidth, tilelength, tilecountx, tilecounty, edgetilewidth, edgetilelength;
    uint32_t Extras() const
    {
        return (transfers ? 1u + transfers : 0u) + (palette ? 1u : 0u) + (icc ? 1u : 0u);
    }
    uint32_t Images() const { return tilecount ? tilecount : 1u; }
};

// How the samples of the current page reach the PDF.
enum PDFCONV_COLORSPACE { PDFCONV_GRAY, PDFCONV_RGB, PDFCONV_CMYK, PDFCONV_LAB };
enum PDFCONV_SAMPLE {
    PDFCONV_SAMPLE_NOTHING = 0,
    PDFCONV_SAMPLE_RGBA_TO_RGB = 1,  // unassociated alpha, put on white
    PDFCONV_SAMPLE_RGBAA_TO_RGB = 2, // associated alpha, put on white
    PDFCONV_SAMPLE_YCBCR_TO_RGB = 4, // through libtiff's RGBA reader
    PDFCONV_SAMPLE_LAB_SIGNED = 8,   // signed a and b made unsigned
};

struct PDFCONV {
    int error;           // 0 or 1; every failing step sets it
    std::string message; // the last message, as libtiff's handler would get it

    std::vector<PDFCONV_PAGE> pages;
    uint32_t page; // index into pages of the page being written

    // the current page's TIFF facts
    uint32_t width, length;
    uint16_t compression, bitspersample, samplesperpixel, planar, photometric, orientation, fillorder;
    float xres, yres;
    uint16_t resunit;
    tmsize_t datasize; // the bytes of the page's samples in the PDF, decoded (tiles: all of them)
    bool inverted;     // samples written with an inverting decode array
    bool bilevel;
    PDFCONV_COLORSPACE colorspace;
    bool calibrated;     // /CalGray or /CalRGB
    float whitepoint[3]; // X, Y, Z
    float calmatrix[9];  // columns red, green, blue as X, Y, Z
    int labrange[4];     // a and b
    std::vector<uint16_t> transfer[3];
    std::vector<unsigned char> palettebytes; // the colour table's components
    std::vector<unsigned char> iccprofile;
    unsigned sampleconversion; // PDFCONV_SAMPLE flags
    int passthrough;           // the stored Group 4 data go out as they are
    uint16_t outbits;          // bits per component in the PDF
    uint16_t outcomponents;    // components a pixel in the PDF

    // settings (no caller changes them)
    unsigned pdf_majorversion, pdf_minorversion;
    float defaultxres, defaultyres;
    float defaultpagewidth, defaultpagelength;
    int overrideres, overridepagesize, centimeters, fitwindow, nopassthrough;
    std::string datetime, creator, author, title, subject, keywords;
    // the most bytes one image may hold (PDFCONV_MAX_IMAGE_BYTES; tests
    // lower it) and the most the converter has held at once for samples
    uint64_t imagelimit;
    uint64_t largestbuffer;

    // the current page's PDF facts
    float imagewidth, imagelength, pagewidth, pagelength;
    float mediabox[4]; // x1, y1, x2, y2
    float imagebox[4];
    float matrix[6];                 // a, b, c, d, e, f
    std::vector<float> tilematrices; // six numbers a tile

    // the output and the bytes written to it so far
    CRasterFile* output;
    const char* outputname;
    uint64_t written;
    uint64_t streamstart; // where the data of the stream being written starts

    // object bookkeeping
    uint32_t objectcount;
    std::vector<uint64_t> offsets;
    uint32_t catalog, info, pagetree;
    uint64_t startxref;
    std::string fileid;
};

// The TIFF is read from the stream's current position. 0 when the PDF was
// written, 1 on failure; a failure leaves no file at the path.
int ConvertTiffToPdf(CRasterFile* pStream, const char* pszPath);
// The same into an output stream, named pszName in messages; what is left
// of a failed PDF in the stream is the caller's to discard. pLimit, when
// given, replaces the image size limit, and gets the most bytes the
// conversion held at once for samples.
int ConvertTiffToPdf(CRasterFile* pStream, CRasterFile* pOutput, const char* pszName,
                     uint64_t* pLimit = nullptr);

PDFCONV* pdfconv_init();
void pdfconv_free(PDFCONV* ctx);
void pdfconv_read_tiff_init(PDFCONV* ctx, TIFF* input);
void pdfconv_read_tiff_data(PDFCONV* ctx, TIFF* input);
// The whole PDF to the output; returns the bytes written, 0 on failure.
uint64_t pdfconv_write_pdf(PDFCONV* ctx, TIFF* input, CRasterFile* output, const char* outputName);

// A one-page PDF of an 8-bit RGB picture whose samples come in pieces, top
// row first, laid out as the map's TIFF is (no resolution: 300 pixels an
// inch). Call order: pdfconv_begin_rgb_page, pdfconv_write_samples until
// the width x length x 3 bytes are out, pdfconv_end_rgb_page (the bytes
// written, 0 on failure). A failure sets the context's error and message;
// what reached the output is the caller's to discard.
bool pdfconv_begin_rgb_page(PDFCONV* ctx, CRasterFile* output, const char* outputName, uint32_t width,
                            uint32_t length);
bool pdfconv_write_samples(PDFCONV* ctx, const unsigned char* data, size_t size);
uint64_t pdfconv_end_rgb_page(PDFCONV* ctx);
// The page facts of such a picture, as pdfconv_read_tiff_data reads them
// from the map's TIFF, and its page laid out.
void pdfconv_set_rgb_page(PDFCONV* ctx, uint32_t width, uint32_t length);

// Serialisation pieces, each returning the bytes it wrote.
size_t pdfconv_write_pdf_header(PDFCONV* ctx, CRasterFile* output);
size_t pdfconv_write_pdf_string(const std::string& text, CRasterFile* output);
std::string pdfconv_pdf_currenttime();
