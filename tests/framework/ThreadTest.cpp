// The worker thread with its command queue: starting twice, the queue that
// drops a repeated command, stopping without terminating, and the named
// lock's count.
#include "framework/CThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Takes commands until the exit command and records them.
class RecordingThread : public CThread {
public:
    RecordingThread() : CThread(nullptr, 0)
    {
        m_bQueueEnabled = true;
        m_bNamedLock = true;
        m_strName = "RecordingThread";
    }
    ~RecordingThread() override { Stop(); }

    std::vector<UINT> taken;
    HANDLE hGate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr); // held until the test opens it

protected:
    DWORD ThreadHandler() override
    {
        ::WaitForSingleObject(hGate, INFINITE);
        for (;;) {
            const UINT command = WaitForCommand(INFINITE);
            if (command == COMMAND_EXIT)
                return 42;
            taken.push_back(command);
        }
    }
};

// A thread without a queue takes no commands.
class QuietThread : public CThread {
public:
    QuietThread() : CThread(nullptr, 0) {}

protected:
    DWORD ThreadHandler() override { return 7; }
};

} // namespace

TEST(ThreadTest, SecondStartIsRefusedWithCode2)
{
    RecordingThread thread;
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    try {
        thread.Start();
        ADD_FAILURE() << "a second start went through";
    } catch (CThreadException* e) {
        EXPECT_EQ(e->m_nCode, CThreadException::ALREADY_STARTED);
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_STREQ(text, "Thread is already started!");
        EXPECT_EQ(e->m_pThread, &thread);
        e->Delete();
    }
    ::SetEvent(thread.hGate);
    DWORD code = 0;
    EXPECT_TRUE(thread.Stop(&code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(thread.IsRunning());
    ::CloseHandle(thread.hGate);
}

// Commands are taken first in first out; one posted again right after
// itself is queued once; an inserted one goes first.
TEST(ThreadTest, RepeatedCommandIsQueuedOnce)
{
    RecordingThread thread;
    thread.Start();
    EXPECT_TRUE(thread.PostCommand(3));
    EXPECT_TRUE(thread.PostCommand(3));
    EXPECT_TRUE(thread.PostCommand(4));
    EXPECT_TRUE(thread.PostCommand(3));
    EXPECT_TRUE(thread.InsertCommand(9));
    CString error;
    EXPECT_FALSE(thread.PostCommand(0, &error));
    EXPECT_FALSE(error.IsEmpty());
    ::SetEvent(thread.hGate);
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.taken, (std::vector<UINT>{9, CThread::COMMAND_START, 3, 4, 3}));
    ::CloseHandle(thread.hGate);
}

TEST(ThreadTest, StartsAgainAfterAStop)
{
    RecordingThread thread;
    ::SetEvent(thread.hGate);
    for (int round = 0; round < 2; ++round) {
        thread.taken.clear();
        thread.Start();
        EXPECT_EQ(CThread::NamedLockCount("RecordingThread"), 1);
        EXPECT_EQ(thread.GetState(), CThread::STATE_STARTED);
        EXPECT_TRUE(thread.Stop());
        EXPECT_EQ(thread.GetState(), CThread::STATE_RESET);
        EXPECT_EQ(CThread::NamedLockCount("RecordingThread"), 0);
        EXPECT_EQ(thread.taken, (std::vector<UINT>{CThread::COMMAND_START}));
    }
    ::CloseHandle(thread.hGate);
}

// Two threads of one name share its lock until both have ended.
TEST(ThreadTest, NamedLockIsCountedPerThread)
{
    RecordingThread a, b;
    a.Start();
    b.Start();
    EXPECT_EQ(CThread::NamedLockCount("RecordingThread"), 2);
    ::SetEvent(a.hGate);
    EXPECT_TRUE(a.Stop());
    EXPECT_EQ(CThread::NamedLockCount("RecordingThread"), 1);
    ::SetEvent(b.hGate);
    EXPECT_TRUE(b.Stop());
    EXPECT_EQ(CThread::NamedLockCount("RecordingThread"), 0);
    ::CloseHandle(a.hGate);
    ::CloseHandle(b.hGate);
}

// Without a queue the start command cannot be posted: nothing is started.
TEST(ThreadTest, ThreadWithoutQueueIsNotStarted)
{
    QuietThread thread;
    try {
        thread.Start();
        ADD_FAILURE() << "started without a queue";
    } catch (CThreadException* e) {
        EXPECT_EQ(e->m_nCode, CThreadException::POST_FAILED);
        e->Delete();
    }
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetExitCode(), CThread::EXIT_NOT_RUN);
}

// A stop with a time-out gives up on a thread that does not end in time
// and reports it; the thread still ends once it may.
TEST(ThreadTest, StopWithATimeOutReportsAThreadStillRunning)
{
    RecordingThread thread;
    thread.Start();
    EXPECT_FALSE(thread.Stop(nullptr, 200));
    EXPECT_TRUE(thread.IsRunning());
    ::SetEvent(thread.hGate);
    DWORD code = 0;
    EXPECT_TRUE(thread.Stop(&code));
    EXPECT_EQ(code, 42u);
    ::CloseHandle(thread.hGate);
}

namespace {

// Takes the start command, then waits once for the given time unless a
// command comes first, as a worker between two of its steps does.
class PausingThread : public CThread {
public:
    explicit PausingThread(DWORD dwPause) : CThread(nullptr, 0), m_dwPause(dwPause)
    {
        m_bQueueEnabled = true;
    }
    ~PausingThread() override { Stop(); }

    HANDLE hTaken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);  // set once the start command is taken
    HANDLE hWaited = ::CreateEventA(nullptr, TRUE, FALSE, nullptr); // set once the wait has ended
    std::atomic<int> ranItsTime{-1};                                // 1: it ran its time, 0: cut short

protected:
    DWORD ThreadHandler() override
    {
        if (WaitForCommand(INFINITE) != COMMAND_START)
            return 1;
        ::SetEvent(hTaken);
        ranItsTime = WaitUnlessCommand(m_dwPause) ? 1 : 0;
        ::SetEvent(hWaited);
        while (WaitForCommand(INFINITE) != COMMAND_EXIT) {
        }
        return 0;
    }

private:
    DWORD m_dwPause;
};

} // namespace

// Taking a queued command leaves no wake-up behind: the next wait runs its
// time, and a command posted during it ends it.
TEST(ThreadTest, WaitAfterTakingACommandRunsUntilTheNextCommand)
{
    struct Case {
        const char* what;
        DWORD pause;
        bool post;
        int ranItsTime;
    };
    const Case cases[] = {
        {"nothing posted: the whole time", 50, false, 1},
        {"a command posted: cut short", INFINITE, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PausingThread thread(c.pause);
        thread.Start();
        ASSERT_EQ(::WaitForSingleObject(thread.hTaken, 10000), WAIT_OBJECT_0);
        if (c.post) {
            EXPECT_TRUE(thread.PostCommand(5));
        }
        ASSERT_EQ(::WaitForSingleObject(thread.hWaited, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(thread.ranItsTime, c.ranItsTime);
        EXPECT_TRUE(thread.Stop());
        ::CloseHandle(thread.hTaken);
        ::CloseHandle(thread.hWaited);
    }
}
