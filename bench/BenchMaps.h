// The maps the benchmarks measure: n topics split over both sides of the
// centre, eight children per topic, filled breadth first.
#pragma once

#include "canvas/CMapView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

// With QUILLMERE_BENCH_WALK=1 in the environment, paints and output bands
// walk every object of the map instead of asking the paint index: the
// figures to compare with. Says which of the two runs.
inline const char* ApplyPaintWalkSetting()
{
    const char* walk = std::getenv("QUILLMERE_BENCH_WALK");
    const bool walked = walk != nullptr && std::strcmp(walk, "1") == 0;
    CMapView::SetPaintIndexUsed(!walked);
    return walked ? "every object walked" : "paint index";
}

inline void PopulateBenchMap(CMapView& view, int count, int fanOut = 8)
{
    std::deque<CMapTreeNode*> parents = {view.m_pRightRoot, view.m_pLeftRoot};
    char text[64];
    for (int n = 0; n < count;) {
        CMapTreeNode* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < fanOut && n < count; ++i, ++n) {
            std::snprintf(text, sizeof(text), n % 3 ? "主题 %d" : "topic %d\nsecond line", n);
            parents.push_back(view.AppendChild(parent, text, 0x800080, FALSE));
        }
    }
}
