// CKeptCoverage: the spans and cover values one rasterised shape gave, kept
// to be drawn again elsewhere: a shape moved by whole pixels makes the same
// cells, moved, so its spans replayed at the new place blend the same pixels
// as rasterising it there would.
#pragma once

#include <agg_basics.h>

#include <cstddef>
#include <vector>

namespace agg {
class scanline_u8;
}

class CKeptCoverage {
public:
    struct Span {
        int x, y, len; // len < 0: -len pixels of one cover
        size_t first;  // its covers' start in `covers`
    };
    std::vector<Span> spans;
    std::vector<agg::int8u> covers;
    int x = 0, y = 0; // the point the spans were made at

    // Forgets the spans; those kept next are made at (x, y).
    void Clear(int nX, int nY);
    // Keeps the spans of one swept scanline.
    void Keep(const agg::scanline_u8& scanline);
};
