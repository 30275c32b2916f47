// Wireless bitmaps (format 7): black and white, at most 255 x 255 pixels,
// a 4-byte header, rows from the top with 1 meaning white.
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageWBMP : public CRasterImage {
public:
    explicit CRasterImageWBMP(DWORD imagetype = RASTER_FORMAT_WBMP) : CRasterImage(imagetype) {}
    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);

private:
    bool Fail(const char* text);
};
