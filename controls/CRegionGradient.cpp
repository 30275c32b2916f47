#include "controls/CRegionGradient.h"

#include "framework/CBrush.h"

#include <cmath>
#include <vector>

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
    const std::vector<RECT> rects = RegionRects(static_cast<HRGN>(pRgn->GetSafeHandle()));
    const int columns = box.right - box.left - 1;
    for (int i = 0; i < columns; ++i) {
        const int x = box.left + i;
        const COLORREF colour = Blend(crLeft, crRight, static_cast<double>(i) / columns, bGamma, dGamma);
        // each run of the column's pixels inside the region, top down: the
        // region's rectangles come in bands from the top, and those that
        // touch make one run
        int start = 0;
        int end = 0;
        bool open = false;
        for (const RECT& rect : rects) {
            if (x < rect.left || x >= rect.right)
                continue;
            if (open && rect.top == end) {
                end = rect.bottom;
                continue;
            }
            if (open)
                FillSolid(pDC, x, start, x + 1, end, colour);
            start = rect.top;
            end = rect.bottom;
            open = true;
        }
        if (open)
            FillSolid(pDC, x, start, x + 1, end, colour);
    }
}

// The region's rectangles, in bands from the top and left to right in
// each band, as the system keeps them.
std::vector<RECT> CRegionGradient::RegionRects(HRGN hRgn)
{
    std::vector<RECT> rects;
    const DWORD size = ::GetRegionData(hRgn, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER))
        return rects;
    std::vector<DWORD> buffer((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (::GetRegionData(hRgn, size, data) == 0)
        return rects;
    const auto* first = reinterpret_cast<const RECT*>(data->Buffer);
    rects.assign(first, first + data->rdh.nCount);
    return rects;
}
