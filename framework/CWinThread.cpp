/*
 * Runs a thread's message loop: Run alternates idle rounds of OnIdle while the queue is empty with
 * PumpMessage, which offers each message to PreTranslateMessage before translating and dispatching
 * it. The first CWinThread made on a thread becomes that thread's current one, read by
 * AfxGetThread and AfxGetMainWnd.
 */
#include "framework/CWinThread.h"

#include "framework/CHandleMap.h"
#include "framework/CWnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local CWinThread* t_pThread = nullptr;

} // namespace

CWinThread* AfxGetThread()
{
    return t_pThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr ? pThread->GetMainWnd() : nullptr;
}

CWinThread::CWinThread()
{
    // A later object on the same thread does not replace the first.
    if (t_pThread == nullptr)
        t_pThread = this;
}

CWinThread::~CWinThread()
{
    if (t_pThread == this)
        t_pThread = nullptr;
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageA returns 0 for WM_QUIT, whose wParam becomes the exit code that ExitInstance
    // returns.
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // Idle calls go on, with the count rising, until OnIdle returns FALSE or a message waits;
        // for example the base OnIdle updates the command UI at count 0, then deletes temporary
        // maps at count 1 and stops.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Any message other than a paint or system timer starts the next idle round again at
            // count 0.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // A window outside the main window's family (a modeless dialog or popup)
    // still lets the main window see the message, for its accelerators.
    if (hWndMain != nullptr && pMsg->hwnd != nullptr) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd)->GetTopLevelParent();
        // Messages within the main window's own family were already offered by
        // WalkPreTranslateTree.
        if (pWnd->m_hWnd != hWndMain)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            // (the windows that take idle updates, not every window inside)
            pMainWnd->SendMessageToHandlers(WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Caret blinks and repaints alone do not start another idle round.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}
