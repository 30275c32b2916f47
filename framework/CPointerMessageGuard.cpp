/*
 * Installs a thread-local hook while a guard lives; guards on one thread nest through m_pPrevious,
 * and the hook consults only the newest.
 */
#include "framework/CPointerMessageGuard.h"

#include <algorithm>

namespace {

thread_local CPointerMessageGuard* t_pGuard = nullptr;

} // namespace

CPointerMessageGuard::CPointerMessageGuard(std::initializer_list<UINT> messages)
    : m_messages(messages), m_pPrevious(t_pGuard)
{
    t_pGuard = this;
    // Hooks only this thread's queue; if hooking fails, m_hHook stays null and posts pass
    // unfiltered.
    m_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
}

CPointerMessageGuard::~CPointerMessageGuard()
{
    if (m_hHook != nullptr)
        ::UnhookWindowsHookEx(m_hHook);
    // Restores the previous guard only when this one is still the newest.
    if (t_pGuard == this)
        t_pGuard = m_pPrevious;
}

bool CPointerMessageGuard::Guards(UINT message) const
{
    return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
}

bool CPointerMessageGuard::IsForeignSend()
{
    return ::InSendMessage() != FALSE;
}

// A posted message of the guarded kind becomes WM_NULL before any window sees it.
LRESULT CALLBACK CPointerMessageGuard::GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && t_pGuard != nullptr) {
        auto* pMsg = reinterpret_cast<MSG*>(lParam);
        if (t_pGuard->Guards(pMsg->message)) {
            // Rewriting rather than removing keeps the retrieval intact; WM_NULL does nothing when
            // dispatched.
            pMsg->message = WM_NULL;
            pMsg->wParam = 0;
            pMsg->lParam = 0;
        }
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}
