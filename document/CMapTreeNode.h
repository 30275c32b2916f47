// CMapTreeNode: a topic of the left or the right tree, roots included.
// Siblings form a singly linked chain in display order. The map owns every
// tree topic; the links here do not own.
#pragma once

#include "document/CMapNode.h"

class CMapTreeNode : public CMapNode {
public:
    int m_nDecorated = 0;              // 1 while a decoration record names the topic
    CMapTreeNode* m_pParent = nullptr; // null for a root
    CMapTreeNode* m_pNextSibling = nullptr;
    CMapTreeNode* m_pFirstChild = nullptr;
};
