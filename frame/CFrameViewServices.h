// CFrameViewServices: the view services of the running program: those of
// the controls, plus the custom marker icons the frame loads (ids 1024 to
// 1119), so that the map view draws them too.
#pragma once

#include "controls/CViewServices.h"

class CCustomMarkers;

class CFrameViewServices : public CViewServices {
public:
    explicit CFrameViewServices(const CCustomMarkers& markers) : m_markers(markers) {}

    const CRasterImage* GetMarkerImage(int nMarker) override;

private:
    const CCustomMarkers& m_markers; // the frame's, which outlives its services
};
