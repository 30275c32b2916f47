// A placeable WMF of a few dozen bytes, drawn through GDI's own metafile DC,
// whose header claims 32767 x 32767 units at one unit to the inch: decoded,
// it is a picture of 4000 x 4000 pixels, blue all over.
#pragma once

#include "tests/imaging/GdiMetafiles.h"

namespace huge_claim {

inline std::vector<BYTE> Wmf()
{
    return gdi_metafiles::PlaceableWmf(
        [](HDC dc) { gdi_metafiles::FillBox(dc, RGB(0, 0, 255), 32767, 32767); }, 32767, 32767, 1);
}

} // namespace huge_claim
