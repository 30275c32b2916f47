// CViewServices: what the controls give the map view: the central topic's
// region gradient, the full-screen bar and the 50 built-in marker images.
// The program installs one at start-up (CMapViewServices::Install); the
// frame overrides GetMarkerImage to add the custom markers it loads.
//
// TODO: the built-in markers here are plain generated stand-ins (ten colours
// in five shapes) until the command bar brings the real images.
#pragma once

#include "canvas/CMapViewServices.h"
#include "imaging/CRasterImage.h"

class CViewServices : public CMapViewServices {
public:
    enum { BUILT_IN_MARKERS = 50, MARKER_SIZE = 16 };

    CViewServices();

    const CRasterImage* GetMarkerImage(int nMarker) override;
    void FillRegionGradient(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma,
                            double dGamma) override;
    std::unique_ptr<FullScreenBar> NewFullScreenBar() override;

private:
    CRasterImage m_markers[BUILT_IN_MARKERS];
};
