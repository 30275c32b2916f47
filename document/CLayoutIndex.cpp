#include "document/CLayoutIndex.h"

CLayoutRecord* CLayoutIndex::Add(CMapNode* pObject)
{
    // One look into the map: the entry is made empty and filled at once.
    void*& entry = m_map[pObject];
    if (entry == nullptr) {
        try {
            entry = new CLayoutRecord(pObject);
        } catch (...) {
            m_map.RemoveKey(pObject);
            throw;
        }
    }
    return static_cast<CLayoutRecord*>(entry);
}

void CLayoutIndex::Remove(CMapNode* pObject)
{
    delete Find(pObject);
    m_map.RemoveKey(pObject);
}

void CLayoutIndex::RemoveAll()
{
    POSITION pos = GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        GetNextAssoc(pos, object, record);
        delete record;
    }
    m_map.RemoveAll();
}

CLayoutRecord* CLayoutIndex::Find(const CMapNode* pObject) const
{
    void* record = nullptr;
    m_map.Lookup(const_cast<CMapNode*>(pObject), record);
    return static_cast<CLayoutRecord*>(record);
}

void CLayoutIndex::GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const
{
    void* key = nullptr;
    void* value = nullptr;
    m_map.GetNextAssoc(pos, key, value);
    pObject = static_cast<CMapNode*>(key);
    pRecord = static_cast<CLayoutRecord*>(value);
}
