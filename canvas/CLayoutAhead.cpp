#include "canvas/CLayoutAhead.h"

#include "framework/CDC.h"
#include "framework/CPhaseClock.h"

// The measures are those of a window's DC: a DC compatible with the screen
// has its resolution, and the layout selects its own fonts. Where the view
// lays the map out for its window moves only the central topic and the
// branches below it as wholes.
void CLayoutAhead::Run(CMapBase& filled)
{
    QUILLMERE_PHASE("layout ahead");
    auto layout = std::make_unique<CMapLayout>(filled);
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    CRect content;
    layout->LayOutTopics(&dc, CSize(0, 0), true, content);
    layout->LeaveRoots();
    m_pLayout = std::move(layout);
}
