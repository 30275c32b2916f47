// CMapViewServices: what the map view needs from the layers above it: the
// marker images (the frame's table), the two-colour region fill of the
// central topic and the bar shown over a full-screen map (both from the
// controls). The program installs one at start-up; tests install their own.
// With none installed the view draws no markers, fills the central topic
// plainly with its first colour, and goes full screen without a bar.
#pragma once

#include "framework/CDC.h"
#include "framework/CRgn.h"

#include <memory>

class CRasterImage;
class CWnd;

class CMapViewServices {
public:
    // The slide-down bar over a full-screen map; the map view owns its bar.
    class FullScreenBar {
    public:
        virtual ~FullScreenBar() = default;
        virtual BOOL Create(LPCSTR pszTitle, CWnd* pParent) = 0;
        // Show 1 slides the bar down into view, 0 slides it away.
        virtual void ShowBar(BOOL bShow, BOOL bAnimate) = 0;
        // Hides the bar's window at once: the map is leaving full screen.
        virtual void HideBar() = 0;
    };

    virtual ~CMapViewServices() = default;

    // The image of a marker number, or null when there is none.
    virtual const CRasterImage* GetMarkerImage(int nMarker) = 0;
    // Every pixel of the region, blended from the first colour at its box's
    // left edge to the second at its right edge, with the gamma curve when asked.
    virtual void FillRegionGradient(CDC* pDC, CRgn* pRgn, COLORREF crLeft, COLORREF crRight, BOOL bGamma,
                                    double dGamma) = 0;
    virtual std::unique_ptr<FullScreenBar> NewFullScreenBar() = 0;

    // The installed services (not owned), or null.
    static void Install(CMapViewServices* pServices);
    static CMapViewServices* Installed();
};
