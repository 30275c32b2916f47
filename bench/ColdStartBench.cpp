// Start-up of the program to an idle frame. Two measures:
//
// The real program: starts Quillmere.exe (the one beside the bench folder)
// several times and watches its window on the screen, as a person would:
// when it is shown, when the central topic is drawn, when the window first
// answers a message (the program's loop runs: the start-up is over), and
// when the window's pixels last changed before they stayed the same for a
// quiet second and a half after that (the frame fully drawn and idle), and
// the process's peak and present working set at that moment (Wine tells
// another process's private bytes wrongly). The first run warms the caches
// and is printed but not counted. Each run ends with WM_CLOSE, timed to the
// process's exit. On a display without a window manager (a bare Xvfb) that
// close takes about 4 s, none of it in the program: Wine's X11 driver waits
// up to 2 s for a window manager to confirm each window it hides, once for
// the tray's icon window (inside Shell_NotifyIcon's NIM_DELETE) and once for
// the frame (inside DestroyWindow).
//
// Where the time goes: the bench then runs the program's own start-up in a
// process of its own (the application object's InitInstance with the real
// frame, bars, tab strip, side pane and tray icon) and its message loop,
// with every paint of every window timed by a hook, and prints the phases
// (CreateProcess to WinMain, frame created, first paint, tray icon, last
// paint, idle), the windows whose creation took longest, the program's own
// phase clocks (in a build configured with QUILLMERE_PHASE_CLOCKS on), and
// each paint after the first full one with what caused it.
//
// Before the program's first line: the bench starts itself several times in
// a mode that ends at once in main, and prints the time from its call to
// CreateProcess to main (the loader mapping the image and the DLLs it
// imports, their start-up, the C runtime's and the static constructors) and
// which of the system DLLs that the first paint does not need were loaded by
// then.
// `cold-start.sh to-main` measures that alone.
//
// With `map N` as the arguments, the same measures open a map of N topics
// given on the command line, once as a native file and once as a FreeMind
// file (the map of the editing benchmarks, written to the temporary folder
// first): launch to the window shown, the central topic drawn and the
// pixels settled, then the start-up's phases with that map.
//
// With `floor`: the platform's floor beside the empty frame. FloorWindow.exe
// (bench/floor), built as the program is but only registering a class and
// showing and painting one window, is started in turn with the same program
// drawing inside a pane made as the map view is (client edge and both
// scroll bars) and with the program (no map); all are watched the same
// way; the times to main of the floor program and of this bench are printed
// first (this bench standing for the program, whose image and static
// constructors it shares), and the empty frame's start-up phases after.
//
// Run it on a display: bench/cold-start.sh starts one when needed.
#include "bench/BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "bench/BenchScreen.h"
#include "frame/CMainFrame.h"
#include "frame/CMapApp.h"
#include "framework/AfxMessageBox.h"
#include "framework/CPhaseClock.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int RUNS = 6; // the first one warms up
const double QUIET_MS = 1500;
const double GOAL_MS = 500;

using bench_screen::FindMainWindow;
using bench_screen::Found;
using bench_screen::ProgramPath;
using bench_screen::ScreenPoll;

struct Run {
    double shown = 0, inked = 0, answered = 0, lastChange = 0, closed = 0;
    int changes = 0;
    double peakMegabytes = 0, heldMegabytes = 0; // once the pixels settled
};

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor program's window (bench/floor/FloorWindow.cpp).
BOOL CALLBACK FindFloorWindow(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    DWORD pid = 0;
    char name[64] = {};
    ::GetWindowThreadProcessId(hWnd, &pid);
    ::GetClassNameA(hWnd, name, sizeof(name));
    if (pid == found->processId && ::IsWindowVisible(hWnd) &&
        std::strcmp(name, "QuillmereFloorWindow") == 0) {
        found->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

Run LaunchOnce(const std::string& program, const std::string& mapPath, WNDENUMPROC find = FindMainWindow)
{
    Run run;
    std::string command = "\"" + program + "\"";
    if (!mapPath.empty())
        command += " \"" + mapPath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    const auto start = std::chrono::steady_clock::now();
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start %s\n", program.c_str());
        return run;
    }
    Found found{pi.dwProcessId, nullptr};
    ScreenPoll screen;
    while (Since(start) < 30000) {
        if (found.hWnd == nullptr) {
            ::EnumWindows(find, reinterpret_cast<LPARAM>(&found));
            if (found.hWnd != nullptr)
                run.shown = Since(start);
        }
        if (found.hWnd != nullptr) {
            const double now = Since(start);
            if (screen.Changed(found.hWnd)) {
                run.lastChange = now;
                ++run.changes;
            }
            if (run.inked == 0 && screen.HasInk())
                run.inked = now;
            // The window answers once the program's loop runs, after the
            // start-up and the open of a map given to it: the pixels stand
            // still while a large map is read, and that is no settled frame.
            DWORD_PTR result = 0;
            if (run.answered == 0 &&
                ::SendMessageTimeoutA(found.hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 20, &result) != 0)
                run.answered = Since(start);
            if (run.inked > 0 && run.answered > 0 && now - std::max(run.lastChange, run.answered) > QUIET_MS)
                break;
        }
        ::Sleep(2);
    }
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(pi.hProcess, &memory, sizeof(memory))) {
        run.peakMegabytes = Megabytes(memory.PeakWorkingSetSize);
        run.heldMegabytes = Megabytes(memory.WorkingSetSize);
    }
    const auto closing = std::chrono::steady_clock::now();
    if (found.hWnd != nullptr)
        ::PostMessageA(found.hWnd, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    run.closed = Since(closing);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The counted runs' figures, column by column.
struct Runs {
    std::vector<double> shown, inked, settled, closed, peak, held;

    void Add(const Run& run)
    {
        shown.push_back(run.shown);
        inked.push_back(run.inked);
        settled.push_back(run.lastChange);
        closed.push_back(run.closed);
        peak.push_back(run.peakMegabytes);
        held.push_back(run.heldMegabytes);
    }
};

void PrintRunHeader()
{
    std::printf("  %-8s %7s %7s %8s %11s %8s %11s %8s %8s\n", "run", "shown", "drawn", "answers",
                "last change", "changes", "close->exit", "peak MB", "held MB");
}

void PrintRun(const std::string& label, const Run& run)
{
    std::printf("  %-8s %7.0f %7.0f %8.0f %11.0f %8d %11.0f %8.0f %8.0f\n", label.c_str(), run.shown,
                run.inked, run.answered, run.lastChange, run.changes, run.closed, run.peakMegabytes,
                run.heldMegabytes);
    std::fflush(stdout);
}

int MeasureProgram(const std::string& mapPath)
{
    const std::string program = ProgramPath();
    // A second instance offers no recovery, so no question stops the start.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    std::printf("The program, watched on the screen (ms from the launch)%s%s:\n",
                mapPath.empty() ? "" : ", opening ", mapPath.c_str());
    PrintRunHeader();
    Runs runs;
    for (int i = 0; i < RUNS; ++i) {
        const Run run = LaunchOnce(program, mapPath);
        PrintRun(i == 0 ? "warm-up" : std::to_string(i), run);
        if (i > 0)
            runs.Add(run);
    }
    std::printf("  median of %d: window shown %.0f ms, central topic drawn %.0f ms\n", RUNS - 1,
                Median(runs.shown), Median(runs.inked));
    std::printf("  start to idle frame (last change on screen): median %.0f ms, best %.0f, worst %.0f "
                "(goal < %.0f ms warm)\n",
                Median(runs.settled), *std::min_element(runs.settled.begin(), runs.settled.end()),
                *std::max_element(runs.settled.begin(), runs.settled.end()), GOAL_MS);
    std::printf("  WM_CLOSE to process exit: median %.0f ms, best %.0f, worst %.0f\n", Median(runs.closed),
                *std::min_element(runs.closed.begin(), runs.closed.end()),
                *std::max_element(runs.closed.begin(), runs.closed.end()));
    std::printf("  memory once settled (the working set): peak median %.0f MB, held median %.0f MB\n\n",
                Median(runs.peak), Median(runs.held));
    std::fflush(stdout);
    ::CloseHandle(hMutex);
    return 0;
}

// ---- the start-up inside one process, its paints timed by a hook ----

struct Event {
    double start = 0, end = 0;
    HWND hWnd = nullptr;
    UINT message = 0;
    std::string cause; // the posted message being dispatched, or the start-up itself
};

std::vector<Event> g_paints;
std::vector<size_t> g_open;   // paints whose handler has not returned yet
std::vector<Event> g_creates; // each window's WM_CREATE, the creations inside it included
std::vector<size_t> g_openCreates;
std::string g_cause = "InitInstance";
double g_frameCreated = 0;

// The steps of each top-level window's creation before its own handlers run:
// CreateWindowEx called, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE sent.
struct TopLevelCreation {
    HWND hWnd = nullptr;
    double called = 0, ncCreate = 0, ncCalcSize = 0, create = 0;
};
std::vector<TopLevelCreation> g_topLevel;

TopLevelCreation* TopLevelOf(HWND hWnd)
{
    for (TopLevelCreation& c : g_topLevel)
        if (c.hWnd == hWnd)
            return &c;
    return nullptr;
}

LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (create->lpcs->hwndParent == nullptr || !(create->lpcs->style & WS_CHILD)) {
            TopLevelCreation c;
            c.hWnd = reinterpret_cast<HWND>(wParam);
            c.called = Seconds();
            g_topLevel.push_back(c);
        }
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

bool IsPaint(UINT message)
{
    return message == WM_PAINT || message == WM_NCPAINT || message == WM_ERASEBKGND;
}

std::string ClassOf(HWND hWnd)
{
    char name[64] = {};
    if (hWnd == nullptr)
        return "(thread)";
    ::GetClassNameA(hWnd, name, sizeof(name));
    if (std::strncmp(name, "Afx:", 4) == 0) {
        // the frame's and other framework classes are named after their styles
        LONG_PTR style = ::GetWindowLongPtrA(hWnd, GWL_STYLE);
        return (style & WS_CHILD) ? "Afx child " + std::to_string(::GetDlgCtrlID(hWnd)) : "Afx frame";
    }
    return name;
}

std::string Describe(const MSG& msg)
{
    char text[96];
    if (msg.message == WM_TIMER)
        std::snprintf(text, sizeof(text), "WM_TIMER %llu to %s", static_cast<unsigned long long>(msg.wParam),
                      ClassOf(msg.hwnd).c_str());
    else if (msg.message == WM_PAINT)
        std::snprintf(text, sizeof(text), "queued WM_PAINT of %s", ClassOf(msg.hwnd).c_str());
    else
        std::snprintf(text, sizeof(text), "message 0x%04X to %s", msg.message, ClassOf(msg.hwnd).c_str());
    return text;
}

LRESULT CALLBACK OnSent(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION &&
        (cwp->message == WM_NCCREATE || cwp->message == WM_NCCALCSIZE || cwp->message == WM_CREATE)) {
        TopLevelCreation* c = TopLevelOf(cwp->hwnd);
        double* step = c == nullptr                    ? nullptr
                       : cwp->message == WM_NCCREATE   ? &c->ncCreate
                       : cwp->message == WM_NCCALCSIZE ? &c->ncCalcSize
                                                       : &c->create;
        if (step != nullptr && *step == 0)
            *step = Seconds();
    }
    if (nCode == HC_ACTION && IsPaint(cwp->message)) {
        g_paints.push_back({Seconds(), 0, cwp->hwnd, cwp->message, g_cause});
        g_open.push_back(g_paints.size() - 1);
    } else if (nCode == HC_ACTION && cwp->message == WM_CREATE) {
        g_creates.push_back({Seconds(), 0, cwp->hwnd, WM_CREATE, std::string(g_openCreates.size() * 2, ' ')});
        g_openCreates.push_back(g_creates.size() - 1);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK OnReturned(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION) {
        if (IsPaint(cwp->message)) {
            for (size_t i = g_open.size(); i-- > 0;)
                if (g_paints[g_open[i]].hWnd == cwp->hwnd && g_paints[g_open[i]].message == cwp->message) {
                    g_paints[g_open[i]].end = Seconds();
                    g_open.erase(g_open.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        } else if (cwp->message == WM_CREATE && !g_openCreates.empty() &&
                   g_creates[g_openCreates.back()].hWnd == cwp->hwnd) {
            Event& e = g_creates[g_openCreates.back()];
            e.end = Seconds();
            e.cause += ClassOf(cwp->hwnd); // the class is known once the window is made
            g_openCreates.pop_back();
        }
        if (cwp->message == WM_CREATE && g_frameCreated == 0 && ::GetParent(cwp->hwnd) == nullptr &&
            ::FindWindowExA(cwp->hwnd, nullptr, "CDocTabCtrl", nullptr) != nullptr)
            g_frameCreated = Seconds();
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

unsigned long long Ticks(const FILETIME& ft)
{
    return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

unsigned long long SystemTicks()
{
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return Ticks(now);
}

// A time on the system clock (100 ns ticks), carried over to the bench clock.
double OnBenchClock(unsigned long long ticks)
{
    const unsigned long long now = SystemTicks();
    const double nowSeconds = Seconds();
    return nowSeconds - static_cast<double>(now - ticks) / 1e7;
}

double ProcessStartSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    return OnBenchClock(Ticks(created));
}

// ---- CreateProcess to main ----

const char* const LATER_DLLS[] = {"ole32.dll",   "oleaut32.dll", "shell32.dll",  "imm32.dll",
                                  "msimg32.dll", "comctl32.dll", "comdlg32.dll", "winspool.drv"};

// The child's side: its exit code carries the microseconds from the
// parent's call to CreateProcess (on the system clock, passed on the command
// line) to main. The process's own creation time is printed too: Wine sets
// it after some of the start's work.
int ReportMain(double launched, double processStart, double main)
{
    std::string loaded;
    for (const char* dll : LATER_DLLS)
        if (::GetModuleHandleA(dll) != nullptr)
            loaded += std::string(" ") + dll;
    std::printf("    %7.1f ms (%5.1f from the creation time)  loaded:%s\n", (main - launched) * 1e3,
                (main - processStart) * 1e3, loaded.empty() ? " none" : loaded.c_str());
    std::fflush(stdout);
    return static_cast<int>((main - launched) * 1e6);
}

std::string BenchPath()
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    return self;
}

// The floor program, beside this bench.
std::string FloorPath()
{
    const std::string self = BenchPath();
    return self.substr(0, self.rfind('\\')) + "\\FloorWindow.exe";
}

// `self` answers `main TICKS` with its exit code: this bench, or the floor
// program.
void MeasureMain(const std::string& self = BenchPath(), const char* what = "this program")
{
    const int runs = 11; // the first one warms up
    std::printf("CreateProcess to main, %s started %d times (the first not counted):\n", what, runs);
    std::fflush(stdout);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::string command = "\"" + self + "\" main " + std::to_string(SystemTicks());
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
            return;
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        if (i > 0)
            times.push_back(code / 1e3);
    }
    std::printf("  median %.1f ms, best %.1f, worst %.1f\n\n", Median(times),
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    std::fflush(stdout);
}

// The floor program, the floor program with a pane made as the map view is,
// and the program with no map, started in turn the same way: what the
// platform takes to show and paint a window of ours, and the frame of a
// pane with the system's scroll bars in it, against what the empty frame
// takes.
void MeasureFloor()
{
    const std::string program = ProgramPath(), floor = FloorPath();
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    std::printf("The floor program, the floor with a pane and the empty frame, started in turn (ms from the "
                "launch):\n");
    PrintRunHeader();
    Runs floorRuns, paneRuns, frameRuns;
    for (int i = 0; i < RUNS; ++i) {
        const std::string run = i == 0 ? "w." : std::to_string(i);
        const Run bare = LaunchOnce(floor, std::string(), FindFloorWindow);
        PrintRun("floor " + run, bare);
        const Run pane = LaunchOnce(floor, "pane", FindFloorWindow);
        PrintRun("pane " + run, pane);
        const Run frame = LaunchOnce(program, std::string());
        PrintRun("frame " + run, frame);
        if (i > 0) {
            floorRuns.Add(bare);
            paneRuns.Add(pane);
            frameRuns.Add(frame);
        }
    }
    const struct {
        const char* name;
        const Runs* runs;
    } rows[] = {{"floor", &floorRuns}, {"floor, pane", &paneRuns}, {"empty frame", &frameRuns}};
    for (const auto& row : rows)
        std::printf("  medians of %d: %-12s shown %4.0f, drawn %4.0f, last change %4.0f ms\n", RUNS - 1,
                    row.name, Median(row.runs->shown), Median(row.runs->inked), Median(row.runs->settled));
    std::printf("\n");
    std::fflush(stdout);
    ::CloseHandle(hMutex);
}

int MeasurePhases(double processStart, double winMain, const std::string& folder, std::string mapPath)
{
    AfxSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    HHOOK hSent = ::SetWindowsHookExA(WH_CALLWNDPROC, OnSent, nullptr, ::GetCurrentThreadId());
    HHOOK hReturned = ::SetWindowsHookExA(WH_CALLWNDPROCRET, OnReturned, nullptr, ::GetCurrentThreadId());
    HHOOK hCbt = ::SetWindowsHookExA(WH_CBT, OnCbt, nullptr, ::GetCurrentThreadId());
    CMapApp app;
    app.SetRecoveryFolder(folder.c_str());
    app.m_lpCmdLine = &mapPath[0];
    if (!app.InitInstance()) {
        std::printf("the program did not start\n");
        return 1;
    }
    const double initDone = Seconds();
    CMainFrame* frame = app.GetMainFrame();
    const size_t paintsInInit = g_paints.size();

    // The program's loop, with idle updates while the queue is empty, for
    // a few seconds; each dispatched message is the cause of the paints
    // under it.
    double trayAdded = frame->HasTrayIcon() ? initDone : 0;
    std::vector<double> idleStarts;
    LONG idleCount = 0;
    bool idle = false;
    while (Seconds() - initDone < 4.0) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle = false;
            g_cause = Describe(msg);
            if (msg.message == WM_PAINT) {
                // a queued paint is dispatched straight to the window
                g_paints.push_back({Seconds(), 0, msg.hwnd, WM_PAINT, "queued"});
                g_open.push_back(g_paints.size() - 1);
            }
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (msg.message == WM_PAINT && !g_open.empty() && g_paints[g_open.back()].hWnd == msg.hwnd) {
                g_paints[g_open.back()].end = Seconds();
                g_open.pop_back();
            }
            if (trayAdded == 0 && frame->HasTrayIcon())
                trayAdded = Seconds();
            if (app.IsIdleMessage(&msg))
                idleCount = 0;
            continue;
        }
        g_cause = "idle update";
        bool more = true;
        while (more && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            more = app.OnIdle(idleCount++) != FALSE;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!idle)
                idleStarts.push_back(Seconds());
            idle = true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    ::UnhookWindowsHookEx(hSent);
    ::UnhookWindowsHookEx(hReturned);
    ::UnhookWindowsHookEx(hCbt);

    double firstPaint = 0, lastPaint = 0;
    for (size_t i = 0; i < paintsInInit; ++i)
        firstPaint = std::max(firstPaint, g_paints[i].end);
    for (const Event& e : g_paints)
        lastPaint = std::max(lastPaint, e.end);
    // idle: the first empty queue after the last paint (the blink thread's
    // ticks come on, but draw nothing while no topic blinks)
    double idleAfter = 0;
    for (double t : idleStarts)
        if (idleAfter == 0 && t >= lastPaint)
            idleAfter = t;
    auto at = [&](double t) { return t > 0 ? (t - processStart) * 1e3 : -1.0; };
    std::printf("Inside the program, one start (ms from CreateProcess)%s%s:\n",
                mapPath.empty() ? "" : ", opening ", mapPath.c_str());
    std::printf("  %-44s %7.1f\n", "WinMain (the bench's main)", at(winMain));
    std::printf("  %-44s %7.1f\n", "frame created (its WM_CREATE returned)", at(g_frameCreated));
    std::printf("  %-44s %7.1f\n", "first paint done (the start-up's UpdateWindow)", at(firstPaint));
    std::printf("  %-44s %7.1f\n", "start-up done (InitInstance returned)", at(initDone));
    std::printf("  %-44s %7.1f\n", "tray icon added", at(trayAdded));
    std::printf("  %-44s %7.1f\n", "last paint done", at(lastPaint));
    std::printf("  %-44s %7.1f\n", "first empty queue", at(idleStarts.empty() ? 0 : idleStarts.front()));
    std::printf("  %-44s %7.1f (goal < %.0f ms warm)\n", "idle (queue empty after the last paint)",
                at(idleAfter), GOAL_MS);
    std::printf("  windows whose WM_CREATE took 2 ms or more (those made inside it included):\n");
    for (const Event& e : g_creates)
        if (e.end - e.start >= 0.002)
            std::printf("    %9.1f %8.1f  %s\n", at(e.start), (e.end - e.start) * 1e3, e.cause.c_str());
    std::printf("  top-level windows made, before their own WM_CREATE (ms from CreateWindowEx):\n");
    std::printf("    %9s %11s %13s %9s  %s\n", "called at", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE",
                "window");
    auto after = [](double t, double from) { return t > 0 ? (t - from) * 1e3 : -1.0; };
    for (const TopLevelCreation& c : g_topLevel)
        std::printf("    %9.1f %11.1f %13.1f %9.1f  %s\n", at(c.called), after(c.ncCreate, c.called),
                    after(c.ncCalcSize, c.called), after(c.create, c.called),
                    ::IsWindow(c.hWnd) ? ClassOf(c.hWnd).c_str() : "(gone)");
    std::printf("  the program's own clocks, by name (calls, ms):\n");
    if (!CPhaseClock::BUILT_IN)
        std::printf("    (none: they need a build configured with -DQUILLMERE_PHASE_CLOCKS=ON)\n");
    std::vector<const CPhaseClock*> clocks;
    for (const CPhaseClock* clock = CPhaseClock::First(); clock != nullptr; clock = clock->Next())
        if (clock->GetCount() > 0)
            clocks.push_back(clock);
    std::sort(clocks.begin(), clocks.end(), [](const CPhaseClock* a, const CPhaseClock* b) {
        return std::strcmp(a->GetName(), b->GetName()) < 0;
    });
    for (const CPhaseClock* clock : clocks)
        std::printf("    %-40s %3ld %8.1f\n", clock->GetName(), clock->GetCount(), clock->GetMilliseconds());
    std::printf("  paint messages in the start-up: %zu; after it: %zu (marked *)\n", paintsInInit,
                g_paints.size() - paintsInInit);
    std::printf("    %9s %8s  %-13s %-22s %s\n", "at ms", "took ms", "message", "window", "dispatched under");
    for (size_t i = 0; i < g_paints.size(); ++i) {
        const Event& e = g_paints[i];
        const char* what = e.message == WM_PAINT     ? "WM_PAINT"
                           : e.message == WM_NCPAINT ? "WM_NCPAINT"
                                                     : "WM_ERASEBKGND";
        std::printf("  %s %7.1f %8.1f  %-13s %-22s %s\n", i < paintsInInit ? " " : "*", at(e.start),
                    (e.end - e.start) * 1e3, what, ClassOf(e.hWnd).c_str(), e.cause.c_str());
    }
    std::fflush(stdout);
    frame->SendMessage(WM_CLOSE);
    return 0;
}

// The map of N topics as a native file and as a FreeMind file, in the
// temporary folder.
std::vector<std::string> WriteMaps(const std::string& folder, int nTopics)
{
    const std::string native = folder + "\\start-bench.qlmr";
    const std::string freeMind = folder + "\\start-bench.mm";
    SaveRichBenchMap(nTopics, native.c_str());
    class ExportingView : public CMapView {};
    ExportingView view;
    view.LoadMapFile(native.c_str());
    view.ExportFreeMind(freeMind.c_str());
    return {native, freeMind};
}

} // namespace

int main(int argc, char** argv)
{
    const double winMain = Seconds();
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "quillmere-start-bench";
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "phases")
        return MeasurePhases(OnBenchClock(std::stoull(argv[2])), winMain, folder, argc == 4 ? argv[3] : "");
    if (argc == 3 && std::string(argv[1]) == "main")
        return ReportMain(OnBenchClock(std::stoull(argv[2])), ProcessStartSeconds(), winMain);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    if (argc == 2 && std::string(argv[1]) == "floor") {
        MeasureMain(FloorPath(), "the floor program");
        MeasureMain();
        MeasureFloor();
        RunChild("phases " + std::to_string(SystemTicks()));
        RunChild("phases " + std::to_string(SystemTicks()));
        ::RemoveDirectoryA(folder.c_str());
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "map") {
        const std::vector<std::string> maps = WriteMaps(folder, std::stoi(argv[2]));
        for (const std::string& map : maps)
            MeasureProgram(map);
        for (const std::string& map : maps) {
            RunChild("phases " + std::to_string(SystemTicks()) + " \"" + map + "\"");
            RunChild("phases " + std::to_string(SystemTicks()) + " \"" + map + "\"");
        }
        for (const std::string& map : maps)
            ::DeleteFileA(map.c_str());
        ::RemoveDirectoryA(folder.c_str());
        return 0;
    }
    MeasureMain();
    if (argc == 2 && std::string(argv[1]) == "to-main")
        return 0;
    MeasureProgram(std::string());
    RunChild("phases " + std::to_string(SystemTicks()));
    RunChild("phases " + std::to_string(SystemTicks()));
    ::RemoveDirectoryA(folder.c_str());
    return 0;
}
