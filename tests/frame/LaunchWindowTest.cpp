// A launch that waits keeps its window minimised meanwhile and restores it.
#include "frame/ProcessLaunch.h"

#include "framework/CWinThread.h"
#include "framework/CWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A visible overlapped window that keeps the wParam of each WM_SIZE it gets, so the test can check
// the order of minimise and restore.
class SizeRecorder : public CWnd {
public:
    SizeRecorder()
    {
        CreateEx(0, AfxRegisterWndClass(0), "wait", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                 nullptr, nullptr);
    }
    // Oldest first, so front() is the first size change during the launch and back() is the last.
    std::vector<WPARAM> sizes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE)
            sizes.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

TEST(LaunchWindowTest, WaitMinimisesAndRestoresTheWindow)
{
    testing_support::TempDir dir;
    SetEnvironmentVariableA("QUILLMERE_ECHO_OUT", dir.File("echo.txt").c_str());
    struct Case {
        bool bGiven; // the window is passed; otherwise it is the thread's main window
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SizeRecorder window;
        CWinThread thread;
        thread.m_pMainWnd = &window;
        // Creating the window already sent WM_SIZE, so those entries are dropped before the
        // launch.
        window.sizes.clear();
        EXPECT_EQ(LaunchProcess("echo_args", "a", TRUE, TRUE, TRUE, TRUE,
                                c.bGiven ? window.GetSafeHwnd() : nullptr),
                  101);
        ASSERT_GE(window.sizes.size(), 2u);
        EXPECT_EQ(window.sizes.front(), static_cast<WPARAM>(SIZE_MINIMIZED));
        EXPECT_EQ(window.sizes.back(), static_cast<WPARAM>(SIZE_RESTORED));
        EXPECT_FALSE(window.IsIconic());
        thread.m_pMainWnd = nullptr;
    }
    SetEnvironmentVariableA("QUILLMERE_ECHO_OUT", nullptr);
}
