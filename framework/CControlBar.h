// CControlBar: a bar along an edge of its frame. The frame's layout
// (WM_SIZEPARENT) gives it its CalcFixedLayout size at its aligned edge while
// it is visible. Its borders (SetBorders, plus 2 pixels for each
// CBRS_BORDER_* edge) are non-client area; a derived bar may draw there
// (OnNcPaint), and clicks there still arrive as client mouse messages.
#pragma once

#include "framework/CWnd.h"

class CDockBar;
class CDockContext;
class CFrameWnd;

// The dock bars of a frame that docks bars (CFrameWnd::EnableDocking) and the
// one inside each floating frame.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// Bar styles (m_dwStyle; in the low word of the style given at creation).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
    BOOL IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

    // The bar's size: stretched bars take the whole width (or height); the
    // other side is the borders plus what CalcContentSize asks for.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The rectangle inside the borders.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Updates the bar's items from the frame's command handlers (nothing here).
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    // Docking: the sides (CBRS_ALIGN_*) the bar may dock at; 0 never docks.
    void EnableDocking(DWORD dwDockStyle);
    // Whether the bar sits in a floating frame.
    BOOL IsFloating() const;
    // The frame the bar belongs to: the dock site, or else the parent frame.
    CFrameWnd* GetDockingFrame() const;

    CFrameWnd* m_pDockSite = nullptr; // the frame the bar lays out in; not owned
    CDockBar* m_pDockBar = nullptr;   // the dock bar holding it, docked or floating; not owned
    DWORD m_dwDockStyle = 0;
    CDockContext* m_pDockContext = nullptr; // owned; made by EnableDocking

protected:
    DWORD m_dwStyle = 0;
    int m_cxLeftBorder = 0, m_cxRightBorder = 0, m_cyTopBorder = 0, m_cyBottomBorder = 0;

    // What the bar holds inside its borders, along its short side (0 here).
    virtual CSize CalcContentSize(BOOL bHorz);
    // Creates the bar's window of the framework's bar class.
    BOOL CreateBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID, DWORD dwCtrlStyle);
    // Fills the non-client area and draws the border edges.
    void DrawBorders(CDC* pDC, CRect& rect);

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
