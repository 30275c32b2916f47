// CColorPopup: a borderless popup of 40 colour swatches, 8 across and 5
// down. A click on a swatch hides the popup and hands the colour and the
// popup's target to the main window (WM_APPLY_FORMAT); losing the focus
// hides it without a choice.
#pragma once

#include "framework/CWnd.h"

class CColorPopup : public CWnd {
public:
    enum { SWATCHES = 40, COLUMNS = 8, PITCH = 18, ORIGIN = 3, SWATCH_SIZE = 13 };
    enum { IDC_SWATCH_CURSOR = 131 };

    struct Swatch {
        COLORREF cr;
        RECT rc; // the cell in client coordinates, written by every paint
    };
    // Shared by every colour popup: they all lay their swatches out alike.
    static Swatch s_ColorSwatches[SWATCHES];

    CColorPopup() = default;

    COLORREF m_crChosen = 0;
    int m_nHover = -1;
    UINT m_nTarget = 0; // set by the owner; the first parameter of WM_APPLY_FORMAT

    // The swatch whose cell holds the client point (right and bottom edges
    // excluded), or -1.
    static int HitTest(CPoint point);

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    void DrawSwatch(CDC* pDC, int nIndex, int x, int y);
};
