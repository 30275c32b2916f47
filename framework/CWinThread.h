// CWinThread: a thread with a message loop. Run pumps messages, offering
// each one to PreTranslateMessage first, and calls OnIdle while the queue is
// empty; it ends on WM_QUIT, which the framework posts when the thread's main
// window is destroyed.
#pragma once

#include "framework/CCmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    // The thread's main window; cleared when that window is destroyed.
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur = {};

    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance();
    virtual int Run();
    // Walks the message from its window up to the main window, offering it
    // to each one's PreTranslateMessage. The message may be rewritten there:
    // it is then dispatched as rewritten.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // lCount counts the calls since the last message; TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Gets and dispatches one message; FALSE on WM_QUIT.
    BOOL PumpMessage();

protected:
    int m_nExitCode = 0;
};

// The CWinThread of the calling thread (the application object on the
// thread that made it), or null.
CWinThread* AfxGetThread();
// The calling thread's main window, or null (also when there is no application).
CWnd* AfxGetMainWnd();
