// Input as a person gives it: events through the system's input queue
// (SendInput), so that the pointer really moves, a press activates and
// focuses what it lands on, and keys go to the window that has the focus,
// whichever that is. Each call returns once the messages the input caused
// are dispatched, through the program's own PreTranslateMessage as its
// message loop does.
#pragma once

#include "controls/CCommandBar.h"
#include "controls/ControlMessages.h"
#include "frame/CMainFrame.h"
#include "framework/CWinThread.h"
#include "framework/CWnd.h"
#include "tests/frame/UserInput.h"

#include <windows.h>

#include <cstring>

namespace frame_test {

// Dispatches what waits for this thread as the program's loop would.
inline void PumpAsTheProgram()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        CWinThread* thread = AfxGetThread();
        if (thread != nullptr && thread->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The window of this thread that has the keyboard, as the system says.
inline HWND KeyboardFocus()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &info))
        return nullptr;
    return info.hwndFocus;
}

inline void SendMouse(CPoint screen, DWORD dwButtons)
{
    user_input::SendMouse(screen, dwButtons);
    PumpAsTheProgram();
}

inline void MovePointer(CPoint screen)
{
    SendMouse(screen, 0);
}

inline void ClickAt(CPoint screen)
{
    SendMouse(screen, 0);
    SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
    SendMouse(screen, MOUSEEVENTF_LEFTUP);
}

// Pressed at one point, moved there in a few steps, let go.
inline void DragFromTo(CPoint from, CPoint to)
{
    SendMouse(from, 0);
    SendMouse(from, MOUSEEVENTF_LEFTDOWN);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
        SendMouse(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps), 0);
    SendMouse(to, MOUSEEVENTF_LEFTUP);
}

// The wheel turned by delta (120 a notch, less than 0 towards the user)
// with the pointer at the point.
inline void TurnWheel(CPoint screen, int delta)
{
    SendMouse(screen, 0);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    ::SendInput(1, &input, sizeof(input));
    PumpAsTheProgram();
}

inline void SendKey(UINT vk, DWORD dwFlags)
{
    user_input::SendKey(static_cast<WORD>(vk), (dwFlags & KEYEVENTF_KEYUP) != 0);
}
// A key pressed and let go, with Ctrl held down around it when asked.
inline void TypeKey(UINT vk, bool bCtrl = false)
{
    if (bCtrl)
        SendKey(VK_CONTROL, 0);
    SendKey(vk, 0);
    SendKey(vk, KEYEVENTF_KEYUP);
    if (bCtrl)
        SendKey(VK_CONTROL, KEYEVENTF_KEYUP);
    PumpAsTheProgram();
}

// The centre of a window on the screen.
inline CPoint CentreOf(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The command bar's page shown, then its button of that caption (the
// nth of that caption, from 0) clicked with the mouse; false when the page
// has no such button.
inline bool ClickCommandButton(CMainFrame& frame, int nPage, const char* pszCaption, int nth = 0)
{
    frame.SendMessage(WM_SELECT_BAR_PAGE, nPage, -1);
    CCommandBar& bar = frame.GetCommandBar();
    // the buttons take their places when the page is drawn
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const CCommandBar::Page& page = CCommandBar::s_pages[nPage];
    for (int i = 0; i < page.count; ++i) {
        const CCommandBar::Button& button = page.buttons[i];
        if (button.caption == nullptr || std::strcmp(button.caption, pszCaption) != 0 || nth-- > 0)
            continue;
        CPoint pt = CRect(bar.GetButtonRect(button.rect)).CenterPoint();
        bar.ClientToScreen(&pt);
        ClickAt(pt);
        return true;
    }
    return false;
}

} // namespace frame_test
