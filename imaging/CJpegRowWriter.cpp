// libjpeg leaves an error by a long jump: every call into it stands behind
// a setjmp of its own member function.
#include "imaging/CJpegRowWriter.h"

CJpegRowWriter::~CJpegRowWriter()
{
    if (m_bStarted)
        jpeg_destroy_compress(&m_info);
}

// Reached only after a long jump: keeps libjpeg's message, frees the compressor and clears
// m_bStarted so the destructor frees nothing twice.
bool CJpegRowWriter::Fail()
{
    m_strError = m_errors.message;
    jpeg_destroy_compress(&m_info);
    m_bStarted = false;
    return false;
}

bool CJpegRowWriter::Start(CRasterFile* pStream, int nWidth, int nHeight)
{
    m_strError.Empty();
    if (pStream == nullptr || nWidth <= 0 || nHeight <= 0 || m_nQuality < 0 || m_nQuality > 100 ||
        m_bStarted) {
        m_strError = "Invalid input data";
        return false;
    }
    UseJumpingErrors(&m_info, &m_errors);
    // Returns zero now; a libjpeg error raised by any call below comes back here with a nonzero
    // value.
    if (setjmp(m_errors.back))
        return Fail();
    jpeg_create_compress(&m_info);
    // Set right after creation so that a later failure or the destructor destroys what was
    // created.
    m_bStarted = true;
    UseCheckedFile(&m_info, pStream);
    m_info.image_width = static_cast<JDIMENSION>(nWidth);
    m_info.image_height = static_cast<JDIMENSION>(nHeight);
    m_info.input_components = 3;
    m_info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&m_info);
    jpeg_set_quality(&m_info, m_nQuality, TRUE);
    jpeg_start_compress(&m_info, TRUE);
    m_row.resize(static_cast<size_t>(nWidth) * 3);
    return true;
}

bool CJpegRowWriter::WriteRow(const BYTE* pPixels)
{
    if (!m_bStarted)
        return false;
    const size_t width = m_row.size() / 3;
    // Each input pixel is four bytes, blue, green, red and spare; the JPEG row takes three, red
    // first.
    for (size_t x = 0; x < width; ++x, pPixels += 4) {
        m_row[3 * x] = pPixels[2];
        m_row[3 * x + 1] = pPixels[1];
        m_row[3 * x + 2] = pPixels[0];
    }
    if (setjmp(m_errors.back))
        return Fail();
    JSAMPROW row = m_row.data();
    jpeg_write_scanlines(&m_info, &row, 1);
    return true;
}

bool CJpegRowWriter::Finish()
{
    if (!m_bStarted)
        return false;
    if (setjmp(m_errors.back))
        return Fail();
    jpeg_finish_compress(&m_info);
    jpeg_destroy_compress(&m_info);
    // Cleared so the destructor skips the destroy and Start accepts a new picture.
    m_bStarted = false;
    return true;
}
