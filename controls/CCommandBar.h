// CCommandBar: the large command toolbar under the caption bar. It shows one
// of seven pages of buttons (32 x 32 icon and caption), paints all of itself
// in its non-client area, and reports a release over a button to the main
// window as WM_BAR_COMMAND (item, page); drop-down arrows open small menus
// whose entries are reported the same way, the format page's font box and
// colour buttons apply through WM_BAR_APPLY_FORMAT and open the font and
// colour popups.
//
// The layout of a page is made at each paint: the button rectangles that
// the mouse is tested against are those of the last paint of the page.
#pragma once

#include "canvas/CAggCanvas.h"
#include "controls/CBuiltInMarkers.h"
#include "controls/CColorPopup.h"
#include "controls/CFontPopup.h"
#include "framework/CToolBar.h"
#include "framework/CToolTipCtrl.h"

#include <map>

class CCommandBar : public CToolBar {
public:
    enum { PAGES = 7, RECTS = 76, MENU_FIRST = 1622, MENU_LAST = 3621, BAR_HEIGHT = 34 };

    // How a button looks and acts.
    enum Kind {
        BUTTON,     // icon and caption: sends (item, page)
        TOGGLE,     // the same, flipping its state first
        DROP_DOWN,  // icon, caption and arrow: opens a menu
        SPLIT_WIDE, // a main part that sends, an arrow part that opens a menu
        SPLIT_NARROW,
        FONT_BOX,    // the face: applies it; its arrow opens the font popup
        COLOR_SPLIT, // applies a colour; its arrow opens a colour popup; a colour bar under the icon
        CATEGORY,    // page 4: icon and arrow, opens the marker categories
        MARKER_CELL, // page 4: a marker image
    };
    // One button of a page, in screen order.
    struct Button {
        Kind kind;
        const char* caption;
        int icon;                 // 32 x 32 icon resource (the second look of a toggle: iconOn)
        int iconOn;               // toggles: the icon while the state is 1
        int item;                 // main item
        int rect;                 // its rectangle in m_rcButtons
        int arrowItem, arrowRect; // split buttons; -1 otherwise
        int action;               // menu kind (1 to 9), colour target (1 to 3), or 0
    };
    struct Page {
        const Button* buttons;
        int count;
    };
    static const Page s_pages[PAGES];

    CCommandBar();
    ~CCommandBar() override;

    BOOL CreateCommandBar(CWnd* pParent);
    void SetBarRect(int left, int top, int right, int bottom);
    void SetPage(int nPage) { m_nPage = nPage; }
    int GetPage() const { return m_nPage; }
    int HitTest(int x, int y) const;

    CString GetFontBoxFace() const;
    COLORREF GetPickerColor1() const { return PickerColor(m_wndColorPopup1); }
    COLORREF GetPickerColor2() const { return PickerColor(m_wndColorPopup2); }
    COLORREF GetPickerColor3() const { return PickerColor(m_wndColorPopup3); }
    void ShowDropDownMenu(int x, int y, int nKind);
    void ShowColorPicker1(int x, int y) { ShowColorPicker(m_wndColorPopup1, 1, x, y); }
    void ShowColorPicker2(int x, int y) { ShowColorPicker(m_wndColorPopup2, 2, x, y); }
    void ShowColorPicker3(int x, int y) { ShowColorPicker(m_wndColorPopup3, 3, x, y); }
    void ShowFontPicker(int x, int y);

    // The item code a drop-down entry stands for, -1 for none.
    static int MenuItemCode(UINT nID);

    const RECT& GetButtonRect(int nRect) const { return m_rcButtons[nRect]; }
    int GetMarkerCategory() const { return m_nMarkerCategory; }
    // The images of the marker cells; the map draws the same ones.
    const CBuiltInMarkers& GetMarkerImages() const { return m_imgMarkers; }
    BOOL IsSpread() const { return m_bSpread; }
    BOOL IsBlink() const { return m_bBlink; }
    CColorPopup& GetColorPopup(int nTarget);
    CFontPopup& GetFontPopup() { return m_wndFontPopup; }
    // The tips of the buttons whose caption alone does not tell them apart;
    // each tool's id is its button rectangle + 1.
    CToolTipCtrl& GetToolTips() { return m_tips; }

    // Paints the current page into a device context whose bitmap the canvas
    // draws on (pBits: its 32-bit bottom-up pixels).
    void PaintTo(HDC hdc, void* pBits, int nWidth, int nHeight);
    int DrawButtons(CDC* pDC);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMenuCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    static COLORREF PickerColor(const CColorPopup& popup);
    void ShowColorPicker(CColorPopup& popup, UINT nTarget, int x, int y);
    void ShowPopup(CWnd& popup, int x, int y, int cy);
    void Dispatch(int nItem);
    const Button* FindButton(int nItem, bool& bArrow) const;
    HICON Icon(int nId);
    int DrawButton(CDC* pDC, const Button& b, int x, CFont* pArrowFont);
    void DrawFrame(const CRect& rcOutline, bool bHover, bool bPressed);
    // Puts each tip over its button when the page shown has it, else nowhere.
    void PlaceTips();

    CFontPopup m_wndFontPopup;
    CColorPopup m_wndColorPopup1, m_wndColorPopup2, m_wndColorPopup3;
    CToolTipCtrl m_tips;
    CString m_strFontFace = "新宋体";
    int m_nMarkerCategory = 1;
    CBuiltInMarkers m_imgMarkers;
    BOOL m_bSpread = FALSE;
    BYTE m_bBlink = 1;
    CAggCanvas m_canvas;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crHoverText = RGB(255, 128, 64);
    COLORREF m_crPressedFill = RGB(195, 213, 253);
    CString m_strCaptionFace = "宋体";
    int m_nPointSize = 100;
    int m_nBarHeight = 0;
    RECT m_rcBar = {};
    RECT m_rcButtons[RECTS] = {};
    int m_nPage = -1;
    int m_nClicked = -1;
    int m_nHover = -1;
    int m_nPressed = -1;
    int m_rgbHoverEdge[3] = {255, 128, 64};
    int m_rgbEdge[3] = {178, 218, 255};
    bool m_bMarlett = true;       // the arrow font is Marlett (at the last paint)
    std::map<int, HICON> m_icons; // loaded on first use; null where the resource is missing
};
