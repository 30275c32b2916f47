/*
 * Implements CAggCanvas with AGG over a caller-owned bottom-up 32-bit buffer. Each public
 * primitive turns its colour into an 8-bit AGG colour held in the hidden Impl, builds an AGG
 * vertex source (a path, rounded rectangle, ellipse or glyph outlines laid along a curve) and
 * fills or strokes it through CShapeRaster, which sweeps clipped scanlines into the renderer.
 * Every change of buffer, strip, margin or clip goes through Impl::ChangeSetting, which first
 * drops what was queued on the CShapesAhead thread. Curves and dashed arrows may be prepared on
 * that thread and blended later from its coverage, and ellipses at whole-pixel centres are
 * replayed from coverage cached per size in CEllipseCache.
 */
#include "canvas/CAggCanvas.h"

#include "canvas/CEllipseCache.h"
#include "canvas/CGlyphSource.h"
#include "canvas/CShapeRaster.h"
#include "canvas/CShapesAhead.h"

#include <agg_conv_curve.h>
#include <agg_conv_segmentator.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_trans_single_path.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

namespace {

const double kGlyphReach = 2.0; // anti-aliasing round a glyph's outline, and some slack

// A component on the 0..256 scale as an 8-bit channel.
agg::int8u Channel(double c)
{
    // Scales to 0..255 and rounds half up: 256 gives 255, 129 gives floor(128.996) = 128, and an
    // opacity of 0.5 (128) gives 128; the clamp keeps values outside the scale from wrapping in
    // the cast.
    return static_cast<agg::int8u>(std::clamp(std::floor(c / 256.0 * 255.0 + 0.5), 0.0, 255.0));
}

// 255 means full intensity on the workers' 0..256 scale.
int Widen(BYTE c)
{
    // Paired with Channel, 255 becomes 256 and so maps back to 255, while 254 maps to floor(253.5)
    // = 253.
    return c == 255 ? 256 : c;
}

// One glyph outline, moved to (x, y), as an AGG vertex source.
class GlyphPath {
public:
    // Holds a reference to the glyph, so the glyph must outlive this source; the offset is added
    // to every vertex.
    GlyphPath(const CGlyphSource::Glyph& glyph, double x, double y) : m_glyph(glyph), m_x(x), m_y(y) {}
    void rewind(unsigned) { m_next = 0; }
    // AGG's vertex-source protocol: each call yields the next outline vertex until the outline
    // runs out, which returns path_cmd_stop.
    unsigned vertex(double* x, double* y)
    {
        if (m_next >= m_glyph.outline.size())
            return agg::path_cmd_stop;
        const CGlyphSource::Vertex& v = m_glyph.outline[m_next++];
        *x = v.x + m_x;
        *y = v.y + m_y;
        switch (v.cmd) {
        case CGlyphSource::Command::MoveTo:
            return agg::path_cmd_move_to;
        case CGlyphSource::Command::LineTo:
            return agg::path_cmd_line_to;
        case CGlyphSource::Command::CurveTo:
            return agg::path_cmd_curve4;
        case CGlyphSource::Command::Close:
            break;
        }
        // A Close vertex ends and closes the current polygon; its coordinates are still written
        // out, moved like the rest.
        return agg::path_cmd_end_poly | agg::path_flags_close;
    }

private:
    const CGlyphSource::Glyph& m_glyph;
    double m_x, m_y;
    size_t m_next = 0;
};

// A single cubic segment; DrawTextOnBezier flattens it with conv_curve before measuring it.
agg::path_storage CubicPath(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.curve4(x2, y2, x3, y3, x4, y4);
    return path;
}

std::vector<wchar_t> ToWide(LPCSTR text)
{
    // Length -1 makes the count include the terminator, so the text ends in L'\0', where
    // DrawTextLines stops.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // At least one element: when conversion fails (n is 0) the result is a lone L'\0' and no glyph
    // is drawn.
    std::vector<wchar_t> wide(static_cast<size_t>(std::max(n, 1)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    return wide;
}

} // namespace

struct CAggCanvas::Impl {
    using PixelFormat = agg::pixfmt_bgra32;
    using Renderer = agg::renderer_base<PixelFormat>;

    // Declaration order matters: pixels is built on buffer and renderer on pixels, by reference,
    // so these three must stay in this order.
    agg::rendering_buffer buffer;
    PixelFormat pixels{buffer};
    Renderer renderer{pixels};
    CShapeRaster raster;
    agg::rgba8 color;
    CGlyphSource glyphs;
    CEllipseCache ellipses;
    // branches and relationship lines rasterised on a second thread (made
    // on first use)
    std::unique_ptr<CShapesAhead> ahead;
    // Cleared by Attach, set when creating the thread threw; while set, Prepare queues nothing and
    // every shape is drawn on the calling thread.
    bool bNoThread = false; // none could be started since the last Attach
    // Remembered so that a thread created later starts with the setting KeepPrepared asked for.
    bool bKeepAhead = false;

    // The one way the setting changes (the raster applies nothing else):
    // what was queued ahead under the old one goes with it.
    void ChangeSetting(const CRasterSetting& setting)
    {
        // Dropped before the new setting applies, so no job rasterised for the old buffer, strip,
        // margin or clip can be matched by DrawAhead.
        if (ahead)
            ahead->Drop();
        raster.Apply(setting);
        // The renderer's box is set as given, without being cut to the buffer, so it must come
        // from the same setting the raster uses.
        renderer.clip_box_naked(setting.clip[0], setting.clip[1], setting.clip[2], setting.clip[3]);
    }

    void SetColor(int r, int g, int b, double opacity)
    {
        color = agg::rgba8(Channel(r), Channel(g), Channel(b), Channel(opacity * 256.0));
    }

    // As agg::render_scanlines_aa_solid, without the rows off the clip.
    void Render()
    {
        // The raster hands over only the rows inside the clip; each is blended in the current
        // colour.
        raster.SweepClipped([&](const agg::scanline_u8& scanline) {
            agg::render_scanline_aa_solid(scanline, renderer, color);
        });
    }

    // The kept spans moved to (x, y), blended as Render blends them.
    void Replay(const CKeptCoverage& kept, int x, int y)
    {
        // The offset between where the coverage was captured and where it is wanted; a capture at
        // (40, 40) replayed at (100, 60) shifts every span by (60, 20).
        const int dx = x - kept.x;
        const int dy = y - kept.y;
        for (const CKeptCoverage::Span& span : kept.spans) {
            const agg::int8u* covers = kept.covers.data() + span.first;
            // A positive length carries one cover per pixel from covers[first]; otherwise -len
            // pixels share a single cover, so len -3 at x 10 blends pixels 10 through 12.
            if (span.len > 0)
                renderer.blend_solid_hspan(span.x + dx, span.y + dy, static_cast<unsigned>(span.len), color,
                                           covers);
            else
                renderer.blend_hline(span.x + dx, span.y + dy,
                                     static_cast<unsigned>(span.x + dx - span.len - 1), color, *covers);
        }
    }

    // An ellipse at a whole-pixel centre drawn from the coverage kept for
    // its radii, steps and stroke; made and kept the first time.
    template <class Draw>
    void DrawKeptEllipse(double cx, double cy, double rx, double ry, unsigned steps, double width,
                         bool bStroked, Draw draw)
    {
        // How far the ellipse can reach from its centre, e.g. radii 30 and 20 with width 2 give 34
        // pixels.
        const double reach = std::max(rx, ry) + width + 2.0;
        // A fractional centre, or one where UncutAt is false for that reach, is rasterised and
        // rendered directly, with nothing cached.
        if (cx != std::floor(cx) || cy != std::floor(cy) || !raster.UncutAt(cx, cy, reach)) {
            draw();
            Render();
            return;
        }
        // The centre is not part of the key, so one capture serves every ellipse of the same
        // radii, steps, width and fill or stroke at any whole-pixel centre.
        const CEllipseCache::Key key = {rx, ry, width, steps, bStroked};
        const int x = static_cast<int>(cx), y = static_cast<int>(cy);
        if (const CKeptCoverage* kept = ellipses.Find(key)) {
            Replay(*kept, x, y);
            return;
        }
        // The entry is made before drawing and filled by CaptureAll; draw must only add to the
        // raster, never render.
        CKeptCoverage& kept = ellipses.Make(key);
        // (the pixels outside the clip are kept too: the coverage is drawn again elsewhere)
        raster.KeepAll();
        draw();
        raster.CaptureAll(kept, x, y);
        Replay(kept, x, y);
        // Restores clipped sweeping for the primitives that follow.
        raster.KeepClipped();
    }

    template <class Source> void Fill(Source& source)
    {
        // Reset first so that cells of the previous shape are not swept again.
        raster.Reset();
        raster.Add(source);
        Render();
    }

    template <class Source> void Stroke(Source& source, double width)
    {
        // Wraps the source so its outline is widened by width, then filled like any other shape.
        agg::conv_stroke<Source> stroke(source);
        stroke.width(width);
        Fill(stroke);
    }

    template <class Source> void StrokeDashed(Source& source, double width)
    {
        // The raster produces the dashes itself from the source and the width.
        raster.Reset();
        raster.AddDashed(source, width, 0.0);
        Render();
    }

    // Blends what the thread made of the shape, if it was prepared: false
    // when it was not (the caller draws it).
    bool DrawAhead(CShapesAhead::Shape shape, const double (&p)[8], double width);
    // Hands the shape to the thread (started on first use).
    void Prepare(CShapesAhead::Shape shape, const double (&p)[8], double width);

    void DrawTextLines(const agg::trans_single_path& curve, const std::vector<wchar_t>& text,
                       const int* lineWidths, int lineCount, int lineStep, HDC dc);
    bool GlyphNearSurface(const agg::trans_single_path& curve, const CGlyphSource::Glyph& glyph, double x,
                          double y) const;
};

bool CAggCanvas::Impl::DrawAhead(CShapesAhead::Shape shape, const double (&p)[8], double width)
{
    // Without a thread nothing was prepared, so the caller draws the shape.
    if (!ahead)
        return false;
    // Take matches by shape, points, width and the current setting, so a shape prepared under
    // another buffer, strip, margin or clip is not used.
    const CShapesAhead::Job* job = ahead->Take(shape, p, width, raster.Setting());
    if (job == nullptr)
        return false;
    // A job taken but not drawn still counts as handled and blends nothing.
    if (job->bDrawn)
        Replay(job->coverage, 0, 0);
    return true;
}

void CAggCanvas::Impl::Prepare(CShapesAhead::Shape shape, const double (&p)[8], double width)
{
    const CRasterSetting& setting = raster.Setting();
    // Nothing is queued without a buffer, with an empty clip, or after a thread failed to start;
    // the later Draw call then rasterises the shape itself.
    if (buffer.buf() == nullptr || setting.ClipIsEmpty() || bNoThread)
        return;
    if (!ahead) {
        try {
            // Created on first use, so a canvas that never prepares a shape starts no thread.
            ahead = std::make_unique<CShapesAhead>();
            ahead->SetKeep(bKeepAhead);
        } catch (const std::system_error&) {
            // No thread: each shape is drawn here in its turn.
            bNoThread = true;
            return;
        }
    }
    // The setting travels with the job so that DrawAhead can match it against the setting current
    // at drawing time.
    ahead->Add(shape, p, width, setting);
}

CAggCanvas::CAggCanvas() : m_pImpl(new Impl) {}

CAggCanvas::~CAggCanvas() = default;

void CAggCanvas::Attach(void* pPixels, unsigned nWidth, unsigned nHeight, bool bFillWhite)
{
    Impl& d = *m_pImpl;
    // Each Attach allows another attempt to start the thread.
    d.bNoThread = false;
    CRasterSetting setting = d.raster.Setting();
    // A null or empty buffer detaches: the size becomes 0 by 0, the queue is dropped, and
    // IsAttached turns false.
    if (pPixels == nullptr || nWidth == 0 || nHeight == 0) {
        d.buffer.attach(nullptr, 0, 0, 0);
        setting.Attach(0, 0);
        d.ChangeSetting(setting);
        return;
    }
    // A negative stride of four bytes per pixel makes row 0 the last row in memory, e.g. width 100
    // gives stride -400.
    d.buffer.attach(static_cast<agg::int8u*>(pPixels), nWidth, nHeight, -static_cast<int>(nWidth) * 4);
    // far-off geometry is cut before it makes cells
    setting.Attach(nWidth, nHeight);
    d.ChangeSetting(setting);
    if (bFillWhite)
        std::fill_n(static_cast<agg::int32u*>(pPixels), static_cast<size_t>(nWidth) * nHeight, 0xFFFFFFFFu);
}

void CAggCanvas::SetCutMargin(double dMargin)
{
    // Each setter copies the current setting, changes one part and reapplies it whole through
    // ChangeSetting.
    CRasterSetting setting = m_pImpl->raster.Setting();
    setting.cutMargin = dMargin;
    m_pImpl->ChangeSetting(setting);
}

void CAggCanvas::SetStrip(int nTop, unsigned nFullHeight)
{
    CRasterSetting setting = m_pImpl->raster.Setting();
    setting.stripTop = nTop;
    setting.fullHeight = nFullHeight;
    m_pImpl->ChangeSetting(setting);
}

void CAggCanvas::SetClip(const RECT& rect)
{
    CRasterSetting setting = m_pImpl->raster.Setting();
    // The rectangle's right and bottom are exclusive and the clip's inclusive: {0, 0, 100, 50}
    // becomes 0, 0, 99, 49.
    setting.Clip(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    m_pImpl->ChangeSetting(setting);
}

bool CAggCanvas::IsAttached() const
{
    return m_pImpl->buffer.buf() != nullptr;
}

void CAggCanvas::DrawLine(double x1, double y1, double x2, double y2, double width, COLORREF color,
                          double opacity)
{
    // Each COLORREF form widens its components to the 0..256 scale and hands over to its Rgb
    // worker.
    DrawLineRgb(x1, y1, x2, y2, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g, int b,
                             double opacity)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    m_pImpl->SetColor(r, g, b, opacity);
    // Stroke resets the raster, adds the widened path and renders it at once.
    m_pImpl->Stroke(path, width);
}

void CAggCanvas::DrawRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                               COLORREF color, double opacity)
{
    DrawRoundRectRgb(x1, y1, x2, y2, radius, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawRoundRectRgb(double x1, double y1, double x2, double y2, double radius, double width,
                                  int r, int g, int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    // Shrinks a radius too large for the rectangle so the corners still fit.
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Stroke(shape, width);
}

void CAggCanvas::DrawDashedRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                                     COLORREF color, double opacity)
{
    DrawDashedRoundRectRgb(x1, y1, x2, y2, radius, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                           Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawDashedRoundRectRgb(double x1, double y1, double x2, double y2, double radius,
                                        double width, int r, int g, int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(shape, width);
}

void CAggCanvas::FillRoundRect(double x1, double y1, double x2, double y2, double radius, COLORREF color,
                               double opacity)
{
    FillRoundRectRgb(x1, y1, x2, y2, radius, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::FillRoundRectRgb(double x1, double y1, double x2, double y2, double radius, int r, int g,
                                  int b, double opacity)
{
    agg::rounded_rect shape(x1, y1, x2, y2, radius);
    shape.normalize_radius();
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Fill(shape);
}

void CAggCanvas::DrawDashedLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g,
                                   int b, double opacity)
{
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(path, width);
}

void CAggCanvas::DrawDashedPolylineRgb(double x1, double y1, double x2, double y2, double x3, double y3,
                                       double x4, double y4, double width, int r, int g, int b,
                                       double opacity)
{
    // One sub-path per segment: the dash pattern starts afresh at each.
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    path.move_to(x2, y2);
    path.line_to(x3, y3);
    path.move_to(x3, y3);
    path.line_to(x4, y4);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->StrokeDashed(path, width);
}

void CAggCanvas::DrawEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, double width,
                                int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    d.SetColor(r, g, b, opacity);
    // The lambda only fills the raster; DrawKeptEllipse renders directly or captures and replays.
    d.DrawKeptEllipse(cx, cy, rx, ry, steps, width, true, [&] {
        CEllipseCache::Path shape = d.ellipses.Ellipse(cx, cy, rx, ry, steps);
        agg::conv_stroke<CEllipseCache::Path> stroke(shape);
        stroke.width(width);
        d.raster.Reset();
        d.raster.Add(stroke);
    });
}

void CAggCanvas::FillEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, int r, int g,
                                int b, double opacity)
{
    Impl& d = *m_pImpl;
    d.SetColor(r, g, b, opacity);
    d.DrawKeptEllipse(cx, cy, rx, ry, steps, 0.0, false, [&] {
        CEllipseCache::Path shape = d.ellipses.Ellipse(cx, cy, rx, ry, steps);
        d.raster.Reset();
        d.raster.Add(shape);
    });
}

void CAggCanvas::DrawBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4, double width, COLORREF color, double opacity)
{
    DrawBezierRgb(x1, y1, x2, y2, x3, y3, x4, y4, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                  Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width, int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    // The point order here is the one Take compares against what PrepareBezier queued.
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    if (d.DrawAhead(CShapesAhead::Shape::Stroke, p, width))
        return;
    // Rasterised on this thread when nothing prepared matches.
    d.raster.AddBezierStroke(p, width);
    d.Render();
}

void CAggCanvas::FillTaperedBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3,
                                      double x4, double y4, int r, int g, int b, double opacity)
{
    Impl& d = *m_pImpl;
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    if (d.DrawAhead(CShapesAhead::Shape::Tapered, p, 0.0))
        return;
    d.raster.AddTaperedBezier(p);
    d.Render();
}

void CAggCanvas::StartPrepared()
{
    // Does nothing when nothing was prepared, since the thread exists only after a Prepare.
    if (m_pImpl->ahead)
        m_pImpl->ahead->Start();
}

void CAggCanvas::KeepPrepared(bool bKeep)
{
    m_pImpl->bKeepAhead = bKeep;
    if (m_pImpl->ahead)
        m_pImpl->ahead->SetKeep(bKeep);
}

void CAggCanvas::PrepareDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double x4, double y4, double width)
{
    // The braced list binds to the eight-element array reference Prepare takes.
    m_pImpl->Prepare(CShapesAhead::Shape::DashedArrow, {x1, y1, x2, y2, x3, y3, x4, y4}, width);
}

void CAggCanvas::PrepareBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width)
{
    m_pImpl->Prepare(CShapesAhead::Shape::Stroke, {x1, y1, x2, y2, x3, y3, x4, y4}, width);
}

void CAggCanvas::PrepareTaperedBezier(double x1, double y1, double x2, double y2, double x3, double y3,
                                      double x4, double y4)
{
    m_pImpl->Prepare(CShapesAhead::Shape::Tapered, {x1, y1, x2, y2, x3, y3, x4, y4}, 0.0);
}

void CAggCanvas::DrawDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3,
                                       double x4, double y4, double width, int r, int g, int b,
                                       double opacity)
{
    Impl& d = *m_pImpl;
    const double p[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    d.SetColor(r, g, b, opacity);
    // Rendered only when the raster took the arrow; a prepared match was already blended by
    // DrawAhead.
    if (!d.DrawAhead(CShapesAhead::Shape::DashedArrow, p, width) && d.raster.AddDashedBezierArrow(p, width))
        d.Render();
}

void CAggCanvas::DrawCurvedBox(double x, double y, double w, double h, double tail, double width,
                               COLORREF color, double opacity)
{
    DrawCurvedBoxRgb(x, y, w, h, tail, width, Widen(GetRValue(color)), Widen(GetGValue(color)),
                     Widen(GetBValue(color)), opacity);
}

void CAggCanvas::DrawCurvedBoxRgb(double x, double y, double w, double h, double tail, double width, int r,
                                  int g, int b, double opacity)
{
    // The box grown by 4 on each side; the corners are cubics with both control points on the
    // grown corner.
    const double left = x - 4, top = y - 4, right = x + w + 4, bottom = y + h + 4;
    // With x 100 and tail 20 the tail leaves the bottom edge at 125, dips to (112.5, bottom + 5)
    // and returns at 115.
    const double tailLeft = x + tail - 5, tailRight = x + tail + 5;
    agg::path_storage path;
    path.move_to(left, y);
    path.curve4(left, top, left, top, x, top);
    path.line_to(x + w, top);
    path.curve4(right, top, right, top, right, y);
    path.line_to(right, y + h);
    path.curve4(right, bottom, right, bottom, x + w, bottom);
    path.line_to(tailRight, bottom);
    path.line_to(tailLeft - 2.5, bottom + 5);
    path.line_to(tailLeft, bottom);
    path.line_to(x, bottom);
    path.curve4(left, bottom, left, bottom, left, y + h);
    path.close_polygon();
    // Flattens the corner curves before the stroke widens them.
    agg::conv_curve<agg::path_storage> outline(path);
    m_pImpl->SetColor(r, g, b, opacity);
    m_pImpl->Stroke(outline, width);
}

void CAggCanvas::DrawTextOnBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, double r, double g, double b, double opacity, LPCSTR pszText,
                                  const int* pLineWidths, int nLineWidths, HDC hDC, LPCSTR pszFace,
                                  int nHeight)
{
    Impl& d = *m_pImpl;
    // With the default scale of 100 the text is 10 pixels high.
    const int height = nHeight > 0 ? nHeight : m_nTextScale / 10;
    // Empty text, no device context or a face that cannot be set draws nothing, and the raster is
    // left as it was.
    if (pszText == nullptr || *pszText == '\0' || hDC == nullptr || !d.glyphs.SetFont(pszFace, height))
        return;
    agg::path_storage path = CubicPath(x1, y1, x2, y2, x3, y3, x4, y4);
    agg::conv_curve<agg::path_storage> flat(path);
    agg::trans_single_path curve;
    curve.add_path(flat);
    // Set here directly because these components arrive as doubles on the 0..256 scale.
    d.color = agg::rgba8(Channel(r), Channel(g), Channel(b), Channel(opacity * 256.0));
    // One reset and one Render, so all glyphs of all lines are swept together.
    d.raster.Reset();
    // A null width array counts as no entries, so lineStart never reads through it.
    d.DrawTextLines(curve, ToWide(pszText), pLineWidths, pLineWidths != nullptr ? nLineWidths : 0, height,
                    hDC);
    d.Render();
}

// Adds the glyphs of every line to the rasteriser, placed along the curve:
// x runs along it, y across it (negative is to the left of its direction).
void CAggCanvas::Impl::DrawTextLines(const agg::trans_single_path& curve, const std::vector<wchar_t>& text,
                                     const int* lineWidths, int lineCount, int lineStep, HDC dc)
{
    using Curves = agg::conv_curve<GlyphPath>;
    using Segments = agg::conv_segmentator<Curves>;
    using Placed = agg::conv_transform<Segments, const agg::trans_single_path>;

    // The curve's length is truncated to whole pixels.
    const int length = static_cast<int>(curve.total_length());
    // A line without a measured width starts at the curve's start.
    auto lineStart = [&](int line) {
        // Centred lines use integer halving: length 200 and width 121 give floor(79 / 2) = 39.
        const int width = line < lineCount ? lineWidths[line] : length;
        return length > width ? static_cast<double>((length - width) / 2) : 0.0;
    };
    int line = 0;
    double x = lineStart(0), y = -3.0;
    wchar_t previous = 0;
    for (wchar_t ch : text) {
        if (ch == L'\0')
            break;
        if (ch == L'\n') {
            ++line;
            x = lineStart(line);
            y = line * lineStep - 1.0;
            // No kerning is applied across a line break.
            previous = 0;
            continue;
        }
        const CGlyphSource::Glyph* glyph = glyphs.GetGlyph(dc, ch);
        // A character without a glyph adds nothing and moves no pen; the kerning pair then spans
        // it.
        if (glyph == nullptr)
            continue;
        // Stops at the first glyph whose pen position lies past the end of the curve.
        if (x > length)
            break;
        if (previous != 0)
            x += glyphs.GetKerning(dc, previous, ch);
        // Glyphs that cannot touch the surface are not added, saving their cells.
        if (GlyphNearSurface(curve, *glyph, x, y)) {
            GlyphPath source(*glyph, x, y);
            Curves curves(source);
            // The glyph's curves are flattened, then split into short segments so that the bend
            // along the curve is followed smoothly.
            curves.approximation_scale(2.0);
            Segments segments(curves);
            segments.approximation_scale(3.0);
            Placed placed(segments, curve);
            raster.Add(placed);
        }
        x += glyph->advanceX;
        y += glyph->advanceY;
        previous = ch;
    }
}

// A point s along the curve and d across it lands d from the curve's point
// at s (or from the straight run on past an end), and the curve's points lie
// no further apart than their distances along it: the glyph at (x, y) lies
// within a circle round the curve's point at the middle of its box. A glyph
// off the surface adds no cells (the clipper leaves only edges along the
// surface's border, which cancel).
bool CAggCanvas::Impl::GlyphNearSurface(const agg::trans_single_path& curve, const CGlyphSource::Glyph& glyph,
                                        double x, double y) const
{
    // Half the glyph box width, e.g. left 1 and right 9 give 4.
    const double half = (glyph.right - glyph.left) / 2;
    double cx = x + glyph.left + half, cy = 0;
    // With cy 0 this is the curve's point at the middle of the glyph box.
    curve.transform(&cx, &cy);
    // Continuing the example with y -3, top -8 and bottom 2: the farther edge is 11 from the
    // curve, so the radius is 15.
    const double radius = half + std::max(std::fabs(y + glyph.top), std::fabs(y + glyph.bottom));
    // The square round that circle is tested with the glyph's anti-aliasing reach added.
    return raster.NearSurface(cx - radius, cy - radius, cx + radius, cy + radius, kGlyphReach);
}
