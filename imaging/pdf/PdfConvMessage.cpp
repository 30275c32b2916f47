/*
 * Formats a converter message into the context's message, cut to 1023 characters. pdfconv_error
 * also sets ctx->error; pdfconv_warning leaves the flag as it is.
 */
#include "imaging/pdf/PdfConvMessage.h"

#include <cstdarg>
#include <cstdio>

namespace {

void Keep(PDFCONV* ctx, const char* format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof(text), format, args);
    ctx->message = text;
}

} // namespace

void pdfconv_error(PDFCONV* ctx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Keep(ctx, format, args);
    va_end(args);
    ctx->error = 1;
}

void pdfconv_warning(PDFCONV* ctx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Keep(ctx, format, args);
    va_end(args);
}
