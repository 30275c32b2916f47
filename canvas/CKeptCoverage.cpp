/*
 * Copies one swept scanline's spans into flat vectors, each span recording where its covers start
 * in covers.
 */
#include "canvas/CKeptCoverage.h"

#include <agg_scanline_u.h>

void CKeptCoverage::Clear(int nX, int nY)
{
    spans.clear();
    covers.clear();
    x = nX;
    y = nY;
}

void CKeptCoverage::Keep(const agg::scanline_u8& scanline)
{
    const int row = scanline.y();
    unsigned count = scanline.num_spans();
    for (auto span = scanline.begin();; ++span) {
        // A negative len marks a solid span whose single cover stands for -len pixels, so only
        // that one value is copied.
        const unsigned length = span->len > 0 ? static_cast<unsigned>(span->len) : 1u;
        spans.push_back({span->x, row, span->len, covers.size()});
        covers.insert(covers.end(), span->covers, span->covers + length);
        if (--count == 0)
            break;
    }
}
