// What the start-up draws: the tab strip is drawn once, with its label, by
// the start-up's own paint, the map once, made with its scroll bars as they
// stay, and what the start leaves for the message loop (the tray icon, and
// with it the shell's library) draws nothing of the frame again. The
// frame's window is made without a menu bar: the caption bar draws the menu.
#include "FrameFixture.h"
#include "PaintWatch.h"

#include <algorithm>

using namespace frame_test;

namespace {

// The visible windows of the frame (itself included) that still wait to be
// painted, by class name.
std::vector<std::string> WaitingForPaint(HWND hFrame)
{
    std::vector<std::string> waiting;
    auto note = [&waiting](HWND hWnd) {
        if (::IsWindowVisible(hWnd) && ::GetUpdateRect(hWnd, nullptr, FALSE)) {
            char name[64] = {};
            ::GetClassNameA(hWnd, name, sizeof(name));
            waiting.push_back(name);
        }
    };
    note(hFrame);
    ::EnumChildWindows(
        hFrame,
        [](HWND hWnd, LPARAM lParam) {
            (*reinterpret_cast<decltype(note)*>(lParam))(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&note));
    return waiting;
}

// The top-level windows made on this thread, with the menu each was made with.
struct MadeWindow {
    HWND hWnd;
    HMENU hMenu;
};
std::vector<MadeWindow> g_made;

LRESULT CALLBACK NoteCreation(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!(cs->style & WS_CHILD))
            g_made.push_back({reinterpret_cast<HWND>(wParam), cs->hMenu});
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// The sizes each window was told of (WM_SIZE) on this thread.
struct ToldSize {
    HWND hWnd;
    LPARAM size;
};
std::vector<ToldSize> g_sizes;

LRESULT CALLBACK NoteSize(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && cwp->message == WM_SIZE)
        g_sizes.push_back({cwp->hwnd, cwp->lParam});
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace

class StartupPaintTest : public FrameTest {
protected:
    // The start-up alone: the message loop's part is left to the test.
    void SetUp() override
    {
        app = std::make_unique<CMapApp>();
        app->SetRecoveryFolder(RecoveryFolder().c_str());
        app->m_lpCmdLine = m_commandLine;
        m_paints = std::make_unique<PaintWatch>();
        g_made.clear();
        g_sizes.clear();
        HHOOK hHook = ::SetWindowsHookExA(WH_CBT, NoteCreation, nullptr, ::GetCurrentThreadId());
        HHOOK hSizes = ::SetWindowsHookExA(WH_CALLWNDPROC, NoteSize, nullptr, ::GetCurrentThreadId());
        const BOOL started = app->InitInstance();
        ::UnhookWindowsHookEx(hSizes);
        ::UnhookWindowsHookEx(hHook);
        ASSERT_TRUE(started);
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }

    // The paints of the map's window from the start on.
    long MapPaints() const { return m_paints->Count(frame->GetActiveMapView()->m_hWnd); }

private:
    std::unique_ptr<PaintWatch> m_paints;
    char m_commandLine[1] = {};
};

TEST_F(StartupPaintTest, TheTabsLabelIsThereForTheFirstPaintAndTheLoopDrawsNoMoreOfTheFrame)
{
    auto strip = [this] {
        std::vector<std::string> waiting = WaitingForPaint(frame->m_hWnd);
        return std::count(waiting.begin(), waiting.end(), "CDocTabCtrl");
    };
    EXPECT_EQ(strip(), 0) << "the strip is not drawn a second time for its label";
    EXPECT_EQ(TabLabel(), "未命名");

    // The tray icon is added from the loop, after the paint.
    testing_support::PumpMessages();
    EXPECT_TRUE(frame->HasTrayIcon());
    EXPECT_EQ(strip(), 0);
}

// The frame loses its caption before it is shown: it keeps its size, and its
// client area is the window less the sizing border alone, the caption bar
// at its top.
TEST_F(StartupPaintTest, TheFrameWithoutItsCaptionKeepsItsSizeAndGivesTheRoomToTheCaptionBar)
{
    EXPECT_EQ(frame->GetStyle() & WS_CAPTION, 0u);
    CRect rcWindow, rcClient, rcBorder(0, 0, 0, 0), rcBar;
    frame->GetWindowRect(&rcWindow);
    frame->GetClientRect(&rcClient);
    ::AdjustWindowRectEx(&rcBorder, frame->GetStyle(), FALSE, frame->GetExStyle());
    EXPECT_EQ(rcWindow.Size(), CSize(960, 680));
    EXPECT_EQ(rcClient.Size(), CSize(960 - rcBorder.Width(), 680 - rcBorder.Height()));
    CPoint clientOrigin(0, 0);
    frame->ClientToScreen(&clientOrigin);
    EXPECT_EQ(clientOrigin - rcWindow.TopLeft(), CSize(-rcBorder.left, -rcBorder.top));
    frame->GetCaptionBar().GetWindowRect(&rcBar);
    EXPECT_EQ(rcBar.TopLeft(), clientOrigin);
    EXPECT_EQ(rcBar.Width(), rcClient.Width());

    testing_support::PumpMessages();
    testing_support::PixelCanvas shot(rcWindow.Width(), rcWindow.Height());
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(shot.dc(), 0, 0, rcWindow.Width(), rcWindow.Height(), hScreen, rcWindow.left, rcWindow.top,
             SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    shot.SaveBmp(testing_support::OutputPath("startup-frame.bmp"));
}

TEST_F(StartupPaintTest, TheShellsLibraryIsLoadedForTheTrayIconAfterTheFirstPaint)
{
    EXPECT_EQ(::GetModuleHandleA("shell32.dll"), nullptr) << "nothing up to the first paint needs it";
    testing_support::PumpMessages();
    EXPECT_TRUE(frame->HasTrayIcon());
    EXPECT_NE(::GetModuleHandleA("shell32.dll"), nullptr);
}

TEST_F(StartupPaintTest, TheFrameIsMadeWithoutAMenuBar)
{
    auto made = std::find_if(g_made.begin(), g_made.end(),
                             [this](const MadeWindow& w) { return w.hWnd == frame->m_hWnd; });
    ASSERT_NE(made, g_made.end());
    EXPECT_EQ(made->hMenu, nullptr);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
}

TEST_F(StartupPaintTest, TheMapIsPaintedOnceWithItsScrollBarsAsTheyStay)
{
    EXPECT_EQ(MapPaints(), 1);
    const DWORD bars = View().GetStyle() & (WS_HSCROLL | WS_VSCROLL);
    testing_support::PumpMessages();
    EXPECT_EQ(MapPaints(), 1) << "the map is not painted again for its scroll bars";
    EXPECT_EQ(View().GetStyle() & (WS_HSCROLL | WS_VSCROLL), bars);
    EXPECT_FALSE(::GetUpdateRect(View().m_hWnd, nullptr, FALSE));
}

// The map is made with both bars, as it shows them: it is told its size when
// made and when the frame gives it its place, and no bar shown or hidden
// resizes it again.
TEST_F(StartupPaintTest, TheMapIsMadeWithItsScrollBarsAndSizedOnce)
{
    std::vector<LPARAM> sizes;
    for (const ToldSize& told : g_sizes)
        if (told.hWnd == View().m_hWnd)
            sizes.push_back(told.size);
    CRect client;
    View().GetClientRect(&client);
    EXPECT_EQ(sizes, (std::vector<LPARAM>{MAKELPARAM(0, 0), MAKELPARAM(client.Width(), client.Height())}));
    EXPECT_EQ(View().GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
}
