// CResizableBarG: a resizable bar with a gripper strip and an 11 x 11 close
// box in it (at the top of a vertical or floating bar, at the left of a
// horizontal one); a click on the box hides the bar.
#pragma once

#include "controls/CResizableBar.h"

class CResizableBarG : public CResizableBar {
    DECLARE_DYNAMIC(CResizableBarG)
public:
    enum { GRIPPER = 12, CLOSE_BOX = 11 };

    // The close box in window coordinates.
    const CRect& GetCloseRect() const { return m_rcClose; }

protected:
    void NcCalcClient(CRect& rc, UINT nDockBarID) override;
    void NcPaintGripper(CDC* pDC, const CRect& rcClient) override;

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcClose;
};
