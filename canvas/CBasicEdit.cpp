// The in-place editor: creation, the text and its colour runs, the
// selection, sizing and painting. Keys, typing, the mouse and the clipboard
// are in CBasicEditInput.cpp.
#include "canvas/CBasicEdit.h"

#include "canvas/CColorRuns.h"
#include "canvas/COffscreenDC.h"
#include "framework/AfxMsgMap.h"
#include "framework/CClientDC.h"
#include "framework/CPaintDC.h"

#include <algorithm>

// The tab width is clamped to at least 1, so TabSpaces never takes a remainder by zero.
CBasicEdit::CBasicEdit(CWnd* pParent, const RECT& rect, UINT nID, int nTabWidth, int nSize, LPCSTR pszFace,
                       bool bShown)
    : m_nTabWidth(std::max(nTabWidth, 1)), m_rect(rect), m_crDefaultText(CColorRuns::DefaultColor),
      m_nID(nID), m_pParent(pParent), m_nSize(nSize), m_strFace(pszFace)
{
    // m_lines and m_runs stay parallel, with one run text per line and never fewer than one line.
    // Clamp and SelectAll index GetLineCount() - 1 on that basis.
    m_lines.Add("");
    m_runs.Add("");
    Create(bShown);
}

CBasicEdit::~CBasicEdit()
{
    // The caret is destroyed only if this editor created it (HideCaret checks m_bCaretCreated).
    HideCaret();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CBasicEdit::Create(bool bShown)
{
    m_font.Create(m_strFace, m_nSize);
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | (bShown ? WS_VISIBLE : 0);
    if (!CWnd::Create(nullptr, nullptr, style, m_rect, m_pParent, m_nID))
        return FALSE;
    // Reset runs after the window exists, because ApplySizing and NotifyParent return early while
    // m_hWnd is null. If creation fails, the constructor's single empty line remains.
    Reset();
    return TRUE;
}

void CBasicEdit::Reopen(const RECT& rect)
{
    m_rect = rect;
    m_ptPress = CPoint();
    // A zero room width means no limit, so the editor no longer shifts left until SetRoomWidth is
    // called again.
    m_nRoomWidth = 0;
    Reset();
}

void CBasicEdit::BeginSetUp()
{
    // While m_bSetUp is set, ApplySizing and Redraw do nothing, so a run of set-up calls ends in
    // the single move that Reveal makes.
    m_bSetUp = true;
}

void CBasicEdit::Reveal()
{
    // held says whether set-up was pending. Without it, Reveal only shows a hidden editor on top,
    // without moving it.
    const bool held = m_bSetUp;
    m_bSetUp = false;
    if (m_hWnd == nullptr)
        return;
    const bool show = !IsWindowVisible();
    if (!held) {
        if (show)
            SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return;
    }
    // one move to where the text puts it, shown above its siblings
    const CRect rect = SizedRect();
    // SetWindowPos sends WM_SIZE, and OnSize would otherwise re-enter ApplySizing.
    m_bSizing = true;
    // An editor already visible keeps its z-order (nullptr with SWP_NOZORDER) and is invalidated
    // below, while a hidden one is shown on top.
    SetWindowPos(show ? &CWnd::wndTop : nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_NOZORDER));
    m_bSizing = false;
    if (!show)
        Invalidate(FALSE);
}

void CBasicEdit::Conceal()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

BEGIN_MESSAGE_MAP(CBasicEdit, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_MESSAGE(WM_IME_CHAR, OnImeChar)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CBasicEdit::OnCreate(LPCREATESTRUCTA /*lpcs*/)
{
    const int result = static_cast<int>(Default());
    // A new window has no caret yet, so ShowCaret must create one.
    m_bCaretCreated = false;
    return result;
}

void CBasicEdit::NotifyParent(UINT nCode)
{
    if (m_hWnd == nullptr)
        return;
    // This takes the window's actual parent, not m_pParent, and sends WM_COMMAND with the control
    // ID and the notification code, in the form a standard edit control uses.
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != nullptr)
        ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(m_nID, nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- set-up

void CBasicEdit::UpdateMetrics()
{
    m_nRoomWidth = 0;
    if (m_hWnd == nullptr)
        return;
    // The font is measured once. If measuring fails, the line height and character width keep
    // their previous values.
    if (!m_bMeasured) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        m_bMeasured = dc.GetTextMetrics(&m_metrics) != FALSE;
        dc.SelectObject(pOld);
    }
    if (m_bMeasured) {
        // Clamping to 1 keeps a zero metric from collapsing line positions and the window size.
        m_nLineHeight = std::max(static_cast<int>(m_metrics.tmHeight), 1);
        m_nCharWidth = std::max(static_cast<int>(m_metrics.tmAveCharWidth), 1);
    }
    ApplySizing();
}

void CBasicEdit::AddCharSpacing(int n)
{
    if (n < 0)
        return;
    // Spacing accumulates: calls adding 1 and then 2 widen each cell by 3. A later UpdateMetrics
    // resets the width from the font.
    m_nCharWidth += n;
    ApplySizing();
}

void CBasicEdit::SetRoomWidth(int nWidth)
{
    // Negative widths become 0, which SizedRect treats as no room limit.
    m_nRoomWidth = std::max(nWidth, 0);
    ApplySizing();
}

// ---- the text

void CBasicEdit::Reset()
{
    HideCaret();
    m_lines.RemoveAll();
    m_runs.RemoveAll();
    m_lines.Add("");
    m_runs.Add("");
    RecomputeLongest();
    // The caret and anchor go to the start of the single empty line, which leaves an empty
    // selection.
    m_nAnchorCol = m_nAnchorLine = m_nCaretCol = m_nCaretLine = 0;
    m_bSelShown = m_bDragging = false;
    m_nPendingLead = -1;
    ApplySizing();
    NotifyParent(EN_CHANGE);
}

void CBasicEdit::SetText(LPCSTR pszText)
{
    // Reset clears the selection and caret first. Its one empty line is then discarded and rebuilt
    // from the text, and every line gets an empty run text, so earlier colours are dropped.
    Reset();
    m_lines.RemoveAll();
    m_runs.RemoveAll();
    CString line;
    for (LPCSTR p = pszText != nullptr ? pszText : "";; ++p) {
        // Null or empty text gives one empty line. "a\n" gives "a" and "", so a trailing newline
        // yields a final empty line.
        if (*p == '\n' || *p == '\0') {
            m_lines.Add(line);
            m_runs.Add("");
            line.Empty();
            if (*p == '\0')
                break;
        } else if (*p == '\t') {
            // With tab width 4 and line "ab", TabSpaces(2) is 2, so the next character lands at
            // column 4.
            line += CString(' ', TabSpaces(line.GetLength()));
        } else {
            line += *p;
        }
    }
    RecomputeLongest();
    NotifyParent(EN_CHANGE);
    ApplySizing();
    Redraw();
    ShowCaret();
}

int CBasicEdit::GetText(CString& strOut) const
{
    strOut.Empty();
    // Lines are joined with '\n', while SelectedText uses "\r\n". The return value is the line
    // count, not the length.
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
        if (i > 0)
            strOut += '\n';
        strOut += m_lines[i];
    }
    return GetLineCount();
}

// Piece k becomes the runs of line k; pieces beyond the last line are
// dropped, so that every line keeps exactly one run text.
void CBasicEdit::SetColorRuns(LPCSTR pszRuns)
{
    const CStringArray pieces = CColorRuns::SplitLines(pszRuns);
    // Bounded by both arrays, so when there are fewer pieces than lines, the later lines keep
    // their runs.
    for (INT_PTR i = 0; i < pieces.GetSize() && i < m_runs.GetSize(); ++i)
        m_runs[i] = pieces[i];
    Redraw();
}

int CBasicEdit::GetColorRuns(CString& strOut) const
{
    strOut = CColorRuns::JoinLines(m_lines, m_runs);
    return GetLineCount();
}

int CBasicEdit::GetLineLength(int nLine) const
{
    // -1 stands for the caret's line, and any other out-of-range line gives 0.
    if (nLine == -1)
        nLine = m_nCaretLine;
    return nLine >= 0 && nLine < GetLineCount() ? m_lines[nLine].GetLength() : 0;
}

CString CBasicEdit::GetLine(int nLine) const
{
    return nLine >= 0 && nLine < GetLineCount() ? m_lines[nLine] : CString();
}

void CBasicEdit::RecomputeLongest()
{
    m_nLongest = 0;
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
        m_nLongest = std::max(m_nLongest, m_lines[i].GetLength());
}

int CBasicEdit::TabSpaces(int nCol) const
{
    // The result is always between 1 and m_nTabWidth. At a stop a full tab is added: column 8 with
    // width 4 gives 4.
    return m_nTabWidth - nCol % m_nTabWidth;
}

// ---- characters: judged from the start of the line, so that a trail byte
// that looks like a lead byte is never taken for one.

int CBasicEdit::CharAt(int nLine, int nCol) const
{
    const CString& line = m_lines[nLine];
    // nCol must already be a character start. Callers pass the caret column, which Clamp and the
    // editing steps keep on a start.
    return line.IsLeadByteAt(nCol) ? 2 : 1;
}

// This walks from column 0. For a lead byte at 3 and nCol 4: i=3, step 2, 5 > 4, so it returns 3,
// the character containing the trail byte.
int CBasicEdit::StartOfChar(int nLine, int nCol) const
{
    const CString& line = m_lines[nLine];
    int i = 0;
    while (i < nCol) {
        const int step = line.IsLeadByteAt(i) ? 2 : 1;
        if (i + step > nCol)
            return i;
        i += step;
    }
    return nCol;
}

int CBasicEdit::PastChar(int nLine, int nCol) const
{
    const int start = StartOfChar(nLine, nCol);
    // A column inside a double-byte character maps past it: with the lead byte at 3, column 4
    // gives 5.
    return start == nCol ? nCol : start + 2;
}

int CBasicEdit::CharBefore(int nLine, int nCol) const
{
    if (nCol <= 0)
        return 0;
    // This is the byte length of the character ending at nCol. With the lead byte at 3 and nCol 5,
    // StartOfChar(4) is 3, so it returns 2.
    return nCol - StartOfChar(nLine, nCol - 1);
}

CBasicEdit::Pos CBasicEdit::Clamp(int nCol, int nLine) const
{
    Pos pos;
    // The line is clamped first, because the column range depends on that line's length. The
    // column is then pulled back to a character start, so no position splits a double-byte
    // character.
    pos.line = std::max(0, std::min(nLine, GetLineCount() - 1));
    pos.col = std::max(0, std::min(nCol, m_lines[pos.line].GetLength()));
    pos.col = StartOfChar(pos.line, pos.col);
    return pos;
}

// ---- selection

CBasicEdit::Pos CBasicEdit::SelStart() const
{
    const Pos anchor = {m_nAnchorCol, m_nAnchorLine}, caret = {m_nCaretCol, m_nCaretLine};
    // The anchor and caret may be in either order. The one earlier by Pos's operator< is the
    // start.
    return caret < anchor ? caret : anchor;
}

CBasicEdit::Pos CBasicEdit::SelEnd() const
{
    const Pos anchor = {m_nAnchorCol, m_nAnchorLine}, caret = {m_nCaretCol, m_nCaretLine};
    return caret < anchor ? anchor : caret;
}

void CBasicEdit::SetSel(int nAnchorCol, int nAnchorLine, int nCaretCol, int nCaretLine)
{
    // Both ends are clamped separately, so out-of-range arguments select up to the nearest valid
    // positions.
    const Pos anchor = Clamp(nAnchorCol, nAnchorLine), caret = Clamp(nCaretCol, nCaretLine);
    m_nAnchorCol = anchor.col;
    m_nAnchorLine = anchor.line;
    m_nCaretCol = caret.col;
    m_nCaretLine = caret.line;
    ShowCaret();
    Redraw();
}

void CBasicEdit::MoveCaret(int nCol, int nLine)
{
    const Pos caret = Clamp(nCol, nLine);
    m_nCaretCol = caret.col;
    m_nCaretLine = caret.line;
    ShowCaret();
    Redraw();
}

void CBasicEdit::SelectAll()
{
    const int last = GetLineCount() - 1;
    // The selection runs to the end of the last line, with the caret placed there.
    SetSel(0, 0, m_lines[last].GetLength(), last);
}

CString CBasicEdit::SelectedText() const
{
    const Pos start = SelStart(), end = SelEnd();
    if (start.line == end.line)
        return m_lines[start.line].Mid(start.col, end.col - start.col);
    // A multi-line selection joins its parts with "\r\n": the rest of the first line, the whole
    // middle lines, and the head of the last.
    CString text = m_lines[start.line].Mid(start.col) + "\r\n";
    for (int i = start.line + 1; i < end.line; ++i)
        text += m_lines[i] + "\r\n";
    return text + m_lines[end.line].Left(end.col);
}

void CBasicEdit::SetSelectionColor(COLORREF color)
{
    const Pos start = SelStart(), end = SelEnd();
    for (int i = start.line; i <= end.line; ++i) {
        const int length = m_lines[i].GetLength();
        const int first = i == start.line ? start.col : 0;
        // last is inclusive: a selection ending at column 5 on the end line colours up to column
        // 4.
        const int last = i == end.line ? end.col - 1 : length - 1;
        m_runs[i] = CColorRuns::SetColor(m_runs[i], length, first, last, color);
    }
    InvalidateLines(start.line, end.line);
}

// ---- editing

void CBasicEdit::InsertAtCaret(const CString& strText, bool bPasted)
{
    const int n = strText.GetLength();
    // Empty text changes nothing, and the caret and anchor stay where they were.
    if (n == 0)
        return;
    CString& line = m_lines[m_nCaretLine];
    const int length = line.GetLength();
    const int col = m_nCaretCol;
    // Typed text takes the colour of the character before the caret. Pasted text takes the colour
    // at the caret when FindColor reports one there and the caret is not at the line's end.
    int reference = col - 1;
    COLORREF unused;
    if (bPasted && CColorRuns::FindColor(m_runs[m_nCaretLine], col, unused) && col < length)
        reference = col;
    // The runs are updated before the text, because Insert is given the line's length before
    // insertion.
    m_runs[m_nCaretLine] = CColorRuns::Insert(m_runs[m_nCaretLine], length, col, n, reference);
    line = line.Left(col) + strText + line.Mid(col);
    if (col < length)
        InvalidateLine(m_nCaretLine);
    RecomputeLongest();
    ApplySizing();
    m_nCaretCol += n;
    // The selection collapses to the caret after the inserted text.
    m_nAnchorCol = m_nCaretCol;
    m_nAnchorLine = m_nCaretLine;
    InvalidateLine(m_nCaretLine);
}

void CBasicEdit::BreakLine()
{
    CString& line = m_lines[m_nCaretLine];
    const int length = line.GetLength();
    const CString tail = line.Mid(m_nCaretCol);
    // tailRuns holds the colours for the moved tail and goes with it onto the new line.
    const CString tailRuns = CColorRuns::Split(m_runs[m_nCaretLine], length, m_nCaretCol);
    line = line.Left(m_nCaretCol);
    m_lines.InsertAt(m_nCaretLine + 1, tail);
    m_runs.InsertAt(m_nCaretLine + 1, tailRuns);
    const int oldLine = m_nCaretLine;
    m_nCaretLine = m_nAnchorLine = oldLine + 1;
    m_nCaretCol = m_nAnchorCol = 0;
    RecomputeLongest();
    ApplySizing();
    // nTo is one past the last line, so the band below the old last line is repainted too.
    InvalidateLines(oldLine, GetLineCount());
}

// Both lines keep their colours, so that a line broken and joined again is
// as it was.
void CBasicEdit::JoinWithNext(int nLine)
{
    // The lengths are taken before concatenating, because Append needs each part's own length to
    // place the lower line's runs.
    const int upper = m_lines[nLine].GetLength();
    const int lower = m_lines[nLine + 1].GetLength();
    m_runs[nLine] = CColorRuns::Append(m_runs[nLine], upper, m_runs[nLine + 1], lower);
    m_lines[nLine] += m_lines[nLine + 1];
    m_lines.RemoveAt(nLine + 1);
    m_runs.RemoveAt(nLine + 1);
    RecomputeLongest();
    ApplySizing();
    Invalidate(FALSE);
}

void CBasicEdit::DeleteBack()
{
    if (m_nCaretCol == 0) {
        if (m_nCaretLine == 0)
            return;
        --m_nCaretLine;
        // The caret moves to the old end of the previous line, which becomes the join point.
        m_nCaretCol = m_lines[m_nCaretLine].GetLength();
        JoinWithNext(m_nCaretLine);
    } else {
        // step is 2 when the character before is double-byte, so both of its bytes are removed.
        const int step = CharBefore(m_nCaretLine, m_nCaretCol);
        CString& line = m_lines[m_nCaretLine];
        m_runs[m_nCaretLine] =
            CColorRuns::Delete(m_runs[m_nCaretLine], line.GetLength(), m_nCaretCol - step, m_nCaretCol);
        line.Delete(m_nCaretCol - step, step);
        m_nCaretCol -= step;
        RecomputeLongest();
        ApplySizing();
    }
    m_nAnchorCol = m_nCaretCol;
    m_nAnchorLine = m_nCaretLine;
    InvalidateLine(m_nCaretLine);
}

void CBasicEdit::DeleteForward()
{
    CString& line = m_lines[m_nCaretLine];
    if (m_nCaretCol >= line.GetLength()) {
        // At the end of the last line nothing follows, so nothing is deleted.
        if (m_nCaretLine + 1 >= GetLineCount())
            return;
        JoinWithNext(m_nCaretLine);
    } else {
        const int step = CharAt(m_nCaretLine, m_nCaretCol);
        m_runs[m_nCaretLine] =
            CColorRuns::Delete(m_runs[m_nCaretLine], line.GetLength(), m_nCaretCol, m_nCaretCol + step);
        line.Delete(m_nCaretCol, step);
        RecomputeLongest();
        ApplySizing();
    }
    m_nAnchorCol = m_nCaretCol;
    m_nAnchorLine = m_nCaretLine;
    InvalidateLine(m_nCaretLine);
}

// Across lines, the start line keeps its runs before the start column and
// the rest of the end line keeps its own colours.
void CBasicEdit::DeleteSelection()
{
    const Pos start = SelStart(), end = SelEnd();
    // An empty selection deletes nothing.
    if (!(start < end))
        return;
    CString& first = m_lines[start.line];
    if (start.line == end.line) {
        m_runs[start.line] = CColorRuns::Delete(m_runs[start.line], first.GetLength(), start.col, end.col);
        first.Delete(start.col, end.col - start.col);
    } else {
        const CString& last = m_lines[end.line];
        // kept is the start line's runs without start.col onward. tailRuns is the end line's runs
        // without its first end.col bytes. Append joins them at start.col.
        const CString kept =
            CColorRuns::Delete(m_runs[start.line], first.GetLength(), start.col, first.GetLength());
        const CString tailRuns = CColorRuns::Delete(m_runs[end.line], last.GetLength(), 0, end.col);
        m_runs[start.line] = CColorRuns::Append(kept, start.col, tailRuns, last.GetLength() - end.col);
        first = first.Left(start.col) + last.Mid(end.col);
        m_lines.RemoveAt(start.line + 1, end.line - start.line);
        m_runs.RemoveAt(start.line + 1, end.line - start.line);
    }
    m_nCaretCol = m_nAnchorCol = start.col;
    m_nCaretLine = m_nAnchorLine = start.line;
    RecomputeLongest();
    ApplySizing();
    Invalidate(FALSE);
}

// "\n" ends a piece, tabs become spaces to the next stop, other control
// bytes ("\r" among them) are dropped. The rest of the caret's line goes
// after the last piece and keeps its colours; lines the paste makes are in
// the default colour.
void CBasicEdit::InsertPastedText(LPCSTR pszText)
{
    CStringArray pieces;
    CString piece;
    // column follows the position in the resulting line so that tabs reach real stops: the first
    // piece starts at the caret's column and later pieces at 0.
    int column = m_nCaretCol;
    for (LPCSTR p = pszText; *p != '\0'; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch == '\n') {
            pieces.Add(piece);
            piece.Empty();
            column = 0;
        } else if (ch == '\t') {
            const int n = TabSpaces(column);
            piece += CString(' ', n);
            column += n;
        } else if (ch >= 32) {
            piece += static_cast<char>(ch);
            ++column;
        }
    }
    pieces.Add(piece);

    if (pieces.GetSize() == 1) {
        InsertAtCaret(pieces[0], true);
    } else {
        CString& line = m_lines[m_nCaretLine];
        const int length = line.GetLength();
        const CString tail = line.Mid(m_nCaretCol);
        // The caret line's colours from the caret onward are saved before the line is cut at the
        // caret.
        const CString tailRuns = CColorRuns::Delete(m_runs[m_nCaretLine], length, 0, m_nCaretCol);
        m_runs[m_nCaretLine] = CColorRuns::Delete(m_runs[m_nCaretLine], length, m_nCaretCol, length);
        line = line.Left(m_nCaretCol);
        // The line now ends at the caret, so the first piece is appended there, taking the colour
        // before it.
        InsertAtCaret(pieces[0], true);
        int at = m_nCaretLine;
        for (INT_PTR i = 1; i < pieces.GetSize(); ++i) {
            const CString& text = pieces[i];
            ++at;
            m_lines.InsertAt(at, text);
            m_runs.InsertAt(at, CColorRuns::DefaultRecord(text.GetLength()));
        }
        // lastLength is read before the tail is appended. Pasting "x\nyz" into "abcd" at column 2
        // gives "abx" and "yzcd", with the caret at column 2 of the second line.
        const int lastLength = m_lines[at].GetLength();
        m_runs[at] = CColorRuns::Append(m_runs[at], lastLength, tailRuns, tail.GetLength());
        m_lines[at] += tail;
        m_nCaretLine = m_nAnchorLine = at;
        m_nCaretCol = m_nAnchorCol = lastLength;
    }
    RecomputeLongest();
    ApplySizing();
    Invalidate(FALSE);
}

// ---- geometry

// Width: at least 20 cells; an editor wider than its room moves left by
// the difference, so that it grows leftwards.
CRect CBasicEdit::SizedRect() const
{
    // With cell width 8, longest 30 and room 200, the width is 240 + 2*TEXT_OFFSET. The excess is
    // that width minus 200, so the right edge stays at m_rect.left + 200.
    const int width = m_nCharWidth * std::max(static_cast<int>(MIN_CELLS), m_nLongest) + 2 * TEXT_OFFSET;
    // The height covers at least one line.
    const int height = m_nLineHeight * std::max(GetLineCount(), 1) + 2 * TEXT_OFFSET;
    const int excess = m_nRoomWidth != 0 && m_nRoomWidth < width ? width - m_nRoomWidth : 0;
    return CRect(m_rect.left - excess, m_rect.top, m_rect.left - excess + width, m_rect.top + height);
}

void CBasicEdit::ApplySizing()
{
    // The m_bSizing guard stops re-entry through OnSize, and m_bSetUp defers sizing until Reveal.
    if (m_hWnd == nullptr || m_bSizing || m_bSetUp)
        return;
    m_bSizing = true;
    const CRect rect = SizedRect();
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
    m_bSizing = false;
}

void CBasicEdit::Redraw()
{
    if (!m_bSetUp)
        Invalidate(FALSE);
}

void CBasicEdit::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    ApplySizing();
}

CRect CBasicEdit::LineRect(int nLine) const
{
    CRect client;
    GetClientRect(&client);
    // Lines stack from the top at a fixed height without scrolling: line i starts at TEXT_OFFSET +
    // i*m_nLineHeight.
    const int top = TEXT_OFFSET + nLine * m_nLineHeight;
    return CRect(client.left + TEXT_OFFSET, top, client.right - TEXT_OFFSET, top + m_nLineHeight);
}

void CBasicEdit::InvalidateLine(int nLine)
{
    if (m_hWnd == nullptr)
        return;
    CRect rect = LineRect(nLine);
    // The area is widened by TEXT_OFFSET above and below the line's own band.
    rect.InflateRect(0, TEXT_OFFSET);
    InvalidateRect(&rect, FALSE);
}

void CBasicEdit::InvalidateLines(int nFrom, int nTo)
{
    if (m_hWnd == nullptr)
        return;
    CRect rect = LineRect(std::min(nFrom, nTo));
    rect.bottom = LineRect(std::max(nFrom, nTo)).bottom;
    rect.InflateRect(0, TEXT_OFFSET);
    InvalidateRect(&rect, FALSE);
}

// ---- the caret, which exists only while the editor has the focus

void CBasicEdit::ShowCaret()
{
    // The caret is created only while the editor has the focus, and HideCaret destroys it again.
    if (m_hWnd == nullptr || ::GetFocus() != m_hWnd)
        return;
    if (!m_bCaretCreated) {
        ::CreateCaret(m_hWnd, nullptr, 2, m_nLineHeight);
        m_bCaretCreated = true;
    }
    ::SetCaretPos(m_nCaretCol * m_nCharWidth + 3, m_nCaretLine * m_nLineHeight + TEXT_OFFSET);
    ::ShowCaret(m_hWnd);
}

void CBasicEdit::HideCaret()
{
    if (!m_bCaretCreated)
        return;
    ::DestroyCaret();
    m_bCaretCreated = false;
}

void CBasicEdit::OnSetFocus(CWnd* /*pOldWnd*/)
{
    ShowCaret();
    NotifyParent(EN_SETFOCUS);
    Default();
}

void CBasicEdit::OnKillFocus(CWnd* /*pNewWnd*/)
{
    // Losing the focus ends any drag and releases the mouse capture if this editor holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bDragging = false;
    HideCaret();
    NotifyParent(EN_KILLFOCUS);
    Default();
}

// ---- painting

BOOL CBasicEdit::OnEraseBkgnd(CDC* /*pDC*/)
{
    // OnPaint fills the whole client area itself, so the background is not erased first.
    return FALSE;
}

UINT CBasicEdit::OnGetDlgCode()
{
    // The editor asks for all keys, including Tab, Enter and Escape, instead of leaving them to
    // dialog navigation.
    return DLGC_WANTALLKEYS;
}

void CBasicEdit::OnPaint()
{
    CPaintDC paint(this);
    COffscreenDC dc(&paint);
    CFont* pOld = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, FRAME_COLOR);
    CRect inside = client;
    // The whole client area is filled with FRAME_COLOR and the inside drawn 1 pixel in, leaving a
    // 1-pixel frame.
    inside.DeflateRect(1, 1);
    dc.FillSolidRect(&inside, m_crBackground);
    // The margin runs from inside.left to TEXT_OFFSET, where the text begins.
    dc.FillSolidRect(inside.left, inside.top, TEXT_OFFSET - inside.left, inside.Height(), m_crMargin);
    const Pos start = SelStart(), end = SelEnd();
    for (int i = 0; i < GetLineCount(); ++i) {
        CRect line = LineRect(i), common;
        // Only lines that overlap the inside area are drawn.
        if (common.IntersectRect(&line, &inside))
            DrawLine(&dc, i, start, end);
    }
    dc.SelectObject(pOld);
}

// Each character in its cell, two cells for a double-byte one; selected
// cells on the selection colour.
void CBasicEdit::DrawLine(CDC* pDC, int nLine, Pos start, Pos end)
{
    const CString& line = m_lines[nLine];
    const CString& runs = m_runs[nLine];
    const int y = TEXT_OFFSET + nLine * m_nLineHeight;
    int x = TEXT_OFFSET;
    for (int c = 0; c < line.GetLength();) {
        const int bytes = line.IsLeadByteAt(c) ? 2 : 1;
        const int cell = m_nCharWidth * bytes;
        const Pos here = {c, nLine};
        // The selection is half-open: the character at the end position is not highlighted.
        const bool selected = !(here < start) && here < end;
        pDC->FillSolidRect(x, y, cell, m_nLineHeight, selected ? m_crSelection : m_crBackground);
        // Each character takes the colour its run text gives at its first byte.
        pDC->SetTextColor(CColorRuns::GetColor(runs, c));
        pDC->TextOut(x, y, line.GetString() + c, bytes);
        x += cell;
        c += bytes;
    }
}
