/*
 * Derives a registry entry's type flags and font-list glyph from the font enumeration data, and
 * makes its preview font on demand. The constructor computes m_nType first and then m_nGlyph from
 * it, which works only because m_nType is declared before m_nGlyph. GetPreviewFont keeps a single
 * font, remade whenever a different height is asked for.
 */
#include "controls/CFontEntry.h"

#include "framework/AfxText.h"

CFontEntry::CFontEntry(LPCSTR lpszFace, DWORD nFontType, DWORD nMetricFlags, int nDefaultHeight)
    : m_strFace(lpszFace), m_nType(TypeFlags(nFontType, nMetricFlags)), m_nGlyph(GlyphOf(m_nType)),
      m_nDefaultHeight(nDefaultHeight)
{
}

DWORD CFontEntry::TypeFlags(DWORD nFontType, DWORD nMetricFlags)
{
    // The low word keeps the enumeration's raster, device and TrueType bits.
    DWORD nType = nFontType & 0xFFFF;
    if (nFontType & TRUETYPE_FONTTYPE) {
        // Each metric flag maps to its own bit; they do not line up by a shift.
        if (nMetricFlags & NTM_PS_OPENTYPE)
            nType |= TYPE_PS_OPENTYPE;
        if (nMetricFlags & NTM_TT_OPENTYPE)
            nType |= TYPE_TT_OPENTYPE;
        if (nMetricFlags & NTM_TYPE1)
            nType |= TYPE_TYPE1;
    }
    return nType;
}

int CFontEntry::GlyphOf(DWORD nType)
{
    // The mask keeps those three bits plus the three added flags: TrueType with TT OpenType is
    // 0x20004, which gives the OpenType glyph; plain TrueType, 4, falls to the TrueType glyph.
    switch (nType & 0x70007) {
    case TYPE_PS_OPENTYPE | TRUETYPE_FONTTYPE:
    case TYPE_TT_OPENTYPE | TRUETYPE_FONTTYPE:
    case TYPE_TYPE1 | TRUETYPE_FONTTYPE:
        return GLYPH_OPENTYPE;
    case 0:
    case RASTER_FONTTYPE:
    case DEVICE_FONTTYPE:
        return GLYPH_NONE;
    default:
        return GLYPH_TRUETYPE;
    }
}

CFont* CFontEntry::GetPreviewFont(int nHeight)
{
    if (m_pPreviewFont && (nHeight == 0 || nHeight == m_nPreviewHeight))
        return m_pPreviewFont.get();
    // The old font goes first; if creation fails, no font is kept and the next call tries again.
    m_pPreviewFont.reset();
    int nMade = nHeight != 0 ? nHeight : m_nDefaultHeight;
    LOGFONTA lf = {};
    lf.lfHeight = nMade;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    AfxCopyText(lf.lfFaceName, sizeof(lf.lfFaceName), m_strFace);
    auto pFont = std::make_unique<CFont>();
    if (!pFont->CreateFontIndirect(&lf))
        return nullptr;
    m_pPreviewFont = std::move(pFont);
    m_nPreviewHeight = nMade;
    return m_pPreviewFont.get();
}
