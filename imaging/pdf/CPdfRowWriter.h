// CPdfRowWriter: the map's PDF straight from its rows: one page, one
// uncompressed RGB image, the very bytes the PDF writer makes of the map's
// TIFF (apart from the date and the file identifier), without the TIFF.
#pragma once

#include "imaging/CPictureRowWriter.h"

#include <vector>

struct PDFCONV;

class CPdfRowWriter : public CPictureRowWriter {
public:
    // The output's name, for messages.
    explicit CPdfRowWriter(const char* pszName);
    ~CPdfRowWriter() override;
    CPdfRowWriter(const CPdfRowWriter&) = delete;
    CPdfRowWriter& operator=(const CPdfRowWriter&) = delete;

    bool Start(CRasterFile* pStream, int nWidth, int nHeight) override;
    bool WriteRow(const BYTE* pPixels) override;
    // Fails unless every row of the picture came.
    bool Finish() override;

private:
    bool Flush();
    bool Fail();
    CString m_strName;
    PDFCONV* m_ctx = nullptr;
    int m_nWidth = 0;
    std::vector<BYTE> m_samples; // rows on their way to the output
    size_t m_nSamples = 0;       // bytes of m_samples in use
};
