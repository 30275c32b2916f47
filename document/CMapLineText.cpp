/*
 * Counts the holders of line texts and of their shared tails. Each line is one heap block: the
 * header, then the head's characters. Make allocates the block, has the line hold its tail and
 * copies the head in. Release frees the block when its last holder lets go and only then lets go
 * of the tail. HoldIfHeld lets a tail be held again only while some line still holds it.
 */
#include "document/CMapLineText.h"

#include <cstring>
#include <limits>
#include <new>

bool CMapLineText::Tail::HoldIfHeld() const
{
    // On failure compare_exchange_weak reloads holders, so the loop ends at zero and never brings
    // back a tail whose last holder let go.
    std::uint32_t holders = m_nHolders.load(std::memory_order_relaxed);
    while (holders != 0) {
        if (m_nHolders.compare_exchange_weak(holders, holders + 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void CMapLineText::Tail::Release() const
{
    if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Free();
}

void CMapLineText::Ptr::reset()
{
    if (m_p != nullptr)
        m_p->Release();
    m_p = nullptr;
}

CMapLineText* CMapLineText::Allocate(size_t nSize, const Tail* pTail)
{
    // The length is kept in 32 bits, so a longer line would be cut short.
    if (nSize > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    void* block = ::operator new(sizeof(CMapLineText) + nSize);
    if (pTail != nullptr)
        pTail->Hold();
    return new (block) CMapLineText(nSize, pTail);
}

CMapLineText::Ptr CMapLineText::Make(std::string_view head, const Tail* pTail)
{
    CMapLineText* line = Allocate(head.size(), pTail);
    // The Ptr takes the count from 0 to 1, so the block is freed if copying ever fails.
    Ptr held(line);
    if (!head.empty())
        std::memcpy(reinterpret_cast<char*>(line) + sizeof(CMapLineText), head.data(), head.size());
    return held;
}

void CMapLineText::Release() const
{
    if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The tail is read before the destructor runs, since the member is gone afterwards.
    const Tail* tail = m_pTail;
    this->~CMapLineText();
    ::operator delete(const_cast<CMapLineText*>(this));
    if (tail != nullptr)
        tail->Release();
}

bool CMapLineText::SameText(const CMapLineText& other) const
{
    if (this == &other)
        return true;
    if (Size() != other.Size())
        return false;
    // With equal total sizes, an equal head size means equal tail sizes, so the pieces can be
    // compared one by one; other splits are joined first.
    if (m_pTail == other.m_pTail || m_nSize == other.m_nSize)
        return GetHead() == other.GetHead() && GetTailText() == other.GetTailText();
    std::string mine, theirs;
    AppendTo(mine);
    other.AppendTo(theirs);
    return mine == theirs;
}
