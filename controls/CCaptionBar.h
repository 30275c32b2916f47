// CCaptionBar: the caption the program draws itself across the top of the
// main frame: the icon, the title and the seven menu words. A click on a
// menu word asks the frame to show that page of the command bar
// (WM_SELECT_BAR_PAGE); the frame reads the bar's heights when it docks it.
//
// TODO: a stand-in with the real interface: plain painting, no close, tray
// or recent-file buttons yet.
#pragma once

#include "framework/CToolBar.h"

class CCaptionBar : public CToolBar {
public:
    enum { MENU_WORDS = 7, WM_SELECT_BAR_PAGE = 0x79F };

    CCaptionBar();

    // The system caption and menu heights measured at construction.
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int GetMenuHeight() const { return m_nMenuHeight; }
    void SetIcon(HICON hIcon) { m_hIcon = hIcon; }
    // Stores the border rectangle and its height, then repaints the bar.
    void SetBarRect(int left, int top, int right, int bottom);
    // The menu word last clicked, or -1.
    int GetShownPage() const { return m_nShownPage; }
    // The menu word at a point of the bar's window, or -1.
    int HitTestMenuWord(CPoint point) const;

protected:
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);

private:
    CRect MenuWordRect(int nWord) const;

    int m_nCaptionHeight;
    int m_nMenuHeight;
    HICON m_hIcon = nullptr; // the frame's; not owned
    CRect m_rcBar;
    int m_nBarHeight = 0;
    int m_nShownPage = -1;

    DECLARE_MESSAGE_MAP()
};
