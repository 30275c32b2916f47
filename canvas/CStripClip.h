// CStripClip: the rasteriser's double clipper, which also moves the rows of
// a strip up by its top and drops a segment lying wholly above or below the
// kept rows. The move is made on the subpixels the clipper has rounded: the
// subpixels of a strip are exactly those of the whole picture (rounding
// after the move would round ties above the strip the other way). Cells of
// a row come only from the segments that cross it, so the kept rows are
// exact, while a segment that does cross them goes on uncut (cutting it
// would round its start point anew): only its cells are left out.
//
// The rasteriser hands the clipper nothing but boxes: a box whose x1 is NaN
// gives the strip, x2 its top row (0 for the whole picture) and y1 .. y2
// the surface's rows kept (y1 > y2 keeps none; infinite, every row); one
// whose y1 is NaN gives the columns kept, x1 .. x2; any other box is where
// geometry is cut.
#pragma once

#include <agg_rasterizer_sl_clip.h>

#include <cmath>

// AGG's double conversion rounds a subpixel tie away from zero, up above
// the origin and down below it: a point half way between two subpixels (a
// curve's halvings make many) would land on another subpixel when the
// window moves it across an edge of the picture. Ties go up everywhere, so
// a shape drawn one whole pixel further on is the same shape, pixel for
// pixel.
// (Rounded here rather than by the library's floor, which is a call per
// point: every clipped point of every edge comes through.)
struct TieUpConv : agg::ras_conv_dbl {
    static int Subpixel(double v)
    {
        const double t = v * agg::poly_subpixel_scale + 0.5;
        if (!(t > -1073741824.0 && t < 1073741824.0))
            return static_cast<int>(std::floor(t));
        const int i = static_cast<int>(t); // towards zero
        return static_cast<double>(i) > t ? i - 1 : i;
    }
    static int xi(double v) { return Subpixel(v); }
    static int yi(double v) { return Subpixel(v); }
};

class CStripClip : public agg::rasterizer_sl_clip<TieUpConv> {
public:
    using Base = agg::rasterizer_sl_clip<TieUpConv>;

    // The pixels a drawing can change, in the surface's whole pixels (right
    // and bottom included); left > right or top > bottom: none. The cells a
    // line leaves outside them change no pixel inside, so they need not be
    // made.
    struct Kept {
        static const int kAll = 1 << 28; // beyond any surface
        int left = -kAll, top = -kAll, right = kAll, bottom = kAll;
        bool IsAll() const { return left == -kAll && top == -kAll && right == kAll && bottom == kAll; }
    };

    void clip_box(double x1, double y1, double x2, double y2);
    void move_to(double x, double y)
    {
        m_y = y;
        Base::move_to(x, y);
    }
    // Made for the rasteriser's cells alone (CStripClip.cpp).
    template <class Rasterizer> void line_to(Rasterizer& ras, double x, double y);

private:
    Kept m_kept;
    double m_y1 = 1, m_y2 = 0, m_y = 0;
    int m_shift = 0;
};
