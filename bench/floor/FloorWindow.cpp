// The platform's floor for a start-up: the least a Win32 program of ours
// does to show a window. It is built as the program is (static, the same
// compiler, options and image layout) and does nothing else: it registers a
// class, creates, shows and paints one window like the frame (an overlapped
// window of the default size, centred, with a grey block in the middle where
// the central topic would be drawn) and runs its loop. ColdStartBench starts
// it the way it starts the program and times it from outside.
//
// With `main TICKS` as its arguments it ends at once in WinMain with the
// microseconds from the caller's CreateProcess (TICKS, on the system clock)
// as its exit code, for the time to the first line of a static image that
// pulls in nothing of the program.
//
// With `pane` it draws the same inside one child window made as the map
// view is (a client edge and both scroll bars, shown, with the system's
// visual style), filling the client area: what the platform takes to draw
// the frame of such a pane, which the program's first paint pays for its
// map.
//
// A key pressed in it repaints the whole window in the key's handler, as the
// map view does after a scroll that keeps no pixel: through a back buffer of
// the client's size, copied to the window at once, the grey block moved by
// a row. FrameKeyBench `watch-floor` times that from the key to the screen:
// the platform's floor for a key that changes the whole window.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

const char CLASS_NAME[] = "QuillmereFloorWindow";
const char PANE_CLASS_NAME[] = "QuillmereFloorPane";
int g_nPresses = 0; // the keys pressed so far: where the block stands

// The white client area with the grey block in its middle; after a key,
// drawn into a back buffer first as the map view draws.
void PaintWindow(HWND hWnd)
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    HDC hBuffer = g_nPresses > 0 ? ::CreateCompatibleDC(hDC) : nullptr;
    HBITMAP hBitmap = hBuffer != nullptr ? ::CreateCompatibleBitmap(hDC, rc.right, rc.bottom) : nullptr;
    HGDIOBJ hOld = hBuffer != nullptr ? ::SelectObject(hBuffer, hBitmap) : nullptr;
    HDC hTarget = hBuffer != nullptr ? hBuffer : hDC;
    ::FillRect(hTarget, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const int cx = rc.right / 2, cy = rc.bottom / 2 + (g_nPresses % 2) * 20;
    RECT block = {cx - 80, cy - 20, cx + 80, cy + 40};
    ::FillRect(hTarget, &block, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    if (hBuffer != nullptr) {
        ::BitBlt(hDC, 0, 0, rc.right, rc.bottom, hBuffer, 0, 0, SRCCOPY);
        ::SelectObject(hBuffer, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hBuffer);
    }
    ::EndPaint(hWnd, &ps);
}

LRESULT CALLBACK FloorProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // (the pane, when there is one, fills the client area)
        HWND hPane = ::FindWindowExA(hWnd, nullptr, PANE_CLASS_NAME, nullptr);
        if (hPane != nullptr)
            ::MoveWindow(hPane, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    case WM_PAINT:
        PaintWindow(hWnd);
        return 0;
    case WM_KEYDOWN:
        ++g_nPresses;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        ::UpdateWindow(hWnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

unsigned long long SystemTicks()
{
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    if (std::strncmp(lpCmdLine, "main ", 5) == 0) {
        const unsigned long long launched = std::strtoull(lpCmdLine + 5, nullptr, 10);
        return static_cast<int>((SystemTicks() - launched) / 10);
    }
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    if (!::RegisterClassExA(&wc))
        return 1;
    // (the argument may come quoted)
    const bool pane = std::strstr(lpCmdLine, "pane") != nullptr;
    wc.lpszClassName = PANE_CLASS_NAME;
    if (pane && !::RegisterClassExA(&wc))
        return 1;
    HWND hWnd = ::CreateWindowExA(0, CLASS_NAME, "Quillmere floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                  CW_USEDEFAULT, 0, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    if (pane) {
        RECT client;
        ::GetClientRect(hWnd, &client);
        HWND hPane = ::CreateWindowExA(WS_EX_CLIENTEDGE, PANE_CLASS_NAME, "",
                                       WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, client.right,
                                       client.bottom, hWnd, nullptr, hInstance, nullptr);
        if (hPane == nullptr)
            return 1;
        // Ranges past the pane's size, as a map's reach 30 pixels beyond
        // its content: both bars shown, each thumb in its middle.
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info = {};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMax = 3 * (bar == SB_HORZ ? client.right : client.bottom);
            info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
            info.nPos = info.nMax / 3;
            ::SetScrollInfo(hPane, bar, &info, FALSE);
        }
    }
    RECT rc, work;
    ::GetWindowRect(hWnd, &rc);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(hWnd, nullptr, (work.left + work.right - (rc.right - rc.left)) / 2,
                   (work.top + work.bottom - (rc.bottom - rc.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hWnd, nCmdShow);
    ::UpdateWindow(hWnd);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
