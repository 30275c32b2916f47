// CSciEditCtrl: a window of Scintilla's class "Scintilla" with one method
// per message the program sends. Each method takes the message's arguments
// and a last flag: TRUE sends through Scintilla's direct function (fetched
// once at creation, bypassing the message queue), FALSE through
// SendMessage. The window works in code page 936, so the caret and Delete
// never split a GBK character. The Scintilla classes must be registered
// (Scintilla_RegisterClasses) before Create.
#pragma once

#include "framework/CWnd.h"

#include <Scintilla.h>

class CSciEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CSciEditCtrl)
public:
    CSciEditCtrl() = default;
    ~CSciEditCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle = 0,
                LPVOID lpParam = nullptr);

    sptr_t MarkerDefine(int nMarker, int nSymbol, BOOL bDirect = TRUE);
    sptr_t MarkerSetFore(int nMarker, COLORREF crFore, BOOL bDirect = TRUE);
    sptr_t MarkerSetBack(int nMarker, COLORREF crBack, BOOL bDirect = TRUE);
    sptr_t MarkerAdd(sptr_t nLine, int nMarker, BOOL bDirect = TRUE);
    sptr_t SetMarginTypeN(int nMargin, int nType, BOOL bDirect = TRUE);
    sptr_t SetMarginWidthN(int nMargin, int nWidth, BOOL bDirect = TRUE);
    sptr_t GetMarginWidthN(int nMargin, BOOL bDirect = TRUE);
    sptr_t SetMarginMaskN(int nMargin, int nMask, BOOL bDirect = TRUE);
    sptr_t SetMarginSensitiveN(int nMargin, BOOL bSensitive, BOOL bDirect = TRUE);
    sptr_t StyleClearAll(BOOL bDirect = TRUE);
    sptr_t StyleSetFore(int nStyle, COLORREF crFore, BOOL bDirect = TRUE);
    sptr_t StyleSetBack(int nStyle, COLORREF crBack, BOOL bDirect = TRUE);
    sptr_t StyleSetBold(int nStyle, BOOL bBold, BOOL bDirect = TRUE);
    sptr_t StyleSetSize(int nStyle, int nPoints, BOOL bDirect = TRUE);
    sptr_t StyleSetFont(int nStyle, LPCSTR lpszFace, BOOL bDirect = TRUE);
    sptr_t AutoCSetSeparator(char chSeparator, BOOL bDirect = TRUE);
    sptr_t SetText(LPCSTR lpszText, BOOL bDirect = TRUE);
    // Copies at most nBufferLength - 1 bytes of the text and a terminating
    // zero into the buffer; returns the bytes copied.
    sptr_t GetText(int nBufferLength, LPSTR lpszBuffer, BOOL bDirect = TRUE);
    // The whole text, however long.
    CString GetText(BOOL bDirect = TRUE);
    sptr_t GetTextLength(BOOL bDirect = TRUE);
    sptr_t SetMouseDwellTime(int nMilliseconds, BOOL bDirect = TRUE);
    // Sets the lexer with this SCLEX_ number through Lexilla; FALSE when
    // Lexilla has no lexer with that number.
    BOOL SetLexer(int nLexer, BOOL bDirect = TRUE);
    sptr_t SetProperty(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bDirect = TRUE);
    // The caret's line (0-based); always through the direct function.
    sptr_t GetCurrentLine();

    // One message, direct or sent; 0 when there is no window.
    sptr_t Call(unsigned int nMessage, uptr_t wParam = 0, sptr_t lParam = 0, BOOL bDirect = TRUE);

private:
    SciFnDirect m_fnDirect = nullptr;
    sptr_t m_ptrDirect = 0;
};
