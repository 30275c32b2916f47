// CPngRowWriter: a PNG of 8-bit RGB rows, written as they come.
#pragma once

#include "imaging/CPictureRowWriter.h"

#include <png.h>

class CPngRowWriter : public CPictureRowWriter {
public:
    CPngRowWriter() = default;
    ~CPngRowWriter() override;
    CPngRowWriter(const CPngRowWriter&) = delete;
    CPngRowWriter& operator=(const CPngRowWriter&) = delete;

    // The sides a PNG can have.
    static const int MAX_SIDE = 0x7FFFFFFF;

    bool Start(CRasterFile* pStream, int nWidth, int nHeight) override;
    bool WriteRow(const BYTE* pPixels) override;
    bool Finish() override;

private:
    void Destroy();
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    char m_message[256] = {};
};
