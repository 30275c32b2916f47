// Text laid along a curve: Chinese glyphs from the system's fonts, read as
// outlines through a memory DC (no window or display needed).
#include "CanvasBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Vec {
    double x, y;
};

struct Cubic {
    Vec p1, p2, p3, p4;

    Vec At(double t) const
    {
        const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * t * (1 - t) * (1 - t), c = 3 * t * t * (1 - t),
                     d = t * t * t;
        return {a * p1.x + b * p2.x + c * p3.x + d * p4.x, a * p1.y + b * p2.y + c * p3.y + d * p4.y};
    }
    // Unit normal on the side text stands on (left of the direction of travel).
    Vec Up(double t) const
    {
        const double e = 1e-4;
        const Vec a = At(t - e), b = At(t + e);
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return {dy / len, -dx / len};
    }
};

class MemoryDC {
public:
    MemoryDC() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~MemoryDC() { DeleteDC(m_dc); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

const char kFace[] = "宋体";

std::string Repeat(const char* s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Ink pixels in the 9 x 9 box round a point.
int InkAround(const CanvasBitmap& bmp, Vec p)
{
    const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
    return bmp.CountInk(x - 4, y - 4, x + 5, y + 5);
}

// The rows [top, bottom] that hold ink.
std::pair<int, int> InkRows(const CanvasBitmap& bmp)
{
    int top = bmp.height(), bottom = -1;
    for (int y = 0; y < bmp.height(); ++y)
        if (bmp.CountInk(0, y, bmp.width(), y + 1) > 0) {
            top = std::min(top, y);
            bottom = y;
        }
    return {top, bottom};
}

void Draw(CanvasBitmap& bmp, const Cubic& c, const std::string& text, std::vector<int> widths, HDC dc,
          double opacity = 1.0)
{
    bmp.canvas().DrawTextOnBezier(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, c.p4.x, c.p4.y, 256, 0, 0,
                                  opacity, text.c_str(), widths.data(), static_cast<int>(widths.size()), dc,
                                  kFace);
}

// A straight curve along y = 100 from x = 10, of the given length.
Cubic Straight(double length)
{
    return {{10, 100}, {10 + length / 3, 100}, {10 + 2 * length / 3, 100}, {10 + length, 100}};
}

} // namespace

// On an arch, the glyphs near each end stand on the outside of the curve,
// turned with it: left of the rising start, right of the falling end.
TEST(TextOnCurveTest, ChineseGlyphsFollowTheCurve)
{
    MemoryDC dc;
    CanvasBitmap bmp(320, 200);
    bmp.canvas().SetTextScale(300); // 30-pixel glyphs
    const Cubic arch = {{20, 180}, {60, 20}, {260, 20}, {300, 180}};
    Draw(bmp, arch, Repeat("思维导图", 4), {}, dc);
    bmp.Save("text-on-arch");
    for (double t : {0.08, 0.92}) {
        const Vec p = arch.At(t), up = arch.Up(t);
        EXPECT_GT(InkAround(bmp, {p.x + 15 * up.x, p.y + 15 * up.y}), 5) << "no glyph over t = " << t;
        EXPECT_EQ(InkAround(bmp, {p.x - 15 * up.x, p.y - 15 * up.y}), 0) << "ink under t = " << t;
    }
    EXPECT_LT(arch.Up(0.08).x, -0.9); // the probes really are beside the curve, not above it
    EXPECT_GT(arch.Up(0.92).x, 0.9);
    bool full = false;
    for (int y = 0; y < bmp.height() && !full; ++y)
        for (int x = 0; x < bmp.width() && !full; ++x)
            full = bmp.Pixel(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(full) << "no pixel in the full colour";
}

// 100 characters are 100 UTF-16 units: all of them are drawn.
TEST(TextOnCurveTest, LongLabelsConvertInFull)
{
    MemoryDC dc;
    CanvasBitmap bmp(1200, 160);
    Draw(bmp, Straight(1100), Repeat("图", 100), {}, dc);
    bmp.Save("text-long-label");
    EXPECT_GT(bmp.CountInk(10, 0, 110, 160), 50);
    EXPECT_GT(bmp.CountInk(10 + 640, 0, 10 + 990, 160), 50); // past the 63rd character
    EXPECT_GT(bmp.CountInk(10 + 990, 0, 10 + 1000, 160), 5); // the 100th
    EXPECT_EQ(bmp.CountInk(10 + 1002, 0, 1200, 160), 0);
}

// The zoom sets the height of the glyphs: 10 pixels at 100 %, 30 at 300 %.
TEST(TextOnCurveTest, ZoomScalesTheGlyphHeight)
{
    MemoryDC dc;
    int heights[2] = {};
    int i = 0;
    for (int scale : {100, 300}) {
        CanvasBitmap bmp(200, 160);
        bmp.canvas().SetTextScale(scale);
        Draw(bmp, Straight(180), "图", {}, dc);
        bmp.Save(("text-zoom-" + std::to_string(scale)).c_str());
        const std::pair<int, int> rows = InkRows(bmp);
        ASSERT_LT(rows.second, 100) << "glyphs stand above the curve";
        heights[i++] = rows.second - rows.first + 1;
    }
    EXPECT_GE(heights[0], 7);
    EXPECT_LE(heights[0], 11);
    EXPECT_GE(heights[1], heights[0] * 5 / 2);
    EXPECT_LE(heights[1], heights[0] * 7 / 2);
}

// A line narrower than the curve is centred on it; lines after a line feed
// go below the curve, one line height each, whether or not the caller
// measured their width.
TEST(TextOnCurveTest, LinesAreCentredAndStacked)
{
    MemoryDC dc;
    CanvasBitmap bmp(340, 220);
    bmp.canvas().SetTextScale(300);
    Draw(bmp, Straight(300), "上\n下\n三", {30, 30}, dc);
    bmp.Save("text-lines");
    // (300 - 30) / 2 = 135: the first line's glyph sits in x 145..175
    EXPECT_EQ(bmp.CountInk(0, 0, 143, 100), 0);
    EXPECT_EQ(bmp.CountInk(178, 0, 340, 100), 0);
    EXPECT_GT(bmp.CountInk(145, 65, 175, 100), 20);
    // second line: centred, baseline 29 below the curve
    EXPECT_GT(bmp.CountInk(145, 101, 175, 130), 20);
    // third line: no width given, starts at the curve's start, one more line down
    EXPECT_GT(bmp.CountInk(10, 134, 40, 165), 20);
    EXPECT_EQ(bmp.CountInk(100, 134, 340, 220), 0);
}

// Text longer than the curve stops at the first glyph that would start past
// its end.
TEST(TextOnCurveTest, TextPastTheEndIsCut)
{
    MemoryDC dc;
    CanvasBitmap bmp(300, 160);
    Draw(bmp, Straight(100), Repeat("思", 20), {}, dc);
    EXPECT_GT(bmp.CountInk(90, 0, 110, 160), 10);
    EXPECT_EQ(bmp.CountInk(10 + 100 + 12, 0, 300, 160), 0);
}

TEST(TextOnCurveTest, NothingWithoutTextDCOrHeight)
{
    MemoryDC dc;
    CanvasBitmap bmp(200, 160);
    Draw(bmp, Straight(180), "", {}, dc);
    Draw(bmp, Straight(180), "图", {}, nullptr);
    bmp.canvas().SetTextScale(5); // under one pixel high
    Draw(bmp, Straight(180), "图", {}, dc);
    EXPECT_EQ(bmp.CountInk(0, 0, 200, 160), 0);
}

// A label drawn strip by strip comes out as the label drawn whole: a glyph
// left out of a strip is one that would leave no pixel on it, whichever way
// the curve turns it, however far off the curve its line stands and past
// either end of the curve. One-row strips leave out all but the glyphs
// crossing the row.
TEST(TextOnCurveTest, StripsOfALabelMakeTheLabelDrawnWhole)
{
    const int width = 320, height = 240;
    struct Case {
        const char* name;
        Cubic curve;
        const char* text;
        std::vector<int> widths;
        int scale;
    };
    const Case cases[] = {
        {"arch, three lines centred",
         {{20, 230}, {60, 10}, {260, 10}, {300, 230}},
         "思维导图思维导图\n第二行文字\n第三行",
         {160, 100, 60},
         200},
        {"steep S read upwards",
         {{150, 235.5}, {40, 160}, {260, 80}, {120.25, 5}},
         "关联线的标签文字很长",
         {},
         300},
        {"label longer than its short curve",
         {{100, 120}, {130, 100}, {160, 140}, {190, 120}},
         "很长的标签超过曲线\n第二行",
         {400, 120},
         250},
        {"off the picture's sides",
         {{-200, 60}, {100, 300}, {300, -80}, {600, 180}},
         "左右两边都超出画面的标签",
         {},
         400},
    };
    MemoryDC dc;
    auto draw = [&](const Case& c, int rows) {
        std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
        CAggCanvas canvas;
        canvas.SetTextScale(c.scale);
        const int step = rows > 0 ? rows : height;
        for (int top = 0; top < height; top += step) {
            const int n = std::min(step, height - top);
            std::vector<uint32_t> strip(static_cast<size_t>(width) * n);
            canvas.SetStrip(rows > 0 ? top : 0, rows > 0 ? height : 0);
            canvas.Attach(strip.data(), width, static_cast<unsigned>(n));
            const Cubic& k = c.curve;
            canvas.DrawTextOnBezier(k.p1.x, k.p1.y, k.p2.x, k.p2.y, k.p3.x, k.p3.y, k.p4.x, k.p4.y, 256, 0, 0,
                                    1.0, c.text, c.widths.data(), static_cast<int>(c.widths.size()), dc,
                                    kFace);
            // strip row r (from the top) is picture row top + r
            for (int r = 0; r < n; ++r)
                std::copy_n(strip.begin() + static_cast<ptrdiff_t>(n - 1 - r) * width, width,
                            bits.begin() + static_cast<ptrdiff_t>(height - 1 - top - r) * width);
        }
        return bits;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> whole = draw(c, 0);
        ASSERT_GT(std::count_if(whole.begin(), whole.end(), [](uint32_t p) { return p != 0xFFFFFFFFu; }),
                  200);
        for (int rows : {1, 6, 29}) {
            const std::vector<uint32_t> strips = draw(c, rows);
            int differing = 0;
            for (size_t i = 0; i < whole.size(); ++i)
                differing += whole[i] != strips[i] ? 1 : 0;
            EXPECT_EQ(differing, 0) << "strips of " << rows << " rows";
        }
    }
}
