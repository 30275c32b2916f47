// CGlyphSource: outlines of the system's TrueType glyphs for the canvas,
// read with GetGlyphOutlineW (cubic Beziers) and kept per face, pixel height
// and character, so that a label drawn on every paint reads each glyph once.
//
// Call order: SetFont, then GetGlyph and GetKerning with a device context in
// MM_TEXT mode (a memory or window DC: outlines are in pixels and do not
// depend on which one). Glyphs stay valid until the next SetFont.
#pragma once

#include "framework/AfxTypes.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CGlyphSource {
public:
    enum class Command { MoveTo, LineTo, CurveTo, Close };
    // CurveTo vertices come in threes: two control points and the end point.
    struct Vertex {
        double x, y;
        Command cmd;
    };
    struct Glyph {
        std::vector<Vertex> outline; // y down, origin on the baseline
        double advanceX = 0, advanceY = 0;
        // The box of the outline's vertices, control points included: the
        // glyph's curves lie within it. All 0 for a glyph without outline.
        double left = 0, top = 0, right = 0, bottom = 0;
    };

    CGlyphSource();
    ~CGlyphSource();
    CGlyphSource(const CGlyphSource&) = delete;
    CGlyphSource& operator=(const CGlyphSource&) = delete;

    // The face at a height in pixels (em height); false when no font can be made.
    bool SetFont(LPCSTR pszFace, int nHeight);
    // The glyph of a character in the current font; nullptr when it cannot be read.
    const Glyph* GetGlyph(HDC hDC, wchar_t ch);
    // The kerning between two characters in the current font, in pixels.
    double GetKerning(HDC hDC, wchar_t first, wchar_t second);

private:
    using FontKey = std::pair<std::string, int>;
    using KerningTable = std::map<std::pair<wchar_t, wchar_t>, int>;
    struct FontDeleter {
        void operator()(HFONT h) const { DeleteObject(h); }
    };

    bool ReadGlyph(HDC hDC, wchar_t ch, Glyph& glyph) const;
    KerningTable ReadKerning(HDC hDC) const;

    std::unique_ptr<std::remove_pointer<HFONT>::type, FontDeleter> m_font;
    FontKey m_current;
    std::map<FontKey, std::map<wchar_t, Glyph>> m_glyphs;
    std::map<FontKey, KerningTable> m_kerning;
};
