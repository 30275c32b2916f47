// A placeable WMF of a few dozen bytes, drawn through GDI's own metafile DC,
// whose header claims 32767 x 32767 units at one unit to the inch: decoded,
// it is a picture of 4000 x 4000 pixels, blue all over.
#pragma once

#include "tests/imaging/GdiMetafiles.h"

namespace huge_claim {

inline std::vector<BYTE> Wmf()
{
    return gdi_metafiles::PlaceableWmf(
        [](HDC dc) {
            HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
            HGDIOBJ old = SelectObject(dc, blue);
            SelectObject(dc, GetStockObject(NULL_PEN));
            Rectangle(dc, 0, 0, 32767, 32767);
            SelectObject(dc, old);
            DeleteObject(blue);
        },
        32767, 32767, 1);
}

} // namespace huge_claim
