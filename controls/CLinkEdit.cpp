/*
 * Shows an edit control's web and mail addresses as links: underlined, in link colours, with a
 * hand cursor, and opened on a click. The control paints its own text first; DrawLinks then
 * redraws only the visible link words on top, character by character, at the positions the control
 * reports. It runs after painting, scrolling, text changes and mouse moves, and when a timer sees
 * the selection change. Its list m_links is also what WordAt searches, so hit tests reflect the
 * most recent draw. Prepare builds the underline font, hand cursor and line height once, on first
 * use.
 */
#include "controls/CLinkEdit.h"

#include "framework/CString.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CLinkEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Compares case-insensitively; a string shorter than the prefix never matches.
bool StartsWithNoCase(const CString& str, LPCSTR pszPrefix)
{
    const int n = static_cast<int>(std::strlen(pszPrefix));
    return str.GetLength() >= n && str.Left(n).CompareNoCase(pszPrefix) == 0;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t';
}

// The help program's hand, else the system's.
HCURSOR LoadHandCursor(BOOL& bOwn)
{
    bOwn = FALSE;
    char szPath[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryA(szPath, MAX_PATH);
    // The appended "\winhlp32.exe" needs 13 characters plus the terminator.
    if (n > 0 && n + 14 < MAX_PATH) {
        std::strcat(szPath, "\\winhlp32.exe");
        if (HMODULE hModule = ::LoadLibraryExA(szPath, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
            HCURSOR hCursor = ::LoadCursorA(hModule, MAKEINTRESOURCEA(106));
            // The copy outlives FreeLibrary; bOwn tells the destructor to destroy it, while the
            // system hand below is shared and never destroyed.
            HCURSOR hCopy = hCursor != nullptr
                                ? static_cast<HCURSOR>(::CopyImage(hCursor, IMAGE_CURSOR, 0, 0, 0))
                                : nullptr;
            ::FreeLibrary(hModule);
            if (hCopy != nullptr) {
                bOwn = TRUE;
                return hCopy;
            }
        }
    }
    return ::LoadCursor(nullptr, IDC_HAND);
}

} // namespace

CLinkEdit::CLinkEdit() = default;

CLinkEdit::~CLinkEdit()
{
    if (m_bOwnHand && m_hHand != nullptr)
        ::DestroyCursor(m_hHand);
}

void CLinkEdit::SetLinkColors(COLORREF crLink, COLORREF crHover)
{
    m_crLink = crLink;
    m_crHover = crHover;
    if (m_hWnd != nullptr)
        Invalidate();
}

// Only these four prefixes make a word a link.
BOOL CLinkEdit::IsLinkWord(const CString& strWord) const
{
    return StartsWithNoCase(strWord, "http://") || StartsWithNoCase(strWord, "https://") ||
           StartsWithNoCase(strWord, "www.") || StartsWithNoCase(strWord, "mailto:");
}

BOOL CLinkEdit::OpenLink(LPCSTR lpszAddress, int nShowCmd)
{
    if (lpszAddress == nullptr)
        return FALSE;
    CString strAddress(lpszAddress);
    if (StartsWithNoCase(strAddress, "www."))
        strAddress = "http://" + strAddress;
    CLinkOpener::Shell& shell = m_pShell != nullptr ? *m_pShell : CLinkOpener::SystemShell();
    return CLinkOpener::Open(strAddress, nShowCmd, shell) ? TRUE : FALSE;
}

void CLinkEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // The selection is polled on this timer because selecting text sends no notification.
    m_nTimer = SetTimer(TIMER_SELECTION, SELECTION_MS);
}

void CLinkEdit::Prepare()
{
    // Runs once, and only after the window exists.
    if (!m_bFirstSize || m_hWnd == nullptr)
        return;
    m_bFirstSize = FALSE;
    LOGFONTA lf = {};
    auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Falls back to the default GUI font when the control has none.
    if (hFont == nullptr || ::GetObjectA(hFont, sizeof(lf), &lf) == 0)
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfUnderline = TRUE;
    m_fontUnderline.DeleteObject();
    m_fontUnderline.CreateFontIndirect(&lf);
    if (m_hHand == nullptr)
        m_hHand = LoadHandCursor(m_bOwnHand);
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != nullptr ? static_cast<HGDIOBJ>(hFont)
                                                        : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT rc = {0, 0, 0, 0};
    ::DrawTextA(hdc, "Test Line", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    // One line height, measured in the control's own font; IsBelowText relies on it.
    m_nLineHeight = rc.bottom - rc.top;
}

void CLinkEdit::FindLinks(int nFirst, int nLast)
{
    // The list is rebuilt on every call, so it holds only words in the requested range.
    m_links.RemoveAll();
    CString strText;
    GetWindowText(strText);
    const int nLength = strText.GetLength();
    if (nFirst < 0)
        nFirst = 0;
    // Whole words: back to the start of the word at the first character,
    // on to the end of the one at the last.
    while (nFirst > 0 && nFirst <= nLength && !IsBlank(strText[nFirst - 1]))
        --nFirst;
    // Clamps the range: the scan never reads past the text.
    if (nLast >= nLength)
        nLast = nLength - 1;
    int i = nFirst;
    while (i <= nLast && i < nLength) {
        while (i < nLength && IsBlank(strText[i]))
            ++i;
        const int nStart = i;
        while (i < nLength && !IsBlank(strText[i]))
            ++i;
        // A word counts if it starts inside the range, even if it ends past it. Ranges are stored
        // as WORDs, so only words ending at or before offset 65535 are kept.
        if (i > nStart && nStart <= nLast && i <= 0xFFFF && IsLinkWord(strText.Mid(nStart, i - nStart)))
            m_links.Add(LinkRange{static_cast<WORD>(nStart), static_cast<WORD>(i - nStart)});
    }
}

CString CLinkEdit::WordAt(CPoint point)
{
    const LRESULT r = SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    // The low word of EM_CHARFROMPOS is the character index nearest the point.
    const int nChar = LOWORD(r);
    // Only links found by the last FindLinks are searched.
    for (INT_PTR i = 0; i < m_links.GetSize(); ++i) {
        const LinkRange& link = m_links[i];
        if (nChar >= link.start && nChar < link.start + link.length) {
            CString strText;
            GetWindowText(strText);
            return strText.Mid(link.start, link.length);
        }
    }
    return CString();
}

BOOL CLinkEdit::IsBelowText(CPoint point)
{
    const int nLength = GetWindowTextLength();
    // Empty text counts as below, so no link is hit.
    if (nLength == 0)
        return TRUE;
    const LRESULT pos = SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(nLength - 1));
    if (pos == -1)
        return FALSE;
    const int yLast = static_cast<short>(HIWORD(pos));
    // A point lower than the last line's bottom is below the text, even though EM_CHARFROMPOS
    // would snap it to the last character.
    return point.y > m_nLineHeight + yLast;
}

void CLinkEdit::DrawLinks()
{
    if (m_hWnd == nullptr || !IsWindowVisible())
        return;
    Prepare();
    RECT rcFormat = {};
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rcFormat));
    CRect rcClient;
    GetClientRect(&rcClient);
    // The visible range runs from the characters at the top-left and bottom-right client corners.
    const int nFirst = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(rcClient.left, rcClient.top)));
    const int nLast =
        LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(rcClient.right - 1, rcClient.bottom - 1)));
    FindLinks(nFirst, nLast);
    if (m_links.GetSize() == 0)
        return;

    POINT ptCursor = {};
    ::GetCursorPos(&ptCursor);
    ::ScreenToClient(m_hWnd, &ptCursor);
    const CPoint cursor(ptCursor.x, ptCursor.y);
    // The hover colour applies only while the cursor is over the text.
    const BOOL bOverText = rcClient.PtInRect(cursor) && !IsBelowText(cursor);
    const CString strHover = bOverText ? WordAt(cursor) : CString();

    CString strText;
    GetWindowText(strText);
    int nSelStart = 0, nSelEnd = 0;
    GetSel(nSelStart, nSelEnd);

    HDC hdc = ::GetDC(m_hWnd);
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rcFormat.left, rcFormat.top, rcFormat.right, rcFormat.bottom);
    ::SelectObject(hdc, m_fontUnderline.m_hObject);
    ::SetBkMode(hdc, TRANSPARENT);
    for (INT_PTR n = 0; n < m_links.GetSize(); ++n) {
        const LinkRange& link = m_links[n];
        const CString strWord = strText.Mid(link.start, link.length);
        ::SetTextColor(hdc, !strHover.IsEmpty() && strWord == strHover ? m_crHover : m_crLink);
        for (int i = link.start; i < link.start + link.length; ++i) {
            const int nBytes =
                static_cast<unsigned char>(strText[i]) >= 0x81 && i + 1 < link.start + link.length ? 2 : 1;
            const bool bSelected = nSelStart != nSelEnd && i >= nSelStart && i < nSelEnd;
            // Selected characters are skipped so the control's highlight stays visible.
            if (!bSelected) {
                const LRESULT pos = SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(i));
                if (pos != -1)
                    ::TextOutA(hdc, static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)),
                               static_cast<LPCSTR>(strText) + i, nBytes);
            }
            // Steps past the second byte of a two-byte character.
            i += nBytes - 1;
        }
    }
    ::RestoreDC(hdc, nSaved);
    ::ReleaseDC(m_hWnd, hdc);
}

BOOL CLinkEdit::OnChange()
{
    DrawLinks();
    return FALSE; // the parent hears of the change too
}

void CLinkEdit::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The control scrolls first, then links are redrawn at their new positions.
    Default();
    DrawLinks();
}

void CLinkEdit::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
    DrawLinks();
}

void CLinkEdit::OnMouseMove(UINT, CPoint point)
{
    Default();
    Prepare();
    // The hand is shown only over a link that lies above the bottom of the text; redrawing updates
    // the hover colour.
    if (!IsBelowText(point) && !WordAt(point).IsEmpty() && m_hHand != nullptr)
        ::SetCursor(m_hHand);
    DrawLinks();
}

BOOL CLinkEdit::OnSetCursor(CWnd*, UINT nHitTest, UINT)
{
    // Client-area hits over a link get the hand; all others keep the control's cursor.
    if (nHitTest == HTCLIENT && m_hHand != nullptr) {
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        const CPoint point(pt.x, pt.y);
        if (!IsBelowText(point) && !WordAt(point).IsEmpty()) {
            ::SetCursor(m_hHand);
            return TRUE;
        }
    }
    return static_cast<BOOL>(Default());
}

void CLinkEdit::OnLButtonDown(UINT, CPoint point)
{
    // The link under the press is remembered so that release can compare against it.
    m_strPressed = WordAt(point);
    Default();
}

void CLinkEdit::OnLButtonUp(UINT, CPoint point)
{
    Default();
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // A drag that selected text, or a release below the text, opens nothing.
    if (nStart != nEnd || IsBelowText(point))
        return;
    const CString strWord = WordAt(point);
    // Opens only when press and release are on the same link.
    if (!strWord.IsEmpty() && strWord == m_strPressed)
        OpenLink(strWord, SW_SHOW);
}

void CLinkEdit::OnSize(UINT, int, int)
{
    Default();
    // Prepare runs here as well as in DrawLinks and OnMouseMove.
    Prepare();
}

void CLinkEdit::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers go to the control unchanged.
    if (nIDEvent != TIMER_SELECTION) {
        Default();
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // Links are redrawn only when the selection differs from the last tick.
    if (nStart != m_nSelStart || nEnd != m_nSelEnd) {
        m_nSelStart = nStart;
        m_nSelEnd = nEnd;
        DrawLinks();
    }
}

void CLinkEdit::OnPaint()
{
    // The control paints its text; the links go over it.
    Default();
    // Default paints the control's text first; DrawLinks then draws the links over it.
    DrawLinks();
}

void CLinkEdit::OnDestroy()
{
    // The selection timer is stopped before the window goes away.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    Default();
}
