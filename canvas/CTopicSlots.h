// CTopicSlots: one record per tree topic, for the layout's kept measures and
// places. The records stand in blocks that never move (a record's address
// holds while others are added) and each topic carries the number of its
// slot (CMapTreeNode::m_nLayoutSlot): no hash map's node and bucket per
// topic, which for a map of a million topics were a fifth of its memory.
//
// A slot is trusted only where its record names the topic, so a slot left
// behind (the records cleared, or the topic's record forgotten) finds
// nothing. A map has one layout: two keeping slots in the same topics would
// take them from each other and measure again each time.
#pragma once

#include "canvas/CLayoutCrew.h"
#include "document/CMapTreeNode.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

template <class Record> class CTopicSlots {
public:
    // The topic's record, or null when it has none.
    Record* Find(const CMapTreeNode* pTopic) const
    {
        if (pTopic == nullptr)
            return nullptr;
        const std::uint32_t slot = pTopic->m_nLayoutSlot;
        if (slot >= m_nUsed)
            return nullptr;
        Entry& entry = At(slot);
        return entry.pOwner == pTopic ? &entry.record : nullptr;
    }
    // The topic's record, a new one (as Record() makes it) when it had none.
    Record& Get(const CMapTreeNode* pTopic)
    {
        if (Record* found = Find(pTopic))
            return *found;
        std::uint32_t slot = 0;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_nUsed == m_blocks.size() * BLOCK)
                m_blocks.push_back(std::make_unique<Entry[]>(BLOCK));
            slot = m_nUsed++;
        }
        Entry& entry = At(slot);
        entry.pOwner = pTopic;
        pTopic->m_nLayoutSlot = slot;
        return entry.record;
    }
    // The topic's record goes; its slot serves the next new one.
    void Erase(const CMapTreeNode* pTopic)
    {
        if (Record* found = Find(pTopic)) {
            Entry& entry = At(pTopic->m_nLayoutSlot);
            entry.pOwner = nullptr;
            *found = Record();
            m_free.push_back(pTopic->m_nLayoutSlot);
            pTopic->m_nLayoutSlot = CMapTreeNode::NO_LAYOUT_SLOT;
        }
    }
    // Whether no slot was handed out since the records were last cleared.
    bool IsEmpty() const { return m_nUsed == 0; }
    // The slots handed out; from empty, Get hands them out from 0 in turn.
    std::uint32_t GetCount() const { return m_nUsed; }
    const CMapTreeNode* OwnerAt(std::uint32_t nSlot) const { return At(nSlot).pOwner; }
    Record& RecordAt(std::uint32_t nSlot) const { return At(nSlot).record; }
    // Room for nSlots records in all, the blocks made on the crew's threads
    // (their first writes are most of their cost).
    void Reserve(std::uint32_t nSlots, CLayoutCrew& crew)
    {
        const size_t first = m_blocks.size();
        const size_t blocks = (static_cast<size_t>(nSlots) + BLOCK - 1) / BLOCK;
        if (blocks <= first)
            return;
        m_blocks.resize(blocks);
        std::atomic<size_t> next{first};
        crew.Run([this, &next, blocks](unsigned) {
            try {
                for (size_t i = next++; i < blocks; i = next++)
                    m_blocks[i] = std::make_unique<Entry[]>(BLOCK);
            } catch (const std::bad_alloc&) {
                // made below
            }
        });
        for (size_t i = first; i < blocks; ++i) {
            if (!m_blocks[i])
                m_blocks[i] = std::make_unique<Entry[]>(BLOCK);
        }
    }
    // With room reserved and no slot handed out yet: the topic takes the
    // slot, on any thread (each thread its own topics and slots), and
    // SetUsed then says how many slots were handed out so, every one of
    // them taken.
    Record& Assign(const CMapTreeNode* pTopic, std::uint32_t nSlot)
    {
        Entry& entry = At(nSlot);
        entry.pOwner = pTopic;
        pTopic->m_nLayoutSlot = nSlot;
        return entry.record;
    }
    void SetUsed(std::uint32_t nSlots) { m_nUsed = nSlots; }
    // Every record goes, with its memory. (The topics' slots are left as
    // they are: some of the topics may be gone.)
    void Clear()
    {
        m_blocks.clear();
        m_free.clear();
        m_nUsed = 0;
    }

private:
    // Slots per block: about 460 KB of the layout's records.
    static constexpr std::uint32_t BLOCK = 4096;
    struct Entry {
        const CMapTreeNode* pOwner = nullptr;
        Record record;
    };
    Entry& At(std::uint32_t nSlot) const { return m_blocks[nSlot / BLOCK][nSlot % BLOCK]; }

    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::uint32_t m_nUsed = 0;         // slots handed out, free ones included
    std::vector<std::uint32_t> m_free; // slots whose topics were forgotten
};
