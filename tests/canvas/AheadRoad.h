// Which road draws the shapes a canvas prepares ahead: while one of these
// lives, every canvas made uses it.
//   ThreadDrawsAll: the canvas waits, once it has handed the shapes over,
//     until its thread is done with them all: the thread rasterised each.
//   CanvasDrawsAll: the thread waits before it takes a shape until the
//     canvas drops them: the canvas drew each itself.
//   NoThread: the thread cannot be started, as when the system has no room
//     for another.
//   ThreadHeldInShape: the canvas waits, once it has handed the shapes
//     over, until the thread is inside one; the thread stays inside it
//     until the test lets it go (as a thread kept off its core would): the
//     canvas must draw on, and drop the shapes, without it.
// It also tells which roads drew shapes, so a test knows the thread did
// the work it was held to do.
// A wait that does not end within seconds gives up and is counted, so a
// broken road fails its test instead of hanging it.
#pragma once

#include "canvas/CShapesAhead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

class AheadRoad : public CShapesAhead::Hooks {
public:
    enum Road { ThreadDrawsAll, CanvasDrawsAll, NoThread, ThreadHeldInShape };

    explicit AheadRoad(Road road) : m_road(road) { CShapesAhead::SetHooks(this); }
    ~AheadRoad() override { CShapesAhead::SetHooks(nullptr); }
    AheadRoad(const AheadRoad&) = delete;
    AheadRoad& operator=(const AheadRoad&) = delete;

    // Waits that gave up.
    int GaveUp() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nGaveUp;
    }

    // Lets the thread out of the shape it is held inside.
    void LetGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nLetGo = m_nInShape;
        m_changed.notify_all();
    }

    // Waits until the thread is held inside a shape again, after LetGo.
    void WaitHeldAgain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Wait(lock, [&] { return m_nInShape > m_nLetGo; });
    }

    bool ThreadDrew() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bThreadDrew;
    }
    bool CanvasDrew() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bCanvasDrew;
    }

    std::thread StartThread(std::function<void()> run) override
    {
        if (m_road == NoThread)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(run));
    }
    // A batch is known by its number: the thread may wake for a batch only
    // after the canvas has handed over and dropped a later one.
    void Handed(unsigned nBatch) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_road == ThreadDrawsAll)
            Wait(lock, [&] { return m_nFinished >= nBatch; });
        // (a thread held in an earlier batch's shape takes no other)
        if (m_road == ThreadHeldInShape)
            Wait(lock, [&] { return m_nInShape >= nBatch || m_nInShape > m_nLetGo; });
    }
    void BeforeBatch(unsigned nBatch) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_nRunning = nBatch;
        if (m_road == CanvasDrawsAll)
            Wait(lock, [&] { return m_nDropped >= nBatch; });
    }
    void AfterBatch(unsigned nBatch) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nFinished = std::max(m_nFinished, nBatch);
        m_changed.notify_all();
    }
    void Dropping(unsigned nBatch) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nDropped = std::max(m_nDropped, nBatch);
        m_changed.notify_all();
    }

    void Claimed(bool bByThread) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        (bByThread ? m_bThreadDrew : m_bCanvasDrew) = true;
        if (m_road == ThreadHeldInShape && bByThread && m_nInShape < m_nRunning) {
            const unsigned batch = m_nRunning;
            m_nInShape = batch;
            m_changed.notify_all();
            Wait(lock, [&] { return m_nLetGo >= batch; });
        }
    }

private:
    template <class Done> void Wait(std::unique_lock<std::mutex>& lock, Done done)
    {
        if (!m_changed.wait_for(lock, std::chrono::seconds(10), done))
            ++m_nGaveUp;
    }

    const Road m_road;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_nDropped = 0;  // the canvas dropped the batches up to this one
    unsigned m_nFinished = 0; // the last batch the thread was done with
    unsigned m_nRunning = 0;  // the batch the thread is on
    unsigned m_nInShape = 0;  // the last batch the thread was held inside a shape of
    unsigned m_nLetGo = 0;    // the thread let out of the shapes of the batches up to this one
    bool m_bThreadDrew = false;
    bool m_bCanvasDrew = false;
    int m_nGaveUp = 0;
};
