// CLinkEdit: an edit control that draws the web and mail addresses of its
// visible text underlined in a link colour (another colour under the mouse),
// shows a hand cursor over them and opens one when the user clicks it
// without selecting text. Addresses open through the program's link opener:
// "www." words as web addresses, the rest as they stand.
//
// The links are drawn over the control's own painting after it paints,
// scrolls, changes its text or moves the mouse, and when a timer tick sees
// that the selection changed (characters inside a selection are left alone
// so that the selection stays visible).
#pragma once

#include "framework/CArray.h"
#include "framework/CEdit.h"
#include "framework/CFont.h"
#include "framework/CLinkOpener.h"
#include "framework/CString.h"

class CLinkEdit : public CEdit {
public:
    enum { TIMER_SELECTION = 1, SELECTION_MS = 200 };
    // One address of the visible text: its first character and length.
    struct LinkRange {
        WORD start;
        WORD length;
    };

    CLinkEdit();
    ~CLinkEdit() override;

    void SetLinkColors(COLORREF crLink, COLORREF crHover);
    COLORREF GetLinkColor() const { return m_crLink; }
    COLORREF GetHoverColor() const { return m_crHover; }
    // Tests open links through a shell of their own (null: the system's).
    void SetShell(CLinkOpener::Shell* pShell) { m_pShell = pShell; }

    // Whether a word is an address this control draws and opens.
    virtual BOOL IsLinkWord(const CString& strWord) const;
    // Opens an address (a "www." word as http://); TRUE when it opened.
    BOOL OpenLink(LPCSTR lpszAddress, int nShowCmd);

    // Finds the links in the characters from nFirst to nLast (whole words).
    void FindLinks(int nFirst, int nLast);
    const CArray<LinkRange>& GetLinks() const { return m_links; }
    // The link word at a client point, empty when there is none.
    CString WordAt(CPoint point);
    // Draws the links of the visible text onto the window.
    void DrawLinks();
    int GetLineHeight() const { return m_nLineHeight; }

protected:
    void PreSubclassWindow() override;
    // The font, the cursor and the line height, once the control has a size.
    void Prepare();
    // Below the last line of text, where nothing is a link.
    BOOL IsBelowText(CPoint point);

    afx_msg BOOL OnChange();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFirstSize = TRUE;
    UINT_PTR m_nTimer = 0;
    int m_nLineHeight = 0;
    CFont m_fontUnderline;
    HCURSOR m_hHand = nullptr;
    BOOL m_bOwnHand = FALSE;
    CArray<LinkRange> m_links;
    CString m_strPressed;
    COLORREF m_crLink = RGB(0, 0, 255);
    COLORREF m_crHover = RGB(255, 0, 0);
    int m_nSelStart = 0, m_nSelEnd = 0; // the selection at the last tick
    CLinkOpener::Shell* m_pShell = nullptr;
};
