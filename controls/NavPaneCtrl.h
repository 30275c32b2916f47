// NavPaneCtrl: the drawn navigation pane. It fills in every drawing step of
// NavPaneCtrlBase with system colours, two blended highlight colours, bold
// caption and button fonts, a tool-tip control for the small buttons and a
// small glyph for the menu button.
#pragma once

#include "controls/NavPaneCtrlBase.h"
#include "framework/CBrush.h"
#include "framework/CToolTipCtrl.h"

class NavPaneCtrl : public NavPaneCtrlBase {
    DECLARE_DYNAMIC(NavPaneCtrl)
public:
    NavPaneCtrl() = default;
    ~NavPaneCtrl() override;

    COLORREF GetSelectedColor() const { return m_clrSelected; }
    COLORREF GetHotColor() const { return m_clrHot; }
    // The two highlight colours from the window, button-face and highlight colours.
    static void ComputeColors(COLORREF clrWindow, COLORREF clrFace, COLORREF clrHighlight,
                              COLORREF& clrSelected, COLORREF& clrHot);
    static COLORREF ScaleColor(COLORREF clr, int nPercent);

    BOOL Initialize() override;
    virtual COLORREF GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
    virtual COLORREF GetCaptionBackColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
    virtual COLORREF GetCaptionTextColor() { return ::GetSysColor(COLOR_CAPTIONTEXT); }
    virtual COLORREF GetSeparatorColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
    virtual COLORREF GetShadowColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
    virtual COLORREF GetGlyphColor() { return ::GetSysColor(COLOR_WINDOWTEXT); }
    virtual COLORREF GetButtonTextColor(const BOOL* pStates);
    virtual COLORREF GetDisabledTextColor() { return ::GetSysColor(COLOR_GRAYTEXT); }
    virtual int GetCaptionIconSpace() { return 7; }
    virtual int GetButtonMargin() { return 5; }
    virtual void DrawGripDots(CDC* pDC, const CRect& rect, int nCount, COLORREF clrDark, COLORREF clrLight);

    void DrawButtonBackground(CDC* pDC, const BOOL* pStates, const CRect& rect) override;
    void DrawCaption(CDC* pDC, const CRect& rect) override;
    void DrawBorder(CDC* pDC) override;
    void DrawSplitter(CDC* pDC, const CRect& rect) override;
    void DrawMenuButton(CDC* pDC, const CRect& rect) override;
    void DrawLargeButton(CDC* pDC, NavPaneItem* pPane, BOOL bSeparator) override;
    void DrawSmallButton(CDC* pDC, NavPaneItem* pPane) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CToolTipCtrl m_ToolTip;
    COLORREF m_clrSelected = 0;
    COLORREF m_clrHot = 0;
    CBrush m_brGlyph;

private:
    void UpdateColors();
    void DrawCloseMark(CDC* pDC, const CRect& rect, COLORREF clr);
    // An icon at (x, y), lifted over a grey silhouette when the states ask for it.
    void DrawPaneIcon(CDC* pDC, CImageList& list, int nImage, const BOOL* pStates, int x, int y);
};
