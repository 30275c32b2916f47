// What the start-up draws: the frame is drawn once, whole, by the start-up's
// own paint, and what the start leaves for the message loop (the tray icon)
// draws nothing again; a new size keeps the map's scroll bars until the
// paint that measures for it.
#include "FrameFixture.h"
#include "framework/CPhaseClock.h"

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

long MapPaints()
{
    const CPhaseClock* clock = CPhaseClock::Find("map paint");
    return clock != nullptr ? clock->GetCount() : -1;
}

bool HasBothScrollBars(CWnd& view)
{
    return (view.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL);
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
        CPhaseClock::ResetAll();
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }

private:
    char m_commandLine[1] = {};
};

TEST_F(StartupPaintTest, TheFrameIsDrawnOnceWholeAndTheLoopDrawsNothingMore)
{
    // The tab's label and the map's scroll bars are there for the first
    // paint: nothing waits to be drawn again.
    EXPECT_EQ(WaitingForPaint(frame->m_hWnd), std::vector<std::string>());
    EXPECT_EQ(MapPaints(), 1);
    EXPECT_TRUE(HasBothScrollBars(View()));
    EXPECT_EQ(TabLabel(), "未命名");

    // The tray icon is added from the loop, after the paint; it draws nothing.
    testing_support::PumpMessages();
    EXPECT_TRUE(frame->HasTrayIcon());
    EXPECT_EQ(MapPaints(), 1);
    EXPECT_EQ(WaitingForPaint(frame->m_hWnd), std::vector<std::string>());
}

TEST_F(StartupPaintTest, ANewSizeKeepsTheMapsScrollBarsUntilItsPaint)
{
    testing_support::PumpMessages();
    CRect rc;
    frame->GetWindowRect(&rc);
    struct Case {
        int dx, dy;
    } cases[] = {{200, 150}, {-100, -80}, {60, 0}, {0, 60}};
    for (const Case& c : cases) {
        rc.right += c.dx;
        rc.bottom += c.dy;
        frame->MoveWindow(&rc);
        // between the new size and its paint the bars stay (no frame
        // change that would make one more paint)
        EXPECT_TRUE(HasBothScrollBars(View())) << c.dx << "," << c.dy;
        const long before = MapPaints();
        View().UpdateWindow();
        EXPECT_TRUE(HasBothScrollBars(View())) << c.dx << "," << c.dy;
        EXPECT_EQ(MapPaints(), before + 1) << c.dx << "," << c.dy;
        EXPECT_FALSE(::GetUpdateRect(View().m_hWnd, nullptr, FALSE)) << c.dx << "," << c.dy;
    }
}
