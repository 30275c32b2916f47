// TGA pictures: uncompressed and run-length encoded, colour-mapped,
// true-colour and grey (format 5). Decodes 8, 15, 16, 24 and 32 bits a
// pixel; encodes 8-bit and 24-bit images (32 bits with an alpha plane).
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageTGA : public CRasterImage {
public:
    explicit CRasterImageTGA(DWORD imagetype = RASTER_FORMAT_TGA) : CRasterImage(imagetype) {}
    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);

private:
    struct Header;
    struct RunState;
    bool DecodeBody(CRasterFile* stream, const Header& header);
    bool ReadColourMap(CRasterFile* stream, const Header& header);
    bool ReadRow(CRasterFile* stream, const Header& header, RunState& run, BYTE* row, DWORD y);
    bool Fail(const char* text);
};
