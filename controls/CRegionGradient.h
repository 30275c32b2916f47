// CRegionGradient: two-colour gradients drawn with plain GDI solid brushes,
// one line of pixels at a time, with an optional gamma curve.
//   FillRect   - a rectangle from top to bottom, inside a one-pixel margin
//   FillRegion - any region from left to right
#pragma once

#include "framework/CDC.h"
#include "framework/CRgn.h"

#include <vector>

class CRegionGradient {
public:
    virtual ~CRegionGradient() = default;

    void FillRect(CDC* pDC, LPCRECT lpRect, COLORREF crTop, COLORREF crBottom, BOOL bGamma, double dGamma);
    void FillRegion(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma, double dGamma);

    // The colour at t (0 gives the first colour, 1 the second), with the gamma
    // curve applied when asked.
    static COLORREF Blend(COLORREF c1, COLORREF c2, double t, BOOL bGamma, double dGamma);

private:
    // Read once, instead of asking the region about every pixel.
    static std::vector<RECT> RegionRects(HRGN hRgn);
};
