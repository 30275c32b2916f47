// CJpegRowWriter: a baseline RGB JPEG at a given quality, written as the
// rows come.
#pragma once

#include "imaging/CPictureRowWriter.h"
#include "imaging/JpegDestination.h"

#include <vector>

class CJpegRowWriter : public CPictureRowWriter {
public:
    explicit CJpegRowWriter(int nQuality) : m_nQuality(nQuality) {}
    ~CJpegRowWriter() override;
    CJpegRowWriter(const CJpegRowWriter&) = delete;
    CJpegRowWriter& operator=(const CJpegRowWriter&) = delete;

    // The longest side libjpeg writes.
    static const int MAX_SIDE = JPEG_MAX_DIMENSION;

    bool Start(CRasterFile* pStream, int nWidth, int nHeight) override;
    bool WriteRow(const BYTE* pPixels) override;
    bool Finish() override;

private:
    bool Fail();
    int m_nQuality;
    bool m_bStarted = false;
    jpeg_compress_struct m_info = {};
    JumpingErrorManager m_errors = {};
    std::vector<BYTE> m_row;
};
