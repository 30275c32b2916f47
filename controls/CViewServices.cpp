/*
 * Implements the map-view services. The marker images come from the set passed in or, when none is
 * passed, from a set this object creates and owns. Gradient fills and full-screen bars are handed
 * to newly made helper objects.
 */
#include "controls/CViewServices.h"

#include "controls/CFullScreenBar.h"
#include "controls/CRegionGradient.h"

CViewServices::CViewServices(const CBuiltInMarkers* pMarkers)
{
    // With no set passed in, the services own one, so m_pMarkers is never null.
    if (pMarkers == nullptr) {
        m_pOwnMarkers = std::make_unique<CBuiltInMarkers>();
        pMarkers = m_pOwnMarkers.get();
    }
    m_pMarkers = pMarkers;
}

const CRasterImage* CViewServices::GetMarkerImage(int nMarker)
{
    return m_pMarkers->Get(nMarker);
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
