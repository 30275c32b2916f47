// PCX pictures (format 6): run-length encoded scan lines, planar or packed
// pixels, a 16-colour header palette or a 256-colour trailing palette, and
// 24-bit pictures as three planes (four with alpha).
#pragma once

#include "imaging/CRasterImage.h"

#include <vector>

class CRasterImagePCX : public CRasterImage {
public:
    explicit CRasterImagePCX(DWORD imagetype = RASTER_FORMAT_PCX) : CRasterImage(imagetype) {}
    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);

private:
    struct Header;
    bool ReadBody(CRasterFile* stream, BYTE* body, size_t size);
    bool ReadPalette(CRasterFile* stream, const Header& header);
    bool StoreRows(const Header& header, const BYTE* body);
    void EncodeTrueColour(std::vector<BYTE>& out) const;
    void EncodePacked(std::vector<BYTE>& out) const;
    void EncodePlanes(std::vector<BYTE>& out, DWORD bytesPerLine) const;
    bool Fail(const char* text);
};
