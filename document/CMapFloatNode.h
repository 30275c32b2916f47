// CMapFloatNode: a floating topic, placed by coordinates outside the trees.
#pragma once

#include "document/CMapNode.h"

class CMapFloatNode : public CMapNode {
public:
    CMapFloatNode() { m_nBranchStyle = 2; }

    int m_nXRef = 0; // XRef, YRef: position relative to the left root
    int m_nYRef = 0;
    int m_nDragX = 0; // absolute position while it is dragged
    int m_nDragY = 0;
    int m_nWidth = 0; // its text as the last paint measured it
    int m_nHeight = 0;
};
