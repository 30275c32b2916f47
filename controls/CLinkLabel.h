// CLinkLabel: a static text that paints itself: a solid or horizontal
// gradient background, optional 3-D text, blinking, and a click that opens
// a web or mail address or tells the parent (WM_NOTIFY, code NM_LINKCLICK).
#pragma once

#include "framework/CBrush.h"
#include "framework/CStatic.h"

class CLinkLabel : public CStatic {
public:
    enum { LINK_NONE = 0, LINK_WEB = 1, LINK_MAIL = 2 };
    enum : UINT { NM_LINKCLICK = 0x8200, BLINK_TIMER = 1 };

    CLinkLabel();

    void SetTextColor(COLORREF cr) { m_crText = cr; }
    void Set3DText(bool b3D, bool bRaised, COLORREF crShadow);
    void SetGradient(bool bGradient, COLORREF crLeft, COLORREF crRight);
    void SetTransparent(bool bTransparent) { m_bTransparent = bTransparent; }
    void SetRotated(bool bRotated) { m_bRotated = bRotated; }
    void SetLink(int nType, LPCSTR lpszAddress = nullptr);
    void SetNotify(bool bNotify) { m_bNotify = bNotify; }
    void SetLinkCursor(HCURSOR hCursor) { m_hLinkCursor = hCursor; }
    // Blink mode 1 hides the text in every other phase; 0 stops blinking.
    void SetBlink(int nMode, UINT nInterval = 500);
    BOOL IsBlinkOff() const { return m_bBlinkOff; }

    // The label's picture in a device context of the client's size.
    void PaintTo(CDC* pDC, const CRect& rc);
    // The text's DrawText flags for the static style and the text.
    static UINT TextFlags(DWORD dwStyle, const CString& strText);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Repaint();
    void FillGradient(CDC* pDC, const CRect& rc) const;

    COLORREF m_crText;
    COLORREF m_crShadow = RGB(255, 255, 255);
    CBrush m_brBackground;
    bool m_bBlinkOff = false;
    int m_nBlinkMode = 0;
    bool m_bTransparent = false;
    bool m_b3DText = false, m_bRaised = true;
    bool m_bRotated = false;
    bool m_bGradient = false;
    COLORREF m_crGradient[2] = {};
    int m_nLinkType = LINK_NONE;
    bool m_bNotify = false;
    HCURSOR m_hLinkCursor = nullptr; // shared cursor, not owned
    CString m_strAddress;
};
