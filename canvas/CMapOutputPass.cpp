#include "canvas/CMapOutputPass.h"

#include "canvas/CMapView.h"
#include "framework/CClientDC.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// 2^28 pixels: a gigabyte of bitmap, and as much again for a packed copy.
const long long kPixelLimit = 1ll << 28;
long long s_pixelLimit = kPixelLimit;
// A band walks the part of the map it shows (the whole map when no paint
// index is kept): a band of 2M pixels (8 MB, two of them in hand) keeps
// that small against the cost of its pixels, and a picture of more than
// 256 such bands gets bands of up to 16M pixels, so that a very large map
// is not walked thousands of times.
const long long kBandPixels = 1ll << 21;
const long long kMostBandPixels = 1ll << 24;
const long long kBandsBeforeGrowing = 256;
int s_bandRows = 0;
// Each thread that draws bands holds a band's section, and draws beside the
// encoder's deflate threads: past four, more threads took more processor
// time and memory and drew no sooner. They take half the cores that the
// caller's thread and the encoder's leave (the deflate threads the other
// half): with more threads than cores, the bands wait for the hand-overs.
const int kMostDrawThreads = 4;
unsigned s_drawThreads = 0;

const int MARGIN_X = 12;
const int MARGIN_Y = 40;

// GDI leaves the fourth byte of what it draws at 0 and the canvas sets it:
// viewers that read the byte as opacity would show GDI's texts and fills as
// holes. Every pixel of an output is opaque.
void MakeOpaque(DWORD* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

// While bands are drawn, the topics' fonts stay selected from one topic to
// the next (each band's DC gets its own font back at its end).
class HeldFonts {
public:
    explicit HeldFonts(bool& bHeld) : m_bHeld(bHeld), m_bWas(bHeld) { m_bHeld = true; }
    ~HeldFonts() { m_bHeld = m_bWas; }
    HeldFonts(const HeldFonts&) = delete;
    HeldFonts& operator=(const HeldFonts&) = delete;

private:
    bool& m_bHeld;
    const bool m_bWas;
};

} // namespace

void CMapOutputPass::SetDrawThreads(unsigned nThreads)
{
    s_drawThreads = nThreads;
}

void CMapOutputPass::SetPixelLimit(long long nPixels)
{
    s_pixelLimit = nPixels < 0 ? kPixelLimit : nPixels;
}

long long CMapOutputPass::PixelLimit()
{
    return s_pixelLimit;
}

void CMapOutputPass::SetBandRows(int nRows)
{
    s_bandRows = std::max(nRows, 0);
}

CMapOutputPass::CMapOutputPass(CMapView& view)
    : m_view(view), m_ptSavedOrigin(view.m_ptOrigin), m_rcSavedClient(view.m_rcClient)
{
    if (view.GetSafeHwnd() != nullptr) {
        m_pReference = std::make_unique<CClientDC>(&view);
        m_hWindowFont = reinterpret_cast<HFONT>(::SendMessageA(view.m_hWnd, WM_GETFONT, 0, 0));
    }
    m_sizeLayout = view.m_rcClient.Size();
    if (view.GetSafeHwnd() != nullptr) {
        CRect client;
        view.GetClientRect(&client);
        m_sizeLayout = client.Size();
    }
    // every band draws the same topics: measure each once
    m_bKeepMeasures = view.BeginMeasureCache();

    // Measure: every pass runs, with nothing on the 1 x 1 surface, and the
    // extent grows by everything the map covers.
    {
        CSectionBitmap probe(m_pReference.get(), 1, 1);
        if (!probe.IsValid())
            return;
        view.m_ptOrigin = CPoint(INT_MIN / 4, INT_MIN / 4);
        view.DrawMapSurface(view.PaintSurface(probe.GetDC(), probe.GetBits(), CSize(1, 1), 0, nullptr),
                            m_sizeLayout);
    }
    // the whole map is drawn: every move applied at once
    view.SettlePlaces();
    m_rcExtent = view.OutputExtent();
    const long long width = static_cast<long long>(m_rcExtent.Width()) + MARGIN_X;
    const long long height = static_cast<long long>(m_rcExtent.Height()) + MARGIN_Y;
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX) {
        m_nWidth = static_cast<int>(width);
        m_nHeight = static_cast<int>(height);
        m_status = MAP_OUTPUT_OK;
    }
}

CMapOutputPass::~CMapOutputPass()
{
    m_view.m_ptOrigin = m_ptSavedOrigin;
    m_view.m_rcClient = m_rcSavedClient;
    if (m_status == MAP_OUTPUT_OK)
        m_view.m_rcContent = m_rcExtent;
    m_view.m_canvas.SetStrip(0, 0);
    if (m_bKeepMeasures)
        m_view.EndMeasureCache();
}

CDC* CMapOutputPass::ReferenceDC() const
{
    return m_pReference.get();
}

void CMapOutputPass::DrawBand(CSectionBitmap& band, int nTop)
{
    HeldFonts held(m_view.m_bHoldMeasureFont);
    DrawBandWith(band, nTop, m_view.m_canvas, nullptr);
}

// The map was settled and measured all through when the pass was made: a
// band only reads it, so that bands can be drawn at once.
void CMapOutputPass::DrawBandWith(CSectionBitmap& band, int nTop, CAggCanvas& canvas, std::mutex* pShared)
{
    // The band is drawn in the whole picture's coordinates, moved up by the
    // DC's viewport and the canvas's strip: every position, and every
    // rounding of one, is the one the whole picture has. Each band starts
    // from the DC's first state, whatever the band before it left there.
    CDC* dc = band.GetDC();
    const int saved = dc->SaveDC();
    ::SetViewportOrgEx(dc->m_hDC, 0, -nTop, nullptr);
    if (m_hWindowFont != nullptr)
        ::SelectObject(dc->m_hDC, m_hWindowFont);
    if (nTop != 0 || band.GetHeight() != m_nHeight)
        canvas.SetStrip(nTop, static_cast<unsigned>(m_nHeight));
    CMapPainter::Surface surface =
        m_view.PaintSurface(dc, band.GetBits(), CSize(band.GetWidth(), band.GetHeight()), nTop, nullptr);
    surface.pCanvas = &canvas;
    surface.pShared = pShared;
    surface.ptOrigin = CPoint(-m_rcExtent.left, -m_rcExtent.top);
    CMapPainter(m_view, surface).Draw();
    canvas.SetStrip(0, 0);
    dc->RestoreDC(saved);
    if (m_bOpaque)
        MakeOpaque(static_cast<DWORD*>(band.GetBits()),
                   static_cast<size_t>(band.GetWidth()) * static_cast<size_t>(band.GetHeight()));
}

int CMapOutputPass::BandRows() const
{
    if (m_nWidth <= 0)
        return 0;
    if (s_bandRows > 0)
        return std::min(s_bandRows, m_nHeight);
    const long long pixels = static_cast<long long>(m_nWidth) * m_nHeight;
    const long long budget =
        std::min(std::clamp(pixels / kBandsBeforeGrowing, kBandPixels, kMostBandPixels), s_pixelLimit);
    return static_cast<int>(std::clamp<long long>(budget / m_nWidth, 1, m_nHeight));
}

unsigned CMapOutputPass::DrawThreads()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return s_drawThreads != 0 ? s_drawThreads
                              : static_cast<unsigned>(std::clamp((cores - 2) / 2, 1, kMostDrawThreads));
}

CMapOutputPass::BandPlan CMapOutputPass::PlanBands(int nBandRows, bool bBottomFirst) const
{
    nBandRows = std::clamp(nBandRows, 1, std::max(m_nHeight, 1));
    return {(m_nHeight + nBandRows - 1) / nBandRows, nBandRows, bBottomFirst};
}

bool CMapOutputPass::DrawsAtOnce(int nBandRows) const
{
    return m_status == MAP_OUTPUT_OK && DrawThreads() > 1 && PlanBands(nBandRows, false).nBands > 1;
}

MapOutputStatus CMapOutputPass::DrawBands(int nBandRows, bool bBottomFirst, const BandSink& sink,
                                          const std::function<void()>& release)
{
    if (m_status != MAP_OUTPUT_OK)
        return m_status;
    const BandPlan plan = PlanBands(nBandRows, bBottomFirst);
    if (static_cast<long long>(m_nWidth) * plan.nBandRows > s_pixelLimit)
        return MAP_OUTPUT_TOO_LARGE;
    HeldFonts held(m_view.m_bHoldMeasureFont);
    const unsigned threads = DrawThreads();
    if (DrawsAtOnce(nBandRows) &&
        DrawBandsAtOnce(plan, std::min(threads, static_cast<unsigned>(plan.nBands)), sink, release))
        return MAP_OUTPUT_OK;
    return DrawBandsInTurn(plan, sink, release);
}

MapOutputStatus CMapOutputPass::DrawBandsInTurn(const BandPlan& plan, const BandSink& sink,
                                                const std::function<void()>& release)
{
    std::unique_ptr<CSectionBitmap> sections[2];
    MapOutputStatus status = MAP_OUTPUT_OK;
    for (int i = 0; i < plan.nBands; ++i) {
        const int top = plan.Top(i);
        const int rows = std::min(plan.nBandRows, m_nHeight - top);
        std::unique_ptr<CSectionBitmap>& section = sections[release ? i % 2 : 0];
        if (!section || section->GetHeight() != rows) {
            // the sink may still read the section this one replaces
            if (section && release)
                release();
            section = std::make_unique<CSectionBitmap>(ReferenceDC(), m_nWidth, rows);
            if (!section->IsValid()) {
                status = MAP_OUTPUT_TOO_LARGE;
                break;
            }
        }
        DrawBand(*section, top);
        if (!sink(*section, top))
            break;
    }
    if (release)
        release();
    return status;
}

// Every thread takes the next band to draw, on the section of the band as
// many places before it as there are sections, once the sink is done with
// that one; the caller's thread hands the bands to the sink in order as
// they are drawn.
bool CMapOutputPass::DrawBandsAtOnce(const BandPlan& plan, unsigned nThreads, const BandSink& sink,
                                     const std::function<void()>& release)
{
    // the sink holds one band (two with a release) while the threads draw
    const int slots = static_cast<int>(nThreads) + (release ? 2 : 1);
    std::vector<std::unique_ptr<CSectionBitmap>> sections;
    const int lastRows = m_nHeight - (plan.nBands - 1) * plan.nBandRows;
    for (int i = 0; i <= slots; ++i) {
        // the last section is the bottom band's when it is shorter
        const int rows = i < slots ? plan.nBandRows : lastRows;
        if (i == slots && rows == plan.nBandRows)
            break;
        sections.push_back(std::make_unique<CSectionBitmap>(ReferenceDC(), m_nWidth, rows));
        if (!sections.back()->IsValid())
            return false;
    }
    auto sectionOf = [&](int order) -> CSectionBitmap& {
        const bool bottom = plan.Top(order) == (plan.nBands - 1) * plan.nBandRows;
        return bottom && lastRows != plan.nBandRows ? *sections.back() : *sections[order % slots];
    };

    std::mutex mutex;
    std::condition_variable drawn, freed;
    std::vector<char> done(static_cast<size_t>(plan.nBands), 0);
    int next = 0;       // the next band to be drawn
    int freeBefore = 0; // the sections of the bands before this one may be drawn over
    bool stop = false;
    std::mutex shared;
    auto draw = [&] {
        CAggCanvas canvas;
        for (;;) {
            int order = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (stop || next >= plan.nBands)
                    return;
                order = next++;
                freed.wait(lock, [&] { return stop || order < freeBefore + slots; });
                if (stop)
                    return;
            }
            DrawBandWith(sectionOf(order), plan.Top(order), canvas, &shared);
            {
                std::lock_guard<std::mutex> lock(mutex);
                done[static_cast<size_t>(order)] = 1;
            }
            drawn.notify_all();
        }
    };
    // the threads stop and are joined however the caller's loop ends
    struct Threads {
        std::mutex& mutex;
        std::condition_variable& freed;
        bool& stop;
        std::vector<std::thread> threads;
        void Join()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            freed.notify_all();
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
        ~Threads() { Join(); }
    } pool{mutex, freed, stop, {}};
    try {
        for (unsigned i = 0; i < nThreads; ++i)
            pool.threads.emplace_back(draw);
    } catch (const std::system_error&) {
        // the threads started draw them all
        if (pool.threads.empty())
            return false;
    }

    for (int order = 0; order < plan.nBands; ++order) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            drawn.wait(lock, [&] { return done[static_cast<size_t>(order)] != 0; });
        }
        const bool go = sink(sectionOf(order), plan.Top(order));
        {
            std::lock_guard<std::mutex> lock(mutex);
            // with a release the sink may still read this band until it gets the next
            freeBefore = release ? order : order + 1;
            stop = !go;
        }
        freed.notify_all();
        if (!go)
            break;
    }
    // (the threads are done before the sink lets go)
    pool.Join();
    if (release)
        release();
    return true;
}
