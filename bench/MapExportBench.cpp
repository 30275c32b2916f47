// Time and peak memory of the PNG and PDF exports of maps of 1,000, 10,000
// and 100,000 topics (the shape of bench/BenchMaps.h), laid out for a
// 1280 x 800 window at 100 %. Each export runs in a process of its own, so
// that its peak working set is its own: without arguments the benchmark
// starts itself once per case and prints the table.
#include "BenchMaps.h"
#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int CX = 1280;
const int CY = 800;

class BenchView : public CMapView {};

double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

const char* StatusText(MapOutputStatus status)
{
    switch (status) {
    case MAP_OUTPUT_OK:
        return "ok";
    case MAP_OUTPUT_NO_PATH:
        return "no path";
    case MAP_OUTPUT_TOO_LARGE:
        return "too large";
    case MAP_OUTPUT_ENCODE_FAILED:
        return "encode failed";
    case MAP_OUTPUT_WRITE_FAILED:
        return "write failed";
    case MAP_OUTPUT_FORMAT_LIMIT:
        return "over the format's limit";
    }
    return "?";
}

// The process's processor time so far (all threads, user and kernel), in
// milliseconds: on a busy machine it tells the work apart from the waiting.
double ProcessorMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10000.0;
    };
    return ms(kernel) + ms(user);
}

// One case: prints "<ms> <cpu ms> <peak MB before> <peak MB after> <width> <height> <status>".
int RunCase(const std::string& format, int count)
{
    CViewServices services;
    CMapViewServices::Install(&services);
    BenchView view;
    PopulateBenchMap(view, count);
    {
        CSectionBitmap section(nullptr, CX, CY);
        view.DrawMap(section.GetDC(), section.GetBits(), CX, CY);
    }
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "quillmere-bench." + format;
    const double before = PeakMegabytes();
    const double cpuStart = ProcessorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const MapOutputStatus status =
        view.ExportMap(path.c_str(), format == "png" ? static_cast<DWORD>(RASTER_FORMAT_PNG)
                                                     : static_cast<DWORD>(CMapView::EXPORT_PDF));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const CRect extent = view.GetContentExtent();
    std::printf("%.0f %.0f %.0f %.0f %ld %ld %s\n", took.count(), ProcessorMilliseconds() - cpuStart, before,
                PeakMegabytes(), extent.Width() + 12L, extent.Height() + 40L, StatusText(status));
    ::DeleteFileA(path.c_str());
    return 0;
}

std::string RunChild(const char* format, int count)
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string command = std::string("\"") + self + "\" " + format + " " + std::to_string(count);
    FILE* pipe = _popen(command.c_str(), "r");
    if (!pipe)
        return "(could not start)";
    char line[256] = {};
    std::string out;
    while (fgets(line, sizeof(line), pipe))
        out += line;
    _pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const char* drawing = ApplyPaintWalkSetting();
    if (argc == 3)
        return RunCase(argv[1], std::atoi(argv[2]));
    std::printf("Map exports (%s)\n", drawing);
    std::printf("%8s %6s %10s %10s %10s %18s  %s\n", "topics", "format", "time ms", "cpu ms", "peak MB",
                "picture", "result");
    for (int count : {1000, 10000, 100000})
        for (const char* format : {"png", "pdf"}) {
            double ms = 0, cpu = 0, before = 0, after = 0;
            long w = 0, h = 0;
            char status[64] = {};
            const std::string line = RunChild(format, count);
            if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %ld %ld %63[^\n]", &ms, &cpu, &before, &after, &w,
                            &h, status) == 7)
                std::printf("%8d %6s %10.0f %10.0f %10.0f %11ld x %-7ld  %s\n", count, format, ms, cpu, after,
                            w, h, status);
            else
                std::printf("%8d %6s   %s\n", count, format, line.c_str());
            std::fflush(stdout);
        }
    return 0;
}
