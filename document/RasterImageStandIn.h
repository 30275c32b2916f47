// TODO: stand-in for the raster image library (imaging/CRasterImage.h), which
// is not built yet. It offers the part of CRasterImage's interface that the
// map uses and holds no pixels: every decode fails and leaves the image empty.
// When the library is in, delete this file and include imaging/CRasterImage.h
// where it is included; the code that uses CRasterImage stays as it is.
#pragma once

#include "framework/AfxTypes.h"

namespace raster_stand_in {

class CRasterImage {
public:
    explicit CRasterImage(DWORD /*imagetype*/ = 0) {}
    virtual ~CRasterImage() = default;

    bool Destroy() { return true; }
    bool Decode(BYTE* /*buffer*/, DWORD /*size*/, DWORD /*imagetype*/) { return false; }
    bool Load(const TCHAR* /*filename*/, DWORD /*imagetype*/ = 0) { return false; }
    bool IsValid() const { return false; }
    DWORD GetWidth() const { return 0; }
    DWORD GetHeight() const { return 0; }
};

}  // namespace raster_stand_in

using raster_stand_in::CRasterImage;
