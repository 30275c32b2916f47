/*
 * Writes a TIFF one row at a time through libtiff into a CRasterFile stream. Start opens the
 * stream and sets every tag, WriteRow converts each incoming row and writes it as the next
 * scanline, and Finish flushes and closes. Any failure closes the TIFF and records the reason, and
 * later WriteRow and Finish calls then return false. Start fails while a TIFF is still open, so
 * one writer serves one picture at a time.
 */
#include "imaging/CTiffRowWriter.h"

#include "imaging/TiffStream.h"

CTiffRowWriter::~CTiffRowWriter()
{
    if (m_tiff != nullptr)
        TIFFClose(m_tiff);
}

bool CTiffRowWriter::Fail(const char* pszWhy)
{
    m_strError = pszWhy;
    if (m_tiff != nullptr)
        TIFFClose(m_tiff);
    m_tiff = nullptr;
    return false;
}

bool CTiffRowWriter::Start(CRasterFile* pStream, int nWidth, int nHeight)
{
    m_strError.Empty();
    // A height of 0 is accepted, but a width of 0 is not.
    if (m_tiff != nullptr || nWidth <= 0 || nHeight < 0)
        return Fail("Invalid input data");
    m_tiff = _TIFFOpenEx(pStream, "w");
    if (m_tiff == nullptr)
        return Fail("Cannot open the TIFF stream");
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(nWidth));
    TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(nHeight));
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    TIFFSetField(m_tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // One reusable row buffer of three bytes per pixel. Its size also gives WriteRow the width.
    m_row.assign(static_cast<size_t>(nWidth) * 3, 0);
    m_nRow = 0;
    return true;
}

bool CTiffRowWriter::WriteRow(const BYTE* pPixels)
{
    // Rows default to four bytes a pixel.
    return WriteRow(pPixels, 4);
}

bool CTiffRowWriter::WriteRow(const BYTE* pPixels, unsigned nBytesPerPixel)
{
    if (m_tiff == nullptr)
        return false;
    const size_t width = m_row.size() / 3;
    // Swaps blue and red. A pixel of bytes 10, 20, 30 (blue, green, red) is written as 30, 20, 10,
    // and any bytes beyond the third are skipped.
    for (size_t x = 0; x < width; ++x, pPixels += nBytesPerPixel) {
        m_row[3 * x] = pPixels[2];
        m_row[3 * x + 1] = pPixels[1];
        m_row[3 * x + 2] = pPixels[0];
    }
    // a stream that cannot grow any more fails the whole picture
    if (TIFFWriteScanline(m_tiff, m_row.data(), m_nRow++, 0) < 0)
        return Fail("Error writing the TIFF stream");
    return true;
}

bool CTiffRowWriter::Finish()
{
    if (m_tiff == nullptr)
        return false;
    // the directory is written on close; TIFFFlush reports whether that worked
    const bool flushed = TIFFFlush(m_tiff) == 1;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    if (!flushed)
        m_strError = "Error writing the TIFF stream";
    return flushed;
}
