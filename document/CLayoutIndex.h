// CLayoutIndex: an ordered map from the objects of one kind (one side's tree
// topics, floating topics or pictures) to their layout records. The index owns
// the records, not the objects.
#pragma once

#include "document/CLayoutRecord.h"
#include "framework/CMap.h"

class CLayoutIndex {
public:
    CLayoutIndex() = default;
    ~CLayoutIndex() { RemoveAll(); }
    CLayoutIndex(const CLayoutIndex&) = delete;
    CLayoutIndex& operator=(const CLayoutIndex&) = delete;

    // Enters the object with a new record (an existing record is kept).
    CLayoutRecord* Add(CMapNode* pObject);
    // Frees the object's record and forgets the object.
    void Remove(CMapNode* pObject);
    // Frees every record and empties the index.
    void RemoveAll();
    CLayoutRecord* Find(const CMapNode* pObject) const;
    bool Contains(const CMapNode* pObject) const { return Find(pObject) != nullptr; }
    INT_PTR GetCount() const { return m_map.GetCount(); }

    // Iteration in key order, as with the framework's maps.
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const;
    // Calls f(object, record) for every entry, in key order.
    template <class F> void ForEachEntry(F f) const
    {
        POSITION pos = GetStartPosition();
        while (pos != nullptr) {
            CMapNode* object;
            CLayoutRecord* record;
            GetNextAssoc(pos, object, record);
            f(object, record);
        }
    }

private:
    CMapPtrToPtr m_map;
};
