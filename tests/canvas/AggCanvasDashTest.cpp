// Long paths on a small surface. The canvas dashes only the stretches that
// can reach the surface; its pixels must be those of the whole path dashed
// and stroked in one go (AGG cutting it at the surface's edges), with no
// tolerance: the stretches start where dashes start, so each dash drawn is
// the very dash of the whole path. A solid curve is stroked from the points
// round the surface, and must equal the whole curve stroked.
#include "AggReference.h"
#include "canvas/CAggCanvas.h"
#include "canvas/CDashRuns.h"

#include <agg_arrowhead.h>
#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_marker.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>
#include <agg_vcgen_markers_term.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bits = std::vector<uint32_t>;

const int kDashWidth = 160;
const int kDashHeight = 120;

// A shape in map coordinates, drawn with the map moved by (-dx, -dy).
struct Shape {
    const char* name;
    std::function<void(CAggCanvas&, double dx, double dy)> draw;
    std::function<void(AggReference&, double dx, double dy)> reference;
};

// A relationship curve some 30,000 pixels long, with the dashed width of 2.
const double kCurve[8] = {-20000, -4000, -5000, 9000, 3000, -6000, 2600, 700};

double CurveAt(int axis, double t)
{
    const double* p = kCurve + axis;
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
}

void DrawCurve(CAggCanvas& c, const double (&p)[8], double dx, double dy, double width)
{
    c.DrawDashedBezierArrow(p[0] - dx, p[1] - dy, p[2] - dx, p[3] - dy, p[4] - dx, p[5] - dy, p[6] - dx,
                            p[7] - dy, width, 0, 0, 256, 1.0);
}

void ReferenceCurve(AggReference& ref, const double (&p)[8], double dx, double dy, double width)
{
    agg::path_storage path;
    path.move_to(p[0] - dx, p[1] - dy);
    path.curve4(p[2] - dx, p[3] - dy, p[4] - dx, p[5] - dy, p[6] - dx, p[7] - dy);
    agg::conv_curve<agg::path_storage> curve(path);
    agg::conv_dash<agg::conv_curve<agg::path_storage>, agg::vcgen_markers_term> dash(curve);
    dash.add_dash(6, 3);
    dash.shorten(2 * width);
    agg::conv_stroke<decltype(dash)> stroke(dash);
    stroke.width(width);
    agg::arrowhead head;
    head.head(0, 10, 5, 0);
    agg::conv_marker<agg::vcgen_markers_term, agg::arrowhead> arrow(dash.markers(), head);
    ref.Add(stroke);
    ref.Add(arrow);
}

// The whole curve stroked solid.
void ReferenceSolid(AggReference& ref, const double (&p)[8], double dx, double dy, double width)
{
    agg::path_storage path;
    path.move_to(p[0] - dx, p[1] - dy);
    path.curve4(p[2] - dx, p[3] - dy, p[4] - dx, p[5] - dy, p[6] - dx, p[7] - dy);
    agg::conv_curve<agg::path_storage> curve(path);
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curve);
    stroke.width(width);
    ref.Add(stroke);
}

void DrawSolid(CAggCanvas& c, const double (&p)[8], double dx, double dy, double width)
{
    c.DrawBezierRgb(p[0] - dx, p[1] - dy, p[2] - dx, p[3] - dy, p[4] - dx, p[5] - dy, p[6] - dx, p[7] - dy,
                    width, 0, 0, 256, 1.0);
}

// A branch to a child 50,000 pixels further down: out, down and out again.
const double kBranch[8] = {-10, -25000, 60, -25000, 60, 26000, 130, 26000};

// A collinear curve: one straight segment 40,000 pixels long once flattened.
const double kStraight[8] = {-30000, -1500, -10000, -500, 0, 0, 10000, 500};

// The frame round a very big branch, its right side and a corner near the
// surface.
const double kFrame[4] = {-30000.5, -20000.25, 100.5, 95.75};

// An elbow: long vertical runs, each segment dashed afresh.
const double kElbow[8] = {-600, -25000, 70.5, -25000, 70.5, 26000, -900, 26000};

const Shape kShapes[] = {
    {"curve", [](CAggCanvas& c, double dx, double dy) { DrawCurve(c, kCurve, dx, dy, 2.0); },
     [](AggReference& r, double dx, double dy) { ReferenceCurve(r, kCurve, dx, dy, 2.0); }},
    {"straight", [](CAggCanvas& c, double dx, double dy) { DrawCurve(c, kStraight, dx, dy, 3.0); },
     [](AggReference& r, double dx, double dy) { ReferenceCurve(r, kStraight, dx, dy, 3.0); }},
    {"solid curve", [](CAggCanvas& c, double dx, double dy) { DrawSolid(c, kCurve, dx, dy, 2.0); },
     [](AggReference& r, double dx, double dy) { ReferenceSolid(r, kCurve, dx, dy, 2.0); }},
    {"branch", [](CAggCanvas& c, double dx, double dy) { DrawSolid(c, kBranch, dx, dy, 2.0); },
     [](AggReference& r, double dx, double dy) { ReferenceSolid(r, kBranch, dx, dy, 2.0); }},
    {"frame",
     [](CAggCanvas& c, double dx, double dy) {
         c.DrawDashedRoundRectRgb(kFrame[0] - dx, kFrame[1] - dy, kFrame[2] - dx, kFrame[3] - dy, 10.0, 1.0,
                                  0, 0, 256, 1.0);
     },
     [](AggReference& r, double dx, double dy) {
         agg::rounded_rect shape(kFrame[0] - dx, kFrame[1] - dy, kFrame[2] - dx, kFrame[3] - dy, 10.0);
         shape.normalize_radius();
         agg::conv_dash<agg::rounded_rect> dash(shape);
         dash.add_dash(6, 3);
         agg::conv_stroke<agg::conv_dash<agg::rounded_rect>> stroke(dash);
         stroke.width(1.0);
         r.Add(stroke);
     }},
    {"elbow",
     [](CAggCanvas& c, double dx, double dy) {
         c.DrawDashedPolylineRgb(kElbow[0] - dx, kElbow[1] - dy, kElbow[2] - dx, kElbow[3] - dy,
                                 kElbow[4] - dx, kElbow[5] - dy, kElbow[6] - dx, kElbow[7] - dy, 2.0, 0, 0,
                                 256, 1.0);
     },
     [](AggReference& r, double dx, double dy) {
         agg::path_storage path;
         for (int i = 0; i < 3; ++i) {
             path.move_to(kElbow[2 * i] - dx, kElbow[2 * i + 1] - dy);
             path.line_to(kElbow[2 * i + 2] - dx, kElbow[2 * i + 3] - dy);
         }
         agg::conv_dash<agg::path_storage> dash(path);
         dash.add_dash(6, 3);
         agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dash);
         stroke.width(2.0);
         r.Add(stroke);
     }},
};

Bits OnCanvas(const Shape& shape, double dx, double dy)
{
    Bits bits(static_cast<size_t>(kDashWidth) * kDashHeight);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), kDashWidth, kDashHeight);
    shape.draw(canvas, dx, dy);
    return bits;
}

Bits InReference(const Shape& shape, double dx, double dy)
{
    AggReference ref(kDashWidth, kDashHeight);
    shape.reference(ref, dx, dy);
    return ref.Render();
}

// "" when equal, else how many pixels differ and where the first one is.
std::string Compare(const Bits& expected, const Bits& actual, int width)
{
    return testing_support::ComparePixels(expected, actual, width, testing_support::PixelRows::BottomUp)
        .Describe();
}

int CountInk(const Bits& bits)
{
    int n = 0;
    for (uint32_t p : bits)
        n += p != 0xFFFFFFFFu ? 1 : 0;
    return n;
}

struct Offset {
    const char* where;
    double dx, dy;
    bool ink; // whether anything shows
};

// Where the surface lies on each shape: the curve's offsets put the surface
// round points of the curve and round its tip (the curve comes down to it:
// head inside, across the right edge, tip off the surface with the head
// reaching in, far off).
std::vector<Offset> Offsets(const std::string& shape)
{
    auto round = [](int axis, double t, double shift) { return std::floor(CurveAt(axis, t)) + shift; };
    if (shape == "branch")
        return {
            {"start", -10 - 30, -25000 - 50, true},
            {"down the middle", 60 - 80, -60, true},
            {"where it turns out again", 60 - 40, 26000 - 90, true},
            {"end", 130 - 100, 26000 - 60, true},
            {"beside it", 60 + 200, 0, false},
        };
    if (shape == "curve" || shape == "solid curve") {
        const bool head = shape == "curve";
        return {
            {"start", kCurve[0] - 30, kCurve[1] - 50, true},
            {"a third along", round(0, 0.33, -80), round(1, 0.33, -60), true},
            {"middle, offset by halves", round(0, 0.5, -80.5), round(1, 0.5, -59.5), true},
            {"near the end", round(0, 0.97, -80), round(1, 0.97, -60), true},
            {"tip inside", kCurve[6] - 100, kCurve[7] - 60, true},
            {"tip on the right edge", kCurve[6] - 158, kCurve[7] - 60, true},
            // without a head, the end off the right edge leaves nothing
            {"tip off the right edge, head reaching in", kCurve[6] - 163, kCurve[7] - 60, head},
            {"tip off the bottom edge, head reaching in", kCurve[6] - 80, kCurve[7] - 125, true},
            {"far off", kCurve[6] + 500, kCurve[7] + 500, false},
        };
    }
    if (shape == "straight")
        return {
            {"on the long segment", -5000 - 80, -250 - 60, true},
            {"tip inside", 10000 - 100, 500 - 60, true},
            {"beside the segment", -5000 - 80, -250 - 200, false},
        };
    if (shape == "frame")
        return {
            {"right side", 100 - 80, -9000, true},
            {"bottom right corner", 100 - 120, 95 - 90, true},
            {"bottom side", -15000, 95 - 60, true},
            {"inside the frame", -15000, -9000, false},
        };
    return {
        {"long vertical run", 70 - 80, -60, true},
        {"corner", 70 - 80, -25000 - 60, true},
        {"end of the last run", -900 - 20, 26000 - 60, true},
    };
}

} // namespace

TEST(AggCanvasDashTest, LongPathsOnASmallSurfaceMatchTheWholePathDrawn)
{
    for (const Shape& shape : kShapes) {
        for (const Offset& o : Offsets(shape.name)) {
            SCOPED_TRACE(std::string(shape.name) + ", " + o.where);
            const Bits expected = InReference(shape, o.dx, o.dy);
            const Bits actual = OnCanvas(shape, o.dx, o.dy);
            EXPECT_EQ(CountInk(expected) > 0, o.ink);
            EXPECT_EQ(Compare(expected, actual, kDashWidth), "");
        }
    }
}

// Bands cut through dashes (one-row bands cut every one): each band dashes
// its own stretches of the path, and the rows must still be the whole
// picture's, wherever the surface lies on the path. A solid curve cut at a
// band's rows instead of the picture's would have its edges across the band
// start elsewhere, and their cells come out a little different.
TEST(AggCanvasDashTest, BandsOfALongPathMakeThePictureDrawnWhole)
{
    const int height = 300;
    for (const Shape& shape : kShapes) {
        for (const Offset& o : Offsets(shape.name)) {
            if (!o.ink)
                continue;
            SCOPED_TRACE(std::string(shape.name) + ", " + o.where);
            Bits whole(static_cast<size_t>(kDashWidth) * height);
            CAggCanvas canvas;
            canvas.Attach(whole.data(), kDashWidth, height);
            shape.draw(canvas, o.dx, o.dy - 90);
            AggReference ref(kDashWidth, height);
            shape.reference(ref, o.dx, o.dy - 90);
            ASSERT_EQ(Compare(ref.Render(), whole, kDashWidth), "");
            ASSERT_GT(CountInk(whole), 0);

            for (int rows : {1, 7, 37, 64}) {
                Bits bands(whole.size());
                for (int top = 0; top < height; top += rows) {
                    const int n = std::min(rows, height - top);
                    Bits band(static_cast<size_t>(kDashWidth) * n);
                    canvas.SetStrip(top, height);
                    canvas.Attach(band.data(), kDashWidth, static_cast<unsigned>(n));
                    shape.draw(canvas, o.dx, o.dy - 90);
                    for (int r = 0; r < n; ++r)
                        std::copy_n(band.begin() + static_cast<ptrdiff_t>(n - 1 - r) * kDashWidth, kDashWidth,
                                    bands.begin() +
                                        static_cast<ptrdiff_t>(height - 1 - top - r) * kDashWidth);
                }
                canvas.SetStrip(0, 0);
                EXPECT_EQ(Compare(whole, bands, kDashWidth), "") << "bands of " << rows << " rows";
            }
        }
    }
}

// What makes a long path cheap: only stretches near the rectangle are kept,
// a path wholly inside is kept whole, and one wholly outside not at all.
TEST(AggCanvasDashTest, RunsKeepOnlyWhatReachesTheRectangle)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2; // one segment
        double minLength, maxLength;
    };
    const Case cases[] = {
        // crossing the 100 x 100 square: its 100 and at most a pattern more at each end
        {"long segment across", -50000, 50, 50000, 50, 100, 118},
        {"long diagonal across", -40000, -40000, 40100, 40100, 141, 160},
        {"inside", 10, 10, 90, 60, std::hypot(80, 50), std::hypot(80, 50)},
        {"outside", -50000, 150, 50000, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDashRuns runs(9.0, 0, 0, 100, 100);
        agg::path_storage path;
        path.move_to(c.x1, c.y1);
        path.line_to(c.x2, c.y2);
        runs.Read(path, 0.0);
        EXPECT_GE(runs.Length(), c.minLength - 1e-9);
        EXPECT_LE(runs.Length(), c.maxLength + 1e-9);
    }
}
