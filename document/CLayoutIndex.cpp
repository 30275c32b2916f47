/*
 * Records which map nodes belong to the layout, as blocks of node addresses. Each block is sorted,
 * holds at most BLOCK_OBJECTS entries and is never empty, and the blocks follow one another in
 * address order. The layout record itself lives in the node, so the index only decides which nodes
 * count. BlockOf picks a block by binary search on the blocks' first entries, and every other
 * lookup searches within that block. Iteration goes by address, with a cursor that skips the
 * search while the blocks are unchanged.
 */
#include "document/CLayoutIndex.h"

#include "document/CMapNode.h"

#include <algorithm>
#include <functional>

namespace {

// std::less gives a total order on pointers, even between unrelated objects, which the built-in <
// does not promise.
constexpr std::less<const CMapNode*> Below{};

} // namespace

size_t CLayoutIndex::BlockOf(const CMapNode* pObject) const
{
    // Finds the first block that starts above the pointer; the block before it is the only one
    // that can hold the pointer. With blocks starting at 100 and 300 and a pointer of 250, after
    // is the 300 block, so the result is block 0.
    const auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), pObject,
                         [](const CMapNode* p, const Block& b) { return Below(p, b.front()); });
    // A pointer below every block maps to block 0.
    return after == m_blocks.begin() ? 0 : static_cast<size_t>(after - m_blocks.begin()) - 1;
}

CLayoutRecord* CLayoutIndex::Add(CMapNode* pObject)
{
    // A pointer above the last entry is appended with no search; a full last block starts a new
    // one.
    if (m_blocks.empty() || Below(m_blocks.back().back(), pObject)) {
        // At the end, as nearly every object made comes.
        if (m_blocks.empty() || m_blocks.back().size() >= BLOCK_OBJECTS) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(BLOCK_OBJECTS);
        }
        m_blocks.back().push_back(pObject);
    } else {
        const size_t b = BlockOf(pObject);
        Block* block = &m_blocks[b];
        auto at = std::lower_bound(block->begin(), block->end(), pObject, Below);
        // A node already present keeps its record, and the count does not grow.
        if (at != block->end() && *at == pObject)
            return &pObject->m_layoutRecord;
        // With blocks of 8, entries 4 to 7 move to a new block b+1, and the pointer goes into
        // whichever half it sorts into.
        if (block->size() >= BLOCK_OBJECTS) {
            // The upper half moves to a new block after this one.
            Block upper;
            upper.reserve(BLOCK_OBJECTS);
            upper.assign(block->begin() + BLOCK_OBJECTS / 2, block->end());
            block->resize(BLOCK_OBJECTS / 2);
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
            // The insert may have moved the blocks, so the pointer into the vector is taken again
            // and the position is found afresh.
            block = &m_blocks[b];
            if (!Below(pObject, m_blocks[b + 1].front()))
                block = &m_blocks[b + 1];
            at = std::lower_bound(block->begin(), block->end(), pObject, Below);
        }
        block->insert(at, pObject);
    }
    ++m_nCount;
    // A new member starts from a fresh record, replacing whatever the node held before.
    pObject->m_layoutRecord = CLayoutRecord();
    return &pObject->m_layoutRecord;
}

void CLayoutIndex::Remove(CMapNode* pObject)
{
    if (m_blocks.empty())
        return;
    const size_t b = BlockOf(pObject);
    Block& block = m_blocks[b];
    const auto at = std::lower_bound(block.begin(), block.end(), pObject, Below);
    if (at == block.end() || *at != pObject)
        return;
    block.erase(at);
    --m_nCount;
    // Empty blocks are dropped, so every block has a front for BlockOf and for iteration.
    if (block.empty())
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
}

void CLayoutIndex::RemoveAll()
{
    m_blocks.clear();
    m_nCount = 0;
}

bool CLayoutIndex::Contains(const CMapNode* pObject) const
{
    if (m_blocks.empty())
        return false;
    const Block& block = m_blocks[BlockOf(pObject)];
    return std::binary_search(block.begin(), block.end(), pObject, Below);
}

CLayoutRecord* CLayoutIndex::Find(const CMapNode* pObject) const
{
    // The record exists in every node, but it is handed out only for members.
    return Contains(pObject) ? &pObject->m_layoutRecord : nullptr;
}

CMapNode* CLayoutIndex::After(const CMapNode* pObject) const
{
    if (m_blocks.empty())
        return nullptr;
    const size_t b = BlockOf(pObject);
    const Block& block = m_blocks[b];
    const auto next = std::upper_bound(block.begin(), block.end(), pObject, Below);
    if (next != block.end())
        return *next;
    // Past the end of its block, the successor is the first entry of the next block.
    return b + 1 < m_blocks.size() ? m_blocks[b + 1].front() : nullptr;
}

POSITION CLayoutIndex::GetStartPosition() const
{
    // A position is the node's own address.
    return m_blocks.empty() ? nullptr : reinterpret_cast<POSITION>(m_blocks.front().front());
}

void CLayoutIndex::GetNextAssoc(POSITION& pos, CMapNode*& pObject, CLayoutRecord*& pRecord) const
{
    pObject = reinterpret_cast<CMapNode*>(pos);
    pRecord = &pObject->m_layoutRecord;
    // Each step costs a BlockOf search; the overload that takes a Cursor avoids it.
    pos = reinterpret_cast<POSITION>(After(pObject));
}

void CLayoutIndex::GetNextAssoc(POSITION& pos, Cursor& at, CMapNode*& pObject, CLayoutRecord*& pRecord) const
{
    pObject = reinterpret_cast<CMapNode*>(pos);
    pRecord = &pObject->m_layoutRecord;
    // The cursor is used only while it still points at this very node.
    if (at.nBlock < m_blocks.size() && at.nAt < m_blocks[at.nBlock].size() &&
        m_blocks[at.nBlock][at.nAt] == pObject) {
        ++at.nAt;
    } else if (!m_blocks.empty()) {
        // The entries moved (or this one went) since the last step: the
        // entry after it is found by its address, as After finds it.
        at.nBlock = BlockOf(pObject);
        const Block& block = m_blocks[at.nBlock];
        at.nAt =
            static_cast<size_t>(std::upper_bound(block.begin(), block.end(), pObject, Below) - block.begin());
    } else {
        pos = nullptr;
        return;
    }
    // Blocks are never empty, so index 0 of the next block exists whenever that block does.
    if (at.nAt == m_blocks[at.nBlock].size()) {
        ++at.nBlock;
        at.nAt = 0;
    }
    pos = at.nBlock < m_blocks.size() ? reinterpret_cast<POSITION>(m_blocks[at.nBlock][at.nAt]) : nullptr;
}
