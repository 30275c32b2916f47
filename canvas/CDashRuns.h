// CDashRuns: the stretches of a dashed path that can reach a rectangle.
//
// A long dashed path (a relationship line between far-off topics, the frame
// round a big branch) may run for tens of thousands of pixels while a window
// or an export band shows a few hundred of them; dashing and stroking all of
// it costs far more than the pixels it leaves. CDashRuns reads the path as
// AGG's dash converter reads it (sub-path by sub-path, coincident points
// dropped, closed outlines back to their start, the end shortened) and keeps
// only the runs of each sub-path that come inside the rectangle. Every run
// starts and ends a whole number of dash patterns from its sub-path's start,
// so dashing a run on its own from its first point lays the very dashes the
// whole path has there (they do not move with the rectangle, while scrolling
// or from band to band), and every dash left out lies wholly outside.
//
// The caller grows the rectangle by how far a stroke reaches from its path
// (joins and anti-aliasing included) and dashes Path() with the same pattern
// and no shortening: the shortening is already applied here.
#pragma once

#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_path_storage.h>
#include <agg_shorten_path.h>
#include <agg_vertex_sequence.h>

#include <memory>

class CDashRuns {
public:
    using Polyline = agg::vertex_sequence<agg::vertex_dist, 6>;

    // The canvas's dashes: 6 on, 3 off.
    static constexpr double kDash = 6.0;
    static constexpr double kGap = 3.0;

    // The runs dashed with the canvas's dashes, each from its first point,
    // and stroked: a vertex source. The runs must be made for a period of
    // kDash + kGap and stay while it is read.
    class Stroke {
    public:
        Stroke(CDashRuns& runs, double width);
        ~Stroke();
        Stroke(const Stroke&) = delete;
        Stroke& operator=(const Stroke&) = delete;
        void rewind(unsigned nPathId);
        unsigned vertex(double* x, double* y);

    private:
        struct Converters;
        std::unique_ptr<Converters> m_pConverters;
    };

    // dPeriod: the dash pattern's length (dash and gap).
    CDashRuns(double dPeriod, double left, double top, double right, double bottom);

    // Reads every sub-path of the source, the end of each shortened by
    // dShorten as the dash converter shortens it. The markers, when given,
    // see the source's points as the converter's markers see them.
    template <class Source, class Markers = agg::null_markers>
    void Read(Source& source, double dShorten, Markers* pMarkers = nullptr);

    // The rectangle.
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Right() const { return m_right; }
    double Bottom() const { return m_bottom; }

    // The runs, one sub-path each (line segments only).
    agg::path_storage& Path() { return m_path; }
    // The length of all runs together.
    double Length() const { return m_dLength; }

    // Adds the runs of one sub-path as the dash converter would walk it
    // (already closed and shortened). Closed: the walk returns to the first point.
    void AddPolyline(const Polyline& polyline, bool bClosed);

private:
    // The part of segment p-q inside the rectangle, as fractions of it.
    bool ClipSegment(const agg::vertex_dist& p, const agg::vertex_dist& q, double& t0, double& t1) const;
    void AddRun(const Polyline& polyline, bool bClosed, double from, double to);

    double m_dPeriod;
    double m_left, m_top, m_right, m_bottom;
    agg::path_storage m_path;
    double m_dLength = 0;
};

template <class Source, class Markers>
void CDashRuns::Read(Source& source, double dShorten, Markers* pMarkers)
{
    // The grouping of the converter adaptor: a sub-path runs from its start
    // point (the first point read, then each move) to the next move or the
    // end of a polygon; after the end of a polygon the next one starts at
    // the same start point.
    Polyline polyline;
    double startX = 0, startY = 0, x = 0, y = 0;
    source.rewind(0);
    unsigned last = source.vertex(&startX, &startY);
    if (pMarkers != nullptr)
        pMarkers->remove_all();
    while (!agg::is_stop(last)) {
        bool closed = false;
        polyline.remove_all();
        polyline.add(agg::vertex_dist(startX, startY));
        if (pMarkers != nullptr)
            pMarkers->add_vertex(startX, startY, agg::path_cmd_move_to);
        for (;;) {
            const unsigned cmd = source.vertex(&x, &y);
            if (agg::is_vertex(cmd)) {
                last = cmd;
                if (agg::is_move_to(cmd)) {
                    startX = x;
                    startY = y;
                    break;
                }
                polyline.add(agg::vertex_dist(x, y));
                if (pMarkers != nullptr)
                    pMarkers->add_vertex(x, y, agg::path_cmd_line_to);
            } else if (agg::is_stop(cmd)) {
                last = agg::path_cmd_stop;
                break;
            } else if (agg::is_end_poly(cmd)) {
                closed = agg::get_close_flag(cmd) != 0;
                break;
            }
        }
        polyline.close(closed);
        agg::shorten_path(polyline, dShorten, closed ? 1u : 0u);
        if (polyline.size() >= 2)
            AddPolyline(polyline, closed);
    }
}
