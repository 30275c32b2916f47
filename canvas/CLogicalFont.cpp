/*
 * Keeps the LOGFONTA a GDI font was made from, so its weight can change later: Create fills the
 * struct, and each change deletes the old font object and creates it again from the struct.
 */
#include "canvas/CLogicalFont.h"

#include "framework/CString.h"

#include <cstring>

namespace {

// The longest start of the face name that fits the LOGFONT with its
// terminating zero, without splitting a double-byte character.
size_t FittingLength(LPCSTR face)
{
    const size_t length = std::strlen(face);
    size_t fits = 0;
    while (fits < length) {
        // A lead byte counts as two only when its trail byte follows; a lead byte at the very end
        // counts as one.
        const size_t step =
            AfxIsLeadByte(static_cast<unsigned char>(face[fits])) && fits + 1 < length ? 2 : 1;
        // One byte stays free for the zero terminator, which Create's zeroed struct already holds.
        if (fits + step > LF_FACESIZE - 1)
            break;
        fits += step;
    }
    return fits;
}

} // namespace

CLogicalFont::CLogicalFont() : m_logFont() {}

BOOL CLogicalFont::Create(LPCSTR lpszFaceName, int nSize)
{
    m_logFont = LOGFONTA();
    // Negative height asks for character height: size 150 gives -(2100)/100 = -21.
    m_logFont.lfHeight = -(nSize * 14) / 100;
    m_logFont.lfWeight = FW_NORMAL;
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    m_logFont.lfQuality = PROOF_QUALITY;
    m_logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    if (lpszFaceName != nullptr)
        std::memcpy(m_logFont.lfFaceName, lpszFaceName, FittingLength(lpszFaceName));
    return Recreate();
}

int CLogicalFont::SetWeight(int nWeight)
{
    const int previous = m_logFont.lfWeight;
    m_logFont.lfWeight = nWeight;
    Recreate();
    return previous;
}

bool CLogicalFont::SetBold(bool bBold)
{
    // True when the previous weight was 500 or more.
    return SetWeight(bBold ? FW_BOLD : FW_NORMAL) >= FW_MEDIUM;
}

BOOL CLogicalFont::Recreate()
{
    DeleteObject();
    return CreateFontIndirect(&m_logFont);
}
