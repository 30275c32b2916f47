// CBasicEdit: the small multi-line editor the map view lays over a text
// while the user types it. It draws every character itself in a fixed cell,
// keeps the text as lines of GBK bytes with the colour runs of each line
// beside it (CColorRuns), grows and shrinks with its text instead of
// scrolling, and tells its parent about focus and changes as an edit control
// does (WM_COMMAND with EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE).
//
// Enter (commit) and Esc (cancel) are sent to the parent as
// WM_BASICEDIT_END. The parent owns the editor object and normally destroys
// it while handling that message, so the editor touches nothing of itself
// after sending it.
//
// Set-up order:
//     CBasicEdit edit(pParent, rect, 1234, 4, nZoom, "新宋体"); // makes the window
//     edit.UpdateMetrics();
//     edit.SetRoomWidth(...); edit.AddCharSpacing(1);
//     edit.SetText(...); edit.SetColorRuns(...);
//     edit.MoveCaret(...) or edit.SetSel(...)
//
// Columns count bytes; no operation leaves the caret inside a double-byte
// character.
#pragma once

#include "canvas/CLogicalFont.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"
#include "framework/CStringArray.h"
#include "framework/CWnd.h"

// CBasicEdit to its parent: wParam 1 Enter (commit), 0 Esc (cancel).
const UINT WM_BASICEDIT_END = 0x8841;

class CBasicEdit : public CWnd {
public:
    // Creates the font and the window (a child at the rectangle, with the
    // control id, visible unless made hidden to be reopened later); the
    // text starts empty.
    CBasicEdit(CWnd* pParent, const RECT& rect, UINT nID, int nTabWidth, int nSize, LPCSTR pszFace,
               bool bShown = true);
    ~CBasicEdit() override;

    // The window made once and used for one text after another: it moves to
    // the rectangle with the text empty, as a new editor would, and shows,
    // above its siblings, once it is set up (Reveal).
    void Reopen(const RECT& rect);
    // The set-up calls from here to Reveal (metrics, room, text, runs,
    // caret) move and draw the window not each on its own but once, in
    // Reveal, which also shows it.
    void BeginSetUp();
    void Reveal();
    // Hidden between two texts; the window stays.
    void Conceal();
    int GetFontSize() const { return m_nSize; }

    // Cell and line sizes from the font (measured once: the font stays the
    // editor's); the room width goes back to 0.
    void UpdateMetrics();
    // n more pixels per character cell; negative n is ignored.
    void AddCharSpacing(int n);
    // How far right of its rectangle's left edge the editor may reach before
    // it moves left instead; 0 for no limit.
    void SetRoomWidth(int nWidth);
    int GetCharWidth() const { return m_nCharWidth; }
    int GetLineHeight() const { return m_nLineHeight; }

    // The text: lines split at "\n", tabs expanded to the stops.
    void SetText(LPCSTR pszText);
    // The lines joined by "\n"; returns the number of lines.
    int GetText(CString& strOut) const;
    // The colour runs of all lines joined by "\n" (CColorRuns' whole text).
    void SetColorRuns(LPCSTR pszRuns);
    int GetColorRuns(CString& strOut) const;
    int GetLineCount() const { return static_cast<int>(m_lines.GetSize()); }
    // nLine -1: the caret's line.
    int GetLineLength(int nLine) const;
    CString GetLine(int nLine) const;

    // Selection and caret; positions are clamped to the text.
    void SetSel(int nAnchorCol, int nAnchorLine, int nCaretCol, int nCaretLine);
    void MoveCaret(int nCol, int nLine);
    void SelectAll();
    CPoint GetCaret() const { return CPoint(m_nCaretCol, m_nCaretLine); }
    CPoint GetAnchor() const { return CPoint(m_nAnchorCol, m_nAnchorLine); }
    bool HasSelection() const { return m_nAnchorCol != m_nCaretCol || m_nAnchorLine != m_nCaretLine; }
    // The selected characters take the colour.
    void SetSelectionColor(COLORREF color);

    // The system clipboard, as CF_TEXT. Copy reports whether the text is
    // on it; a cut that could not copy deletes nothing.
    bool Copy();
    void Cut();
    void Paste();

    // One empty line, caret and anchor at the start.
    void Reset();

    enum { TEXT_OFFSET = 4, MIN_CELLS = 20 };
    static constexpr COLORREF BACKGROUND_COLOR = RGB(255, 255, 255);
    static constexpr COLORREF SELECTION_COLOR = RGB(192, 192, 192);
    static constexpr COLORREF FRAME_COLOR = RGB(0, 128, 255); // 0xFF8000

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A whole double-byte character from the input method (lead byte high).
    afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);

private:
    struct Pos {
        int col;
        int line;
        bool operator<(const Pos& o) const { return line < o.line || (line == o.line && col < o.col); }
    };

    BOOL Create(bool bShown);
    void NotifyParent(UINT nCode);

    // Text model (CBasicEdit.cpp).
    Pos Clamp(int nCol, int nLine) const;
    void RecomputeLongest();
    // A column moved off the second byte of a double-byte character: back
    // onto its first byte, or forward past it.
    int StartOfChar(int nLine, int nCol) const;
    int PastChar(int nLine, int nCol) const;
    // The byte count of the character that ends at, or starts at, the column.
    int CharBefore(int nLine, int nCol) const;
    int CharAt(int nLine, int nCol) const;
    // Spaces from the column to the next tab stop (at least one).
    int TabSpaces(int nCol) const;
    // Typed or pasted bytes without line breaks, at the caret.
    void InsertAtCaret(const CString& strText, bool bPasted);
    void BreakLine();
    void DeleteBack();
    void DeleteForward();
    // Joins line n + 1 to the end of line n.
    void JoinWithNext(int nLine);
    void DeleteSelection();
    void InsertPastedText(LPCSTR pszText);
    Pos SelStart() const;
    Pos SelEnd() const;
    CString SelectedText() const;

    // Window geometry and painting.
    void ApplySizing();
    // Where the text puts the window.
    CRect SizedRect() const;
    // The whole window drawn again, unless a set-up holds it for Reveal.
    void Redraw();
    CRect LineRect(int nLine) const;
    void InvalidateLine(int nLine);
    void InvalidateLines(int nFrom, int nTo);
    void ShowCaret();
    void HideCaret();
    void DrawLine(CDC* pDC, int nLine, Pos start, Pos end);

    // Keys (CBasicEditInput.cpp).
    void MoveLeft(bool bWord);
    void MoveRight(bool bWord);
    void MoveVertically(int nDelta);
    void WordLeft();
    void WordRight();
    // After a movement: without Shift the anchor follows the caret.
    void FinishMove(Pos old, bool bShift);
    Pos PositionFromPoint(CPoint point) const;
    static bool IsCtrlDown();
    static bool IsShiftDown();

    int m_nLongest = 0;
    int m_nRoomWidth = 0;
    CStringArray m_lines;
    CStringArray m_runs;
    int m_nCharWidth = 10;
    int m_nLineHeight = 10;
    int m_nTabWidth;
    CLogicalFont m_font;
    CRect m_rect;
    int m_nAnchorCol = 0, m_nAnchorLine = 0;
    int m_nCaretCol = 0, m_nCaretLine = 0;
    COLORREF m_crBackground = BACKGROUND_COLOR;
    COLORREF m_crSelection = SELECTION_COLOR;
    COLORREF m_crMargin = BACKGROUND_COLOR;
    COLORREF m_crDefaultText;
    bool m_bSelShown = false;
    bool m_bDragging = false;
    bool m_bCaretCreated = false;
    bool m_bSizing = false; // moving the window sends WM_SIZE back
    bool m_bSetUp = false;  // between BeginSetUp and Reveal
    bool m_bMeasured = false;
    TEXTMETRICA m_metrics = {}; // the font's, once measured
    // The lead byte of a double-byte character typed as two WM_CHARs, held
    // until its trail byte comes so that the line never holds half of one.
    int m_nPendingLead = -1;
    CPoint m_ptPress;
    UINT m_nID;
    CWnd* m_pParent; // the window the editor lies over; it outlives the editor
    int m_nSize;
    CString m_strFace;

    DECLARE_MESSAGE_MAP()
};
