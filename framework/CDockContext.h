// CDockContext: moves a dockable bar between the dock bars of its frame and
// a floating frame. A drag starts with a left press on a docked bar
// (StartDrag) and ends with the release: over the frame's client area near
// an edge whose dock bar takes the bar it docks there, elsewhere the bar
// floats with its top-left at the release point. ToggleDocking floats a
// docked bar where it last floated and docks a floating one where it was
// last docked.
#pragma once

#include "framework/CPoint.h"
#include "framework/CRect.h"

class CControlBar;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);

    // Pixels from an edge of the frame's client area within which a release docks.
    enum { DOCK_ZONE = 24 };

    // Starts a drag from a point in screen coordinates; the bar takes the capture.
    void StartDrag(CPoint ptScreen);
    BOOL IsDragging() const { return m_bDragging; }
    // The bar forwards its mouse while dragging (screen coordinates).
    void Move(CPoint ptScreen);
    void EndDrag(CPoint ptScreen);
    void CancelDrag();
    void ToggleDocking();

    // Where a release at this screen point would dock the bar (a dock bar
    // id), or 0 to float.
    unsigned DockTargetAt(CPoint ptScreen) const;

    CControlBar* m_pBar;
    unsigned m_uMRUDockID = 0; // the dock bar it was last docked in
    CPoint m_ptMRUFloatPos;    // where it last floated (screen)
    BOOL m_bMRUFloatKnown = FALSE;

private:
    BOOL m_bDragging = FALSE;
    CPoint m_ptStart, m_ptLast;
};
