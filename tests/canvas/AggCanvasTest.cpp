// Pixel probes of every primitive of the canvas, drawn into a bottom-up
// buffer. Each picture is also written out as a BMP (test output folder).
#include "CanvasBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// 0xAARRGGBB of an opaque pixel.
uint32_t Argb(int r, int g, int b)
{
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

struct Point {
    int x, y;
};

std::string Where(const char* what, Point p)
{
    return std::string(what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// One primitive: pixels that must be the full colour, anti-aliased edge
// pixels that must be neither white nor the full colour, and pixels that
// must stay white.
struct ProbeCase {
    const char* name;
    std::function<void(CAggCanvas&)> draw;
    uint32_t color;
    std::vector<Point> inside, edge, outside;
};

const COLORREF kBlue = RGB(0, 0, 255);
const uint32_t kBlueArgb = Argb(0, 0, 255);
const uint32_t kGreenArgb = Argb(0, 128, 0); // the workers get (0, 128, 0)

} // namespace

TEST(AggCanvasTest, AttachFillsWhiteAndRowZeroIsTheLastInMemory)
{
    CanvasBitmap bmp(7, 5);
    for (uint32_t px : bmp.bits())
        ASSERT_EQ(px, CanvasBitmap::White);
    bmp.canvas().FillRoundRect(0, 0, 7, 1, 0, kBlue, 1.0);
    EXPECT_EQ(bmp.bits()[4 * 7 + 3], kBlueArgb); // canvas row 0
    EXPECT_EQ(bmp.bits()[0], CanvasBitmap::White);
}

// A caller that fills the whole buffer itself (the map's paint fills it
// with its background) keeps its pixels: the canvas only draws over them.
TEST(AggCanvasTest, AttachWithoutFillKeepsThePixels)
{
    std::vector<uint32_t> bits(7 * 5, 0x00C0FFEEu);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), 7, 5, false);
    canvas.FillRoundRect(0, 0, 7, 1, 0, kBlue, 1.0);
    EXPECT_EQ(bits[4 * 7 + 3], kBlueArgb); // canvas row 0
    EXPECT_EQ(bits[0], 0x00C0FFEEu);
}

TEST(AggCanvasTest, EmptyBufferIsNeitherFilledNorDrawn)
{
    uint32_t sentinel = 0x12345678;
    CAggCanvas canvas;
    canvas.Attach(&sentinel, 0, 1);
    canvas.FillRoundRect(-10, -10, 10, 10, 0, kBlue, 1.0);
    canvas.DrawLine(0, 0, 5, 5, 3, kBlue, 1.0);
    EXPECT_EQ(sentinel, 0x12345678u);
}

// 255 is full intensity; 129..254 lose one on the way to 8 bits; 0..128 stay.
TEST(AggCanvasTest, ColoursConvertToEightBitChannels)
{
    struct {
        COLORREF color;
        uint32_t want;
    } cases[] = {
        {RGB(255, 0, 0), Argb(255, 0, 0)},
        {RGB(200, 128, 129), Argb(199, 128, 128)},
        {RGB(254, 192, 1), Argb(253, 191, 1)},
    };
    for (const auto& c : cases) {
        CanvasBitmap bmp(20, 20);
        bmp.canvas().FillRoundRect(2, 2, 18, 18, 0, c.color, 1.0);
        EXPECT_EQ(bmp.Pixel(10, 10), c.want) << std::hex << c.color;
    }
    CanvasBitmap bmp(20, 20);
    bmp.canvas().FillRoundRectRgb(2, 2, 18, 18, 0, 256, 200, 0, 1.0);
    EXPECT_EQ(bmp.Pixel(10, 10), Argb(255, 199, 0));
    // half opacity over white
    bmp.canvas().FillRoundRectRgb(2, 2, 18, 18, 0, 0, 0, 0, 0.5);
    EXPECT_EQ(bmp.Pixel(10, 10), Argb(127, 99, 0));
}

TEST(AggCanvasTest, PrimitivesInsideEdgeOutside)
{
    const ProbeCase cases[] = {
        {"line",
         [](CAggCanvas& c) { c.DrawLine(10, 20, 90, 20, 3, kBlue, 1.0); },
         kBlueArgb,
         {{50, 19}, {50, 20}},
         {{50, 18}, {50, 21}},
         {{50, 15}, {95, 20}}},
        {"rounded rectangle outline",
         [](CAggCanvas& c) { c.DrawRoundRect(20, 20, 80, 60, 8, 3, kBlue, 1.0); },
         kBlueArgb,
         {{19, 40}, {20, 40}, {50, 19}},
         {{18, 40}, {21, 40}},
         {{50, 40}, {19, 19}, {15, 40}}},
        {"filled rounded rectangle",
         [](CAggCanvas& c) { c.FillRoundRect(20.5, 20.5, 80.5, 60.5, 8, kBlue, 1.0); },
         kBlueArgb,
         {{50, 40}, {21, 40}},
         {{20, 40}, {50, 60}},
         {{18, 40}, {21, 21}, {82, 40}}},
        {"filled ellipse",
         [](CAggCanvas& c) { c.FillEllipseRgb(60, 40.5, 30, 10, 0, 0, 128, 0, 1.0); },
         kGreenArgb,
         {{60, 40}, {32, 40}},
         {{60, 50}, {60, 30}},
         {{60, 53}, {95, 40}, {31, 31}}},
        {"ellipse outline",
         [](CAggCanvas& c) { c.DrawEllipseRgb(60, 40, 30, 20, 0, 3, 0, 128, 0, 1.0); },
         kGreenArgb,
         {{89, 40}, {90, 40}},
         {{88, 40}, {91, 40}},
         {{60, 40}, {95, 40}}},
        {"bezier",
         [](CAggCanvas& c) { c.DrawBezier(10, 90, 10, 10, 110, 10, 110, 90, 3, kBlue, 1.0); },
         kBlueArgb,
         {{60, 29}, {60, 30}},
         {{60, 28}, {60, 31}},
         {{60, 25}, {60, 60}}},
        {"tapered branch body",
         [](CAggCanvas& c) { c.FillTaperedBezierRgb(20, 80, 50, 80, 70, 30, 100, 30, 0, 128, 0, 1.0); },
         kGreenArgb,
         {{47, 64}, {35, 74}},
         {{47, 67}},
         {{47, 70}, {47, 58}, {60, 80}}},
        {"dashed line",
         [](CAggCanvas& c) { c.DrawDashedLineRgb(10, 30.5, 110, 30.5, 4, 0, 0, 256, 1.0); },
         kBlueArgb,
         {{12, 30}, {21, 30}},
         {{12, 28}, {12, 32}},
         {{17, 30}, {26, 30}, {12, 25}}},
        {"dashed arrow curve",
         [](CAggCanvas& c) { c.DrawDashedBezierArrow(10, 50, 40, 50, 80, 50, 110, 50, 2, 0, 0, 256, 1.0); },
         kBlueArgb,
         {{12, 50}, {104, 51}, {106, 50}},
         {{104, 52}, {104, 47}, {108, 50}},
         {{17, 50}, {104, 45}, {112, 50}}},
        {"speech bubble",
         [](CAggCanvas& c) { c.DrawCurvedBox(30, 30, 60, 20, 20, 3, kBlue, 1.0); },
         kBlueArgb,
         {{60, 25}, {60, 26}, {25, 40}, {35, 54}},
         {{60, 24}, {60, 27}},
         {{60, 40}, {20, 40}, {23, 23}}},
    };
    for (const ProbeCase& c : cases) {
        CanvasBitmap bmp(120, 100);
        c.draw(bmp.canvas());
        std::string file = std::string("canvas-") + c.name;
        std::replace(file.begin(), file.end(), ' ', '-');
        bmp.Save(file.c_str());
        for (Point p : c.inside)
            EXPECT_EQ(bmp.Pixel(p.x, p.y), c.color) << Where(c.name, p) << " is not the full colour";
        for (Point p : c.edge) {
            EXPECT_NE(bmp.Pixel(p.x, p.y), c.color) << Where(c.name, p) << " is not anti-aliased";
            EXPECT_NE(bmp.Pixel(p.x, p.y), CanvasBitmap::White) << Where(c.name, p) << " is not drawn";
        }
        for (Point p : c.outside)
            EXPECT_EQ(bmp.Pixel(p.x, p.y), CanvasBitmap::White) << Where(c.name, p) << " is drawn";
    }
}

// The bubble's tail hangs below the bottom edge and leans left of its base.
TEST(AggCanvasTest, SpeechBubbleHasATail)
{
    CanvasBitmap bmp(120, 100);
    bmp.canvas().DrawCurvedBox(30, 30, 60, 20, 20, 1, kBlue, 1.0);
    EXPECT_GT(bmp.CountInk(40, 57, 46, 61), 0);
    EXPECT_EQ(bmp.CountInk(47, 58, 120, 100), 0);
    EXPECT_EQ(bmp.CountInk(0, 56, 39, 100), 0);
}

// Each of the three segments starts its own 6-on, 3-off pattern: the first
// segment is 32 long and ends 5 units into a dash, so a pattern carried on
// would leave a gap 1 to 4 units into the second.
TEST(AggCanvasTest, DashedPolylineRestartsThePatternPerSegment)
{
    CanvasBitmap bmp(120, 100);
    bmp.canvas().DrawDashedPolylineRgb(10, 20, 42, 20, 42, 80, 100, 80, 4, 0, 0, 256, 1.0);
    bmp.Save("canvas-dashed-polyline");
    EXPECT_EQ(bmp.Pixel(12, 20), kBlueArgb);
    EXPECT_EQ(bmp.Pixel(26, 20), CanvasBitmap::White); // gap of the first segment
    EXPECT_EQ(bmp.Pixel(41, 22), kBlueArgb);           // start of the second
    EXPECT_EQ(bmp.Pixel(41, 28), CanvasBitmap::White); // its first gap
    EXPECT_EQ(bmp.Pixel(44, 80), kBlueArgb);           // start of the third
}

// The dashed outline is drawn in the same colour as the solid one: 0xC0C0C0
// at half opacity, 192 becoming 191, blended over white.
TEST(AggCanvasTest, DashedRoundRectMatchesTheSolidColour)
{
    CanvasBitmap solid(120, 100), dashed(120, 100);
    solid.canvas().DrawRoundRect(20, 20, 100, 80, 5, 2, RGB(192, 192, 192), 0.5);
    dashed.canvas().DrawDashedRoundRect(20, 20, 100, 80, 5, 2, RGB(192, 192, 192), 0.5);
    dashed.Save("canvas-dashed-round-rect");
    const uint32_t grey = Argb(223, 223, 223);
    EXPECT_EQ(solid.Pixel(60, 19), grey);
    int on = 0, off = 0;
    for (int x = 30; x < 90; ++x) {
        ASSERT_EQ(solid.Pixel(x, 19), grey);
        const uint32_t px = dashed.Pixel(x, 19);
        on += px == grey ? 1 : 0;
        off += px == CanvasBitmap::White ? 1 : 0;
    }
    EXPECT_GT(on, 25);
    EXPECT_GT(off, 10);
}

// With no step count the ellipse takes as many as its radii need: 11 for a
// circle of radius 3.
TEST(AggCanvasTest, AutomaticEllipseSteps)
{
    CanvasBitmap automatic(20, 20), eleven(20, 20), five(20, 20);
    automatic.canvas().FillEllipseRgb(10, 10, 3, 3, 0, 0, 0, 0, 1.0);
    eleven.canvas().FillEllipseRgb(10, 10, 3, 3, 11, 0, 0, 0, 1.0);
    five.canvas().FillEllipseRgb(10, 10, 3, 3, 5, 0, 0, 0, 1.0);
    EXPECT_EQ(automatic.bits(), eleven.bits());
    EXPECT_NE(automatic.bits(), five.bits());
}

// Both ends of a vertical chord share an x: instead of a slope of 1/0 (a
// control point thrown out to infinity, the body swelling into a sail) the
// body is as thin as that of a flat chord.
TEST(AggCanvasTest, TaperedBodyWithVerticalChord)
{
    CanvasBitmap bmp(120, 100);
    bmp.canvas().FillTaperedBezierRgb(60, 90, 90, 90, 30, 10, 60, 10, 0, 128, 0, 1.0);
    bmp.Save("canvas-tapered-vertical");
    const int ink = bmp.CountInk(0, 0, 120, 100);
    EXPECT_GT(ink, 50);
    EXPECT_LT(ink, 300);
    EXPECT_EQ(bmp.CountInk(0, 0, 120, 5), 0);
    EXPECT_EQ(bmp.CountInk(0, 95, 120, 100), 0);
}

// Far-off geometry costs nothing and draws nothing inside.
TEST(AggCanvasTest, GeometryOutsideTheBufferIsClipped)
{
    CanvasBitmap bmp(50, 50);
    bmp.canvas().DrawLine(-1e6, -1e6, -1e6 + 10, -1e6, 5, kBlue, 1.0);
    bmp.canvas().FillRoundRect(60, 60, 1e7, 1e7, 0, kBlue, 1.0);
    EXPECT_EQ(bmp.CountInk(0, 0, 50, 50), 0);
    bmp.canvas().DrawLine(-1e6, 25, 1e6, 25, 2, kBlue, 1.0);
    EXPECT_EQ(bmp.Pixel(0, 24), kBlueArgb);
    EXPECT_EQ(bmp.Pixel(49, 25), kBlueArgb);
}
