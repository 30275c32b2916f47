#include "controls/CViewServices.h"

#include "controls/CFullScreenBar.h"
#include "controls/CRegionGradient.h"

#include <cstdlib>

namespace {

const COLORREF MARKER_COLORS[10] = {0x3030E0, 0x20A0F0, 0x20C0C0, 0x30B030, 0xC09020,
                                    0xD06030, 0xB040A0, 0x808080, 0x2060A0, 0x000000};

// Whether the pixel (x, y) of a 16 x 16 marker lies inside shape s: a disc,
// a square, a diamond, a ring and a plus sign.
bool InShape(int shape, int x, int y)
{
    const int dx = 2 * x - 15;
    const int dy = 2 * y - 15;
    const int r2 = dx * dx + dy * dy;
    switch (shape) {
    case 0:
        return r2 <= 14 * 14;
    case 1:
        return std::abs(dx) <= 12 && std::abs(dy) <= 12;
    case 2:
        return std::abs(dx) + std::abs(dy) <= 15;
    case 3:
        return r2 <= 14 * 14 && r2 >= 7 * 7;
    default:
        return std::abs(dx) <= 4 || std::abs(dy) <= 4;
    }
}

void MakeMarker(CRasterImage& image, int n)
{
    const int size = CViewServices::MARKER_SIZE;
    if (image.Create(size, size, 24) == nullptr)
        return;
    image.AlphaCreate();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool inside = InShape(n / 10, x, y);
            image.SetPixelColor(x, y, inside ? MARKER_COLORS[n % 10] : RGB(255, 255, 255));
            image.AlphaSet(x, y, inside ? 255 : 0);
        }
    }
}

} // namespace

CViewServices::CViewServices()
{
    for (int n = 0; n < BUILT_IN_MARKERS; ++n)
        MakeMarker(m_markers[n], n);
}

const CRasterImage* CViewServices::GetMarkerImage(int nMarker)
{
    if (nMarker < 0 || nMarker >= BUILT_IN_MARKERS || !m_markers[nMarker].IsValid())
        return nullptr;
    return &m_markers[nMarker];
}

void CViewServices::FillRegionGradient(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma,
                                       double dGamma)
{
    CRegionGradient().FillRegion(pDC, pRgn, crLeft, crRight, bGamma, dGamma);
}

std::unique_ptr<CMapViewServices::FullScreenBar> CViewServices::NewFullScreenBar()
{
    return std::make_unique<CFullScreenBar>();
}
