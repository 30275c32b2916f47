// CThread: a worker thread with a queue of numbered commands and an event
// that wakes it when one arrives. A derived class supplies the thread body
// (ThreadHandler), which takes its commands with WaitForCommand. Handles,
// queues and states of every CThread are guarded by one process-wide lock.
//
// A thread is never terminated from outside: Stop asks it to end with the
// exit command and waits until it has (a terminated thread may hold a lock
// or the heap). Failures to start or to post a command throw a
// CThreadException by pointer.
#pragma once

#include "framework/CArray.h"
#include "framework/CObject.h"
#include "framework/CString.h"
#include "framework/CThreadException.h"

class CThread : public CObject {
    DECLARE_DYNAMIC(CThread)
public:
    enum { COMMAND_NONE = 0, COMMAND_TIMEOUT = 1, COMMAND_START = 2, COMMAND_EXIT = 7 };
    enum { STATE_STARTED = 0, STATE_RESET = 1, STATE_PAUSED = 3 };
    enum : DWORD { EXIT_NOT_RUN = static_cast<DWORD>(-2) };

    CThread(void* pOwner, DWORD dwParameter);
    // Stops a thread that still runs (errors are swallowed) and closes the event.
    ~CThread() override;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts the thread and posts it the start command. Throws
    // ALREADY_STARTED while it runs.
    void Start();
    // Asks a running thread to end and waits for it, at most dwTimeout
    // milliseconds (INFINITE: until it has); false when it still runs.
    // The exit code of an ended thread goes to *pExitCode.
    bool Stop(DWORD* pExitCode = nullptr, DWORD dwTimeout = INFINITE);
    bool IsRunning() const;
    // Appends the command unless it equals the last one queued; false, with
    // the reason, when commands cannot be posted (no queue, no event, 0).
    bool PostCommand(UINT nCommand, CString* pError = nullptr);
    // As PostCommand for a started thread; throws POST_FAILED.
    void SendCommand(UINT nCommand);
    // Puts the command at the front of the queue, without waking the thread.
    bool InsertCommand(UINT nCommand);
    void SetState(int nState);
    int GetState() const;
    DWORD GetExitCode() const;
    const CString& GetName() const { return m_strName; }
    // How many threads hold the named critical section (0 for none).
    static int NamedLockCount(const CString& strName);

protected:
    // The thread body; its result is the exit code.
    virtual DWORD ThreadHandler() = 0;
    // The next command: the first queued one, else the next to arrive
    // within the time-out (COMMAND_TIMEOUT when none did); COMMAND_NONE
    // without a queue.
    UINT WaitForCommand(DWORD dwTimeout = INFINITE);
    // Waits for the time unless a command arrives first (the command stays
    // queued); false when one did.
    bool WaitUnlessCommand(DWORD dwMilliseconds);

    bool m_bQueueEnabled = false;
    bool m_bNamedLock = false;
    CString m_strName;
    void* m_pOwner;
    DWORD m_dwParameter;

private:
    static DWORD WINAPI ThreadProc(LPVOID pParameter);
    // Closes the handle of an ended thread and forgets its queue; under the lock.
    void Reset();
    void RegisterName();
    void ReleaseName();

    bool m_bNameRegistered = false;
    LPSECURITY_ATTRIBUTES m_pSecurity = nullptr;
    SIZE_T m_nStackSize = 0;
    HANDLE m_hThread = nullptr;
    HANDLE m_hEvent = nullptr;
    DWORD m_dwThreadId = 0;
    DWORD m_dwExitCode = EXIT_NOT_RUN;
    int m_nState = STATE_RESET;
    CUIntArray m_commands;
};
