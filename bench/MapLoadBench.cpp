// Opening native files, step by step: reading the file, parsing it, building
// the model, the first undo snapshot, the first layout and the first paint of
// a 1280 x 1024 client, for the maps of the editing benchmark at 1,000,
// 10,000 and 100,000 topics, for one topic with 50,000 children, and the
// peak memory of opening a map that holds one large picture (and what the
// map still holds once it is open). Each map runs in
// a process of its own, so that the memory figures are that map's alone.
// Prints a table; no pass or fail.
#include "BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"
#include "document/CMapBranches.h"
#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"
#include "document/CMapXmlTree.h"
#include "document/CMappedFile.h"
#include "document/SafeFile.h"
#include "document/XmlText.h"
#include "framework/CPhaseClock.h"

#include <windows.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const int CX = 1280;
const int CY = 1024;
const char* const MAP_FILE = "load-bench.qlmr";

// Each view writes its recovery file here, as the map windows do.
class BenchView : public CMapView {
public:
    BenchView()
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        CMapBase::SetRecoveryFolder(temp);
        SetRecoveryName("\\fload-bench.qxx");
    }
};

void DeleteRecoveryFile()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    DeleteFileA((std::string(temp) + "\\fload-bench.qxx").c_str());
}

// A right tree of one topic with n children.
void SaveSiblingsMap(int nChildren, const char* pszPath)
{
    BenchView view;
    CMapTreeNode* parent = view.AppendChild(view.GetRightRoot(), "父主题", 0, FALSE);
    CMapTreeNode* previous = nullptr;
    for (int i = 0; i < nChildren; ++i)
        previous = view.AppendReadTopic(parent, previous, "兄弟主题");
    parent->m_bExpanded = 1;
    view.SaveMapFile(pszPath);
}

// A map holding one 24-bit BMP picture of cx x cy pixels.
void SavePictureMap(int cx, int cy, const char* pszPath)
{
    const DWORD stride = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
    const DWORD bits = stride * static_cast<DWORD>(cy);
    std::vector<BYTE> file(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + bits);
    auto* header = reinterpret_cast<BITMAPFILEHEADER*>(file.data());
    header->bfType = 0x4D42;
    header->bfSize = static_cast<DWORD>(file.size());
    header->bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(file.data() + sizeof(BITMAPFILEHEADER));
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = cx;
    info->biHeight = cy;
    info->biPlanes = 1;
    info->biBitCount = 24;
    for (size_t i = header->bfOffBits; i < file.size(); ++i)
        file[i] = static_cast<BYTE>(i * 7);
    BenchView view;
    view.AddPictureFromData(0, 0, file.data(), static_cast<DWORD>(file.size()), "BMP");
    view.SaveMapFile(pszPath);
}

// The frame's read of the file split apart: the view opened (the file, its
// mapping and the view: Wine calls), every page of the view read once (the
// first touch of the file's pages), the parse of the touched view; and what
// a first write to a fresh page of memory costs here, in microseconds, with
// the pages of 4 KB every allocation gets and with pages of 2 MB asked for.
struct ReadSplit {
    double open = 0, touch = 0, parse = 0, freshPageUs = 0;
    double parseUser = 0, parseKernel = 0; // the parse's processor time in user and kernel mode
    double largePageUs = 0;                // a 4 KB page's share of a first write to 2 MB pages
    DWORD largePageRefused = 0;            // the error when the 2 MB pages were refused
};

// The thread's processor time so far in user and kernel mode, s.
std::pair<double, double> ThreadTimes()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>(static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) /
               1e7;
    };
    return {seconds(user), seconds(kernel)};
}

// The memory the cost of a fresh page is measured in.
const size_t FRESH_BYTES = 64u * 1024 * 1024;

// Microseconds the first write to a page of 4 KB takes, one byte a page
// written through the memory given.
double FirstWriteUs(char* pMemory, size_t nBytes)
{
    const double start = Seconds();
    for (size_t at = 0; at < nBytes; at += 4096)
        pMemory[at] = 1;
    return (Seconds() - start) * 1e6 / static_cast<double>(nBytes / 4096);
}

// The first writes to fresh pages of SplitFileRead again, in memory of 2 MB
// pages, the privilege to lock memory asked for first as Windows wants it.
void MeasureLargePages(ReadSplit& split)
{
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    const size_t page = GetLargePageMinimum();
    auto* fresh =
        page == 0
            ? nullptr
            : static_cast<char*>(VirtualAlloc(nullptr, (FRESH_BYTES + page - 1) / page * page,
                                              MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE));
    if (fresh == nullptr) {
        split.largePageRefused = page == 0 ? ERROR_NOT_SUPPORTED : GetLastError();
        return;
    }
    split.largePageUs = FirstWriteUs(fresh, FRESH_BYTES);
    VirtualFree(fresh, 0, MEM_RELEASE);
}

ReadSplit SplitFileRead()
{
    ReadSplit split;
    {
        double start = Seconds();
        CMappedFile file;
        file.Open(MAP_FILE, 512u * 1024 * 1024);
        split.open = Seconds() - start;
        start = Seconds();
        const char* data = file.GetData();
        unsigned sum = 0;
        for (size_t at = 0; at < file.GetSize(); at += 4096)
            sum += static_cast<unsigned char>(data[at]);
        split.touch = Seconds() - start;
        if (sum == 1)
            std::printf(" ");
        const std::pair<double, double> before = ThreadTimes();
        start = Seconds();
        CMapXmlTree tree;
        CMapNativeFile::ParseFile(data, file.GetSize(), tree);
        split.parse = Seconds() - start;
        const std::pair<double, double> after = ThreadTimes();
        split.parseUser = after.first - before.first;
        split.parseKernel = after.second - before.second;
    }
    auto* fresh =
        static_cast<char*>(VirtualAlloc(nullptr, FRESH_BYTES, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (fresh != nullptr) {
        split.freshPageUs = FirstWriteUs(fresh, FRESH_BYTES);
        VirtualFree(fresh, 0, MEM_RELEASE);
    }
    MeasureLargePages(split);
    return split;
}

// Every topic's values of the file read into one topic, as the build reads
// them, five times over the same parse; prints the fastest pass's processor
// time in user mode (no allocation of topics, no fresh memory after the
// first pass).
int MeasureValues()
{
    CMappedFile file;
    if (file.Open(MAP_FILE, 512u * 1024 * 1024) != FileStatus::Ok)
        return 1;
    CMapXmlTree tree;
    if (!CMapNativeFile::ParseFile(file.GetData(), file.GetSize(), tree))
        return 1;
    const CMapXmlTree::Element* map = tree.FindMapElement();
    const CMapXmlTree::Element* nodes = map != nullptr ? map->FirstChildElement("NodeSet") : nullptr;
    if (nodes == nullptr)
        return 1;
    BenchView view;
    CMapXmlReader reader(view, false);
    CMapTreeNode topic;
    double best = 1e9;
    size_t count = 0;
    for (int pass = 0; pass < 5; ++pass) {
        count = 0;
        const double before = ThreadTimes().first;
        std::vector<const CMapXmlTree::Element*> pending = {nodes};
        while (!pending.empty()) {
            const CMapXmlTree::Element* parent = pending.back();
            pending.pop_back();
            for (const CMapXmlTree::Element* e = parent->FirstChildElement("Node"); e != nullptr;
                 e = e->NextSiblingElement("Node")) {
                reader.ReadNodeAttributes(e, &topic);
                ++count;
                pending.push_back(e);
            }
        }
        best = std::min(best, ThreadTimes().first - before);
    }
    std::printf("values of %zu topics read: fastest of 5 passes %.3f s in user mode (%.0f ns a topic)\n",
                count, best, best * 1e9 / static_cast<double>(count));
    return 0;
}

// Opens the file step by step as the frame opens one and prints the row.
int MeasureSteps(const char* pszLabel)
{
    const ReadSplit split = SplitFileRead();
    CViewServices services;
    CMapViewServices::Install(&services);
    CSectionBitmap section(nullptr, CX, CY);
    auto* view = new BenchView;
    const double before = Megabytes(MemoryCounters().PagefileUsage);

    double start = Seconds();
    std::string text;
    ReadWholeFile(MAP_FILE, 512u * 1024 * 1024, text);
    const double read = Seconds() - start;

    start = Seconds();
    view->ClearHistory();
    view->ResetMap();
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = CMapNativeFile::Parse(std::move(text), tree);
    const double parse = Seconds() - start;
    start = Seconds();
    if (map != nullptr)
        CMapNativeFile::Build(*view, map);
    const double build = Seconds() - start;
    tree.Clear();

    start = Seconds();
    view->PushSnapshot();
    const double snapshot = Seconds() - start;
    start = Seconds();
    view->LayOutMap(section.GetDC(), CX, CY);
    const double layout = Seconds() - start;
    start = Seconds();
    view->DrawMap(section.GetDC(), section.GetBits(), CX, CY);
    const double paint = Seconds() - start;
    const double peak = Megabytes(MemoryCounters().PeakPagefileUsage) - before;

    // The whole open again, through the entry point the frame calls.
    delete view;
    view = new BenchView;
    start = Seconds();
    view->ClearHistory();
    view->ResetMap();
    // LoadMapFile's two steps, timed apart
    CMapXmlTree fileTree;
    const CMapXmlTree::Element* fileMap = view->ReadMapFile(MAP_FILE, fileTree);
    const double fileRead = Seconds() - start;
    const std::pair<double, double> buildTimes = ThreadTimes();
    const double buildStart = Seconds();
    if (fileMap != nullptr)
        view->BuildMapFrom(fileMap);
    fileTree.Clear();
    const double fileBuild = Seconds() - buildStart;
    const std::pair<double, double> builtTimes = ThreadTimes();
    view->PushSnapshot();
    view->DrawMap(section.GetDC(), section.GetBits(), CX, CY);
    const double whole = Seconds() - start;

    char largePages[16];
    if (split.largePageRefused != 0)
        std::snprintf(largePages, sizeof largePages, "no %lu",
                      static_cast<unsigned long>(split.largePageRefused));
    else
        std::snprintf(largePages, sizeof largePages, "%.2f", split.largePageUs);
    std::printf(
        "%-14s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f %9.1f %8.3f %8.3f %8.3f "
        "%6.1f %7s %7.2f %7.2f\n",
        pszLabel, read, parse, build, snapshot, layout, paint, whole, fileRead, fileBuild,
        builtTimes.first - buildTimes.first, builtTimes.second - buildTimes.second, peak, split.open,
        split.touch, split.parse, split.freshPageUs, largePages, split.parseUser, split.parseKernel);
    std::fflush(stdout);
    delete view;
    return 0;
}

// The rise of the peak memory while a map with one large picture opens, and
// of the memory in use once it is open.
int MeasurePicture(const char* pszLabel)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(MAP_FILE, GetFileExInfoStandard, &data);
    auto* view = new BenchView;
    const double before = Megabytes(MemoryCounters().PagefileUsage);
    const double start = Seconds();
    view->ResetMap();
    view->LoadMapFile(MAP_FILE);
    const double load = Seconds() - start;
    const PROCESS_MEMORY_COUNTERS after = MemoryCounters();
    const double peak = Megabytes(after.PeakPagefileUsage) - before;
    const double held = Megabytes(after.PagefileUsage) - before;
    // The first undo snapshot enters the picture in the picture archive.
    view->PushSnapshot();
    const PROCESS_MEMORY_COUNTERS snapshot = MemoryCounters();
    const double opened = Megabytes(snapshot.PeakPagefileUsage) - before;
    const double kept = Megabytes(snapshot.PagefileUsage) - before;
    double picture = 0;
    for (const CMapPictureSlot& slot : view->GetPictureSlots())
        picture += Megabytes(slot.m_fileBytes.GetSize());
    std::printf("%-10s %10.1f %10.1f %8.3f %10.1f %10.1f %10.1f %10.1f\n", pszLabel, picture,
                Megabytes(data.nFileSizeLow), load, peak, held, opened, kept);
    std::fflush(stdout);
    delete view;
    return 0;
}

// The FreeMind import of a map against plain parses of the same file: the
// read, TinyXML's parse, the map tree parser's parse (what the import
// parses with), and the whole import (read included) as the frame calls it.
int MeasureFreeMind(const char* pszLabel)
{
    const char* const path = "load-bench.mm";
    {
        BenchView view;
        view.LoadMapFile(MAP_FILE);
        view.ExportFreeMind(path);
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path, GetFileExInfoStandard, &data);
    double start = Seconds();
    std::string text;
    ReadWholeFile(path, 512u * 1024 * 1024, text);
    const double read = Seconds() - start;
    start = Seconds();
    {
        TiXmlDocument doc;
        ParseXmlText(doc, std::move(text));
    }
    const double parse = Seconds() - start;
    ReadWholeFile(path, 512u * 1024 * 1024, text);
    start = Seconds();
    {
        CMapXmlTree tree;
        tree.Parse(std::move(text));
    }
    const double treeParse = Seconds() - start;
    auto* view = new BenchView;
    const double before = Megabytes(MemoryCounters().PagefileUsage);
    CPhaseClock::ResetAll();
    start = Seconds();
    view->ResetMap();
    const bool ok = view->ImportFreeMind(path);
    const double import = Seconds() - start;
    const double peak = Megabytes(MemoryCounters().PeakPagefileUsage) - before;
    std::printf("%-14s %8.1f %8.3f %8.3f %8.3f %8.3f %8.2f %8.2f %9.1f%s\n", pszLabel,
                Megabytes(data.nFileSizeLow), read, parse, treeParse, import, import / (read + treeParse),
                import / treeParse, peak, ok ? "" : "  (refused)");
    // Where the import's time went, by the program's own clocks.
    std::printf("%14s", "");
    if (!CPhaseClock::BUILT_IN)
        std::printf(" (the parts need a build configured with -DQUILLMERE_PHASE_CLOCKS=ON)");
    double clocked = 0;
    for (const CPhaseClock* clock = CPhaseClock::First(); clock != nullptr; clock = clock->Next()) {
        if (clock->GetCount() > 0 && std::strncmp(clock->GetName(), "FreeMind", 8) == 0) {
            std::printf(" %s %.3f;", clock->GetName() + 9, clock->GetMilliseconds() / 1000);
            clocked += clock->GetMilliseconds() / 1000;
        }
    }
    std::printf(" rest %.3f\n", import - clocked);
    std::fflush(stdout);
    delete view;
    DeleteFileA(path);
    return 0;
}

// What an open map holds per topic, by the step that added it: the memory in
// use (private bytes) after each step of an open, over the topics, and the
// process's peak private bytes as read once the step is done.
int MeasureHeldBytes(int nTopics)
{
    CViewServices services;
    CMapViewServices::Install(&services);
    CSectionBitmap section(nullptr, CX, CY);
    auto* view = new BenchView;
    const double start = Seconds();
    double last = static_cast<double>(MemoryCounters().PagefileUsage);
    struct Row {
        const char* pszOwner;
        double perTopic;
        double peak;
    };
    std::vector<Row> rows;
    const auto step = [&](const char* pszOwner) {
        const PROCESS_MEMORY_COUNTERS counters = MemoryCounters();
        const auto now = static_cast<double>(counters.PagefileUsage);
        rows.push_back({pszOwner, (now - last) / nTopics, Megabytes(counters.PeakPagefileUsage)});
        last = now;
    };
    view->ClearHistory();
    view->ResetMap();
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = view->ReadMapFile(MAP_FILE, tree);
    step("parse tree (freed below)");
    if (map != nullptr)
        view->BuildMapFrom(map);
    step("topics (model, layout index)");
    tree.Clear();
    step("parse tree freed");
    view->PushSnapshot();
    step("first snapshot");
    view->LayOutMap(section.GetDC(), CX, CY);
    step("layout");
    view->DrawMap(section.GetDC(), section.GetBits(), CX, CY);
    step("first paint (paint index)");
    // What the window does once idle after an open.
    view->PrepareRecoveryCheckpoint();
    step("recovery checkpoint");
    const double seconds = Seconds() - start;
    const PROCESS_MEMORY_COUNTERS counters = MemoryCounters();
    std::printf("%d topics, %.1f s\n  %-32s %9s %9s\n", nTopics, seconds, "step", "B/topic", "peak MB");
    double held = 0;
    for (const Row& row : rows) {
        std::printf("  %-32s %9.0f %9.1f\n", row.pszOwner, row.perTopic, row.peak);
        held += row.perTopic;
    }
    // (Wine's peak falls back as memory is freed: the highest reading at
    // the steps' ends is the open's peak as far as it can be seen.)
    double peak = Megabytes(counters.PeakPagefileUsage);
    for (const Row& row : rows)
        peak = std::max(peak, row.peak);
    std::printf("  %-32s %9.0f\n  %-32s %9.1f\n", "held per topic", held, "peak private MB", peak);
    std::fflush(stdout);
    // The view's staged checkpoint goes with it (a file as large as the map
    // in the temporary folder otherwise), and so does its recovery file.
    delete view;
    DeleteRecoveryFile();
    return 0;
}

void MeasureFreeMindImports()
{
    std::printf("%-14s %8s %8s %8s %8s %8s %8s %8s %9s\n", "FreeMind", "file MB", "read", "TinyXML", "tree",
                "import", "x parse", "x tree", "peak MB");
    std::fflush(stdout);
    for (int topics : {10000, 100000, 1000000}) {
        RunChild("tree " + std::to_string(topics));
        RunChild("freemind " + std::to_string(topics) + "-topics");
    }
}

// The native file's trees built alone, and while the same file is parsed
// again beside them: what a read that built the trees as its parse goes
// could gain at most, and what the two take from each other. Rounds
// alternate: the parse alone, the trees alone, then both at once; the
// trees are built from one parse kept throughout.
int MeasureOverlap()
{
    const auto parse = [](CMapXmlTree& tree) {
        CMappedFile file;
        if (file.Open(MAP_FILE, size_t{1} << 33) != FileStatus::Ok)
            return false;
        return CMapNativeFile::ParseFile(file.GetData(), file.GetSize(), tree);
    };
    CMapXmlTree kept;
    if (!parse(kept) || kept.FindMapElement() == nullptr)
        return 1;
    const CMapXmlTree::Element* map = kept.FindMapElement();
    kept.Compact();
    const auto buildTrees = [map]() {
        const double start = Seconds();
        const auto branches = std::make_unique<CMapBranches>(map);
        return Seconds() - start;
    };
    const auto parseAgain = [&parse]() {
        CMapXmlTree tree;
        const double start = Seconds();
        parse(tree);
        return Seconds() - start;
    };
    std::printf("%-6s %12s %12s %14s %14s\n", "round", "parse alone", "trees alone", "trees beside",
                "parse beside");
    for (int round = 1; round <= 3; ++round) {
        const double parseAlone = parseAgain();
        const double treesAlone = buildTrees();
        double parseBeside = 0;
        std::thread beside([&]() { parseBeside = parseAgain(); });
        const double treesBeside = buildTrees();
        beside.join();
        std::printf("%-6d %12.3f %12.3f %14.3f %14.3f\n", round, parseAlone, treesAlone, treesBeside,
                    parseBeside);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc >= 2 ? argv[1] : "";
    const int n = argc >= 3 ? std::atoi(argv[2]) : 0;
    if (what == "tree") {
        SaveRichBenchMap(n, MAP_FILE);
        return 0;
    }
    if (what == "siblings") {
        SaveSiblingsMap(n, MAP_FILE);
        return 0;
    }
    if (what == "picture") {
        SavePictureMap(n, n, MAP_FILE);
        return 0;
    }
    if (what == "values")
        return MeasureValues();
    if (what == "overlap")
        return MeasureOverlap();
    if (what == "steps")
        return MeasureSteps(argc >= 3 ? argv[2] : "");
    if (what == "peak")
        return MeasurePicture(argc >= 3 ? argv[2] : "");
    if (what == "freemind")
        return MeasureFreeMind(argc >= 3 ? argv[2] : "");
    if (what == "held")
        return MeasureHeldBytes(n);
    if (what == "held-only") {
        RunChild("tree " + std::to_string(n));
        RunChild("held " + std::to_string(n));
        DeleteFileA(MAP_FILE);
        return 0;
    }
    if (what == "freemind-only") {
        MeasureFreeMindImports();
        DeleteFileA(MAP_FILE);
        return 0;
    }

    std::printf(
        "Opening native files (seconds per step; peak: MB the process's peak private bytes rose)\n\n");
    std::printf("%-14s %8s %8s %8s %8s %8s %8s %8s %8s %8s %7s %7s %9s %8s %8s %8s %6s %7s %7s %7s\n", "map",
                "read", "parse", "build", "snapshot", "layout", "paint", "whole", "f. read", "f. build",
                "b. user", "b. kern", "peak MB", "v. open", "v. touch", "v. parse", "pg us", "2M us",
                "v. user", "v. kern");
    std::fflush(stdout);
    for (int topics : {1000, 10000, 100000}) {
        RunChild("tree " + std::to_string(topics));
        RunChild("steps " + std::to_string(topics) + "-topics");
    }
    for (int siblings : {10000, 50000, 200000}) {
        RunChild("siblings " + std::to_string(siblings));
        RunChild("steps " + std::to_string(siblings) + "-siblings");
    }
    std::printf("\n%-10s %10s %10s %8s %10s %10s %10s %10s\n", "picture", "picture MB", "file MB", "load s",
                "peak MB", "held MB", "snap peak", "snap held");
    std::fflush(stdout);
    for (int side : {4096, 9000}) {
        RunChild("picture " + std::to_string(side));
        RunChild("peak " + std::to_string(side) + "-BMP");
    }
    std::printf("\n");
    MeasureFreeMindImports();
    std::printf("\nwhole: ClearHistory, ResetMap, LoadMapFile, PushSnapshot and one paint, as the frame\n"
                "opens a file; the steps before it are the same work one by one (the paint after the\n"
                "layout is the second one, which keeps the text measurements); f. read and f. build:\n"
                "the two steps of that LoadMapFile, ReadMapFile (the file's view, its parse beside the\n"
                "making of the topics, the compaction) and BuildMapFrom with the parse freed, with b. user\n"
                "and b. kern the processor time of f. build in user and kernel mode; before them, the\n"
                "frame's read split apart: v. open the file's view opened (the file, its mapping,\n"
                "the view), v. touch one byte of each of its pages read (their first touch), v. parse the\n"
                "parse of the touched view; pg us: microseconds a first write to a fresh page of memory\n"
                "costs; 2M us: the same per 4 KB in memory of 2 MB pages, or \"no\" and the system's error\n"
                "when it refuses them (the privilege to lock memory is asked for first); v. user and\n"
                "v. kern: the processor time of v. parse in user and kernel mode. The picture rows open a\n"
                "map holding one 24-bit BMP of 4096 x 4096 or 9000 x 9000 pixels (the file of the\n"
                "second is near the 512 MB a native file may have); held: what the open map still\n"
                "holds, which is the picture's bytes and its one decoded image, both shared by the\n"
                "picture, its slot and the picture archive; snap: the same once the first undo\n"
                "snapshot has archived the picture and written the recovery file (which keeps the\n"
                "picture's hex line for the next save), as the frame does after every open.\n"
                "FreeMind: the map exported as a .mm file; TinyXML and tree: plain parses of it;\n"
                "import: ImportFreeMind, read included; x parse: import over a plain parse of the file,\n"
                "which is the read and the tree parse; x tree: import over the tree parse alone; the\n"
                "line below each row: the import's phases by the reader's own clocks (rest: what no\n"
                "clock holds, such as opening the file and freeing the parsed one).\n"
                "(freemind-only as the argument runs the FreeMind rows alone.)\n");
    DeleteFileA(MAP_FILE);
    DeleteRecoveryFile();
    return 0;
}
