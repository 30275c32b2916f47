/*
 * Runs an object's ThreadHandler on its own Windows thread and feeds it commands through a queue.
 * PostCommand adds a command and sets an auto-reset event; from the thread, WaitForCommand takes
 * commands and WaitUnlessCommand watches for them. One process-wide recursive mutex guards every
 * object's handle, queue, state and exit code, and also the list of named critical sections; waits
 * on a thread or event are made with it released. Start queues COMMAND_START before creating the
 * thread, Stop posts COMMAND_EXIT and polls for the end, and ThreadProc stores the handler's
 * result as the exit code.
 */
#include "framework/CThread.h"

#include <list>
#include <mutex>

IMPLEMENT_DYNAMIC(CThread, CObject)

namespace {

// Stop waits in steps of this length and checks its timeout after each. A timeout of 250 returns
// false after three steps, about 300 ms.
const DWORD STOP_POLL_MS = 100;

// The one lock of every thread object's handle, queue and state.
std::recursive_mutex& ThreadLock()
{
    // Recursive because locked methods call others that lock again, as Start calls IsRunning and
    // PostCommand.
    static std::recursive_mutex lock;
    return lock;
}

// Named critical sections, counted by the threads that hold their name.
struct NamedSection {
    CString name;
    CRITICAL_SECTION section;
    int count;
};

std::list<NamedSection>& NamedSections()
{
    // A std::list, so that a CRITICAL_SECTION never moves when other entries are added or erased;
    // an initialized critical section must stay where it is.
    static std::list<NamedSection> sections;
    return sections;
}

} // namespace

CThread::CThread(void* pOwner, DWORD dwParameter) : m_pOwner(pOwner), m_dwParameter(dwParameter) {}

CThread::~CThread()
{
    try {
        // Stop can throw a CException* when posting the exit command fails; a destructor must not
        // let it out.
        Stop();
    } catch (CException* e) {
        e->Delete();
    }
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    // A handle still held means Stop did not see the thread end.
    if (m_hThread != nullptr) {
        // It would not end: leave it running rather than kill it.
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    ReleaseName();
    if (m_hEvent != nullptr)
        ::CloseHandle(m_hEvent);
    m_hEvent = nullptr;
}

void CThread::Start()
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    // A thread that has ended is not running, so the object can be started again; Reset then
    // closes its old handle and clears its queue.
    if (IsRunning())
        throw new CThreadException(this, CThreadException::ALREADY_STARTED, "Thread is already started!");
    Reset();
    if (m_hEvent == nullptr)
        m_hEvent = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_hEvent == nullptr)
        throw CThreadException::FromLastError(this, CThreadException::EVENT_FAILED);
    // The start command is queued before the thread exists, so a failure
    // leaves no thread behind.
    CString error;
    if (!PostCommand(COMMAND_START, &error))
        throw new CThreadException(this, CThreadException::POST_FAILED, error);
    // The name is registered before the thread exists, so the release at the thread's end finds it
    // in place.
    if (m_bNamedLock)
        RegisterName();
    // STILL_ACTIVE marks the exit code until ThreadProc stores the handler's result.
    m_dwExitCode = STILL_ACTIVE;
    m_hThread = ::CreateThread(m_pSecurity, m_nStackSize, ThreadProc, this, 0, &m_dwThreadId);
    if (m_hThread == nullptr) {
        CThreadException* e = CThreadException::FromLastError(this, CThreadException::CREATE_FAILED);
        m_dwExitCode = EXIT_NOT_RUN;
        ReleaseName();
        m_commands.RemoveAll();
        throw e;
    }
    m_nState = STATE_STARTED;
}

bool CThread::Stop(DWORD* pExitCode, DWORD dwTimeout)
{
    HANDLE hThread;
    {
        std::lock_guard<std::recursive_mutex> guard(ThreadLock());
        // With no thread the call succeeds at once and reports the last stored exit code, such as
        // EXIT_NOT_RUN after a failed start.
        if (m_hThread == nullptr) {
            if (pExitCode != nullptr)
                *pExitCode = m_dwExitCode;
            return true;
        }
        // Exit is posted only to a live thread; a thread that ended on its own is just waited on
        // and reset.
        if (IsRunning()) {
            CString error;
            if (!PostCommand(COMMAND_EXIT, &error))
                throw new CThreadException(this, CThreadException::POST_FAILED, error);
        }
        // The handle is copied because the wait below runs without the lock.
        hThread = m_hThread;
    }
    // Outside the lock, which the thread may need to end.
    for (DWORD waited = 0;; waited += STOP_POLL_MS) {
        if (::WaitForSingleObject(hThread, STOP_POLL_MS) == WAIT_OBJECT_0)
            break;
        if (dwTimeout != INFINITE && waited + STOP_POLL_MS >= dwTimeout)
            return false;
    }
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    if (pExitCode != nullptr)
        *pExitCode = m_dwExitCode;
    // Reset closes the handle, clears the queue and sets STATE_RESET, so the object can be started
    // again.
    Reset();
    return true;
}

bool CThread::IsRunning() const
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    DWORD code = 0;
    // True only while the handle exists and the thread's exit code still reads STILL_ACTIVE.
    return m_hThread != nullptr && ::GetExitCodeThread(m_hThread, &code) && code == STILL_ACTIVE;
}

bool CThread::PostCommand(UINT nCommand, CString* pError)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    CString error;
    // Each refusal gives its reason through pError and returns false without touching the queue.
    if (!m_bQueueEnabled)
        error = "The thread takes no commands.";
    else if (m_hEvent == nullptr)
        error = "The thread has no command event.";
    else if (nCommand == COMMAND_NONE)
        error = "Command 0 is no command.";
    if (!error.IsEmpty()) {
        if (pError != nullptr)
            *pError = error;
        return false;
    }
    const INT_PTR n = m_commands.GetSize();
    // A command equal to the last one queued is merged with it: posting 5 onto [3, 5] leaves [3,
    // 5] and still returns true.
    if (n > 0 && m_commands[n - 1] == nCommand)
        return true;
    m_commands.Add(nCommand);
    // The event is set after every add, waking a thread blocked in WaitForCommand or
    // WaitUnlessCommand.
    if (!::SetEvent(m_hEvent)) {
        if (pError != nullptr)
            *pError = CThreadException::LastErrorText();
        return false;
    }
    return true;
}

void CThread::SendCommand(UINT nCommand)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    // Without a thread the command is dropped silently; PostCommand's refusals become a thrown
    // CThreadException.
    if (m_hThread == nullptr)
        return;
    CString error;
    if (!PostCommand(nCommand, &error))
        throw new CThreadException(this, CThreadException::POST_FAILED, error);
}

bool CThread::InsertCommand(UINT nCommand)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    // Goes ahead of every queued command, with none of PostCommand's checks and without setting
    // the event.
    m_commands.InsertAt(0, nCommand);
    return true;
}

void CThread::SetState(int nState)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    m_nState = nState;
}

int CThread::GetState() const
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    return m_nState;
}

DWORD CThread::GetExitCode() const
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    return m_dwExitCode;
}

UINT CThread::WaitForCommand(DWORD dwTimeout)
{
    for (;;) {
        HANDLE hEvent;
        {
            std::lock_guard<std::recursive_mutex> guard(ThreadLock());
            // A disabled queue yields COMMAND_NONE at once, even if commands remain in it.
            if (!m_bQueueEnabled)
                return COMMAND_NONE;
            if (m_commands.GetSize() > 0) {
                const UINT command = m_commands[0];
                m_commands.RemoveAt(0);
                // The event said "a command is queued"; with the queue empty
                // that signal is stale and would cut the next wait short.
                if (m_commands.GetSize() == 0)
                    ::ResetEvent(m_hEvent);
                return command;
            }
            hEvent = m_hEvent;
        }
        // A timeout or failed wait yields COMMAND_TIMEOUT; a signal loops back to take the queued
        // command.
        if (::WaitForSingleObject(hEvent, dwTimeout) != WAIT_OBJECT_0)
            return COMMAND_TIMEOUT;
    }
}

bool CThread::WaitUnlessCommand(DWORD dwMilliseconds)
{
    // Returns false as soon as a command is queued, and true once dwMilliseconds have gone by. The
    // tick difference is unsigned, so it stays right across the counter's wrap.
    const DWORD start = ::GetTickCount();
    for (;;) {
        HANDLE hEvent;
        {
            std::lock_guard<std::recursive_mutex> guard(ThreadLock());
            if (m_commands.GetSize() > 0)
                return false;
            hEvent = m_hEvent;
        }
        DWORD wait = INFINITE;
        if (dwMilliseconds != INFINITE) {
            const DWORD waited = ::GetTickCount() - start;
            if (waited >= dwMilliseconds)
                return true;
            // Waits only for the time still left: for 500 ms with 120 gone, 380.
            wait = dwMilliseconds - waited;
        }
        if (::WaitForSingleObject(hEvent, wait) != WAIT_OBJECT_0)
            return true;
        // A wake-up with an empty queue was a signal left over from a
        // command already taken: wait out the rest of the time.
    }
}

DWORD WINAPI CThread::ThreadProc(LPVOID pParameter)
{
    auto* thread = static_cast<CThread*>(pParameter);
    // The handler runs without the lock, so Stop and PostCommand can reach the object meanwhile.
    const DWORD code = thread->ThreadHandler();
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    thread->ReleaseName();
    // Stored before the thread returns, so Stop reads it once the handle is signaled.
    thread->m_dwExitCode = code;
    return code;
}

void CThread::Reset()
{
    // Callers hold ThreadLock. The handle is only closed here, never waited on or ended.
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
    m_commands.RemoveAll();
    m_nState = STATE_RESET;
    ReleaseName();
}

void CThread::RegisterName()
{
    // Each object counts once per name, however often it registers.
    if (m_bNameRegistered)
        return;
    for (NamedSection& s : NamedSections()) {
        // An existing section of the same name gains one holder.
        if (s.name == m_strName) {
            ++s.count;
            m_bNameRegistered = true;
            return;
        }
    }
    NamedSections().emplace_back();
    NamedSection& s = NamedSections().back();
    s.name = m_strName;
    ::InitializeCriticalSection(&s.section);
    s.count = 1;
    m_bNameRegistered = true;
}

void CThread::ReleaseName()
{
    if (!m_bNameRegistered)
        return;
    m_bNameRegistered = false;
    auto& sections = NamedSections();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (it->name != m_strName)
            continue;
        // The last holder deletes the section and removes its entry.
        if (--it->count < 1) {
            ::DeleteCriticalSection(&it->section);
            sections.erase(it);
        }
        return;
    }
}

int CThread::NamedLockCount(const CString& strName)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadLock());
    for (const NamedSection& s : NamedSections()) {
        if (s.name == strName)
            return s.count;
    }
    // A name that no object holds counts zero.
    return 0;
}
