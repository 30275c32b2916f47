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

namespace {

// Long strokes at odd slopes, up and down, in and out of every side of a
// 300 x 200 surface and far past it, dashed ones among them; a knob, so that its coverage is first
// kept while a clip stands; branches bending through the surface.
void DrawLongScene(CAggCanvas& c)
{
    c.DrawLine(-2500.3, -900.6, 2900.2, 1300.9, 2.0, RGB(200, 0, 0), 1.0);
    c.DrawLine(3100.7, -410.1, -1700.4, 620.3, 3.0, RGB(0, 150, 0), 1.0);
    c.DrawLine(-90.25, 171.5, 401.5, 18.75, 2.0, RGB(0, 0, 200), 0.7);
    c.DrawLine(151.5, -3000, 151.5, 3000, 2.0, RGB(90, 0, 90), 1.0);
    c.DrawBezier(-800, 2500, 100, -40, 250, 260, 1200, -2200, 2.0, RGB(20, 20, 20), 1.0);
    c.DrawBezier(40, 100, 170, 100, 170, -9000, 300, -9000, 2.0, RGB(0, 90, 160), 1.0);
    c.FillTaperedBezierRgb(150, 100, 60, 100, 60, 4000, -400, 4000, 40, 90, 200, 1.0);
    c.DrawDashedBezierArrow(-1900, -700, 400, 900, -300, -500, 2100, 1500, 2.0, 256, 0, 256, 1.0);
    c.DrawRoundRect(-60.5, 30.5, 360.5, 170.5, 10.0, 2.0, RGB(0, 0, 255), 1.0);
    c.DrawDashedRoundRect(-40.25, 12.5, 333.75, 188.5, 8.0, 1.0, RGB(160, 60, 0), 1.0);
    c.DrawDashedLineRgb(-1200.5, 190.25, 1500.5, -30.75, 1.0, 0, 120, 120, 1.0);
    c.DrawEllipseRgb(120, 80, 5, 5, 1000, 1, 128, 40, 0, 1.0);
    // branches as the map draws them: level out of the knob, bend, level
    // into the child's side, in and out of the clips
    c.DrawBezier(30, 60, 95, 60, 95, 185, 160, 185, 2.0, RGB(0, 120, 40), 1.0);
    c.DrawBezier(270, 190, 205, 190, 205, 8, 140, 8, 2.0, RGB(120, 0, 120), 1.0);
    c.DrawBezier(10, 100, 150, 100, 150, -2600, 290, -2600, 2.0, RGB(60, 60, 160), 1.0);
}

// The surface drawn with the clip (none when empty) after the canvas drew
// with the clips before it.
std::vector<uint32_t> DrawClipped(CAggCanvas& canvas, const RECT& clip)
{
    std::vector<uint32_t> bits(300 * 200);
    canvas.SetCutMargin(2048);
    canvas.Attach(bits.data(), 300, 200);
    if (clip.right > clip.left)
        canvas.SetClip(clip);
    DrawLongScene(canvas);
    canvas.Attach(nullptr, 0, 0);
    canvas.SetCutMargin(0);
    return bits;
}

} // namespace

// A window's paint of part of it draws only the shapes' pixels inside the
// part, and those exactly as a paint of the whole window draws them,
// however far the shapes run past the part, on any side of it.
TEST(AggCanvasRedrawTest, AClippedDrawingIsTheWholeDrawingInsideTheClipAndNothingOutside)
{
    struct Case {
        const char* name;
        RECT clip;
    };
    const Case cases[] = {
        {"a box inside", {37, 23, 113, 91}},   {"the bottom rows", {0, 150, 300, 200}},
        {"the top rows", {0, 0, 300, 41}},     {"the right columns", {251, 0, 300, 200}},
        {"the left columns", {0, 0, 19, 200}}, {"one column", {150, 0, 151, 200}},
        {"one row", {0, 99, 300, 100}},        {"past the left side", {-20, 20, 15, 40}},
        {"the knob's half", {0, 0, 120, 200}}, {"outside the surface", {400, 300, 500, 400}},
    };
    CAggCanvas first;
    const std::vector<uint32_t> whole = DrawClipped(first, RECT{0, 0, 0, 0});
    CAggCanvas canvas; // the same canvas through every clip
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> clipped = DrawClipped(canvas, c.clip);
        int inside = 0, differing = 0, drawnOutside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const size_t i = static_cast<size_t>(199 - y) * 300 + static_cast<size_t>(x);
                if (x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom) {
                    inside += whole[i] != 0xFFFFFFFFu ? 1 : 0;
                    differing += clipped[i] != whole[i] ? 1 : 0;
                } else {
                    drawnOutside += clipped[i] != 0xFFFFFFFFu ? 1 : 0;
                }
            }
        }
        if (c.clip.right <= 300) {
            EXPECT_GT(inside, 0);
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(drawnOutside, 0);
    }
    // the knob's coverage kept under a clip draws the whole knob elsewhere
    CAggCanvas fresh;
    EXPECT_EQ(
        ComparePixels(DrawClipped(fresh, RECT{0, 0, 0, 0}), DrawClipped(canvas, RECT{0, 0, 0, 0})).differing,
        0);
}
