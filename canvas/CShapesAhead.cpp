#include "canvas/CShapesAhead.h"

#include "canvas/CShapeRaster.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// The most jobs kept for the batches to come.
const size_t SPARE_JOBS = 4096;

CShapesAhead::Hooks g_plainHooks;
std::atomic<CShapesAhead::Hooks*> g_pHooks{&g_plainHooks};

} // namespace

std::atomic<unsigned> CShapesAhead::s_nBatches{0};

void CShapesAhead::SetHooks(Hooks* pHooks)
{
    g_pHooks.store(pHooks != nullptr ? pHooks : &g_plainHooks);
}

CShapesAhead::CShapesAhead()
    : m_pHooks(g_pHooks.load()), m_pRaster(new CShapeRaster),
      m_thread(m_pHooks->StartThread([this] { Run(); }))
{
}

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
    if (m_bStarted || (!m_jobs.empty() && m_setting != setting))
        Drop();
    if (m_jobs.empty())
        m_setting = setting;
    std::shared_ptr<Job> job;
    if (m_spare.empty()) {
        job = std::make_shared<Job>();
    } else {
        job = std::move(m_spare.back());
        m_spare.pop_back();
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
    while (m_firstUntaken < m_jobs.size() && m_jobs[m_firstUntaken]->bTaken)
        ++m_firstUntaken;
    for (size_t i = m_firstUntaken; i < m_jobs.size(); ++i) {
        Job& job = *m_jobs[i];
        if (job.bTaken || job.shape != shape || job.width != width ||
            !std::equal(std::begin(p), std::end(p), job.p))
            continue;
        job.bTaken = true;
        int state = Waiting;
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
        job->state.compare_exchange_strong(state, TakenOver);
    }
    m_bHanded = false;
    m_handed.clear();
    // (jobs the thread holds are its own until it lets them go)
    if (!m_bStarted || m_nThreadBatch != m_nHandedBatch) {
        std::move(m_jobs.begin(), m_jobs.end(), std::back_inserter(m_spare));
        // (a window's paint queues far fewer; the room is kept for the last ones)
        if (m_spare.size() > SPARE_JOBS)
            m_spare.erase(m_spare.begin(), m_spare.end() - static_cast<std::ptrdiff_t>(SPARE_JOBS));
    }
    m_jobs.clear();
    m_pHooks->Dropping(m_nHandedBatch);
    m_firstUntaken = 0;
    m_bStarted = false;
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
        const unsigned batch = m_nThreadBatch = m_nHandedBatch;
        m_pRaster->Apply(m_handedSetting);
        lock.unlock();
        m_pHooks->BeforeBatch(batch);
        for (size_t i = jobs.size(); i-- > 0;) {
            Job& job = *jobs[i];
            int state = Waiting;
            if (!job.state.compare_exchange_strong(state, Running))
                break;
            m_pHooks->Claimed(true);
            job.bDrawn = Rasterise(job);
            job.state.store(Done, std::memory_order_release);
        }
        m_pHooks->AfterBatch(batch);
        jobs.clear();
        lock.lock();
        m_nThreadBatch = 0;
    }
}

bool CShapesAhead::Rasterise(Job& job)
{
    switch (job.shape) {
    case Shape::DashedArrow:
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
