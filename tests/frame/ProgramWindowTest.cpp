// Quillmere.exe itself, started with a map on its command line the way a
// double click on a file starts it.
#include "FrameFixture.h"

namespace {

struct ProgramWindow {
    DWORD processId;
    HWND hFrame = nullptr;
};

BOOL CALLBACK FindFrame(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<ProgramWindow*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->processId && ::IsWindowVisible(hWnd) && ::GetParent(hWnd) == nullptr &&
        ::FindWindowExA(hWnd, nullptr, "CDocTabCtrl", nullptr) != nullptr) {
        found->hFrame = hWnd;
        return FALSE;
    }
    return TRUE;
}

std::string WindowText(HWND hWnd)
{
    char text[256] = {};
    ::SendMessageA(hWnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// Pixels of the window's area of the screen right of the central topic
// (where the branches go) that are neither the map's white nor the black of
// a window that is not painted.
int InkRightOfMiddle(HWND hWnd, const char* pictureName)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    testing_support::PixelCanvas canvas(w, h);
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    canvas.SaveBmp(testing_support::OutputPath(pictureName));
    int ink = 0;
    for (int y = 60; y < h - 20; ++y)
        for (int x = w / 2 + 90; x < w - 20; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            ink += c != RGB(255, 255, 255) && c != RGB(0, 0, 0);
        }
    return ink;
}

} // namespace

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
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string program(self);
    program = program.substr(0, program.rfind('\\'));
    program = program.substr(0, program.rfind('\\')) + "\\Quillmere.exe";
    ASSERT_TRUE(frame_test::FileExists(program)) << program;
    // Leftovers of this prefix's earlier runs would be offered first.
    for (const CString& strLeftover : CMapApp::CollectRecoveryFiles(CMapApp::DefaultRecoveryFolder()))
        ::DeleteFileA(strLeftover);
    // Held here, the mutex makes the program a second instance, which
    // leaves any recovery files of this machine alone.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    std::string command = "\"" + program + "\" \"" + path + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ProgramWindow window{pi.dwProcessId};
    int ink = 0;
    std::string label;
    for (int i = 0; i < 300 && (ink < 300 || label.empty()); ++i) {
        ::Sleep(50);
        if (window.hFrame == nullptr)
            ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        if (window.hFrame == nullptr)
            continue;
        label = WindowText(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr));
        ink = InkRightOfMiddle(window.hFrame, "program-command-line.bmp");
    }
    ASSERT_NE(window.hFrame, nullptr) << "no main window";
    EXPECT_EQ(label, "双击 打开的 导图.qlmr");
    // The first tab cannot be closed: with the map in it, closing the
    // current tab leaves the map on screen.
    ::SendMessageA(window.hFrame, WM_COMMAND, ID_TAB_CLOSE, 0);
    EXPECT_EQ(WindowText(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr)),
              "双击 打开的 导图.qlmr")
        << "one tab: the file took the untouched first map's place";
    EXPECT_GT(ink, 300) << "the three branches are drawn right of the centre";
    ::PostMessageA(window.hFrame, WM_CLOSE, 0, 0);
    const bool bEnded = ::WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0;
    EXPECT_TRUE(bEnded) << "the program did not end on WM_CLOSE";
    if (!bEnded)
        ::TerminateProcess(pi.hProcess, 1);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(pi.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u) << "an unchanged map closes without a question";
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(hMutex);
}
