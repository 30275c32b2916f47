// PaintWatch: the WM_PAINT messages this thread's windows receive while it
// lives, as the window system hands them over: sent (UpdateWindow, a
// redraw done at once) or taken from the queue by a message loop.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

class PaintWatch {
public:
    PaintWatch()
    {
        s_pWatch = this;
        m_hSent = ::SetWindowsHookExA(WH_CALLWNDPROC, Sent, nullptr, ::GetCurrentThreadId());
        m_hTaken = ::SetWindowsHookExA(WH_GETMESSAGE, Taken, nullptr, ::GetCurrentThreadId());
    }
    ~PaintWatch()
    {
        ::UnhookWindowsHookEx(m_hTaken);
        ::UnhookWindowsHookEx(m_hSent);
        s_pWatch = nullptr;
    }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // The paints the window received so far.
    long Count(HWND hWnd) const
    {
        return static_cast<long>(std::count(m_painted.begin(), m_painted.end(), hWnd));
    }
    void Clear() { m_painted.clear(); }

private:
    static LRESULT CALLBACK Sent(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && cwp->message == WM_PAINT && s_pWatch != nullptr)
            s_pWatch->m_painted.push_back(cwp->hwnd);
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static LRESULT CALLBACK Taken(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (nCode == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_PAINT && s_pWatch != nullptr)
            s_pWatch->m_painted.push_back(msg->hwnd);
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline PaintWatch* s_pWatch = nullptr;
    HHOOK m_hSent = nullptr;
    HHOOK m_hTaken = nullptr;
    std::vector<HWND> m_painted;
};
