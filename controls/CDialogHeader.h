// CDialogHeader: a banner across the top of a dialog: an icon, a bold title
// and a description below it, on the window colour inside a thin 3-D frame.
// The dialog configures it, then AttachToDialog grows the dialog by the
// banner's height (enough for the whole description) and places the banner
// at (-1, -1); the dialog lays its own controls out below it.
#pragma once

#include "framework/CFont.h"
#include "framework/CWnd.h"

class CDialogHeader : public CWnd {
public:
    enum { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    CDialogHeader();
    ~CDialogHeader() override;

    void SetTitle(LPCSTR lpszTitle);
    void SetDescription(LPCSTR lpszDescription);
    void SetIcon(HICON hIcon); // not owned
    void SetAlignment(int nAlign) { m_nAlign = nAlign; }
    // Never below what the icon and the two text lines need.
    void SetHeaderHeight(int nHeight);
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    int GetMinimumHeight() const;
    // The height that shows the title and the whole description in a
    // banner nWidth wide (never below the minimum).
    int GetHeightForWidth(int nWidth);
    void AttachToDialog(CWnd* pDialog);

    // Where the title and the description go in a client rectangle.
    void GetTextRects(const RECT& rcClient, RECT& rcTitle, RECT& rcDescription) const;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    static void MakeFont(CFont& font, int nHeight, int nWeight);
    void MakeFonts(); // once: the fonts do not change
    void Repaint();

    int m_nTitleFontHeight = 15;
    int m_nDescFontHeight = 13;
    int m_nHeaderHeight = 60;
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nBottomEdge;
    int m_nRightMargin = 1;
    int m_nIconOffset = 5;
    int m_nTitleLeftMargin = 10;
    int m_nDescIndent = 10;
    int m_nAlign = ALIGN_LEFT;
    BOOL m_bFontsMade = FALSE;
    BOOL m_bReserveIconSpace = TRUE;
    HICON m_hIcon = nullptr;
    CFont m_fontTitle, m_fontDesc;
    CString m_strTitle, m_strDescription;
    COLORREF m_crBackground;
};
