#include "canvas/CAggCanvas.h"

#include "canvas/CDashRuns.h"
#include "canvas/CGlyphSource.h"

#include <agg_arrowhead.h>
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_marker.h>
#include <agg_conv_segmentator.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <agg_trans_single_path.h>
#include <agg_vcgen_markers_term.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

const double kDash = 6.0;
const double kGap = 3.0;
const double kHeadLength = 10.0; // the arrowhead on a relationship line, 10 wide
const size_t kCircleSizes = 16;  // unit circles a canvas keeps
const size_t kKeptEllipses = 32; // ellipse coverages a canvas keeps
const double kGlyphReach = 2.0;  // anti-aliasing round a glyph's outline, and some slack

// How far a stroke of the width can colour pixels away from its path: a
// miter join reaches 4 half widths (AGG's default limit), anti-aliasing one
// pixel more; and some slack.
double DashReach(double width)
{
    return 2.0 * width + 4.0;
}

// A component on the 0..256 scale as an 8-bit channel.
agg::int8u Channel(double c)
{
    return static_cast<agg::int8u>(std::clamp(std::floor(c / 256.0 * 255.0 + 0.5), 0.0, 255.0));
}

// 255 means full intensity on the workers' 0..256 scale.
int Widen(BYTE c)
{
    return c == 255 ? 256 : c;
}

// One glyph outline, moved to (x, y), as an AGG vertex source.
class GlyphPath {
public:
    GlyphPath(const CGlyphSource::Glyph& glyph, double x, double y) : m_glyph(glyph), m_x(x), m_y(y) {}
    void rewind(unsigned) { m_next = 0; }
    unsigned vertex(double* x, double* y)
    {
        if (m_next >= m_glyph.outline.size())
            return agg::path_cmd_stop;
        const CGlyphSource::Vertex& v = m_glyph.outline[m_next++];
        *x = v.x + m_x;
        *y = v.y + m_y;
        switch (v.cmd) {
        case CGlyphSource::Command::MoveTo:
            return agg::path_cmd_move_to;
        case CGlyphSource::Command::LineTo:
            return agg::path_cmd_line_to;
        case CGlyphSource::Command::CurveTo:
            return agg::path_cmd_curve4;
        case CGlyphSource::Command::Close:
            break;
        }
        return agg::path_cmd_end_poly | agg::path_flags_close;
    }

private:
    const CGlyphSource::Glyph& m_glyph;
    double m_x, m_y;
    size_t m_next = 0;
};

// The points of agg::ellipse, each computed as it computes them (the
// centre plus the cosine or sine of the step's angle times the radius) from
// the cosines and sines of a unit circle of as many steps, kept by the
// canvas: the map strokes each knob with a thousand points.
class EllipsePath {
public:
    EllipsePath(const std::vector<agg::point_d>& unit, double x, double y, double rx, double ry)
        : m_unit(unit), m_x(x), m_y(y), m_rx(rx), m_ry(ry)
    {
    }
    void rewind(unsigned) { m_step = 0; }
    unsigned vertex(double* x, double* y)
    {
        const size_t steps = m_unit.size();
        if (m_step == steps) {
            ++m_step;
            return agg::path_cmd_end_poly | agg::path_flags_close | agg::path_flags_ccw;
        }
        if (m_step > steps)
            return agg::path_cmd_stop;
        *x = m_x + m_unit[m_step].x * m_rx;
        *y = m_y + m_unit[m_step].y * m_ry;
        ++m_step;
        return m_step == 1 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    }

private:
    const std::vector<agg::point_d>& m_unit;
    double m_x, m_y, m_rx, m_ry;
    size_t m_step = 0;
};

agg::path_storage CubicPath(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.curve4(x2, y2, x3, y3, x4, y4);
    return path;
}

std::vector<wchar_t> ToWide(LPCSTR text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(std::max(n, 1)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    return wide;
}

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

// The pixels a drawing can change, in the surface's whole pixels (right and
// bottom included); left > right or top > bottom: none. The cells a line
// leaves outside them change no pixel inside, so they need not be made.
struct KeptPixels {
    static const int kAll = 1 << 28; // beyond any surface
    int left = -kAll, top = -kAll, right = kAll, bottom = kAll;
    bool IsAll() const { return left == -kAll && top == -kAll && right == kAll && bottom == kAll; }
};

// The cells of the kept pixels' rows and columns that AGG's line makes, and
// no others. A row's cells come only from the part of the line inside the
// row, and the rasteriser steps from row to row by exact integer sums: the
// line enters the row at (y - y1) * dx / dy past x1, rounded down. The part
// inside each kept row is handed on alone, from where the whole line enters
// the row to where it leaves it; a line inside one row then makes the cells
// the whole line makes there, and no others. Left of the kept columns the
// cells only carry a row's cover on to the right, which a line down the
// column before the kept ones carries the same; right of them they only
// end the kept ones' spans, as a line down the column after them ends
// them. (Lines AGG halves, far wider than any window, go on whole.)
template <class Cells> class KeptCells {
public:
    KeptCells(Cells& cells, const KeptPixels& kept) : m_cells(cells), m_kept(kept) {}

    void line(int x1, int y1, int x2, int y2)
    {
        const int one = agg::poly_subpixel_scale;
        const int shift = agg::poly_subpixel_shift;
        const int dx = x2 - x1;
        if (m_kept.IsAll() || dx >= (16384 << shift) || dx <= -(16384 << shift)) {
            m_cells.line(x1, y1, x2, y2);
            return;
        }
        const long long left = static_cast<long long>(m_kept.left) * one;
        const long long right = (m_kept.right + 1LL) * one;
        const long long top = static_cast<long long>(m_kept.top) * one;
        const long long bottom = (m_kept.bottom + 1LL) * one;
        if ((y1 <= top && y2 <= top) || (y1 >= bottom && y2 >= bottom) || m_kept.left > m_kept.right ||
            m_kept.top > m_kept.bottom)
            return;
        if (x1 < left && x2 < left)
            x1 = x2 = static_cast<int>(left - one);
        else if (x1 >= right && x2 >= right)
            x1 = x2 = static_cast<int>(right);
        if ((y1 >= top && y2 >= top && y1 <= bottom && y2 <= bottom)) {
            m_cells.line(x1, y1, x2, y2);
            return;
        }
        if (x1 == x2) {
            // a vertical line's rows are whole rows down one column
            m_cells.line(x1, static_cast<int>(std::clamp<long long>(y1, top, bottom)), x2,
                         static_cast<int>(std::clamp<long long>(y2, top, bottom)));
            return;
        }
        const int dy = y2 - y1;
        const int firstRow = std::max(std::min(y1, y2) >> shift, m_kept.top);
        const int lastRow = std::min(std::max(y1, y2) >> shift, m_kept.bottom);
        // where the line crosses the boundary y between two rows, as AGG steps to it
        auto crossing = [&](int y) {
            const long long along = static_cast<long long>(dy > 0 ? y - y1 : y1 - y) * dx;
            const long long rows = dy > 0 ? dy : -dy;
            long long step = along / rows;
            if (along % rows < 0)
                --step;
            return static_cast<int>(x1 + step);
        };
        for (int row = firstRow; row <= lastRow; ++row) {
            const int rowTop = row * one, rowBottom = rowTop + one;
            const int ya = dy > 0 ? std::max(y1, rowTop) : std::min(y1, rowBottom);
            const int yb = dy > 0 ? std::min(y2, rowBottom) : std::max(y2, rowTop);
            if (ya == yb)
                continue;
            m_cells.line(ya == y1 ? x1 : crossing(ya), ya, yb == y2 ? x2 : crossing(yb), yb);
        }
    }

private:
    Cells& m_cells;
    const KeptPixels& m_kept;
};

// The double clipper, which also moves the rows of a strip up by its top
// and drops a segment lying wholly above or below the kept rows. The move
// is made on the subpixels the clipper has rounded: the subpixels of a strip
// are exactly those of the whole picture (rounding after the move would
// round ties above the strip the other way). Cells of a row come only from
// the segments that cross it, so the kept rows are exact, while a segment
// that does cross them goes on uncut (cutting it would round its start
// point anew): only its cells are left out (KeptCells).
// The rasteriser hands the clipper nothing but boxes: a box whose x1 is NaN
// gives the strip, x2 its top row (0 for the whole picture) and y1 .. y2
// the surface's rows kept (y1 > y2 keeps none; infinite, every row); one
// whose y1 is NaN gives the columns kept, x1 .. x2.
class StripClip : public agg::rasterizer_sl_clip<TieUpConv> {
public:
    using Base = agg::rasterizer_sl_clip<TieUpConv>;

    void clip_box(double x1, double y1, double x2, double y2)
    {
        if (std::isnan(x1)) {
            m_shift = static_cast<int>(x2) * agg::poly_subpixel_scale;
            m_kept.top = Whole(y1);
            m_kept.bottom = Whole(y2);
            // a segment wholly above the row before the first kept, or
            // below the row after the last, has no cells in them
            m_y1 = m_kept.top == -KeptPixels::kAll ? 1 : y1 + x2 - 1;
            m_y2 = m_kept.top == -KeptPixels::kAll ? 0 : y2 + x2 + 2;
        } else if (std::isnan(y1)) {
            m_kept.left = Whole(x1);
            m_kept.right = Whole(x2);
        } else {
            Base::clip_box(x1, y1, x2, y2);
        }
    }
    void move_to(double x, double y)
    {
        m_y = y;
        Base::move_to(x, y);
    }
    template <class Rasterizer> void line_to(Rasterizer& ras, double x, double y)
    {
        const bool outside = m_y1 <= m_y2 && ((m_y < m_y1 && y < m_y1) || (m_y > m_y2 && y > m_y2));
        m_y = y;
        if (outside) {
            Base::move_to(x, y);
        } else {
            Shifted<Rasterizer> shifted{KeptCells<Rasterizer>(ras, m_kept), m_shift};
            Base::line_to(shifted, x, y);
        }
    }

private:
    static int Whole(double v)
    {
        return static_cast<int>(
            std::clamp(v, -static_cast<double>(KeptPixels::kAll), static_cast<double>(KeptPixels::kAll)));
    }

    // The cells' side of the clipper: its lines, moved up by the shift.
    template <class Rasterizer> struct Shifted {
        KeptCells<Rasterizer> cells;
        int shift;
        void line(int x1, int y1, int x2, int y2) { cells.line(x1, y1 - shift, x2, y2 - shift); }
    };

    KeptPixels m_kept;
    double m_y1 = 1, m_y2 = 0, m_y = 0;
    int m_shift = 0;
};

} // namespace

// The spans and cover values one rasterised shape gave, kept to be drawn
// again elsewhere: a shape moved by whole pixels makes the same cells,
// moved, so its spans replayed at the new place blend the same pixels as
// rasterising it there would.
struct KeptCoverage {
    struct Span {
        int x, y, len;
        size_t first; // its covers' start in `covers`
    };
    std::vector<Span> spans;
    std::vector<agg::int8u> covers;
    int x = 0, y = 0; // the point the spans were made at
};

// What an ellipse's coverage depends on besides its whole-pixel centre.
struct EllipseKey {
    double rx, ry, width;
    unsigned steps;
    bool bStroked;
    bool operator<(const EllipseKey& other) const
    {
        return std::tie(rx, ry, width, steps, bStroked) <
               std::tie(other.rx, other.ry, other.width, other.steps, other.bStroked);
    }
};

namespace {

class ShapesAhead;

// The shapes a canvas rasterises ahead: relationship lines, branches'
// curves and the central topic's tapered branch bodies.
enum class AheadShape { DashedArrow, Stroke, Tapered };

// What the rasteriser's cuts and kept pixels follow: the buffer attached,
// the strip, the cut margin and the clip.
struct CanvasSetting {
    agg::int8u* pixels = nullptr;
    unsigned width = 0, height = 0;
    int stripTop = 0;
    unsigned fullHeight = 0;
    double cutMargin = 0;
    int clip[4] = {0, 0, -1, -1}; // the renderer's clip box, right and bottom included
};

} // namespace

struct CAggCanvas::Impl {
    using PixelFormat = agg::pixfmt_bgra32;
    using Renderer = agg::renderer_base<PixelFormat>;

    agg::rendering_buffer buffer;
    PixelFormat pixels{buffer};
    Renderer renderer{pixels};
    // Clipped in doubles: far-off map coordinates would overflow the integer
    // subpixel form before an integer clipper saw them.
    agg::rasterizer_scanline_aa<StripClip> raster;
    agg::scanline_u8 scanline;
    agg::rgba8 color;
    CGlyphSource glyphs;
    // unit circles by number of steps; a few sizes are in use at a time
    std::map<unsigned, std::vector<agg::point_d>> circles;
    // the coverage of the ellipses drawn, by shape (knobs, dots, the centre)
    std::map<EllipseKey, KeptCoverage> ellipses;
    int stripTop = 0;
    unsigned fullHeight = 0; // 0: no strip
    double cutMargin = 0;    // how far outside a whole picture geometry is cut

    // branches and relationship lines rasterised on a second thread (made
    // on first use)
    std::unique_ptr<ShapesAhead> ahead;

    Impl() { raster.gamma(agg::gamma_none()); }
    ~Impl();

    // Attaches the buffer and cuts far-off geometry as a whole picture or
    // the strip cuts it; the clip is the whole buffer.
    void Configure(agg::int8u* pPixels, unsigned nWidth, unsigned nHeight)
    {
        buffer.attach(pPixels, nWidth, nHeight, -static_cast<int>(nWidth) * 4);
        renderer.reset_clipping(true);
        if (fullHeight == 0) {
            const double m = cutMargin;
            raster.clip_box(-m, -m, nWidth + m, nHeight + m);
        } else {
            // cut as the whole picture is cut
            raster.clip_box(0, 0, nWidth, fullHeight);
        }
        KeepClipped();
    }

    CanvasSetting Setting() const
    {
        CanvasSetting setting;
        setting.pixels = const_cast<agg::int8u*>(buffer.buf());
        setting.width = buffer.width();
        setting.height = buffer.height();
        setting.stripTop = stripTop;
        setting.fullHeight = fullHeight;
        setting.cutMargin = cutMargin;
        setting.clip[0] = renderer.xmin();
        setting.clip[1] = renderer.ymin();
        setting.clip[2] = renderer.xmax();
        setting.clip[3] = renderer.ymax();
        return setting;
    }

    // This rasteriser set as another canvas's is: it makes the same cells.
    void Apply(const CanvasSetting& setting)
    {
        stripTop = setting.stripTop;
        fullHeight = setting.fullHeight;
        cutMargin = setting.cutMargin;
        Configure(setting.pixels, setting.width, setting.height);
        renderer.clip_box(setting.clip[0], setting.clip[1], setting.clip[2], setting.clip[3]);
        KeepClipped();
    }

    // Drops what was rasterised ahead for the setting that ends.
    void ChangeSetting();

    // Only the cells of the renderer's clip box are made (StripClip).
    void KeepClipped()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double surfaceTop = fullHeight != 0 ? stripTop : 0;
        raster.clip_box(nan, renderer.ymin(), surfaceTop, renderer.ymax());
        raster.clip_box(renderer.xmin(), nan, renderer.xmax(), 0);
    }

    // Every cell is made: coverage kept to be replayed elsewhere.
    void KeepAll()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double all = std::numeric_limits<double>::infinity();
        const double surfaceTop = fullHeight != 0 ? stripTop : 0;
        raster.clip_box(nan, -all, surfaceTop, all);
        raster.clip_box(-all, nan, all, 0);
    }

    void SetColor(int r, int g, int b, double opacity)
    {
        color = agg::rgba8(Channel(r), Channel(g), Channel(b), Channel(opacity * 256.0));
    }

    // As agg::render_scanlines_aa_solid, without the rows off the renderer's
    // clip box: their spans would blend nothing. A row's spans come from its
    // own cells alone, so the rows swept come out the same.
    void Render()
    {
        SweepClipped([&] { agg::render_scanline_aa_solid(scanline, renderer, color); });
    }

    // Calls `row` with each swept scanline of the renderer's clip box.
    template <class Row> void SweepClipped(Row row)
    {
        if (!raster.rewind_scanlines())
            return;
        const int first = std::max(raster.min_y(), renderer.ymin());
        const int last = std::min(raster.max_y(), renderer.ymax());
        if (first > last || !raster.navigate_scanline(first))
            return;
        scanline.reset(raster.min_x(), raster.max_x());
        while (raster.sweep_scanline(scanline) && scanline.y() <= last)
            row();
    }

    // Render, keeping the spans in `kept` as made at (x, y).
    void RenderKept(KeptCoverage& kept, int x, int y)
    {
        kept.spans.clear();
        kept.covers.clear();
        kept.x = x;
        kept.y = y;
        if (!raster.rewind_scanlines())
            return;
        scanline.reset(raster.min_x(), raster.max_x());
        while (raster.sweep_scanline(scanline))
            KeepSpans(kept);
        Replay(kept, x, y);
    }

    // What Render would blend, kept instead (made at (0, 0)): replayed, it
    // blends the same pixels the same way.
    void Capture(KeptCoverage& kept)
    {
        kept.spans.clear();
        kept.covers.clear();
        kept.x = kept.y = 0;
        SweepClipped([&] { KeepSpans(kept); });
    }

    void KeepSpans(KeptCoverage& kept)
    {
        const int row = scanline.y();
        unsigned spans = scanline.num_spans();
        for (auto span = scanline.begin();; ++span) {
            const unsigned count = span->len > 0 ? static_cast<unsigned>(span->len) : 1u;
            kept.spans.push_back({span->x, row, span->len, kept.covers.size()});
            kept.covers.insert(kept.covers.end(), span->covers, span->covers + count);
            if (--spans == 0)
                break;
        }
    }

    // The kept spans moved to (x, y), blended as Render blends them.
    void Replay(const KeptCoverage& kept, int x, int y)
    {
        const int dx = x - kept.x;
        const int dy = y - kept.y;
        for (const KeptCoverage::Span& span : kept.spans) {
            const agg::int8u* covers = kept.covers.data() + span.first;
            if (span.len > 0)
                renderer.blend_solid_hspan(span.x + dx, span.y + dy, static_cast<unsigned>(span.len), color,
                                           covers);
            else
                renderer.blend_hline(span.x + dx, span.y + dy,
                                     static_cast<unsigned>(span.x + dx - span.len - 1), color, *covers);
        }
    }

    // Whether a shape reaching `reach` round the point lies wholly inside
    // what the rasteriser keeps of a whole picture: then it is cut nowhere,
    // and its cells are the same wherever it stands there.
    bool UncutAt(double x, double y, double reach) const
    {
        if (fullHeight != 0)
            return false;
        const double m = cutMargin;
        return x - reach > -m && y - reach > -m && x + reach < buffer.width() + m &&
               y + reach < buffer.height() + m;
    }

    // An ellipse at a whole-pixel centre drawn from the coverage kept for
    // its radii, steps and stroke; made and kept the first time.
    template <class Draw>
    void DrawKeptEllipse(double cx, double cy, double rx, double ry, unsigned steps, double width,
                         bool bStroked, Draw draw)
    {
        const double reach = std::max(rx, ry) + width + 2.0;
        if (cx != std::floor(cx) || cy != std::floor(cy) || !UncutAt(cx, cy, reach)) {
            draw();
            Render();
            return;
        }
        const EllipseKey key = {rx, ry, width, steps, bStroked};
        auto found = ellipses.find(key);
        if (found != ellipses.end()) {
            Replay(found->second, static_cast<int>(cx), static_cast<int>(cy));
            return;
        }
        if (ellipses.size() >= kKeptEllipses)
            ellipses.clear();
        // (the pixels outside the clip are kept too: the coverage is drawn again elsewhere)
        KeepAll();
        draw();
        RenderKept(ellipses[key], static_cast<int>(cx), static_cast<int>(cy));
        KeepClipped();
    }

    // The ellipse's outline as agg::ellipse lays it, steps 0 as it counts them.
    EllipsePath Ellipse(double cx, double cy, double rx, double ry, unsigned steps)
    {
        steps = agg::ellipse(cx, cy, rx, ry, steps).num_steps();
        auto found = circles.find(steps);
        if (found == circles.end()) {
            if (circles.size() >= kCircleSizes)
                circles.clear();
            std::vector<agg::point_d> unit(steps);
            for (unsigned i = 0; i < steps; ++i) {
                const double angle = static_cast<double>(i) / static_cast<double>(steps) * 2.0 * agg::pi;
                unit[i] = agg::point_d(std::cos(angle), std::sin(angle));
            }
            found = circles.emplace(steps, std::move(unit)).first;
        }
        return EllipsePath(found->second, cx, cy, rx, ry);
    }

    // The rasteriser's add_path, with the coordinates set before the first
    // read: sources such as agg::ellipse leave them alone on their closing
    // command, which GCC reports once the loop is inlined here.
    template <class Source> void Add(Source& source)
    {
        double x = 0, y = 0;
        source.rewind(0);
        for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y))
            raster.add_vertex(x, y, cmd);
    }

    template <class Source> void Fill(Source& source)
    {
        raster.reset();
        Add(source);
        Render();
    }

    template <class Source> void Stroke(Source& source, double width)
    {
        agg::conv_stroke<Source> stroke(source);
        stroke.width(width);
        Fill(stroke);
    }

    // Whether the box, in the whole picture's coordinates, comes within
    // `margin` of the surface.
    bool NearSurface(double left, double top, double right, double bottom, double margin) const
    {
        const double surfaceTop = fullHeight != 0 ? stripTop : 0;
        return right >= -margin && left <= buffer.width() + margin && bottom >= surfaceTop - margin &&
               top <= surfaceTop + buffer.height() + margin;
    }

    // Whether the box, in the whole picture's coordinates, comes within
    // `margin` of the renderer's clip box.
    bool NearClip(double left, double top, double right, double bottom, double margin) const
    {
        const double surfaceTop = fullHeight != 0 ? stripTop : 0;
        return right >= renderer.xmin() - margin && left <= renderer.xmax() + 1 + margin &&
               bottom >= surfaceTop + renderer.ymin() - margin &&
               top <= surfaceTop + renderer.ymax() + 1 + margin;
    }

    // The stretches of an open path whose segments come within `margin` of
    // the pixels the drawing may change (the renderer's clip box), each
    // with one segment more at either end. Those lie off the grown box (or
    // the path ends there) and take the caps: a stroke of the stretches is
    // the stroke of the whole path wherever it reaches the box, down to the
    // subpixel. An edge of a segment's stroke runs between the joins at the
    // segment's ends, which the neighbouring segments shape; a cap in place
    // of a join would move the edge's end, and the rasteriser's steps along
    // the whole edge with it, so the pixels of a branch would depend on
    // where the window stands. The cap's outline differs from the join's
    // only round the far end of the extra segment, off the grown box: the
    // cells it changes lie outside the kept pixels, and the cover it
    // carries along a kept row comes out the same (the two outlines enclose
    // the same points of the row).
    template <class Source> agg::path_storage NearRuns(Source& source, double margin) const
    {
        const double top = fullHeight != 0 ? stripTop : 0;
        const double left = renderer.xmin() - margin, right = renderer.xmax() + 1 + margin;
        const double upper = top + renderer.ymin() - margin, lower = top + renderer.ymax() + 1 + margin;
        auto nearClip = [&](double px, double py, double x, double y) {
            return std::max(px, x) >= left && std::min(px, x) <= right && std::max(py, y) >= upper &&
                   std::min(py, y) <= lower;
        };
        agg::path_storage runs;
        // the segment before the one read, held until the next shows
        // whether a neighbour of it comes near
        struct Segment {
            double x1, y1, x2, y2;
            bool bNear;
        } held = {};
        bool holding = false, nearBefore = false, open = false;
        auto emit = [&](bool bNearAfter) {
            if (held.bNear || nearBefore || bNearAfter) {
                if (!open)
                    runs.move_to(held.x1, held.y1);
                runs.line_to(held.x2, held.y2);
                open = true;
            } else {
                open = false;
            }
            nearBefore = held.bNear;
        };
        double px = 0, py = 0, x = 0, y = 0;
        source.rewind(0);
        for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y)) {
            if (agg::is_line_to(cmd)) {
                const Segment segment = {px, py, x, y, nearClip(px, py, x, y)};
                if (holding)
                    emit(segment.bNear);
                held = segment;
                holding = true;
            } else {
                // a move: the next segment starts afresh
                if (holding)
                    emit(false);
                holding = nearBefore = open = false;
            }
            px = x;
            py = y;
        }
        if (holding)
            emit(false);
        return runs;
    }

    // The pixels a drawing may change, the renderer's clip box, in the whole
    // picture's coordinates, grown by `margin`.
    CDashRuns DashRuns(double margin) const
    {
        const double top = fullHeight != 0 ? stripTop : 0;
        return CDashRuns(kDash + kGap, renderer.xmin() - margin, top + renderer.ymin() - margin,
                         renderer.xmax() + 1 + margin, top + renderer.ymax() + 1 + margin);
    }

    // Dashes only the runs of the path that can reach the clip: a long path
    // costs what its visible part costs. The runs are dashed as the
    // whole path is, so the dashes stay where the whole path has them.
    template <class Source>
    void AddDashed(Source& source, double width, double shorten, agg::vcgen_markers_term* markers = nullptr)
    {
        CDashRuns runs = DashRuns(DashReach(width));
        runs.Read(source, shorten, markers);
        agg::conv_dash<agg::path_storage> dash(runs.Path());
        dash.add_dash(kDash, kGap);
        agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dash);
        stroke.width(width);
        Add(stroke);
    }

    template <class Source> void StrokeDashed(Source& source, double width)
    {
        raster.reset();
        AddDashed(source, width, 0.0);
        Render();
    }

    // The curve P1..P4 stroked, added to the emptied rasteriser: only its
    // stretches near the clip (a branch to a far-off topic may run for
    // thousands of pixels off the window).
    void AddBezierStroke(const double (&p)[8], double width)
    {
        agg::path_storage path = CubicPath(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        agg::conv_curve<agg::path_storage> curve(path);
        agg::path_storage runs = NearRuns(curve, DashReach(width));
        agg::conv_stroke<agg::path_storage> stroke(runs);
        stroke.width(width);
        raster.reset();
        Add(stroke);
    }

    // The tapered body along the curve P1..P4, added to the emptied
    // rasteriser. The steeper the chord, the further the return curve's
    // control point is moved, so the body looks about as thick whatever its
    // direction. A vertical chord has no slope; it gets the thinnest body.
    void AddTaperedBezier(const double (&p)[8])
    {
        const double x1 = p[0], y1 = p[1], x4 = p[6], y4 = p[7];
        const double slope = x1 != x4 ? std::trunc((y1 - y4) / (x1 - x4)) : 0.0;
        const double shift = 10.0 * (std::fabs(slope) + 1.0);
        const double offset = y1 >= y4 ? -shift : shift;
        agg::path_storage path = CubicPath(x1, y1, p[2], p[3], p[4], p[5], x4, y4);
        path.curve4(p[4], p[5], p[2], p[3] + offset, x1, y1);
        path.close_polygon();
        agg::conv_curve<agg::path_storage> body(path);
        raster.reset();
        Add(body);
    }

    // Rasterises a shape ahead's outline: false when it draws nothing.
    bool AddShape(AheadShape shape, const double (&p)[8], double width)
    {
        switch (shape) {
        case AheadShape::DashedArrow:
            return AddDashedBezierArrow(p, width);
        case AheadShape::Stroke:
            AddBezierStroke(p, width);
            return true;
        case AheadShape::Tapered:
            AddTaperedBezier(p);
            return true;
        }
        return false;
    }

    // Blends what the thread made of the shape, if it was prepared: false
    // when it was not (the caller draws it).
    bool DrawAhead(AheadShape shape, const double (&p)[8], double width);
    // Hands the shape to the thread (started on first use).
    void Prepare(AheadShape shape, const double (&p)[8], double width);

    // The dashed curve P1..P4 with its head at P4, added to the emptied
    // rasteriser; false when the curve stays off the clip (nothing added).
    // The curve lies within its control points' box and the head within
    // twice its length of the tip.
    bool AddDashedBezierArrow(const double (&p)[8], double width)
    {
        if (!NearClip(std::min({p[0], p[2], p[4], p[6]}), std::min({p[1], p[3], p[5], p[7]}),
                      std::max({p[0], p[2], p[4], p[6]}), std::max({p[1], p[3], p[5], p[7]}),
                      DashReach(width) + 2.0 * kHeadLength))
            return false;
        agg::path_storage path = CubicPath(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        agg::conv_curve<agg::path_storage> curve(path);
        agg::vcgen_markers_term markers; // the curve's ends, which place the head
        agg::arrowhead head;
        head.head(0, kHeadLength, kHeadLength / 2, 0);
        agg::conv_marker<agg::vcgen_markers_term, agg::arrowhead> arrow(markers, head);
        raster.reset();
        AddDashed(curve, width, 2.0 * width, &markers); // the last dash stops short of the head
        Add(arrow);
        return true;
    }

    void DrawTextLines(const agg::trans_single_path& curve, const std::vector<wchar_t>& text,
                       const int* lineWidths, int lineCount, int lineStep, HDC dc);
    bool GlyphNearSurface(const agg::trans_single_path& curve, const CGlyphSource::Glyph& glyph, double x,
                          double y) const;
};

namespace {

// The branches and relationship lines of a paint, rasterised on a thread of
// their own while the caller draws the topics: a shape's coverage is made
// by a rasteriser set as the canvas is, and blended by the canvas when the
// shape's turn comes. The thread works from the last shape back, the
// canvas draws from the first on, drawing itself each shape the thread
// has not begun: the two meet where their work splits evenly. The thread
// only reads the jobs' geometry and the setting; the pixels are the
// caller's alone.
class ShapesAhead {
public:
    // A job waits until the thread or the canvas claims it: the thread to
    // rasterise it, the canvas to draw the shape itself.
    enum State : int { Waiting, Running, Done, TakenOver };

    struct Job {
        AheadShape shape;
        double p[8];
        double width;
        KeptCoverage coverage;
        std::atomic<int> state{Waiting};
        bool bDrawn = false; // something to blend (the shape came near the clip)
        bool bTaken = false; // the canvas's own mark
    };

    // Rasterises a job's shape into its coverage under the canvas's
    // setting, on the thread; false when the shape stays off the clip.
    using Rasterise = std::function<bool(const CanvasSetting&, Job&)>;

    explicit ShapesAhead(Rasterise rasterise) : m_rasterise(std::move(rasterise)), m_thread([this] { Run(); })
    {
    }
    ~ShapesAhead()
    {
        Drop();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Queues a job; a job queued after a start begins a new batch. Every
    // change of the canvas's setting drops the batch: its jobs share one.
    void Add(AheadShape shape, const double (&p)[8], double width, const CanvasSetting& setting)
    {
        if (m_bStarted)
            Drop();
        if (m_jobs.empty())
            m_setting = setting;
        auto job = std::make_unique<Job>();
        job->shape = shape;
        std::copy(std::begin(p), std::end(p), job->p);
        job->width = width;
        m_jobs.push_back(std::move(job));
    }

    // Hands the jobs queued to the thread: one wake for all of them.
    void Start()
    {
        if (m_bStarted || m_jobs.empty())
            return;
        m_bStarted = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handed.clear();
            for (const auto& job : m_jobs)
                m_handed.push_back(job.get());
            m_handedSetting = m_setting;
            m_bHanded = true;
        }
        m_wake.notify_one();
    }

    // The first job of the shape not taken yet, once rasterised; null when
    // none was queued, or when the thread had not begun it (the caller
    // draws the shape, and the thread stops there). What a job holds stays
    // until Drop.
    const Job* Take(AheadShape shape, const double (&p)[8], double width)
    {
        while (m_firstUntaken < m_jobs.size() && m_jobs[m_firstUntaken]->bTaken)
            ++m_firstUntaken;
        for (size_t i = m_firstUntaken; i < m_jobs.size(); ++i) {
            Job& job = *m_jobs[i];
            if (job.bTaken || job.shape != shape || job.width != width ||
                !std::equal(std::begin(p), std::end(p), job.p))
                continue;
            job.bTaken = true;
            int state = Waiting;
            if (job.state.compare_exchange_strong(state, TakenOver))
                return nullptr;
            // the thread is on it: a shape's rasterising is short
            while (job.state.load(std::memory_order_acquire) != Done)
                std::this_thread::yield();
            return &job;
        }
        return nullptr;
    }

    // Forgets every job, once the thread is off them.
    void Drop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (const auto& job : m_jobs) {
            int state = Waiting;
            job->state.compare_exchange_strong(state, TakenOver);
        }
        m_bHanded = false;
        m_idle.wait(lock, [&] { return !m_bBusy; });
        m_handed.clear();
        m_jobs.clear();
        m_firstUntaken = 0;
        m_bStarted = false;
    }

private:
    // From the last job back, until one the canvas has claimed.
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || m_bHanded; });
            if (m_bStop)
                return;
            m_bHanded = false;
            const std::vector<Job*> jobs = m_handed;
            const CanvasSetting setting = m_handedSetting;
            m_bBusy = true;
            lock.unlock();
            for (size_t i = jobs.size(); i-- > 0;) {
                Job& job = *jobs[i];
                int state = Waiting;
                if (!job.state.compare_exchange_strong(state, Running))
                    break;
                job.bDrawn = m_rasterise(setting, job);
                job.state.store(Done, std::memory_order_release);
            }
            lock.lock();
            m_bBusy = false;
            m_idle.notify_all();
        }
    }

    Rasterise m_rasterise;
    // the canvas's own
    std::vector<std::unique_ptr<Job>> m_jobs;
    CanvasSetting m_setting;   // the batch's
    size_t m_firstUntaken = 0; // the jobs before it are all taken
    bool m_bStarted = false;
    // shared with the thread
    std::mutex m_mutex;
    std::condition_variable m_wake; // jobs were handed over, or the end
    std::condition_variable m_idle; // the thread is off the jobs
    std::vector<Job*> m_handed;
    CanvasSetting m_handedSetting;
    bool m_bHanded = false;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread; // last: started once the rest is made
};

} // namespace

CAggCanvas::Impl::~Impl() = default;

bool CAggCanvas::Impl::DrawAhead(AheadShape shape, const double (&p)[8], double width)
{
    if (!ahead)
        return false;
    const ShapesAhead::Job* job = ahead->Take(shape, p, width);
    if (job == nullptr)
        return false;
    if (job->bDrawn)
        Replay(job->coverage, 0, 0);
    return true;
}

void CAggCanvas::Impl::ChangeSetting()
{
    if (ahead)
        ahead->Drop();
}

CAggCanvas::CAggCanvas() : m_pImpl(new Impl) {}

CAggCanvas::~CAggCanvas() = default;

void CAggCanvas::Attach(void* pPixels, unsigned nWidth, unsigned nHeight, bool bFillWhite)
{
    Impl& d = *m_pImpl;
    d.ChangeSetting();
    if (pPixels == nullptr || nWidth == 0 || nHeight == 0) {
        d.buffer.attach(nullptr, 0, 0, 0);
        d.renderer.reset_clipping(true);
        return;
    }
    // far-off geometry is cut before it makes cells
    d.Configure(static_cast<agg::int8u*>(pPixels), nWidth, nHeight);
    if (bFillWhite)
        std::fill_n(static_cast<agg::int32u*>(pPixels), static_cast<size_t>(nWidth) * nHeight, 0xFFFFFFFFu);
}

void CAggCanvas::SetCutMargin(double dMargin)
{
    m_pImpl->ChangeSetting();
    m_pImpl->cutMargin = dMargin;
}

void CAggCanvas::SetStrip(int nTop, unsigned nFullHeight)
{
    m_pImpl->ChangeSetting();
    m_pImpl->stripTop = nTop;
    m_pImpl->fullHeight = nFullHeight;
}

void CAggCanvas::SetClip(const RECT& rect)
{
    m_pImpl->ChangeSetting();
    m_pImpl->renderer.clip_box(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    m_pImpl->KeepClipped();
}

bool CAggCanvas::IsAttached() const
{
    return m_pImpl->buffer.buf() != nullptr;
}

void CAggCanvas::DrawLine(double x1, double y1, double x2, double y2, double width, COLORREF color,
                          double opacity)
{
    DrawLineRgb(x1, y1, x2, y2, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g, int b,
                             double opacity)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Stroke(path, width);
}

void CAggCanvas::DrawRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                               COLORREF color, double opacity)
{
    DrawRoundRectRgb(x1, y1, x2, y2, radius, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawRoundRectRgb(double x1, double y1, double x2, double y2, double radius, double width,
                                  int r, int g, int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Stroke(shape, width);
}

void CAggCanvas::DrawDashedRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                                     COLORREF color, double opacity)
{
    DrawDashedRoundRectRgb(x1, y1, x2, y2, radius, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                           Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawDashedRoundRectRgb(double x1, double y1, double x2, double y2, double radius,
                                        double width, int r, int g, int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(shape, width);
}

void CAggCanvas::FillRoundRect(double x1, double y1, double x2, double y2, double radius, COLORREF color,
                               double opacity)
{
    FillRoundRectRgb(x1, y1, x2, y2, radius, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::FillRoundRectRgb(double x1, double y1, double x2, double y2, double radius, int r, int g,
                                  int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Fill(shape);
}

void CAggCanvas::DrawDashedLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g,
                                   int b, double opacity)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(path, width);
}

void CAggCanvas::DrawDashedPolylineRgb(double x1, double y1, double x2, double y2, double x3, double y3,
                                       double x4, double y4, double width, int r, int g, int b,
                                       double opacity)
{
    // One sub-path per segment: the dash pattern starts afresh at each.
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    path.move_to(x2, y2);
    path.line_to(x3, y3);
    path.move_to(x3, y3);
    path.line_to(x4, y4);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(path, width);
}

void CAggCanvas::DrawEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, double width,
                                int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    d.SetColor(r, g, b, opacity);
    d.DrawKeptEllipse(cx, cy, rx, ry, steps, width, true, [&] {
        EllipsePath shape = d.Ellipse(cx, cy, rx, ry, steps);
        agg::conv_stroke<EllipsePath> stroke(shape);
        stroke.width(width);
        d.raster.reset();
        d.Add(stroke);
    });
}

void CAggCanvas::FillEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, int r, int g,
                                int b, double opacity)
{
    Impl& d = *m_pImpl;
    d.SetColor(r, g, b, opacity);
    d.DrawKeptEllipse(cx, cy, rx, ry, steps, 0.0, false, [&] {
        EllipsePath shape = d.Ellipse(cx, cy, rx, ry, steps);
        d.raster.reset();
        d.Add(shape);
    });
}

void CAggCanvas::DrawBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4, double width, COLORREF color, double opacity)
{
    DrawBezierRgb(x1, y1, x2, y2, x3, y3, x4, y4, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                  Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width, int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    if (d.DrawAhead(AheadShape::Stroke, p, width))
        return;
    d.AddBezierStroke(p, width);
    d.Render();
}

void CAggCanvas::FillTaperedBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3,
                                      double x4, double y4, int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    if (d.DrawAhead(AheadShape::Tapered, p, 0.0))
        return;
    d.AddTaperedBezier(p);
    d.Render();
}

void CAggCanvas::Impl::Prepare(AheadShape shape, const double (&p)[8], double width)
{
    if (buffer.buf() == nullptr || renderer.xmin() > renderer.xmax() || renderer.ymin() > renderer.ymax())
        return;
    if (!ahead) {
        auto shadow = std::make_shared<Impl>();
        ahead = std::make_unique<ShapesAhead>([shadow](const CanvasSetting& setting, ShapesAhead::Job& job) {
            shadow->Apply(setting);
            if (!shadow->AddShape(job.shape, job.p, job.width))
                return false;
            shadow->Capture(job.coverage);
            return true;
        });
    }
    ahead->Add(shape, p, width, Setting());
}

void CAggCanvas::StartPrepared()
{
    if (m_pImpl->ahead)
        m_pImpl->ahead->Start();
}

void CAggCanvas::PrepareDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double x4, double y4, double width)
{
    m_pImpl->Prepare(AheadShape::DashedArrow, {x1, y1, x2, y2, x3, y3, x4, y4}, width);
}

void CAggCanvas::PrepareBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width)
{
    m_pImpl->Prepare(AheadShape::Stroke, {x1, y1, x2, y2, x3, y3, x4, y4}, width);
}

void CAggCanvas::PrepareTaperedBezier(double x1, double y1, double x2, double y2, double x3, double y3,
                                      double x4, double y4)
{
    m_pImpl->Prepare(AheadShape::Tapered, {x1, y1, x2, y2, x3, y3, x4, y4}, 0.0);
}

void CAggCanvas::DrawDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3,
                                       double x4, double y4, double width, int r, int g, int b,
                                       double opacity)
{
    Impl& d = *m_pImpl;
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    if (!d.DrawAhead(AheadShape::DashedArrow, p, width) && d.AddDashedBezierArrow(p, width))
        d.Render();
}

void CAggCanvas::DrawCurvedBox(double x, double y, double w, double h, double tail, double width,
                               COLORREF color, double opacity)
{
    DrawCurvedBoxRgb(x, y, w, h, tail, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawCurvedBoxRgb(double x, double y, double w, double h, double tail, double width, int r,
                                  int g, int b, double opacity)
{
    const double left = x - 4, top = y - 4, right = x + w + 4, bottom = y + h + 4;
    const double tailLeft = x + tail - 5, tailRight = x + tail + 5;
    agg::path_storage path;
    path.move_to(left, y);
    path.curve4(left, top, left, top, x, top);
    path.line_to(x + w, top);
    path.curve4(right, top, right, top, right, y);
    path.line_to(right, y + h);
    path.curve4(right, bottom, right, bottom, x + w, bottom);
    path.line_to(tailRight, bottom);
    path.line_to(tailLeft - 2.5, bottom + 5);
    path.line_to(tailLeft, bottom);
    path.line_to(x, bottom);
    path.curve4(left, bottom, left, bottom, left, y + h);
    path.close_polygon();
    agg::conv_curve<agg::path_storage> outline(path);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Stroke(outline, width);
}

void CAggCanvas::DrawTextOnBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, double r, double g, double b, double opacity, LPCSTR pszText,
                                  const int* pLineWidths, int nLineWidths, HDC hDC, LPCSTR pszFace,
                                  int nHeight)
{
    Impl& d = *m_pImpl;
    const int height = nHeight > 0 ? nHeight : m_nTextScale / 10;
    if (pszText == nullptr || *pszText == '\0' || hDC == nullptr || !d.glyphs.SetFont(pszFace, height))
        return;
    agg::path_storage path = CubicPath(x1, y1, x2, y2, x3, y3, x4, y4);
    agg::conv_curve<agg::path_storage> flat(path);
    agg::trans_single_path curve;
    curve.add_path(flat);
    d.color = agg::rgba8(Channel(r), Channel(g), Channel(b), Channel(opacity * 256.0));
    d.raster.reset();
    d.DrawTextLines(curve, ToWide(pszText), pLineWidths, pLineWidths != nullptr ? nLineWidths : 0, height,
                    hDC);
    d.Render();
}

// Adds the glyphs of every line to the rasteriser, placed along the curve:
// x runs along it, y across it (negative is to the left of its direction).
void CAggCanvas::Impl::DrawTextLines(const agg::trans_single_path& curve, const std::vector<wchar_t>& text,
                                     const int* lineWidths, int lineCount, int lineStep, HDC dc)
{
    using Curves = agg::conv_curve<GlyphPath>;
    using Segments = agg::conv_segmentator<Curves>;
    using Placed = agg::conv_transform<Segments, const agg::trans_single_path>;

    const int length = static_cast<int>(curve.total_length());
    // A line without a measured width starts at the curve's start.
    auto lineStart = [&](int line) {
        const int width = line < lineCount ? lineWidths[line] : length;
        return length > width ? static_cast<double>((length - width) / 2) : 0.0;
    };
    int line = 0;
    double x = lineStart(0), y = -3.0;
    wchar_t previous = 0;
    for (wchar_t ch : text) {
        if (ch == L'\0')
            break;
        if (ch == L'\n') {
            ++line;
            x = lineStart(line);
            y = line * lineStep - 1.0;
            previous = 0;
            continue;
        }
        const CGlyphSource::Glyph* glyph = glyphs.GetGlyph(dc, ch);
        if (glyph == nullptr)
            continue;
        if (x > length)
            break;
        if (previous != 0)
            x += glyphs.GetKerning(dc, previous, ch);
        if (GlyphNearSurface(curve, *glyph, x, y)) {
            GlyphPath source(*glyph, x, y);
            Curves curves(source);
            curves.approximation_scale(2.0);
            Segments segments(curves);
            segments.approximation_scale(3.0);
            Placed placed(segments, curve);
            Add(placed);
        }
        x += glyph->advanceX;
        y += glyph->advanceY;
        previous = ch;
    }
}

// A point s along the curve and d across it lands d from the curve's point
// at s (or from the straight run on past an end), and the curve's points lie
// no further apart than their distances along it: the glyph at (x, y) lies
// within a circle round the curve's point at the middle of its box. A glyph
// off the surface adds no cells (the clipper leaves only edges along the
// surface's border, which cancel).
bool CAggCanvas::Impl::GlyphNearSurface(const agg::trans_single_path& curve, const CGlyphSource::Glyph& glyph,
                                        double x, double y) const
{
    const double half = (glyph.right - glyph.left) / 2;
    double cx = x + glyph.left + half, cy = 0;
    curve.transform(&cx, &cy);
    const double radius = half + std::max(std::fabs(y + glyph.top), std::fabs(y + glyph.bottom));
    return NearSurface(cx - radius, cy - radius, cx + radius, cy + radius, kGlyphReach);
}
