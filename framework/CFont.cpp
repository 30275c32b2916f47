/*
 * Creates GDI fonts and attaches them through Attach, which returns FALSE when the system hands
 * back a null font. The point-size functions turn tenths of a point into a negative logical height
 * for the given DC, or for the screen, and then create the font from the adjusted LOGFONTA.
 */
#include "framework/CFont.h"

#include "framework/CDC.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                nPitchAndFamily, lpszFacename));
}

// Only the height, charset and face are set. lfHeight holds tenths of a point until
// CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName != nullptr)
        lstrcpynA(lf.lfFaceName, lpszFaceName, sizeof(lf.lfFaceName));
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC)
{
    // A screen DC is fetched only when no DC is given, and it is released below before the font is
    // created.
    HDC hScreen = pDC == nullptr ? ::GetDC(nullptr) : nullptr;
    HDC hDC = pDC != nullptr ? pDC->m_hAttribDC : hScreen;
    LOGFONTA lf = *lpLogFont;
    // Tenths of a point to logical units of the DC: device pixels first, then
    // through the DC's mapping, measured from the origin so offsets cancel.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    POINT origin = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &origin, 1);
    // A negative height asks for the character height. For example, 120 tenths at 96 pixels per
    // inch gives MulDiv(96, 120, 720) = 16 pixels, so with a one-to-one mapping lfHeight becomes
    // -16.
    lf.lfHeight = -abs(pt.y - origin.y);
    if (hScreen != nullptr)
        ::ReleaseDC(nullptr, hScreen);
    return CreateFontIndirect(&lf);
}
