// CFrameViewServices: the view services of the running program: those of
// the controls with the command bar's built-in marker images, plus the
// custom marker icons the frame loads (ids 1024 to 1119), so that the map
// view draws them too.
#pragma once

#include "controls/CViewServices.h"

class CCustomMarkers;

class CFrameViewServices : public CViewServices {
public:
    // Both marker sets are the frame's, which outlives its services.
    CFrameViewServices(const CCustomMarkers& markers, const CBuiltInMarkers& builtIns)
        : CViewServices(&builtIns), m_markers(markers)
    {
    }

    const CRasterImage* GetMarkerImage(int nMarker) override;

private:
    const CCustomMarkers& m_markers;
};
