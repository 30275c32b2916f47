// CTabItem: one tab of the document tab strip: its label, the owner's data,
// its place in the strip frame (where the strip lies horizontally) and the
// hit region that the layout keeps.
#pragma once

#include "framework/CRect.h"
#include "framework/CRgn.h"
#include "framework/CString.h"

class CAggCanvas;
class CDC;
class CFont;

class CTabItem {
public:
    // How much of the tab shows.
    enum Shape : BYTE {
        shapeHidden = 0,
        shapeSelectedEnd = 1,   // the selected tab scrolled off except its end
        shapeEnd = 2,           // an unselected tab scrolled off except its end
        shapeInFront = 3,       // a full tab in front of its right neighbour
        shapeUnderNeighbour = 4 // a full tab whose end lies under its right neighbour
    };

    CTabItem(const CString& strText, DWORD dwData) : text(strText), data(dwData) {}

    // Rebuilds the 6-point hit region from rcOuter and shape; bTop for top placement.
    void UpdateRegion(bool bTop);
    // The outline's corner points: two for shapes 1 and 2, four for 3 and 4, else none.
    int GetOutlinePoints(const CRect& rc, bool bTop, POINT pts[4]) const;
    // Fills the region, strokes the outline on the canvas and, for full
    // tabs, draws the label in the font.
    void Draw(CAggCanvas* pCanvas, CDC* pDC, CFont* pFont, bool bTop, bool bRtl) const;

    CString text;
    DWORD data;
    // The tool tip text of the tab (empty: no tool).
    CString tooltip;
    CRect rcOuter;
    CRect rcText;
    CRgn rgn;
    BYTE shape = shapeHidden;
    BOOL selected = FALSE;
    BOOL highlighted = FALSE;
    BOOL highlightChanged = FALSE;
};
