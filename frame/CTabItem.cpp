#include "frame/CTabItem.h"

#include "canvas/CAggCanvas.h"
#include "framework/CBrush.h"
#include "framework/CDC.h"
#include "framework/CFont.h"

namespace {
// The light blue of tab outlines and of the strip's edge line.
const int kOutlineRed = 180, kOutlineGreen = 210, kOutlineBlue = 252;
} // namespace

void CTabItem::UpdateRegion(bool bTop)
{
    POINT pts[6] = {};
    const int l = rcOuter.left, r = rcOuter.right;
    const int h = rcOuter.bottom - rcOuter.top;
    // The slanted ends meet the middle line at h/2 counted from 0, not from the top.
    const int mid = h / 2;
    // The edge the tab stands on and the edge it opens towards.
    const int t = bTop ? rcOuter.bottom + 1 : rcOuter.top;
    const int b = bTop ? rcOuter.top : rcOuter.bottom;
    switch (shape) {
    case shapeSelectedEnd:
        pts[0] = {l, t};
        pts[1] = {l, b};
        for (int i = 2; i < 6; ++i)
            pts[i] = {l + h / 2, t};
        break;
    case shapeEnd:
        pts[0] = {l, t};
        pts[1] = {l + h / 4, mid};
        for (int i = 2; i < 6; ++i)
            pts[i] = {l, b};
        break;
    case shapeInFront:
    case shapeUnderNeighbour:
        pts[0] = {l, t};
        pts[1] = {l + h / 4, mid};
        pts[2] = {l + h / 2, b};
        pts[3] = {r - h / 2, b};
        pts[4] = {r - h / 4, mid};
        // A tab under its neighbour stops where the neighbour's slant crosses it.
        pts[5] = {shape == shapeInFront ? r : r - h / 2, t};
        break;
    default:
        break;
    }
    rgn.DeleteObject();
    rgn.CreatePolygonRgn(pts, 6, WINDING);
}

int CTabItem::GetOutlinePoints(const CRect& rc, bool bTop, POINT pts[4]) const
{
    const int h = rc.bottom - rc.top;
    // The tab's wide edge lies along the strip's map side, its narrow edge away from it.
    const int wide = bTop ? rc.bottom : rc.top;
    const int narrow = bTop ? rc.top : rc.bottom;
    switch (shape) {
    case shapeSelectedEnd:
    case shapeEnd:
        pts[0] = {rc.left, narrow};
        pts[1] = {rc.left + h / 2, wide};
        return 2;
    case shapeInFront:
    case shapeUnderNeighbour:
        pts[0] = {rc.left, wide};
        pts[1] = {rc.left + h / 2, narrow};
        pts[2] = {rc.right - h / 2, narrow};
        pts[3] = {rc.right, wide};
        return 4;
    default:
        return 0;
    }
}

void CTabItem::Draw(CAggCanvas* pCanvas, CDC* pDC, CFont* pFont, bool bTop, bool bRtl) const
{
    const bool bFront = selected || highlighted;
    const COLORREF crBack = GetSysColor(bFront ? COLOR_WINDOW : COLOR_BTNFACE);
    const COLORREF crText = GetSysColor(bFront ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
    CBrush brush;
    brush.CreateSolidBrush(crBack);
    pDC->FillRgn(const_cast<CRgn*>(&rgn), &brush);

    POINT pts[4];
    const int n = GetOutlinePoints(rcOuter, bTop, pts);
    for (int i = 0; i + 1 < n; ++i)
        pCanvas->DrawLineRgb(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, 1.0, kOutlineRed, kOutlineGreen,
                             kOutlineBlue, 1.0);
    if (shape != shapeInFront && shape != shapeUnderNeighbour)
        return;

    const int h = rcOuter.bottom - rcOuter.top;
    CRect rcLabel(rcOuter.left + h / 2, rcOuter.top + 2, rcOuter.right - h / 2, rcOuter.bottom - 2);
    COLORREF oldBack = pDC->SetBkColor(crBack);
    COLORREF oldText = pDC->SetTextColor(crText);
    CFont* pOldFont = pDC->SelectObject(pFont);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (bRtl ? DT_RTLREADING : 0);
    pDC->DrawText(text, text.GetLength(), &rcLabel, format);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
}
