// A picture drawn strip by strip comes out as the picture drawn whole: the
// canvas cuts shapes where the whole picture would, never at a strip's edge.
#include "canvas/CAggCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kStripWidth = 160;
const int kStripHeight = 240;

// Shapes that cross many rows, with slopes whose cuts would be rounded:
// curves, a tapered body, an ellipse, dashes, a round frame, a curved box,
// moved up by dy (a strip's top).
void DrawScene(CAggCanvas& c, double dy)
{
    c.DrawBezier(5.5, 3.2 + dy, 80.7, 3.2 + dy, 40.1, 230.9 + dy, 150.3, 236.6 + dy, 2.0, RGB(200, 30, 60),
                 1.0);
    c.FillTaperedBezierRgb(150, 10 + dy, 100, 10 + dy, 60, 200 + dy, 12, 220 + dy, 40, 90, 200, 1.0);
    c.DrawEllipseRgb(80, 120 + dy, 70, 105, 0, 1.5, 0, 128, 0, 1.0);
    c.DrawDashedLineRgb(3.3, 237.1 + dy, 157.9, 1.7 + dy, 1.0, 100, 100, 100, 1.0);
    c.DrawRoundRect(20.5, 40.25 + dy, 140.75, 190.5 + dy, 10.0, 2.0, RGB(0, 0, 255), 0.6);
    c.DrawCurvedBox(30, 60 + dy, 90, 100, 20, 1.0, RGB(120, 60, 0), 1.0);
    c.DrawDashedBezierArrow(150, 230 + dy, 20, 200 + dy, 140, 40 + dy, 10, 12 + dy, 1.0, 256, 0, 256, 1.0);
    // reaching past the picture's sides, as far-off topics' branches do
    c.DrawBezier(-300, -50 + dy, 100, 30 + dy, 60, 400 + dy, 500, 260 + dy, 2.0, RGB(10, 10, 10), 1.0);
}

std::vector<uint32_t> Whole()
{
    std::vector<uint32_t> bits(static_cast<size_t>(kStripWidth) * kStripHeight);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), kStripWidth, kStripHeight);
    DrawScene(canvas, 0);
    return bits;
}

// The picture's rows from strips of the given height, in bottom-up order as
// the whole buffer keeps them.
std::vector<uint32_t> InStrips(int rows)
{
    std::vector<uint32_t> bits(static_cast<size_t>(kStripWidth) * kStripHeight);
    CAggCanvas canvas;
    for (int top = 0; top < kStripHeight; top += rows) {
        const int n = std::min(rows, kStripHeight - top);
        std::vector<uint32_t> strip(static_cast<size_t>(kStripWidth) * n);
        canvas.SetStrip(top, kStripHeight);
        canvas.Attach(strip.data(), kStripWidth, static_cast<unsigned>(n));
        DrawScene(canvas, 0);
        // strip row r (from the top) is picture row top + r
        for (int r = 0; r < n; ++r)
            std::copy_n(strip.begin() + static_cast<ptrdiff_t>(n - 1 - r) * kStripWidth, kStripWidth,
                        bits.begin() + static_cast<ptrdiff_t>(kStripHeight - 1 - top - r) * kStripWidth);
    }
    canvas.SetStrip(0, 0);
    return bits;
}

} // namespace

TEST(AggCanvasStripTest, StripsMakeThePictureDrawnWhole)
{
    const std::vector<uint32_t> whole = Whole();
    for (int rows : {1, 2, 3, 7, 16, 61, 239}) {
        const std::vector<uint32_t> strips = InStrips(rows);
        int differing = 0;
        std::string first;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != strips[i] && differing++ == 0)
                first = "(" + std::to_string(i % kStripWidth) + ", " +
                        std::to_string(kStripHeight - 1 - static_cast<int>(i / kStripWidth)) + ")";
        EXPECT_EQ(differing, 0) << "strips of " << rows << " rows, first at " << first;
    }
}

// After the strips the canvas draws on a whole buffer again.
TEST(AggCanvasStripTest, EndingTheStripsCutsAtTheBufferAgain)
{
    CAggCanvas canvas;
    std::vector<uint32_t> strip(static_cast<size_t>(kStripWidth) * 10);
    canvas.SetStrip(100, kStripHeight);
    canvas.Attach(strip.data(), kStripWidth, 10);
    canvas.SetStrip(0, 0);
    std::vector<uint32_t> bits(static_cast<size_t>(kStripWidth) * kStripHeight);
    canvas.Attach(bits.data(), kStripWidth, kStripHeight);
    DrawScene(canvas, 0);
    EXPECT_EQ(bits, Whole());
}
