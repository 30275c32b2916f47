/*
 * Keeps unit circles by step count and ellipse coverages by shape, in two maps that are each
 * cleared wholesale once they reach their limit. A Path returned by Ellipse refers to a vector
 * inside m_circles, so it must be read before a later Ellipse call can clear that map.
 */
#include "canvas/CEllipseCache.h"

#include <agg_ellipse.h>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

const size_t kCircleSizes = 16;  // unit circles a canvas keeps
const size_t kKeptEllipses = 32; // ellipse coverages a canvas keeps

} // namespace

bool CEllipseCache::Key::operator<(const Key& other) const
{
    return std::tie(rx, ry, width, steps, bStroked) <
           std::tie(other.rx, other.ry, other.width, other.steps, other.bStroked);
}

CEllipseCache::Path CEllipseCache::Ellipse(double cx, double cy, double rx, double ry, unsigned steps)
{
    // agg::ellipse turns a step count of 0 into one worked out from the radii, so the cache is
    // keyed by the count it would really draw.
    steps = agg::ellipse(cx, cy, rx, ry, steps).num_steps();
    auto found = m_circles.find(steps);
    if (found == m_circles.end()) {
        if (m_circles.size() >= kCircleSizes)
            m_circles.clear();
        std::vector<agg::point_d> unit(steps);
        for (unsigned i = 0; i < steps; ++i) {
            const double angle = static_cast<double>(i) / static_cast<double>(steps) * 2.0 * agg::pi;
            unit[i] = agg::point_d(std::cos(angle), std::sin(angle));
        }
        found = m_circles.emplace(steps, std::move(unit)).first;
    }
    return Path(found->second, cx, cy, rx, ry);
}

const CKeptCoverage* CEllipseCache::Find(const Key& key) const
{
    auto found = m_ellipses.find(key);
    return found != m_ellipses.end() ? &found->second : nullptr;
}

CKeptCoverage& CEllipseCache::Make(const Key& key)
{
    // Clearing before inserting keeps at most kKeptEllipses shapes, but it also drops every
    // coverage returned before this call.
    if (m_ellipses.size() >= kKeptEllipses)
        m_ellipses.clear();
    return m_ellipses[key];
}
