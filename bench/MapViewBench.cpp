// Layout and paint times of the map view for maps of 1,000, 10,000 and
// 100,000 topics, split over both sides of the centre with eight children
// per topic, drawn into an 1280 x 800 client area. A paint lays out and
// draws; it is timed drawing from the paint index and walking every object.
#include "BenchMaps.h"
#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"

#include <chrono>
#include <cstdio>

namespace {

const int CX = 1280;
const int CY = 800;
const int FAN_OUT = 8;
const int RUNS = 3;

class BenchView : public CMapView {};

template <class F> double Milliseconds(F f)
{
    double best = 1e300;
    for (int i = 0; i < RUNS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    CViewServices services;
    CMapViewServices::Install(&services);
    std::printf("%10s %12s %12s %12s   (best of %d, client %d x %d)\n", "topics", "layout ms", "paint ms",
                "walked ms", RUNS, CX, CY);
    for (int count : {1000, 10000, 100000}) {
        BenchView view;
        PopulateBenchMap(view, count, FAN_OUT);
        CSectionBitmap section(nullptr, CX, CY);
        const double layout = Milliseconds([&] { view.LayOutMap(section.GetDC(), CX, CY); });
        const auto paint = [&] { view.DrawMap(section.GetDC(), section.GetBits(), CX, CY); };
        const double indexed = Milliseconds(paint);
        CMapView::SetPaintIndexUsed(false);
        const double walked = Milliseconds(paint);
        CMapView::SetPaintIndexUsed(true);
        std::printf("%10d %12.1f %12.1f %12.1f\n", count, layout, indexed, walked);
    }
    return 0;
}
