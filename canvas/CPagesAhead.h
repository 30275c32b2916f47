// CPagesAhead: writes to every page of a block of memory on a thread of its
// own, so that the block's first use does not take the faults that bring
// its pages in one by one. A new section's pages are only reserved until
// first written; on a virtual machine whose memory the host gives back and
// hands out again, a fresh page costs tens of microseconds or more, and a
// window-sized back buffer several hundred of them. The window thread
// starts this before it waits on the system (the frame being shown) and
// waits for it before it draws. Each byte written is the byte read, so the
// contents stay as they were; the caller does not touch the block between
// Start and Wait.
#pragma once

#include <cstddef>
#include <thread>

class CPagesAhead {
public:
    CPagesAhead() = default;
    ~CPagesAhead() { Wait(); }
    CPagesAhead(const CPagesAhead&) = delete;
    CPagesAhead& operator=(const CPagesAhead&) = delete;

    // Begins on the block of nBytes at pBlock; a block still being gone
    // through is waited for first. Nothing happens for an empty block, or
    // when the system starts no thread (the caller's writes then fault the
    // pages in as before).
    void Start(void* pBlock, std::size_t nBytes);
    // Returns once the block started last has been gone through.
    void Wait();

private:
    std::thread m_thread;
};
