// The navigation pane: layout, hit codes, activation by clicks, the caption's
// close mark, the splitter (drag and double click), tool tips, colours, the
// options dialog and what it looks like.
#include "controls/CNavPaneOptionsDlg.h"
#include "controls/NavPaneCtrlEx.h"
#include "framework/AfxInstance.h"
#include "framework/CBitmap.h"
#include "framework/CStatic.h"
#include "resources/resource.h"
#include "support/TestSupport.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One caption per pane, in pane order; the tool-tip test compares each small button's tip text
// with these.
const char* const kCaptions[] = {"自定义符号", "注释", "笔记本", "浏览器", "帮助"};
// Must equal the number of entries in kCaptions, since panes, pages and captions share one index.
const int kPanes = 5;

// Builds an image list of nSize-square images from a bitmap resource, with white as the mask
// colour. The && chain returns false at the first step that fails, and Add reports failure with a
// negative index.
bool LoadList(CImageList& list, UINT nId, int nSize)
{
    CBitmap bitmap;
    return bitmap.LoadBitmap(MAKEINTRESOURCEA(nId)) &&
           list.Create(nSize, nSize, ILC_COLOR24 | ILC_MASK, 4, 1) &&
           list.Add(&bitmap, RGB(255, 255, 255)) >= 0;
}

class NavPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controls_test::MakeParentWindow(m_host, 400, 520));
        ASSERT_TRUE(
            m_side.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 500), &m_host, 100));
        // The pane control is a child of m_side, the window that the caption's close mark hides.
        // Its empty rectangle is replaced by the MoveWindow call below.
        ASSERT_TRUE(m_nav.Create(&m_side, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), 20001));
        ASSERT_TRUE(LoadList(m_large, IDB_NAV_LARGE, 24));
        ASSERT_TRUE(LoadList(m_small, IDB_NAV_SMALL, 16));
        m_nav.SetImageLists(&m_large, &m_small, nullptr, nullptr);
        // Each page is a hidden child of the pane control with id 2000 + i, added under caption i.
        // The layout test expects only the active pane's page to be visible.
        for (int i = 0; i < kPanes; ++i) {
            m_pages[i] = std::make_unique<CStatic>();
            ASSERT_TRUE(m_pages[i]->Create("", WS_CHILD, CRect(0, 0, 0, 0), &m_nav, 2000 + i));
            m_nav.AddPane(*m_pages[i], kCaptions[i], i, i);
        }
        // As the frame sets it up: caption, no menu button, all in the strip.
        m_nav.SetShowMenuButton(FALSE);
        m_nav.SetShowCaption(TRUE);
        m_nav.SetStripFromLeft(TRUE);
        m_nav.SetLargeCount(0);
        // Here and in the tests, Update is called after settings change and before any rectangle
        // is read.
        m_nav.MoveWindow(3, 1, 217, 499);
        m_nav.Update();
    }
    void TearDown() override { m_host.DestroyWindow(); }

    NavPaneItem* Pane(int i) { return m_nav.GetPane(i); }
    void Click(CPoint down, CPoint up)
    {
        m_nav.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        m_nav.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    }
    void Click(CPoint point) { Click(point, point); }
    CPoint Centre(const CRect& rc) { return rc.CenterPoint(); }

    CWnd m_host, m_side;
    NavPaneCtrlEx m_nav;
    CImageList m_large, m_small;
    std::unique_ptr<CStatic> m_pages[kPanes];
};

TEST_F(NavPaneTest, LaysOutCaptionPaneAreaSplitterAndStrip)
{
    CRect rcClient;
    m_nav.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), 217 - 2); // the one-pixel border
    // With five small buttons of 22 pixels, the row packed from the left covers x = 0 to 5 × 22 =
    // 110.
    const int W = m_nav.GetSmallButtonWidth();
    EXPECT_EQ(W, 22);
    EXPECT_EQ(m_nav.GetCaptionRect(), CRect(0, 0, rcClient.right, m_nav.GetCaptionHeight()));
    EXPECT_EQ(m_nav.GetStripRect(),
              CRect(0, rcClient.bottom - m_nav.GetStripHeight(), rcClient.right, rcClient.bottom));
    EXPECT_EQ(m_nav.GetSplitterRect().Height(), 7);
    // With no large buttons the splitter sits directly on the strip, and the pane area is what
    // remains between the caption and the splitter.
    EXPECT_EQ(m_nav.GetSplitterRect().bottom, m_nav.GetStripRect().top); // no large buttons
    EXPECT_EQ(m_nav.GetPaneAreaRect(),
              CRect(0, m_nav.GetCaptionRect().bottom, rcClient.right, m_nav.GetSplitterRect().top));
    for (int i = 0; i < kPanes; ++i)
        EXPECT_EQ(Pane(i)->rcButton, CRect(i * W, m_nav.GetStripRect().top, (i + 1) * W, rcClient.bottom))
            << i;
    // The first pane is active: its window fills the pane area; the others are hidden.
    EXPECT_EQ(m_nav.GetActivePane(), Pane(0));
    CRect rcPage;
    m_pages[0]->GetWindowRect(&rcPage);
    m_nav.ScreenToClient(&rcPage);
    EXPECT_EQ(rcPage, m_nav.GetPaneAreaRect());
    EXPECT_TRUE(m_pages[0]->IsWindowVisible());
    for (int i = 1; i < kPanes; ++i)
        EXPECT_FALSE(m_pages[i]->IsWindowVisible()) << i;
}

TEST_F(NavPaneTest, SmallButtonsPackFromEitherEnd)
{
    // The window is 202 wide, so the client is 200. Packed from the left, pane 0 starts at 0 and
    // pane 4 ends at 110. Packed from the right, the same 110-pixel run is pushed to the end: pane
    // 0 starts at 200 − 110 = 90 and pane 4 ends at 200.
    m_nav.MoveWindow(0, 0, 202, 400); // a 200-pixel strip inside the border
    for (BOOL bFromLeft : {TRUE, FALSE}) {
        m_nav.SetStripFromLeft(bFromLeft);
        m_nav.Update();
        EXPECT_EQ(Pane(0)->rcButton.left, bFromLeft ? 0 : 90) << bFromLeft;
        EXPECT_EQ(Pane(4)->rcButton.right, bFromLeft ? 110 : 200) << bFromLeft;
    }
}

TEST_F(NavPaneTest, HitCodesNameButtonsSplitterAndMenuButton)
{
    m_nav.SetShowMenuButton(TRUE);
    // Two large buttons means panes 0 and 1 are large and panes 2 to 4 are small, as the bSmall
    // checks confirm; every button still answers with its own code.
    m_nav.SetLargeCount(2);
    m_nav.Update();
    for (int i = 0; i < kPanes; ++i)
        EXPECT_EQ(m_nav.HitTest(Centre(Pane(i)->rcButton)), NavPaneCtrlBase::CodeOf(Pane(i))) << i;
    EXPECT_FALSE(Pane(0)->bSmall);
    EXPECT_TRUE(Pane(2)->bSmall);
    EXPECT_EQ(m_nav.HitTest(Centre(m_nav.GetSplitterRect())), NavPaneCtrlBase::ITEM_SPLITTER);
    EXPECT_EQ(m_nav.HitTest(Centre(m_nav.GetMenuButtonRect())), NavPaneCtrlBase::ITEM_MENU);
    // Neither the pane area nor the caption has a hit code of its own.
    EXPECT_EQ(m_nav.HitTest(Centre(m_nav.GetPaneAreaRect())), NavPaneCtrlBase::ITEM_NONE);
    EXPECT_EQ(m_nav.HitTest(Centre(m_nav.GetCaptionRect())), NavPaneCtrlBase::ITEM_NONE);
    // A disabled pane's button answers ITEM_NONE.
    Pane(3)->bDisabled = 1;
    EXPECT_EQ(m_nav.HitTest(Centre(Pane(3)->rcButton)), NavPaneCtrlBase::ITEM_NONE);
    // The splitter answers a hit code of its own in the non-client test.
    CPoint pt = Centre(m_nav.GetSplitterRect());
    // WM_NCHITTEST takes screen coordinates, so the client point is converted first. The drag and
    // double-click tests pass HT_SPLITTER with their non-client messages.
    m_nav.ClientToScreen(&pt);
    EXPECT_EQ(m_nav.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), NavPaneCtrlBase::HT_SPLITTER);
}

TEST_F(NavPaneTest, AClickOnAButtonShowsItsPane)
{
    Click(Centre(Pane(2)->rcButton));
    EXPECT_EQ(m_nav.GetActivePane(), Pane(2));
    EXPECT_TRUE(m_pages[2]->IsWindowVisible());
    EXPECT_FALSE(m_pages[0]->IsWindowVisible());
    // Activation also gives the keyboard focus to the pane's page, and the pressed item is cleared
    // after the release.
    EXPECT_EQ(::GetFocus(), m_pages[2]->m_hWnd);
    EXPECT_EQ(m_nav.GetPressedItem(), NavPaneCtrlBase::ITEM_NONE);
    // Pressed on one button and released on another: nothing.
    Click(Centre(Pane(3)->rcButton), Centre(Pane(4)->rcButton));
    EXPECT_EQ(m_nav.GetActivePane(), Pane(2));
    // A disabled pane is never shown.
    Pane(1)->bDisabled = 1;
    Click(Centre(Pane(1)->rcButton));
    EXPECT_EQ(m_nav.GetActivePane(), Pane(2));
}

TEST_F(NavPaneTest, TheCaptionsCloseMarkHidesTheSidePane)
{
    const CRect& rc = m_nav.GetCaptionRect();
    // The close mark covers the caption's right-most 16 pixels. At right − 16 the press falls
    // inside it and hides m_side; right − 17 is just outside and leaves m_side shown.
    Click(CPoint(rc.right - 16, rc.top + 2));
    EXPECT_FALSE(m_side.IsWindowVisible());
    m_side.ShowWindow(SW_SHOW);
    Click(CPoint(rc.right - 17, rc.CenterPoint().y));
    EXPECT_TRUE(m_side.IsWindowVisible());
}

// Without a caption the caption rectangle is the whole control: a press on
// the right edge of a button is a press on the button, never a close.
TEST_F(NavPaneTest, WithoutACaptionTheRightEdgeOfAButtonDoesNotClose)
{
    // With every pane large and no caption, the buttons reach the top-right corner where the close
    // mark would otherwise be.
    m_nav.SetShowCaption(FALSE);
    m_nav.SetLargeCount(kPanes);
    m_nav.Update();
    const CRect& rc = Pane(3)->rcButton;
    Click(CPoint(rc.right - 2, rc.CenterPoint().y));
    EXPECT_TRUE(m_side.IsWindowVisible());
    EXPECT_EQ(m_nav.GetActivePane(), Pane(3));
    // The top-right corner of the pane area at y = 1, inside the zone a caption would occupy.
    Click(CPoint(m_nav.GetPaneAreaRect().right - 1, 1));
    EXPECT_TRUE(m_side.IsWindowVisible());
}

TEST_F(NavPaneTest, DraggingTheSplitterMovesPanesBetweenTheForms)
{
    // A large button's rectangle is one pitch tall, as the commands test checks. Each pitch the
    // splitter travels moves one pane between the large and small forms.
    const int pitch = m_nav.GetButtonHeight() + 1;
    CPoint start = Centre(m_nav.GetSplitterRect());
    CPoint screen = start;
    m_nav.ClientToScreen(&screen);
    // A non-client press with HT_SPLITTER starts the drag and makes the splitter the pressed item.
    m_nav.SendMessage(WM_NCLBUTTONDOWN, NavPaneCtrlBase::HT_SPLITTER, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(m_nav.GetPressedItem(), NavPaneCtrlBase::ITEM_SPLITTER);
    struct Step {
        int dy;
        int large;
    } const steps[] = {
        {-pitch / 2 - (pitch % 2), 1}, // half a pitch (rounded away from zero) is a step
        {-2 * pitch, 2},
        {-10 * pitch, kPanes}, // clamped at all large
        {0, 0},
        {5 * pitch, 0}, // clamped at all small
    };
    // Every move is measured from the original press point, not from the previous move. For
    // example, with a pitch of 33 the first offset is −16 − 1 = −17 and gives one large button.
    // Then −66 gives two, −330 is clamped at five, and both 0 and +165 give none.
    for (const Step& s : steps) {
        m_nav.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x, start.y + s.dy));
        EXPECT_EQ(m_nav.GetLargeCount(), s.large) << s.dy;
    }
    // The release ends the drag but leaves the active pane unchanged.
    m_nav.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(m_nav.GetPressedItem(), NavPaneCtrlBase::ITEM_NONE);
    EXPECT_EQ(m_nav.GetActivePane(), Pane(0));
}

TEST_F(NavPaneTest, ADoubleClickOnTheSplitterTogglesAllPanes)
{
    // Starting from none large, each double-click flips between all large and all small, so the
    // counts go 5, 0, 5. Large plus small always equals kPanes.
    for (int expected : {kPanes, 0, kPanes}) {
        CPoint pt = Centre(m_nav.GetSplitterRect());
        m_nav.ClientToScreen(&pt);
        m_nav.SendMessage(WM_NCLBUTTONDBLCLK, NavPaneCtrlBase::HT_SPLITTER, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(m_nav.GetLargeCount(), expected);
        EXPECT_EQ(m_nav.GetSmallCount(), kPanes - expected);
    }
}

TEST_F(NavPaneTest, TheCommandsShowMoreAndFewerLargeButtons)
{
    // From the set-up count of zero, each SHOW_MORE adds one large button and SHOW_FEWER removes
    // one.
    m_nav.SendMessage(WM_COMMAND, NavPaneCtrlEx::ID_OUTLOOK_SHOW_MORE);
    m_nav.SendMessage(WM_COMMAND, NavPaneCtrlEx::ID_OUTLOOK_SHOW_MORE);
    EXPECT_EQ(m_nav.GetLargeCount(), 2);
    m_nav.SendMessage(WM_COMMAND, NavPaneCtrlEx::ID_OUTLOOK_SHOW_FEWER);
    EXPECT_EQ(m_nav.GetLargeCount(), 1);
    EXPECT_EQ(Pane(0)->rcButton.Height(), m_nav.GetButtonHeight() + 1);
}

TEST_F(NavPaneTest, EverySmallButtonHasItsCaptionAsToolTip)
{
    CToolTipCtrl* pTip = m_nav.GetToolTip();
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(pTip->GetToolCount(), kPanes);
    for (int i = 0; i < kPanes; ++i) {
        char text[80] = {};
        TOOLINFOA ti = {};
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        ti.hwnd = m_nav;
        // Tool ids start at 1, so pane i is tool i + 1, and its rectangle must equal the button's.
        ti.uId = static_cast<UINT_PTR>(i + 1);
        ti.lpszText = text;
        ASSERT_TRUE(pTip->SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) << i;
        EXPECT_STREQ(text, kCaptions[i]);
        EXPECT_EQ(CRect(ti.rect), Pane(i)->rcButton);
    }
    // Large buttons have none.
    m_nav.SetLargeCount(3);
    m_nav.Update();
    EXPECT_EQ(pTip->GetToolCount(), 2);
}

TEST(NavPaneColours, BlendsTheHighlightIntoTheWindowColour)
{
    COLORREF selected = 0, hot = 0;
    NavPaneCtrl::ComputeColors(RGB(255, 255, 255), RGB(192, 192, 192), RGB(0, 0, 128), selected, hot);
    EXPECT_EQ(selected, RGB(174, 174, 214));
    EXPECT_EQ(hot, RGB(151, 151, 186));
    // The expected value is each channel scaled by 102/100: 250 gives 255, 100 gives 102, and 0
    // stays 0.
    EXPECT_EQ(NavPaneCtrl::ScaleColor(RGB(250, 100, 0), 102), RGB(255, 102, 0));
}

TEST_F(NavPaneTest, DrawsCaptionCloseMarkAndButtons)
{
    m_nav.SetShowMenuButton(TRUE);
    m_nav.SetLargeCount(2);
    m_nav.Update();
    // Moves the pointer over pane 1's button with no mouse button held, before the window is
    // captured.
    m_nav.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre(Pane(1)->rcButton).x, Centre(Pane(1)->rcButton).y));
    auto canvas = controls_test::CaptureWindow(m_nav);
    canvas->SaveBmp(testing_support::OutputPath("nav-pane.bmp"));
    const CRect& rcCaption = m_nav.GetCaptionRect();
    // The caption is drawn in the shadow colour, with the close mark's ink
    // in its right-most 16 pixels.
    EXPECT_EQ(canvas->Pixel(rcCaption.left + 60, rcCaption.top + 2), ::GetSysColor(COLOR_BTNSHADOW));
    const COLORREF caption = ::GetSysColor(COLOR_BTNSHADOW);
    // At least five pixels inside the mark's box, inset from the caption's edges, must differ from
    // the caption colour.
    EXPECT_GT(canvas->CountNot(caption, CRect(rcCaption.right - 14, rcCaption.top + 2, rcCaption.right - 2,
                                              rcCaption.bottom - 4)),
              4);
    // The active large button has the selected fill, the hot one the hot fill.
    EXPECT_EQ(canvas->Pixel(Pane(0)->rcButton.right - 4, Pane(0)->rcButton.top + 2),
              m_nav.GetSelectedColor());
    EXPECT_EQ(canvas->Pixel(Pane(1)->rcButton.right - 4, Pane(1)->rcButton.top + 2),
              m_nav.GetSelectedColor());
}

// The options dialog over a template the test supplies: it moves the third
// pane to the top, hides the second and presses OK.
class ScriptedOptionsDlg : public CNavPaneOptionsDlg {
public:
    using CNavPaneOptionsDlg::CNavPaneOptionsDlg;
    // When set, the script ends with IDCANCEL instead of IDOK.
    bool m_bCancel = false;
    BOOL OnInitDialog() override
    {
        // The base class fills the list first, and the script then works on the filled list.
        CNavPaneOptionsDlg::OnInitDialog();
        HWND hList = ::GetDlgItem(m_hWnd, IDC_PANE_LIST);
        m_nItems = ListView_GetItemCount(hList);
        // With only item 2 selected, the first two IDC_MOVE_UP commands move it from index 2 to 1
        // and then to 0.
        ListView_SetItemState(hList, 2, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(hList, 0, 0, LVIS_SELECTED);
        SendMessage(WM_COMMAND, IDC_MOVE_UP);
        SendMessage(WM_COMMAND, IDC_MOVE_UP);
        SendMessage(WM_COMMAND, IDC_MOVE_UP); // already first: stays
        // After the moves the list reads 2, 0, 1, 3, 4. Index 2 now holds original pane 1, so that
        // is the pane unchecked.
        ListView_SetCheckState(hList, 2, FALSE);
        // Posted rather than sent, so the command arrives once the modal loop runs, after
        // OnInitDialog has returned.
        PostMessage(WM_COMMAND, m_bCancel ? IDCANCEL : IDOK);
        return TRUE;
    }
    // The list's item count after initialisation, so the test can check that the list held every
    // pane.
    int m_nItems = 0;
};

TEST_F(NavPaneTest, TheOptionsDialogRewritesOrderAndVisibility)
{
    NavPaneItem* before[kPanes];
    for (int i = 0; i < kPanes; ++i)
        before[i] = Pane(i);
    {
        // Cancelling must leave the pane list exactly as it was, even though the script reordered
        // and unchecked items in the dialog's list.
        ScriptedOptionsDlg cancelled(&m_nav, &m_nav.GetPaneList());
        cancelled.m_bCancel = true;
        EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
        for (int i = 0; i < kPanes; ++i)
            EXPECT_EQ(Pane(i), before[i]);
    }
    ScriptedOptionsDlg dlg(&m_nav, &m_nav.GetPaneList());
    // After OK the pane list takes the dialog's order and the unchecked pane is marked invisible.
    // After Update that pane has an empty button rectangle and four small buttons remain.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nItems, kPanes);
    const int order[kPanes] = {2, 0, 1, 3, 4};
    for (int i = 0; i < kPanes; ++i)
        EXPECT_EQ(Pane(i), before[order[i]]) << i;
    EXPECT_FALSE(before[1]->bVisible);
    m_nav.Update();
    EXPECT_EQ(m_nav.GetSmallCount(), kPanes - 1);
    EXPECT_TRUE(before[1]->rcButton.IsRectEmpty());
}

TEST_F(NavPaneTest, WithoutItsTemplateTheOptionsCommandChangesNothing)
{
    NavPaneItem* before[kPanes];
    for (int i = 0; i < kPanes; ++i)
        before[i] = Pane(i);
    const HINSTANCE hOwn = AfxGetResourceHandle();
    // Pointing resource lookups at another module makes the dialog's template unavailable. DoModal
    // then returns -1, and the options command must leave order, visibility and the shown page
    // unchanged. The handle is restored before the checks run.
    AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
    CNavPaneOptionsDlg dlg(&m_nav, &m_nav.GetPaneList());
    EXPECT_EQ(dlg.DoModal(), -1);
    m_nav.SendMessage(WM_COMMAND, NavPaneCtrlEx::ID_OUTLOOK_OPTIONS);
    AfxSetResourceHandle(hOwn);
    for (int i = 0; i < kPanes; ++i) {
        EXPECT_EQ(Pane(i), before[i]);
        EXPECT_TRUE(Pane(i)->bVisible);
    }
    EXPECT_TRUE(m_pages[0]->IsWindowVisible());
}

} // namespace
