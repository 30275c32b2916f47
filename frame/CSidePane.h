// CSidePane: the resizable pane at the frame's right edge. It takes its
// width off the right of the frame's layout while it is shown, is resized by
// dragging its left 3 pixels, and lays out one hosted child (the navigation
// pane) inside itself.
#pragma once

#include "framework/CWnd.h"

class CSidePane : public CWnd {
public:
    enum { EDGE_WIDTH = 3, MIN_WIDTH = 50 };

    CSidePane() = default;

    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The window laid out inside the pane; not owned.
    void SetChild(CWnd* pChild) { m_pChild = pChild; }
    CWnd* GetChild() const { return m_pChild; }
    int GetWidth() const { return m_nWidth; }

protected:
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnExitSizeMoveMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pChild = nullptr; // the navigation pane, owned by the frame
    int m_nWidth = 0;
};
