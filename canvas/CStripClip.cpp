#include "canvas/CStripClip.h"

#include <agg_rasterizer_scanline_aa.h>

#include <algorithm>

namespace {

int Whole(double v)
{
    return static_cast<int>(std::clamp(v, -static_cast<double>(CStripClip::Kept::kAll),
                                       static_cast<double>(CStripClip::Kept::kAll)));
}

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
    KeptCells(Cells& cells, const CStripClip::Kept& kept) : m_cells(cells), m_kept(kept) {}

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
    const CStripClip::Kept& m_kept;
};

// The cells' side of the clipper: its lines, moved up by the shift.
template <class Rasterizer> struct Shifted {
    KeptCells<Rasterizer> cells;
    int shift;
    void line(int x1, int y1, int x2, int y2) { cells.line(x1, y1 - shift, x2, y2 - shift); }
};

} // namespace

void CStripClip::clip_box(double x1, double y1, double x2, double y2)
{
    if (std::isnan(x1)) {
        m_shift = static_cast<int>(x2) * agg::poly_subpixel_scale;
        m_kept.top = Whole(y1);
        m_kept.bottom = Whole(y2);
        // a segment wholly above the row before the first kept, or
        // below the row after the last, has no cells in them
        m_y1 = m_kept.top == -Kept::kAll ? 1 : y1 + x2 - 1;
        m_y2 = m_kept.top == -Kept::kAll ? 0 : y2 + x2 + 2;
    } else if (std::isnan(y1)) {
        m_kept.left = Whole(x1);
        m_kept.right = Whole(x2);
    } else {
        Base::clip_box(x1, y1, x2, y2);
    }
}

template <class Rasterizer> void CStripClip::line_to(Rasterizer& ras, double x, double y)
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

// The one rasteriser the canvas clips for.
template void CStripClip::line_to(agg::rasterizer_cells_aa<agg::cell_aa>& ras, double x, double y);
