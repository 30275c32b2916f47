/*
 * Creates an edit control from the system EDIT class and wraps its selection messages.
 */
#include "framework/CEdit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD dwStart = 0, dwEnd = 0;
    // EM_GETSEL writes the start and end character positions into the two DWORDs.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // Standard EM_SETSEL: a start of -1 removes the selection, and 0 with -1 selects everything.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // Unless bNoScroll is set, the caret is scrolled into view.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}
