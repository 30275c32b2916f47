#include "document/CLayoutIndex.h"

CLayoutRecord* CLayoutIndex::Add(CMapNode* pObject)
{
    return &m_map[pObject];
}

void CLayoutIndex::Remove(CMapNode* pObject)
{
    m_map.RemoveKey(pObject);
}

void CLayoutIndex::RemoveAll()
{
    m_map.RemoveAll();
}

CLayoutRecord* CLayoutIndex::Find(const CMapNode* pObject) const
{
    return m_map.LookupInPlace(const_cast<CMapNode*>(pObject));
}
