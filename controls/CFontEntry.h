// CFontEntry: one installed font face of the font registry, with its type
// flags, the glyph cell the font lists draw before it, and a small preview
// font made on first use.
#pragma once

#include "framework/CFont.h"
#include "framework/CString.h"

#include <memory>

class CFontEntry {
public:
    // Type flags above the enumeration's font type (1 raster, 2 device, 4 TrueType).
    enum : DWORD { TYPE_PS_OPENTYPE = 0x10000, TYPE_TT_OPENTYPE = 0x20000, TYPE_TYPE1 = 0x40000 };
    // Glyph cells of the font-type strip.
    enum { GLYPH_TRUETYPE = 0, GLYPH_OPENTYPE = 3, GLYPH_NONE = 255 };

    CFontEntry(LPCSTR lpszFace, DWORD nFontType, DWORD nMetricFlags, int nDefaultHeight = 16);

    // The enumeration's font type plus, for TrueType faces, the OpenType and
    // Type 1 flags of the face's metric flags (NTM_...).
    static DWORD TypeFlags(DWORD nFontType, DWORD nMetricFlags);
    static int GlyphOf(DWORD nType);

    // The face at the height (the default height for 0), kept until another
    // height is asked for; null when the font cannot be made.
    CFont* GetPreviewFont(int nHeight);

    CString m_strFace;
    DWORD m_nType;
    int m_nKind = 0; // 2: the lists show the name in their own font, then the face's sample
    int m_nGlyph = -1;
    std::unique_ptr<CFont> m_pPreviewFont;
    int m_nPreviewHeight = 0;
    int m_nDefaultHeight;
};
