// CImageButton: an owner-drawn push button with an icon (and optionally a
// text) on a flat face. It lights up while the mouse is over it, can show a
// second look of its icon while the mouse is away (another icon, or a grey or
// 25 % darker copy made from the first), and paints background and text in
// six colours. The creator makes an ordinary push button (CButton::Create)
// and configures it; clicks reach the parent as the usual BN_CLICKED.
#pragma once

#include "framework/CButton.h"
#include "framework/CToolTipCtrl.h"

class CImageButton : public CButton {
    DECLARE_DYNAMIC(CImageButton)
public:
    // Colour slots
    enum {
        COLOR_BK_IN = 0, // background while hovered or pressed
        COLOR_FG_IN,     // text while hovered or pressed
        COLOR_BK_OUT,    // background otherwise
        COLOR_FG_OUT,    // text otherwise
        COLOR_BK_FOCUS,  // background while focused
        COLOR_FG_FOCUS,  // text while focused
        COLOR_SLOTS
    };
    // Results of the setters
    enum { OK = 0, INVALID_ICON = 1, INVALID_INDEX = 3, INVALID_PRESSED_STYLE = 6 };
    enum { URL_SIZE = 260 };

    // In place of the idle icon: a grey or a 25 % darker copy of the active one.
    static HICON GreyIcon() { return reinterpret_cast<HICON>(static_cast<INT_PTR>(-2)); }
    static HICON DarkerIcon() { return reinterpret_cast<HICON>(static_cast<INT_PTR>(-3)); }

    CImageButton();
    ~CImageButton() override;

    // hIcon0 is shown while hovered or pressed (always when there is no
    // hIcon1); hIcon1 while the mouse is away. The button owns both.
    DWORD SetIcon(HICON hIcon0, HICON hIcon1);
    DWORD SetIconResource(int nIcon0, int cx0, int cy0, int nIcon1, int cx1, int cy1);
    DWORD SetIconResource(int nIcon0, int nIcon1) { return SetIconResource(nIcon0, 0, 0, nIcon1, 0, 0); }
    DWORD SetPressedShift(int nStyle, BOOL bRepaint = TRUE);
    DWORD SetColor(int nSlot, COLORREF cr, BOOL bRepaint = TRUE);
    DWORD SetDefaultColors(BOOL bRepaint = TRUE);
    DWORD SetDrawBorder(BOOL bDrawBorder, BOOL bRepaint = TRUE);
    DWORD SetCheck(int nCheck, BOOL bRepaint = TRUE);
    int GetCheck() const { return m_nCheck; }
    DWORD SetURL(LPCSTR lpszURL);
    LPCSTR GetURL() const { return m_szURL; }

    COLORREF GetColor(int nSlot) const { return m_crColors[nSlot]; }
    HICON GetIcon(int nIndex) const { return m_icons[nIndex].hIcon; }
    CSize GetIconSize(int nIndex) const { return CSize(m_icons[nIndex].cx, m_icons[nIndex].cy); }
    BOOL IsHovered() const { return m_bHover; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
    BOOL IsDefault() const { return m_bDefault; }

    // Copies of an icon: grey (0.299 red + 0.587 green + 0.114 blue) or each
    // channel 25 % darker; pure black stays black. Null when it cannot be made.
    static HICON MakeGreyIcon(HICON hIcon);
    static HICON MakeDarkerIcon(HICON hIcon);
    // x - x * dFactor per channel; a factor outside (0, 1] leaves the colour.
    static COLORREF DarkenColour(COLORREF cr, double dFactor);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    virtual void FillBackground(CDC* pDC, const CRect& rc);
    virtual void DrawBorder(CDC* pDC, const CRect& rc);
    virtual void DrawIconImage(CDC* pDC, const CRect& rcItem, CRect& rcCaption, BOOL bHasText);
    virtual void DrawCaptionText(CDC* pDC, const CString& strText, CRect rcCaption);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSysColorChange();
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    struct Icon {
        HICON hIcon = nullptr;
        int cx = 0, cy = 0;
    };
    void PaintFace(LPDRAWITEMSTRUCT lpDIS);
    void FreeIcons();
    void Repaint(BOOL bRepaint);
    void EndHover();
    CRect LayoutImage(const CRect& rcItem, CRect& rcCaption, BOOL bHasText, int cx, int cy) const;
    static BOOL IconSize(HICON hIcon, int& cx, int& cy);
    static HICON MakeDerivedIcon(HICON hIcon, COLORREF (*pfnMap)(COLORREF));

    int m_nMarginX = 3, m_nMarginY = 3;
    int m_nShiftX = 1, m_nShiftY = 1;
    BOOL m_bFlat = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE, m_bFocused = FALSE, m_bDisabled = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BOOL m_bDrawBorder = TRUE;
    COLORREF m_crColors[COLOR_SLOTS] = {};
    CToolTipCtrl m_tip;
    int m_nCheck = 0;
    UINT m_nButtonType = 31;
    char m_szURL[URL_SIZE] = {};
    Icon m_icons[2];
};
