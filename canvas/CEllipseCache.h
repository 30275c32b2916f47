// CEllipseCache: what a canvas keeps of the ellipses it draws. The map
// strokes each knob with a thousand points and draws the same few knobs and
// dots again and again: the unit circles of the step counts in use, and the
// coverage of each ellipse shape drawn, replayed wherever the same shape
// stands at a whole-pixel centre.
#pragma once

#include "canvas/CKeptCoverage.h"

#include <agg_basics.h>

#include <map>
#include <vector>

class CEllipseCache {
public:
    // What an ellipse's coverage depends on besides its whole-pixel centre.
    struct Key {
        double rx, ry, width;
        unsigned steps;
        bool bStroked;
        bool operator<(const Key& other) const;
    };

    // The points of agg::ellipse, each computed as it computes them (the
    // centre plus the cosine or sine of the step's angle times the radius)
    // from the cosines and sines of a unit circle of as many steps.
    class Path {
    public:
        Path(const std::vector<agg::point_d>& unit, double x, double y, double rx, double ry)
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
        const std::vector<agg::point_d>& m_unit; // the cache's
        double m_x, m_y, m_rx, m_ry;
        size_t m_step = 0;
    };

    // The ellipse's outline as agg::ellipse lays it, steps 0 as it counts them.
    Path Ellipse(double cx, double cy, double rx, double ry, unsigned steps);
    // The coverage kept for the shape, or null.
    const CKeptCoverage* Find(const Key& key) const;
    // Room for the shape's coverage; all kept are forgotten first when too many are.
    CKeptCoverage& Make(const Key& key);

private:
    // unit circles by number of steps; a few sizes are in use at a time
    std::map<unsigned, std::vector<agg::point_d>> m_circles;
    // the coverage of the ellipses drawn, by shape (knobs, dots, the centre)
    std::map<Key, CKeptCoverage> m_ellipses;
};
