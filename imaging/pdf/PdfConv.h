// TIFF to PDF conversion: one PDF page per TIFF page, each showing its image
// at the image's physical size, the samples stored uncompressed.
//
// Call order: pdfconv_init, pdfconv_write_pdf (which reads the TIFF's pages
// with pdfconv_read_tiff_init and, page by page, pdfconv_read_tiff_data),
// pdfconv_free. ConvertTiffToPdf does all of it for a stream and a path.
//
// Input handled: strips (not tiles) of 1, 2, 4 or 8 bits per sample, grey,
// bilevel or RGB with three samples, contiguous or (at 8 bits) separate
// planes, any compression libtiff is built with. Other pictures are refused
// with a message and the error flag.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

class CRasterFile;

struct PDFCONV_PAGE {
    uint32_t number;    // page number used for sorting
    uint16_t directory; // TIFF directory index
};

struct PDFCONV {
    int error;           // 0 or 1; every failing step sets it
    std::string message; // the last message, as libtiff's handler would get it

    std::vector<PDFCONV_PAGE> pages;
    uint32_t page; // index into pages of the page being written

    // the current page's TIFF facts
    uint32_t width, length;
    uint16_t compression, bitspersample, samplesperpixel, planar, photometric, orientation;
    float xres, yres;
    uint16_t resunit;
    tmsize_t datasize;
    bool inverted; // min-is-white grey: written with a decode array
    bool rgb;      // colour space RGB, else grey

    // settings (no caller changes them)
    unsigned pdf_majorversion, pdf_minorversion;
    float defaultxres, defaultyres;
    float defaultpagewidth, defaultpagelength;
    int overrideres, overridepagesize, centimeters, fitwindow;
    std::string datetime, creator, author, title, subject, keywords;

    // the current page's PDF facts
    float imagewidth, imagelength, pagewidth, pagelength;
    float mediabox[4]; // x1, y1, x2, y2
    float imagebox[4];
    float matrix[6]; // a, b, c, d, e, f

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
// of a failed PDF in the stream is the caller's to discard.
int ConvertTiffToPdf(CRasterFile* pStream, CRasterFile* pOutput, const char* pszName);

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
