#include "canvas/CLayoutAhead.h"

#include "framework/CDC.h"
#include "framework/CPhaseClock.h"

#include <algorithm>
#include <thread>

// The measures are those of a window's DC: a DC compatible with the screen
// has its resolution, and the layout selects its own fonts. Where the view
// lays the map out for its window moves only the central topic and the
// branches below it as wholes.
void CLayoutAhead::Run(CMapBase& filled)
{
    QUILLMERE_PHASE("layout ahead");
    auto layout = std::make_unique<CMapLayout>(filled);
    // While the frame is being made and shown beside it, the layout takes
    // half the machine's threads, two to four: threads that take the whole
    // machine hold back the frame's window thread and the system's
    // processes that draw it. (A large map's read ends long after the frame
    // is drawn, and its layout takes them all.)
    if (!m_bFrameDrawn)
        layout->SetThreads(std::min(4u, std::max(2u, std::thread::hardware_concurrency() / 2)));
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    CRect content;
    layout->LayOutTopics(&dc, CSize(0, 0), true, content);
    layout->LeaveRoots();
    m_pLayout = std::move(layout);
}

CMapLayout* CLayoutAhead::MadeIn(const CMapFileRead& read)
{
    const auto* ahead = dynamic_cast<const CLayoutAhead*>(read.GetFilledWork());
    return ahead != nullptr ? ahead->GetLayout() : nullptr;
}
