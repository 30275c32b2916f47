// Colour runs: the per-character colours of a line of topic text, kept as a
// compact text beside the line and carried along with every edit.
//
// The run text of one line is a row of 13-character records: first column
// "%03d", last column "%03d" (inclusive), then the colour "#RRGGBB" (red is
// the low byte of the COLORREF). Columns count bytes, so a double-byte
// character takes two. The records ascend and cover the line without gaps.
// An empty run text means the whole line is in the default text colour.
//
// Three digits reach column 999 only. Records are never widened past that:
// a run is written up to column 999 at most, and the bytes further right
// take the colour of column 999 (what a line that long shows is its first
// thousand bytes' colours, carried on to the end).
//
// Every edit takes the run text of the line as it was and the line's length
// in bytes before the edit, and returns the new run text; the editor stores
// the result for that line.
#pragma once

#include "framework/CString.h"
#include "framework/CStringArray.h"

class CColorRuns {
public:
    // 0x800000: red 0, green 0, blue 128 (written 000080).
    static constexpr COLORREF DefaultColor = RGB(0, 0, 128);
    static constexpr int RecordLength = 13;
    // The highest column a three-digit field can hold.
    static constexpr int MaxColumn = 999;

    // The record of a line without runs: [0, length - 1] in the default
    // colour. An empty line gives "000-01#000080", which matches no column.
    static CString DefaultRecord(int length);

    // The colour of a column: the run that holds it, else the default colour.
    static COLORREF GetColor(LPCSTR runs, int column);
    // The colour of the run that holds the column; false when none does.
    static bool FindColor(LPCSTR runs, int column, COLORREF& color);

    // count bytes inserted at column; they join the run that holds the
    // reference column (column - 1 for typed text and joins; for pasted text
    // column when a run holds it, else column - 1). At column 0 they make a
    // new run of their own in the default colour. A line without runs stays
    // without runs (all of it is in the default colour anyway).
    static CString Insert(LPCSTR runs, int length, int column, int count, int reference);
    // The bytes [from, to) removed.
    static CString Delete(LPCSTR runs, int length, int from, int to);
    // The line broken at column: runs keeps what lies before the column, the
    // result is the run text of the new line (what lay after, from column 0).
    static CString Split(CString& runs, int length, int column);
    // A line of lowerLength bytes appended to one of upperLength bytes: the
    // appended bytes take the colour of the upper line's last byte.
    static CString Join(LPCSTR upperRuns, int upperLength, int lowerLength);
    // A line of lowerLength bytes with its own runs appended to one of
    // upperLength bytes; both keep their colours.
    static CString Append(LPCSTR upperRuns, int upperLength, LPCSTR lowerRuns, int lowerLength);
    // Columns first..last (inclusive) recoloured; first > last changes nothing.
    static CString SetColor(LPCSTR runs, int length, int first, int last, COLORREF color);

    // The run texts of all lines joined by line feeds, each line without
    // runs written as its default record; no line feed after the last.
    static CString JoinLines(const CStringArray& lines, const CStringArray& runs);
    // The pieces of a whole run text between line feeds, one per line.
    static CStringArray SplitLines(LPCSTR text);
};
