// CMapBranches: the trees of a native file's map, built from its parse
// apart from the map that will show them, on whatever thread read the file
// (CMapFileRead), for that map to take over once it has been emptied
// (CMapBase::BuildMapFrom). The build touches no window and not the
// installed marker store: the file's custom marker images wait here.
#pragma once

#include "document/CMapBase.h"
#include "document/CMapXmlReader.h"
#include "document/CMapXmlTree.h"

class CTopicStock;

class CMapBranches : public CMapBase {
public:
    // Builds the trees from the "Map" element, which must stay while the
    // branches wait to be taken, with the topics the read made in the stock.
    explicit CMapBranches(const CMapXmlTree::Element* pMap, CTopicStock* pStock = nullptr);

    // The element the trees were built from: a map takes them only for it.
    const CMapXmlTree::Element* GetMapElement() const { return m_pMap; }
    // False when the map has no "NodeSet", which ends its reading.
    bool HasTrees() const { return m_bTrees; }
    const CMapXmlReader::MarkerImages& GetMarkerImages() const { return m_markerImages; }

private:
    const CMapXmlTree::Element* const m_pMap;
    CMapXmlReader::MarkerImages m_markerImages;
    bool m_bTrees = false;
};
