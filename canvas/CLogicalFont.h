// CLogicalFont: a font that keeps the LOGFONT it was made from, so that its
// weight can be changed and the font made again (bold titles, the in-place
// editor's font).
#pragma once

#include "framework/CFont.h"

class CLogicalFont : public CFont {
public:
    CLogicalFont();

    // The face at a size in per cent of the normal 14-pixel text: height
    // -(size * 14) / 100, normal weight, proof quality, variable pitch. A
    // face name longer than a LOGFONT holds (31 bytes) is cut at a
    // character boundary.
    BOOL Create(LPCSTR lpszFaceName, int nSize);
    // Makes the font again with the weight; returns the weight it had.
    int SetWeight(int nWeight);
    // Weight 700 or 400; returns whether the font was bold (500 or more).
    bool SetBold(bool bBold);

private:
    BOOL Recreate();

    LOGFONTA m_logFont;
};
