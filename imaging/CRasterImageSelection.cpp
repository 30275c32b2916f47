// The selection plane (255 selected, 0 not; rows bottom-up, unpadded) and its
// bounding box in stored coordinates. Without a plane every pixel counts as
// selected.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

long Clamp(long value, long low, long high)
{
    // The value is clamped to [low, high].
    return std::max(low, std::min(value, high));
}

// Lets unique_ptr release calloc memory with free.
struct FreeDeleter {
    void operator()(BYTE* p) const { free(p); }
};

// Scratch marks of the polygon fill.
const BYTE kOutline = 255;
// Unvisited scratch cells stay 0, and only 0 is open to the flood; 1 marks cells the flood
// reached.
const BYTE kOutside = 1;

} // namespace

void CRasterImage::ResetSelectionBox()
{
    // the empty box: any added shape widens it
    m_info.selectionBox.left = static_cast<LONG>(GetWidth());
    // left = width and right = 0 (bottom = height and top = 0) are inverted, so the first
    // GrowSelectionBox takes the shape's own edges.
    m_info.selectionBox.top = 0;
    m_info.selectionBox.right = 0;
    m_info.selectionBox.bottom = static_cast<LONG>(GetHeight());
}

void CRasterImage::GrowSelectionBox(long left, long bottom, long right, long top)
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    RECT& box = m_info.selectionBox;
    // Each edge only widens, by min or max, and is then clamped to the picture; the arguments are
    // left, bottom, right, top, with top above bottom.
    box.top = Clamp(std::max<long>(box.top, top), 0, height);
    box.left = Clamp(std::min<long>(box.left, left), 0, width);
    box.right = Clamp(std::max<long>(box.right, right), 0, width);
    box.bottom = Clamp(std::min<long>(box.bottom, bottom), 0, height);
}

bool CRasterImage::SelectionCreate()
{
    SelectionDelete();
    if (!m_dib)
        return false;
    // calloc gives an all-zero plane, nothing selected, and SelectionDelete above has already
    // reset the box.
    m_selection = static_cast<BYTE*>(calloc(1, PlaneSize()));
    return m_selection != nullptr;
}

bool CRasterImage::SelectionDelete()
{
    // free(nullptr) does nothing, so deleting with no plane still succeeds.
    free(m_selection);
    m_selection = nullptr;
    ResetSelectionBox();
    return true;
}

bool CRasterImage::EnsureSelection()
{
    // A plane is created on first use, so the Add functions work without a prior SelectionCreate.
    return m_selection || SelectionCreate();
}

bool CRasterImage::SelectionClear()
{
    if (!m_selection)
        return false;
    memset(m_selection, 0, PlaneSize());
    ResetSelectionBox();
    return true;
}

bool CRasterImage::SelectionIsInside(long x, long y) const
{
    if (!IsInside(x, y))
        return false;
    // Any non-zero byte counts as selected, and points outside the picture never do.
    return !m_selection || m_selection[PlaneOffset(x, y)] != 0;
}

bool CRasterImage::SelectionInvert()
{
    if (!m_selection)
        return false;
    // 255 and 0 swap, other values become 255 - v, and the box is not changed.
    for (size_t i = 0, n = PlaneSize(); i < n; ++i)
        m_selection[i] = static_cast<BYTE>(255 - m_selection[i]);
    return true;
}

bool CRasterImage::SelectionCopy(const CRasterImage& src)
{
    if (!src.m_selection || src.GetWidth() != GetWidth() || src.GetHeight() != GetHeight())
        return false;
    // A plane of the same size can be reused because the sizes were checked equal above.
    if (!m_selection)
        m_selection = static_cast<BYTE*>(malloc(PlaneSize()));
    if (!m_selection)
        return false;
    memcpy(m_selection, src.m_selection, PlaneSize());
    m_info.selectionBox = src.m_info.selectionBox;
    return true;
}

bool CRasterImage::SelectionAddPixel(long x, long y)
{
    if (!EnsureSelection() || !IsInside(x, y))
        return false;
    // The selection box is not widened here.
    m_selection[PlaneOffset(x, y)] = 255;
    return true;
}

bool CRasterImage::SelectionAddRect(RECT r)
{
    if (!EnsureSelection())
        return false;
    // Corners may come in either order, and right and top are exclusive: {left 2, top 5, right 6,
    // bottom 1} selects columns 2..5 and rows 1..4. Clamping first keeps x1 - x0 from going
    // negative.
    const long xmin = std::min(r.left, r.right), xmax = std::max(r.left, r.right);
    const long ymin = std::min(r.top, r.bottom), ymax = std::max(r.top, r.bottom);
    GrowSelectionBox(xmin, ymin, xmax, ymax);
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    const long x0 = Clamp(xmin, 0, width), x1 = Clamp(xmax, 0, width);
    for (long y = Clamp(ymin, 0, height), y1 = Clamp(ymax, 0, height); y < y1; ++y)
        memset(m_selection + PlaneOffset(x0, y), 255, static_cast<size_t>(x1 - x0));
    return true;
}

bool CRasterImage::SelectionAddEllipse(RECT r)
{
    if (!EnsureSelection())
        return false;
    // {left 0, top 10, right 20, bottom 0} gives xr 10, yr 5 and centre (10,5). A radius of 0 is
    // rejected after the plane already exists.
    const long xr = labs(r.right - r.left) / 2;
    const long yr = labs(r.top - r.bottom) / 2;
    if (xr == 0 || yr == 0)
        return false;
    const long xc = (r.left + r.right) / 2;
    const long yc = (r.top + r.bottom) / 2;
    GrowSelectionBox(xc - xr, yc - yr, xc + xr, yc + yr);

    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    const long x0 = Clamp(xc - xr, 0, width), x1 = Clamp(xc + xr, 0, width);
    const long y0 = Clamp(yc - yr, 0, height), ymid = Clamp(yc, 0, height), y1 = Clamp(yc + yr, 0, height);
    // The ellipse's half-height at column x is yr at x = xc and 0 at x = xc - xr.
    auto halfChord = [&](long x) {
        const float t = static_cast<float>(x - xc) / xr;
        return std::sqrt(1 - t * t) * yr;
    };
    // Below yc a pixel is selected when the truncated lower boundary lies under it; from yc up it
    // must lie under the truncated upper boundary.
    for (long y = y0; y < ymid; ++y) {
        for (long x = x0; x < x1; ++x) {
            if (static_cast<long>(yc - halfChord(x)) < y)
                m_selection[PlaneOffset(x, y)] = 255;
        }
    }
    for (long y = ymid; y < y1; ++y) {
        for (long x = x0; x < x1; ++x) {
            if (static_cast<long>(halfChord(x) + yc) > y)
                m_selection[PlaneOffset(x, y)] = 255;
        }
    }
    return true;
}

bool CRasterImage::SelectionAddPolygon(const POINT* points, long count)
{
    if (!points || count < 3 || !EnsureSelection())
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // Outline and flood marks go in a separate zeroed plane, and only step 4 writes 255 into the
    // selection, so earlier selected pixels are kept.
    std::unique_ptr<BYTE, FreeDeleter> scratch(static_cast<BYTE*>(calloc(1, PlaneSize())));
    if (!scratch)
        return false;
    BYTE* plane = scratch.get();

    // 1. the outline: each edge drawn stepping x and again stepping y, within the image only
    auto drawEdge = [&](const POINT& a, const POINT& b) {
        // The differences are formed in long long so far-apart points cannot overflow. Stepping
        // each edge along both axes leaves no gaps, since a steep edge stepped only by x would
        // mark one pixel per column.
        const long long dx = static_cast<long long>(b.x) - a.x;
        const long long dy = static_cast<long long>(b.y) - a.y;
        if (dx == 0 && dy == 0 && IsInside(a.x, a.y))
            plane[PlaneOffset(a.x, a.y)] = kOutline;
        if (dx != 0) {
            const float slope = static_cast<float>(dy) / static_cast<float>(dx);
            for (long x = std::max(std::min(a.x, b.x), 0L), end = std::min(std::max(a.x, b.x), width - 1);
                 x <= end; ++x) {
                const long y = static_cast<long>(a.y + (x - a.x) * slope);
                if (IsInside(x, y))
                    plane[PlaneOffset(x, y)] = kOutline;
            }
        }
        if (dy != 0) {
            const float slope = static_cast<float>(dx) / static_cast<float>(dy);
            for (long y = std::max(std::min(a.y, b.y), 0L), end = std::min(std::max(a.y, b.y), height - 1);
                 y <= end; ++y) {
                const long x = static_cast<long>(a.x + (y - a.y) * slope);
                if (IsInside(x, y))
                    plane[PlaneOffset(x, y)] = kOutline;
            }
        }
    };
    // a point whose x is -1 closes the current ring; the next point starts a new one
    long ringStart = 0;
    long xmin = LONG_MAX, xmax = LONG_MIN, ymin = LONG_MAX, ymax = LONG_MIN;
    for (long i = 0; i < count; ++i) {
        if (points[i].x == -1) {
            ringStart = i + 1;
            continue;
        }
        xmin = std::min<long>(xmin, points[i].x);
        xmax = std::max<long>(xmax, points[i].x);
        ymin = std::min<long>(ymin, points[i].y);
        ymax = std::max<long>(ymax, points[i].y);
        // The last point of a ring connects back to the ring's first point. {A, B, C, -1, D, E, F}
        // draws A-B, B-C, C-A, then D-E, E-F, F-D; the y of a separator is ignored.
        const bool ringEnds = i + 1 == count || points[i + 1].x == -1;
        drawEdge(points[i], ringEnds ? points[ringStart] : points[i + 1]);
    }
    // Unset bounds mean only separators were given, and nothing is added. Otherwise the final box
    // uses xmax + 1 and ymax + 1, exclusive like SelectionAddRect.
    if (xmin > xmax)
        return true; // separators only

    // 2. the polygon's box widened by one, within the image
    const long bx0 = std::max(xmin - 1, 0L), bx1 = std::min(xmax + 1, width - 1);
    const long by0 = std::max(ymin - 1, 0L), by1 = std::min(ymax + 1, height - 1);
    if (bx0 <= bx1 && by0 <= by1) {
        // 3. flood the outside from the box's edges, a row span at a time
        std::vector<POINT> pending;
        // Every border cell of the box is seeded, and cells already marked are skipped when
        // popped.
        for (long x = bx0; x <= bx1; ++x) {
            pending.push_back(POINT{x, by0});
            pending.push_back(POINT{x, by1});
        }
        for (long y = by0; y <= by1; ++y) {
            pending.push_back(POINT{bx0, y});
            pending.push_back(POINT{bx1, y});
        }
        auto isOpen = [&](long x, long y) { return plane[PlaneOffset(x, y)] == 0; };
        while (!pending.empty()) {
            const POINT p = pending.back();
            pending.pop_back();
            if (!isOpen(p.x, p.y))
                continue;
            // The whole open run on the row is found and marked, and open cells directly above and
            // below are pushed; an explicit stack avoids deep recursion.
            long left = p.x, right = p.x;
            while (left > bx0 && isOpen(left - 1, p.y))
                --left;
            while (right < bx1 && isOpen(right + 1, p.y))
                ++right;
            for (long x = left; x <= right; ++x) {
                plane[PlaneOffset(x, p.y)] = kOutside;
                if (p.y < by1 && isOpen(x, p.y + 1))
                    pending.push_back(POINT{x, p.y + 1});
                if (p.y > by0 && isOpen(x, p.y - 1))
                    pending.push_back(POINT{x, p.y - 1});
            }
        }
        // 4. what the flood did not reach is inside or on the outline
        for (long y = by0; y <= by1; ++y) {
            for (long x = bx0; x <= bx1; ++x) {
                // Both enclosed cells and the outline itself never become kOutside, so the outline
                // pixels are selected too.
                if (plane[PlaneOffset(x, y)] != kOutside)
                    m_selection[PlaneOffset(x, y)] = 255;
            }
        }
    }
    // 5.
    GrowSelectionBox(xmin, ymin, xmax + 1, ymax + 1);
    return true;
}

bool CRasterImage::SelectionAddColor(RGBQUAD color)
{
    if (!EnsureSelection())
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // Bounds start inverted, so xmax stays -1 and the box is left alone when nothing matches.
    long xmin = width, xmax = -1, ymin = height, ymax = -1;
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            const RGBQUAD c = BlindGetPixelColor(x, y);
            // Only red, green and blue must match exactly; indexed pixels compare through their
            // palette colour, and alpha is ignored.
            if (c.rgbRed == color.rgbRed && c.rgbGreen == color.rgbGreen && c.rgbBlue == color.rgbBlue) {
                m_selection[PlaneOffset(x, y)] = 255;
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
        }
    }
    // unlike the shapes, the box takes the largest coordinates themselves here
    if (xmax >= 0)
        GrowSelectionBox(xmin, ymin, xmax, ymax);
    return true;
}

bool CRasterImage::SelectionSplit(CRasterImage* dest) const
{
    return CreatePlaneImage(m_selection, dest);
}

bool CRasterImage::SelectionToHRGN(HRGN& region) const
{
    // region must be an existing handle because runs are ORed into it and its old content is kept.
    // Only bytes equal to 255 count, unlike SelectionIsInside, which takes any non-zero value.
    if (!m_selection || !region)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        const BYTE* row = m_selection + PlaneOffset(0, y);
        for (long x = 0; x < width;) {
            if (row[x] != 255) {
                ++x;
                continue;
            }
            const long start = x;
            while (x < width && row[x] == 255)
                ++x;
            // Each run becomes a one-row rectangle at the stored row number, which is not flipped;
            // 255 at x 4..7 in row 3 gives (4,3)-(8,4).
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(region, region, run, RGN_OR);
            // The temporary run region is deleted once it has been combined into region.
            DeleteObject(run);
        }
    }
    return true;
}
