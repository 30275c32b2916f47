// Run in the background by the test command for the whole run: it waits until
// this Wine prefix's desktop takes windows, says "ready" on its output, and
// keeps a window open until it is ended. Wine closes a desktop shortly after
// its last program ends and starts it again with the next program that needs
// one, in that program's environment: a headless test (run without a display)
// would then start a desktop that no window test could show a window on.
#include <windows.h>

#include <cstdio>

int main()
{
    const DWORD start = GetTickCount();
    HWND keeper = nullptr;
    while (!keeper && GetTickCount() - start < 60000) {
        keeper = CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!keeper)
            Sleep(200);
    }
    if (!keeper) {
        std::fprintf(stderr, "the Wine desktop took no window within 60 s\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
