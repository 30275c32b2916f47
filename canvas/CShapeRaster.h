// CShapeRaster: AGG's rasteriser under one setting of a canvas (CRasterSetting),
// and the outlines of the shapes it makes cells of. It knows no pixel: what
// it makes is swept into coverage, which the canvas blends into its surface
// (or keeps), so a second one can work on another thread.
//
// Call order: Apply a setting; then for each shape empty the rasteriser
// (Reset), add the outline (Add..., or Add a vertex source) and sweep it.
#pragma once

#include "canvas/CKeptCoverage.h"
#include "canvas/CRasterSetting.h"
#include "canvas/CStripClip.h"

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <algorithm>

namespace agg {
class vcgen_markers_term;
}

class CShapeRaster {
public:
    CShapeRaster();

    // The only way the setting changes: the rasteriser then cuts and keeps
    // as the setting says.
    void Apply(const CRasterSetting& setting);
    const CRasterSetting& Setting() const { return m_setting; }

    // Only the cells of the setting's clip are made (CStripClip).
    void KeepClipped();
    // Every cell is made: coverage kept to be replayed elsewhere.
    void KeepAll();

    void Reset() { m_raster.reset(); }

    // The rasteriser's add_path, with the coordinates set before the first
    // read: sources such as agg::ellipse leave them alone on their closing
    // command, which GCC reports once the loop is inlined here.
    template <class Source> void Add(Source& source)
    {
        double x = 0, y = 0;
        source.rewind(0);
        for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y))
            m_raster.add_vertex(x, y, cmd);
    }
    // The source dashed 6 on, 3 off and stroked, its end shortened; only
    // the runs of it that can reach the clip: a long path costs what its
    // visible part costs. The markers, when given, see the source's points.
    template <class Source>
    void AddDashed(Source& source, double width, double shorten, agg::vcgen_markers_term* markers = nullptr);

    // The curve P1..P4 stroked, added to the emptied rasteriser: only its
    // stretches near the clip (a branch to a far-off topic may run for
    // thousands of pixels off the window).
    void AddBezierStroke(const double (&p)[8], double width);
    // The tapered body along the curve P1..P4, added to the emptied rasteriser.
    void AddTaperedBezier(const double (&p)[8]);
    // The dashed curve P1..P4 with its head at P4, added to the emptied
    // rasteriser; false when the curve stays off the clip (nothing added).
    bool AddDashedBezierArrow(const double (&p)[8], double width);

    // Calls `row` with each swept scanline of the setting's clip: the rows
    // off it would blend nothing. A row's spans come from its own cells
    // alone, so the rows swept come out the same.
    template <class Row> void SweepClipped(Row row)
    {
        if (!m_raster.rewind_scanlines())
            return;
        const int first = std::max(m_raster.min_y(), m_setting.clip[1]);
        const int last = std::min(m_raster.max_y(), m_setting.clip[3]);
        if (first > last || !m_raster.navigate_scanline(first))
            return;
        m_scanline.reset(m_raster.min_x(), m_raster.max_x());
        while (m_raster.sweep_scanline(m_scanline) && m_scanline.y() <= last)
            row(static_cast<const agg::scanline_u8&>(m_scanline));
    }
    // What sweeping the clip gives, kept (made at (0, 0)).
    void Capture(CKeptCoverage& kept);
    // Every row swept, kept as made at (x, y).
    void CaptureAll(CKeptCoverage& kept, int x, int y);

    // Whether a shape reaching `reach` round the point lies wholly inside
    // what the rasteriser keeps of a whole picture: then it is cut nowhere,
    // and its cells are the same wherever it stands there.
    bool UncutAt(double x, double y, double reach) const;
    // Whether the box, in the whole picture's coordinates, comes within
    // `margin` of the surface.
    bool NearSurface(double left, double top, double right, double bottom, double margin) const;
    // Whether the box, in the whole picture's coordinates, comes within
    // `margin` of the clip.
    bool NearClip(double left, double top, double right, double bottom, double margin) const;

private:
    // The clip in the whole picture's coordinates (right and bottom
    // excluded), grown by `margin`.
    agg::rect_d ClipInPicture(double margin) const;
    // The coverage swept last (m_swept) copied into kept at its size.
    void KeepSwept(CKeptCoverage& kept) const;

    // Clipped in doubles: far-off map coordinates would overflow the integer
    // subpixel form before an integer clipper saw them.
    agg::rasterizer_scanline_aa<CStripClip> m_raster;
    agg::scanline_u8 m_scanline;
    CRasterSetting m_setting;
    // What Capture sweeps, kept with its room from shape to shape.
    CKeptCoverage m_swept;
};
