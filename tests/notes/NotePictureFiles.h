// Picture files for the tests of the pictures notes show: written with the
// program's own encoders, in two colours side by side so that a probe of the
// drawn picture tells its halves apart.
#pragma once

#include "imaging/CRasterImage.h"

#include <string>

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

} // namespace note_pictures
