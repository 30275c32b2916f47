// CCommandBar: the large command toolbar under the caption bar, one page of
// buttons per menu word (0 File to 6 Help). A pressed button is reported to
// the frame as WM_BAR_COMMAND (wParam item, lParam page).
//
// TODO: a stand-in with the real interface: it paints the page's name and
// has no buttons or pickers yet, so nothing sends its commands but tests.
#pragma once

#include "framework/CToolBar.h"

class CCommandBar : public CToolBar {
public:
    enum { PAGES = 7 };

    // Selects the page drawn (0 to 6; others are ignored).
    void SetPage(int nPage);
    int GetPage() const { return m_nPage; }
    void SetBarRect(int left, int top, int right, int bottom);
    // Invalidates the bar's rectangle in its parent's client area.
    void InvalidateBarRect(CWnd* pBar);

protected:
    afx_msg void OnNcPaint();

private:
    int m_nPage = 0;
    CRect m_rcBar;
    int m_nBarHeight = 0;

    DECLARE_MESSAGE_MAP()
};
