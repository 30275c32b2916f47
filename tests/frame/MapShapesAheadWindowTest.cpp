// The branches and relationship lines of a paint of the whole window are
// handed to the canvas's second thread and drawn from the same list: the
// window shows the same pixels as when it is painted in strips too small
// to hand anything ahead, each shape drawn by the canvas itself; also after
// quick keys while the thread is kept inside a shape.
#include "MapRepaintFixture.h"
#include "UserInput.h"

#include "canvas/AheadRoad.h"
#include "canvas/MapViewFixture.h"

#include <algorithm>
#include <memory>

using namespace frame_test;

namespace {

class MapShapesAheadTest : public MapEditRepaintTest {
protected:
    explicit MapShapesAheadTest(AheadRoad::Road nRoad = AheadRoad::ThreadDrawsAll) : m_road(nRoad) {}

    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        // relationship lines across the window, between the two trees and
        // along one side, and a decoration on a branch
        CMapTreeNode* right = View().GetRightRoot()->m_pFirstChild->m_pNextSibling->m_pNextSibling;
        CMapTreeNode* left = View().GetLeftRoot()->m_pFirstChild->m_pNextSibling->m_pNextSibling;
        ASSERT_TRUE(View().RunEdit(
            [&]() {
                AddTestLink(View(), right, left, 0);
                AddTestLink(View(), right->m_pFirstChild, right->m_pNextSibling->m_pFirstChild, 0);
                AddTestDecoration(View(), left->m_pNextSibling, "修饰");
                return true;
            },
            false));
        frame->ShowWindow(SW_SHOW);
    }

    // The window painted in strips of 64 rows (a paint that small draws
    // its shapes itself) shows what `shown` does.
    void ExpectAsPaintedInStrips(const testing_support::PixelCanvas& shown)
    {
        CRect client;
        View().GetClientRect(&client);
        for (int top = client.top; top < client.bottom; top += 64) {
            CRect strip(client.left, top, client.right, std::min<int>(top + 64, client.bottom));
            View().InvalidateRect(&strip, FALSE);
            View().UpdateWindow();
        }
        const auto strips = testing_support::CaptureWindow(View().m_hWnd);
        EXPECT_EQ(Differences(shown, *strips, client), 0);
        if (HasFailure()) {
            Save(shown, "shapes-ahead.bmp");
            Save(*strips, "shapes-strips.bmp");
        }
    }

    // Set before the frame is made: the view's canvas waits, once it has
    // handed its shapes over, until the thread has rasterised them all.
    AheadRoad m_road;
};

// The thread kept inside the first paint's shape until the test lets it go.
class MapShapesThreadHeldTest : public MapShapesAheadTest {
protected:
    MapShapesThreadHeldTest() : MapShapesAheadTest(AheadRoad::ThreadHeldInShape) {}
};

} // namespace

TEST_F(MapShapesAheadTest, TheWindowShowsTheSameShapesWithTheSecondThreadOnAndOff)
{
    const auto ahead = WholeRepaint();
    EXPECT_TRUE(m_road.ThreadDrew()) << "the thread rasterised the shapes";
    EXPECT_EQ(m_road.GaveUp(), 0);
    ExpectAsPaintedInStrips(*ahead);
}

// Keys typed quickly, one after another, each moving the selection and the
// map's pictures with it, while the thread stays inside a shape of the
// first paint: each paint draws on without it, and the window ends as it
// is painted in strips.
TEST_F(MapShapesThreadHeldTest, QuickKeysWhileTheThreadIsBusyLeaveTheWindowRight)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
    WholeRepaint();
    ASSERT_TRUE(m_road.ThreadDrew()) << "the thread was not inside a shape";
    for (WORD vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_LEFT, VK_DOWN, VK_UP}) {
        user_input::SendKey(vk, false);
        user_input::SendKey(vk, true);
    }
    testing_support::PumpMessages();
    const auto shown = testing_support::CaptureWindow(View().m_hWnd);
    EXPECT_EQ(m_road.GaveUp(), 0) << "a paint waited for the thread";
    EXPECT_NE(View().GetSelectedTopic(), View().GetRightRoot()->m_pFirstChild) << "the keys moved nothing";
    m_road.LetGo();
    ExpectAsPaintedInStrips(*shown);
}
