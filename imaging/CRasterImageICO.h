// Windows icon and cursor files: reads the entry named by the current frame
// (bitmap entries of 1 to 32 bits with their AND mask, and PNG entries), and
// writes one-image icons.
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageICO : public CRasterImage {
public:
    explicit CRasterImageICO(DWORD imagetype = RASTER_FORMAT_ICO) : CRasterImage(imagetype) {}

    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);

private:
    bool Fail(const char* text);
    bool DecodePngEntry(CRasterFile* stream, long at);
    bool DecodeBitmapEntry(CRasterFile* stream, BYTE entryWidth, BYTE entryHeight);
    void ApplyMask(const BYTE* mask, DWORD maskRow, WORD fileBpp, bool fileAlpha);
};
