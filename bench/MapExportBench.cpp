// Time and peak memory of the PNG and PDF exports of maps of 1,000, 10,000
// and 100,000 topics (the shape of bench/BenchMaps.h), laid out for a
// 1280 x 800 window at 100 %. Each export runs in a process of its own, so
// that its peak working set is its own: without arguments the benchmark
// starts itself once per case and prints the table.
//
// The PNG of 10,000 topics is also taken apart: the same bands drawn and
// encoded one after the other on the caller's thread (the encoder's own
// deflate threads as in an export), the time of each side summed apart,
// and the encoder fed with blank rows alone.
//
// QUILLMERE_BENCH_DRAW_THREADS=N in the environment draws the bands on N
// threads instead of the pass's own number; QUILLMERE_BENCH_PNG_WORKERS=N
// deflates the PNG on N threads instead of the encoder's own number.
#include "BenchMaps.h"
#include "canvas/CMapOutputPass.h"
#include "canvas/CMapView.h"
#include "canvas/CSafeWriterStream.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"
#include "document/CSafeFileWriter.h"
#include "imaging/CPngRowWriter.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
double Milliseconds(const FILETIME& t)
{
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
}

double ProcessorMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return Milliseconds(kernel) + Milliseconds(user);
}

// The same for the calling thread alone.
double ThreadMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    return Milliseconds(kernel) + Milliseconds(user);
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string BenchPath(const std::string& format)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "quillmere-bench." + format;
}

unsigned long long FileBytes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void LayOut(CMapView& view, int count)
{
    PopulateBenchMap(view, count);
    CSectionBitmap section(nullptr, CX, CY);
    view.DrawMap(section.GetDC(), section.GetBits(), CX, CY);
}

// The PNG export's two sides apart: prints "<draw ms> <draw cpu ms>
// <encode ms> <blank encode ms> <peak MB> <bytes>".
int RunSplit(int count)
{
    CViewServices services;
    CMapViewServices::Install(&services);
    BenchView view;
    LayOut(view, count);
    const std::string path = BenchPath("png");
    double encodeMs = 0, encodeCpu = 0, totalMs = 0, totalCpu = 0, blankMs = 0;
    unsigned long long bytes = 0;
    {
        CSafeFileWriter writer;
        writer.Open(path.c_str());
        CSafeWriterStream out(writer);
        CPngRowWriter rows;
        const auto start = Clock::now();
        const double cpuStart = ThreadMilliseconds();
        CMapOutputPass pass(view);
        pass.SetOpaque(false);
        bool encoded = rows.Start(&out, pass.Width(), pass.Height());
        pass.DrawBands(pass.BandRows(), false, [&](CSectionBitmap& band, int) {
            const auto encodeStart = Clock::now();
            const double encodeCpuStart = ThreadMilliseconds();
            const BYTE* bits = static_cast<const BYTE*>(band.GetBits());
            const size_t stride = static_cast<size_t>(band.GetWidth()) * 4;
            for (int r = band.GetHeight() - 1; r >= 0 && encoded; --r)
                encoded = rows.LendRow(bits + static_cast<size_t>(r) * stride);
            encoded = encoded && rows.ReturnRows();
            encodeMs += MillisecondsSince(encodeStart);
            encodeCpu += ThreadMilliseconds() - encodeCpuStart;
            return encoded;
        });
        const auto finishStart = Clock::now();
        const double finishCpuStart = ThreadMilliseconds();
        encoded = encoded && rows.Finish() && writer.Commit() == FileStatus::Ok;
        encodeMs += MillisecondsSince(finishStart);
        encodeCpu += ThreadMilliseconds() - finishCpuStart;
        totalMs = MillisecondsSince(start);
        totalCpu = ThreadMilliseconds() - cpuStart;
        bytes = encoded ? FileBytes(path) : 0;

        // the encoder alone, on white rows of the same picture
        std::vector<BYTE> white(static_cast<size_t>(pass.Width()) * 4, 0xFF);
        CSafeFileWriter blankWriter;
        blankWriter.Open(path.c_str());
        CSafeWriterStream blankOut(blankWriter);
        CPngRowWriter blank;
        const auto blankStart = Clock::now();
        bool ok = blank.Start(&blankOut, pass.Width(), pass.Height());
        for (int r = 0; r < pass.Height() && ok; ++r)
            ok = blank.WriteRow(white.data());
        ok = ok && blank.Finish() && blankWriter.Commit() == FileStatus::Ok;
        blankMs = MillisecondsSince(blankStart);
    }
    std::printf("%.0f %.0f %.0f %.0f %.0f %llu\n", totalMs - encodeMs, totalCpu - encodeCpu, encodeMs,
                blankMs, PeakMegabytes(), bytes);
    ::DeleteFileA(path.c_str());
    return 0;
}

// One case: prints "<ms> <cpu ms> <peak MB before> <peak MB after> <width> <height> <bytes> <status>".
int RunCase(const std::string& format, int count)
{
    CViewServices services;
    CMapViewServices::Install(&services);
    BenchView view;
    LayOut(view, count);
    const std::string path = BenchPath(format);
    const double before = PeakMegabytes();
    const double cpuStart = ProcessorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const MapOutputStatus status =
        view.ExportMap(path.c_str(), format == "png" ? static_cast<DWORD>(RASTER_FORMAT_PNG)
                                                     : static_cast<DWORD>(CMapView::EXPORT_PDF));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const CRect extent = view.GetContentExtent();
    std::printf("%.0f %.0f %.0f %.0f %ld %ld %llu %s\n", took.count(), ProcessorMilliseconds() - cpuStart,
                before, PeakMegabytes(), extent.Width() + 12L, extent.Height() + 40L, FileBytes(path),
                StatusText(status));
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
    if (const char* threads = std::getenv("QUILLMERE_BENCH_DRAW_THREADS"))
        CMapOutputPass::SetDrawThreads(static_cast<unsigned>(std::atoi(threads)));
    if (const char* workers = std::getenv("QUILLMERE_BENCH_PNG_WORKERS"))
        CPngRowWriter::SetWorkers(std::atoi(workers));
    if (argc == 3 && std::string(argv[1]) == "png-split")
        return RunSplit(std::atoi(argv[2]));
    if (argc == 3)
        return RunCase(argv[1], std::atoi(argv[2]));
    std::printf("Map exports (%s)\n", drawing);
    std::printf("%8s %6s %10s %10s %10s %18s %12s  %s\n", "topics", "format", "time ms", "cpu ms", "peak MB",
                "picture", "file bytes", "result");
    for (int count : {1000, 10000, 100000})
        for (const char* format : {"png", "pdf"}) {
            double ms = 0, cpu = 0, before = 0, after = 0;
            long w = 0, h = 0;
            unsigned long long bytes = 0;
            char status[64] = {};
            const std::string line = RunChild(format, count);
            if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %ld %ld %llu %63[^\n]", &ms, &cpu, &before, &after,
                            &w, &h, &bytes, status) == 8)
                std::printf("%8d %6s %10.0f %10.0f %10.0f %11ld x %-7ld %12llu  %s\n", count, format, ms, cpu,
                            after, w, h, bytes, status);
            else
                std::printf("%8d %6s   %s\n", count, format, line.c_str());
            std::fflush(stdout);
        }
    std::printf("\nThe 10,000-topic PNG taken apart (bands drawn, then encoded, on one thread)\n");
    std::printf("%10s %10s %12s %10s %12s\n", "draw ms", "encode ms", "blank enc ms", "peak MB",
                "file bytes");
    {
        double draw = 0, encode = 0, blank = 0, peak = 0;
        unsigned long long bytes = 0;
        const std::string line = RunChild("png-split", 10000);
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %llu", &draw, &encode, &blank, &peak, &bytes) == 5)
            std::printf("%10.0f %10.0f %12.0f %10.0f %12llu\n", draw, encode, blank, peak, bytes);
        else
            std::printf("   %s\n", line.c_str());
    }
    std::printf(
        "\ntime ms: the export call, from the view to the committed file; cpu ms: the processor time\n"
        "of all its threads; peak MB: the process's peak working set; file bytes: the file made.\n"
        "draw ms: the bands drawn (draw cpu ms: the drawing thread's processor time); encode ms: the rows "
        "filtered, deflated and written, and the file\n"
        "committed; blank enc ms: the same encoder on white rows of the same size.\n");
    return 0;
}
