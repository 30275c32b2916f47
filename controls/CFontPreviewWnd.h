// CFontPreviewWnd: the tool-tip coloured popup a font list box shows beside
// a row: a sample ("abcdeABCDE", or the face's name) in that face and, when
// asked, the faces selected in the box, one per line. It never takes the focus.
#pragma once

#include "controls/CFontEntry.h"
#include "framework/CFont.h"
#include "framework/CWnd.h"

#include <vector>

class CFontPreviewWnd : public CWnd {
public:
    // Bits of the list box's style word that matter here.
    enum : DWORD { SHOW_FACE_NAME = 0x2, SHOW_SELECTION = 0x4, FOLLOW_MOUSE = 0x200 };

    CFontPreviewWnd() = default;

    BOOL Create(CWnd* pOwner);
    void SetFlags(DWORD nFlags) { m_nFlags = nFlags; }
    void SetMaxLines(int nLines) { m_nMaxLines = nLines; }
    // Shows the preview of the face with its top-left corner at the screen point.
    void ShowAt(int x, int y, LPCSTR lpszFace, BOOL bForce);
    // The size the content needs.
    CSize Measure();
    // Draws the content into a device context (the window's off-screen copy, or a test's).
    void DrawPreview(CDC* pDC, const CRect& rcClient);

    const CString& GetFace() const { return m_strFace; }
    int GetPaintCount() const { return m_nPaints; }

    std::vector<CFontEntry*> m_Selected;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    struct Layout {
        bool bCurrent = false; // the previewed face's line
        int nListed = 0;       // selected faces listed
        bool bMore = false;    // the "More" line
        bool bSeparator = false;
    };
    Layout GetLayout() const;
    // Measures (bCalcOnly) or draws one face line; returns its size.
    CSize DrawSample(CDC* pDC, CFontEntry* pEntry, LPCSTR lpszFace, CRect rc, bool bCalcOnly);
    void MakeGuiFont();

    DWORD m_nFlags = 0;
    int m_nMaxLines = 10;
    BOOL m_bMore = FALSE;
    CFont m_fontGui;
    CString m_strSample = "abcdeABCDE";
    CString m_strFace;
    CFontEntry* m_pEntry = nullptr; // owned by the font registry
    DWORD m_nShownFlags = 0;
    bool m_bShownOnce = false;
    int m_nPaints = 0;
    int m_nLineHeight = 0; // of the last measure
};
