#include "document/CMapBranches.h"

#include "document/CMapNativeFile.h"

CMapBranches::CMapBranches(const CMapXmlTree::Element* pMap) : m_pMap(pMap)
{
    m_bTrees = CMapNativeFile::BuildBranches(*this, pMap, m_markerImages);
}
