// The converter's messages: kept in the context (the last one wins) and
// never shown; an error also sets the context's error flag.
#pragma once

#include "imaging/pdf/PdfConv.h"

#include <functional>

void pdfconv_error(PDFCONV* ctx, const char* format, ...);
void pdfconv_warning(PDFCONV* ctx, const char* format, ...);
// The samples of one image of the current page (the page's picture, or
// its tile number `tile` counted from 0) as they go into the PDF, handed to
// put in pieces: for a picture decoded in strips ctx->datasize bytes in all,
// for a Group 4 fax the data as stored; false on failure.
bool pdfconv_read_tiff_image(PDFCONV* ctx, TIFF* input, uint32_t tile,
                             const std::function<void(const unsigned char*, size_t)>& put);
// The size in pixels of image `tile` of the current page, and where it
// goes: its placement matrix.
void pdfconv_image_box(const PDFCONV* ctx, uint32_t tile, uint32_t& width, uint32_t& length, float* matrix);
