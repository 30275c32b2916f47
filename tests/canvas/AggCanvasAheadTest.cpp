// Branches and relationship lines rasterised ahead on the canvas's thread:
// what they blend must be, pixel for pixel, what drawing them at once
// blends, in their turn among the other drawings, under every setting of
// the canvas; a shape prepared under another setting, or never drawn,
// leaves nothing. So it must be whichever road draws them: the thread, the
// paint itself, or the paint alone when no thread can be started.
#include "AheadRoad.h"

#include "canvas/CAggCanvas.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bits = std::vector<uint32_t>;

const int W = 220;
const int H = 160;

enum Kind { LINE, BRANCH, BODY };

struct Line {
    Kind kind;
    double p[8];
    double width;
    int r, g, b;
    double opacity;
};

// Crossing lines, one far longer than the surface, one half transparent,
// one that stays off it, and one drawn twice over; a branch from far off
// and a central branch's curve and body, on the same points.
const Line kLines[] = {
    {LINE, {-3000, -900, -400, 800, 300, -600, 150, 90}, 2.0, 256, 0, 0, 1.0},
    {LINE, {10, 150, 60, 20, 160, 140, 210, 10}, 2.0, 0, 0, 256, 0.5},
    {LINE, {-500, 400, -300, 500, -200, 450, -100, 600}, 2.0, 0, 256, 0, 1.0},
    {LINE, {200, 150, 120, 60, 100, 40, 20, 20}, 3.0, 0, 128, 0, 1.0},
    {LINE, {200, 150, 120, 60, 100, 40, 20, 20}, 3.0, 0, 128, 0, 1.0},
    {BRANCH, {-20, -5000, 90, -5000, 90, 70, 200, 70}, 2.0, 0, 128, 128, 1.0},
    {BRANCH, {110, 80, 110, 80, 150, 140, 210, 140}, 2.0, 200, 100, 0, 1.0},
    {BODY, {110, 80, 110, 80, 150, 140, 210, 140}, 0.0, 200, 100, 0, 1.0},
};

void DrawLine(CAggCanvas& c, const Line& line)
{
    const double* p = line.p;
    if (line.kind == LINE)
        c.DrawDashedBezierArrow(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], line.width, line.r, line.g,
                                line.b, line.opacity);
    else if (line.kind == BRANCH)
        c.DrawBezierRgb(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], line.width, line.r, line.g, line.b,
                        line.opacity);
    else
        c.FillTaperedBezierRgb(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], line.r, line.g, line.b,
                               line.opacity);
}

void PrepareLine(CAggCanvas& c, const Line& line)
{
    const double* p = line.p;
    if (line.kind == LINE)
        c.PrepareDashedBezierArrow(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], line.width);
    else if (line.kind == BRANCH)
        c.PrepareBezier(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], line.width);
    else
        c.PrepareTaperedBezier(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// Every line handed to the canvas's thread.
void PrepareAll(CAggCanvas& c)
{
    for (const Line& line : kLines)
        PrepareLine(c, line);
    c.StartPrepared();
}

// What lies under the lines, drawn between their preparing and drawing.
void DrawUnder(CAggCanvas& c)
{
    c.FillRoundRectRgb(40, 30, 180, 120, 8, 256, 256, 0, 1.0);
    c.DrawBezierRgb(0, 80, 80, 0, 140, 160, 220, 80, 2.0, 128, 0, 128, 1.0);
}

struct Setting {
    const char* name;
    std::function<void(CAggCanvas&, Bits&)> attach;
};

const Setting kSettings[] = {
    {"whole buffer", [](CAggCanvas& c, Bits& bits) { c.Attach(bits.data(), W, H); }},
    {"clip",
     [](CAggCanvas& c, Bits& bits) {
         c.Attach(bits.data(), W, H);
         const RECT clip = {30, 25, 170, 101};
         c.SetClip(clip);
     }},
    {"strip",
     [](CAggCanvas& c, Bits& bits) {
         c.SetStrip(37, 400);
         c.Attach(bits.data(), W, H);
     }},
    {"cut margin",
     [](CAggCanvas& c, Bits& bits) {
         c.SetCutMargin(64);
         c.Attach(bits.data(), W, H);
     }},
};

// "" when equal, else how many pixels differ and where.
std::string Compare(const Bits& expected, const Bits& actual)
{
    return testing_support::ComparePixels(expected, actual, W, testing_support::PixelRows::BottomUp)
        .Describe();
}

Bits DrawnAtOnce(const Setting& setting, const std::vector<Line>& lines)
{
    Bits bits(static_cast<size_t>(W) * H);
    CAggCanvas canvas;
    setting.attach(canvas, bits);
    DrawUnder(canvas);
    for (const Line& line : lines)
        DrawLine(canvas, line);
    return bits;
}

Bits DrawnAtOnce(const Setting& setting)
{
    return DrawnAtOnce(setting, std::vector<Line>(std::begin(kLines), std::end(kLines)));
}

// Under every setting, the lines prepared ahead come out as drawn at once;
// `drawn` is called once they are drawn, before the canvas goes.
void ExpectPreparedAsDrawnAtOnce(const std::function<void()>& drawn = [] {})
{
    for (const Setting& setting : kSettings) {
        Bits bits(static_cast<size_t>(W) * H);
        CAggCanvas canvas;
        setting.attach(canvas, bits);
        PrepareAll(canvas);
        DrawUnder(canvas);
        for (const Line& line : kLines)
            DrawLine(canvas, line);
        const Bits expected = DrawnAtOnce(setting);
        EXPECT_EQ(Compare(expected, bits), "") << setting.name;
        EXPECT_NE(expected, Bits(expected.size(), 0xFFFFFFFFu)) << setting.name;
        drawn();
    }
}

// One line drawn alone on a buffer of its own.
Bits DrawnAlone(const Line& line)
{
    Bits bits(static_cast<size_t>(W) * H);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), W, H);
    DrawLine(canvas, line);
    return bits;
}

// The same with every line drawn by the one road: the thread, or the paint.
void ExpectOneRoadDrawsAll(AheadRoad::Road nRoad, bool bByThread)
{
    AheadRoad road(nRoad);
    ExpectPreparedAsDrawnAtOnce();
    EXPECT_EQ(road.GaveUp(), 0);
    EXPECT_EQ(road.ThreadDrew(), bByThread);
    EXPECT_EQ(road.CanvasDrew(), !bByThread);
}

} // namespace

TEST(AggCanvasAheadTest, LinesPreparedAheadBlendAsLinesDrawnAtOnce)
{
    ExpectPreparedAsDrawnAtOnce();
}

TEST(AggCanvasAheadTest, LinesTheThreadRasterisedBlendAsLinesDrawnAtOnce)
{
    ExpectOneRoadDrawsAll(AheadRoad::ThreadDrawsAll, true);
}

TEST(AggCanvasAheadTest, LinesThePaintTookOverBlendAsLinesDrawnAtOnce)
{
    ExpectOneRoadDrawsAll(AheadRoad::CanvasDrawsAll, false);
}

// The thread kept inside a shape until the lines are dropped: the paint
// draws that one too, and the lines after it, without waiting for it; a
// canvas that leaves its lines undrawn lets them go at once as well.
TEST(AggCanvasAheadTest, APaintDrawsOnWhileTheThreadIsHeldInsideAShape)
{
    AheadRoad road(AheadRoad::ThreadHeldInShape);
    ExpectPreparedAsDrawnAtOnce([&] {
        EXPECT_EQ(road.GaveUp(), 0) << "the paint waited for the thread";
        road.LetGo();
    });
    EXPECT_TRUE(road.ThreadDrew());
    EXPECT_TRUE(road.CanvasDrew());

    Bits bits(static_cast<size_t>(W) * H);
    Bits other(static_cast<size_t>(W) * H);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), W, H);
    PrepareAll(canvas);
    // the lines dropped, and drawing on elsewhere, with the thread still
    // inside its shape
    canvas.Attach(other.data(), W, H);
    EXPECT_EQ(road.GaveUp(), 0) << "the drop waited for the thread";
    DrawLine(canvas, kLines[1]);
    road.LetGo();
    EXPECT_EQ(Compare(DrawnAlone(kLines[1]), other), "");
    EXPECT_EQ(bits, Bits(bits.size(), 0xFFFFFFFFu));
}

// One canvas painting one picture after another, each under its own
// setting: every paint's lines come out as drawn at once, whatever the
// paints before it left.
TEST(AggCanvasAheadTest, PaintAfterPaintLinesBlendAsLinesDrawnAtOnce)
{
    CAggCanvas canvas;
    for (int round = 0; round < 2; ++round) {
        for (const Setting& setting : kSettings) {
            Bits bits(static_cast<size_t>(W) * H);
            canvas.SetStrip(0, 0);
            canvas.SetCutMargin(0);
            setting.attach(canvas, bits);
            PrepareAll(canvas);
            DrawUnder(canvas);
            for (const Line& line : kLines)
                DrawLine(canvas, line);
            canvas.Attach(nullptr, 0, 0);
            EXPECT_EQ(Compare(DrawnAtOnce(setting), bits), "") << setting.name << ", round " << round;
        }
    }
}

// The thread held inside a shape of one paint while the canvas drops it
// and prepares the next under a clip: once let go, the thread finishes
// the old shape and goes on to the new paint's, and the new paint's lines
// come out as drawn at once there.
TEST(AggCanvasAheadTest, ANewPaintsLinesAreNotTheOnesAHeldThreadFinishes)
{
    AheadRoad road(AheadRoad::ThreadHeldInShape);
    Bits bits(static_cast<size_t>(W) * H);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), W, H);
    PrepareAll(canvas);
    const Setting& clipped = kSettings[1];
    Bits other(static_cast<size_t>(W) * H);
    clipped.attach(canvas, other);
    PrepareAll(canvas);
    road.LetGo();
    road.WaitHeldAgain();
    DrawUnder(canvas);
    for (const Line& line : kLines)
        DrawLine(canvas, line);
    road.LetGo();
    canvas.Attach(nullptr, 0, 0);
    EXPECT_EQ(road.GaveUp(), 0);
    EXPECT_EQ(Compare(DrawnAtOnce(clipped), other), "");
}

// No thread to be had: the paint draws every line itself, in its turn.
TEST(AggCanvasAheadTest, WithoutASecondThreadLinesAreDrawnInTheirTurn)
{
    AheadRoad road(AheadRoad::NoThread);
    ExpectPreparedAsDrawnAtOnce();
    EXPECT_FALSE(road.ThreadDrew());
}

// Prepared under one clip and drawn under another, a line is drawn as the
// new clip has it; one prepared and left undrawn shows in no later picture.
TEST(AggCanvasAheadTest, ALineDrawsAsTheSettingAtItsDrawingHasIt)
{
    Bits bits(static_cast<size_t>(W) * H);
    CAggCanvas canvas;
    canvas.Attach(bits.data(), W, H);
    PrepareAll(canvas);
    const RECT clip = {50, 40, 120, 90};
    canvas.SetClip(clip);
    DrawUnder(canvas);
    for (const Line& line : kLines)
        DrawLine(canvas, line);

    Bits expected(static_cast<size_t>(W) * H);
    CAggCanvas fresh;
    fresh.Attach(expected.data(), W, H);
    fresh.SetClip(clip);
    DrawUnder(fresh);
    for (const Line& line : kLines)
        DrawLine(fresh, line);
    EXPECT_EQ(Compare(expected, bits), "");

    // prepared, then the canvas goes to another buffer: nothing of the lines
    // comes with it, and drawing one there draws it there
    Bits other(static_cast<size_t>(W) * H);
    PrepareAll(canvas);
    canvas.Attach(other.data(), W, H);
    EXPECT_EQ(other, Bits(other.size(), 0xFFFFFFFFu));
    DrawLine(canvas, kLines[1]);
    EXPECT_EQ(Compare(DrawnAlone(kLines[1]), other), "");
}

// A canvas that keeps what its thread made paints picture after picture,
// each under its own setting, some with the lines where an earlier picture
// had them, some with them a pixel further or with only their ends moved:
// every picture's lines come out as drawn at once, whichever earlier
// picture made them.
TEST(AggCanvasAheadTest, LinesKeptFromEarlierPaintsBlendAsLinesDrawnAtOnce)
{
    AheadRoad road(AheadRoad::ThreadDrawsAll);
    CAggCanvas canvas;
    canvas.KeepPrepared(true);
    const struct {
        int setting;
        double shift; // added to the lines' points
        int from;     // to the coordinates from this one on
    } paints[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 9, 6},
                  {3, 0, 0}, {0, 0, 0}, {0, 9, 2}, {2, 0, 0}, {3, 1, 0}, {3, 0, 0}, {3, 9, 6}};
    for (const auto& paint : paints) {
        const Setting& setting = kSettings[paint.setting];
        Bits bits(static_cast<size_t>(W) * H);
        canvas.SetStrip(0, 0);
        canvas.SetCutMargin(0);
        setting.attach(canvas, bits);
        std::vector<Line> lines(std::begin(kLines), std::end(kLines));
        for (Line& line : lines)
            for (int i = paint.from; i < 8; ++i)
                line.p[i] += paint.shift;
        for (const Line& line : lines)
            PrepareLine(canvas, line);
        canvas.StartPrepared();
        DrawUnder(canvas);
        for (const Line& line : lines)
            DrawLine(canvas, line);
        canvas.Attach(nullptr, 0, 0);
        EXPECT_EQ(Compare(DrawnAtOnce(setting, lines), bits), "")
            << setting.name << ", moved " << paint.shift << " from coordinate " << paint.from;
    }
    EXPECT_EQ(road.GaveUp(), 0);
    EXPECT_TRUE(road.ThreadDrew());
}
