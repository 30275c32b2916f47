/*
 * Keeps an undo history as one current text plus line deltas between neighbouring states.
 * Difference trims each section's common leading and trailing lines and keeps the middle run as a
 * hunk, and Apply replays hunks in either direction. Add and AddStep cut off undone states, then
 * append a delta. StepBack and StepForward move the current text by one delta, and operator[]
 * rebuilds any other state from a copy of it.
 */
#include "document/CMapHistory.h"

#include <algorithm>

CMapHistory::Delta CMapHistory::Difference(const CMapTextLines& a, const CMapTextLines& b)
{
    Delta delta;
    for (int section = 0; section < CMapTextLines::SECTION_COUNT; ++section) {
        const CMapTextLines::Lines& x = a[section];
        const CMapTextLines::Lines& y = b[section];
        const size_t shorter = std::min(x.size(), y.size());
        size_t start = 0;
        while (start < shorter && x[start] == y[start])
            ++start;
        size_t end = 0;
        // The suffix scan stops at shorter - start, so it never reuses lines the prefix already
        // matched. For x = [A,B] and y = [A,B,B], start is 2, end stays 0, and the hunk inserts
        // one B at position 2.
        while (end < shorter - start && x[x.size() - 1 - end] == y[y.size() - 1 - end])
            ++end;
        // Only identical sections are skipped; a section that is a prefix of the other still
        // yields a hunk.
        if (start == x.size() && start == y.size())
            continue;
        Hunk hunk;
        hunk.nSection = section;
        hunk.nPosition = start;
        hunk.before.assign(x.begin() + static_cast<std::ptrdiff_t>(start),
                           x.end() - static_cast<std::ptrdiff_t>(end));
        hunk.after.assign(y.begin() + static_cast<std::ptrdiff_t>(start),
                          y.end() - static_cast<std::ptrdiff_t>(end));
        delta.push_back(std::move(hunk));
    }
    return delta;
}

void CMapHistory::Apply(CMapTextLines& text, const Delta& delta, bool bForward)
{
    for (const Hunk& hunk : delta) {
        CMapTextLines::Lines& lines = text[hunk.nSection];
        const CMapTextLines::Lines& remove = bForward ? hunk.before : hunk.after;
        const CMapTextLines::Lines& insert = bForward ? hunk.after : hunk.before;
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(hunk.nPosition);
        const auto kept = std::min(remove.size(), insert.size());
        // Overlapping lines are overwritten in place, then the surplus old lines are erased or the
        // surplus new ones inserted. With before [B,C] and after [D] at 1, D replaces B and C is
        // erased.
        std::copy(insert.begin(), insert.begin() + static_cast<std::ptrdiff_t>(kept), at);
        if (remove.size() > kept)
            lines.erase(at + static_cast<std::ptrdiff_t>(kept),
                        at + static_cast<std::ptrdiff_t>(remove.size()));
        else
            lines.insert(at + static_cast<std::ptrdiff_t>(kept),
                         insert.begin() + static_cast<std::ptrdiff_t>(kept), insert.end());
    }
}

void CMapHistory::RemoveAll()
{
    m_deltas.clear();
    m_serials.clear();
    m_nCurrent = 0;
    m_bHasState = false;
    m_current = CMapTextLines();
}

void CMapHistory::Add(CMapTextLines state)
{
    if (!m_bHasState) {
        m_current = std::move(state);
        m_bHasState = true;
        // m_nLastSerial is never reset, not even by RemoveAll, so no two states share a serial.
        m_serials.assign(1, ++m_nLastSerial);
        return;
    }
    // Drops undone states: with five states and current 2, deltas shrink to 2 and serials to 3,
    // and the new state becomes index 3.
    m_deltas.resize(m_nCurrent);
    m_serials.resize(m_nCurrent + 1);
    m_serials.push_back(++m_nLastSerial);
    m_deltas.push_back(Difference(m_current, state));
    m_current = std::move(state);
    ++m_nCurrent;
}

void CMapHistory::AddStep(Delta delta, bool bCustomMarkers)
{
    m_deltas.resize(m_nCurrent);
    m_serials.resize(m_nCurrent + 1);
    m_serials.push_back(++m_nLastSerial);
    Apply(m_current, delta, true);
    m_current.SetCustomMarkers(bCustomMarkers);
    m_deltas.push_back(std::move(delta));
    ++m_nCurrent;
}

bool CMapHistory::StepBack()
{
    if (!m_bHasState || m_nCurrent == 0)
        return false;
    --m_nCurrent;
    // m_deltas[i] turns state i into i + 1, so stepping back from i + 1 applies it backwards.
    Apply(m_current, m_deltas[m_nCurrent], false);
    return true;
}

bool CMapHistory::StepForward()
{
    if (!m_bHasState || m_nCurrent >= m_deltas.size())
        return false;
    Apply(m_current, m_deltas[m_nCurrent], true);
    ++m_nCurrent;
    return true;
}

CString CMapHistory::operator[](INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return CString();
    CMapTextLines text = m_current;
    for (size_t i = m_nCurrent; i > static_cast<size_t>(nIndex); --i)
        Apply(text, m_deltas[i - 1], false);
    for (size_t i = m_nCurrent; i < static_cast<size_t>(nIndex); ++i)
        Apply(text, m_deltas[i], true);
    return CString(text.SnapshotText());
}

size_t CMapHistory::GetDeltaLineCount() const
{
    size_t count = 0;
    for (const Delta& delta : m_deltas)
        for (const Hunk& hunk : delta)
            count += hunk.before.size() + hunk.after.size();
    return count;
}

size_t CMapHistory::GetDeltaTextBytes() const
{
    size_t bytes = 0;
    for (const Delta& delta : m_deltas)
        for (const Hunk& hunk : delta)
            for (const CMapTextLines::Lines* lines : {&hunk.before, &hunk.after})
                for (const CMapTextLines::Line& line : *lines)
                    bytes += line.Size();
    return bytes;
}
