// CLayoutAhead: the first layout of a map built apart (filled by an import,
// or a native file's branches), made on the thread that read the file while
// the program's frame is still being made and shown, for the map view that
// takes the map over to take as its own (CMapView::TakeLayoutAhead). The
// view then only places the central topic and the branches below it for its
// own window, instead of measuring and placing every topic after the frame
// is drawn.
#pragma once

#include "canvas/CMapLayout.h"
#include "document/CMapFileRead.h"

#include <atomic>
#include <memory>

class CLayoutAhead : public CMapFileRead::FilledWork {
public:
    void Run(CMapBase& filled) override;
    // The program's frame is drawn (on any thread): a layout that starts
    // after takes the whole machine.
    void FrameDrawn() { m_bFrameDrawn = true; }
    // The layout Run made, null when it could not make one; its roots were
    // left (CMapLayout::LeaveRoots) for the view's own to take their places.
    CMapLayout* GetLayout() const { return m_pLayout.get(); }
    // The layout made in the read, once it is finished; null when it made
    // none (it was given none, or the map was not built apart).
    static CMapLayout* MadeIn(const CMapFileRead& read);

private:
    std::unique_ptr<CMapLayout> m_pLayout;
    std::atomic<bool> m_bFrameDrawn{false};
};
