/*
 * Builds the trees and custom marker images of a parsed map element, noting whether any were
 * built.
 */
#include "document/CMapBranches.h"

#include "document/CMapNativeFile.h"

CMapBranches::CMapBranches(const CMapXmlTree::Element* pMap, CTopicStock* pStock) : m_pMap(pMap)
{
    m_bTrees = CMapNativeFile::BuildBranches(*this, pMap, m_markerImages, pStock);
}
