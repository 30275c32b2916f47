/*
 * Wraps a Scintilla editing window. Create makes the window, fetches the direct function and its
 * pointer, and switches the text to code page 936. Every other method packs its arguments into a
 * message's wParam and lParam and hands them to Call, which uses the direct function when asked
 * and available, uses SendMessage otherwise, and returns 0 when there is no window. GetText(BOOL)
 * sizes its buffer from GetTextLength, and SetLexer looks up a lexer through Lexilla's list of
 * lexers.
 */
#include "notes/CSciEditCtrl.h"

#include <ILexer.h>
#include <Lexilla.h>

#include <vector>

IMPLEMENT_DYNAMIC(CSciEditCtrl, CWnd)

namespace {
// The GBK code page of all text in the program.
const int kCodePage = 936;
} // namespace

CSciEditCtrl::~CSciEditCtrl()
{
    // Only a window that still exists is destroyed.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CSciEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle,
                          LPVOID lpParam)
{
    BOOL bCreated = CreateEx(dwExStyle, "Scintilla", "", dwStyle, rect, pParentWnd, nID, lpParam);
    // On failure m_fnDirect stays null, so later calls fall back to SendMessage and, with no
    // window, return 0.
    if (!bCreated)
        return FALSE;
    // The direct function returns a pointer-sized result: a 32-bit type
    // would cut results (and positions) on 64-bit Windows.
    m_fnDirect = reinterpret_cast<SciFnDirect>(SendMessage(SCI_GETDIRECTFUNCTION));
    m_ptrDirect = static_cast<sptr_t>(SendMessage(SCI_GETDIRECTPOINTER));
    // This goes through Call after the direct function is known, so it already takes the direct
    // path; from here on, positions count GBK bytes.
    Call(SCI_SETCODEPAGE, kCodePage);
    return TRUE;
}

sptr_t CSciEditCtrl::Call(unsigned int nMessage, uptr_t wParam, sptr_t lParam, BOOL bDirect)
{
    // Before Create, or when no direct function was fetched, a direct request falls back to
    // SendMessage.
    if (bDirect && m_fnDirect != nullptr)
        return m_fnDirect(m_ptrDirect, nMessage, wParam, lParam);
    if (m_hWnd == nullptr)
        return 0;
    return static_cast<sptr_t>(SendMessage(nMessage, wParam, lParam));
}

sptr_t CSciEditCtrl::MarkerDefine(int nMarker, int nSymbol, BOOL bDirect)
{
    return Call(SCI_MARKERDEFINE, nMarker, nSymbol, bDirect);
}

sptr_t CSciEditCtrl::MarkerSetFore(int nMarker, COLORREF crFore, BOOL bDirect)
{
    return Call(SCI_MARKERSETFORE, nMarker, crFore, bDirect);
}

sptr_t CSciEditCtrl::MarkerSetBack(int nMarker, COLORREF crBack, BOOL bDirect)
{
    return Call(SCI_MARKERSETBACK, nMarker, crBack, bDirect);
}

sptr_t CSciEditCtrl::MarkerAdd(sptr_t nLine, int nMarker, BOOL bDirect)
{
    // The line number travels in wParam as a pointer-sized value, so it is not cut to 32 bits.
    return Call(SCI_MARKERADD, static_cast<uptr_t>(nLine), nMarker, bDirect);
}

sptr_t CSciEditCtrl::SetMarginTypeN(int nMargin, int nType, BOOL bDirect)
{
    return Call(SCI_SETMARGINTYPEN, nMargin, nType, bDirect);
}

sptr_t CSciEditCtrl::SetMarginWidthN(int nMargin, int nWidth, BOOL bDirect)
{
    return Call(SCI_SETMARGINWIDTHN, nMargin, nWidth, bDirect);
}

sptr_t CSciEditCtrl::GetMarginWidthN(int nMargin, BOOL bDirect)
{
    return Call(SCI_GETMARGINWIDTHN, nMargin, 0, bDirect);
}

sptr_t CSciEditCtrl::SetMarginMaskN(int nMargin, int nMask, BOOL bDirect)
{
    return Call(SCI_SETMARGINMASKN, nMargin, nMask, bDirect);
}

sptr_t CSciEditCtrl::SetMarginSensitiveN(int nMargin, BOOL bSensitive, BOOL bDirect)
{
    return Call(SCI_SETMARGINSENSITIVEN, nMargin, bSensitive, bDirect);
}

sptr_t CSciEditCtrl::StyleClearAll(BOOL bDirect)
{
    return Call(SCI_STYLECLEARALL, 0, 0, bDirect);
}

sptr_t CSciEditCtrl::StyleSetFore(int nStyle, COLORREF crFore, BOOL bDirect)
{
    return Call(SCI_STYLESETFORE, nStyle, crFore, bDirect);
}

sptr_t CSciEditCtrl::StyleSetBack(int nStyle, COLORREF crBack, BOOL bDirect)
{
    return Call(SCI_STYLESETBACK, nStyle, crBack, bDirect);
}

sptr_t CSciEditCtrl::StyleSetBold(int nStyle, BOOL bBold, BOOL bDirect)
{
    return Call(SCI_STYLESETBOLD, nStyle, bBold, bDirect);
}

sptr_t CSciEditCtrl::StyleSetSize(int nStyle, int nPoints, BOOL bDirect)
{
    return Call(SCI_STYLESETSIZE, nStyle, nPoints, bDirect);
}

sptr_t CSciEditCtrl::StyleSetFont(int nStyle, LPCSTR lpszFace, BOOL bDirect)
{
    return Call(SCI_STYLESETFONT, nStyle, reinterpret_cast<sptr_t>(lpszFace), bDirect);
}

sptr_t CSciEditCtrl::AutoCSetSeparator(char chSeparator, BOOL bDirect)
{
    // The cast through unsigned char turns a byte above 0x7F into 128 to 255 instead of a
    // sign-extended, huge wParam.
    return Call(SCI_AUTOCSETSEPARATOR, static_cast<unsigned char>(chSeparator), 0, bDirect);
}

sptr_t CSciEditCtrl::SetText(LPCSTR lpszText, BOOL bDirect)
{
    // A null text is sent as an empty string, which clears the document.
    return Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(lpszText != nullptr ? lpszText : ""), bDirect);
}

sptr_t CSciEditCtrl::GetText(int nBufferLength, LPSTR lpszBuffer, BOOL bDirect)
{
    if (lpszBuffer == nullptr || nBufferLength <= 0)
        return 0;
    // Scintilla's length leaves out the terminating zero it writes after the text.
    lpszBuffer[0] = '\0';
    // Because of the zero written first, the buffer holds an empty string when the call does
    // nothing, for example with no window. Example: nBufferLength 6 asks for at most 5 bytes, and
    // the zero goes in the sixth.
    return Call(SCI_GETTEXT, static_cast<uptr_t>(nBufferLength - 1), reinterpret_cast<sptr_t>(lpszBuffer),
                bDirect);
}

sptr_t CSciEditCtrl::GetTextLength(BOOL bDirect)
{
    return Call(SCI_GETTEXTLENGTH, 0, 0, bDirect);
}

CString CSciEditCtrl::GetText(BOOL bDirect)
{
    const sptr_t nLength = GetTextLength(bDirect);
    // An empty document, or no window at all (length 0), gives an empty string without calling
    // GetText.
    if (nLength <= 0)
        return CString();
    // One byte more than the length, for the zero: a 5-byte text gets a 6-byte buffer, and GetText
    // passes 5 on.
    std::vector<char> buffer(static_cast<size_t>(nLength) + 1, '\0');
    const sptr_t nCopied = GetText(static_cast<int>(buffer.size()), buffer.data(), bDirect);
    // The CString takes exactly the bytes copied, so the terminating zero is not part of it.
    return CString(buffer.data(), static_cast<int>(nCopied));
}

sptr_t CSciEditCtrl::SetMouseDwellTime(int nMilliseconds, BOOL bDirect)
{
    return Call(SCI_SETMOUSEDWELLTIME, nMilliseconds, 0, bDirect);
}

BOOL CSciEditCtrl::SetLexer(int nLexer, BOOL bDirect)
{
    // Scintilla 5 takes lexer objects from Lexilla; find the one with this number.
    const int nCount = GetLexerCount();
    // Lexilla knows lexers by name, so each one is created just to read its numeric identifier,
    // and released when that does not match; a count of 0 gives FALSE.
    for (int i = 0; i < nCount; ++i) {
        char name[100] = {};
        GetLexerName(static_cast<unsigned int>(i), name, sizeof(name));
        Scintilla::ILexer5* pLexer = CreateLexer(name);
        if (pLexer == nullptr)
            continue;
        if (pLexer->GetIdentifier() == nLexer) {
            // The matching lexer is handed to Scintilla and not released here.
            Call(SCI_SETILEXER, 0, reinterpret_cast<sptr_t>(pLexer), bDirect);
            return TRUE;
        }
        pLexer->Release();
    }
    return FALSE;
}

sptr_t CSciEditCtrl::SetProperty(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bDirect)
{
    return Call(SCI_SETPROPERTY, reinterpret_cast<uptr_t>(lpszKey), reinterpret_cast<sptr_t>(lpszValue),
                bDirect);
}

sptr_t CSciEditCtrl::GetCurrentLine()
{
    // Both messages take the direct path: first the caret's byte position, then the line that
    // holds it.
    const sptr_t nPos = Call(SCI_GETCURRENTPOS);
    return Call(SCI_LINEFROMPOSITION, static_cast<uptr_t>(nPos));
}
