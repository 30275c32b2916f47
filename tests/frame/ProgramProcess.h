// Quillmere.exe itself in a process of its own, as a double click or a
// shell starts it: no hook of the test answers its questions.
#pragma once

#include "FrameFixture.h"

#include <string>

namespace frame_test {

// Quillmere.exe, beside the folder of this test program.
inline std::string ProgramPath()
{
    std::string program = ThisProgram();
    program = program.substr(0, program.rfind('\\'));
    return program.substr(0, program.rfind('\\')) + "\\Quillmere.exe";
}

// Starts Quillmere.exe with the argument after its name on the command line.
inline bool StartQuillmere(const std::string& argument, PROCESS_INFORMATION& pi)
{
    std::string command = "\"" + ProgramPath() + "\" " + argument;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    return ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) !=
           FALSE;
}

// Waits (at most ten seconds) for the process to end and returns its exit
// code; a process still running then is ended, and STILL_ACTIVE returned.
inline DWORD ExitCodeOnceEnded(HANDLE hProcess)
{
    if (::WaitForSingleObject(hProcess, 10000) != WAIT_OBJECT_0) {
        ::TerminateProcess(hProcess, 1);
        ::WaitForSingleObject(hProcess, 10000);
        return STILL_ACTIVE;
    }
    DWORD exitCode = 1;
    ::GetExitCodeProcess(hProcess, &exitCode);
    return exitCode;
}

struct ProgramWindow {
    DWORD processId;
    HWND hFrame = nullptr;
};

inline BOOL CALLBACK FindFrame(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<ProgramWindow*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->processId && ::IsWindowVisible(hWnd) && ::GetParent(hWnd) == nullptr &&
        ::FindWindowExA(hWnd, nullptr, "CDocTabCtrl", nullptr) != nullptr) {
        found->hFrame = hWnd;
        return FALSE;
    }
    return TRUE;
}

inline std::string CaptionOf(HWND hWnd)
{
    char text[256] = {};
    ::SendMessageA(hWnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// Pixels of the map's window on the screen right of the central topic
// (where the branches go), its scroll bars left out, that are neither the
// map's white nor the black of a window that is not painted.
inline int InkRightOfMiddle(HWND hFrame, const char* pictureName)
{
    HWND hMap = ::GetDlgItem(hFrame, AFX_IDW_PANE_FIRST);
    RECT rc = {};
    ::GetClientRect(hMap, &rc);
    POINT origin = {0, 0};
    ::ClientToScreen(hMap, &origin);
    const int w = rc.right, h = rc.bottom;
    if (hMap == nullptr || w <= 0 || h <= 0)
        return 0;
    testing_support::PixelCanvas canvas(w, h);
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, w, h, hScreen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    canvas.SaveBmp(testing_support::OutputPath(pictureName));
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = w / 2 + 90; x < w; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            ink += c != RGB(255, 255, 255) && c != RGB(0, 0, 0);
        }
    return ink;
}

} // namespace frame_test
