// Windows metafiles (format 8, decode only): a placeable WMF or an enhanced
// metafile is played on an off-screen bitmap of the screen's colour depth,
// whose rows become the image.
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageWMF : public CRasterImage {
public:
    // The 22-byte header in front of a placeable WMF.
    struct PlaceableHeader {
        DWORD key; // 0x9AC6CDD7
        WORD handle;
        SHORT left, top, right, bottom;
        WORD inch; // metafile units per inch
        DWORD reserved;
        WORD checksum; // XOR of the ten words before it
    };

    explicit CRasterImageWMF(DWORD imagetype = RASTER_FORMAT_WMF) : CRasterImage(imagetype) {}
    bool Decode(CRasterFile* stream) { return Decode(stream, 0, 0); }
    // A non-zero maximum replaces the computed width or height.
    bool Decode(CRasterFile* stream, long maxWidth, long maxHeight);
    bool Encode(CRasterFile* stream);

    static bool CheckMetafileHeader(const PlaceableHeader& header);
    // Limits both sides to 4000 pixels, keeping the proportions.
    static void ShrinkMetafile(long& width, long& height);
    static HENHMETAFILE ConvertWmfToEmf(CRasterFile* stream, PlaceableHeader& header);
    static HENHMETAFILE LoadEmf(CRasterFile* stream, ENHMETAHEADER& header);

private:
    bool Render(HENHMETAFILE metafile, long width, long height);
    bool Fail(const char* text);
};
