#include "canvas/CMapOutputPass.h"

#include "canvas/CMapView.h"
#include "framework/CClientDC.h"

#include <algorithm>
#include <climits>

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

} // namespace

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
    if (view.GetSafeHwnd() != nullptr)
        m_pReference = std::make_unique<CClientDC>(&view);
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
    // The band is drawn in the whole picture's coordinates, moved up by the
    // DC's viewport and the canvas's strip: every position, and every
    // rounding of one, is the one the whole picture has.
    CDC* dc = band.GetDC();
    POINT savedViewport = {0, 0};
    ::SetViewportOrgEx(dc->m_hDC, 0, -nTop, &savedViewport);
    if (nTop != 0 || band.GetHeight() != m_nHeight)
        m_view.m_canvas.SetStrip(nTop, static_cast<unsigned>(m_nHeight));
    CMapPainter::Surface surface =
        m_view.PaintSurface(dc, band.GetBits(), CSize(band.GetWidth(), band.GetHeight()), nTop, nullptr);
    surface.ptOrigin = CPoint(-m_rcExtent.left, -m_rcExtent.top);
    m_view.DrawMapSurface(surface, m_sizeLayout, false);
    m_view.m_canvas.SetStrip(0, 0);
    ::SetViewportOrgEx(dc->m_hDC, savedViewport.x, savedViewport.y, nullptr);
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

MapOutputStatus CMapOutputPass::DrawBands(int nBandRows, bool bBottomFirst, const BandSink& sink,
                                          const std::function<void()>& release)
{
    if (m_status != MAP_OUTPUT_OK)
        return m_status;
    nBandRows = std::clamp(nBandRows, 1, m_nHeight);
    if (static_cast<long long>(m_nWidth) * nBandRows > s_pixelLimit)
        return MAP_OUTPUT_TOO_LARGE;
    const int bands = (m_nHeight + nBandRows - 1) / nBandRows;
    std::unique_ptr<CSectionBitmap> sections[2];
    MapOutputStatus status = MAP_OUTPUT_OK;
    for (int i = 0; i < bands; ++i) {
        const int index = bBottomFirst ? bands - 1 - i : i;
        const int top = index * nBandRows;
        const int rows = std::min(nBandRows, m_nHeight - top);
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
