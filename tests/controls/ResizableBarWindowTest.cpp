// Resizable bars in a docking frame: their draggable edges, resizing by an
// edge, floating and docking again, the close box and the floating frame.
#include "controls/CResizableBar.h"
#include "controls/CResizableBarCF.h"
#include "controls/CResizableBarG.h"
#include "controls/CResizableMiniDockFrameWnd.h"
#include "framework/CDockBar.h"
#include "framework/CFrameWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Gives gtest a printer for CRect, so a failed comparison shows the four edges.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace {

class ResizableBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd; // deletes itself with its window
        ASSERT_TRUE(m_pFrame->Create(nullptr, "bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500)));
        // AFX_IDW_PANE_FIRST is the id the frame's layout sizes into the space the docked bars
        // leave free. ViewRect reads the view's position to measure how much room the bars take.
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame,
                                  AFX_IDW_PANE_FIRST));
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        // Set before any bar floats, so a floating bar is placed in a CResizableMiniDockFrameWnd.
        m_pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CResizableMiniDockFrameWnd);
        // Each size is the bar's docked size, and each bar gets its own id.
        Make(m_a, "甲", CSize(200, 100), 0xE880);
        Make(m_b, "乙", CSize(150, 80), 0xE881);
        Make(m_g, "丙", CSize(120, 90), 0xE882);
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
        // Full-window dragging is switched on system-wide, and the bar is told the setting changed
        // so that it re-reads it. The resize test switches it off and back on.
        m_a.SendMessage(WM_SETTINGCHANGE, SPI_SETDRAGFULLWINDOWS);
    }
    void TearDown() override
    {
        // The frame deletes itself with its window, so here it is destroyed rather than deleted,
        // and only while its window still exists.
        if (::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        AfxDeleteTempMaps();
    }
    void Make(CResizableBar& bar, LPCSTR title, CSize size, UINT id)
    {
        ASSERT_TRUE(bar.Create(title, m_pFrame, size, id));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        // Each bar starts hidden; the tests dock the bars they need.
        m_pFrame->ShowControlBar(&bar, FALSE, FALSE); // docked by the tests
    }
    CRect ViewRect()
    {
        CRect rc;
        m_view.GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }
    // The centre of an edge strip, in screen coordinates.
    static CPoint EdgeCentre(CResizableBar& bar, int nEdge)
    {
        CRect rcWindow;
        bar.GetWindowRect(&rcWindow);
        // Edge rectangles are relative to the bar's window, so the window's screen origin is
        // added.
        CPoint pt = bar.GetEdgeRect(nEdge).CenterPoint();
        return CPoint(pt.x + rcWindow.left, pt.y + rcWindow.top);
    }
    static LRESULT HitAt(CWnd& wnd, CPoint ptScreen)
    {
        return wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    static void MoveTo(CWnd& wnd, CPoint ptScreen)
    {
        wnd.ScreenToClient(&ptScreen);
        // WM_MOUSEMOVE carries client coordinates, hence the conversion from screen.
        wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    }

    CFrameWnd* m_pFrame = nullptr;
    CWnd m_view;
    CResizableBar m_a, m_b;
    CResizableBarG m_g;
};

TEST_F(ResizableBarWindowTest, EdgesAreBetweenRowNeighboursAndTowardsTheView)
{
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    CRect rcA;
    m_a.GetWindowRect(&rcA);
    // Passing a's window rectangle docks b into the same top row, to a's right.
    m_pFrame->DockControlBar(&m_b, AFX_IDW_DOCKBAR_TOP, &rcA);
    m_pFrame->DockControlBar(&m_g, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(m_a.IsHorzDocked());
    EXPECT_TRUE(m_g.IsVertDocked());
    EXPECT_EQ(m_a.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));

    using R = CResizableBar;
    // Bar a has b on its right and the view below, so it gets right and bottom edges, and b
    // mirrors it with a left edge. Bar g, alone on the left, has only its right edge, facing the
    // view.
    EXPECT_EQ(m_a.GetSizingStyle() & R::EDGE_ALL, R::EDGE_BOTTOM | R::EDGE_RIGHT);
    EXPECT_EQ(m_b.GetSizingStyle() & R::EDGE_ALL, R::EDGE_BOTTOM | R::EDGE_LEFT);
    EXPECT_EQ(m_g.GetSizingStyle() & R::EDGE_ALL, static_cast<DWORD>(R::EDGE_RIGHT));

    // Each edge answers its hit code; the rest is client area.
    const int w = m_a.GetEdgeWidth();
    // The edge indices used here are 0 left, 2 right and 3 bottom. The right edge is cut by w at
    // both top and bottom, while the bottom edge spans the full 200.
    EXPECT_EQ(m_a.GetEdgeRect(2), CRect(200 - w, w, 200, 100 - w)) << "shortened at both ends";
    EXPECT_EQ(m_a.GetEdgeRect(3), CRect(0, 100 - w, 200, 100));
    EXPECT_EQ(HitAt(m_a, EdgeCentre(m_a, 3)), HTBOTTOM);
    EXPECT_EQ(HitAt(m_a, EdgeCentre(m_a, 2)), HTRIGHT);
    EXPECT_EQ(HitAt(m_b, EdgeCentre(m_b, 0)), HTLEFT);
    EXPECT_EQ(HitAt(m_g, EdgeCentre(m_g, 2)), HTRIGHT);
    EXPECT_EQ(HitAt(m_a, rcA.CenterPoint()), HTCLIENT);
    EXPECT_EQ(HitAt(m_a, CPoint(rcA.left + 1, rcA.top + 50)), HTCLIENT) << "no left edge on the first bar";

    // The client area is inside the edges and the bar's bottom border.
    CRect rcClient;
    m_a.GetClientRect(&rcClient);
    // The width is 200 less the right edge. The height is 100 less the bottom edge and two pixels
    // of bottom border.
    EXPECT_EQ(rcClient.Size(), CSize(200 - w, 100 - w - 2));

    // The edges are drawn in the 3-D colours: a highlight line along the
    // bottom edge's top and a shadow line along its bottom.
    m_pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CRect rcFrame;
    m_pFrame->GetClientRect(&rcFrame);
    testing_support::PixelCanvas shot(rcFrame.Width(), rcFrame.Height());
    HDC hdc = ::GetDC(m_pFrame->m_hWnd);
    ::BitBlt(shot.dc(), 0, 0, rcFrame.Width(), rcFrame.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(m_pFrame->m_hWnd, hdc);
    shot.SaveBmp(testing_support::OutputPath("resizable-bars.bmp"));
    CPoint ptA(rcA.left, rcA.top);
    m_pFrame->ScreenToClient(&ptA);
    // The bottom edge's first row, 100 − w below the bar's top, is highlight, and the bar's last
    // row, 99, is shadow.
    EXPECT_EQ(shot.Pixel(ptA.x + 50, ptA.y + 100 - w), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(shot.Pixel(ptA.x + 50, ptA.y + 99), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ResizableBarWindowTest, DraggingAnEdgeResizesTheBarAndTheViewFollows)
{
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    // The view starts right under the 100-pixel bar.
    EXPECT_EQ(ViewRect().top, 100);
    ASSERT_TRUE(m_a.IsDragShowingContent());

    CPoint pt = EdgeCentre(m_a, 3);
    // A press on the bottom edge starts tracking and captures the mouse.
    m_a.SendMessage(WM_NCLBUTTONDOWN, HTBOTTOM, MAKELPARAM(pt.x, pt.y));
    ASSERT_TRUE(m_a.IsTracking());
    EXPECT_EQ(::GetCapture(), m_a.m_hWnd);
    // The height follows the pointer's offset from the press point, so 30 pixels down gives 100 +
    // 30 = 130.
    MoveTo(m_a, CPoint(pt.x, pt.y + 30));
    EXPECT_EQ(m_a.m_szHorz.cy, 130);
    EXPECT_EQ(ViewRect().top, 130) << "the contents follow while dragging";
    // A move 500 pixels up is clamped at m_szMinHorz.cy.
    MoveTo(m_a, CPoint(pt.x, pt.y - 500));
    EXPECT_EQ(m_a.m_szHorz.cy, m_a.m_szMinHorz.cy) << "never below the least size";
    // The last move decides the height, 20 below the press point: 100 + 20 = 120, whatever the
    // earlier moves did.
    MoveTo(m_a, CPoint(pt.x, pt.y + 20));
    m_a.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(m_a.IsTracking());
    EXPECT_NE(::GetCapture(), m_a.m_hWnd);
    EXPECT_EQ(m_a.m_szHorz.cy, 120) << "the size follows the edge from where it was pressed";
    EXPECT_EQ(ViewRect().top, m_a.m_szHorz.cy);

    // A right press stops a resize too; a vertical bar's right edge sets its width.
    m_pFrame->DockControlBar(&m_g, AFX_IDW_DOCKBAR_LEFT);
    pt = EdgeCentre(m_g, 2);
    m_g.SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(pt.x, pt.y));
    MoveTo(m_g, CPoint(pt.x + 40, pt.y));
    // The right press ends tracking but keeps the width, 120 + 40 = 160, and the view's left edge
    // follows.
    m_g.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_FALSE(m_g.IsTracking());
    EXPECT_EQ(m_g.m_szVert.cx, 160);
    EXPECT_EQ(ViewRect().left, 160);

    // Without contents shown while dragging the frame lays out at the release.
    ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
    // With the setting off, the move leaves the view at 160. The release then applies 160 − 60 =
    // 100.
    m_g.SendMessage(WM_SETTINGCHANGE, SPI_SETDRAGFULLWINDOWS);
    EXPECT_FALSE(m_g.IsDragShowingContent());
    pt = EdgeCentre(m_g, 2);
    m_g.SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(pt.x, pt.y));
    MoveTo(m_g, CPoint(pt.x - 60, pt.y));
    EXPECT_EQ(ViewRect().left, 160);
    m_g.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(ViewRect().left, 100);
    ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
}

TEST_F(ResizableBarWindowTest, ADragFloatsTheBarInAResizableFrameADoubleClickDocksIt)
{
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    // A client press at (50, 50), then a move to and release at screen point (300, 250), floats
    // the bar. The mini frame's top left lands at the release point.
    m_a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    MoveTo(m_a, CPoint(300, 250));
    CPoint ptUp(300, 250);
    m_a.ScreenToClient(&ptUp);
    m_a.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
    ASSERT_TRUE(m_a.IsFloating());
    // The view takes back the top strip once a has left the dock.
    EXPECT_EQ(ViewRect().top, 0);
    auto* pMini = DYNAMIC_DOWNCAST(CResizableMiniDockFrameWnd, m_a.GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    CRect rcMini, rcClient;
    pMini->GetWindowRect(&rcMini);
    pMini->GetClientRect(&rcClient);
    EXPECT_EQ(rcMini.TopLeft(), CPoint(300, 250));
    // The floating size of 200 × 100, less 4 each way, gives 196 × 96.
    EXPECT_EQ(rcClient.Size(), CSize(196, 96)) << "the floating size less the border's slack";
    EXPECT_EQ(HitAt(m_a, rcMini.CenterPoint()), HTCLIENT) << "no edges while floating";
    EXPECT_EQ(m_a.GetSizingStyle() & CResizableBar::EDGE_ALL, 0u);

    // The system menu hides instead of closing.
    char text[64] = {};
    ::GetMenuStringA(::GetSystemMenu(pMini->m_hWnd, FALSE), SC_CLOSE, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "隐藏(&H)");

    // Resizing the frame resizes the floating bar, never below its least size.
    pMini->SetWindowPos(nullptr, 0, 0, rcMini.Width() + 50, rcMini.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m_a.m_szFloat, CSize(250, 120));
    MINMAXINFO mmi = {};
    pMini->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The least tracking size is the bar's least floating size less the same 4 pixels, grown by
    // the frame's borders and caption through AdjustWindowRectEx.
    CRect rcLeast(0, 0, m_a.m_szMinFloat.cx - 4, m_a.m_szMinFloat.cy - 4);
    ::AdjustWindowRectEx(&rcLeast, pMini->GetStyle(), FALSE, pMini->GetExStyle());
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcLeast.Width());
    EXPECT_EQ(mmi.ptMinTrackSize.y, rcLeast.Height());
    // A 10 × 10 size message must leave the floating size at 250 × 120.
    pMini->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    EXPECT_EQ(m_a.m_szFloat, CSize(250, 120));

    // A double-click in the floating bar docks it back in the top dock bar, and the view moves
    // down to 100 again.
    m_a.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_FALSE(m_a.IsFloating());
    EXPECT_EQ(m_a.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(ViewRect().top, 100);
}

TEST_F(ResizableBarWindowTest, TheCloseBoxHidesTheBar)
{
    m_pFrame->DockControlBar(&m_g, AFX_IDW_DOCKBAR_LEFT);
    // The view starts after g's 120-pixel width.
    EXPECT_EQ(ViewRect().left, 120);
    CRect rcWindow;
    m_g.GetWindowRect(&rcWindow);
    const CRect& rcClose = m_g.GetCloseRect();
    EXPECT_EQ(rcClose.Size(), CSize(11, 11));
    // The close rectangle is relative to the bar's window, so its centre is moved to screen
    // coordinates, as with the edges.
    const CPoint pt(rcWindow.left + rcClose.CenterPoint().x, rcWindow.top + rcClose.CenterPoint().y);
    EXPECT_EQ(HitAt(m_g, pt), HTCLOSE);
    EXPECT_EQ(HitAt(m_g, CPoint(pt.x, pt.y + 40)), HTCLIENT);
    // The close box acts on the non-client button-up. Hiding g gives its width back to the view.
    m_g.SendMessage(WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(m_g.IsVisible());
    EXPECT_EQ(ViewRect().left, 0);
}

TEST_F(ResizableBarWindowTest, AFloatingBarsTitleIsItsFramesCaption)
{
    CResizableBarCF bar;
    ASSERT_TRUE(bar.Create("旧标题", m_pFrame, CSize(160, 120), 0xE883));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    // FloatControlBar puts the bar in a mini frame at screen point (100, 100).
    m_pFrame->FloatControlBar(&bar, CPoint(100, 100));
    CFrameWnd* pMini = bar.GetParentFrame();
    ASSERT_NE(pMini, nullptr);
    CString strCaption;
    pMini->GetWindowText(strCaption);
    EXPECT_EQ(std::string(strCaption), "旧标题");
    // Setting the bar's title must update the frame's caption and repaint the frame exactly once.
    const int before = bar.GetFrameRepaints();
    bar.SetWindowText("新标题");
    pMini->GetWindowText(strCaption);
    EXPECT_EQ(std::string(strCaption), "新标题");
    EXPECT_EQ(bar.GetFrameRepaints(), before + 1);
}

TEST_F(ResizableBarWindowTest, TheFirstChildFillsTheClientArea)
{
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &m_a, 1));
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_BOTTOM);
    CRect rcClient, rcChild;
    m_a.GetClientRect(&rcClient);
    child.GetWindowRect(&rcChild);
    m_a.ScreenToClient(&rcChild);
    // The bar's only child is stretched over its whole client area.
    EXPECT_EQ(rcChild, rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(200, 100 - m_a.GetEdgeWidth() - 2));
}

} // namespace
