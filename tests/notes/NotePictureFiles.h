// Picture files for the tests of the pictures notes show: written with the
// program's own encoders, in two colours side by side so that a probe of the
// drawn picture tells its halves apart.
#pragma once

#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/JpegWriter.h"
#include "imaging/TiffStream.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace note_pictures {

const COLORREF kLeft = RGB(220, 30, 40);
const COLORREF kRight = RGB(20, 60, 200);

inline bool WriteHalves(const std::string& path, long width, long height, DWORD format = RASTER_FORMAT_PNG,
                        COLORREF left = kLeft, COLORREF right = kRight)
{
    CRasterImage image(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            image.SetPixelColor(x, y, x < width / 2 ? left : right);
    return image.Save(path.c_str(), format);
}

// Whether a colour a lossy picture gives back is near the one it was written with.
inline bool NearColour(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 12;
}

// The same as a baseline JPEG at the best quality, as libjpeg writes it for
// most programs.
inline bool WriteHalvesJpeg(const std::string& path, long width, long height)
{
    CRasterImage image(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            image.SetPixelColor(x, y, x < width / 2 ? kLeft : kRight);
    CString error;
    return WriteDibAsJpeg(static_cast<const BITMAPINFOHEADER*>(image.GetDIB()), 100, CString(path.c_str()),
                          &error) != FALSE;
}

// The same as an 8-bit RGB PackBits TIFF, written by libtiff.
inline bool WriteHalvesTiff(const std::string& path, long width, long height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width * height)); // bottom-up, 0x00RRGGBB
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const COLORREF c = x < width / 2 ? kLeft : kRight;
            pixels[static_cast<size_t>(y * width + x)] = RGB(GetBValue(c), GetGValue(c), GetRValue(c));
        }
    CRasterMemFile stream;
    if (!stream.Open() || WriteDibAsTiff(&stream, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                         static_cast<unsigned>(width), 32, 4,
                                         reinterpret_cast<const BYTE*>(pixels.data())) == 0)
        return false;
    const long size = stream.Size();
    BYTE* bytes = stream.GetBuffer(true);
    const bool ok =
        bytes != nullptr && testing_support::WriteFileBytes(path, bytes, static_cast<size_t>(size));
    free(bytes);
    return ok;
}

} // namespace note_pictures
