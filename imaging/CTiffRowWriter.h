// CTiffRowWriter: the map's TIFF (8-bit RGB, PackBits, one row a strip,
// top-left orientation, no resolution) into a stream, written as the rows
// come.
#pragma once

#include "imaging/CPictureRowWriter.h"

#include <tiffio.h>

#include <vector>

class CTiffRowWriter : public CPictureRowWriter {
public:
    CTiffRowWriter() = default;
    ~CTiffRowWriter() override;
    CTiffRowWriter(const CTiffRowWriter&) = delete;
    CTiffRowWriter& operator=(const CTiffRowWriter&) = delete;

    bool Start(CRasterFile* pStream, int nWidth, int nHeight) override;
    bool WriteRow(const BYTE* pPixels) override;
    // Rows of nBytesPerPixel bytes a pixel (blue, green, red first).
    bool WriteRow(const BYTE* pPixels, unsigned nBytesPerPixel);
    // Writes the directory; true when that worked.
    bool Finish() override;

private:
    bool Fail(const char* pszWhy);
    TIFF* m_tiff = nullptr;
    uint32_t m_nRow = 0;
    std::vector<BYTE> m_row;
};
