// CResizableBar: a dockable control bar whose size the user sets by
// dragging its edges. Docked at the top or bottom it is horizontal, at the
// left or right vertical, and otherwise it floats in a frame of its own.
// The edges that can be dragged are those between it and its neighbours in
// its dock row and the one facing the frame's view; they are non-client
// strips, framed in the 3-D colours. A left press in the client area of a
// docked bar drags it to another side or out to float; a double click
// docks or floats it again.
#pragma once

#include "framework/CControlBar.h"
#include "framework/CString.h"

class CResizableBar : public CControlBar {
    DECLARE_DYNAMIC(CResizableBar)
public:
    // Style word: the edges that can be dragged, the one-pixel inset for a
    // border, and a first child that always fills the client area.
    enum : DWORD {
        EDGE_LEFT = 0x01,
        EDGE_RIGHT = 0x02,
        EDGE_TOP = 0x04,
        EDGE_BOTTOM = 0x08,
        EDGE_ALL = 0x0F,
        EDGE_INSET = 0x10,
        SIZE_CHILD = 0x20,
    };
    enum { DEFAULT_EDGE = 5 };

    CResizableBar();

    // A bar with this title (its window text) and size in every state.
    virtual BOOL Create(LPCSTR lpszTitle, CWnd* pParentWnd, CSize sizeDefault, UINT nID,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, DWORD dwBarStyle = SIZE_CHILD);

    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;
    UINT GetDockBarID() const { return m_nDockBarID; }
    DWORD GetSizingStyle() const { return m_dwSizingStyle; }
    BOOL IsTracking() const { return m_bTracking; }
    BOOL IsDragShowingContent() const { return m_bDragShowContent; }
    int GetEdgeWidth() const { return m_nEdgeWidth; }

    // Edge 0 to 3 (left, top, right, bottom): whether it can be dragged, its
    // hit code, and its rectangle in window coordinates.
    BOOL HasEdge(int nEdge) const;
    static UINT EdgeHitCode(int nEdge);
    CRect GetEdgeRect(int nEdge) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    CSize m_szHorz, m_szVert, m_szFloat;          // sizes docked horizontally, vertically, floating
    CSize m_szMinHorz, m_szMinVert, m_szMinFloat; // the least each may become

protected:
    // The client rectangle within the window rectangle rc (window
    // coordinates): inside the edges and the borders.
    virtual void NcCalcClient(CRect& rc, UINT nDockBarID);
    // Paints the gripper area around the client rectangle (nothing here).
    virtual void NcPaintGripper(CDC* pDC, const CRect& rcClient);
    // Resize tracking: from a press on an edge, through the moves, to the release.
    virtual void StartTracking(UINT nHitTest, CPoint ptScreen);
    virtual void StopTracking();
    virtual void OnTrackUpdateSize(CPoint ptScreen);
    // The window text changed (WM_SETTEXT).
    virtual void OnTitleChanged();
    // The bar's frame lays out again.
    void RecalcFrame();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    UINT m_nDockBarID = 0;
    BOOL m_bTracking = FALSE;
    BOOL m_bDragShowContent = FALSE;
    int m_nEdgeWidth = DEFAULT_EDGE;
    DWORD m_dwSizingStyle = 0;
    UINT m_htEdge = 0;
    CPoint m_ptStart; // where the edge was pressed (screen)
    CSize m_szStart;  // the size then
};
