// The converter's messages: kept in the context (the last one wins) and
// never shown; an error also sets the context's error flag.
#pragma once

#include "imaging/pdf/PdfConv.h"

#include <functional>

void pdfconv_error(PDFCONV* ctx, const char* format, ...);
void pdfconv_warning(PDFCONV* ctx, const char* format, ...);
// The current page's samples, decoded and interleaved, handed to put a
// strip at a time (separate planes: all at once), ctx->datasize bytes in
// all; false on failure.
bool pdfconv_read_tiff_image(PDFCONV* ctx, TIFF* input,
                             const std::function<void(const unsigned char*, size_t)>& put);
