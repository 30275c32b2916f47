#include "canvas/CColorRuns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Run {
    int first;
    int last;
    COLORREF color;
};
using Runs = std::vector<Run>;

int ReadField(LPCSTR p, int width)
{
    return std::atoi(std::string(p, static_cast<size_t>(width)).c_str());
}

// "RRGGBB" as a COLORREF (red in the low byte).
COLORREF ReadColor(LPCSTR p)
{
    unsigned long rgb = std::strtoul(std::string(p, 6).c_str(), nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The records as written; records that hold no column (an empty line's
// default record, damaged text) carry nothing and are left out.
Runs Parse(LPCSTR text)
{
    Runs runs;
    const size_t count = text != nullptr ? std::strlen(text) / CColorRuns::RecordLength : 0;
    for (size_t i = 0; i < count; ++i) {
        LPCSTR rec = text + i * CColorRuns::RecordLength;
        Run run = {ReadField(rec, 3), ReadField(rec + 3, 3), ReadColor(rec + 7)};
        if (run.first <= run.last)
            runs.push_back(run);
    }
    return runs;
}

// The records of a line of the given length, the run that reaches the last
// writable column stretched over the bytes beyond it.
Runs ParseLine(LPCSTR text, int length)
{
    Runs runs = Parse(text);
    if (!runs.empty() && length - 1 > CColorRuns::MaxColumn && runs.back().last == CColorRuns::MaxColumn)
        runs.back().last = length - 1;
    return runs;
}

// Writes the runs of a line of the given length: nothing past the line's end
// or past the last writable column, so every record is 13 characters.
CString Write(const Runs& runs, int length)
{
    const int limit = std::min(length, CColorRuns::MaxColumn + 1) - 1;
    CString out;
    for (const Run& run : runs) {
        const int first = std::max(run.first, 0);
        const int last = std::min(run.last, limit);
        if (first > last)
            continue;
        out.AppendFormat("%03d%03d#%02X%02X%02X", first, last, GetRValue(run.color), GetGValue(run.color),
                         GetBValue(run.color));
    }
    return out;
}

void Shift(Run& run, int by)
{
    run.first += by;
    run.last += by;
}

const Run* FindRun(const Runs& runs, int column)
{
    for (const Run& run : runs)
        if (run.first <= column && column <= run.last)
            return &run;
    return nullptr;
}

// Where a column lands once the bytes [from, to) are gone; columns inside
// the gap are mapped by the caller to the gap's edges first.
int AfterDelete(int column, int from, int to)
{
    return column < to ? column : column - (to - from);
}

} // namespace

CString CColorRuns::DefaultRecord(int length)
{
    CString out;
    out.Format("000%03d#000080", std::min(length, MaxColumn + 1) - 1);
    return out;
}

COLORREF CColorRuns::GetColor(LPCSTR runs, int column)
{
    COLORREF color;
    return FindColor(runs, column, color) ? color : DefaultColor;
}

bool CColorRuns::FindColor(LPCSTR runs, int column, COLORREF& color)
{
    const Runs parsed = Parse(runs);
    const Run* run = FindRun(parsed, std::min(column, MaxColumn));
    if (run == nullptr)
        return false;
    color = run->color;
    return true;
}

CString CColorRuns::Insert(LPCSTR runs, int length, int column, int count, int reference)
{
    Runs parsed = ParseLine(runs, length);
    if (parsed.empty() || count <= 0)
        return Write(parsed, length);
    if (column <= 0) {
        for (Run& run : parsed)
            Shift(run, count);
        parsed.insert(parsed.begin(), Run{0, count - 1, DefaultColor});
        return Write(parsed, length + count);
    }
    // The bytes go to the end of the run that holds the reference; without
    // one they fall where they are inserted, inside whatever run is there.
    const Run* holder = FindRun(parsed, reference);
    const int growsAt = holder != nullptr ? holder->last : column;
    const int movesFrom = holder != nullptr ? holder->last + 1 : column;
    for (Run& run : parsed) {
        if (run.first >= movesFrom)
            Shift(run, count);
        else if (run.last >= growsAt)
            run.last += count;
    }
    return Write(parsed, length + count);
}

CString CColorRuns::Delete(LPCSTR runs, int length, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, length);
    Runs parsed = ParseLine(runs, length);
    if (to <= from)
        return Write(parsed, length);
    Runs kept;
    for (const Run& run : parsed) {
        const int first = run.first >= from && run.first < to ? to : run.first;
        const int last = run.last >= from && run.last < to ? from - 1 : run.last;
        if (first > last)
            continue; // nothing of the run is left
        kept.push_back(Run{AfterDelete(first, from, to), AfterDelete(last, from, to), run.color});
    }
    return Write(kept, length - (to - from));
}

CString CColorRuns::Split(CString& runs, int length, int column)
{
    column = std::max(0, std::min(column, length));
    CString tail = Delete(runs, length, 0, column);
    runs = Delete(runs, length, column, length);
    return tail;
}

CString CColorRuns::Join(LPCSTR upperRuns, int upperLength, int lowerLength)
{
    return Insert(upperRuns, upperLength, upperLength, lowerLength, upperLength - 1);
}

CString CColorRuns::Append(LPCSTR upperRuns, int upperLength, LPCSTR lowerRuns, int lowerLength)
{
    Runs upper = ParseLine(upperRuns, upperLength);
    Runs lower = ParseLine(lowerRuns, lowerLength);
    if (upper.empty() && lower.empty())
        return CString();
    if (upper.empty() && upperLength > 0)
        upper.push_back(Run{0, upperLength - 1, DefaultColor});
    if (lower.empty() && lowerLength > 0)
        lower.push_back(Run{0, lowerLength - 1, DefaultColor});
    for (Run& run : lower) {
        Shift(run, upperLength);
        upper.push_back(run);
    }
    return Write(upper, upperLength + lowerLength);
}

CString CColorRuns::SetColor(LPCSTR runs, int length, int first, int last, COLORREF color)
{
    first = std::max(first, 0);
    last = std::min(last, length - 1);
    Runs parsed = ParseLine(runs, length);
    if (first > last)
        return Write(parsed, length);
    if (parsed.empty())
        parsed.push_back(Run{0, length - 1, DefaultColor});
    Runs out;
    bool placed = false;
    for (const Run& run : parsed) {
        if (run.first < first)
            out.push_back(Run{run.first, std::min(run.last, first - 1), run.color});
        if (!placed && run.last >= first) {
            out.push_back(Run{first, last, color});
            placed = true;
        }
        if (run.last > last)
            out.push_back(Run{std::max(run.first, last + 1), run.last, run.color});
    }
    if (!placed)
        out.push_back(Run{first, last, color});
    return Write(out, length);
}

CString CColorRuns::JoinLines(const CStringArray& lines, const CStringArray& runs)
{
    CString out;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        const int length = lines[i].GetLength();
        CString line = Write(ParseLine(i < runs.GetSize() ? runs[i].GetString() : "", length), length);
        if (i > 0)
            out += '\n';
        out += line.IsEmpty() ? DefaultRecord(length) : line;
    }
    return out;
}

CStringArray CColorRuns::SplitLines(LPCSTR text)
{
    CStringArray pieces;
    LPCSTR start = text != nullptr ? text : "";
    for (;;) {
        LPCSTR end = std::strchr(start, '\n');
        if (end == nullptr) {
            pieces.Add(start);
            return pieces;
        }
        pieces.Add(CString(start, static_cast<int>(end - start)));
        start = end + 1;
    }
}
