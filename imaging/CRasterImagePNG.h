// PNG files over libpng: every colour type and depth (16-bit samples are
// reduced to 8), interlaced files, palette transparency and alpha. Writes
// palette images as palette PNGs and true-colour images as RGB, or RGBA when
// the image has an alpha plane.
#pragma once

#include "imaging/CRasterImage.h"

struct png_struct_def;

class CRasterImagePNG : public CRasterImage {
public:
    explicit CRasterImagePNG(DWORD imagetype = RASTER_FORMAT_PNG) : CRasterImage(imagetype) {}

    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);

    static void ReadCallback(png_struct_def* png, BYTE* data, size_t length);
    static void WriteCallback(png_struct_def* png, BYTE* data, size_t length);
    static void FlushCallback(png_struct_def* png);
    static void ErrorCallback(png_struct_def* png, const char* message);

private:
    bool EncodeImage(CRasterImage& image, CRasterFile* stream);
};
