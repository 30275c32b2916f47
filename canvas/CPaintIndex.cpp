/*
 * Buckets rectangles by horizontal bands of rows. Add collects normalised bounds, and Finish lays
 * them out as one array of per-row id lists (count, prefix sum, place), setting very tall pieces
 * apart. Query walks only the rows a rectangle spans, plus the tall pieces. An Add after Finish
 * clears the finished flag, so Query returns nothing until Finish runs again.
 */
#include "canvas/CPaintIndex.h"

#include <algorithm>
#include <climits>

namespace {

const int ROW_HEIGHT = 256;

} // namespace

void CPaintIndex::Reset()
{
    m_bounds.clear();
    m_rowStarts.clear();
    m_rowIds.clear();
    m_wide.clear();
    m_nTop = 0;
    m_nRows = 0;
    m_bFinished = false;
}

unsigned CPaintIndex::Add(const CRect& bounds)
{
    m_bFinished = false;
    // kept with left <= right and top <= bottom
    m_bounds.emplace_back(std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom),
                          std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom));
    return static_cast<unsigned>(m_bounds.size() - 1);
}

int CPaintIndex::RowOf(int y) const
{
    // Rows start at m_nTop and are m_nRowHeight apart, and a y above or below the map clamps to
    // the first or last row; for example, with top 100 and height 256, y 700 gives 600 / 256 = row
    // 2.
    const long long row = (static_cast<long long>(y) - m_nTop) / m_nRowHeight;
    return static_cast<int>(std::clamp<long long>(row, 0, m_nRows - 1));
}

void CPaintIndex::Finish()
{
    m_rowStarts.clear();
    m_rowIds.clear();
    m_wide.clear();
    m_nRowHeight = ROW_HEIGHT;
    m_nRows = 0;
    m_bFinished = true;
    if (m_bounds.empty())
        return;
    long long top = LLONG_MAX, bottom = LLONG_MIN;
    for (const CRect& r : m_bounds) {
        top = std::min<long long>(top, r.top);
        bottom = std::max<long long>(bottom, r.bottom);
    }
    m_nTop = static_cast<int>(top);
    // a map taller than the rows can count gets taller rows
    const long long rows = (bottom - top) / m_nRowHeight + 1;
    if (rows > INT_MAX / 2)
        m_nRowHeight = static_cast<int>((bottom - top) / (INT_MAX / 4) + 1);
    m_nRows = static_cast<int>((bottom - top) / m_nRowHeight + 1);

    // counted first, then placed: one array of ids for all rows
    std::vector<unsigned> counts(static_cast<size_t>(m_nRows) + 1, 0);
    const unsigned count = static_cast<unsigned>(m_bounds.size());
    for (unsigned id = 0; id < count; ++id) {
        const CRect& r = m_bounds[id];
        const int first = RowOf(r.top);
        const int last = RowOf(r.bottom);
        // A piece crossing kMostRows row boundaries or more is skipped here and in the placing
        // pass alike.
        if (last - first >= kMostRows) {
            m_wide.push_back(id);
            continue;
        }
        for (int row = first; row <= last; ++row)
            ++counts[static_cast<size_t>(row) + 1];
    }
    m_rowStarts.assign(counts.size(), 0);
    for (size_t row = 1; row < counts.size(); ++row)
        m_rowStarts[row] = m_rowStarts[row - 1] + counts[row];
    m_rowIds.resize(m_rowStarts.back());
    // next[row] is where row's next id goes; placing ids in ascending order keeps each row's list
    // ascending.
    std::vector<unsigned> next(m_rowStarts.begin(), m_rowStarts.end() - 1);
    for (unsigned id = 0; id < count; ++id) {
        const CRect& r = m_bounds[id];
        const int first = RowOf(r.top);
        const int last = RowOf(r.bottom);
        if (last - first >= kMostRows)
            continue;
        for (int row = first; row <= last; ++row)
            m_rowIds[next[static_cast<size_t>(row)]++] = id;
    }
}

void CPaintIndex::Query(const CRect& rect, std::vector<unsigned>& ids) const
{
    ids.clear();
    if (!m_bFinished || m_nRows == 0)
        return;
    const CRect query(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                      std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
    auto meets = [&](unsigned id) { return Meets(m_bounds[id], query); };
    const long long lastY = static_cast<long long>(m_nTop) + static_cast<long long>(m_nRows) * m_nRowHeight;
    // Rows are searched only when the query overlaps their span; otherwise only the wide pieces
    // can meet it.
    if (query.bottom >= m_nTop && query.top < lastY) {
        const int first = RowOf(query.top);
        const int last = RowOf(query.bottom);
        for (int row = first; row <= last; ++row) {
            for (unsigned at = m_rowStarts[row]; at < m_rowStarts[row + 1]; ++at) {
                const unsigned id = m_rowIds[at];
                // a piece over several of the rows is taken in the first of them
                if (std::max(RowOf(m_bounds[id].top), first) == row && meets(id))
                    ids.push_back(id);
            }
        }
    }
    for (unsigned id : m_wide) {
        if (meets(id))
            ids.push_back(id);
    }
    // Row hits come out by row, with the wide pieces after them, so the sort restores ascending
    // order; each id is found once, from its first row within the query or from m_wide.
    std::sort(ids.begin(), ids.end());
}
