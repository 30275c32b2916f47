// CLayoutIndex: an ordered map from the objects of one kind (one side's tree
// topics, floating topics or pictures) to their layout records. The index owns
// the records, which live in its entries (a map holds one per topic), not the
// objects. A record stays where it is until its object leaves the index.
#pragma once

#include "document/CLayoutRecord.h"
#include "framework/AfxTypes.h"

#include <map>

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
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }

    // Iteration in key order, as with the framework's maps: a position stays
    // good until its entry is removed, and the entry just stepped past may go.
    POSITION GetStartPosition() const;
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
    using Map = std::map<CMapNode*, CLayoutRecord>;
    POSITION ToPosition(Map::const_iterator it) const;

    mutable Map m_map;
};
