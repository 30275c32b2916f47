// CLayoutRecord: what painting and layout keep for one tree topic, floating
// topic or picture: the object, then 16 values among which the drawn box in
// map coordinates that hit tests read. The map's indexes own the records.
#pragma once

class CMapNode;

class CLayoutRecord {
public:
    explicit CLayoutRecord(CMapNode* pObject) : m_pObject(pObject) {}

    CMapNode* m_pObject;
    int m_values[16] = {};
};
