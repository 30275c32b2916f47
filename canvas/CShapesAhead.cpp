/*
 * The canvas queues shapes with Add, hands them to a thread of this object's own with Start, then
 * asks for each with Take, and Drop ends the batch. Run walks the handed jobs from the back and
 * Take from the front. Each side claims a Waiting job by one compare-exchange on its state, so the
 * thread stops where the canvas has got to. Made jobs of a dropped batch may be kept under a hash
 * of their geometry and found again by TakeKept. Other jobs go to m_spare so their coverage's room
 * is reused. The mutex guards the hand-over fields, and job states are atomics.
 */
#include "canvas/CShapesAhead.h"

#include "canvas/CShapeRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// The most jobs kept for the batches to come.
const size_t SPARE_JOBS = 4096;
// The most batches, and bytes of coverage, kept made: a window's paint
// makes about a hundred shapes of a few megabytes, and the paints of a few
// places are kept (the scrolls back and forth between them).
const size_t KEPT_BATCHES = 6;
// 16 << 20 bytes is 16 MiB over all kept batches together; KeepMade drops the oldest batches while
// either bound is passed.
const size_t KEPT_BYTES = size_t{16} << 20;

// Read once by each constructor, so SetHooks changes only the objects made after it.
CShapesAhead::Hooks g_plainHooks;
std::atomic<CShapesAhead::Hooks*> g_pHooks{&g_plainHooks};

} // namespace

// Shared by every instance and incremented before use, so batches count from 1 and 0 can mean "no
// batch" in m_nThreadBatch.
std::atomic<unsigned> CShapesAhead::s_nBatches{0};

void CShapesAhead::SetHooks(Hooks* pHooks)
{
    g_pHooks.store(pHooks != nullptr ? pHooks : &g_plainHooks);
}

// Members start in declaration order and m_thread is declared last, so Run never sees a half-made
// object.
CShapesAhead::CShapesAhead()
    : m_pHooks(g_pHooks.load()), m_pRaster(new CShapeRaster),
      m_thread(m_pHooks->StartThread([this] { Run(); }))
{
}

// Drop first marks every waiting job TakenOver, so the thread stops at the first one it meets.
// Setting m_bStop under the mutex keeps the wake from being lost. Join then waits for any job
// already Running.
CShapesAhead::~CShapesAhead()
{
    Drop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void CShapesAhead::Add(Shape shape, const double (&p)[8], double width, const CRasterSetting& setting)
{
    // Any Add after Start, or under another setting, drops the old batch, so one batch always has
    // one setting.
    if (m_bStarted || (!m_jobs.empty() && m_setting != setting))
        Drop();
    if (m_jobs.empty())
        m_setting = setting;
    std::shared_ptr<Job> job = TakeKept(shape, p, width, m_setting);
    // A kept job stays Done, so Run passes over it with `continue` and never makes it again.
    if (job) {
        job->bTaken = false;
        m_jobs.push_back(std::move(job));
        return;
    }
    if (m_spare.empty()) {
        job = std::make_shared<Job>();
    } else {
        job = std::move(m_spare.back());
        m_spare.pop_back();
        // Relaxed is enough here: Start publishes the job to the thread under the mutex.
        job->state.store(Waiting, std::memory_order_relaxed);
        job->bDrawn = false;
        job->bTaken = false;
    }
    job->shape = shape;
    std::copy(std::begin(p), std::end(p), job->p);
    job->width = width;
    m_jobs.push_back(std::move(job));
}

void CShapesAhead::Start()
{
    if (m_bStarted || m_jobs.empty())
        return;
    m_bStarted = true;
    unsigned batch = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handed = m_jobs;
        m_handedSetting = m_setting;
        m_bHanded = true;
        batch = m_nHandedBatch = ++s_nBatches;
    }
    m_wake.notify_one();
    m_pHooks->Handed(batch);
}

const CShapesAhead::Job* CShapesAhead::Take(Shape shape, const double (&p)[8], double width,
                                            const CRasterSetting& setting)
{
    if (m_jobs.empty() || m_setting != setting)
        return nullptr;
    // Taken jobs at the front are skipped once for good. Shapes are matched by exact equality of
    // shape, width and all eight points.
    while (m_firstUntaken < m_jobs.size() && m_jobs[m_firstUntaken]->bTaken)
        ++m_firstUntaken;
    for (size_t i = m_firstUntaken; i < m_jobs.size(); ++i) {
        Job& job = *m_jobs[i];
        if (job.bTaken || job.shape != shape || job.width != width ||
            !std::equal(std::begin(p), std::end(p), job.p))
            continue;
        job.bTaken = true;
        int state = Waiting;
        // Waiting becomes TakenOver, and the thread breaks when it reaches it. Running means the
        // thread is on the job, so the canvas draws the shape itself. Only Done returns the job.
        if (job.state.compare_exchange_strong(state, TakenOver) || state == Running) {
            // (a thread on it may be held off its core for longer than the
            // shape takes to draw here)
            m_pHooks->Claimed(false);
            return nullptr;
        }
        return &job; // Done: the acquire above sees its coverage
    }
    return nullptr;
}

void CShapesAhead::Drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& job : m_jobs) {
        int state = Waiting;
        // Jobs the thread has not reached become TakenOver, so a late wake makes none of them.
        job->state.compare_exchange_strong(state, TakenOver);
    }
    m_bHanded = false;
    m_handed.clear();
    // (jobs the thread holds are its own until it lets them go)
    const bool threadHolds = m_bStarted && m_nThreadBatch == m_nHandedBatch;
    std::vector<std::shared_ptr<Job>> made;
    for (auto& job : m_jobs) {
        if (m_bKeep && job->state.load(std::memory_order_acquire) == Done)
            made.push_back(std::move(job));
        else
            Release(std::move(job), threadHolds);
    }
    KeepMade(made);
    // (a window's paint queues far fewer; the room is kept for the last ones)
    if (m_spare.size() > SPARE_JOBS)
        m_spare.erase(m_spare.begin(), m_spare.end() - static_cast<std::ptrdiff_t>(SPARE_JOBS));
    m_jobs.clear();
    m_pHooks->Dropping(m_nHandedBatch);
    m_firstUntaken = 0;
    m_bStarted = false;
}

void CShapesAhead::Release(std::shared_ptr<Job>&& job, bool bThreadHoldsBatch)
{
    // A made job may also sit in whatever batch the thread holds, because kept jobs are queued
    // again. It is reused only when m_nThreadBatch is 0.
    if (!job || bThreadHoldsBatch ||
        (job->state.load(std::memory_order_acquire) == Done && m_nThreadBatch != 0)) {
        job.reset();
        return;
    }
    m_spare.push_back(std::move(job));
}

void CShapesAhead::KeepMade(std::vector<std::shared_ptr<Job>>& made)
{
    // (batches whose every job was queued again hold nothing)
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [](const KeptBatch& batch) {
                                    return std::none_of(
                                        batch.jobs.begin(), batch.jobs.end(),
                                        [](const auto& entry) { return entry.second != nullptr; });
                                }),
                 m_kept.end());
    if (!made.empty()) {
        KeptBatch batch;
        batch.setting = m_setting;
        for (auto& job : made) {
            batch.nBytes += Bytes(*job);
            const std::uint64_t key = Key(job->shape, job->p, job->width);
            batch.jobs.emplace_back(key, std::move(job));
        }
        // Sorted by key so that TakeKept can search a batch with lower_bound.
        std::sort(batch.jobs.begin(), batch.jobs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        m_nKeptBytes += batch.nBytes;
        m_kept.push_back(std::move(batch));
    }
    // Evicted from the front, which holds the oldest batch. Its remaining jobs go through Release
    // like any dropped job.
    while (!m_kept.empty() && (m_kept.size() > KEPT_BATCHES || m_nKeptBytes > KEPT_BYTES)) {
        KeptBatch& oldest = m_kept.front();
        m_nKeptBytes -= oldest.nBytes;
        for (auto& entry : oldest.jobs)
            Release(std::move(entry.second), false);
        m_kept.pop_front();
    }
}

std::shared_ptr<CShapesAhead::Job> CShapesAhead::TakeKept(Shape shape, const double (&p)[8], double width,
                                                          const CRasterSetting& setting)
{
    if (m_kept.empty())
        return nullptr;
    const std::uint64_t key = Key(shape, p, width);
    // Newest batch first. Within it, every entry with an equal key is checked against the full
    // geometry, since different shapes can hash alike.
    for (auto batch = m_kept.rbegin(); batch != m_kept.rend(); ++batch) {
        if (batch->setting != setting)
            continue;
        auto entry = std::lower_bound(batch->jobs.begin(), batch->jobs.end(), key,
                                      [](const auto& a, std::uint64_t k) { return a.first < k; });
        for (; entry != batch->jobs.end() && entry->first == key; ++entry) {
            const Job* job = entry->second.get();
            if (job == nullptr || job->shape != shape || job->width != width ||
                !std::equal(std::begin(p), std::end(p), job->p))
                continue;
            const size_t bytes = Bytes(*job);
            // The job leaves the kept bytes here, and its entry stays null until the whole batch
            // is erased.
            batch->nBytes -= bytes;
            m_nKeptBytes -= bytes;
            return std::move(entry->second);
        }
    }
    return nullptr;
}

std::uint64_t CShapesAhead::Key(Shape shape, const double (&p)[8], double width)
{
    // FNV-1a's 64-bit offset basis and prime over the raw bits of each double, plus a right-shift
    // mix after each step.
    std::uint64_t key = 1469598103934665603ULL ^ static_cast<std::uint64_t>(shape);
    const auto mix = [&key](double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof(bits));
        key = (key ^ bits) * 1099511628211ULL;
        key ^= key >> 29;
    };
    for (double d : p)
        mix(d);
    mix(width);
    return key;
}

size_t CShapesAhead::Bytes(const Job& job)
{
    // Capacities rather than sizes: the room a job keeps is what counts against KEPT_BYTES.
    return job.coverage.spans.capacity() * sizeof(CKeptCoverage::Span) + job.coverage.covers.capacity();
}

void CShapesAhead::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_bStop || m_bHanded; });
        if (m_bStop)
            return;
        m_bHanded = false;
        // (shares of the jobs: the canvas may drop its own while one is made)
        std::vector<std::shared_ptr<Job>> jobs;
        jobs.swap(m_handed);
        // Set under the lock, so Drop and Release see that the thread holds this batch.
        const unsigned batch = m_nThreadBatch = m_nHandedBatch;
        m_pRaster->Apply(m_handedSetting);
        lock.unlock();
        m_pHooks->BeforeBatch(batch);
        for (size_t i = jobs.size(); i-- > 0;) {
            Job& job = *jobs[i];
            int state = Waiting;
            // A failed exchange that leaves Done is a kept job and is skipped. Anything else means
            // the canvas has claimed the job, and every job before it is the canvas's as well.
            if (!job.state.compare_exchange_strong(state, Running)) {
                if (state == Done)
                    continue; // made for an earlier batch, kept
                break;
            }
            m_pHooks->Claimed(true);
            job.bDrawn = Rasterise(job);
            // The release store pairs with the acquiring reads in Take and Drop, so the coverage
            // is seen whole.
            job.state.store(Done, std::memory_order_release);
        }
        m_pHooks->AfterBatch(batch);
        jobs.clear();
        lock.lock();
        // Cleared only after the thread has let go of its shares, so Release may reuse made jobs
        // from then on.
        m_nThreadBatch = 0;
    }
}

bool CShapesAhead::Rasterise(Job& job)
{
    switch (job.shape) {
    case Shape::DashedArrow:
        // An arrow off the clip adds nothing, so its coverage is not captured and bDrawn stays
        // false.
        if (!m_pRaster->AddDashedBezierArrow(job.p, job.width))
            return false;
        break;
    case Shape::Stroke:
        m_pRaster->AddBezierStroke(job.p, job.width);
        break;
    case Shape::Tapered:
        m_pRaster->AddTaperedBezier(job.p);
        break;
    }
    m_pRaster->Capture(job.coverage);
    return true;
}
