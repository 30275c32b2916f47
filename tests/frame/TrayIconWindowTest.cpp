// The tray icon through Wine's shell: adding and removing it, the double
// click's default command, the shell's restart, and a window going into
// the tray and back.
#include "frame/CTrayIcon.h"

#include "framework/CWinThread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
const UINT WM_TEST_TRAY = WM_APP + 10;
const UINT kIconId = 9367; // FrameTest.rc has the tray menu under this id

// The main window: records the commands it receives.
class MainWindow : public CWnd {
public:
    MainWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                 nullptr);
    }
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Whether the shell knows the icon: only a known icon can be modified.
bool ShellHasIcon(const CTrayIcon& tray)
{
    NOTIFYICONDATAA data = tray.GetNotifyData();
    data.uFlags = NIF_TIP;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        thread.m_pMainWnd = &main;
        ASSERT_TRUE(tray.Create(nullptr, WM_TEST_TRAY, "Quillmere 1.0.7.4",
                                LoadIcon(nullptr, IDI_APPLICATION), kIconId, FALSE,
                                "Quillmere，让思想自由奔跑！", "Quillmere", NIIF_INFO, 10));
        EXPECT_TRUE(tray.SetMenuDefaultItem(0, true));
    }
    void TearDown() override { thread.m_pMainWnd = nullptr; }

    CWinThread thread;
    MainWindow main;
    CTrayIcon tray;
};
} // namespace

TEST_F(TrayIconTest, AddedWithTipAndBalloonOnce)
{
    EXPECT_TRUE(tray.IsEnabled());
    EXPECT_FALSE(tray.IsRemoved());
    EXPECT_FALSE(tray.IsHidden());
    EXPECT_TRUE(ShellHasIcon(tray));
    const NOTIFYICONDATAA& data = tray.GetNotifyData();
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAA));
    EXPECT_EQ(data.hWnd, tray.GetSafeHwnd());
    EXPECT_STREQ(data.szTip, "Quillmere 1.0.7.4");
    EXPECT_STREQ(data.szInfoTitle, "Quillmere");
    // the greeting is not shown again by later updates
    EXPECT_STREQ(data.szInfo, "");
    EXPECT_TRUE(tray.RemoveIcon());
    EXPECT_TRUE(tray.IsRemoved());
    EXPECT_FALSE(ShellHasIcon(tray));
    EXPECT_TRUE(tray.RemoveIcon());
}

TEST_F(TrayIconTest, LongTipsKeepWholeCharacters)
{
    CTrayIcon other;
    std::string tip;
    for (int i = 0; i < 70; ++i)
        tip += "图";
    ASSERT_TRUE(
        other.Create(nullptr, WM_TEST_TRAY, tip.c_str(), LoadIcon(nullptr, IDI_APPLICATION), kIconId + 1));
    // 128 bytes hold 63 characters and the terminator, not half of the 64th
    EXPECT_EQ(std::string(other.GetNotifyData().szTip), tip.substr(0, 126));
}

TEST_F(TrayIconTest, DoubleClickPostsTheDefaultCommand)
{
    // another icon's clicks are not ours
    EXPECT_EQ(tray.SendMessage(WM_TEST_TRAY, kIconId + 5, WM_LBUTTONDBLCLK), 0);
    testing_support::PumpMessages();
    EXPECT_TRUE(main.commands.empty());
    EXPECT_EQ(tray.SendMessage(WM_TEST_TRAY, kIconId, WM_LBUTTONDBLCLK), 1);
    testing_support::PumpMessages();
    ASSERT_EQ(main.commands.size(), 1u);
    EXPECT_EQ(main.commands[0], 32874u);
    // by command id
    EXPECT_TRUE(tray.SetMenuDefaultItem(57665, false));
    tray.SendMessage(WM_TEST_TRAY, kIconId, WM_LBUTTONDBLCLK);
    testing_support::PumpMessages();
    EXPECT_EQ(main.commands.back(), 57665u);
}

TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgain)
{
    // The shell lost the icon (it restarted); its broadcast brings it back.
    NOTIFYICONDATAA data = tray.GetNotifyData();
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    EXPECT_FALSE(ShellHasIcon(tray));
    EXPECT_EQ(tray.SendMessage(CTrayIcon::m_nTaskbarCreatedMsg), 0);
    EXPECT_TRUE(ShellHasIcon(tray));
    EXPECT_FALSE(tray.IsHidden());
    EXPECT_EQ(tray.GetNotifyData().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO));
    EXPECT_STREQ(tray.GetNotifyData().szInfo, "");
    // a removed icon stays removed
    EXPECT_TRUE(tray.RemoveIcon());
    tray.SendMessage(WM_SETTINGCHANGE, SPI_SETWORKAREA);
    EXPECT_FALSE(ShellHasIcon(tray));
}

TEST_F(TrayIconTest, WindowGoesIntoTheTrayAndBack)
{
    RECT tray_rect = {};
    CTrayIcon::GetTrayWndRect(&tray_rect);
    EXPECT_FALSE(IsRectEmpty(&tray_rect));
    CTrayIcon::MinimizeToTray(&main, TRUE);
    EXPECT_FALSE(main.IsWindowVisible());
    EXPECT_NE(::GetAncestor(main, GA_PARENT), ::GetDesktopWindow());
    CTrayIcon::MaximizeFromTray(&main, TRUE);
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_EQ(::GetAncestor(main, GA_PARENT), ::GetDesktopWindow());
    CTrayIcon::MinimizeToTray(&main, FALSE);
    EXPECT_FALSE(main.IsWindowVisible());
    CTrayIcon::MaximizeFromTray(&main, FALSE);
    EXPECT_TRUE(main.IsWindowVisible());
}
