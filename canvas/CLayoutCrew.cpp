/*
 * Runs one job at a time on kept threads. Run publishes the work pointer, sets m_nBusy to the
 * helper count and advances m_nJob under the lock, then runs share 0 itself. Each Serve thread
 * wakes on a job number it has not yet seen, runs its share, and the last one to finish signals
 * m_done.
 */
#include "canvas/CLayoutCrew.h"

#include <system_error>

CLayoutCrew::CLayoutCrew(unsigned nThreads)
{
    for (unsigned i = 1; i < nThreads; ++i) {
        try {
            m_threads.emplace_back([this, i] { Serve(i); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

CLayoutCrew::~CLayoutCrew()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_bStop is set under the lock so that a helper between its check and its wait cannot
        // miss it.
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CLayoutCrew::Run(const std::function<void(unsigned)>& work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pWork = &work;
        m_nBusy = static_cast<unsigned>(m_threads.size());
        ++m_nJob;
    }
    m_wake.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_nBusy == 0; });
    m_pWork = nullptr;
}

void CLayoutCrew::Serve(unsigned nThread)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(unsigned)>* work = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Comparing against seen makes each helper run a job once, even after a spurious
            // wakeup.
            m_wake.wait(lock, [this, seen] { return m_bStop || m_nJob != seen; });
            if (m_bStop)
                return;
            seen = m_nJob;
            work = m_pWork;
        }
        (*work)(nThread);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_nBusy == 0)
            m_done.notify_one();
    }
}
