// CDockBar: the strip along one edge of a docking frame (or the inside of a
// floating frame) that holds control bars in rows. m_arrBars lists the bars
// row by row, each row ended by a null entry. A horizontal dock bar puts the
// bars of a row side by side at their own sizes, the rows one under the
// other; a vertical one the same turned; the floating one gives its one bar
// its whole client area.
#pragma once

#include "framework/CControlBar.h"

#include <vector>

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    // A child of the frame with the dock bar id; the alignment follows the id.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Takes the bar into a new last row (or the row whose rectangle, in
    // screen coordinates, holds the centre of lpRect), out of the dock bar
    // it was in before.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes the bar out; a row left empty goes too. FALSE when it is not here.
    BOOL RemoveControlBar(CControlBar* pBar);
    // The bars here, visible or not.
    int GetDockedCount() const;
    // The bar's index in m_arrBars, or -1.
    int FindBar(const CControlBar* pBar) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    std::vector<CControlBar*> m_arrBars;
    BOOL m_bFloating;
    BOOL m_bAutoDelete = FALSE; // made by the frame with new: deleted with its window

protected:
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Tidy();
};
