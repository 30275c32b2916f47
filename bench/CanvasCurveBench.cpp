// What the canvas's shapes cost a window's paint: relationship lines between
// topics far apart crossing a 1280 x 1024 surface (dashed with their heads,
// and their labels, mostly off the surface), the same curves stroked solid
// as long branches are, expand knobs (ellipses of a thousand points) and the
// surface's own fill; a branch and a topic's round frame as the map draws
// them. Geometry is cut 2,048 pixels outside the surface, as the window
// cuts it (the first argument, if given, is another margin). Straight
// curves have their control points close to their ends, as relationship
// lines are laid; bent ones have them dragged out sideways by half the
// reach. The branch is drawn again in a paint of part of the window.
// Prints microseconds per call; no pass or fail.
#include "bench/BenchMeasures.h"
#include "canvas/CAggCanvas.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int CX = 1280;
const int CY = 1024;

struct Curve {
    double p[8];
};

// Curves from far above the surface to far below it.
std::vector<Curve> CrossingCurves(double reach, bool bent)
{
    std::vector<Curve> curves;
    const double pull = bent ? reach / 2 : 40;
    for (int i = 0; i < 49; ++i) {
        const double x1 = -600 + 53.0 * i, y1 = -reach * (0.3 + 0.014 * i);
        const double x4 = 1900 - 41.0 * i, y4 = CY + reach * (0.9 - 0.013 * i);
        curves.push_back({{x1, y1, x1 + pull, y1 + 30, x4 - pull, y4 - 30, x4, y4}});
    }
    return curves;
}

template <class Draw> double PerCall(int calls, Draw draw)
{
    const double start = Seconds();
    for (int i = 0; i < calls; ++i)
        draw(i);
    return (Seconds() - start) / calls * 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const double margin = argc > 1 ? std::atof(argv[1]) : 2048.0;
    std::vector<unsigned> bits(static_cast<size_t>(CX) * CY);
    HDC dc = CreateCompatibleDC(nullptr);
    CAggCanvas canvas;
    canvas.SetCutMargin(margin);
    canvas.Attach(bits.data(), CX, CY);
    const int label[2] = {60, 0};
    std::printf("%10s %8s %10s %10s %10s\n", "reach px", "shape", "dashed us", "label us", "solid us");
    for (const bool bent : {false, true}) {
        for (double reach : {2000.0, 20000.0, 200000.0}) {
            const std::vector<Curve> curves = CrossingCurves(reach, bent);
            const int rounds = 20;
            const int n = static_cast<int>(curves.size());
            const double dashed = PerCall(rounds * n, [&](int i) {
                const double* p = curves[i % n].p;
                canvas.DrawDashedBezierArrow(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 2.0, 0, 0, 256,
                                             1.0);
            });
            const double text = PerCall(rounds * n, [&](int i) {
                const double* p = curves[i % n].p;
                canvas.DrawTextOnBezier(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0, 0, 256, 1.0,
                                        "新关联线", label, 1, dc, "宋体", 12);
            });
            const double solid = PerCall(rounds * n, [&](int i) {
                const double* p = curves[i % n].p;
                canvas.DrawBezierRgb(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 2.0, 0, 0, 256, 1.0);
            });
            std::printf("%10.0f %8s %10.1f %10.1f %10.1f\n", reach, bent ? "bent" : "straight", dashed, text,
                        solid);
        }
    }
    // A branch as the map draws it: from a topic's side, level out, bend,
    // level into the child's side, and the child's round frame; children
    // stacked 40 pixels apart, up to 600 pixels above and below the parent.
    const double branch = PerCall(2000, [&](int i) {
        const double x1 = 300, y1 = 500, x4 = 420 + (i % 3) * 40, y4 = 500 + ((i * 40) % 1200) - 600;
        const double mid = (x1 + x4) / 2;
        canvas.DrawBezierRgb(x1, y1, mid, y1, mid, y4, x4, y4, 2.0, 0, 0, 256, 1.0);
    });
    const double frame = PerCall(2000, [&](int i) {
        const double x = 420 + (i % 3) * 40, y = 500 + ((i * 40) % 1200) - 600 - 13;
        canvas.DrawRoundRect(x, y, x + 90, y + 26, 10.0, 2.0, RGB(0, 0, 255), 1.0);
    });
    // the same branches in a paint of a part of the window, as an edit's
    // damage asks for: a box of 300 x 120 by the children
    canvas.SetClip(RECT{380, 440, 680, 560});
    const double clipped = PerCall(2000, [&](int i) {
        const double x1 = 300, y1 = 500, x4 = 420 + (i % 3) * 40, y4 = 500 + ((i * 40) % 1200) - 600;
        const double mid = (x1 + x4) / 2;
        canvas.DrawBezierRgb(x1, y1, mid, y1, mid, y4, x4, y4, 2.0, 0, 0, 256, 1.0);
    });
    canvas.Attach(bits.data(), CX, CY);
    std::printf("\nbranch curve %.1f us (%.1f us in a paint of a 300 x 120 part); round frame %.1f us\n",
                branch, clipped, frame);
    const double knob = PerCall(2000, [&](int i) {
        canvas.DrawEllipseRgb(20 + (i * 37) % 1200, 20 + (i * 53) % 980, 5, 5, 1000, 1.0, 0, 0, 256, 1.0);
    });
    const double attach = PerCall(50, [&](int) { canvas.Attach(bits.data(), CX, CY); });
    std::printf("\nknob (1000-point ellipse, stroked) %.1f us; attach (fills the surface) %.1f us\n", knob,
                attach);
    DeleteDC(dc);
    return 0;
}
