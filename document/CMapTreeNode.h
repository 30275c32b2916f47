// CMapTreeNode: a topic of the left or the right tree, roots included.
// Siblings form a singly linked chain in display order. The map owns every
// tree topic; the links here do not own.
#pragma once

#include "document/CMapNode.h"

#include <cstddef>
#include <cstdint>

class CMapTreeNode : public CMapNode {
public:
    // Tree topics live in a heap of their own: a reader that makes them on
    // a second thread while it fills the map (CTopicStock) then waits on no
    // lock that the filling's own texts take.
    static void* operator new(size_t nSize);
    static void operator delete(void* p) noexcept;
    // The line of the topic's start tag in its tree's section of the
    // history's current state, as the map's CMapSnapshotIndex last counted;
    // trusted only where that index names this topic on this line. A line
    // past what this holds is kept as NO_SNAPSHOT_LINE, which no index names.
    mutable std::uint32_t m_nSnapshotLine = NO_SNAPSHOT_LINE;
    std::uint8_t m_nDecorated = 0; // 1 while a decoration record names the topic
    // Where the map's layout keeps what it measured and placed for the
    // topic (CTopicSlots), which trusts it only where its record names this
    // topic. (It fills room the fields around it leave.)
    mutable std::uint32_t m_nLayoutSlot = NO_LAYOUT_SLOT;
    CMapTreeNode* m_pParent = nullptr; // null for a root
    CMapTreeNode* m_pNextSibling = nullptr;
    CMapTreeNode* m_pFirstChild = nullptr;

    static constexpr std::uint32_t NO_SNAPSHOT_LINE = 0xFFFFFFFF;
    static constexpr std::uint32_t NO_LAYOUT_SLOT = 0xFFFFFFFF;
    // What m_nSnapshotLine keeps for the line.
    static std::uint32_t SnapshotLine(size_t nLine)
    {
        return nLine < NO_SNAPSHOT_LINE ? static_cast<std::uint32_t>(nLine) : NO_SNAPSHOT_LINE;
    }
};
