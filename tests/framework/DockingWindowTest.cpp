// Docking control bars in a frame: the dock bars' rows, floating frames,
// showing and hiding, and where a dragged bar lands.
#include "framework/CDockBar.h"
#include "framework/CDockContext.h"
#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print CRect values in failure messages as (left, top, right, bottom) instead of raw
// bytes.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace {

// A bar of a fixed size.
class CBlockBar : public CControlBar {
public:
    // Size of the bar when horizontal or floating.
    CSize m_size;
    explicit CBlockBar(CSize size) : m_size(size) {}
    BOOL Create(CWnd* pParent, UINT nID, DWORD dwAlign = CBRS_ALIGN_TOP)
    {
        // The alignment bits go into the window style, where CreateBar takes them as the bar's
        // starting dock side.
        return CreateBar(WS_CHILD | WS_VISIBLE | dwAlign, pParent, nID, 0);
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override
    {
        // A vertically docked bar reports its size turned. For example, m_b at 80x40 docked left
        // lays out as 40x80, which is the (0, 30, 40, 110) expected later.
        return bHorz || IsFloating() ? m_size : CSize(m_size.cy, m_size.cx);
    }
};

class DockingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Not a member object, because the frame deletes itself when its window is destroyed.
        m_pFrame = new CFrameWnd; // deletes itself with its window
        ASSERT_TRUE(m_pFrame->Create(nullptr, "docking", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
        // AFX_IDW_PANE_FIRST marks this child as the view, which the frame's layout gives whatever
        // room the bars leave.
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame,
                                  AFX_IDW_PANE_FIRST));
        // Creates the four dock bars that the first test looks up by id.
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        CRect client;
        m_pFrame->GetClientRect(&client);
        // Expected rectangles are built from the real client size rather than from 600x400.
        W = client.Width();
        H = client.Height();
        for (CBlockBar* p : {&m_a, &m_b, &m_c}) {
            // Each of the three bars gets its own control id.
            ASSERT_TRUE(p->Create(m_pFrame, 0xE900 - 0x80 + static_cast<UINT>(p - &m_a)));
            p->EnableDocking(CBRS_ALIGN_ANY);
        }
    }
    void TearDown() override
    {
        if (::IsWindow(m_hFrame()))
            m_pFrame->DestroyWindow();
        AfxDeleteTempMaps();
    }
    HWND m_hFrame() const { return m_pFrame->m_hWnd; }
    // Null when no bar with that id exists or when the bar found is not a CDockBar.
    CDockBar* Dock(UINT id) { return DYNAMIC_DOWNCAST(CDockBar, m_pFrame->GetControlBar(id)); }
    CRect ViewRect()
    {
        CRect rc;
        m_view.GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }
    // Window rectangle of any child in frame client coordinates, the same space as the expected
    // rectangles.
    CRect InFrame(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }

    CFrameWnd* m_pFrame = nullptr;
    int W = 0, H = 0; // the frame's client size
    CWnd m_view;
    CBlockBar m_a{CSize(120, 30)}, m_b{CSize(80, 40)}, m_c{CSize(60, 25)};
};

TEST_F(DockingWindowTest, DockBarsLayBarsInRowsAndTheViewTakesTheRest)
{
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        ASSERT_NE(Dock(id), nullptr) << id;
    EXPECT_EQ(ViewRect(), CRect(0, 0, W, H)) << "empty dock bars take no room";

    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->DockControlBar(&m_b, AFX_IDW_DOCKBAR_TOP);
    // Into the row of the first bar: a rectangle whose centre lies in it.
    CRect rcA;
    m_a.GetWindowRect(&rcA);
    EXPECT_EQ(InFrame(m_a), CRect(0, 0, 120, 30));
    // Docking with no rectangle starts a new row. m_a is 30 high, so m_b's row runs from 30 to 70.
    EXPECT_EQ(InFrame(m_b), CRect(0, 30, 80, 70)) << "a new row under the first";
    m_pFrame->DockControlBar(&m_c, AFX_IDW_DOCKBAR_TOP, &rcA);
    // m_c follows m_a's 120 pixels and keeps its own height of 25.
    EXPECT_EQ(InFrame(m_c), CRect(120, 0, 180, 25)) << "beside the first bar in its row";
    CDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    // Rows are runs of bars, each ended by a null entry. This is row {m_a, m_c}, then row {m_b}.
    EXPECT_EQ(pTop->m_arrBars, (std::vector<CControlBar*>{&m_a, &m_c, nullptr, &m_b, nullptr}));
    EXPECT_EQ(m_a.m_pDockBar, pTop);
    EXPECT_EQ(m_a.GetParent(), pTop);
    // The view starts below both rows: 30 + 40 = 70.
    EXPECT_EQ(ViewRect(), CRect(0, 70, W, H));

    // To the left side: turned, and the row it left is tidied.
    m_pFrame->DockControlBar(&m_b, AFX_IDW_DOCKBAR_LEFT);
    // m_b's row and the null that ended it are both removed from the top dock bar.
    EXPECT_EQ(pTop->m_arrBars, (std::vector<CControlBar*>{&m_a, &m_c, nullptr}));
    EXPECT_EQ(m_b.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    // The left dock bar sits below the top one, which starts at y = 30, and the bar turned to 40
    // wide pushes the view to x = 40.
    EXPECT_EQ(InFrame(m_b), CRect(0, 30, 40, 110));
    EXPECT_EQ(ViewRect(), CRect(40, 30, W, H));

    // A hidden bar takes no room; shown again it does.
    m_pFrame->ShowControlBar(&m_b, FALSE, FALSE);
    // The left dock bar now holds only a hidden bar, so it takes no width.
    EXPECT_EQ(ViewRect(), CRect(0, 30, W, H));
    m_pFrame->ShowControlBar(&m_b, TRUE, FALSE);
    EXPECT_EQ(ViewRect(), CRect(40, 30, W, H));
}

TEST_F(DockingWindowTest, AFloatingBarHasAFrameOfItsOwnThatGoesWhenItDocks)
{
    // m_b and m_c are hidden so that only m_a's state affects the layout.
    m_pFrame->ShowControlBar(&m_b, FALSE, FALSE);
    m_pFrame->ShowControlBar(&m_c, FALSE, FALSE);
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    // The point is in screen coordinates and becomes the floating frame's top-left corner.
    m_pFrame->FloatControlBar(&m_a, CPoint(300, 200));
    ASSERT_TRUE(m_a.IsFloating());
    // The top dock bar is empty again, so the view gets the whole client area.
    EXPECT_EQ(ViewRect(), CRect(0, 0, W, H));
    auto* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, m_a.GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    EXPECT_EQ(::GetWindow(pMini->m_hWnd, GW_OWNER), m_hFrame());
    EXPECT_TRUE(pMini->IsWindowVisible());
    CRect rcMini, rcClient;
    pMini->GetWindowRect(&rcMini);
    pMini->GetClientRect(&rcClient);
    EXPECT_EQ(rcMini.TopLeft(), CPoint(300, 200));
    // A floating bar reports its size unturned, so the frame's client area is exactly 120x30.
    EXPECT_EQ(rcClient.Size(), CSize(120, 30)) << "the frame fits the bar";
    CRect rcBar;
    m_a.GetClientRect(&rcBar);
    // While floating, the bar still names the main frame as the frame it docks in.
    EXPECT_EQ(m_a.GetDockingFrame(), m_pFrame);

    // Hiding the bar hides its frame; closing the frame hides the bar.
    m_pFrame->ShowControlBar(&m_a, FALSE, FALSE);
    EXPECT_FALSE(pMini->IsWindowVisible());
    m_pFrame->ShowControlBar(&m_a, TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
    pMini->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(pMini->m_hWnd)) << "closing hides, it does not destroy";
    EXPECT_FALSE(m_a.IsVisible());

    // The handle is kept so the frame's destruction can be checked with IsWindow after docking.
    const HWND hMini = pMini->m_hWnd;
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_FALSE(m_a.IsFloating());
    EXPECT_FALSE(::IsWindow(hMini)) << "the floating frame is gone";
    EXPECT_TRUE(m_a.IsVisible());
    // On the bottom dock bar, m_a takes the last 30 pixels of the client height.
    EXPECT_EQ(InFrame(m_a), CRect(0, H - 30, 120, H));
    EXPECT_EQ(ViewRect(), CRect(0, 0, W, H - 30));
}

TEST_F(DockingWindowTest, ADragDocksNearAnEdgeAndFloatsElsewhereADoubleClickToggles)
{
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    CDockContext& context = *m_a.m_pDockContext;
    // Screen points near each edge of the 600x400 frame pick that edge's dock bar. The centre and
    // a point outside the frame give 0, meaning float.
    struct {
        CPoint point;
        UINT dock;
    } const cases[] = {
        {{300, 5}, AFX_IDW_DOCKBAR_TOP},
        {{300, 395}, AFX_IDW_DOCKBAR_BOTTOM},
        {{3, 200}, AFX_IDW_DOCKBAR_LEFT},
        {{590, 200}, AFX_IDW_DOCKBAR_RIGHT},
        {{300, 200}, 0u},
        {{900, 5}, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(context.DockTargetAt(c.point), c.dock) << c.point.x << "," << c.point.y;

    // A bar that may only dock at the top floats anywhere else.
    m_a.EnableDocking(CBRS_ALIGN_TOP);
    // This point is near the left edge, but the bar may dock only at the top, so it floats.
    EXPECT_EQ(context.DockTargetAt(CPoint(5, 200)), 0u);
    m_a.EnableDocking(CBRS_ALIGN_ANY);

    // Starting a drag captures the mouse to the bar, and ending it releases the capture.
    context.StartDrag(CPoint(10, 10));
    EXPECT_EQ(::GetCapture(), m_a.m_hWnd);
    context.Move(CPoint(200, 150));
    // Dropped away from every edge, so the bar floats at (200, 150).
    context.EndDrag(CPoint(200, 150));
    EXPECT_TRUE(m_a.IsFloating());
    EXPECT_NE(::GetCapture(), m_a.m_hWnd);

    // Docking state is toggled back and forth. Each toggle returns the bar to its last dock bar or
    // its last floating position.
    context.ToggleDocking();
    EXPECT_FALSE(m_a.IsFloating());
    EXPECT_EQ(m_a.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP) << "back where it was docked";
    context.ToggleDocking();
    ASSERT_TRUE(m_a.IsFloating());
    CRect rcMini;
    m_a.GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_EQ(rcMini.TopLeft(), CPoint(200, 150)) << "and where it floated";

    // A press and release on the same point is a click: nothing moves.
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_LEFT);
    context.StartDrag(CPoint(10, 10));
    // Press and release at the same point move nothing, so the bar stays on the left dock bar.
    context.EndDrag(CPoint(10, 10));
    EXPECT_EQ(m_a.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
}

TEST_F(DockingWindowTest, ABarDestroyedBeforeItsDockBarLeavesIt)
{
    // Made on the heap so it can be deleted while it is still docked.
    auto* pBar = new CBlockBar(CSize(50, 20));
    ASSERT_TRUE(pBar->Create(m_pFrame, 0xE880));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->DockControlBar(&m_a, AFX_IDW_DOCKBAR_TOP);
    delete pBar;
    // Before the delete the array was {pBar, null, m_a, null}. Deleting the bar removes its entry
    // and its now empty row.
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_TOP)->m_arrBars, (std::vector<CControlBar*>{&m_a, nullptr}));
    m_pFrame->RecalcLayout();
    // After the layout, m_a moves up into the first row.
    EXPECT_EQ(InFrame(m_a), CRect(0, 0, 120, 30));
}

} // namespace
