// CTextWidths: the advance widths of one font's characters, each measured
// through GDI the first time a line holds it and kept, so that measuring a
// line adds kept widths instead of calling GetTextExtentPoint32A for it.
// The sum is what GDI gives: a line's extent is its characters' advances
// added up (no kerning), in a DC that maps one logical unit to one pixel and
// adds no spacing between characters. A line the table cannot answer
// exactly (another DC state, a code page whose characters it cannot split,
// a broken double-byte pair) is measured through GDI as before.
#pragma once

#include "framework/CSize.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

class CTextWidths {
public:
    CTextWidths() = default;
    CTextWidths(const CTextWidths&) = delete;
    CTextWidths& operator=(const CTextWidths&) = delete;

    // The extent of the line (nCount bytes, no line feeds) as
    // GetTextExtentPoint32A measures it in the DC, whose selected font must
    // be this table's font every time the table is asked.
    CSize Extent(HDC hDC, const char* pText, int nCount);
    // Whether the DC measures as the sum of the characters' widths, as the
    // DCs the kept widths were measured in did: only then do they answer
    // for it.
    static bool MeasuresBySum(HDC hDC);
    // The extent of one character as GetTextExtentPoint32A measures it
    // alone in the DC: nBytes is 1, or 2 for a byte of 0x80 or more and the
    // byte after it (any pair, whether the code page makes one character of
    // it or not). The DC must measure by sum and have this table's font
    // selected.
    CSize CharExtent(HDC hDC, const char* p, int nBytes)
    {
        const std::int32_t width = Width(hDC, p, nBytes);
        return CSize(width, m_nHeight);
    }

private:
    enum class Split { Unknown, SingleBytes, Gbk, None };
    static const std::int32_t UNKNOWN = -1;
    using Row = std::array<std::int32_t, 256>;

    // How the font's code page splits a text into characters.
    static Split SplitOf(HDC hDC);
    // The kept width of the character of nBytes bytes at p, measured now
    // when it was not kept.
    std::int32_t Width(HDC hDC, const char* p, int nBytes);

    Split m_split = Split::Unknown;
    // The height every non-empty line measures in this font.
    LONG m_nHeight = 0;
    Row m_single = MakeRow();
    // The double-byte characters' widths by lead byte, a row made when its
    // first character is measured.
    std::array<std::unique_ptr<Row>, 256> m_double;

    static Row MakeRow()
    {
        Row row;
        row.fill(UNKNOWN);
        return row;
    }
};
