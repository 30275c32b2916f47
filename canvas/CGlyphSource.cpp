/*
 * Reads TrueType outlines and kerning pairs through GDI and caches them per font key (face, pixel
 * height). SetFont makes the HFONT and sets m_current. GetGlyph and GetKerning look up that key's
 * maps; on a miss, they select the font into the given DC only while reading (SelectGuard) and
 * keep the result. Glyph pointers stay valid as other characters are added to a font's std::map,
 * but SetFont may clear the whole glyph cache.
 */
#include "canvas/CGlyphSource.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Zoom steps and a handful of faces make few fonts; a map of long labels in
// many fonts is dropped wholesale rather than growing without end.
const size_t kMaxCachedGlyphs = 4096;

double FromFixed(const FIXED& f)
{
    // value is the signed whole part and fract the unsigned sixteenths-of-65536, so value -1,
    // fract 32768 gives -0.5.
    return f.value + f.fract / 65536.0;
}

// Selects a GDI object into a DC for the lifetime of the guard.
class SelectGuard {
public:
    SelectGuard(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(SelectObject(hDC, hObject)) {}
    ~SelectGuard() { SelectObject(m_hDC, m_hOld); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// Appends the contours of a GGO_BEZIER buffer, y turned downward. Records
// that would reach past the buffer end the outline there.
void ParseContours(const BYTE* data, size_t size, std::vector<CGlyphSource::Vertex>& out)
{
    using Command = CGlyphSource::Command;
    auto add = [&out](const POINTFX& p, Command cmd) {
        out.push_back({FromFixed(p.x), -FromFixed(p.y), cmd});
    };
    size_t at = 0;
    // Each polygon begins with a header whose cb counts the whole polygon's bytes, header
    // included.
    while (at + sizeof(TTPOLYGONHEADER) <= size) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, data + at, sizeof(header));
        // A size smaller than the header or running past the buffer stops parsing, and the
        // contours already appended stay in out.
        if (header.cb < sizeof(header) || header.cb > size - at)
            return;
        add(header.pfxStart, Command::MoveTo);
        const size_t end = at + header.cb;
        size_t rec = at + sizeof(header);
        // curveHead is the bytes of wType and cpfx that precede the point array.
        const size_t curveHead = offsetof(TTPOLYCURVE, apfx);
        while (rec + curveHead <= end) {
            TTPOLYCURVE curve;
            std::memcpy(&curve, data + rec, curveHead);
            const size_t points = curve.cpfx;
            if (rec + curveHead + points * sizeof(POINTFX) > end)
                return;
            // CurveTo needs whole threes of points; any other record, or a spline whose count is
            // not a multiple of 3, is added as straight lines.
            const bool cubic = curve.wType == TT_PRIM_CSPLINE && points % 3 == 0;
            const Command cmd = cubic ? Command::CurveTo : Command::LineTo;
            for (size_t i = 0; i < points; ++i) {
                POINTFX p;
                std::memcpy(&p, data + rec + curveHead + i * sizeof(POINTFX), sizeof(p));
                add(p, cmd);
            }
            rec += curveHead + points * sizeof(POINTFX);
        }
        out.push_back({0, 0, Command::Close});
        at = end;
    }
}

} // namespace

CGlyphSource::CGlyphSource() = default;
CGlyphSource::~CGlyphSource() = default;

bool CGlyphSource::SetFont(LPCSTR pszFace, int nHeight)
{
    FontKey key(pszFace != nullptr ? pszFace : "", nHeight);
    if (m_font && key == m_current)
        return true;
    size_t cached = 0;
    for (const auto& font : m_glyphs)
        cached += font.second.size();
    // The count is taken over every font before the new one is made; once it passes the limit (say
    // 4097), all glyph pointers handed out earlier become invalid.
    if (cached > kMaxCachedGlyphs)
        m_glyphs.clear();
    LOGFONTA lf = {};
    // A negative lfHeight asks GDI for the character (em) height rather than the cell height.
    lf.lfHeight = -nHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynA(lf.lfFaceName, key.first.c_str(), LF_FACESIZE);
    // When nHeight is 0 or less, no font is made, but m_current still changes, so a repeat call
    // with the same key tries again.
    m_font.reset(nHeight > 0 ? CreateFontIndirectA(&lf) : nullptr);
    m_current = key;
    return m_font != nullptr;
}

const CGlyphSource::Glyph* CGlyphSource::GetGlyph(HDC hDC, wchar_t ch)
{
    if (!m_font || hDC == nullptr)
        return nullptr;
    // operator[] makes an empty map the first time a font key is used.
    std::map<wchar_t, Glyph>& glyphs = m_glyphs[m_current];
    auto found = glyphs.find(ch);
    if (found != glyphs.end())
        return &found->second;
    Glyph glyph;
    // A glyph that fails to read is not cached, so it is tried again on the next call.
    if (!ReadGlyph(hDC, ch, glyph))
        return nullptr;
    return &glyphs.emplace(ch, std::move(glyph)).first->second;
}

bool CGlyphSource::ReadGlyph(HDC hDC, wchar_t ch, Glyph& glyph) const
{
    SelectGuard select(hDC, m_font.get());
    // A FIXED is {fract, value}, so {0, 1} is 1.0, giving an unscaled, unrotated outline.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm = {};
    // The call with no buffer returns the size needed; a blank glyph such as a space returns 0,
    // which leaves an empty outline but still fills gm.
    const DWORD size = GetGlyphOutlineW(hDC, ch, GGO_BEZIER, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR)
        return false;
    std::vector<BYTE> data(size);
    if (size > 0 && GetGlyphOutlineW(hDC, ch, GGO_BEZIER, &gm, size, data.data(), &identity) == GDI_ERROR)
        return false;
    ParseContours(data.data(), data.size(), glyph.outline);
    // The box starts at the first vertex that carries a point, so an empty outline keeps all four
    // bounds at 0.
    bool first = true;
    for (const Vertex& v : glyph.outline) {
        if (v.cmd == Command::Close)
            continue; // carries no point
        glyph.left = first ? v.x : std::min(glyph.left, v.x);
        glyph.right = first ? v.x : std::max(glyph.right, v.x);
        glyph.top = first ? v.y : std::min(glyph.top, v.y);
        glyph.bottom = first ? v.y : std::max(glyph.bottom, v.y);
        first = false;
    }
    glyph.advanceX = gm.gmCellIncX;
    // GDI's y grows upward, so it is negated like the outline's y.
    glyph.advanceY = -gm.gmCellIncY;
    return true;
}

double CGlyphSource::GetKerning(HDC hDC, wchar_t first, wchar_t second)
{
    if (!m_font || hDC == nullptr)
        return 0;
    auto table = m_kerning.find(m_current);
    // The kerning table is read once per font key and is not dropped when SetFont clears the
    // glyphs.
    if (table == m_kerning.end())
        table = m_kerning.emplace(m_current, ReadKerning(hDC)).first;
    auto pair = table->second.find({first, second});
    return pair != table->second.end() ? pair->second : 0;
}

CGlyphSource::KerningTable CGlyphSource::ReadKerning(HDC hDC) const
{
    SelectGuard select(hDC, m_font.get());
    KerningTable table;
    // A count of 0 means either no pairs or a failed call; both give an empty table.
    const DWORD count = GetKerningPairsW(hDC, 0, nullptr);
    if (count == 0)
        return table;
    std::vector<KERNINGPAIR> pairs(count);
    const DWORD got = GetKerningPairsW(hDC, count, pairs.data());
    for (DWORD i = 0; i < got && i < count; ++i)
        table[{pairs[i].wFirst, pairs[i].wSecond}] = pairs[i].iKernAmount;
    return table;
}
