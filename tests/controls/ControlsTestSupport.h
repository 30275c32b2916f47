// What the controls' window tests share: a main window that records the
// private messages the controls send it.
#pragma once

#include "controls/ControlMessages.h"
#include "framework/CWinThread.h"
#include "framework/CWnd.h"

#include <string>
#include <vector>

namespace controls_test {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text; // the face name of a font choice
};

// A hidden top-level window that is the thread's main window while it lives.
class CRecordingMainWnd : public CWnd {
public:
    CRecordingMainWnd()
    {
        CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        m_thread.m_pMainWnd = this;
    }
    ~CRecordingMainWnd() override
    {
        m_thread.m_pMainWnd = nullptr;
        DestroyWindow();
    }

    std::vector<Received> m_received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Closing and moving are only recorded: the host stays where it is.
        switch (message) {
        case WM_APPLY_FORMAT:
        case WM_PROMPTEDIT_ENTER:
        case WM_SELECT_BAR_PAGE:
        case WM_MINIMIZE_TO_TRAY:
        case WM_OPEN_RECENT_FILE:
        case WM_BAR_COMMAND:
        case WM_BAR_APPLY_FORMAT:
        case WM_EXIT_FULLSCREEN:
        case WM_FULLSCREEN_TO_TRAY:
        case WM_CLOSE:
        case WM_NCLBUTTONDOWN: {
            Received r = {message, wParam, lParam, {}};
            bool bText = ((message == WM_APPLY_FORMAT || message == WM_BAR_APPLY_FORMAT) && wParam == 0) ||
                         message == WM_OPEN_RECENT_FILE;
            if (bText && lParam != 0)
                r.text = reinterpret_cast<const char*>(lParam);
            m_received.push_back(r);
            return 1;
        }
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

private:
    CWinThread m_thread;
};

} // namespace controls_test

#include "support/TestSupport.h"

#include <memory>

namespace controls_test {

// The items of the popup menu being tracked in the menu window (as
// WM_ENTERIDLE gives it), then closes the menu.
struct MenuItem {
    UINT id;
    std::string text;
};
inline std::vector<MenuItem> ReadAndCloseMenu(HWND hMenuWnd)
{
    HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[MAX_PATH] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, MAX_PATH, MF_BYPOSITION);
        items.push_back({::GetMenuItemID(hMenu, i), text});
    }
    ::EndMenu();
    return items;
}

// A visible top-level parent for controls at the screen's top-left, made the
// foreground window so that the controls count as active.
inline bool MakeParentWindow(CWnd& wnd, int cx, int cy)
{
    if (!wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr))
        return false;
    ::SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(wnd);
    return true;
}

using testing_support::CaptureWindow;

} // namespace controls_test
