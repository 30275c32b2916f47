// Quillmere.exe itself, started with a map on its command line the way a
// double click on a file starts it, or a shell under Wine with its Unix path.
#include "ProgramProcess.h"
#include "StartupFixture.h"
#include "UserInput.h"

using namespace frame_test;

TEST(Program, OpensTheMapOnItsCommandLineAndDrawsIt)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("双击 打开的 导图.qlmr");
    {
        CMapView map;
        for (const char* text : {"第一个分支", "第二个分支", "第三个分支"}) {
            CMapTreeNode* pTopic = map.InsertTopicByKind(map.GetRightRoot(), text, 9);
            map.SetTopicText(pTopic, text, CMapBase::EncodeTopicText(text, pTopic->m_crText));
        }
        ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    }
    const std::string program = ProgramPath();
    ASSERT_TRUE(frame_test::FileExists(program)) << program;
    // Leftovers of this prefix's earlier runs would be offered first.
    for (const CString& strLeftover : CMapApp::CollectRecoveryFiles(CMapApp::DefaultRecoveryFolder()))
        ::DeleteFileA(strLeftover);
    // Held here, the mutex makes the program a second instance, which
    // leaves any recovery files of this machine alone.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartQuillmere("\"" + path + "\"", pi));
    ProgramWindow window{pi.dwProcessId};
    int ink = 0;
    std::string label;
    for (int i = 0; i < 300 && (ink < 300 || label.empty()); ++i) {
        ::Sleep(50);
        if (window.hFrame == nullptr)
            ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        if (window.hFrame == nullptr)
            continue;
        label = CaptionOf(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr));
        ink = InkRightOfMiddle(window.hFrame, "program-command-line.bmp");
    }
    ASSERT_NE(window.hFrame, nullptr) << "no main window";
    EXPECT_EQ(label, "双击 打开的 导图.qlmr");
    // The first tab cannot be closed: with the map in it, closing the
    // current tab leaves the map on screen.
    ::SendMessageA(window.hFrame, WM_COMMAND, ID_TAB_CLOSE, 0);
    EXPECT_EQ(CaptionOf(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr)),
              "双击 打开的 导图.qlmr")
        << "one tab: the file took the untouched first map's place";
    EXPECT_GT(ink, 300) << "the three branches are drawn right of the centre";
    ::PostMessageA(window.hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeOnceEnded(pi.hProcess), 0u)
        << "the program ends on WM_CLOSE: an unchanged map closes without a question";
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(hMutex);
}

namespace {

// The topics of the map a recovery file restores; the running program keeps
// the file open, so it is read from a copy.
size_t TopicsInRecoveryFile(const std::string& recovery)
{
    const std::string copy = recovery + ".copy.qlmr";
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(recovery);
    if (bytes.empty() || !testing_support::WriteFileBytes(copy, bytes.data(), bytes.size()))
        return 0;
    CMapView map;
    map.ResetMap();
    size_t topics = 0;
    if (map.LoadMapFile(copy.c_str()))
        ForEachExportedTopic(map, [&topics](const CMapTreeNode*, int) { ++topics; });
    ::DeleteFileA(copy.c_str());
    return topics;
}

class ProgramRecoveryTest : public frame_test::FrameTest {
protected:
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }
};

} // namespace

// Started from a shell as `tools/run.sh /home/me/计划.qlmr`, the program is
// handed the Unix path. The map it opens keeps its name on the tab, and
// after a crash with an edit it comes back under that name and file.
TEST_F(ProgramRecoveryTest, AMapOpenedByItsUnixPathComesBackUnderItsNameAfterACrash)
{
    const std::string path = dir.File("计划.qlmr");
    {
        CMapView map;
        ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    }
    const std::string unixPath = testing_support::UnixPathOf(path);
    if (unixPath.empty())
        GTEST_SKIP() << "no Wine to give a Unix path";
    ASSERT_EQ(unixPath[0], '/');
    const CString defaultFolder = CMapApp::DefaultRecoveryFolder();
    for (const CString& strLeftover : CMapApp::CollectRecoveryFiles(defaultFolder))
        ::DeleteFileA(strLeftover);
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartQuillmere(unixPath, pi));
    ProgramWindow window{pi.dwProcessId};
    std::string label;
    std::vector<std::string> leftovers;
    user_input::WaitUntil([&] {
        if (window.hFrame == nullptr)
            ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        if (window.hFrame != nullptr)
            label = CaptionOf(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr));
        return !label.empty();
    });
    ASSERT_NE(window.hFrame, nullptr) << "no main window";
    EXPECT_EQ(label, "计划.qlmr");

    // A click on the central topic, then Insert: a topic added.
    HWND hMap = ::GetDlgItem(window.hFrame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(hMap, nullptr);
    RECT client;
    ::GetClientRect(hMap, &client);
    user_input::ClickAt(hMap, CRect(client).CenterPoint());
    // the click activates the other process's window; the key goes there after
    ASSERT_TRUE(user_input::WaitUntil([&] { return ::GetForegroundWindow() == window.hFrame; }));
    // A key goes to the window that has the keyboard when it is sent, and the
    // frame can come forward before the program has taken the click.
    const DWORD programThread = ::GetWindowThreadProcessId(window.hFrame, nullptr);
    HWND hFocus = nullptr;
    ASSERT_TRUE(user_input::WaitUntil([&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        hFocus = ::GetGUIThreadInfo(programThread, &info) ? info.hwndFocus : nullptr;
        return hFocus == hMap;
    })) << "the keyboard is not on the map but on window "
        << hFocus;
    user_input::PressKey(VK_INSERT);
    EXPECT_TRUE(user_input::WaitUntil([&] {
        // (only looked at: a start's collection of leftovers also deletes
        // the temporary files the running program writes its file with)
        leftovers.clear();
        for (const std::string& name : QxxFiles(defaultFolder.GetString()))
            leftovers.push_back(defaultFolder.GetString() + ("\\" + name));
        return leftovers.size() == 1 && TopicsInRecoveryFile(leftovers[0]) == 2;
    })) << "the edit reached the recovery file";
    ::TerminateProcess(pi.hProcess, 9);
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(hMutex);
    ASSERT_EQ(leftovers.size(), 1u);

    // The next start finds the leftover and restores it.
    const std::string leftover = RecoveryFolder() + "\\f1.qxx";
    ASSERT_TRUE(::MoveFileA(leftovers[0].c_str(), leftover.c_str()));
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
    EXPECT_EQ(Topics().size(), 2u);
    EXPECT_STREQ(View().GetFilePath(), testing_support::FullPath(path).c_str());
    EXPECT_STREQ(TabLabel(), "计划.qlmr");
}
