// Ellipses as the map strokes and fills them (knobs of a thousand points,
// small dots, the central topic's outline): the canvas keeps the cosines
// and sines of its circles and the coverage of the ellipses it drew, and
// its pixels must be those of agg::ellipse stroked or filled, with no
// tolerance, wherever the same ellipse is drawn again.
#include "AggReference.h"
#include "canvas/CAggCanvas.h"

#include <agg_conv_stroke.h>
#include <agg_ellipse.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const int kEllipseWidth = 200;
const int kEllipseHeight = 120;

struct EllipseCase {
    std::string name;
    double cx, cy, rx, ry;
    unsigned steps;
    double width; // 0: filled
};

std::vector<EllipseCase> Cases()
{
    std::vector<EllipseCase> cases = {
        {"knob", 40, 30, 5, 5, 1000, 1.0},
        {"dot in a knob", 40, 30, 3, 3, 60, 0},
        {"central topic outline", 100, 60, 75, 30, 10500, 2.0},
        {"automatic steps", 150.5, 20.25, 30, 12, 0, 1.5},
        {"filled, automatic steps", 20.75, 90.5, 14, 25, 0, 0},
        {"knob again, at a far-off centre", 199, 119, 5, 5, 1000, 1.0},
        {"across the left and top edges", 3, -2, 40, 20, 600, 2.0},
        // the same shapes at other whole-pixel centres, drawn again from
        // what the first drawing left the canvas
        {"knob elsewhere", 120, 81, 5, 5, 1000, 1.0},
        {"dot in a knob elsewhere", 7, 110, 3, 3, 60, 0},
        {"central topic outline elsewhere", 103, 59, 75, 30, 10500, 2.0},
        {"filled, automatic steps, elsewhere", 70.75, 60.5, 14, 25, 0, 0},
    };
    // more sizes than the canvas keeps circles for, then the first again
    for (unsigned steps = 3; steps < 40; steps += 2)
        cases.push_back(
            {"steps " + std::to_string(steps), 60.0 + steps * 3, 70, 9, 6, steps, steps % 4 ? 1.0 : 0});
    cases.push_back(cases.front());
    return cases;
}

} // namespace

TEST(AggCanvasEllipseTest, EllipsesAreAggEllipses)
{
    CAggCanvas canvas; // one canvas throughout, as a paint draws every knob
    for (const EllipseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> bits(static_cast<size_t>(kEllipseWidth) * kEllipseHeight);
        canvas.Attach(bits.data(), kEllipseWidth, kEllipseHeight);
        AggReference ref(kEllipseWidth, kEllipseHeight);
        agg::ellipse shape(c.cx, c.cy, c.rx, c.ry, c.steps);
        agg::conv_stroke<agg::ellipse> stroke(shape);
        stroke.width(c.width);
        if (c.width > 0) {
            canvas.DrawEllipseRgb(c.cx, c.cy, c.rx, c.ry, c.steps, c.width, 0, 0, 256, 1.0);
            ref.Add(stroke);
        } else {
            canvas.FillEllipseRgb(c.cx, c.cy, c.rx, c.ry, c.steps, 0, 0, 256, 1.0);
            ref.Add(shape);
        }
        const std::vector<uint32_t>& expected = ref.Render();
        const PixelComparison comparison = ComparePixels(expected, bits);
        EXPECT_GT(comparison.ink, 10);
        EXPECT_EQ(comparison.differing, 0);
    }
}
