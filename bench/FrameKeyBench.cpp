// A keystroke in the running program, from the key message to the end of
// the last paint it caused, at 1,000, 10,000 and 100,000 topics. The
// program starts as it does for a double-clicked map (the application
// object's start-up with the map on its command line, the frame, its bars,
// tab strip, side pane and tray icon), and the bench then runs its message
// loop itself: it posts the messages a keystroke makes to the window that
// has the focus, dispatches everything that follows as the program's loop
// does, idle updates of the menus and bars included, and stops the clock
// when the queue is empty and no window is waiting to be painted. Before
// the keys it times the blink worker's tick while no topic blinks.
//
// Where the time goes: each message dispatched is timed and put under the
// key's own handler, the map's paint, the paints of the frame's other
// windows, idle updates or other messages. In a build configured with
// QUILLMERE_PHASE_CLOCKS on, the program's phase clocks (CPhaseClock) say
// besides what the undo step, the recovery write, the relayout, the scroll
// into view and the opening of the in-place editor took inside the
// handlers, what fitting the scroll bars to the map (drawing them included)
// took, what the map view's paint took as a whole and what its idle update
// took; without them those columns stay at 0. Each map size runs in a
// process of its own. Run it on a display: /work/local/wt-shell.sh or
// tools' display helpers.
//
// `watch N` watches the real program from outside instead, as a person
// sees it: Quillmere.exe opens a map of N topics, the central topic is
// clicked, and each key goes in through SendInput; the bench then copies
// the frame's pixels from the screen in a tight loop until they stayed the
// same for 300 ms, and prints when they first and last changed, each change
// with the regions it touched (map, its scroll bars, the editor, tab strip,
// caption and command bars, side pane), per key the median and worst time to
// the last change and the regions that changed after the key's first change
// had reached the screen. The caret's blink is counted apart.
//
// `watch-floor` watches the platform's floor the same way: FloorWindow.exe
// (bench/floor), a window of the frame's size that paints all of itself
// through a back buffer in its key handler, and nothing else; the same
// Left presses through SendInput, timed to the last change on the screen.
// What a whole-window change from a key costs before any drawing of ours.
#include "BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "bench/BenchScreen.h"
#include "canvas/MapMessages.h"
#include "frame/CMainFrame.h"
#include "frame/CMapApp.h"
#include "frame/FrameIds.h"
#include "framework/AfxMessageBox.h"
#include "framework/CPhaseClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char MAP_FILE[] = "frame-key-map.qlmr";
int g_cycles = 5; // each key's presses at each place; a second argument sets more
const int FRAME_CX = 1280;
const int FRAME_CY = 1000;

// The phases of one measured stretch of the message loop, in milliseconds.
struct Phases {
    double total = 0;    // from the first message to the end of the last paint
    double settled = 0;  // to an empty queue after the idle updates
    double key = 0;      // the key and character messages' handlers
    double mapPaint = 0; // WM_PAINT of the map view
    double chrome = 0;   // paints of every other window
    double idle = 0;     // idle updates of menus and bars
    double other = 0;    // every other message
    std::map<std::string, double> clocks;
    std::map<std::string, long> counts; // calls of each clock
    // the slowest messages dispatched (and idle update rounds), longest first
    std::vector<std::pair<double, std::string>> slowest;
    long pageFaults = 0; // page faults of the process during the stretch
};

const size_t SLOWEST_KEPT = 6;
const size_t WORST_SHOWN = 3; // the presses shown in full, worst first
const int BLINK_TICKS = 100;  // ticks of the blink worker timed together

void KeepSlowest(Phases& phases, double ms, const std::string& what)
{
    phases.slowest.emplace_back(ms, what);
    std::sort(phases.slowest.rbegin(), phases.slowest.rend());
    if (phases.slowest.size() > SLOWEST_KEPT)
        phases.slowest.pop_back();
}

std::string MessageName(UINT message)
{
    static const std::map<UINT, const char*> names = {
        {WM_PAINT, "WM_PAINT"},         {WM_NCPAINT, "WM_NCPAINT"},   {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_KEYDOWN, "WM_KEYDOWN"},     {WM_KEYUP, "WM_KEYUP"},       {WM_CHAR, "WM_CHAR"},
        {WM_TIMER, "WM_TIMER"},         {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_USER, "WM_USER"},         {WM_NULL, "WM_NULL"},
    };
    const auto it = names.find(message);
    if (it != names.end())
        return it->second;
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", message);
    return text;
}

long PageFaults()
{
    return static_cast<long>(MemoryCounters().PageFaultCount);
}

// The program's windows by what they are; others by their class.
std::string ClassOf(HWND hWnd, CMainFrame* frame)
{
    char name[64] = {};
    if (hWnd == nullptr)
        return "(thread)";
    CMapView* view = frame->GetActiveMapView();
    if (view != nullptr && hWnd == view->m_hWnd)
        return "map view";
    if (view != nullptr && view->GetEditor() != nullptr && hWnd == view->GetEditor()->m_hWnd)
        return "editor";
    if (hWnd == frame->m_hWnd)
        return "frame";
    ::GetClassNameA(hWnd, name, sizeof(name));
    return name;
}

// Where the rest goes, summed over a whole run: message and window class.
std::map<std::string, double> g_otherByClass;

class KeyDriver {
public:
    explicit KeyDriver(CMapApp& app) : m_app(app) {}

    // Dispatches until the queue is empty, no window waits to be painted
    // and the idle updates have run; the time is from `start`.
    Phases RunUntilIdle(double start, HWND hKeyWindow)
    {
        Phases phases;
        CPhaseClock::ResetAll();
        const long faultsBefore = PageFaults();
        double lastPaintEnd = start;
        LONG idleCount = 0;
        for (;;) {
            MSG msg;
            if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                idleCount = 0;
                const double t = Seconds();
                if (msg.message == WM_QUIT)
                    break;
                const long paintsBefore = CPhaseClock::CountOf("map paint");
                if (!m_app.PreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                const double end = Seconds();
                const double ms = (end - t) * 1e3;
                const bool paint = msg.message == WM_PAINT || msg.message == WM_NCPAINT;
                std::string what = ClassOf(msg.hwnd, m_app.GetMainFrame()) + " " + MessageName(msg.message);
                if (msg.message == WM_TIMER || msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
                    char id[24];
                    std::snprintf(id, sizeof(id), " %llu", static_cast<unsigned long long>(msg.wParam));
                    what += id;
                }
                KeepSlowest(phases, ms, what);
                CMapView* view = m_app.GetMainFrame()->GetActiveMapView();
                // (a handler may paint the map at once, without a WM_PAINT)
                if (paint || CPhaseClock::CountOf("map paint") != paintsBefore)
                    lastPaintEnd = end;
                if (paint && msg.hwnd == view->m_hWnd)
                    phases.mapPaint += ms;
                else if (paint)
                    phases.chrome += ms;
                else if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) &&
                         (msg.hwnd == hKeyWindow || msg.hwnd == view->m_hWnd))
                    phases.key += ms;
                else {
                    phases.other += ms;
                    g_otherByClass[ClassOf(msg.hwnd, m_app.GetMainFrame()) + " " +
                                   MessageName(msg.message)] += ms;
                }
                continue;
            }
            // As the program's loop: idle updates while the queue is empty.
            const double t = Seconds();
            bool more = true;
            while (more && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                more = m_app.OnIdle(idleCount++) != FALSE;
            const double idleMs = (Seconds() - t) * 1e3;
            phases.idle += idleMs;
            KeepSlowest(phases, idleMs, "idle updates");
            if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                break;
        }
        phases.total = (lastPaintEnd - start) * 1e3;
        phases.settled = (Seconds() - start) * 1e3;
        for (CPhaseClock* clock = CPhaseClock::First(); clock != nullptr; clock = clock->Next())
            if (clock->GetCount() > 0) {
                phases.clocks[clock->GetName()] += clock->GetMilliseconds();
                phases.counts[clock->GetName()] += clock->GetCount();
            }
        phases.pageFaults = PageFaults() - faultsBefore;
        return phases;
    }

    // One keystroke: key down (with the modifier held), key up, to the
    // window that has the keyboard.
    Phases Press(HWND hWnd, UINT vk, bool ctrl = false)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        if (ctrl)
            keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        const UINT scan = ::MapVirtualKeyA(vk, 0);
        const double start = Seconds();
        if (ctrl)
            ::PostMessageA(hWnd, WM_KEYDOWN, VK_CONTROL, 1);
        ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
        ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
        if (ctrl)
            ::PostMessageA(hWnd, WM_KEYUP, VK_CONTROL, 0xC0000001);
        Phases phases = RunUntilIdle(start, hWnd);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        return phases;
    }

private:
    CMapApp& m_app;
};

HWND KeyboardWindow(CMapView& view)
{
    return view.GetEditor() != nullptr && view.GetEditor()->m_hWnd != nullptr ? view.GetEditor()->m_hWnd
                                                                              : view.m_hWnd;
}

struct Row {
    std::string key;
    std::vector<Phases> runs;
};

void Add(std::vector<Row>& rows, const std::string& key, const Phases& phases)
{
    for (Row& row : rows)
        if (row.key == key) {
            row.runs.push_back(phases);
            return;
        }
    rows.push_back({key, {phases}});
}

double Clock(const Phases& p, const char* name)
{
    const auto it = p.clocks.find(name);
    return it == p.clocks.end() ? 0.0 : it->second;
}

void PrintPhases(const char* label, const Phases& p)
{
    std::printf(
        "  %-26s %7.1f %7.1f | %6.1f %6.1f %6.1f %6.1f | %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f\n",
        label, p.total, p.settled, p.key, p.mapPaint, p.chrome + p.other, p.idle, Clock(p, "undo step"),
        Clock(p, "recovery write"), Clock(p, "relayout"), Clock(p, "scroll into view"),
        Clock(p, "scroll bars"), Clock(p, "editor open"), Clock(p, "map paint"), Clock(p, "idle: map view"));
}

// The clocks of a press that took at least the given time, longest first.
void PrintClocks(const Phases& p, double least)
{
    std::vector<std::pair<double, std::string>> clocks;
    for (const auto& entry : p.clocks)
        if (entry.second >= least)
            clocks.emplace_back(entry.second, entry.first);
    std::sort(clocks.rbegin(), clocks.rend());
    std::printf("    its clocks:");
    for (const auto& clock : clocks)
        std::printf(" %s %.2f (%ldx);", clock.second.c_str(), clock.first, p.counts.at(clock.second));
    std::printf("\n");
}

// The worst press of a run in full: every clock that ran, and the slowest
// messages of its stretch of the loop.
void PrintWorst(const Row& row, size_t run)
{
    const Phases& p = row.runs[run];
    std::printf("  worst press: %s, press %zu of %zu, %.1f ms to the last paint, %ld page faults\n",
                row.key.c_str(), run + 1, row.runs.size(), p.total, p.pageFaults);
    PrintPhases("", p);
    PrintClocks(p, 0.0);
    std::printf("    its slowest messages:");
    for (const auto& message : p.slowest)
        std::printf(" %s %.2f;", message.second.c_str(), message.first);
    std::printf("\n");
}

// Stalls: presses far over their key's median and presses over the goal.
void PrintStalls(const std::vector<std::pair<const Row*, size_t>>& presses, double goal)
{
    std::map<const Row*, double> medians;
    for (const auto& press : presses)
        if (medians.count(press.first) == 0) {
            std::vector<double> totals;
            for (const Phases& p : press.first->runs)
                totals.push_back(p.total);
            std::sort(totals.begin(), totals.end());
            medians[press.first] = totals[totals.size() / 2];
        }
    int overTwice = 0;
    int overHalfGoal = 0;
    int overGoal = 0;
    for (const auto& press : presses) {
        const Phases& p = press.first->runs[press.second];
        overTwice += p.total > 2 * medians[press.first] && p.total > 2.0;
        overHalfGoal += p.total > goal / 2;
        overGoal += p.total > goal;
    }
    std::printf(
        "  stalls in %zu presses: %d over twice their key's median, %d over %.0f ms, %d over %.0f ms\n",
        presses.size(), overTwice, overHalfGoal, goal / 2, overGoal, goal);
}

void PrintHeader()
{
    std::printf("  %-26s %7s %7s | %6s %6s %6s %6s | %6s %6s %6s %6s %6s %6s %6s %6s\n", "key", "paint",
                "idle", "key", "map", "other", "idle", "undo", "recov", "layout", "scroll", "scroll",
                "editor", "paint", "idle");
    std::printf("  %-26s %7s %7s | %6s %6s %6s %6s | %6s %6s %6s %6s %6s %6s %6s %6s\n", "", "ms", "ms",
                "hndlr", "paint", "wnds", "upd", "step", "write", "", "in", "bars", "open", "(clock)",
                "view");
}

int MeasureRow(int nTopics, const std::string& folder)
{
    // Nothing may stop the start with a question.
    AfxSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDNO; });
    char full[MAX_PATH];
    ::GetFullPathNameA(MAP_FILE, MAX_PATH, full, nullptr);
    std::string commandLine = std::string("\"") + full + "\"";

    CMapApp app;
    app.SetRecoveryFolder(folder.c_str());
    app.m_lpCmdLine = &commandLine[0];
    KeyDriver driver(app);
    const double start = Seconds();
    CPhaseClock::ResetAll();
    if (!app.InitInstance()) {
        std::printf("the program did not start\n");
        return 1;
    }
    const double started = Seconds();
    CMainFrame* frame = app.GetMainFrame();
    frame->MoveWindow(0, 0, FRAME_CX, FRAME_CY);
    const Phases open = driver.RunUntilIdle(started, frame->m_hWnd);
    CMapView& view = *frame->GetActiveMapView();
    CRect client;
    view.GetClientRect(&client);
    std::printf("%d topics, a map view of %d x %d; start-up with the map %.0f ms, then to the last paint "
                "%.0f ms and to idle %.0f ms\n",
                nTopics, client.Width(), client.Height(), (started - start) * 1e3, open.total, open.settled);
    int windows = 0;
    ::EnumChildWindows(
        frame->m_hWnd,
        [](HWND, LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::printf("the frame holds %d windows\n", windows);
    // The blink worker ticks whether or not a topic blinks; while none does,
    // a tick should cost next to nothing at any size of map.
    const double ticksStart = Seconds();
    for (int i = 0; i < BLINK_TICKS; ++i)
        view.SendMessage(WM_MAP_BLINK);
    std::printf("a blink tick with no topic blinking: %.3f ms\n",
                (Seconds() - ticksStart) * 1e3 / BLINK_TICKS);
    PrintHeader();
    PrintPhases("open: loop to idle", open);

    std::vector<CMapTreeNode*> deep;
    for (CMapTreeNode* t = view.GetRightRoot(); t != nullptr;
         t = view.NextTopicPreorder(t, view.GetRightRoot()))
        if (t->m_pFirstChild == nullptr)
            deep.push_back(t);
    std::vector<Row> rows;
    for (int cycle = 0; cycle < g_cycles; ++cycle) {
        for (int where = 0; where < 2; ++where) {
            const std::string at = where == 0 ? " (centre)" : " (deep)";
            view.SelectTopic(where == 0 ? view.GetRightRoot() : deep[(cycle * 7919) % deep.size()]);
            view.Invalidate(FALSE);
            driver.RunUntilIdle(Seconds(), view.m_hWnd);
            Add(rows, "Insert" + at, driver.Press(view.m_hWnd, VK_INSERT));
            Add(rows, "letter" + at, driver.Press(view.m_hWnd, 'A'));
            Add(rows, "Enter in the editor" + at, driver.Press(KeyboardWindow(view), VK_RETURN));
            // to the parent and back (the new topic is its first child)
            Add(rows, "Left" + at, driver.Press(view.m_hWnd, VK_LEFT));
            Add(rows, "Right" + at, driver.Press(view.m_hWnd, VK_RIGHT));
            Add(rows, "Delete" + at, driver.Press(view.m_hWnd, VK_DELETE));
            Add(rows, "Ctrl+Z" + at, driver.Press(view.m_hWnd, 'Z', true));
        }
    }
    // every press, longest first
    std::vector<std::pair<const Row*, size_t>> presses;
    for (const Row& row : rows)
        for (size_t i = 0; i < row.runs.size(); ++i)
            presses.emplace_back(&row, i);
    std::sort(presses.begin(), presses.end(), [](const auto& a, const auto& b) {
        return a.first->runs[a.second].total > b.first->runs[b.second].total;
    });
    for (const Row& row : rows) {
        PrintPhases((row.key + ", first").c_str(), row.runs.front());
        std::vector<Phases> sorted(row.runs.begin() + 1, row.runs.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const Phases& a, const Phases& b) { return a.total < b.total; });
        if (!sorted.empty()) {
            PrintPhases((row.key + ", median").c_str(), sorted[sorted.size() / 2]);
            PrintClocks(sorted[sorted.size() / 2], 0.05);
        }
    }
    const double goal = nTopics <= 10000 ? 16.0 : 33.0;
    std::printf("  worst key to last paint: %.1f ms (goal < %.0f ms)\n",
                presses.front().first->runs[presses.front().second].total, goal);
    PrintStalls(presses, goal);
    for (size_t i = 0; i < presses.size() && i < WORST_SHOWN; ++i)
        PrintWorst(*presses[i].first, presses[i].second);
    std::vector<std::pair<double, std::string>> others;
    for (const auto& entry : g_otherByClass)
        others.emplace_back(entry.second, entry.first);
    std::sort(others.rbegin(), others.rend());
    std::printf("  other messages, all keys together:");
    for (size_t i = 0; i < others.size() && i < 6; ++i)
        std::printf(" %s %.1f ms;", others[i].second.c_str(), others[i].first);
    std::printf("\n\n");
    std::fflush(stdout);
    frame->DestroyWindow();
    return 0;
}

// ---- the real program watched on the screen ----

const double QUIET_MS = 300;        // a press has settled when the pixels stayed the same this long
const double START_QUIET_MS = 1500; // the program's start-up, likewise
const double SETTLE_GOAL_MS = 16;

// The part of the frame a window of the program is, by its id and place.
std::string RegionOf(HWND hChild, HWND hFrame)
{
    const int id = ::GetDlgCtrlID(hChild);
    if (id == IDC_TAB_STRIP)
        return "tab strip";
    if (id == IDC_SIDE_PANE)
        return "side pane";
    if (id >= AFX_IDW_PANE_FIRST && id < AFX_IDW_PANE_FIRST + 0x100)
        return "map";
    if (id == AFX_IDW_TOOLBAR) {
        // the caption bar and the command bar share the id; the caption is on top
        RECT rc, client;
        ::GetWindowRect(hChild, &rc);
        ::GetClientRect(hFrame, &client);
        ::MapWindowPoints(hFrame, nullptr, reinterpret_cast<POINT*>(&client), 2);
        return rc.top == client.top ? "caption bar" : "command bar";
    }
    char name[64] = {};
    ::GetClassNameA(hChild, name, sizeof(name));
    return std::string(name) + " " + std::to_string(id);
}

// Whether a pixel changed inside `outer` but outside `inner`.
bool ChangedAround(const bench_screen::ScreenPoll& screen, const RECT& outer, const RECT& inner)
{
    const RECT strips[4] = {{outer.left, outer.top, outer.right, inner.top},
                            {outer.left, inner.bottom, outer.right, outer.bottom},
                            {outer.left, inner.top, inner.left, inner.bottom},
                            {inner.right, inner.top, outer.right, inner.bottom}};
    for (const RECT& strip : strips)
        if (screen.ChangedIn(strip))
            return true;
    return false;
}

// The shown windows of other programs over the frame (the system's tray of
// icons on a desktop without a task bar, its balloons), by handle, in
// screen coordinates.
using OverWindows = std::map<HWND, std::pair<std::string, RECT>>;

OverWindows WindowsOver(HWND hFrame)
{
    OverWindows over;
    DWORD frameProcess = 0;
    ::GetWindowThreadProcessId(hFrame, &frameProcess);
    for (HWND hOver = ::GetWindow(hFrame, GW_HWNDPREV); hOver != nullptr;
         hOver = ::GetWindow(hOver, GW_HWNDPREV)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(hOver, &process);
        if (process == frameProcess || !::IsWindowVisible(hOver))
            continue;
        char name[64] = {};
        ::GetClassNameA(hOver, name, sizeof(name));
        RECT rc;
        ::GetWindowRect(hOver, &rc);
        over[hOver] = {name, rc};
    }
    return over;
}

// The regions whose pixels changed in the screen's last copy: the frame's
// children by what they are; inside the map, its scroll bars (outside its
// client area) and the editor apart. A window of another program over the
// frame that came, went or moved since the last change (`over`: those
// shown then) counts where it was and where it is, and a change inside
// those places alone is its own.
std::set<std::string> ChangedRegions(const bench_screen::ScreenPoll& screen, HWND hFrame, OverWindows& over)
{
    std::set<std::string> regions;
    RECT frame;
    ::GetWindowRect(hFrame, &frame);
    RECT box = screen.ChangedBounds();
    ::OffsetRect(&box, frame.left, frame.top);
    OverWindows now = WindowsOver(hFrame);
    std::vector<std::pair<std::string, RECT>> moved;
    for (const auto& window : now) {
        const auto before = over.find(window.first);
        if (before == over.end() || !::EqualRect(&before->second.second, &window.second.second))
            moved.push_back(window.second);
    }
    for (const auto& window : over)
        if (now.count(window.first) == 0 || !::EqualRect(&now[window.first].second, &window.second.second))
            moved.push_back(window.second);
    over.swap(now);
    for (const auto& window : moved) {
        RECT both;
        if (!::IntersectRect(&both, &box, &window.second))
            continue;
        regions.insert("window over the frame (" + window.first + ")");
        if (::EqualRect(&both, &box))
            return regions;
    }
    for (HWND hChild = ::GetWindow(hFrame, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(hChild))
            continue;
        RECT rc;
        ::GetWindowRect(hChild, &rc);
        if (!screen.ChangedIn(rc))
            continue;
        const std::string region = RegionOf(hChild, hFrame);
        if (region != "map") {
            regions.insert(region);
            continue;
        }
        RECT client;
        ::GetClientRect(hChild, &client);
        ::MapWindowPoints(hChild, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT editor{};
        for (HWND hInner = ::GetWindow(hChild, GW_CHILD); hInner != nullptr;
             hInner = ::GetWindow(hInner, GW_HWNDNEXT))
            if (::IsWindowVisible(hInner))
                ::GetWindowRect(hInner, &editor);
        if (!::IsRectEmpty(&editor) && screen.ChangedIn(editor))
            regions.insert("editor");
        // outside the client area: the scroll bars
        if (ChangedAround(screen, rc, client))
            regions.insert("map scroll bars");
        // the map's own pixels, those around the editor
        if (::IsRectEmpty(&editor) ? screen.ChangedIn(client) : ChangedAround(screen, client, editor))
            regions.insert("map");
    }
    if (regions.empty())
        regions.insert("frame");
    return regions;
}

// Where the program's caret is on the screen, if it shows one.
RECT CaretRect(DWORD threadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    RECT rc{};
    if (!::GetGUIThreadInfo(threadId, &info) || info.hwndCaret == nullptr)
        return rc;
    rc = info.rcCaret;
    ::MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ::InflateRect(&rc, 1, 1);
    return rc;
}

std::string Joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "-" : text;
}

// One change seen on the screen: when and where.
struct Change {
    double at = 0; // ms from the key
    RECT box{};    // window coordinates
    std::set<std::string> regions;
};

struct Watched {
    std::vector<Change> changes;
    int caretChanges = 0;
    double First() const { return changes.empty() ? -1 : changes.front().at; }
    double Last() const { return changes.empty() ? -1 : changes.back().at; }
    // the regions changed after the key's first change had reached the screen
    std::set<std::string> Late() const
    {
        std::set<std::string> late;
        for (size_t i = 1; i < changes.size(); ++i)
            late.insert(changes[i].regions.begin(), changes[i].regions.end());
        return late;
    }
    std::string Steps() const
    {
        std::string steps;
        for (const Change& change : changes) {
            char at[80];
            std::snprintf(at, sizeof(at), "%s%.0f [%ld,%ld %ldx%ld] ", steps.empty() ? "" : "; ", change.at,
                          change.box.left, change.box.top, change.box.right - change.box.left,
                          change.box.bottom - change.box.top);
            steps += at + Joined(change.regions);
        }
        return steps;
    }
};

// Copies the frame's pixels until they stayed the same for `quiet` ms (or
// nothing changed for a second); times are from `start`, to when a change
// had reached the screen (ScreenPoll::ShownBy: the read of the first strip
// that showed it, not the end of the copy). The copy goes in strips, so a
// paint that lands while it runs shows in two copies one after the other,
// in rows that do not overlap: that is one change, seen whole at the second
// copy, and shown by the time the first copy saw its lower part. A change
// that stays inside a place where the caret was is the caret's blink or its
// going away, counted apart.
Watched WatchUntilQuiet(bench_screen::ScreenPoll& screen, HWND hFrame, DWORD threadId, double start,
                        double quiet)
{
    Watched watched;
    OverWindows over = WindowsOver(hFrame);
    bool changedBefore = false;
    std::vector<RECT> carets;
    RECT frame;
    for (;;) {
        const RECT caret = CaretRect(threadId);
        ::GetWindowRect(hFrame, &frame);
        if (!::IsRectEmpty(&caret)) {
            RECT inFrame = caret;
            ::OffsetRect(&inFrame, -frame.left, -frame.top);
            if (std::find_if(carets.begin(), carets.end(),
                             [&](const RECT& rc) { return ::EqualRect(&rc, &inFrame); }) == carets.end())
                carets.push_back(inFrame);
        }
        const bool changed = screen.Changed(hFrame);
        const double now = (Seconds() - start) * 1e3;
        if (changed) {
            Change change{(screen.ShownBy() - start) * 1e3, screen.ChangedBounds(), {}};
            const bool caretOnly = std::any_of(carets.begin(), carets.end(), [&](const RECT& rc) {
                RECT both;
                return ::IntersectRect(&both, &rc, &change.box) && ::EqualRect(&both, &change.box);
            });
            Change* previous = watched.changes.empty() ? nullptr : &watched.changes.back();
            if (caretOnly) {
                ++watched.caretChanges;
            } else if (changedBefore && previous != nullptr &&
                       (change.box.top >= previous->box.bottom || change.box.bottom <= previous->box.top)) {
                change.regions = ChangedRegions(screen, hFrame, over);
                // (the rows above the first part were read before it landed;
                // rows below it were read after, and changed later)
                if (change.box.top >= previous->box.bottom)
                    previous->at = change.at;
                ::UnionRect(&previous->box, &previous->box, &change.box);
                previous->regions.insert(change.regions.begin(), change.regions.end());
            } else {
                change.regions = ChangedRegions(screen, hFrame, over);
                watched.changes.push_back(change);
            }
            changedBefore = !caretOnly;
        } else {
            changedBefore = false;
        }
        const double last = watched.Last();
        if (last < 0 ? now > std::max(quiet, 1000.0) : now - last > quiet)
            return watched;
    }
}

void SendKeyInput(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_DELETE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_INSERT)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    ::SendInput(1, &in, sizeof(in));
}

// Starts the command and waits for its window (find gives it once shown),
// then sizes it as the frame and brings it to the front; null when the
// process or its window did not come (said, and the process ended).
HWND StartWatched(std::string command, HWND (*find)(DWORD processId), PROCESS_INFORMATION& pi)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start %s\n", command.c_str());
        return nullptr;
    }
    HWND hFrame = nullptr;
    const double launched = Seconds();
    while (hFrame == nullptr && Seconds() - launched < 60)
        hFrame = find(pi.dwProcessId);
    if (hFrame == nullptr) {
        std::printf("%s showed no window\n", command.c_str());
        ::TerminateProcess(pi.hProcess, 1);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        return nullptr;
    }
    ::SetWindowPos(hFrame, nullptr, 0, 0, FRAME_CX, FRAME_CY, SWP_NOZORDER);
    ::SetForegroundWindow(hFrame);
    return hFrame;
}

// Closes the watched window and waits for its process.
void EndWatched(HWND hFrame, PROCESS_INFORMATION& pi)
{
    ::PostMessageA(hFrame, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
}

// Per key, the median and worst time to the last change, the presses over
// the goal and what changed late; then all keys together.
void PrintKeySummary(const std::vector<std::string>& order,
                     std::map<std::string, std::vector<Watched>>& byKey)
{
    std::printf("  %-8s %7s %7s %7s %7s  %s\n", "key", "presses", "median", "worst", "> 16ms",
                "changed after the first change");
    std::vector<double> all;
    for (const std::string& name : order) {
        std::vector<double> lasts;
        std::set<std::string> late;
        int over = 0;
        for (const Watched& w : byKey[name]) {
            lasts.push_back(w.Last());
            const std::set<std::string> regions = w.Late();
            late.insert(regions.begin(), regions.end());
            over += w.Last() > SETTLE_GOAL_MS;
        }
        all.insert(all.end(), lasts.begin(), lasts.end());
        std::sort(lasts.begin(), lasts.end());
        std::printf("  %-8s %7zu %7.1f %7.1f %7d  %s\n", name.c_str(), lasts.size(), lasts[lasts.size() / 2],
                    lasts.back(), over, Joined(late).c_str());
    }
    std::sort(all.begin(), all.end());
    std::printf("  %-8s %7zu %7.1f %7.1f %7ld\n\n", "all", all.size(), all[all.size() / 2], all.back(),
                static_cast<long>(
                    std::count_if(all.begin(), all.end(), [](double ms) { return ms > SETTLE_GOAL_MS; })));
}

int WatchProgram(int nTopics)
{
    char full[MAX_PATH];
    ::GetFullPathNameA(MAP_FILE, MAX_PATH, full, nullptr);
    // A second instance offers no recovery, so no question stops the start.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    PROCESS_INFORMATION pi = {};
    HWND hFrame = StartWatched("\"" + bench_screen::ProgramPath() + "\" \"" + full + "\"",
                               bench_screen::MainWindowOf, pi);
    if (hFrame == nullptr) {
        ::CloseHandle(hMutex);
        return 1;
    }
    const DWORD threadId = ::GetWindowThreadProcessId(hFrame, nullptr);
    bench_screen::ScreenPoll screen;
    WatchUntilQuiet(screen, hFrame, threadId, Seconds(), START_QUIET_MS);
    {
        const double t = Seconds();
        for (int i = 0; i < 20; ++i)
            screen.Changed(hFrame);
        std::printf("a copy of the frame's pixels takes %.1f ms (how finely the changes are timed)\n",
                    (Seconds() - t) * 1e3 / 20);
    }
    // the central topic clicked: it is selected and the map has the keyboard
    RECT rc;
    ::GetWindowRect(hFrame, &rc);
    HWND hMap = ::GetDlgItem(hFrame, AFX_IDW_PANE_FIRST);
    if (hMap != nullptr)
        ::GetWindowRect(hMap, &rc);
    INPUT click[3] = {};
    for (INPUT& in : click) {
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>((rc.left + rc.right) / 2 * 65536LL / ::GetSystemMetrics(SM_CXSCREEN));
        in.mi.dy = static_cast<LONG>((rc.top + rc.bottom) / 2 * 65536LL / ::GetSystemMetrics(SM_CYSCREEN));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    click[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    click[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, click, sizeof(INPUT));
    WatchUntilQuiet(screen, hFrame, threadId, Seconds(), START_QUIET_MS);

    struct Key {
        const char* name;
        WORD vk;
        bool ctrl;
    };
    // a new topic, typed and kept; to the parent and back; deleted and brought back
    const Key keys[] = {{"Insert", VK_INSERT, false}, {"letter", 'A', false},
                        {"Enter", VK_RETURN, false},  {"Left", VK_LEFT, false},
                        {"Right", VK_RIGHT, false},   {"Delete", VK_DELETE, false},
                        {"Ctrl+Z", 'Z', true},        {"Left", VK_LEFT, false}};
    std::map<std::string, std::vector<Watched>> byKey;
    std::vector<std::string> order;
    std::printf("%d topics, the program watched on the screen: ms from the key (SendInput) to the first\n"
                "and the last change of the frame's pixels (by when each had reached the screen: the\n"
                "read of the copy's first strip that showed it), the caret's blink left out\n",
                nTopics);
    std::printf("  %-8s %7s %7s %8s %6s  %s\n", "key", "first", "last", "changes", "caret",
                "each change: ms, regions");
    for (int cycle = 0; cycle < g_cycles; ++cycle)
        for (const Key& key : keys) {
            const double start = Seconds();
            if (key.ctrl)
                SendKeyInput(VK_CONTROL, false);
            SendKeyInput(key.vk, false);
            SendKeyInput(key.vk, true);
            if (key.ctrl)
                SendKeyInput(VK_CONTROL, true);
            const Watched watched = WatchUntilQuiet(screen, hFrame, threadId, start, QUIET_MS);
            std::printf("  %-8s %7.1f %7.1f %8zu %6d  %s\n", key.name, watched.First(), watched.Last(),
                        watched.changes.size(), watched.caretChanges, watched.Steps().c_str());
            std::fflush(stdout);
            if (byKey.count(key.name) == 0)
                order.push_back(key.name);
            byKey[key.name].push_back(watched);
        }
    PrintKeySummary(order, byKey);
    std::fflush(stdout);
    EndWatched(hFrame, pi);
    ::CloseHandle(hMutex);
    return 0;
}

// The floor program's window of that process, once shown.
HWND FloorWindowOf(DWORD processId)
{
    HWND hWnd = ::FindWindowA("QuillmereFloorWindow", nullptr);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    return hWnd != nullptr && pid == processId && ::IsWindowVisible(hWnd) ? hWnd : nullptr;
}

// The floor program's window, sized as the frame is, pressed as the map is.
int WatchFloor()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string self(path);
    PROCESS_INFORMATION pi = {};
    HWND hFrame =
        StartWatched("\"" + self.substr(0, self.rfind('\\')) + "\\FloorWindow.exe\"", FloorWindowOf, pi);
    if (hFrame == nullptr)
        return 1;
    const DWORD threadId = ::GetWindowThreadProcessId(hFrame, nullptr);
    bench_screen::ScreenPoll screen;
    WatchUntilQuiet(screen, hFrame, threadId, Seconds(), START_QUIET_MS);
    std::map<std::string, std::vector<Watched>> byKey;
    std::printf("the floor program (a %d x %d window painted whole in its key handler), watched on the\n"
                "screen: ms from the key (SendInput) to the first and the last change\n",
                FRAME_CX, FRAME_CY);
    for (int press = 0; press < g_cycles * 4; ++press) {
        const double start = Seconds();
        SendKeyInput(VK_LEFT, false);
        SendKeyInput(VK_LEFT, true);
        const Watched watched = WatchUntilQuiet(screen, hFrame, threadId, start, QUIET_MS);
        std::printf("  %-8s %7.1f %7.1f %8zu\n", "Left", watched.First(), watched.Last(),
                    watched.changes.size());
        byKey["Left"].push_back(watched);
    }
    PrintKeySummary({"Left"}, byKey);
    std::fflush(stdout);
    EndWatched(hFrame, pi);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "quillmere-key-bench";
    if (argc == 3 && std::string(argv[1]) == "make") {
        SaveRichBenchMap(std::atoi(argv[2]), MAP_FILE);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "watch-floor") {
        if (argc == 3)
            g_cycles = std::max(2, std::atoi(argv[2]));
        return WatchFloor();
    }
    if (argc >= 3 && std::string(argv[1]) == "watch") {
        const int n = std::atoi(argv[2]);
        if (argc == 4)
            g_cycles = std::max(2, std::atoi(argv[3]));
        RunChild("make " + std::to_string(n));
        const int result = WatchProgram(n);
        ::DeleteFileA(MAP_FILE);
        return result;
    }
    if (argc >= 3 && std::string(argv[1]) == "row") {
        if (argc == 4)
            g_cycles = std::max(2, std::atoi(argv[3]));
        return MeasureRow(std::atoi(argv[2]), folder);
    }
    ::CreateDirectoryA(folder.c_str(), nullptr);
    std::string cycles;
    if (argc >= 3) {
        g_cycles = std::max(2, std::atoi(argv[2]));
        cycles = " " + std::to_string(g_cycles);
    }
    std::printf(
        "A keystroke in the running program: ms from the key message to the end of the last paint it\n"
        "caused, and to an idle loop; where the time went (handlers timed by the loop, phases by the\n"
        "program's clocks). A %d x %d frame; the first press after the open and the median of %d.\n\n",
        FRAME_CX, FRAME_CY, g_cycles - 1);
    std::fflush(stdout);
    std::vector<int> sizes = {1000, 10000, 100000};
    if (argc >= 2)
        sizes = {std::atoi(argv[1])};
    for (int n : sizes) {
        RunChild("make " + std::to_string(n));
        RunChild("row " + std::to_string(n) + cycles);
    }
    std::printf(
        "key hndlr: the key and character messages' handlers (the edit, its undo step and recovery\n"
        "write, the relayout, the scroll into view, the editor); map paint: the map view's WM_PAINT;\n"
        "other wnds: every other message and window (tab strip, bars, side pane, tray, frame); idle\n"
        "upd: the idle updates of menus and bars. The clocks to the right are phases of the program\n"
        "(scroll bars: fitting the bars to the map after a layout or a paint, drawing them included;\n"
        "idle view: the map view's idle update, the recovery file's flush in it).\n");
    if (!CPhaseClock::BUILT_IN)
        std::printf(
            "The program's phases need a build configured with -DQUILLMERE_PHASE_CLOCKS=ON: this one\n"
            "has none, and their columns are 0.\n");
    ::DeleteFileA(MAP_FILE);
    ::RemoveDirectoryA(folder.c_str());
    return 0;
}
