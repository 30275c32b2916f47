// The in-place editor's input: keys, typed characters, the mouse and the
// clipboard.
#include "canvas/CBasicEdit.h"

#include "framework/AfxClipboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

enum class CharKind { Space, Word, Other };

// Double-byte characters count as word characters, so that a run of
// Chinese text is one word for the word moves and the double click.
CharKind KindAt(const CString& line, int nCol)
{
    // A byte that is not a lead byte is read alone; the 0x80 test keeps isspace and isalnum to
    // ASCII, so any other high byte counts as Other whatever the locale.
    if (line.IsLeadByteAt(nCol))
        return CharKind::Word;
    const unsigned char ch = static_cast<unsigned char>(line[nCol]);
    if (ch < 0x80 && std::isspace(ch))
        return CharKind::Space;
    if (ch < 0x80 && std::isalnum(ch))
        return CharKind::Word;
    return CharKind::Other;
}

} // namespace

bool CBasicEdit::IsCtrlDown()
{
    // The high bit of GetKeyState means the key was down when the current message was posted, not
    // at this instant.
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool CBasicEdit::IsShiftDown()
{
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

void CBasicEdit::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    const bool ctrl = IsCtrlDown();
    const bool shift = IsShiftDown();
    // Ctrl+Enter breaks the line instead of ending the edit: the posted WM_CHAR '\r' reaches
    // OnChar, which calls BreakLine.
    if (nChar == VK_RETURN && ctrl) {
        PostMessage(WM_CHAR, '\r');
        return;
    }
    if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
        // The parent destroys this editor while it handles the message:
        // nothing of this object may be touched after the send.
        HWND hParent = ::GetParent(m_hWnd);
        ::SendMessageA(hParent, WM_BASICEDIT_END, nChar == VK_RETURN ? 1 : 0, 0);
        return;
    }
    // The clipboard shortcuts return before the caret code, so they never reach FinishMove.
    if (ctrl && (nChar == 'A' || nChar == 'C' || nChar == 'V' || nChar == 'X')) {
        if (nChar == 'A')
            SelectAll();
        else if (nChar == 'C')
            Copy();
        else if (nChar == 'V')
            Paste();
        else
            Cut();
        return;
    }
    // FinishMove needs the caret's line from before the key to repaint the lines between the old
    // and the new caret.
    const Pos old = {m_nCaretCol, m_nCaretLine};
    switch (nChar) {
    // Deletion returns without FinishMove, and EN_CHANGE goes out even when nothing was removed,
    // such as Backspace at the very start of the text.
    case VK_BACK:
    case VK_DELETE:
        HideCaret();
        if (HasSelection())
            DeleteSelection();
        else if (nChar == VK_BACK)
            DeleteBack();
        else
            DeleteForward();
        NotifyParent(EN_CHANGE);
        ShowCaret();
        return;
    case VK_HOME:
        m_nCaretCol = 0;
        if (ctrl)
            m_nCaretLine = 0;
        break;
    // Ctrl+End first moves to the last line, so the column is that line's length.
    case VK_END:
        if (ctrl)
            m_nCaretLine = GetLineCount() - 1;
        m_nCaretCol = m_lines[m_nCaretLine].GetLength();
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        // Without Shift a selection collapses onto the caret before the move; its lines are
        // invalidated first so that its highlight is painted away.
        if (!shift) {
            InvalidateLines(m_nAnchorLine, m_nCaretLine);
            m_nAnchorCol = m_nCaretCol;
            m_nAnchorLine = m_nCaretLine;
        }
        if (nChar == VK_LEFT)
            MoveLeft(ctrl);
        else if (nChar == VK_RIGHT)
            MoveRight(ctrl);
        else
            MoveVertically(nChar == VK_UP ? -1 : 1);
        break;
    default:
        // Other keys go to the default window procedure and leave the caret and the selection as
        // they are.
        Default();
        return;
    }
    FinishMove(old, shift);
}

void CBasicEdit::FinishMove(Pos old, bool bShift)
{
    if (!bShift) {
        InvalidateLines(m_nAnchorLine, m_nCaretLine);
        m_nAnchorCol = m_nCaretCol;
        m_nAnchorLine = m_nCaretLine;
    }
    // Both ranges are repainted: the lines the caret passed over and the lines the selection now
    // covers, so old and new highlight are both correct.
    InvalidateLines(old.line, m_nCaretLine);
    InvalidateLines(m_nAnchorLine, m_nCaretLine);
    ShowCaret();
}

void CBasicEdit::MoveLeft(bool bWord)
{
    // At column 0 the caret goes to the end of the previous line, even for a word move; on the
    // first line it stays.
    if (m_nCaretCol == 0) {
        if (m_nCaretLine > 0) {
            --m_nCaretLine;
            m_nCaretCol = m_lines[m_nCaretLine].GetLength();
        }
        return;
    }
    if (bWord)
        WordLeft();
    else
        m_nCaretCol -= CharBefore(m_nCaretLine, m_nCaretCol);
}

void CBasicEdit::MoveRight(bool bWord)
{
    if (m_nCaretCol >= m_lines[m_nCaretLine].GetLength()) {
        if (m_nCaretLine + 1 < GetLineCount()) {
            ++m_nCaretLine;
            m_nCaretCol = 0;
        }
        return;
    }
    if (bWord)
        WordRight();
    else
        m_nCaretCol += CharAt(m_nCaretLine, m_nCaretCol);
}

void CBasicEdit::MoveVertically(int nDelta)
{
    const int line = m_nCaretLine + nDelta;
    if (line < 0 || line >= GetLineCount())
        return;
    m_nCaretLine = line;
    // The byte column is kept, clamped to the new line, then moved back off a trail byte. Column 3
    // on "中文ab" lies inside 文 (bytes 2 and 3) and becomes 2.
    m_nCaretCol = StartOfChar(line, std::min(m_nCaretCol, m_lines[line].GetLength()));
}

// Spaces right of the caret are passed, then a word; a character that is
// neither, right next to the caret, is stepped over alone.
void CBasicEdit::WordLeft()
{
    const CString& line = m_lines[m_nCaretLine];
    int pos = m_nCaretCol;
    bool seenNonSpace = false;
    // On "ab  " with the caret at 4, the spaces and then "ab" are passed, giving 0. On "ab," with
    // the caret at 3, the comma is stepped over alone, giving 2. On "ab,c" with the caret at 4,
    // "c" is passed and the comma stops the move at 3.
    while (pos > 0) {
        const int start = pos - CharBefore(m_nCaretLine, pos);
        const CharKind kind = KindAt(line, start);
        if (!seenNonSpace && kind == CharKind::Space) {
            pos = start;
            continue;
        }
        seenNonSpace = true;
        if (kind == CharKind::Word) {
            pos = start;
            continue;
        }
        if (pos == m_nCaretCol)
            pos = start;
        break;
    }
    m_nCaretCol = pos;
}

void CBasicEdit::WordRight()
{
    const CString& line = m_lines[m_nCaretLine];
    int pos = m_nCaretCol;
    bool seenNonSpace = false;
    // The spaces after the caret are passed, then one word. The move ends at the end of that word,
    // not at the start of the next: on "ab cd" from 0 it stops at 2.
    while (pos < line.GetLength()) {
        const int step = CharAt(m_nCaretLine, pos);
        const CharKind kind = KindAt(line, pos);
        if (!seenNonSpace && kind == CharKind::Space) {
            pos += step;
            continue;
        }
        seenNonSpace = true;
        if (kind == CharKind::Word) {
            pos += step;
            continue;
        }
        if (pos == m_nCaretCol)
            pos += step;
        break;
    }
    m_nCaretCol = pos;
}

// Control characters other than Tab and CR are ignored; a lead byte waits
// for its trail byte, so the two go in together.
void CBasicEdit::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    const unsigned char ch = static_cast<unsigned char>(nChar);
    // What cannot be a trail byte drops a waiting lead byte.
    if (m_nPendingLead >= 0 && (ch < 0x40 || ch == 0x7F || ch == 0xFF))
        m_nPendingLead = -1;
    // A control character that arrives while a lead byte waits has already dropped it through the
    // test above.
    if (nChar < 32 && nChar != '\t' && nChar != '\r')
        return;
    CString text;
    // The waiting lead byte and this trail byte go in as one two-byte text, so the line and its
    // runs never hold half a character.
    if (m_nPendingLead >= 0) {
        text += static_cast<char>(m_nPendingLead);
        m_nPendingLead = -1;
        text += static_cast<char>(ch);
    } else if (AfxIsLeadByte(ch)) {
        m_nPendingLead = ch;
        return;
    }
    HideCaret();
    // Every accepted character first removes the selection, so typing replaces what is selected.
    DeleteSelection();
    if (!text.IsEmpty())
        InsertAtCaret(text, false);
    else if (nChar == '\t')
        InsertAtCaret(CString(' ', TabSpaces(m_nCaretCol)), false);
    else if (nChar == '\r')
        BreakLine();
    else
        InsertAtCaret(CString(static_cast<char>(ch)), false);
    NotifyParent(EN_CHANGE);
    ShowCaret();
}

LRESULT CBasicEdit::OnImeChar(WPARAM wParam, LPARAM /*lParam*/)
{
    const unsigned lead = (wParam >> 8) & 0xFF;
    // With no lead byte in the high byte, the low byte is an ordinary single-byte character.
    if (lead == 0) {
        OnChar(static_cast<UINT>(wParam & 0xFF), 1, 0);
        return 0;
    }
    // A lead byte left waiting from WM_CHAR is dropped so that it cannot pair with the IME's lead.
    // The two calls then pair up through m_nPendingLead: the first stores the lead, the second
    // inserts both bytes.
    m_nPendingLead = -1;
    OnChar(lead, 1, 0);
    OnChar(static_cast<UINT>(wParam & 0xFF), 1, 0);
    return 0;
}

// ---- mouse

// The nearest character boundary; a column inside a double-byte character
// goes past it.
CBasicEdit::Pos CBasicEdit::PositionFromPoint(CPoint point) const
{
    Pos pos;
    pos.line =
        std::max(0, std::min(static_cast<int>(point.y - TEXT_OFFSET) / m_nLineHeight, GetLineCount() - 1));
    if (point.y < TEXT_OFFSET)
        pos.line = 0;
    // Half a cell is added so that the nearest boundary wins: with cells of 10, x 18 gives column
    // 1 and x 20 gives column 2.
    const int col = (point.x - TEXT_OFFSET + m_nCharWidth / 2) / m_nCharWidth;
    pos.col = PastChar(pos.line, std::max(0, std::min(col, m_lines[pos.line].GetLength())));
    return pos;
}

void CBasicEdit::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    m_bDragging = true;
    // The press is kept in text coordinates; OnMouseMove compares against it to pick the rounding
    // direction.
    m_ptPress = CPoint(point.x - TEXT_OFFSET, point.y - TEXT_OFFSET);
    SetFocus();
    // The capture keeps the drag going outside the window until OnLButtonUp releases it.
    SetCapture();
    const Pos pos = PositionFromPoint(point);
    m_nCaretCol = pos.col;
    m_nCaretLine = pos.line;
    // Shift-click keeps the old anchor, so the selection stretches to the click.
    if (!IsShiftDown()) {
        m_nAnchorCol = pos.col;
        m_nAnchorLine = pos.line;
    }
    Invalidate(FALSE);
    ShowCaret();
}

void CBasicEdit::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (!m_bDragging)
        return;
    // Away from exact cell edges both forms give floor(t). At text x 20 with cells of 10, a drag
    // rightward gives column 2 and a drag leftward gives column 1.
    const double t = static_cast<double>(point.x - TEXT_OFFSET) / m_nCharWidth;
    int col = point.x - TEXT_OFFSET > m_ptPress.x ? static_cast<int>(std::floor(t))
                                                  : static_cast<int>(std::ceil(t)) - 1;
    const int line =
        std::max(0, std::min(static_cast<int>(point.y - TEXT_OFFSET) / m_nLineHeight, GetLineCount() - 1));
    col = PastChar(line, std::max(0, std::min(col, m_lines[line].GetLength())));
    // The repaint is skipped while the pointer stays on the same boundary.
    if (col == m_nCaretCol && line == m_nCaretLine)
        return;
    InvalidateLines(m_nCaretLine, line);
    InvalidateLines(m_nAnchorLine, line);
    m_nCaretCol = col;
    m_nCaretLine = line;
    ShowCaret();
}

void CBasicEdit::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    m_bDragging = false;
    // The capture is released only if this window still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Selects the word under the pointer, or the one character there when it
// is not part of a word.
void CBasicEdit::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    m_bDragging = false;
    SetFocus();
    const Pos pos = PositionFromPoint(point);
    const CString& line = m_lines[pos.line];
    int start = pos.col, end = pos.col;
    // Off a word the single character there is selected. Past the line's end the else branch runs:
    // on "ab" with the pointer at 2 it walks back and selects columns 0 to 2.
    if (pos.col < line.GetLength() && KindAt(line, pos.col) != CharKind::Word) {
        end = pos.col + CharAt(pos.line, pos.col);
    } else {
        while (start > 0) {
            const int prev = start - CharBefore(pos.line, start);
            if (KindAt(line, prev) != CharKind::Word)
                break;
            start = prev;
        }
        while (end < line.GetLength() && KindAt(line, end) == CharKind::Word)
            end += CharAt(pos.line, end);
    }
    // The caret goes to the word's start and the anchor to its end.
    m_nCaretCol = start;
    m_nAnchorCol = end;
    m_nCaretLine = m_nAnchorLine = pos.line;
    InvalidateLine(pos.line);
    ShowCaret();
}

// ---- clipboard

bool CBasicEdit::Copy()
{
    // When the clipboard cannot be opened, the result is false, and Cut then deletes nothing.
    if (!::OpenClipboard(m_hWnd))
        return false;
    const CString text = SelectedText();
    bool copied = false;
    // An empty selection leaves the clipboard as it was and reports false.
    if (!text.IsEmpty()) {
        HGLOBAL hMem =
            ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(text.GetLength()) + 1);
        char* p = hMem != nullptr ? static_cast<char*>(::GlobalLock(hMem)) : nullptr;
        if (p != nullptr) {
            std::memcpy(p, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
            ::GlobalUnlock(hMem);
            ::EmptyClipboard();
            // Once SetClipboardData succeeds the clipboard owns the memory; only on failure is it
            // freed here.
            copied = ::SetClipboardData(CF_TEXT, hMem) != nullptr;
            if (!copied)
                ::GlobalFree(hMem);
        } else if (hMem != nullptr) {
            ::GlobalFree(hMem);
        }
    }
    ::CloseClipboard();
    return copied;
}

// The text goes only once it is on the clipboard.
void CBasicEdit::Cut()
{
    if (!HasSelection() || !Copy())
        return;
    HideCaret();
    DeleteSelection();
    NotifyParent(EN_CHANGE);
    ShowCaret();
}

void CBasicEdit::Paste()
{
    // The wait cursor shows while the clipboard is read and is put back whether or not text came.
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    CString text;
    // When no text comes from the clipboard, the selection stays and no EN_CHANGE is sent.
    if (AfxGetClipboardText(m_hWnd, text)) {
        HideCaret();
        DeleteSelection();
        InsertPastedText(text);
        NotifyParent(EN_CHANGE);
        ShowCaret();
    }
    ::SetCursor(hOld);
}
