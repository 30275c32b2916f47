// CLayoutIndex: an ordered map from the objects of one kind (one side's tree
// topics, floating topics or pictures) to their layout records. The index owns
// the records, which live in its entries (a map holds one per topic), not the
// objects. A record stays where it is until its object leaves the index.
#pragma once

#include "document/CLayoutRecord.h"
#include "framework/CMap.h"

class CMapNode;

class CLayoutIndex {
public:
    CLayoutIndex() = default;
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

    // Iteration in key order, as with the framework's maps: a position stays
    // good until its entry is removed, and the entry just stepped past may go.
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const
    {
        m_map.GetNextInPlace(pos, pObject, pRecord);
    }
    // Calls f(object, record) for every entry, in key order.
    template <class F> void ForEachEntry(F f) const
    {
        FindEntry([&](CMapNode* pObject, CLayoutRecord* pRecord) {
            f(pObject, pRecord);
            return false;
        });
    }
    // Calls f(object, record) for the entries in key order until it returns
    // true; the object it stopped at, or nullptr.
    template <class F> CMapNode* FindEntry(F f) const
    {
        POSITION pos = GetStartPosition();
        while (pos != nullptr) {
            CMapNode* object;
            CLayoutRecord* record;
            GetNextAssoc(pos, object, record);
            if (f(object, record))
                return object;
        }
        return nullptr;
    }

private:
    // Objects are mostly made at rising addresses: the map adds those at
    // its end without a search.
    mutable CMap<CMapNode*, CMapNode*, CLayoutRecord, const CLayoutRecord&> m_map;
};
