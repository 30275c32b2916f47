// A window that paints through the off-screen DC: each paint reaches the
// screen in one piece, never a half-drawn picture.
#include "canvas/COffscreenDC.h"

#include "framework/CPaintDC.h"
#include "framework/CWnd.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kGreen = RGB(0, 160, 0);

// What the window paints next, and what the screen showed in the middle of
// the last paint.
struct PaintState {
    COLORREF fill = kBlue;
    COLORREF seenMidPaint = CLR_INVALID;
    int paints = 0;
};
PaintState g_state;

COLORREF ScreenPixel(HWND hWnd, int x, int y)
{
    HDC hDC = GetDC(hWnd);
    const COLORREF c = GetPixel(hDC, x, y);
    ReleaseDC(hWnd, hDC);
    return c;
}

LRESULT CALLBACK PaintProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    CPaintDC paint(CWnd::FromHandle(hWnd));
    COffscreenDC dc(&paint);
    CRect client;
    GetClientRect(hWnd, &client);
    dc.FillSolidRect(&client, RGB(0, 0, 0)); // a first layer that must never show
    dc.FillSolidRect(&client, g_state.fill);
    g_state.seenMidPaint = ScreenPixel(hWnd, 75, 75);
    ++g_state.paints;
    return 0;
}

class OffscreenDCWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PaintProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QuillmereOffscreenTest"; // no background brush: nothing is erased
        RegisterClassA(&wc);
        hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hWnd, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(hWnd);
        UnregisterClassA("QuillmereOffscreenTest", GetModuleHandleA(nullptr));
    }
    void Paint(COLORREF fill, const RECT* area)
    {
        g_state.fill = fill;
        InvalidateRect(hWnd, area, TRUE);
        UpdateWindow(hWnd);
    }

    HWND hWnd = nullptr;
};

} // namespace

TEST_F(OffscreenDCWindowTest, EachPaintReachesTheScreenInOneCopy)
{
    Paint(kBlue, nullptr);
    ASSERT_EQ(ScreenPixel(hWnd, 75, 75), kBlue);

    const int before = g_state.paints;
    Paint(kYellow, nullptr);
    EXPECT_EQ(g_state.paints, before + 1);
    EXPECT_EQ(g_state.seenMidPaint, kBlue) << "the screen changed before the paint ended";
    EXPECT_EQ(ScreenPixel(hWnd, 75, 75), kYellow);
    EXPECT_EQ(ScreenPixel(hWnd, 5, 5), kYellow);

    // only the invalid part is painted again
    const RECT part = {50, 50, 100, 100};
    Paint(kGreen, &part);
    EXPECT_EQ(g_state.seenMidPaint, kYellow);
    EXPECT_EQ(ScreenPixel(hWnd, 75, 75), kGreen);
    EXPECT_EQ(ScreenPixel(hWnd, 99, 99), kGreen);
    EXPECT_EQ(ScreenPixel(hWnd, 100, 100), kYellow);
    EXPECT_EQ(ScreenPixel(hWnd, 5, 5), kYellow);
}
