// CCaptionBar: the strip in place of the main window's caption and menu bar.
// It paints all of itself in its non-client area (a dark gradient, a faint
// outline, the icon, the title, the seven menu words and the tray and close
// buttons), moves the main window when dragged by an empty part, stretches it
// to the work area on a double click and back on the next, and reports the
// rest to the main window: a word selects the command toolbar's page
// (WM_SELECT_BAR_PAGE), the buttons hide to the tray or close, a right click
// lists the recent files.
#pragma once

#include "canvas/CAggCanvas.h"
#include "framework/CString.h"
#include "framework/CToolBar.h"

#include <functional>

class CCaptionBar : public CToolBar {
public:
    enum { WORDS = 7, HIT_TRAY = 900, HIT_CLOSE = 901, HIT_NONE = -1 };
    enum { ID_CAPTION_RECENT_FIRST = 1722, RECENT_FILES = 4 };
    static const char* const s_pszWords[WORDS];
    static const char s_szTitle[];

    CCaptionBar();

    // Creates the bar at the top of the parent, as the main frame does.
    BOOL CreateCaption(CWnd* pParent);
    void SetIcon(HICON hIcon) { m_hIcon = hIcon; }
    void SetBarRect(int left, int top, int right, int bottom);
    int GetPressedButton() const;
    void SetPressedButton(int nIndex);
    int HitTest(int x, int y) const;

    // Recent file n (from 0), empty past the end; installed by the frame.
    std::function<CString(int)> m_recentFile;

    int GetHoverItem() const { return m_nHover; }
    int GetLastClicked() const { return m_nLastClicked; }
    const RECT& GetWordRect(int i) const { return m_rcWords[i]; }
    BOOL IsStretched() const { return m_bMaximised; }
    int GetBarHeight() const { return m_nBarHeight; }

    // Paints the bar into a device context of its window's size (the
    // non-client paint, or a test's canvas).
    void PaintTo(HDC hdc, int nWidth, int nHeight);

protected:
    void DrawCaption(CDC* pDC);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRecentFile(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    CString RecentFile(int n) const;

    int m_nSavedTop = 0, m_nSavedLeft = 0, m_nSavedWidth = 0, m_nSavedHeight = 0;
    BOOL m_bMaximised = FALSE;
    HICON m_hIcon = nullptr; // not owned
    CAggCanvas m_canvas;
    int m_nCaptionHeight;
    int m_nMenuHeight;
    COLORREF m_crText = RGB(255, 255, 255);
    COLORREF m_crPressedText = RGB(255, 128, 64);
    COLORREF m_crHoverFill = RGB(255, 128, 64);
    CString m_strFontFace = "宋体";
    int m_nFontSize = 100;
    RECT m_rcWords[WORDS] = {};
    RECT m_rcTray = {}, m_rcClose = {};
    int m_nHover = HIT_NONE;
    bool m_bTrackingLeave = false;
    int m_nLastClicked = HIT_NONE;
    int m_bPressed[WORDS] = {};
    RECT m_rcBar = {};
    int m_nBarHeight = 0;
};
