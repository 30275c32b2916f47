// The map redraws its window after a change only when asked to.
#include "MapTestSupport.h"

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

    g_paints = 0;
    CMapTreeNode* topic = map.InsertFirstChild(map.m_pRightRoot, "新的思考分支", 0, FALSE);
    map.DeleteTopic(topic, FALSE);
    EXPECT_EQ(g_paints, 0);

    topic = map.InsertFirstChild(map.m_pRightRoot, "新的思考分支", 0, TRUE);
    EXPECT_EQ(g_paints, 1);
    map.DeleteBranch(topic, TRUE);
    EXPECT_EQ(g_paints, 2);
    map.ResetMap();
    EXPECT_EQ(g_paints, 3);
}
