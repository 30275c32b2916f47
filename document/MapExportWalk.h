// The walk that the tree exports share: the right tree in pre-order from the
// right root (the central topic, depth 0), then the left tree's topics in
// pre-order without the left root, whose children follow the right root's at
// depth 1. The depth counts parent steps from the root.
#pragma once

#include "document/BranchWalk.h"
#include "document/CMapBase.h"

template <class Visit> void ForEachExportedTopic(const CMapBase& map, Visit visit)
{
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()}) {
        WalkBranch(root, [&](CMapTreeNode* t, int depth) {
            if (t != map.GetLeftRoot())
                visit(t, depth);
        });
    }
}
