#include "controls/CRegionGradient.h"

#include "framework/CBrush.h"

#include <cmath>

namespace {
int Channel(int c1, int c2, double t, BOOL bGamma, double dGamma)
{
    // each product is truncated on its own before the sum
    int c = static_cast<int>(c2 * t) + static_cast<int>(c1 * (1.0 - t));
    if (bGamma)
        c = static_cast<int>(255.0 * std::pow(c * 0.00392156862745098, dGamma));
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

void FillSolid(CDC* pDC, int l, int t, int r, int b, COLORREF colour)
{
    CBrush brush;
    if (!brush.CreateSolidBrush(colour))
        return;
    RECT rc = {l, t, r, b};
    ::FillRect(pDC->GetSafeHdc(), &rc, static_cast<HBRUSH>(brush.GetSafeHandle()));
}
} // namespace

COLORREF CRegionGradient::Blend(COLORREF c1, COLORREF c2, double t, BOOL bGamma, double dGamma)
{
    return RGB(Channel(GetRValue(c1), GetRValue(c2), t, bGamma, dGamma),
               Channel(GetGValue(c1), GetGValue(c2), t, bGamma, dGamma),
               Channel(GetBValue(c1), GetBValue(c2), t, bGamma, dGamma));
}

void CRegionGradient::FillRect(CDC* pDC, LPCRECT lpRect, COLORREF crTop, COLORREF crBottom, BOOL bGamma,
                               double dGamma)
{
    if (pDC == nullptr || lpRect == nullptr)
        return;
    const int h = lpRect->bottom - lpRect->top;
    const int rows = h - 2;
    for (int i = 0; i < rows; ++i) {
        // A strip of one row (three pixels high) takes the top colour.
        const double t = h > 3 ? static_cast<double>(i) / (h - 3) : 0.0;
        FillSolid(pDC, lpRect->left + 1, lpRect->top + 1 + i, lpRect->right - 1, lpRect->top + 2 + i,
                  Blend(crTop, crBottom, t, bGamma, dGamma));
    }
}

void CRegionGradient::FillRegion(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma,
                                 double dGamma)
{
    if (pDC == nullptr || pRgn == nullptr || pRgn->GetSafeHandle() == nullptr)
        return;
    RECT box;
    pRgn->GetRgnBox(&box);
    const int columns = box.right - box.left - 1;
    for (int i = 0; i < columns; ++i) {
        const int x = box.left + i;
        const COLORREF colour = Blend(crLeft, crRight, static_cast<double>(i) / columns, bGamma, dGamma);
        int y = box.top;
        while (y <= box.bottom) {
            while (y <= box.bottom && !pRgn->PtInRegion(x, y))
                ++y;
            const int start = y;
            while (y <= box.bottom && pRgn->PtInRegion(x, y))
                ++y;
            if (start <= box.bottom && y > start)
                FillSolid(pDC, x, start, x + 1, y, colour);
        }
    }
}
