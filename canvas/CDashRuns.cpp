#include "canvas/CDashRuns.h"

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>

#include <algorithm>
#include <cmath>

struct CDashRuns::Stroke::Converters {
    agg::conv_dash<agg::path_storage> dash;
    agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke;
    explicit Converters(agg::path_storage& path) : dash(path), stroke(dash) {}
};

CDashRuns::Stroke::Stroke(CDashRuns& runs, double width) : m_pConverters(new Converters(runs.Path()))
{
    m_pConverters->dash.add_dash(kDash, kGap);
    m_pConverters->stroke.width(width);
}

CDashRuns::Stroke::~Stroke() = default;

void CDashRuns::Stroke::rewind(unsigned nPathId)
{
    m_pConverters->stroke.rewind(nPathId);
}

unsigned CDashRuns::Stroke::vertex(double* x, double* y)
{
    return m_pConverters->stroke.vertex(x, y);
}

CDashRuns::CDashRuns(double dPeriod, double left, double top, double right, double bottom)
    : m_dPeriod(dPeriod), m_left(left), m_top(top), m_right(right), m_bottom(bottom)
{
}

bool CDashRuns::ClipSegment(const agg::vertex_dist& p, const agg::vertex_dist& q, double& t0,
                            double& t1) const
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    t0 = 0.0;
    t1 = 1.0;
    // p + t (q - p) stays on the inner side of each edge
    const double along[4] = {-dx, dx, -dy, dy};
    const double room[4] = {p.x - m_left, m_right - p.x, p.y - m_top, m_bottom - p.y};
    for (int i = 0; i < 4; ++i) {
        if (along[i] == 0.0) {
            if (room[i] < 0.0)
                return false;
            continue;
        }
        const double t = room[i] / along[i];
        if (along[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

void CDashRuns::AddPolyline(const Polyline& polyline, bool bClosed)
{
    // Segment i runs from point i to point i + 1 (to point 0 after the last
    // one of a closed outline); its length is the start point's dist.
    const unsigned segments = polyline.size() - (bClosed ? 0u : 1u);
    double left = polyline[0].x, right = left, top = polyline[0].y, bottom = top;
    double total = 0;
    for (unsigned i = 0; i < polyline.size(); ++i) {
        left = std::min(left, polyline[i].x);
        right = std::max(right, polyline[i].x);
        top = std::min(top, polyline[i].y);
        bottom = std::max(bottom, polyline[i].y);
        if (i < segments)
            total += polyline[i].dist;
    }
    if (right < m_left || left > m_right || bottom < m_top || top > m_bottom)
        return;
    if (left >= m_left && right <= m_right && top >= m_top && bottom <= m_bottom) {
        AddRun(polyline, bClosed, 0.0, total);
        return;
    }
    // The inside parts of the segments, widened to whole patterns and joined
    // where they meet.
    bool open = false;
    double from = 0, to = 0, start = 0;
    for (unsigned i = 0; i < segments; ++i) {
        const agg::vertex_dist& p = polyline[i];
        const agg::vertex_dist& q = polyline[i + 1 < polyline.size() ? i + 1 : 0];
        const double length = p.dist;
        double t0 = 0, t1 = 0;
        if (ClipSegment(p, q, t0, t1)) {
            const double a = std::max(0.0, std::floor((start + t0 * length) / m_dPeriod) * m_dPeriod);
            const double b = std::min(total, std::ceil((start + t1 * length) / m_dPeriod) * m_dPeriod);
            if (open && a <= to) {
                to = std::max(to, b);
            } else {
                if (open)
                    AddRun(polyline, bClosed, from, to);
                open = true;
                from = a;
                to = b;
            }
        }
        start += length;
    }
    if (open)
        AddRun(polyline, bClosed, from, to);
}

// The polyline from arc length `from` to `to`, its own points between. An
// end within a hair of a point is that point: a sliver of a segment would
// turn the stroke's join at the point any way rounding points it.
void CDashRuns::AddRun(const Polyline& polyline, bool bClosed, double from, double to)
{
    const double hair = 1e-9;
    const unsigned segments = polyline.size() - (bClosed ? 0u : 1u);
    auto point = [&](unsigned i) -> const agg::vertex_dist& { return polyline[i < polyline.size() ? i : 0]; };
    double start = 0;
    unsigned i = 0;
    // the segment where the run starts
    while (i + 1 < segments && start + polyline[i].dist <= from + hair) {
        start += polyline[i].dist;
        ++i;
    }
    auto at = [&](double s) {
        const agg::vertex_dist& p = point(i);
        const agg::vertex_dist& q = point(i + 1);
        const double f = (s - start) / p.dist;
        return agg::point_d(p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f);
    };
    if (from <= start + hair) {
        m_path.move_to(point(i).x, point(i).y);
    } else {
        const agg::point_d a = at(from);
        m_path.move_to(a.x, a.y);
    }
    for (;;) {
        const double end = start + polyline[i].dist;
        if (to < end - hair) {
            const agg::point_d b = at(to);
            m_path.line_to(b.x, b.y);
            break;
        }
        m_path.line_to(point(i + 1).x, point(i + 1).y);
        start = end;
        if (to <= end + hair || ++i >= segments)
            break;
    }
    m_dLength += to - from;
}
