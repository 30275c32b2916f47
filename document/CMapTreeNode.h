// CMapTreeNode: a topic of the left or the right tree, roots included.
// Siblings form a singly linked chain in display order. The map owns every
// tree topic; the links here do not own.
#pragma once

#include "document/CMapNode.h"

#include <cstddef>

class CMapTreeNode : public CMapNode {
public:
    int m_nDecorated = 0;              // 1 while a decoration record names the topic
    CMapTreeNode* m_pParent = nullptr; // null for a root
    CMapTreeNode* m_pNextSibling = nullptr;
    CMapTreeNode* m_pFirstChild = nullptr;
    // The line of the topic's start tag in its tree's section of the
    // history's current state, as the map's CMapSnapshotIndex last counted;
    // trusted only where that index names this topic on this line.
    mutable size_t m_nSnapshotLine = static_cast<size_t>(-1);
};
