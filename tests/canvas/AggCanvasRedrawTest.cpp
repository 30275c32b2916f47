// A canvas draws the same shapes again and again, paint after paint: each
// drawing must come out as a new canvas draws it, whatever the canvas drew
// before on surfaces of other sizes, cuts, clips or strips, in other colours
// or at other places.
#include "AggReference.h"
#include "canvas/CAggCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Pass {
    std::string name;
    int width, height;
    double cutMargin;
    RECT clip;    // all zero: no clip
    int stripTop; // -1: the whole picture
    int dx, dy;   // where the scene is moved to, in whole pixels
    int tint;     // varies the colours
};

// Branches reaching past the picture's sides, a tapered body, knobs, their
// dots and a central outline, as a paint of the map draws them.
void DrawScene(CAggCanvas& c, int dx, int dy, int tint)
{
    c.DrawBezier(-300 + dx, -50 + dy, 100 + dx, 30 + dy, 60 + dx, 400 + dy, 500 + dx, 260 + dy, 2.0,
                 RGB(10 + tint, 10, 10), 1.0);
    c.DrawBezier(80 + dx, 120 + dy, 40 + dx, 120 + dy, 40 + dx, 5000 + dy, 20 + dx, 5000 + dy, 2.0,
                 RGB(0, 0, 200 - tint), 1.0);
    c.FillTaperedBezierRgb(80 + dx, 120 + dy, 120 + dx, 120 + dy, 120 + dx, -3000 + dy, 150 + dx, -3000 + dy,
                           40 + tint, 90, 200, 1.0);
    for (int i = 0; i < 4; ++i) {
        const int x = 20 + 37 * i + dx;
        const int y = 30 + 41 * i + dy;
        c.DrawEllipseRgb(x, y, 5, 5, 1000, 1, 128, tint, 0, 1.0);
        c.FillEllipseRgb(x, y, 3.0, 3.0, 60, 128, tint, 0, 1.0);
    }
    c.DrawEllipseRgb(80 + dx, 120 + dy, 60, 25, 8500, 2, tint, 0, 128, 1.0);
}

std::vector<uint32_t> Draw(CAggCanvas& canvas, const Pass& pass)
{
    std::vector<uint32_t> bits(static_cast<size_t>(pass.width) * pass.height);
    canvas.SetCutMargin(pass.cutMargin);
    canvas.SetStrip(pass.stripTop < 0 ? 0 : pass.stripTop, pass.stripTop < 0 ? 0u : 400u);
    canvas.Attach(bits.data(), static_cast<unsigned>(pass.width), static_cast<unsigned>(pass.height));
    if (pass.clip.right > pass.clip.left)
        canvas.SetClip(pass.clip);
    DrawScene(canvas, pass.dx, pass.dy, pass.tint);
    canvas.Attach(nullptr, 0, 0);
    canvas.SetStrip(0, 0);
    canvas.SetCutMargin(0);
    return bits;
}

} // namespace

TEST(AggCanvasRedrawTest, EveryDrawingIsWhatANewCanvasDraws)
{
    const RECT none = {0, 0, 0, 0};
    const std::vector<Pass> passes = {
        {"first", 160, 240, 0, none, -1, 0, 0, 0},
        {"the same again", 160, 240, 0, none, -1, 0, 0, 0},
        {"in other colours", 160, 240, 0, none, -1, 0, 0, 60},
        {"cut further out", 160, 240, 2048, none, -1, 0, 0, 0},
        {"cut further out, again", 160, 240, 2048, none, -1, 0, 0, 0},
        {"on a smaller surface", 120, 200, 2048, none, -1, 0, 0, 0},
        {"on a taller surface", 120, 300, 2048, none, -1, 0, 0, 0},
        {"clipped", 160, 240, 2048, {30, 50, 110, 170}, -1, 0, 0, 0},
        {"moved by whole pixels", 160, 240, 2048, none, -1, 7, -5, 30},
        {"moved back", 160, 240, 2048, none, -1, 0, 0, 30},
        {"a strip of a taller picture", 160, 90, 0, none, 40, 0, 0, 0},
        {"the whole picture after the strip", 160, 240, 0, none, -1, 0, 0, 0},
    };
    CAggCanvas canvas;
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        const std::vector<uint32_t> drawn = Draw(canvas, pass);
        CAggCanvas fresh;
        const std::vector<uint32_t> expected = Draw(fresh, pass);
        const PixelComparison comparison = ComparePixels(expected, drawn);
        EXPECT_GT(comparison.ink, 100);
        EXPECT_EQ(comparison.differing, 0);
    }
}
