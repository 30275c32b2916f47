// What the running program shows of a map, read from the screen: a blinking
// topic kept in rhythm by the frame's own worker thread.
#include "FrameFixture.h"

#include "canvas/MapMessages.h"

#include <vector>

using namespace frame_test;

namespace {

class MapOnScreenTest : public FrameTest {
protected:
    // The pixels of the topic's box as the view shows them now.
    std::vector<COLORREF> TopicPixels(const CMapTreeNode* pTopic)
    {
        const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
        auto shot = testing_support::CaptureWindow(View().m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                pixels.push_back(shot->Pixel(x, y));
        return pixels;
    }
};

} // namespace

// The view page's blink word restarts the map's worker; from then on the
// topic's text shows for a long phase and hides for a short one, in turn,
// shown first, as the ticks of the real thread arrive in the message loop.
TEST_F(MapOnScreenTest, BlinkingTopicShowsAndHidesInTurn)
{
    AddTopics({"闪烁的主题"});
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(pTopic->m_nBlink, 1);
    Bar(PAGE_VIEW, 13);
    ASSERT_FALSE(View().IsBlinking());
    testing_support::PumpMessages(); // the old worker's last tick
    Bar(PAGE_VIEW, 13);
    ASSERT_TRUE(View().IsBlinking());

    std::vector<int> phases;
    std::vector<std::vector<COLORREF>> shots;
    MSG msg;
    for (const DWORD start = ::GetTickCount(); phases.size() < 4 && ::GetTickCount() - start < 20000;) {
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::Sleep(5);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        if (msg.message == WM_MAP_BLINK && msg.hwnd == View().m_hWnd) {
            phases.push_back(pTopic->m_nVisiblePhase);
            shots.push_back(TopicPixels(pTopic));
        }
    }
    ASSERT_EQ(phases, (std::vector<int>{1, 0, 1, 0})) << "shown, hidden, shown, hidden";
    EXPECT_NE(shots[0], shots[1]) << "the hidden text is still drawn";
    EXPECT_EQ(shots[0], shots[2]);
    EXPECT_EQ(shots[1], shots[3]);
}
