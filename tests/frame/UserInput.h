// A user's hands on the program: keys and clicks as input events (SendInput,
// so focus, activation and hit-testing happen as they do for a person), run
// through the program's own message loop (its pre-translation, the key
// translation into characters, its idle work) until each event has been
// handled.
#pragma once

#include "framework/CWinThread.h"

#include <windows.h>

#include <string>
#include <vector>

namespace user_input {

// The program's loop until no message waits: what CWinThread::Run does for
// each message, then its idle work.
inline void RunLoop(CWinThread& app)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!app.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    for (LONG count = 0; app.OnIdle(count); ++count) {
    }
}

// Sends the events and runs the loop until the last one has come through
// it (the events of one batch arrive in order), or a few seconds passed.
inline bool SendAndRun(CWinThread& app, std::vector<INPUT> inputs)
{
    if (inputs.empty())
        return true;
    const INPUT last = inputs.back();
    if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        return false;
    const DWORD start = ::GetTickCount();
    bool seen = false;
    while (!seen && ::GetTickCount() - start < 5000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // a typed character's key comes back as VK_PACKET
            if (last.type == INPUT_KEYBOARD)
                seen = seen || ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) &&
                                (msg.wParam == last.ki.wVk || (last.ki.wVk == 0 && msg.wParam == VK_PACKET)));
            else
                seen = seen || msg.message == WM_LBUTTONUP;
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
    }
    RunLoop(app);
    return seen;
}

inline INPUT KeyEvent(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_DELETE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
        vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

// A key pressed and let go, with Ctrl and Shift held around it as asked.
inline bool Key(CWinThread& app, WORD vk, bool ctrl = false, bool shift = false)
{
    std::vector<INPUT> in;
    if (ctrl)
        in.push_back(KeyEvent(VK_CONTROL, false));
    if (shift)
        in.push_back(KeyEvent(VK_SHIFT, false));
    in.push_back(KeyEvent(vk, false));
    in.push_back(KeyEvent(vk, true));
    if (shift)
        in.push_back(KeyEvent(VK_SHIFT, true));
    if (ctrl)
        in.push_back(KeyEvent(VK_CONTROL, true));
    return SendAndRun(app, in);
}

// The same key n times.
inline bool Keys(CWinThread& app, WORD vk, int n, bool ctrl = false, bool shift = false)
{
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
        ok = Key(app, vk, ctrl, shift);
    return ok;
}

// One character typed as a keyboard (or an input method) gives it; a line
// feed is the Enter key.
inline bool TypeChar(CWinThread& app, wchar_t ch)
{
    if (ch == L'\n')
        return Key(app, VK_RETURN);
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wScan = ch;
        in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
    }
    return SendAndRun(app, {in[0], in[1]});
}

inline bool Type(CWinThread& app, const std::wstring& text)
{
    bool ok = true;
    for (size_t i = 0; i < text.size() && ok; ++i)
        ok = TypeChar(app, text[i]);
    return ok;
}

inline INPUT MouseEvent(POINT screen, DWORD flags)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // rounded up, so that the event lands on the pixel itself
    in.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + cx - 1) / cx);
    in.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + cy - 1) / cy);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// A left click at a point of the window's client area, with Shift held as asked.
inline bool Click(CWinThread& app, HWND hWnd, POINT client, bool shift = false)
{
    POINT screen = client;
    ::ClientToScreen(hWnd, &screen);
    std::vector<INPUT> in;
    if (shift)
        in.push_back(KeyEvent(VK_SHIFT, false));
    in.push_back(MouseEvent(screen, 0));
    in.push_back(MouseEvent(screen, MOUSEEVENTF_LEFTDOWN));
    in.push_back(MouseEvent(screen, MOUSEEVENTF_LEFTUP));
    if (!SendAndRun(app, in))
        return false;
    return !shift || SendAndRun(app, {KeyEvent(VK_SHIFT, true)});
}

} // namespace user_input
