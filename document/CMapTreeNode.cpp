/*
 * Tree topics are allocated from a private Win32 heap, made once on first use, and deleting a
 * topic frees it into that same heap.
 */
#include "document/CMapTreeNode.h"

#include <windows.h>

#include <new>

namespace {

HANDLE TopicHeap()
{
    static const HANDLE heap = [] {
        const HANDLE made = HeapCreate(0, 0, 0);
        // If HeapCreate fails, the process heap serves instead, so new and delete still agree.
        return made != nullptr ? made : GetProcessHeap();
    }();
    return heap;
}

} // namespace

void* CMapTreeNode::operator new(size_t nSize)
{
    if (void* p = HeapAlloc(TopicHeap(), 0, nSize))
        return p;
    throw std::bad_alloc();
}

void CMapTreeNode::operator delete(void* p) noexcept
{
    if (p != nullptr)
        HeapFree(TopicHeap(), 0, p);
}
