// A real process that is killed with unsaved edits: the test program runs
// one of its disabled cases as a child, which starts the program, edits,
// says it is ready and waits; the parent kills it (TerminateProcess) and
// then looks at what the next start finds.
#pragma once

#include "tests/frame/FrameFixture.h"

#include <fstream>
#include <string>

namespace frame_test {

// The program started in a child process with the recovery folder that
// the parent named.
class ChildProgram {
public:
    ChildProgram()
    {
        ::GetEnvironmentVariableA("QUILLMERE_TEST_RECOVERY", m_folder, sizeof(m_folder));
        m_app.SetRecoveryFolder(m_folder);
        m_app.m_lpCmdLine = m_empty;
    }
    CMainFrame* Start() { return m_folder[0] != 0 && m_app.InitInstance() ? m_app.GetMainFrame() : nullptr; }
    CMapApp& App() { return m_app; }
    std::string Folder() const { return m_folder; }
    // Says it is ready and goes on handling messages until it is killed.
    [[noreturn]] void ReadyAndWait()
    {
        Ready();
        for (;;) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
            ::Sleep(20);
        }
    }
    // Says it is ready and handles nothing more: killed in the middle of
    // what it was doing, before any timer of the program's could run.
    [[noreturn]] void ReadyAndHang()
    {
        Ready();
        for (;;)
            ::Sleep(1000);
    }

private:
    void Ready() { std::ofstream(std::string(m_folder) + "\\ready").close(); }

    char m_folder[MAX_PATH] = {};
    char m_empty[1] = {};
    DialogAnswers m_answers;
    CMapApp m_app;
};

// Starts this test program as a child running one of its disabled cases,
// waits until it is ready and kills it.
inline void RunAndKillChild(const std::string& folder, const char* pszChild)
{
    ::SetEnvironmentVariableA("QUILLMERE_TEST_RECOVERY", folder.c_str());
    std::string command =
        "\"" + ThisProgram() + "\" --gtest_also_run_disabled_tests --gtest_filter=" + pszChild;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    for (int i = 0; i < 600 && !FileExists(folder + "\\ready"); ++i) {
        if (::WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_TRUE(FileExists(folder + "\\ready")) << "the child program did not get ready";
    ::TerminateProcess(pi.hProcess, 9);
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::DeleteFileA((folder + "\\ready").c_str());
}

} // namespace frame_test
