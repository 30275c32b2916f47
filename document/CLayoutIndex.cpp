#include "document/CLayoutIndex.h"

CLayoutRecord* CLayoutIndex::Add(CMapNode* pObject)
{
    // Objects are mostly made at rising addresses: the end is the first place to try.
    return &m_map.try_emplace(m_map.end(), pObject)->second;
}

void CLayoutIndex::Remove(CMapNode* pObject)
{
    m_map.erase(pObject);
}

void CLayoutIndex::RemoveAll()
{
    m_map.clear();
}

CLayoutRecord* CLayoutIndex::Find(const CMapNode* pObject) const
{
    const auto it = m_map.find(const_cast<CMapNode*>(pObject));
    return it == m_map.end() ? nullptr : &it->second;
}

POSITION CLayoutIndex::ToPosition(Map::const_iterator it) const
{
    return it == m_map.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<Map::value_type*>(&*it));
}

POSITION CLayoutIndex::GetStartPosition() const
{
    return ToPosition(m_map.begin());
}

void CLayoutIndex::GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const
{
    auto* entry = reinterpret_cast<Map::value_type*>(pos);
    pObject = entry->first;
    pRecord = &entry->second;
    pos = ToPosition(m_map.upper_bound(entry->first));
}
