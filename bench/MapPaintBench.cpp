// The paint of the whole window at the centre of a map, as after a scroll
// that left no pixel in place (Left back to the central topic from a topic
// far above it): the map of FrameKeyBench (memos, relationship lines,
// floating topics) in a window of its own, laid out once, the central
// topic selected; then the window's whole client area invalidated and
// painted with the layout standing (WM_PAINT: the drawing, its copy to the
// screen and the bars), in turn: scrolled to the top of the map, scrolled
// back down to the central topic (which then stands at the window's bottom
// edge) and the same painted again. Each is timed from the scroll to the
// end of its paint. Printed: the median, fastest and slowest of each.
// Needs a display. The argument sets the topics (default 10,000).
#include "BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "canvas/CMapView.h"
#include "controls/CViewServices.h"
#include "framework/AfxMsgMap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// About the map's window in FrameKeyBench's 1280 x 1000 frame.
const int CX = 1200;
const int CY = 880;
const int WARM_UP = 3;
const int RUNS = 41;

class BenchView : public CMapView {};

// A plain top-level window that holds the view.
class ViewHost : public CWnd {
public:
    ViewHost()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, CX + 40, CY + 40, nullptr,
                 nullptr);
    }
};

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void PrintRow(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-26s %8.2f %8.2f %8.2f\n", name, ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc >= 2 ? std::atoi(argv[1]) : 10000;
    CViewServices services;
    CMapViewServices::Install(&services);
    ViewHost host;
    BenchView view;
    PopulateRichBenchMap(view, count);
    view.SelectTopic(view.GetRightRoot());
    if (!view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, CX, CY), &host, 100)) {
        std::printf("the map's window could not be made\n");
        return 1;
    }
    view.UpdateWindow();
    PumpMessages();
    std::printf("%d topics, the whole %d x %d window painted at the central topic (%s), ms over %d\n"
                "paints\n",
                count, CX, CY, ApplyPaintWalkSetting(), RUNS);
    std::printf("  %-26s %8s %8s %8s\n", "", "median", "fastest", "slowest");
    SCROLLINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_RANGE;
    ::GetScrollInfo(view.m_hWnd, SB_VERT, &bar);
    const auto timed = [&](const std::function<void()>& move) {
        PumpMessages();
        const double start = Seconds();
        move();
        view.UpdateWindow();
        return (Seconds() - start) * 1000.0;
    };
    const auto toTop = [&] {
        view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(bar.nMin)));
    };
    const auto toCentre = [&] { view.EnsureVisible(view.GetRightRoot()); };
    const auto again = [&] { view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE); };
    std::vector<double> top, centre, repeated;
    for (int i = 0; i < WARM_UP + RUNS; ++i) {
        const double t = timed(toTop);
        const double c = timed(toCentre);
        const double r = timed(again);
        if (i >= WARM_UP) {
            top.push_back(t);
            centre.push_back(c);
            repeated.push_back(r);
        }
    }
    PrintRow("to the top", top);
    PrintRow("down to the central topic", centre);
    PrintRow("the same painted again", repeated);
    std::printf("A paint: the window's WM_PAINT, the layout standing (the map drawn into the back\n"
                "buffer, copied to the screen, the scroll bars drawn).\n");
    view.DestroyWindow();
    return 0;
}
