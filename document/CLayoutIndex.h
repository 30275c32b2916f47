// CLayoutIndex: the objects of one kind (one side's tree topics, floating
// topics or pictures) in address order, each with its layout record. The
// record lives in its object (CMapNode::m_layoutRecord) and is made empty
// when the object enters the index; the index keeps the objects (a map holds
// one per topic) in sorted blocks of pointers, eight bytes an object, and
// does not own them.
#pragma once

#include "document/CLayoutRecord.h"
#include "framework/AfxTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

class CMapNode;

class CLayoutIndex {
public:
    CLayoutIndex() = default;
    CLayoutIndex(const CLayoutIndex&) = delete;
    CLayoutIndex& operator=(const CLayoutIndex&) = delete;

    // Enters the object with an empty record (an existing entry keeps its
    // record).
    CLayoutRecord* Add(CMapNode* pObject);
    // Forgets the object.
    void Remove(CMapNode* pObject);
    // Forgets every object.
    void RemoveAll();
    // Exchanges the objects of the two indexes; their records stay in them.
    void Swap(CLayoutIndex& other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_nCount, other.m_nCount);
    }
    CLayoutRecord* Find(const CMapNode* pObject) const;
    bool Contains(const CMapNode* pObject) const;
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_nCount); }

    // Iteration in address order, as with the framework's maps: a position
    // stays good until its entry is removed, and the entry just stepped past
    // may go.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const;
    // The same step with the place of the entry at pos kept beside it (from
    // GetStartPosition: a Cursor as made): while the entries stand where
    // they stood a step costs no search.
    struct Cursor {
        size_t nBlock = 0;
        size_t nAt = 0;
    };
    void GetNextAssoc(POSITION& pos, Cursor& at, CMapNode*& pObject, CLayoutRecord*& pRecord) const;
    // Calls f(object, record) for every entry, in address order.
    template <class F> void ForEachEntry(F f) const
    {
        FindEntry([&](CMapNode* pObject, CLayoutRecord* pRecord) {
            f(pObject, pRecord);
            return false;
        });
    }
    // Calls f(object, record) for the entries in address order until it
    // returns true; the object it stopped at, or nullptr.
    template <class F> CMapNode* FindEntry(F f) const
    {
        POSITION pos = GetStartPosition();
        Cursor at;
        while (pos != nullptr) {
            CMapNode* object;
            CLayoutRecord* record;
            GetNextAssoc(pos, at, object, record);
            if (f(object, record))
                return object;
        }
        return nullptr;
    }

private:
    // Objects are mostly made at rising addresses: those go at the end of
    // the last block, and a full last block is followed by a new one. A full
    // block that takes an object in its middle is split in two.
    static const size_t BLOCK_OBJECTS = 512;
    using Block = std::vector<CMapNode*>;

    // The block that holds the object or would: the last whose first object
    // is not above it (the first block when none is).
    size_t BlockOf(const CMapNode* pObject) const;
    // The object after pObject in address order, or null.
    CMapNode* After(const CMapNode* pObject) const;

    std::vector<Block> m_blocks; // none empty
    size_t m_nCount = 0;
};
