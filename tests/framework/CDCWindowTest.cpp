// The DCs that belong to windows.
#include "framework/CClientDC.h"
#include "framework/CHandleMap.h"
#include "framework/CWindowDC.h"
#include "framework/CWnd.h"

#include <gtest/gtest.h>

namespace {

TEST(CDCWindowTest, ClientAndWindowDcsCoverTheirAreasAndAreReleased)
{
    CWnd wnd;
    // WS_BORDER makes the window rectangle larger than the client rectangle, so the two DC kinds
    // give different clip boxes.
    ASSERT_TRUE(wnd.Attach(CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 120, 90,
                                           nullptr, nullptr, nullptr, nullptr)));
    RECT client = {}, window = {};
    GetClientRect(wnd, &client);
    GetWindowRect(wnd, &window);
    HDC hClient;
    {
        CClientDC dc(&wnd);
        hClient = dc.GetSafeHdc();
        ASSERT_NE(hClient, nullptr);
        EXPECT_EQ(CDC::FromHandle(hClient), &dc);
        EXPECT_EQ(dc.GetWindow(), &wnd);
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, CRect(client));
    }
    // Once the CClientDC is gone, the handle maps only to a temporary wrapper, counted once, which
    // AfxDeleteTempMaps then frees.
    EXPECT_NE(CDC::FromHandle(hClient), nullptr);
    EXPECT_EQ(CDC::TempMapCount(), 1u) << "the released DC is no longer owned";
    AfxDeleteTempMaps();
    {
        CWindowDC dc(&wnd);
        CRect box;
        dc.GetClipBox(&box);
        // A window DC covers the border too, so its clip box matches the size of the window
        // rectangle.
        EXPECT_EQ(box.Size(), CRect(window).Size());
    }
    {
        // A null window gives a DC for the whole screen.
        CClientDC screen(nullptr);
        EXPECT_EQ(screen.GetDeviceCaps(HORZRES), GetSystemMetrics(SM_CXSCREEN));
    }
}

} // namespace
