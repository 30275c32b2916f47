// CPaintIndex: the rectangles a paint may draw, in the order it draws them,
// bucketed by rows of the map so that a paint or an output band finds what
// reaches into it without walking the whole map.
//
// Call order: Reset, Add for every drawn piece (its bounds in map
// coordinates; the ids are 0, 1, 2... in the order of the calls), Finish,
// then Query as often as wanted until the next Reset.
#pragma once

#include "framework/CRect.h"

#include <vector>

class CPaintIndex {
public:
    void Reset();
    // The piece's id. Its bounds count their right and bottom edges in, as
    // the view's visibility test does.
    unsigned Add(const CRect& bounds);
    void Finish();

    // The ids of the pieces whose bounds meet the rectangle (edges included),
    // each once, in ascending order.
    void Query(const CRect& rect, std::vector<unsigned>& ids) const;

    unsigned GetCount() const { return static_cast<unsigned>(m_bounds.size()); }
    // The bounds the piece was added with.
    const CRect& GetBounds(unsigned id) const { return m_bounds[id]; }
    bool IsFinished() const { return m_bFinished; }

private:
    // A piece across more rows than this is kept apart and tested by every
    // query: it would otherwise fill a long run of rows.
    static const int kMostRows = 64;

    int RowOf(int y) const;
    static bool Meets(const CRect& a, const CRect& b)
    {
        return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
    }

    std::vector<CRect> m_bounds;
    std::vector<unsigned> m_rowStarts; // row r holds m_rowIds[m_rowStarts[r] .. m_rowStarts[r + 1])
    std::vector<unsigned> m_rowIds;
    std::vector<unsigned> m_wide; // the pieces across too many rows
    int m_nTop = 0;
    int m_nRows = 0;
    int m_nRowHeight = 256;
    bool m_bFinished = false;
};
