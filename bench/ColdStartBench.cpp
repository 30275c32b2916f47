// Cold start of the program to a drawn main window: starts Quillmere.exe
// (the one beside the bench folder) several times and prints how long each
// took from the launch until its window is on screen with the central topic
// drawn, and how long until the process ended after WM_CLOSE. Run it on a
// display (bench/cold-start.sh starts one when needed).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int RUNS = 5;

struct Found {
    DWORD processId;
    HWND hWnd;
};

BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->processId && ::GetParent(hWnd) == nullptr && ::IsWindowVisible(hWnd) &&
        ::FindWindowExA(hWnd, nullptr, "CDocTabCtrl", nullptr) != nullptr) {
        found->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The central topic is drawn: the middle of the window shows something
// other than the map's white background.
bool HasInk(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    HDC hScreen = ::GetDC(nullptr);
    int ink = 0;
    for (int x = cx - 60; x < cx + 60; x += 2) {
        const COLORREF c = ::GetPixel(hScreen, x, cy + 10);
        ink += c != CLR_INVALID && c != RGB(255, 255, 255) && c != RGB(0, 0, 0);
    }
    ::ReleaseDC(nullptr, hScreen);
    return ink > 10;
}

std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string program(path);
    program = program.substr(0, program.rfind('\\'));
    return program.substr(0, program.rfind('\\')) + "\\Quillmere.exe";
}

} // namespace

int main()
{
    const std::string program = ProgramPath();
    // A second instance offers no recovery, so no question stops the start.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    std::vector<double> mapped, drawn, closed;
    for (int run = 0; run < RUNS; ++run) {
        std::string command = "\"" + program + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        const auto start = std::chrono::steady_clock::now();
        if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            std::printf("cannot start %s\n", program.c_str());
            return 1;
        }
        Found found{pi.dwProcessId, nullptr};
        bool bInk = false;
        double dMapped = 0;
        while (!bInk && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            if (found.hWnd == nullptr) {
                ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
                if (found.hWnd != nullptr)
                    dMapped =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count();
            }
            bInk = found.hWnd != nullptr && HasInk(found.hWnd);
            if (!bInk)
                ::Sleep(5);
        }
        const auto shown = std::chrono::steady_clock::now();
        drawn.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        if (found.hWnd != nullptr)
            ::PostMessageA(found.hWnd, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
            ::TerminateProcess(pi.hProcess, 1);
        closed.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shown).count());
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        mapped.push_back(dMapped);
        std::printf(
            "run %d: launch to window shown %.0f ms, to drawn window %.0f ms%s, WM_CLOSE to exit %.0f ms\n",
            run + 1, dMapped, drawn.back(), bInk ? "" : " (no ink seen)", closed.back());
    }
    std::sort(mapped.begin(), mapped.end());
    std::sort(drawn.begin(), drawn.end());
    std::printf("launch to window shown: median %.0f ms\n", mapped[mapped.size() / 2]);
    std::printf("cold start to a drawn window: median %.0f ms, best %.0f ms, worst %.0f ms (%d runs)\n",
                drawn[drawn.size() / 2], drawn.front(), drawn.back(), RUNS);
    ::CloseHandle(hMutex);
    return 0;
}
