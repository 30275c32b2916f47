// The map reports a change to its window only when asked to, and never
// paints inside its own operations: the reports are coalesced into one
// paint when the window's messages are dispatched.
#include "MapTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

int g_paints = 0;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateCountingWindow()
{
    static const char* const className = "QuillmereMapRepaintTest";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

} // namespace

TEST(MapRepaintWindowTest, RedrawsOnRequestOnly)
{
    TestMap map;
    ASSERT_TRUE(map.Attach(CreateCountingWindow()));
    UpdateWindow(map);

    testing_support::PumpMessages();
    g_paints = 0;
    CMapTreeNode* topic = map.InsertFirstChild(map.GetRightRoot(), "新的思考分支", 0, FALSE);
    map.DeleteTopic(topic, FALSE);
    EXPECT_FALSE(GetUpdateRect(map, nullptr, FALSE));
    testing_support::PumpMessages();
    EXPECT_EQ(g_paints, 0);

    topic = map.InsertFirstChild(map.GetRightRoot(), "新的思考分支", 0, TRUE);
    EXPECT_TRUE(GetUpdateRect(map, nullptr, FALSE));
    map.DeleteBranch(topic, TRUE);
    for (int i = 0; i < 20; ++i)
        map.AddFloatingTopic(i * 10, 0, "floating", 0);
    map.ResetMap();
    EXPECT_EQ(g_paints, 0);
    testing_support::PumpMessages();
    EXPECT_EQ(g_paints, 1);
}
