// Colour texts and colour-run texts: the forms in which topic colours and the
// per-line colours of a topic's text travel through files, the painter and
// the in-place editor.
//
// A colour text is "#RRGGBB" (upper-case hex, red first), while a COLORREF
// keeps red in its low byte. A colour-run text holds, per line of a topic's
// text, records of exactly 13 characters: first column "%03d", last column
// "%03d", then the colour text; lines are joined by a line feed.
#pragma once

#include "framework/CArray.h"
#include "framework/CString.h"

// "#%02X%02X%02X" of red, green and blue.
CString ColorToHex(COLORREF color);
inline CString FormatColorHex(COLORREF color)
{
    return ColorToHex(color);
}

// Reads the colour text back; a text shorter than 7 characters gives 0xC0C0C0.
COLORREF ParseColorHex(LPCSTR pszText);

// "%03d".
CString FormatNumber3(int n);

// Line n (from 0) of a text split at line feeds, without the line feed; empty
// past the last line.
CString GetTextLine(const CString& strText, int n);

// One run over each line of the text in one colour. Columns only have three
// digits, so the run of a line longer than 1000 bytes stops at column 999:
// the bytes beyond it read in the default text colour, and every record stays
// 13 characters long.
CString EncodeColorRuns(const CString& strText, COLORREF color);

enum { COLOR_RUN_RECORD_LENGTH = 13, COLOR_RUN_MAX_COLUMN = 999 };

struct ColorRun {
    int nFirst; // first column (byte) of the run
    int nLast;  // last column, inclusive; -1 for the run of an empty line
    COLORREF color;
};

// Reads the colour-run text of one line. False, with no runs, when the text is
// not a whole number of well-formed records (three digits or "-01", three
// digits or "-01", "#" and six hex digits): a damaged run text then reads as
// if it were empty instead of shifting every later record.
bool ReadColorRuns(const CString& strLineRuns, CArray<ColorRun>& runs);

// Whether a whole colour-run text belongs to the text: one piece per line
// of the text, each piece a whole number of well-formed records (an empty
// piece: the line in the default colour).
bool ColorRunsFitText(LPCSTR pszRuns, const CString& strText);
