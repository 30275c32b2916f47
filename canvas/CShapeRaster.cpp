#include "canvas/CShapeRaster.h"

#include "canvas/CDashRuns.h"
#include "canvas/CKeptCoverage.h"

#include <agg_arrowhead.h>
#include <agg_conv_curve.h>
#include <agg_conv_marker.h>
#include <agg_conv_stroke.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>
#include <agg_vcgen_markers_term.h>

#include <cmath>
#include <limits>

namespace {

const double kHeadLength = 10.0; // the arrowhead on a relationship line, 10 wide

// How far a stroke of the width can colour pixels away from its path: a
// miter join reaches 4 half widths (AGG's default limit), anti-aliasing one
// pixel more; and some slack.
double StrokeReach(double width)
{
    return 2.0 * width + 4.0;
}

agg::path_storage CubicPath(const double (&p)[8])
{
    agg::path_storage path;
    path.move_to(p[0], p[1]);
    path.curve4(p[2], p[3], p[4], p[5], p[6], p[7]);
    return path;
}

// The stretches of an open path whose segments come within the box, each
// with one segment more at either end. Those lie off the box (or the path
// ends there) and take the caps: a stroke of the stretches is the stroke of
// the whole path wherever it reaches the box, down to the subpixel, when
// the box is the clip grown by the stroke's reach. An edge of a segment's
// stroke runs between the joins at the segment's ends, which the
// neighbouring segments shape; a cap in place of a join would move the
// edge's end, and the rasteriser's steps along the whole edge with it, so
// the pixels of a branch would depend on where the window stands. The cap's
// outline differs from the join's only round the far end of the extra
// segment, off the grown box: the cells it changes lie outside the kept
// pixels, and the cover it carries along a kept row comes out the same (the
// two outlines enclose the same points of the row).
template <class Source>
agg::path_storage NearRuns(Source& source, double left, double upper, double right, double lower)
{
    auto nearBox = [&](double px, double py, double x, double y) {
        return std::max(px, x) >= left && std::min(px, x) <= right && std::max(py, y) >= upper &&
               std::min(py, y) <= lower;
    };
    agg::path_storage runs;
    // the segment before the one read, held until the next shows whether a
    // neighbour of it comes near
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
            const Segment segment = {px, py, x, y, nearBox(px, py, x, y)};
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

} // namespace

CShapeRaster::CShapeRaster()
{
    m_raster.gamma(agg::gamma_none());
}

void CShapeRaster::Apply(const CRasterSetting& setting)
{
    m_setting = setting;
    m_raster.clip_box(setting.cut[0], setting.cut[1], setting.cut[2], setting.cut[3]);
    KeepClipped();
}

void CShapeRaster::KeepClipped()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int* clip = m_setting.clip;
    m_raster.clip_box(nan, clip[1], m_setting.SurfaceTop(), clip[3]);
    m_raster.clip_box(clip[0], nan, clip[2], 0);
}

void CShapeRaster::KeepAll()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double all = std::numeric_limits<double>::infinity();
    m_raster.clip_box(nan, -all, m_setting.SurfaceTop(), all);
    m_raster.clip_box(-all, nan, all, 0);
}

template <class Source>
void CShapeRaster::AddDashed(Source& source, double width, double shorten, agg::vcgen_markers_term* markers)
{
    const agg::rect_d box = ClipInPicture(StrokeReach(width));
    CDashRuns runs(CDashRuns::kDash + CDashRuns::kGap, box.x1, box.y1, box.x2, box.y2);
    runs.Read(source, shorten, markers);
    CDashRuns::Stroke stroke(runs, width);
    Add(stroke);
}

// The sources the canvas dashes.
template void CShapeRaster::AddDashed(agg::path_storage&, double, double, agg::vcgen_markers_term*);
template void CShapeRaster::AddDashed(agg::rounded_rect&, double, double, agg::vcgen_markers_term*);

void CShapeRaster::AddBezierStroke(const double (&p)[8], double width)
{
    agg::path_storage path = CubicPath(p);
    agg::conv_curve<agg::path_storage> curve(path);
    const agg::rect_d box = ClipInPicture(StrokeReach(width));
    agg::path_storage runs = NearRuns(curve, box.x1, box.y1, box.x2, box.y2);
    agg::conv_stroke<agg::path_storage> stroke(runs);
    stroke.width(width);
    m_raster.reset();
    Add(stroke);
}

// The steeper the chord, the further the return curve's control point is
// moved, so the body looks about as thick whatever its direction. A
// vertical chord has no slope; it gets the thinnest body.
void CShapeRaster::AddTaperedBezier(const double (&p)[8])
{
    const double x1 = p[0], y1 = p[1], x4 = p[6], y4 = p[7];
    const double slope = x1 != x4 ? std::trunc((y1 - y4) / (x1 - x4)) : 0.0;
    const double shift = 10.0 * (std::fabs(slope) + 1.0);
    const double offset = y1 >= y4 ? -shift : shift;
    agg::path_storage path = CubicPath(p);
    path.curve4(p[4], p[5], p[2], p[3] + offset, x1, y1);
    path.close_polygon();
    agg::conv_curve<agg::path_storage> body(path);
    m_raster.reset();
    Add(body);
}

// The curve lies within its control points' box and the head within twice
// its length of the tip.
bool CShapeRaster::AddDashedBezierArrow(const double (&p)[8], double width)
{
    if (!NearClip(std::min({p[0], p[2], p[4], p[6]}), std::min({p[1], p[3], p[5], p[7]}),
                  std::max({p[0], p[2], p[4], p[6]}), std::max({p[1], p[3], p[5], p[7]}),
                  StrokeReach(width) + 2.0 * kHeadLength))
        return false;
    agg::path_storage path = CubicPath(p);
    agg::conv_curve<agg::path_storage> curve(path);
    agg::vcgen_markers_term markers; // the curve's ends, which place the head
    agg::arrowhead head;
    head.head(0, kHeadLength, kHeadLength / 2, 0);
    agg::conv_marker<agg::vcgen_markers_term, agg::arrowhead> arrow(markers, head);
    m_raster.reset();
    AddDashed(curve, width, 2.0 * width, &markers); // the last dash stops short of the head
    Add(arrow);
    return true;
}

void CShapeRaster::Capture(CKeptCoverage& kept)
{
    m_swept.Clear(0, 0);
    SweepClipped([&](const agg::scanline_u8& scanline) { m_swept.Keep(scanline); });
    KeepSwept(kept);
}

void CShapeRaster::CaptureAll(CKeptCoverage& kept, int x, int y)
{
    m_swept.Clear(x, y);
    if (m_raster.rewind_scanlines()) {
        m_scanline.reset(m_raster.min_x(), m_raster.max_x());
        while (m_raster.sweep_scanline(m_scanline))
            m_swept.Keep(m_scanline);
    }
    KeepSwept(kept);
}

// Swept into room of the raster's own, then copied at its size: a shape's
// coverage grown where it is kept would take and give back a block at each
// doubling, and under Wine's heap thousands of shapes' trails of freed
// blocks make every later allocation search past them.
void CShapeRaster::KeepSwept(CKeptCoverage& kept) const
{
    kept.Clear(m_swept.x, m_swept.y);
    kept.spans.assign(m_swept.spans.begin(), m_swept.spans.end());
    kept.covers.assign(m_swept.covers.begin(), m_swept.covers.end());
}

bool CShapeRaster::UncutAt(double x, double y, double reach) const
{
    if (m_setting.fullHeight != 0)
        return false;
    const double m = m_setting.cutMargin;
    return x - reach > -m && y - reach > -m && x + reach < m_setting.width + m &&
           y + reach < m_setting.height + m;
}

bool CShapeRaster::NearSurface(double left, double top, double right, double bottom, double margin) const
{
    const double surfaceTop = m_setting.SurfaceTop();
    return right >= -margin && left <= m_setting.width + margin && bottom >= surfaceTop - margin &&
           top <= surfaceTop + m_setting.height + margin;
}

bool CShapeRaster::NearClip(double left, double top, double right, double bottom, double margin) const
{
    const agg::rect_d box = ClipInPicture(margin);
    return right >= box.x1 && left <= box.x2 && bottom >= box.y1 && top <= box.y2;
}

agg::rect_d CShapeRaster::ClipInPicture(double margin) const
{
    const double top = m_setting.SurfaceTop();
    const int* clip = m_setting.clip;
    return agg::rect_d(clip[0] - margin, top + clip[1] - margin, clip[2] + 1 + margin,
                       top + clip[3] + 1 + margin);
}
