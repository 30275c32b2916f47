// CShapesAhead: the branches and relationship lines of a paint, rasterised
// on a thread of their own while the canvas draws the topics: a shape's
// coverage is made by a rasteriser of the thread's own under the setting
// the canvas had when the shape was queued, and blended by the canvas when
// the shape's turn comes. The thread works from the last shape back, the
// canvas draws from the first on, drawing itself each shape the thread has
// not begun: the two meet where their work splits evenly. The thread is
// handed geometry and a setting, never a pixel: the surface is the
// canvas's alone.
//
// Call order (the canvas's thread): Add the shapes, Start, then Take each
// in its turn; Drop forgets them. The canvas owns this, this owns the
// thread and every job.
//
// A shape's coverage depends on its points and the setting alone: while
// keeping is on, what the thread made of a dropped batch is kept for the
// batches to come, and a shape queued again under the same setting (a
// window painted again where it stood before) is had at once, made.
#pragma once

#include "canvas/CKeptCoverage.h"
#include "canvas/CRasterSetting.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CShapeRaster;

class CShapesAhead {
public:
    // The shapes rasterised ahead: relationship lines, branches' curves and
    // the central topic's tapered branch bodies.
    enum class Shape { DashedArrow, Stroke, Tapered };

    // A job waits until the thread or the canvas claims it: the thread to
    // rasterise it, the canvas to draw the shape itself. The canvas takes a
    // job the thread is on as well, without changing its state.
    enum State : int { Waiting, Running, Done, TakenOver };

    struct Job {
        Shape shape;
        double p[8];
        double width;
        CKeptCoverage coverage;
        std::atomic<int> state{Waiting};
        bool bDrawn = false; // something to blend (the shape came near the clip)
        bool bTaken = false; // the canvas's own mark
    };

    // How the thread is started, and where each road may be held or
    // watched. Every object made while hooks are set uses them (tests: a
    // start that fails as the system's can, the thread held back until the
    // canvas has drawn every shape, the canvas held until the thread is
    // done with them all).
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // Throws std::system_error when no thread can be started.
        virtual std::thread StartThread(std::function<void()> run) { return std::thread(std::move(run)); }
        // Batches are numbered from 1 in the order they are handed over, by
        // every canvas together; a batch dropped before the thread woke for
        // it is never begun.
        // On the canvas's thread, once a batch is handed to the thread.
        virtual void Handed(unsigned nBatch) { (void)nBatch; }
        // On the thread, before it takes the first job of a batch.
        virtual void BeforeBatch(unsigned nBatch) { (void)nBatch; }
        // On the thread, once it is off the batch's jobs.
        virtual void AfterBatch(unsigned nBatch) { (void)nBatch; }
        // On the canvas's thread, once it has claimed every job left of the
        // batches up to nBatch and let go of them.
        virtual void Dropping(unsigned nBatch) { (void)nBatch; }
        // As the thread claims a job to rasterise it, or the canvas one to
        // draw the shape itself.
        virtual void Claimed(bool bByThread) { (void)bByThread; }
    };
    // Null: the plain thread.
    static void SetHooks(Hooks* pHooks);

    // Throws std::system_error when the thread cannot be started.
    CShapesAhead();
    ~CShapesAhead();
    CShapesAhead(const CShapesAhead&) = delete;
    CShapesAhead& operator=(const CShapesAhead&) = delete;

    // Queues a job under the setting; a job queued after a start, or under
    // another setting, begins a new batch: a batch's jobs share one.
    void Add(Shape shape, const double (&p)[8], double width, const CRasterSetting& setting);
    // Hands the jobs queued to the thread: one wake for all of them.
    void Start();
    // The first job of the shape not taken yet, once rasterised; null when
    // none was queued under the setting, or when the thread had not
    // finished it (the caller draws the shape, and the thread stops there).
    // What a job holds stays until Drop.
    const Job* Take(Shape shape, const double (&p)[8], double width, const CRasterSetting& setting);
    // Forgets every job; the thread, if it is on one, finishes it alone.
    void Drop();
    // Whether the batches dropped from now on leave what the thread made
    // of them to the batches after them (off after construction). What was
    // kept stays either way, within a bound.
    void SetKeep(bool bKeep) { m_bKeep = bKeep; }

private:
    // What the thread made of a dropped batch, by the jobs' keys.
    struct KeptBatch {
        CRasterSetting setting;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Job>>> jobs; // sorted by key; null once had
        size_t nBytes = 0;
    };

    // From the last job back, until one the canvas has claimed; the jobs
    // made already are passed over.
    void Run();
    static std::uint64_t Key(Shape shape, const double (&p)[8], double width);
    static size_t Bytes(const Job& job);
    // A made job of the shape kept under the setting, taken out of the
    // kept ones; null when there is none.
    std::shared_ptr<Job> TakeKept(Shape shape, const double (&p)[8], double width,
                                  const CRasterSetting& setting);
    // Under the mutex: the jobs the thread made become a kept batch, and
    // the oldest go past the bound.
    void KeepMade(std::vector<std::shared_ptr<Job>>& made);
    // Under the mutex: a job let go of. A job the thread made may still be
    // in a batch the thread holds (kept jobs are queued again), where it
    // must stay made: it is made ready for reuse only while the thread
    // holds no batch at all.
    void Release(std::shared_ptr<Job>&& job, bool bThreadHoldsBatch);
    // Makes the job's coverage: false when the shape stays off the clip.
    bool Rasterise(Job& job);

    Hooks* m_pHooks; // the test's, or a plain one of this class's
    // the canvas's own
    std::vector<std::shared_ptr<Job>> m_jobs;
    CRasterSetting m_setting;  // the batch's
    size_t m_firstUntaken = 0; // the jobs before it are all taken
    bool m_bStarted = false;
    // Jobs of dropped batches that no thread holds, with the room their
    // coverage grew to: a paint queues about as many shapes as the ones
    // before it, and fresh jobs had the thread commit heap pages that this
    // thread's frees handed back to the system, every paint.
    std::vector<std::shared_ptr<Job>> m_spare;
    std::deque<KeptBatch> m_kept; // the newest last
    size_t m_nKeptBytes = 0;
    bool m_bKeep = false;
    // the thread's own
    std::unique_ptr<CShapeRaster> m_pRaster;
    // shared with the thread
    std::mutex m_mutex;
    std::condition_variable m_wake; // jobs were handed over, or the end
    std::vector<std::shared_ptr<Job>> m_handed;
    unsigned m_nHandedBatch = 0; // the number of the batch last handed over
    unsigned m_nThreadBatch = 0; // the batch whose jobs the thread holds, 0 none
    static std::atomic<unsigned> s_nBatches;
    CRasterSetting m_handedSetting;
    bool m_bHanded = false;
    bool m_bStop = false;
    std::thread m_thread; // last: started once the rest is made
};
