// What a person does with the mouse and the keyboard, as input events:
// SendInput moves the pointer, and a press activates the window under it
// and gives it the focus, as a click does. Each helper waits until the
// event has been handled (its messages pumped) before it returns.
#pragma once

#include "controls/CCaptionBar.h"
#include "controls/CCommandBar.h"
#include "framework/CWnd.h"
#include "support/TestSupport.h"

#include <atomic>
#include <string>
#include <thread>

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

inline void SendMouse(CPoint screen, DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // The system takes the pixel of dx * width / 65536 rounded down: rounded
    // up here, that is the pixel meant.
    const auto normalised = [](LONG at, int size) {
        return static_cast<LONG>((at * 65536LL + size - 1) / size);
    };
    input.mi.dx = normalised(screen.x, ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = normalised(screen.y, ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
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
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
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

} // namespace user_input
