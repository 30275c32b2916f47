// A CRasterImage that opens its protected members to the tests, and helpers
// to compare and print colours.
#pragma once

#include "imaging/CRasterImage.h"

#include <cstdio>
#include <cstring>
#include <ostream>

class TestImage : public CRasterImage {
public:
    using CRasterImage::Bitfield2RGB;
    using CRasterImage::BlindGetPixelColor;
    using CRasterImage::CopyInfo;
    using CRasterImage::CRasterImage;
    using CRasterImage::Ghost;
    using CRasterImage::RGBtoBGR;

    const BITMAPINFOHEADER& Header() const { return m_head; }
    // as a decoder copying a file's header would
    void SetHeaderClrImportant(DWORD n) { m_head.biClrImportant = n; }
    bool NearestCacheValid() const { return m_info.nearestValid; }
};

inline RGBQUAD Rgb(BYTE r, BYTE g, BYTE b, BYTE a = 0)
{
    return RGBQUAD{b, g, r, a};
}

inline bool operator==(const RGBQUAD& a, const RGBQUAD& b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// rrggbb/aa in test failures
inline std::ostream& operator<<(std::ostream& os, const RGBQUAD& c)
{
    char text[16];
    snprintf(text, sizeof(text), "%02X%02X%02X/%02X", c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved);
    return os << text;
}
