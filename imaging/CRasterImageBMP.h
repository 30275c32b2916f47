// Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8,
// 16- and 32-bit bit fields (with alpha from the longer headers), core (12-byte) headers and bitmaps without
// the 14-byte file header (as resources and clipboard blocks hold them). Writes the image's own depth
// uncompressed.
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageBMP : public CRasterImage {
public:
    explicit CRasterImageBMP(DWORD imagetype = RASTER_FORMAT_BMP) : CRasterImage(imagetype) {}

    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);
    // Reads a 12-, 40- or longer bitmap header into a 40-byte one and leaves
    // the stream right after it; false for anything else.
    static bool ReadBitmapInfo(CRasterFile* stream, BITMAPINFOHEADER* header);
    // The same, with the red, green, blue and alpha masks a longer header
    // holds for bit fields (0 where it has none).
    static bool ReadBitmapInfo(CRasterFile* stream, BITMAPINFOHEADER* header, DWORD* masks);

private:
    bool Fail(const char* text);
    bool ReadPalette(CRasterFile* stream, const BITMAPINFOHEADER& header, bool core, bool skipRest);
    bool ReadPixels(CRasterFile* stream, const BITMAPINFOHEADER& header, long start, DWORD offset,
                    const DWORD* masks);
    void ReadMaskedPixels(const BYTE* raw, const DWORD* masks);
    // The alpha plane from the alpha mask of pixels of 2 or 4 bytes, rows of
    // stride bytes from the bottom.
    void ReadAlphaMask(const BYTE* raw, size_t stride, int pixelBytes, DWORD mask);
    bool ReadRle8(CRasterFile* stream);
    bool ReadRle4(CRasterFile* stream);
};
