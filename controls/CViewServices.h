// CViewServices: what the controls give the map view: the central topic's
// region gradient, the full-screen bar and the 50 built-in marker images.
// The program installs one at start-up (CMapViewServices::Install), handing
// it the command bar's marker images so that the map draws the very images
// the bar shows; the frame overrides GetMarkerImage to add the custom
// markers it loads.
#pragma once

#include "canvas/CMapViewServices.h"
#include "controls/CBuiltInMarkers.h"

#include <memory>

class CViewServices : public CMapViewServices {
public:
    // The built-in markers are those given (the caller keeps them alive
    // longer than the services), or a set of the services' own.
    explicit CViewServices(const CBuiltInMarkers* pMarkers = nullptr);

    const CRasterImage* GetMarkerImage(int nMarker) override;
    void FillRegionGradient(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma,
                            double dGamma) override;
    std::unique_ptr<FullScreenBar> NewFullScreenBar() override;

private:
    std::unique_ptr<CBuiltInMarkers> m_pOwnMarkers;
    const CBuiltInMarkers* m_pMarkers;
};
