// The document tab strip as a real window: what its paint shows in two
// styles, tool tips, notifications, docking and renaming a tab in place.
#include "frame/CDocTabCtrl.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::PixelCanvas;

namespace {
const UINT WM_TEST_ACTION = WM_APP + 1;

// A top-level window that holds the strip, records its notifications,
// answers TSN_LABELUPDATE with m_nLabelReply and runs posted test actions.
class TabHost : public CWnd {
public:
    TabHost()
    {
        CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "host", WS_POPUP | WS_VISIBLE, 40, 40, 640, 200, nullptr,
                 nullptr);
    }
    struct Note {
        int code, item;
        std::string text;
        DWORD data;
        CPoint pt;
        BOOL selected;
    };
    std::vector<Note> notes;
    LRESULT m_nLabelReply = 0;
    int m_nCloseRequests = 0;
    std::vector<std::function<void()>> actions;

    // Runs actions[n] when the posted message reaches the window.
    void PostAction(std::function<void()> action)
    {
        actions.push_back(std::move(action));
        PostMessage(WM_TEST_ACTION, actions.size() - 1);
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* nm = reinterpret_cast<const NMTABSTRIP*>(lParam);
        notes.push_back(
            {static_cast<int>(nm->hdr.code), nm->nItem, nm->szText, nm->lParam, nm->pt, nm->fSelected});
        *pResult = static_cast<int>(nm->hdr.code) == TSN_LABELUPDATE ? m_nLabelReply : 0;
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_ACTION) {
            actions[wParam]();
            return 0;
        }
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
            ++m_nCloseRequests;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const DWORD kFrameStyle = WS_CHILD | WS_VISIBLE | TSS_TOOLTIPS | TSS_DRAGMOVE | TSS_BUTTONSAFTER;

class DocTabWindowTest : public ::testing::Test {
protected:
    void Make(DWORD dwStyle, int width = 600)
    {
        strip = std::make_unique<CDocTabCtrl>();
        ASSERT_TRUE(strip->Create(dwStyle, CRect(0, 0, width, 20), &host, 755));
        for (const char* label : {"我的思维导图", "草稿区 001", "项目计划.qlmr", "读书笔记", "旅行"})
            strip->InsertItem(strip->GetItemCount(), label, static_cast<DWORD>(strip->GetItemCount() + 1));
    }
    std::unique_ptr<PixelCanvas> Capture(const char* name)
    {
        strip->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect client;
        strip->GetClientRect(&client);
        auto shot = std::make_unique<PixelCanvas>(client.Width(), client.Height());
        HDC hdc = ::GetDC(*strip);
        ::BitBlt(shot->dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(*strip, hdc);
        shot->SaveBmp(testing_support::OutputPath((std::string(name) + ".bmp").c_str()));
        return shot;
    }
    static bool IsBluish(COLORREF c) { return GetBValue(c) > GetRValue(c) + 20; }
    static int Dark(const PixelCanvas& shot, const CRect& rc)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                COLORREF c = shot.Pixel(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384 ? 1 : 0;
            }
        return n;
    }
    CPoint LabelCentre(int i) const { return strip->GetItem(i)->rcText.CenterPoint(); }
    void Click(CPoint pt, UINT flags = MK_LBUTTON)
    {
        strip->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(pt.x, pt.y));
        strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }

    TabHost host;
    std::unique_ptr<CDocTabCtrl> strip;
};
} // namespace

TEST_F(DocTabWindowTest, BottomStripWithButtonsAfterTheTabs)
{
    Make(kFrameStyle);
    strip->SetCurSel(1);
    auto shot = Capture("doctab-bottom");
    const CTabItem* sel = strip->GetItem(1);
    const CTabItem* other = strip->GetItem(3);
    // The selected tab is open towards the map: no edge line over its label,
    // which lies on the window colour; other tabs lie on the button face.
    const int mx = sel->rcText.CenterPoint().x;
    EXPECT_EQ(shot->Pixel(mx, 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(shot->Pixel(sel->rcText.left + 2, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(shot->Pixel(other->rcText.left + 1, 17), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(IsBluish(shot->Pixel(other->rcText.CenterPoint().x, 1)));
    // labels are drawn (the Chinese text inks its area)
    EXPECT_GT(Dark(*shot, sel->rcText), 30);
    EXPECT_GT(Dark(*shot, other->rcText), 20);
    // two classic scroll buttons at the right end, with their triangles
    EXPECT_EQ(strip->GetButtonState(TSHT_ONPREVBUTTON), CDocTabCtrl::stateNormal);
    EXPECT_EQ(strip->HitTest(CPoint(599, 10)), TSHT_ONNEXTBUTTON);
    EXPECT_GT(Dark(*shot, CRect(600 - 2 * 17 - 3, 2, 600 - 17 - 1, 19)), 8);
    EXPECT_GT(Dark(*shot, CRect(600 - 17 - 1, 2, 600, 19)), 8);
}

TEST_F(DocTabWindowTest, TopStripWithFourButtonsAndCloseAtTheStart)
{
    Make(WS_CHILD | WS_VISIBLE | TSS_TOP | TSS_FOURBUTTONS | TSS_CLOSEBUTTON | TSS_MULTIHIGHLIGHT, 300);
    strip->SetCurSel(2);
    // Ctrl+click highlights another tab: window colours and a bold label
    Click(LabelCentre(3), MK_LBUTTON | MK_CONTROL);
    EXPECT_TRUE(strip->GetItem(3)->highlighted);
    auto shot = Capture("doctab-top");
    // five buttons of 17 pixels before the tabs
    EXPECT_EQ(strip->HitTest(CPoint(5, 10)), TSHT_ONCLOSEBUTTON);
    EXPECT_EQ(strip->HitTest(CPoint(25, 10)), TSHT_ONFIRSTBUTTON);
    EXPECT_GT(Dark(*shot, CRect(1, 1, 18, 18)), 8);
    const CTabItem* sel = strip->GetItem(2);
    // the edge line runs along the bottom (y = T - 2) and is open under the selected tab
    EXPECT_EQ(shot->Pixel(sel->rcText.CenterPoint().x, 18), GetSysColor(COLOR_WINDOW));
    // the highlighted tab lies on the window colour, an ordinary one on the button face
    const auto share = [&](int i, COLORREF c) {
        const CRect& rc = strip->GetItem(i)->rcText;
        return 100 * (rc.Width() * rc.Height() - shot->CountNot(c, rc)) / (rc.Width() * rc.Height());
    };
    EXPECT_GE(share(3, GetSysColor(COLOR_WINDOW)), 40);
    EXPECT_GE(share(4, GetSysColor(COLOR_BTNFACE)), 40);
}

TEST_F(DocTabWindowTest, RightStripIsDrawnRotated)
{
    // A strip docked at the right: 20 wide, its length running up from the bottom.
    strip = std::make_unique<CDocTabCtrl>();
    ASSERT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE | TSS_RIGHT | TSS_TOOLTIPS | TSS_BUTTONSAFTER,
                              CRect(600, 0, 620, 180), &host, 755));
    for (const char* label : {"甲", "乙乙"})
        strip->InsertItem(strip->GetItemCount(), label, 1);
    strip->SetCurSel(0);
    auto shot = Capture("doctab-right");
    const CTabItem* sel = strip->GetItem(0);
    const CTabItem* other = strip->GetItem(1);
    // The frame's edge line (y = 1) is the window's column 1; the frame's
    // position x is the window's row H - x.
    EXPECT_EQ(shot->Pixel(1, 180 - sel->rcText.CenterPoint().x), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(IsBluish(shot->Pixel(1, 180 - other->rcText.CenterPoint().x)));
    EXPECT_GT(Dark(*shot, CRect(1, 180 - sel->rcText.right, 19, 180 - sel->rcText.left)), 10);
    // the scroll buttons sit at the top (the strip's end)
    EXPECT_EQ(strip->HitTest(CPoint(10, 2)), TSHT_ONNEXTBUTTON);
    EXPECT_EQ(strip->HitTest(CPoint(10, 180 - sel->rcText.CenterPoint().x)), 0);
    // a tab's tool area spans the strip's whole width
    strip->SetItemTooltipText(1, "乙");
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = *strip;
    ti.uId = 2;
    ASSERT_TRUE(strip->GetToolTips().SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(CRect(ti.rect), CRect(0, 180 - other->rcText.right, 20, 180 - other->rcText.left));
    // renaming is refused in vertical placement
    EXPECT_EQ(strip->EditLabel(0, FALSE), TSE_NOEDITSTYLE);
}

TEST_F(DocTabWindowTest, EmptyStripShowsEdgeLineAndButtons)
{
    strip = std::make_unique<CDocTabCtrl>();
    ASSERT_TRUE(strip->Create(kFrameStyle, CRect(0, 0, 300, 20), &host, 755));
    auto shot = Capture("doctab-empty");
    EXPECT_TRUE(IsBluish(shot->Pixel(10, 1)));
    EXPECT_TRUE(IsBluish(shot->Pixel(200, 1)));
    EXPECT_EQ(shot->Pixel(100, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(strip->HitTest(CPoint(100, 10)), TSHT_NOWHERE);
}

TEST_F(DocTabWindowTest, ClicksNotifyTheParent)
{
    Make(kFrameStyle);
    strip->SetCurSel(0);
    host.notes.clear();
    const CPoint pt = LabelCentre(2);
    Click(pt);
    ASSERT_EQ(host.notes.size(), 2u);
    EXPECT_EQ(host.notes[0].code, NM_CLICK);
    EXPECT_EQ(host.notes[0].item, 2);
    EXPECT_EQ(host.notes[1].code, TSN_SELCHANGE);
    EXPECT_EQ(host.notes[1].item, 2);
    EXPECT_EQ(host.notes[1].text, "项目计划.qlmr");
    EXPECT_EQ(host.notes[1].data, 3u);
    EXPECT_EQ(host.notes[1].pt, pt);
    EXPECT_TRUE(host.notes[1].selected);
    EXPECT_EQ(strip->GetCurSel(), 2);
    // a click on the selected tab tells only NM_CLICK
    host.notes.clear();
    Click(pt);
    ASSERT_EQ(host.notes.size(), 1u);
    // a right click
    strip->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(host.notes.back().code, NM_RCLICK);
    // the record's label is cut at 31 bytes, whole characters only
    std::string longName;
    for (int i = 0; i < 20; ++i)
        longName += "图";
    strip->SetItemText(2, longName.c_str());
    host.notes.clear();
    Click(LabelCentre(2));
    EXPECT_EQ(host.notes[0].text, longName.substr(0, 30));
}

TEST_F(DocTabWindowTest, ScrollButtonsPageThroughTabs)
{
    Make(kFrameStyle, 250);
    strip->SetCurSel(0);
    const int first = strip->GetFirstVisible();
    Click(CPoint(249, 10));
    EXPECT_EQ(strip->GetFirstVisible(), first + 1);
    // the button shows pressed while held, and normal again after
    strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(249, 10));
    EXPECT_EQ(strip->GetButtonState(TSHT_ONNEXTBUTTON), CDocTabCtrl::statePressed);
    strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(249, 10));
    EXPECT_EQ(strip->GetButtonState(TSHT_ONNEXTBUTTON), CDocTabCtrl::stateNormal);
    Click(CPoint(250 - 17 - 3, 10));
    EXPECT_EQ(strip->GetFirstVisible(), first + 1);
}

TEST_F(DocTabWindowTest, DocksAtTheBottomOfTheLayout)
{
    Make(kFrameStyle);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = CRect(0, 0, 640, 200);
    strip->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    EXPECT_EQ(layout.rect.bottom, 180);
    CRect rc;
    strip->GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(0, 180, 640, 200));
}

TEST_F(DocTabWindowTest, ToolTipsFollowTheirTabs)
{
    Make(kFrameStyle);
    EXPECT_EQ(strip->SetItemTooltipText(TSHT_ONPREVBUTTON, "向前滚动"), 0);
    EXPECT_EQ(strip->SetItemTooltipText(TSHT_ONNEXTBUTTON, "向后滚动"), 0);
    EXPECT_EQ(strip->SetItemTooltipText(2, "C:\\地图\\项目计划.qlmr"), 0);
    EXPECT_EQ(strip->SetItemTooltipText(5, "x"), TSE_BADINDEX);
    EXPECT_EQ(strip->SetItemTooltipText(-6, "x"), TSE_BADINDEX);
    // three tools; the tab's tool lies over its label
    EXPECT_EQ(strip->GetToolTips().GetToolCount(), 3);
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = *strip;
    ti.uId = 3;
    ASSERT_TRUE(strip->GetToolTips().SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(CRect(ti.rect), strip->GetItem(2)->rcText);
    // inserting before the tab moves its tool tip along; the new tab has none
    strip->InsertItem(0, "新的", 9);
    EXPECT_EQ(strip->GetItemTooltipText(3), "C:\\地图\\项目计划.qlmr");
    EXPECT_EQ(strip->GetItemTooltipText(0), "");
    ti.uId = 4;
    ASSERT_TRUE(strip->GetToolTips().SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(CRect(ti.rect), strip->GetItem(3)->rcText);
    strip->DeleteItem(0);
    EXPECT_EQ(strip->GetItemTooltipText(2), "C:\\地图\\项目计划.qlmr");
    EXPECT_EQ(strip->GetToolTips().GetToolCount(), 3);

    // Shown over the tab: the pointer rests there and the strip relays the
    // move; the control shows the tip once its initial delay (set to 1 ms
    // here) has passed with the pointer still on the tool.
    strip->GetToolTips().SetDelayTime(TTDT_INITIAL, 1);
    strip->GetToolTips().SetDelayTime(TTDT_AUTOPOP, 30000);
    CPoint pt = LabelCentre(2);
    CPoint screen = pt;
    strip->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    MSG msg = {*strip, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), GetTickCount(), screen};
    ASSERT_FALSE(strip->PreTranslateMessage(&msg));
    for (int i = 0; i < 500 && !strip->GetToolTips().IsWindowVisible(); ++i) {
        testing_support::PumpMessages();
        Sleep(10);
    }
    EXPECT_TRUE(strip->GetToolTips().IsWindowVisible());
    char tip[80] = {};
    TOOLINFOA cur = {};
    cur.cbSize = TTTOOLINFOA_V2_SIZE;
    cur.lpszText = tip;
    strip->GetToolTips().SendMessage(TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&cur));
    EXPECT_STREQ(tip, "C:\\地图\\项目计划.qlmr");
    // What the tip shows, painted into a bitmap of its size (common
    // controls paint into the DC given with WM_PAINT).
    CRect tipRect;
    strip->GetToolTips().GetClientRect(&tipRect);
    ASSERT_GT(tipRect.Width(), 40);
    PixelCanvas tipShot(tipRect.Width(), tipRect.Height());
    strip->GetToolTips().SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(tipShot.dc()));
    tipShot.SaveBmp(testing_support::OutputPath("doctab-tooltip.bmp"));
    int ink = 0;
    for (int y = 0; y < tipRect.Height(); ++y)
        for (int x = 0; x < tipRect.Width(); ++x) {
            COLORREF c = tipShot.Pixel(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384 ? 1 : 0;
        }
    EXPECT_GT(ink, 40);
}

TEST(DocTabStyleTest, TooltipsNeedTheirStyle)
{
    TabHost host;
    CDocTabCtrl strip;
    ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 20), &host, 1));
    EXPECT_EQ(strip.SetItemTooltipText(TSHT_ONPREVBUTTON, "x"), TSE_NOTOOLTIPSTYLE);
    EXPECT_EQ(strip.EditLabel(0, FALSE), TSE_BADINDEX);
    strip.InsertItem(0, "a", 1);
    EXPECT_EQ(strip.EditLabel(0, FALSE), TSE_NOEDITSTYLE);
}

class DocTabEditTest : public DocTabWindowTest {
protected:
    void SetUp() override
    {
        Make(kFrameStyle | TSS_EDITLABELS);
        strip->SetCurSel(1);
        host.notes.clear();
    }
    void Type(const char* text)
    {
        host.PostAction([this, text] { strip->GetRenameEdit().SetWindowText(text); });
    }
    void Key(UINT vk) { testing_support::PressKey(strip->m_hWnd, vk, testing_support::KEY_POSTED); }
    int LabelUpdates() const
    {
        int n = 0;
        for (const auto& note : host.notes)
            n += note.code == TSN_LABELUPDATE ? 1 : 0;
        return n;
    }
};

TEST_F(DocTabEditTest, ChecksBeforeOpening)
{
    EXPECT_EQ(strip->EditLabel(0, FALSE), TSE_NOTSELECTED);
    EXPECT_EQ(strip->EditLabel(7, FALSE), TSE_BADINDEX);
    bool nested = false;
    host.PostAction([&] {
        EXPECT_EQ(strip->EditLabel(1, FALSE), TSE_EDITING);
        nested = true;
    });
    Key(VK_ESCAPE);
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    EXPECT_TRUE(nested);
}

TEST_F(DocTabEditTest, EscapeRestoresTheOldLabel)
{
    std::string during;
    Type("新名字");
    host.PostAction([&] { during = strip->GetItemText(1).GetString(); });
    Key(VK_ESCAPE);
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    // the label followed the typing, and came back
    EXPECT_EQ(during, "新名字");
    EXPECT_EQ(strip->GetItemText(1), "草稿区 001");
    EXPECT_EQ(strip->GetRenameEdit().GetSafeHwnd(), nullptr);
    EXPECT_EQ(LabelUpdates(), 0);
}

TEST_F(DocTabEditTest, EnterCommitsOnlyWhenTheParentAgrees)
{
    host.m_nLabelReply = 1;
    bool stillOpen = false;
    Type("改过的名字");
    Key(VK_RETURN);
    host.PostAction([&] {
        stillOpen = strip->GetRenameEdit().GetSafeHwnd() != nullptr;
        host.m_nLabelReply = 0;
    });
    Key(VK_RETURN);
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(LabelUpdates(), 2);
    EXPECT_EQ(host.notes.back().item, 1);
    EXPECT_EQ(strip->GetItemText(1), "改过的名字");
    EXPECT_EQ(strip->GetRenameEdit().GetSafeHwnd(), nullptr);
}

TEST_F(DocTabEditTest, ClicksWhileEditing)
{
    // on the selected tab: swallowed, the edit stays; on another tab: ends and selects it
    const CPoint self = LabelCentre(1), other = LabelCentre(3);
    bool openAfterSelf = false;
    strip->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(self.x, self.y));
    host.PostAction([&] { openAfterSelf = strip->GetRenameEdit().GetSafeHwnd() != nullptr; });
    strip->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(other.x, other.y));
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(other.x, other.y));
    EXPECT_TRUE(openAfterSelf);
    EXPECT_EQ(LabelUpdates(), 1);
    EXPECT_EQ(strip->GetRenameEdit().GetSafeHwnd(), nullptr);
    EXPECT_EQ(strip->GetCurSel(), 3);
}

TEST_F(DocTabEditTest, AltF4IsSwallowedAndTheEditLimitHolds)
{
    strip->PostMessage(WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    const std::string typed(40, 'k');
    std::string shown;
    host.PostAction([&] {
        // typed characters stop at 30
        for (char ch : typed)
            strip->GetRenameEdit().SendMessage(WM_CHAR, ch, 1);
        shown = strip->GetItemText(1).GetString();
    });
    Key(VK_RETURN);
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    EXPECT_EQ(host.m_nCloseRequests, 0);
    EXPECT_EQ(shown, std::string(30, 'k'));
    EXPECT_EQ(strip->GetItemText(1), std::string(30, 'k').c_str());
}

TEST_F(DocTabEditTest, DoubleClickOnTheSelectedTabOpensTheEdit)
{
    const CPoint pt = LabelCentre(1);
    bool open = false;
    host.PostAction([&] { open = strip->GetRenameEdit().GetSafeHwnd() != nullptr; });
    Key(VK_ESCAPE);
    strip->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(open);
    ASSERT_FALSE(host.notes.empty());
    EXPECT_EQ(host.notes.back().code, NM_DBLCLK);
    EXPECT_EQ(host.notes.back().item, 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(DocTabEditTest, QuitEndsTheEditAndIsPostedAgain)
{
    Type("丢弃");
    host.PostAction([] { PostQuitMessage(7); });
    EXPECT_EQ(strip->EditLabel(1, FALSE), 0);
    EXPECT_EQ(strip->GetRenameEdit().GetSafeHwnd(), nullptr);
    EXPECT_EQ(strip->GetItemText(1), "草稿区 001");
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}
