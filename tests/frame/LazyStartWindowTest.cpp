// What the start leaves for later, and that it still works when the user
// gets there: the system libraries of the file and print dialogs are not
// loaded by the start, and the open and print commands still reach the
// system; the tab strip's tool tip window is not made by the start, and the
// tab's tip still shows when the pointer rests on the tab.
#include "FrameFixture.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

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

// The tool tip windows of this thread with tools of hOwner.
std::vector<HWND> ToolTipsOf(HWND hOwner)
{
    struct Search {
        HWND hOwner;
        std::vector<HWND> found;
    } search{hOwner, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) {
            auto* s = reinterpret_cast<Search*>(lParam);
            char name[32] = {};
            ::GetClassNameA(hWnd, name, sizeof(name));
            TOOLINFOA tool = {};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            if (std::strcmp(name, TOOLTIPS_CLASSA) == 0 &&
                ::SendMessageA(hWnd, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) &&
                tool.hwnd == s->hOwner)
                s->found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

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

TEST_F(LazyStartTest, TheTabsTipIsMadeOnTheFirstPointerMoveAndShowsOverTheTab)
{
    CDocTabCtrl& strip = frame->GetTabStrip();
    EXPECT_TRUE(ToolTipsOf(strip.m_hWnd).empty()) << "the start makes no tool tip window";

    // The pointer comes to rest on the tab's label; the move goes through
    // the program's message loop, which hands it to the strip first.
    const CPoint label = strip.GetItem(strip.GetCurSel())->rcText.CenterPoint();
    CPoint screen = label;
    strip.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    strip.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(label.x, label.y));
    std::vector<HWND> tips;
    for (int i = 0; i < 500; ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        tips = ToolTipsOf(strip.m_hWnd);
        if (tips.size() == 1 && ::IsWindowVisible(tips[0]))
            break;
        ::Sleep(10);
    }
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_TRUE(::IsWindowVisible(tips[0]));
    char text[80] = {};
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    ::SendMessageA(tips[0], TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "文件尚未命名");
}
