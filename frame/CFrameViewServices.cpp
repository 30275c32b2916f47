/*
 * Answers marker image lookups from the frame's custom markers first, falling back to the base
 * services' images.
 */
#include "frame/CFrameViewServices.h"

#include "frame/CCustomMarkers.h"

const CRasterImage* CFrameViewServices::GetMarkerImage(int nMarker)
{
    if (m_markers.HasMarkerImage(nMarker))
        return m_markers.GetImage(nMarker);
    return CViewServices::GetMarkerImage(nMarker);
}
