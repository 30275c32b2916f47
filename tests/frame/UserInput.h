// A user's hands on the program: keys, characters and clicks as input
// events (SendInput), so that the pointer really moves, a press activates
// and focuses what it lands on, and keys go to the window that has the
// focus, as they do for a person. Each helper returns once the events have
// been handled: the ones taking the program's app run its own message loop
// (pre-translation, key translation, idle work) until the last event came
// through; the others pump this thread's messages.
#pragma once

#include "controls/CCaptionBar.h"
#include "controls/CCommandBar.h"
#include "framework/CWinThread.h"
#include "framework/CWnd.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace user_input {

// Pumps messages until the condition holds, for at most about five seconds.
template <class Condition> bool WaitUntil(Condition done)
{
    for (int i = 0; i < 500; ++i) {
        testing_support::PumpMessages();
        if (done())
            return true;
        ::Sleep(10);
    }
    return done();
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

inline void SendMouse(CPoint screen, DWORD dwFlags)
{
    INPUT input = MouseEvent(screen, dwFlags);
    ::SendInput(1, &input, sizeof(input));
}

// Moves the pointer as the mouse does: an input event at the screen point.
inline void MoveMouseTo(CPoint screen)
{
    SendMouse(screen, 0);
}

// A left click at a point of the window's client area; the pointer gets
// there first. Returns once the release reached the window's thread.
// The window may be one of another process.
inline void ClickAt(HWND hWnd, CPoint client, bool bDouble = false)
{
    CPoint screen = client;
    ::ClientToScreen(hWnd, &screen);
    MoveMouseTo(screen);
    WaitUntil([&] {
        POINT at;
        return ::GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
    });
    for (int i = 0; i < (bDouble ? 2 : 1); ++i) {
        SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
        SendMouse(screen, MOUSEEVENTF_LEFTUP);
    }
    testing_support::PumpMessages();
    WaitUntil([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; });
    testing_support::PumpMessages();
}

inline void ClickAt(const CWnd& wnd, CPoint client, bool bDouble = false)
{
    ClickAt(wnd.GetSafeHwnd(), client, bDouble);
}

inline void SendKey(WORD vk, bool bUp)
{
    INPUT input = KeyEvent(vk, bUp);
    ::SendInput(1, &input, sizeof(input));
}

// A key pressed and released on the keyboard, with Ctrl held when asked,
// into whatever window has the focus.
inline void PressKey(WORD vk, bool bCtrl = false)
{
    if (bCtrl)
        SendKey(VK_CONTROL, false);
    SendKey(vk, false);
    SendKey(vk, true);
    if (bCtrl)
        SendKey(VK_CONTROL, true);
    testing_support::PumpMessages();
}

// Characters typed as a keyboard with an input method gives them.
inline void TypeText(const std::wstring& text)
{
    for (wchar_t ch : text) {
        INPUT input[2] = {};
        for (INPUT& key : input) {
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = ch;
            key.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        ::SendInput(2, input, sizeof(INPUT));
    }
    testing_support::PumpMessages();
}

// The caption bar's word nWord clicked, which shows its page of the
// command bar; the buttons take their places when the page is drawn.
inline void OpenBarPage(CCaptionBar& caption, CCommandBar& bar, int nWord)
{
    ClickAt(caption, CRect(caption.GetWordRect(nWord)).CenterPoint());
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    testing_support::PumpMessages();
}

// The centre of the button of the page that sends the item.
inline CPoint BarItemCentre(int nPage, int nItem, const CCommandBar& bar)
{
    const CCommandBar::Page& page = CCommandBar::s_pages[nPage];
    for (int i = 0; i < page.count; ++i) {
        if (page.buttons[i].item == nItem)
            return CRect(bar.GetButtonRect(page.buttons[i].rect)).CenterPoint();
        if (page.buttons[i].arrowItem == nItem)
            return CRect(bar.GetButtonRect(page.buttons[i].arrowRect)).CenterPoint();
    }
    return CPoint(-1, -1);
}

// Chooses, with the mouse, the entry of the popup menu that the next click
// opens: from a thread of its own, as the menu's loop holds this one until
// the choice. Gives up after about five seconds without a menu.
class MenuChoice {
public:
    explicit MenuChoice(UINT nId) : m_thread([this, nId] { Choose(nId); }) {}
    ~MenuChoice() { m_thread.join(); }
    MenuChoice(const MenuChoice&) = delete;
    MenuChoice& operator=(const MenuChoice&) = delete;
    bool Chosen() const { return m_bChosen; }

private:
    void Choose(UINT nId)
    {
        for (int i = 0; i < 500 && !m_bChosen; ++i, ::Sleep(10)) {
            HWND hMenuWnd = ::FindWindowA("#32768", nullptr);
            if (hMenuWnd == nullptr || !::IsWindowVisible(hMenuWnd))
                continue;
            HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
            for (int pos = 0; hMenu != nullptr && pos < ::GetMenuItemCount(hMenu); ++pos) {
                RECT rc;
                if (::GetMenuItemID(hMenu, pos) != nId || !::GetMenuItemRect(nullptr, hMenu, pos, &rc))
                    continue;
                const CPoint at = CRect(rc).CenterPoint();
                MoveMouseTo(at);
                SendMouse(at, MOUSEEVENTF_LEFTDOWN);
                SendMouse(at, MOUSEEVENTF_LEFTUP);
                m_bChosen = true;
                break;
            }
        }
    }

    std::atomic<bool> m_bChosen{false};
    std::thread m_thread; // last: it reads the flag above
};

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
