// What the start leaves for later, and that it still works when the user
// gets there: the system libraries of the file and print dialogs are not
// loaded by the start, and the open command still shows the system's file
// dialog.
#include "FrameFixture.h"

#include <cstring>

using namespace frame_test;

namespace {

// Counts the system dialog boxes that open on this thread and closes each.
class DialogCloser {
public:
    DialogCloser()
    {
        s_closer = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~DialogCloser()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_closer = nullptr;
    }
    int opened = 0;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char name[16] = {};
        if (code == HCBT_CREATEWND && s_closer != nullptr &&
            (reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) == 0 &&
            ::GetClassNameA(hWnd, name, sizeof(name)) && std::strcmp(name, "#32770") == 0) {
            ++s_closer->opened;
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
    static DialogCloser* s_closer;
};
DialogCloser* DialogCloser::s_closer = nullptr;

} // namespace

using LazyStartTest = FrameTest;

TEST_F(LazyStartTest, TheStartLoadsNeitherTheFileDialogsNorThePrintSpooler)
{
    EXPECT_EQ(::GetModuleHandleA("comdlg32.dll"), nullptr);
    EXPECT_EQ(::GetModuleHandleA("winspool.drv"), nullptr);
}

TEST_F(LazyStartTest, TheOpenCommandStillShowsTheSystemsFileDialog)
{
    AfxFileDialogHook answers = AfxSetFileDialogHook(nullptr);
    DialogCloser closer;
    Command(ID_FILE_OPEN_MAP);
    AfxSetFileDialogHook(answers);
    EXPECT_EQ(closer.opened, 1);
    EXPECT_NE(::GetModuleHandleA("comdlg32.dll"), nullptr);
    EXPECT_TRUE(View().GetFilePath().IsEmpty()) << "a closed dialog opens nothing";
}

TEST_F(LazyStartTest, ThePrintCommandStillAsksTheSpoolerForAPrinter)
{
    DialogCloser closer;
    Command(ID_FILE_PRINT_MAP);
    EXPECT_NE(::GetModuleHandleA("winspool.drv"), nullptr);
    // this machine may have no printer: then a message says so, else the
    // system's print dialog opens
    EXPECT_EQ(dialogs.asked.size() + static_cast<size_t>(closer.opened), 1u);
}
