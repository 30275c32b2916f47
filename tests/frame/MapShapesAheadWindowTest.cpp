// The branches and relationship lines of a paint of the whole window are
// handed to the canvas's second thread and drawn from the same list: the
// window shows the same pixels as when it is painted in strips too small
// to hand anything ahead, each shape drawn by the canvas itself.
#include "MapRepaintFixture.h"

#include "canvas/AheadRoad.h"
#include "canvas/MapViewFixture.h"

#include <algorithm>
#include <memory>

using namespace frame_test;

namespace {

class MapShapesAheadTest : public MapEditRepaintTest {
protected:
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

    // Set before the frame is made: the view's canvas waits, once it has
    // handed its shapes over, until the thread has rasterised them all.
    AheadRoad m_road{AheadRoad::ThreadDrawsAll};
};

} // namespace

TEST_F(MapShapesAheadTest, TheWindowShowsTheSameShapesWithTheSecondThreadOnAndOff)
{
    const auto ahead = WholeRepaint();
    EXPECT_TRUE(m_road.ThreadDrew()) << "the thread rasterised the shapes";
    EXPECT_EQ(m_road.GaveUp(), 0);
    CRect client;
    View().GetClientRect(&client);
    // strips of 64 rows: a paint that small draws its shapes itself
    for (int top = client.top; top < client.bottom; top += 64) {
        CRect strip(client.left, top, client.right, std::min<int>(top + 64, client.bottom));
        View().InvalidateRect(&strip, FALSE);
        View().UpdateWindow();
    }
    const auto strips = testing_support::CaptureWindow(View().m_hWnd);
    EXPECT_EQ(Differences(*ahead, *strips, client), 0);
    if (HasFailure()) {
        Save(*ahead, "shapes-ahead.bmp");
        Save(*strips, "shapes-strips.bmp");
    }
}
