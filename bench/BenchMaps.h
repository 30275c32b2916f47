// The maps the benchmarks measure: n topics split over both sides of the
// centre, eight children per topic, filled breadth first.
#pragma once

#include "canvas/CMapView.h"

#include <cstdio>
#include <deque>

inline void PopulateBenchMap(CMapView& view, int count, int fanOut = 8)
{
    std::deque<CMapTreeNode*> parents = {view.GetRightRoot(), view.GetLeftRoot()};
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
