/*
 * Runs the stock's making thread and hands its topics to the reader. Start and Continue launch one
 * thread that fills m_topics in slot order and publishes each slot with a release store of
 * m_nMade. Take reads m_nMade with acquire before it touches a slot. Finish must join the running
 * thread before another is launched or the array is cleared, so Clear, Reserve and Continue all
 * reach it first.
 */
#include "document/formats/CTopicStock.h"

#include "document/CMapTreeNode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

CTopicStock::~CTopicStock()
{
    Clear();
}

// Only the slots from m_nTaken up to m_nMade still belong to the stock, since the ones below
// m_nTaken went to the reader. Joining first stops m_nMade from moving while they are deleted.
void CTopicStock::Clear()
{
    Finish();
    for (size_t i = m_nTaken; i < m_nMade; ++i)
        delete m_topics[i];
    m_nMade = 0;
    m_nTaken = 0;
}

bool CTopicStock::Reserve(size_t nMost)
{
    Clear();
    // A count of zero, or no memory for the array, leaves m_nMost at zero, so a later Continue
    // finds no room and makes nothing.
    m_topics.reset(nMost > 0 ? new (std::nothrow) CMapTreeNode*[nMost] : nullptr);
    m_nMost = m_topics != nullptr ? nMost : 0;
    return m_topics != nullptr; // or the reader makes every topic itself
}

void CTopicStock::Start(const char* pText, size_t nLength, const char* pszMark, size_t nMost)
{
    if (!Reserve(nMost))
        return;
    m_bStop = false;
    m_bMaking = true;
    try {
        m_thread = std::thread(&CTopicStock::Make, this, pText, nLength, pszMark, nMost);
    } catch (const std::system_error&) {
        // No thread: the reader makes every topic itself.
        m_bMaking = false;
    }
}

void CTopicStock::Start(size_t nCount)
{
    // A failed Reserve is not checked here: m_nMost is then zero, Continue returns at once, and
    // Take gives null from the start.
    Reserve(nCount);
    Continue(nCount);
}

void CTopicStock::Continue(size_t nMore)
{
    Finish();
    // Clamped to the room left: with m_nMost 100 and 60 made, asking for 50 starts a thread for
    // 40.
    nMore = std::min(nMore, m_nMost - m_nMade);
    if (nMore == 0)
        return;
    m_bStop = false;
    m_bMaking = true;
    try {
        m_thread = std::thread(&CTopicStock::MakeMore, this, nMore);
    } catch (const std::system_error&) {
        m_bMaking = false;
    }
}

CMapTreeNode* CTopicStock::Take()
{
    for (;;) {
        // Whether the thread still makes is read before what it made: a
        // thread that has ended has counted all it made.
        const bool making = m_bMaking.load(std::memory_order_acquire);
        if (m_nTaken < m_nMade.load(std::memory_order_acquire))
            return m_topics[m_nTaken++];
        if (!making)
            return nullptr;
        std::this_thread::yield();
    }
}

bool CTopicStock::MakeOne()
{
    try {
        // Only the making thread writes slots and m_nMade, so a relaxed load of its own count is
        // enough; the release store below publishes the finished slot to Take.
        const size_t made = m_nMade.load(std::memory_order_relaxed);
        m_topics[made] = new CMapTreeNode;
        m_nMade.store(made + 1, std::memory_order_release);
        return true;
    } catch (const std::bad_alloc&) {
        // The reader makes the rest itself, and says so when it cannot.
        return false;
    }
}

void CTopicStock::MakeMore(size_t nMore)
{
    for (size_t i = 0; i < nMore && !m_bStop && MakeOne(); ++i) {
    }
    m_bMaking.store(false, std::memory_order_release);
}

void CTopicStock::Finish()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CTopicStock::Make(const char* pText, size_t nLength, const char* pszMark, size_t nMost)
{
    const size_t mark = strlen(pszMark);
    const char* const end = pText + nLength;
    for (const char* p = pText; m_nMade.load(std::memory_order_relaxed) < nMost && !m_bStop;) {
        // memchr finds candidates by the mark's first byte and memcmp confirms the whole mark. p
        // moves on by one byte either way, so overlapping marks each count. A tail shorter than
        // the mark ends the scan.
        p = static_cast<const char*>(memchr(p, pszMark[0], static_cast<size_t>(end - p)));
        if (p == nullptr || static_cast<size_t>(end - p) < mark)
            break;
        if (memcmp(p, pszMark, mark) == 0 && !MakeOne())
            break;
        ++p;
    }
    // Cleared only after the loop, so a Take that reads false here also sees every topic the
    // thread counted.
    m_bMaking.store(false, std::memory_order_release);
}
