#include "framework/CPhaseClock.h"

#include <atomic>
#include <cstring>

namespace {

// Function-local, so that clocks of other files may register during their
// own static initialisation in any order. A clock's line may first run on
// another thread than the window's (a file read ahead), while the window's
// thread registers its own.
std::atomic<CPhaseClock*>& Head()
{
    static std::atomic<CPhaseClock*> head{nullptr};
    return head;
}

} // namespace

CPhaseClock::CPhaseClock(const char* pszName) : m_pszName(pszName), m_pNext(Head().load())
{
    while (!Head().compare_exchange_weak(m_pNext, this)) {
    }
}

double CPhaseClock::GetMilliseconds() const
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(m_nTicks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void CPhaseClock::Reset()
{
    m_nTicks = 0;
    m_nCount = 0;
}

CPhaseClock* CPhaseClock::First()
{
    return Head();
}

long CPhaseClock::CountOf(const char* pszName)
{
    long count = 0;
    for (CPhaseClock* clock = Head(); clock != nullptr; clock = clock->m_pNext)
        if (std::strcmp(clock->m_pszName, pszName) == 0)
            count += clock->m_nCount;
    return count;
}

void CPhaseClock::ResetAll()
{
    for (CPhaseClock* clock = Head(); clock != nullptr; clock = clock->m_pNext)
        clock->Reset();
}

CPhaseClock::Scope::Scope(CPhaseClock& clock) : m_clock(clock)
{
    ::QueryPerformanceCounter(&m_start);
}

CPhaseClock::Scope::~Scope()
{
    LARGE_INTEGER end;
    ::QueryPerformanceCounter(&end);
    m_clock.m_nTicks += end.QuadPart - m_start.QuadPart;
    ++m_clock.m_nCount;
}
