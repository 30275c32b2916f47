// CNotePhotoDecoder: the JPEG and TIFF pictures of notes and pages, decoded
// for display only (the image library reads neither kind) into a 24-bit
// image, from the file's bytes in memory, with libjpeg and libtiff. A JPEG
// larger than the screen can use is decoded at a fraction of its size; the
// picture's own size is reported apart.
#pragma once

#include <windows.h>

#include <cstddef>

class CRasterImage;

class CNotePhotoDecoder {
public:
    enum Kind { NotAPhoto, Jpeg, Tiff };
    // The most pixels a TIFF may have: its reader needs them all at once.
    static constexpr unsigned long long kMaxTiffPixels = 1ull << 25;

    // What the bytes start like.
    static Kind KindOf(const BYTE* data, size_t size);
    // Decodes the picture into image (pixels at most about 4 x displayPixels
    // for a JPEG), with its own size in natural; false when it cannot be
    // read, or is larger than can be decoded.
    static bool Decode(const BYTE* data, size_t size, unsigned long long displayPixels, CRasterImage& image,
                       SIZE& natural);

private:
    static bool DecodeJpeg(const BYTE* data, size_t size, unsigned long long displayPixels,
                           CRasterImage& image, SIZE& natural);
    static bool DecodeTiff(const BYTE* data, size_t size, CRasterImage& image, SIZE& natural);
};
