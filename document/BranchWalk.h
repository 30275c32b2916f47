// A walk over a branch in pre-order that keeps its own depth and never
// recurses, so that the deepest map costs no more stack than a flat one.
#pragma once

#include "document/CMapTreeNode.h"

// Calls visit(topic, depth) for the top and every topic below it, in
// pre-order; depth counts parent steps from the top. The top's siblings are
// not visited.
template <class Node, class Visit> void WalkBranch(Node* pTop, Visit visit)
{
    int depth = 0;
    for (Node* t = pTop; t != nullptr;) {
        visit(t, depth);
        if (t->m_pFirstChild != nullptr) {
            t = t->m_pFirstChild;
            ++depth;
            continue;
        }
        while (t != pTop && t->m_pNextSibling == nullptr) {
            t = t->m_pParent;
            --depth;
        }
        t = t != pTop ? t->m_pNextSibling : nullptr;
    }
}

// Parent steps from the top to the deepest topic of its branch.
inline int BranchHeight(const CMapTreeNode* pTop)
{
    int height = 0;
    WalkBranch(pTop, [&height](const CMapTreeNode*, int depth) { height = depth > height ? depth : height; });
    return height;
}
