// CScrollBar: a scroll bar control.
#pragma once

#include "framework/CWnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;

    // Uses the system SCROLLBAR class; dwStyle picks SBS_HORZ or SBS_VERT.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // SB_CTL addresses the control window itself, not a window's built-in bars.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the previous position, or 0 on failure.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
    }
};
