// CLayoutCrew: the threads a layout works on beside the window thread,
// started once for a layout and kept, idle, between its jobs: starting a thread here
// costs more than a big map's share of the work. A job is one function
// that each thread runs once with its number, the caller's thread being
// number 0; Run returns when every thread has finished it. The layout owns
// the crew; the crew stops and joins its threads when it goes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CLayoutCrew {
public:
    // Up to nThreads threads in all, the caller's included: fewer when the
    // system starts no more.
    explicit CLayoutCrew(unsigned nThreads);
    ~CLayoutCrew();
    CLayoutCrew(const CLayoutCrew&) = delete;
    CLayoutCrew& operator=(const CLayoutCrew&) = delete;

    // The threads that run a job, the caller's included.
    unsigned GetSize() const { return static_cast<unsigned>(m_threads.size()) + 1; }
    // work(i) on every thread of the crew, i from 0 (the caller's) to
    // GetSize() - 1; returns when all of them are done. (work must not throw.)
    void Run(const std::function<void(unsigned)>& work);

private:
    void Serve(unsigned nThread);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(unsigned)>* m_pWork = nullptr;
    std::uint64_t m_nJob = 0; // the jobs handed out so far
    unsigned m_nBusy = 0;     // threads still on the current job
    bool m_bStop = false;
};
