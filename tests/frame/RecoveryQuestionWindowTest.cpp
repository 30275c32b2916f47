// The question about maps left from a crash, asked by Quillmere.exe itself
// with the system's message box (no hook of the test answers it): it is
// painted with its text and buttons and is answered with the mouse; and a
// close of every window of the program while it is up, as taskkill asks,
// ends the program cleanly and keeps the leftover for the next start.
#include "ProgramProcess.h"
#include "StartupFixture.h"
#include "UserInput.h"

#include <ostream>
#include <set>

using namespace frame_test;

namespace {

const char kQuestionText[] =
    "发现可以恢复的文档。需要恢复吗？\n警告：如果不同意恢复，该文档将永久性不可恢复！";

struct QuestionBox {
    DWORD processId;
    HWND hBox = nullptr;
};

BOOL CALLBACK FindQuestionBox(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<QuestionBox*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    if (pid == found->processId && ::IsWindowVisible(hWnd) && lstrcmpA(name, "#32770") == 0) {
        found->hBox = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Every top-level window of the process gets WM_CLOSE, as taskkill without
// /f sends it.
BOOL CALLBACK PostCloseToProcessWindow(HWND hWnd, LPARAM lParam)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == static_cast<DWORD>(lParam))
        ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// Waits (bounded) for the condition, the other process running meanwhile.
// The answer is the look that held: a screen read again at once may catch
// a window between the erase and the drawing of one of its repaints.
template <class Condition> bool WaitFor(Condition done)
{
    for (int i = 0; i < 400; ++i) {
        if (done())
            return true;
        ::Sleep(50);
    }
    return false;
}

// The box's client area as it is on the screen: its static text and its
// buttons make dark text pixels and several colours; a box that is not
// painted is one flat colour.
bool LooksPainted(HWND hBox)
{
    RECT rc;
    ::GetClientRect(hBox, &rc);
    POINT origin = {0, 0};
    ::ClientToScreen(hBox, &origin);
    const int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0)
        return false;
    testing_support::PixelCanvas canvas(w, h);
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, w, h, hScreen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    canvas.SaveBmp(testing_support::OutputPath("recovery-question.bmp"));
    std::set<COLORREF> colours;
    int dark = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            colours.insert(c);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    return colours.size() >= 3 && dark >= 30 && dark < w * h / 2;
}

std::string QuestionText(HWND hBox)
{
    for (HWND h = ::GetWindow(hBox, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(h, name, sizeof(name));
        if (lstrcmpiA(name, "Static") == 0 && !CaptionOf(h).empty())
            return CaptionOf(h);
    }
    return std::string();
}

// Maps left in this prefix's recovery folder by earlier runs, or by a
// program a test ended.
void DropLeftovers()
{
    for (const CString& strLeftover : CMapApp::CollectRecoveryFiles(CMapApp::DefaultRecoveryFolder()))
        ::DeleteFileA(strLeftover);
}

enum class Answer { Yes, No, CloseEverything, CloseTheFrame };

const char* NameOf(Answer answer)
{
    switch (answer) {
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    case Answer::CloseEverything:
        return "CloseEverything";
    default:
        return "CloseTheFrame";
    }
}

// (the case's name in the test's name, not its bytes)
void PrintTo(Answer answer, std::ostream* os)
{
    *os << NameOf(answer);
}

class RecoveryQuestionTest : public ::testing::TestWithParam<Answer> {
protected:
    void SetUp() override
    {
        m_folder = CMapApp::DefaultRecoveryFolder().GetString();
        CreateDirectoryTree(m_folder.c_str());
        DropLeftovers();
    }
    void TearDown() override
    {
        if (m_pi.hProcess != nullptr) {
            if (::WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0)
                ::TerminateProcess(m_pi.hProcess, 1);
            ::WaitForSingleObject(m_pi.hProcess, 10000);
            ::CloseHandle(m_pi.hThread);
            ::CloseHandle(m_pi.hProcess);
        }
        DropLeftovers();
    }
    std::string m_folder;
    PROCESS_INFORMATION m_pi = {};
};

} // namespace

TEST_P(RecoveryQuestionTest, IsPaintedAndAnsweredAsTheUserChose)
{
    const Answer answer = GetParam();
    const std::string leftover = m_folder + "\\f20260101.qxx";
    WriteMap(leftover, {"第一个分支", "第二个分支", "第三个分支"});
    // But for Yes, the program is started with a map on its command line,
    // which opens once the question is answered.
    testing_support::TempDir dir;
    const std::string path = dir.File("命令行的图.qlmr");
    WriteMap(path, {"打开的分支", "另一个分支"});
    ASSERT_TRUE(StartQuillmere(answer == Answer::Yes ? "" : "\"" + path + "\"", m_pi));

    QuestionBox box{m_pi.dwProcessId};
    ASSERT_TRUE(WaitFor([&] {
        ::EnumWindows(FindQuestionBox, reinterpret_cast<LPARAM>(&box));
        return box.hBox != nullptr;
    })) << "no question came up";
    EXPECT_EQ(CaptionOf(box.hBox), "Quillmere");
    EXPECT_EQ(QuestionText(box.hBox), kQuestionText);
    HWND hYes = ::FindWindowExA(box.hBox, nullptr, "Button", "是(&Y)");
    HWND hNo = ::FindWindowExA(box.hBox, nullptr, "Button", "否(&N)");
    ASSERT_NE(hYes, nullptr);
    ASSERT_NE(hNo, nullptr);
    EXPECT_TRUE(WaitFor([&] { return LooksPainted(box.hBox); }))
        << "the question shows its text and buttons (recovery-question.bmp)";

    if (answer == Answer::CloseEverything || answer == Answer::CloseTheFrame) {
        ProgramWindow window{m_pi.dwProcessId};
        ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        ASSERT_NE(window.hFrame, nullptr);
        if (answer == Answer::CloseTheFrame)
            ::PostMessageA(window.hFrame, WM_CLOSE, 0, 0);
        else
            ::EnumWindows(PostCloseToProcessWindow, static_cast<LPARAM>(m_pi.dwProcessId));
        EXPECT_EQ(ExitCodeOnceEnded(m_pi.hProcess), 0u) << "the program ends cleanly";
        EXPECT_TRUE(FileExists(leftover)) << "the map left from the crash is offered again at the next start";
        return;
    }

    HWND hButton = answer == Answer::Yes ? hYes : hNo;
    RECT rc;
    ::GetClientRect(hButton, &rc);
    user_input::ClickAt(hButton, CRect(rc).CenterPoint());
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box.hBox); })) << "the click answered the question";

    ProgramWindow window{m_pi.dwProcessId};
    ASSERT_TRUE(WaitFor([&] {
        ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        return window.hFrame != nullptr;
    }));
    if (answer == Answer::Yes) {
        EXPECT_TRUE(WaitFor([&] { return InkRightOfMiddle(window.hFrame, "recovery-yes.bmp") > 300; }))
            << "the map left from the crash is shown with its three branches";
    } else {
        EXPECT_TRUE(WaitFor([&] { return !FileExists(leftover); })) << "the leftover is dropped";
        EXPECT_TRUE(WaitFor([&] {
            return CaptionOf(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr)) ==
                   "命令行的图.qlmr";
        })) << "the map of the command line is shown";
        EXPECT_GT(InkRightOfMiddle(window.hFrame, "recovery-no.bmp"), 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryQuestionTest,
                         ::testing::Values(Answer::Yes, Answer::No, Answer::CloseEverything,
                                           Answer::CloseTheFrame),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             return std::string(NameOf(info.param));
                         });

// The message about a map on the command line that cannot be read is the
// system's box too: painted, and a close of the frame under it ends the
// program cleanly.
TEST(ProgramMessage, AMapThatCannotBeReadIsToldOfAndTheFrameClosesUnderIt)
{
    DropLeftovers();
    testing_support::TempDir dir;
    const std::string path = dir.File("坏了的图.qlmr");
    const char damaged[] = "这不是导图";
    ASSERT_TRUE(testing_support::WriteFileBytes(path, damaged, sizeof(damaged)));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartQuillmere("\"" + path + "\"", pi));
    QuestionBox box{pi.dwProcessId};
    EXPECT_TRUE(WaitFor([&] {
        ::EnumWindows(FindQuestionBox, reinterpret_cast<LPARAM>(&box));
        return box.hBox != nullptr;
    })) << "no message came up";
    if (box.hBox != nullptr) {
        EXPECT_TRUE(WaitFor([&] { return LooksPainted(box.hBox); }));
    }
    ProgramWindow window{pi.dwProcessId};
    ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
    EXPECT_NE(window.hFrame, nullptr);
    ::PostMessageA(window.hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeOnceEnded(pi.hProcess), 0u) << "the program ends cleanly";
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    DropLeftovers();
}
