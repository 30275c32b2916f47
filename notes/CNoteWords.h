// CNoteWords: the word that a double click selects in a laid-out note. A word
// is a run of characters of one kind on one line: letters and digits (with
// the underscore), Chinese characters, hiragana, katakana, hangul, blanks, or
// other signs, as editors of CJK text choose them. A run never passes a
// picture or the end of a line.
#pragma once

#include "notes/CNoteLayout.h"

class CNoteWords {
public:
    enum Kind { Blank, Letters, Han, Hiragana, Katakana, Hangul, Signs };
    static Kind KindOf(wchar_t ch);
    // The word under pt (layout coordinates) as the stops at its ends; false
    // when no text lies there.
    static bool WordAt(const CNoteLayout& layout, POINT pt, NoteStop& from, NoteStop& to);
};
