// Closes each top-level dialog box that opens on this thread as it opens,
// counts them, and notes whether the program's frame was hidden meanwhile.
#pragma once

#include "framework/CWinThread.h"
#include "framework/CWnd.h"

#include <windows.h>

#include <cstring>

namespace frame_test {

class DialogCloser {
public:
    DialogCloser()
    {
        // The hook procedure is static and has no object, so it reaches this one through s_closer;
        // only one closer can be active at a time.
        s_closer = this;
        // A CBT hook limited to the current thread is told of each window before it is created, so
        // dialogs from other threads are not counted.
        m_hook = ::SetWindowsHookExA(WH_CBT, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~DialogCloser()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_closer = nullptr;
    }
    DialogCloser(const DialogCloser&) = delete;
    DialogCloser& operator=(const DialogCloser&) = delete;

    int opened = 0;
    // Starts true and can only turn false, so it stays true when no dialog opened at all; read it
    // together with opened.
    bool frameHidden = true;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char name[16] = {};
        // Only creation notices count, and only for top-level windows of the standard dialog class
        // "#32770"; child windows and other classes pass through untouched.
        if (code == HCBT_CREATEWND && s_closer != nullptr &&
            (reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) == 0 &&
            ::GetClassNameA(hWnd, name, sizeof(name)) && std::strcmp(name, "#32770") == 0) {
            ++s_closer->opened;
            CWnd* pMain = AfxGetMainWnd();
            // A missing main window counts as not hidden.
            s_closer->frameHidden = s_closer->frameHidden && pMain != nullptr && !pMain->IsWindowVisible();
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
        // Every notice is passed on the hook chain, so window creation itself goes ahead.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
    static inline DialogCloser* s_closer = nullptr;
};

} // namespace frame_test
