// A map of n topics split over both sides of the centre, eight children a
// topic, filled breadth first: a tall column of topics, many bands of an
// export.
#pragma once

#include "canvas/CMapView.h"

#include <cstdio>
#include <deque>

namespace testing_support {

inline void GrowMap(CMapView& view, int count)
{
    std::deque<CMapTreeNode*> parents = {view.GetRightRoot(), view.GetLeftRoot()};
    char text[64];
    for (int n = 0; n < count;) {
        CMapTreeNode* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < 8 && n < count; ++i, ++n) {
            snprintf(text, sizeof(text), n % 3 ? "主题 %d" : "topic %d\nsecond line", n);
            parents.push_back(view.AppendChild(parent, text, 0x800080, FALSE));
        }
    }
}

} // namespace testing_support
