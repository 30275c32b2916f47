// A picture drawn with AGG alone, as the canvas's pixels must come out: the
// shapes added are rasterised at once into a bottom-up 32-bit buffer that
// starts white, as a canvas without a strip fills it.
#pragma once

#include "support/TestSupport.h"

#include <agg_gamma_functions.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <vector>

class AggReference {
public:
    AggReference(int width, int height) : m_bits(static_cast<size_t>(width) * height, 0xFFFFFFFFu)
    {
        m_buffer.attach(reinterpret_cast<agg::int8u*>(m_bits.data()), width, height, -width * 4);
        m_renderer.reset_clipping(true);
        m_raster.gamma(agg::gamma_none());
        m_raster.clip_box(0, 0, width, height);
    }
    // The rasteriser's add_path, with the coordinates set before the first
    // read (agg::ellipse leaves them alone on its closing command).
    template <class Source> void Add(Source& source)
    {
        double x = 0, y = 0;
        source.rewind(0);
        for (unsigned cmd = source.vertex(&x, &y); !agg::is_stop(cmd); cmd = source.vertex(&x, &y))
            m_raster.add_vertex(x, y, cmd);
    }
    // Blue, opaque: the canvas's 0, 0, 256 at opacity 1.
    const std::vector<uint32_t>& Render()
    {
        agg::render_scanlines_aa_solid(m_raster, m_scanline, m_renderer, agg::rgba8(0, 0, 255, 255));
        return m_bits;
    }

private:
    std::vector<uint32_t> m_bits;
    agg::rendering_buffer m_buffer;
    agg::pixfmt_bgra32 m_pixels{m_buffer};
    agg::renderer_base<agg::pixfmt_bgra32> m_renderer{m_pixels};
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> m_raster;
    agg::scanline_u8 m_scanline;
};

// What the canvas's pictures are checked against the reference's with.
using testing_support::ComparePixels;
using testing_support::PixelComparison;
