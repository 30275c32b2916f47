/*
 * Streams a picture's rows into a one-page RGB PDF. Start creates a context and begins the page,
 * WriteRow converts rows into a sample buffer that goes out in large pieces, and Finish sends the
 * rest and ends the page. Any failure keeps the context's message and frees the context, so later
 * calls fail until Start runs again.
 */
#include "imaging/pdf/CPdfRowWriter.h"

#include "imaging/pdf/PdfConv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Samples gathered before they go out: few and large writes.
const size_t SAMPLE_BUFFER_BYTES = 1 << 20;

// Blue, green, red and a spare byte a pixel to red, green and blue. out
// has a byte to spare at the end.
void ToRgb(BYTE* out, const BYTE* pixels, int width)
{
    for (int x = 0; x < width; ++x, pixels += 4, out += 3) {
        uint32_t pixel;
        memcpy(&pixel, pixels, 4);
        // On a little-endian machine the bytes B, G, R, X load as XRGB; swapping and shifting by 8
        // leaves RGB, stored as R, G, B and a zero byte that the next pixel overwrites.
        const uint32_t rgb = __builtin_bswap32(pixel) >> 8;
        memcpy(out, &rgb, 4);
    }
}

} // namespace

CPdfRowWriter::CPdfRowWriter(const char* pszName) : m_strName(pszName) {}

CPdfRowWriter::~CPdfRowWriter()
{
    pdfconv_free(m_ctx);
}

bool CPdfRowWriter::Fail()
{
    if (m_ctx != nullptr)
        m_strError = m_ctx->message.c_str();
    pdfconv_free(m_ctx);
    m_ctx = nullptr;
    return false;
}

bool CPdfRowWriter::Start(CRasterFile* pStream, int nWidth, int nHeight)
{
    pdfconv_free(m_ctx);
    m_strError.Empty();
    m_ctx = nullptr;
    if (pStream == nullptr || nWidth <= 0 || nHeight <= 0) {
        m_strError = "Invalid input data";
        return false;
    }
    m_ctx = pdfconv_init();
    if (m_ctx == nullptr) {
        m_strError = "Out of memory";
        return false;
    }
    m_nWidth = nWidth;
    const size_t row = static_cast<size_t>(nWidth) * 3;
    // The extra byte takes ToRgb's spare write; max keeps room for one row wider than 1 MiB.
    m_samples.resize(std::max(SAMPLE_BUFFER_BYTES, row) + 1);
    m_nSamples = 0;
    if (!pdfconv_begin_rgb_page(m_ctx, pStream, m_strName, static_cast<uint32_t>(nWidth),
                                static_cast<uint32_t>(nHeight)))
        return Fail();
    return true;
}

bool CPdfRowWriter::WriteRow(const BYTE* pPixels)
{
    if (m_ctx == nullptr)
        return false;
    const size_t row = static_cast<size_t>(m_nWidth) * 3;
    // Flushing when the row and its spare byte would overflow keeps every ToRgb write inside the
    // buffer.
    if (m_nSamples + row + 1 > m_samples.size() && !Flush())
        return false;
    ToRgb(m_samples.data() + m_nSamples, pPixels, m_nWidth);
    m_nSamples += row;
    return true;
}

bool CPdfRowWriter::Flush()
{
    const bool written = pdfconv_write_samples(m_ctx, m_samples.data(), m_nSamples);
    m_nSamples = 0;
    return written || Fail();
}

bool CPdfRowWriter::Finish()
{
    if (m_ctx == nullptr)
        return false;
    if (!Flush() || pdfconv_end_rgb_page(m_ctx) == 0)
        return Fail();
    pdfconv_free(m_ctx);
    m_ctx = nullptr;
    return true;
}
