// libpng leaves an error by a long jump: every call into it stands behind a
// setjmp of its own member function.
#include "imaging/CPngRowWriter.h"

#include "imaging/CRasterFile.h"
#include "imaging/OutputSpace.h"

#include <zlib.h>

#include <cstring>

namespace {

// 96 dots per inch, in pixels per metre.
const png_uint_32 PIXELS_PER_METRE = 3780;

struct Output {
    CRasterFile* stream;
    unsigned long long written;
};

void PutBytes(png_structp png, png_bytep data, size_t size)
{
    Output* out = static_cast<Output*>(png_get_io_ptr(png));
    out->written += size;
    if (!OutputSpaceAllows(out->written) || out->stream->Write(data, 1, static_cast<DWORD>(size)) != size)
        png_error(png, "Output file write error --- out of disk space?");
}

void FlushBytes(png_structp png)
{
    Output* out = static_cast<Output*>(png_get_io_ptr(png));
    if (!out->stream->Flush())
        png_error(png, "Output file write error --- out of disk space?");
}

void KeepMessage(png_structp png, png_const_charp message)
{
    char* text = static_cast<char*>(png_get_error_ptr(png));
    strncpy(text, message, 255);
    text[255] = '\0';
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

} // namespace

CPngRowWriter::~CPngRowWriter()
{
    Destroy();
}

void CPngRowWriter::Destroy()
{
    if (m_png != nullptr) {
        delete static_cast<Output*>(png_get_io_ptr(m_png));
        png_destroy_write_struct(&m_png, &m_info);
    }
    m_png = nullptr;
    m_info = nullptr;
}

bool CPngRowWriter::Start(CRasterFile* pStream, int nWidth, int nHeight)
{
    Destroy();
    m_strError.Empty();
    if (pStream == nullptr || nWidth <= 0 || nHeight <= 0) {
        m_strError = "Invalid input data";
        return false;
    }
    m_message[0] = '\0';
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, m_message, KeepMessage, IgnoreWarning);
    if (m_png == nullptr || (m_info = png_create_info_struct(m_png)) == nullptr) {
        m_strError = "Failed to create PNG structure";
        Destroy();
        return false;
    }
    png_set_write_fn(m_png, new Output{pStream, 0}, PutBytes, FlushBytes);
    if (setjmp(png_jmpbuf(m_png))) {
        m_strError = m_message;
        Destroy();
        return false;
    }
    // the format's own limits, not the library's default guard for readers
    png_set_user_limits(m_png, MAX_SIDE, MAX_SIDE);
    png_set_IHDR(m_png, m_info, static_cast<png_uint_32>(nWidth), static_cast<png_uint_32>(nHeight), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white = {0, 255, 255, 255, 255};
    png_set_bKGD(m_png, m_info, &white);
    png_set_pHYs(m_png, m_info, PIXELS_PER_METRE, PIXELS_PER_METRE, PNG_RESOLUTION_METER);
    // A map is mostly paper: runs of white, and rows like the row above.
    // Run-length deflate of the difference to the row above packs it well
    // at several times the speed of the default settings.
    png_set_compression_level(m_png, Z_BEST_SPEED);
    png_set_compression_strategy(m_png, Z_RLE);
    png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(m_png, m_info);
    // rows come as blue, green, red and a byte to drop
    png_set_bgr(m_png);
    png_set_filler(m_png, 0, PNG_FILLER_AFTER);
    return true;
}

bool CPngRowWriter::WriteRow(const BYTE* pPixels)
{
    if (m_png == nullptr)
        return false;
    if (setjmp(png_jmpbuf(m_png))) {
        m_strError = m_message;
        Destroy();
        return false;
    }
    png_write_row(m_png, const_cast<BYTE*>(pPixels));
    return true;
}

bool CPngRowWriter::Finish()
{
    if (m_png == nullptr)
        return false;
    if (setjmp(png_jmpbuf(m_png))) {
        m_strError = m_message;
        Destroy();
        return false;
    }
    png_write_end(m_png, m_info);
    Destroy();
    return true;
}
