// Each kind of message map entry reaches its handler with the message's
// arguments unpacked, on a real window driven by sent messages.
#include "framework/CCmdUI.h"
#include "framework/CWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Private message that reaches a plain ON_MESSAGE entry.
const UINT WM_PROBE = WM_APP + 7;
// The range entry covers ID_FIRST through ID_LAST inclusive. ID_LAST + 1 is used to show that it
// ends there.
const UINT ID_FIRST = 100, ID_LAST = 110, ID_SINGLE = 200, ID_BUTTON = 300, ID_LIST = 301;

// Turns a call into one comparable string, with unused numbers as 0. For example, Args("OnClose")
// is "OnClose 0 0 0", so handler records and expectations compare as text.
std::string Args(const char* name, long long a = 0, long long b = 0, long long c = 0)
{
    char buf[160];
    wsprintfA(buf, "%s %I64d %I64d %I64d", name, a, b, c);
    return buf;
}

// Records every handler call as "name args".
class CProbeWnd : public CWnd {
public:
    std::vector<std::string> calls;
    std::string createName;
    bool destroyed = false;
    bool postNcDestroyed = false;
    bool singleEnabled = true;

    // A 200x150 popup with no parent. The first test sees these sizes in OnNcCreate.
    BOOL CreateProbe() { return CreateEx(0, nullptr, "probe", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr); }
    // Empty string when no handler has run yet.
    std::string Last() const { return calls.empty() ? std::string() : calls.back(); }

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCTA cs)
    {
        calls.push_back(Args("OnNcCreate", cs->cx, cs->cy));
        return CWnd::OnNcCreate(cs);
    }
    afx_msg int OnCreate(LPCREATESTRUCTA cs)
    {
        createName = cs->lpszName;
        // Records 1 when the object already has its handle at WM_CREATE.
        calls.push_back(Args("OnCreate", m_hWnd != nullptr));
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnDestroy() { destroyed = true; }
    void PostNcDestroy() override { postNcDestroyed = true; }
    afx_msg void OnSize(UINT nType, int cx, int cy) { calls.push_back(Args("OnSize", nType, cx, cy)); }
    afx_msg void OnTimer(UINT_PTR nID) { calls.push_back(Args("OnTimer", static_cast<long long>(nID))); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt)
    {
        calls.push_back(Args("OnLButtonDown", nFlags, pt.x, pt.y));
    }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt)
    {
        calls.push_back(Args("OnLButtonUp", nFlags, pt.x, pt.y));
    }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt)
    {
        calls.push_back(Args("OnLButtonDblClk", nFlags, pt.x, pt.y));
    }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint pt)
    {
        calls.push_back(Args("OnRButtonUp", nFlags, pt.x, pt.y));
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt)
    {
        calls.push_back(Args("OnMouseMove", nFlags, pt.x, pt.y));
    }
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        // zDelta is signed. A high word of (WORD)-120 must arrive as -120.
        calls.push_back(Args("OnMouseWheel", nFlags, zDelta, pt.x));
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        calls.push_back(Args("OnKeyDown", nChar, nRepCnt, nFlags));
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        calls.push_back(Args("OnChar", nChar, nRepCnt, nFlags));
    }
    // Records 1 when the message named no previous window.
    afx_msg void OnSetFocus(CWnd* pOld) { calls.push_back(Args("OnSetFocus", pOld == nullptr)); }
    // Records 1 when the handle in wParam maps back to this same object.
    afx_msg void OnKillFocus(CWnd* pNew) { calls.push_back(Args("OnKillFocus", pNew == this)); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        // Records 1 only when a DC object wrapping a real handle was passed.
        calls.push_back(Args("OnEraseBkgnd", pDC != nullptr && pDC->m_hDC != nullptr));
        return TRUE;
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt)
    {
        calls.push_back(Args("OnContextMenu", pWnd == this, pt.x, pt.y));
    }
    afx_msg LRESULT OnNcHitTest(CPoint pt)
    {
        calls.push_back(Args("OnNcHitTest", pt.x, pt.y));
        // The return value becomes the message result, which a test checks.
        return HTCAPTION;
    }
    afx_msg void OnNcLButtonDown(UINT nHit, CPoint pt)
    {
        calls.push_back(Args("OnNcLButtonDown", nHit, pt.x, pt.y));
    }
    afx_msg void OnClose() { calls.push_back(Args("OnClose")); }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { calls.push_back(Args("OnSysCommand", nID, lParam)); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* p)
    {
        // Writes into the caller's structure, which shows the handler got the sender's MINMAXINFO.
        p->ptMinTrackSize.x = 123;
        calls.push_back(Args("OnGetMinMaxInfo", p != nullptr));
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        calls.push_back(Args("OnCtlColor", pDC != nullptr, pWnd == this, nCtlColor));
        // The returned brush becomes the WM_CTLCOLORSTATIC result.
        return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHit, UINT message)
    {
        calls.push_back(Args("OnSetCursor", pWnd == this, nHit, message));
        return TRUE;
    }
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam)
    {
        calls.push_back(Args("OnProbe", static_cast<long long>(wParam), lParam));
        return 4242;
    }
    afx_msg void OnSingle() { calls.push_back(Args("OnSingle")); }
    afx_msg void OnRange(UINT nID) { calls.push_back(Args("OnRange", nID)); }
    afx_msg void OnUpdateSingle(CCmdUI* pCmdUI)
    {
        calls.push_back(Args("OnUpdateSingle", pCmdUI->m_nID));
        // Enable(FALSE) stops OnSingle from running, as DisabledCommandsDoNotRun checks.
        pCmdUI->Enable(singleEnabled);
    }
    afx_msg void OnButtonClicked() { calls.push_back(Args("OnButtonClicked")); }
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        calls.push_back(Args("OnListClick", static_cast<long long>(pNMHDR->idFrom), pNMHDR->code));
        *pResult = 77;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_GETMINMAXINFO()
ON_WM_CTLCOLOR()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_PROBE, OnProbe)
ON_COMMAND(ID_SINGLE, OnSingle)
ON_UPDATE_COMMAND_UI(ID_SINGLE, OnUpdateSingle)
ON_COMMAND_RANGE(ID_FIRST, ID_LAST, OnRange)
ON_BN_CLICKED(ID_BUTTON, OnButtonClicked)
ON_NOTIFY(NM_CLICK, ID_LIST, OnListClick)
END_MESSAGE_MAP()

class MessageMapWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wnd.CreateProbe()); }
    // Frees temporary objects made for handles passed in messages, such as pDC and pWnd.
    void TearDown() override { AfxDeleteTempMaps(); }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return SendMessageA(wnd, message, wParam, lParam);
    }
    // The window's own handle as a WPARAM, for messages that name a window.
    WPARAM Self() const { return reinterpret_cast<WPARAM>(wnd.m_hWnd); }

    CProbeWnd wnd;
};

TEST_F(MessageMapWindowTest, CreationMessagesReachTheObjectsOwnHandlers)
{
    ASSERT_GE(wnd.calls.size(), 2u);
    // OnNcCreate comes first and carries the 200x150 size, which shows the object was bound before
    // any creation message.
    EXPECT_EQ(wnd.calls[0], Args("OnNcCreate", 200, 150)) << "bound before the first creation message";
    EXPECT_EQ(wnd.calls[1], Args("OnCreate", 1));
    EXPECT_EQ(wnd.createName, "probe");
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
}

TEST_F(MessageMapWindowTest, WindowMessagesAreUnpackedForTheirHandlers)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
    };
    // x = -5 is stored as the WORD 0xFFFB. The handler must sign-extend it to get -5, as the
    // OnLButtonUp case checks.
    const LPARAM negativePoint = MAKELPARAM(static_cast<WORD>(-5), 7);
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), Args("OnSize", SIZE_RESTORED, 120, 80)},
        {WM_TIMER, 9, 0, Args("OnTimer", 9)},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), Args("OnLButtonDown", MK_LBUTTON, 10, 20)},
        {WM_LBUTTONUP, 0, negativePoint, Args("OnLButtonUp", 0, -5, 7)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4), Args("OnLButtonDblClk", MK_LBUTTON, 3, 4)},
        {WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(1, 2), Args("OnRButtonUp", MK_SHIFT, 1, 2)},
        {WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(30, 40), Args("OnMouseMove", MK_CONTROL, 30, 40)},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)), MAKELPARAM(50, 60),
         Args("OnMouseWheel", MK_CONTROL, -120, 50)},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(3, 0x3C), Args("OnKeyDown", VK_F2, 3, 0x3C)},
        {WM_CHAR, 'a', MAKELPARAM(1, 0x1E), Args("OnChar", 'a', 1, 0x1E)},
        {WM_KILLFOCUS, Self(), 0, Args("OnKillFocus", 1)},
        {WM_CONTEXTMENU, Self(), MAKELPARAM(70, 80), Args("OnContextMenu", 1, 70, 80)},
        {WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(11, 12), Args("OnNcLButtonDown", HTCAPTION, 11, 12)},
        {WM_CLOSE, 0, 0, Args("OnClose")},
        {WM_SYSCOMMAND, SC_MINIMIZE, 55, Args("OnSysCommand", SC_MINIMIZE, 55)},
        {WM_SETCURSOR, Self(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
         Args("OnSetCursor", 1, HTCLIENT, WM_MOUSEMOVE)},
        {WM_PROBE, 5, -6, Args("OnProbe", 5, -6)},
    };
    for (const Case& c : cases) {
        // Each message must leave its own handler's record as the last call.
        Send(c.message, c.wParam, c.lParam);
        EXPECT_EQ(wnd.Last(), c.expected) << "message 0x" << std::hex << c.message;
    }
    EXPECT_TRUE(IsWindow(wnd)) << "OnClose without the default keeps the window";
}

TEST_F(MessageMapWindowTest, HandlerResultsBecomeMessageResults)
{
    EXPECT_EQ(Send(WM_PROBE, 1, 2), 4242);
    EXPECT_EQ(Send(WM_NCHITTEST, 0, MAKELPARAM(15, 25)), HTCAPTION);
    EXPECT_EQ(wnd.Last(), Args("OnNcHitTest", 15, 25));
    // A real DC, so the DC object passed to handlers wraps a non-null handle.
    HDC hdc = GetDC(wnd);
    EXPECT_EQ(Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0), TRUE);
    EXPECT_EQ(wnd.Last(), Args("OnEraseBkgnd", 1));
    // The window's own handle is given as the control. The handler sees CTLCOLOR_STATIC, and its
    // brush is the result.
    EXPECT_EQ(Send(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(wnd.m_hWnd)),
              reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(wnd.Last(), Args("OnCtlColor", 1, 1, CTLCOLOR_STATIC));
    ReleaseDC(wnd, hdc);
    MINMAXINFO mmi = {};
    // mmi starts zeroed, so 123 can only have come from the handler.
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123);
}

TEST_F(MessageMapWindowTest, CommandsReachSingleAndRangeEntries)
{
    Send(WM_COMMAND, ID_SINGLE, 0);
    ASSERT_GE(wnd.calls.size(), 2u);
    // The update handler runs first to ask whether the command is enabled, then OnSingle runs.
    EXPECT_EQ(wnd.calls[wnd.calls.size() - 2], Args("OnUpdateSingle", ID_SINGLE))
        << "enabled state asked first";
    EXPECT_EQ(wnd.Last(), Args("OnSingle"));
    // Both ends of the range and a middle id.
    for (UINT id : {ID_FIRST, ID_FIRST + 5, ID_LAST}) {
        Send(WM_COMMAND, id, 0);
        EXPECT_EQ(wnd.Last(), Args("OnRange", id));
    }
    wnd.calls.clear();
    // Just past the range: no command handler and no update handler run.
    Send(WM_COMMAND, ID_LAST + 1, 0);
    EXPECT_TRUE(wnd.calls.empty());
}

TEST_F(MessageMapWindowTest, DisabledCommandsDoNotRun)
{
    wnd.singleEnabled = false;
    Send(WM_COMMAND, ID_SINGLE, 0);
    // Only the update handler ran. OnSingle was skipped because it reported the command disabled.
    EXPECT_EQ(wnd.Last(), Args("OnUpdateSingle", ID_SINGLE));

    CCmdUI state;
    state.m_nID = ID_SINGLE;
    // DoUpdate returns TRUE because wnd has an update handler for ID_SINGLE. m_bEnableChanged
    // shows the handler called Enable.
    EXPECT_TRUE(state.DoUpdate(&wnd, TRUE));
    EXPECT_TRUE(state.m_bEnableChanged);
}

TEST_F(MessageMapWindowTest, ControlNotificationsReachTheParentsEntries)
{
    HWND hButton = CreateWindowExA(0, "BUTTON", "b", WS_CHILD, 0, 0, 10, 10, wnd,
                                   reinterpret_cast<HMENU>(ID_BUTTON), nullptr, nullptr);
    // Low word is the control id, high word is the BN_CLICKED code, and lParam is the button's
    // handle.
    Send(WM_COMMAND, MAKEWPARAM(ID_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    EXPECT_EQ(wnd.Last(), Args("OnButtonClicked"));

    // A static child gives the notification a real sender window.
    HWND hList = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, wnd,
                                 reinterpret_cast<HMENU>(ID_LIST), nullptr, nullptr);
    // Fields are hwndFrom, idFrom and code.
    NMHDR nm = {hList, ID_LIST, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(Send(WM_NOTIFY, ID_LIST, reinterpret_cast<LPARAM>(&nm)), 77);
    EXPECT_EQ(wnd.Last(), Args("OnListClick", ID_LIST, static_cast<UINT>(NM_CLICK)));
    nm.code = static_cast<UINT>(NM_DBLCLK);
    wnd.calls.clear();
    // NM_DBLCLK has no entry, so the result is 0 and no handler runs.
    EXPECT_EQ(Send(WM_NOTIFY, ID_LIST, reinterpret_cast<LPARAM>(&nm)), 0);
    EXPECT_TRUE(wnd.calls.empty());
}

TEST_F(MessageMapWindowTest, FocusMessagesNameTheOtherWindow)
{
    // wParam 0 names no previous window, so OnSetFocus records 1.
    Send(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(wnd.Last(), Args("OnSetFocus", 1));
}

TEST_F(MessageMapWindowTest, DestructionDetachesAndEndsInPostNcDestroy)
{
    HWND hWnd = wnd.m_hWnd;
    // OnDestroy runs first and PostNcDestroy last. After that the handle is detached and removed
    // from the permanent map.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(wnd.destroyed);
    EXPECT_TRUE(wnd.postNcDestroyed);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// A class without entries of its own for a message uses the base class's map.
class CDerivedProbeWnd : public CProbeWnd {
public:
    int ownTimer = 0;

protected:
    // Only WM_TIMER has an entry in the derived map. This handler replaces CProbeWnd's, which is
    // never reached for WM_TIMER.
    afx_msg void OnTimer(UINT_PTR) { ++ownTimer; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbeWnd, CProbeWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MessageMapChainWindowTest, DerivedEntriesWinAndBaseEntriesStillWork)
{
    CDerivedProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateProbe());
    SendMessageA(wnd, WM_TIMER, 3, 0);
    EXPECT_EQ(wnd.ownTimer, 1);
    // The base handler did not run, so its "OnTimer 3" record is absent.
    EXPECT_NE(wnd.Last(), Args("OnTimer", 3));
    SendMessageA(wnd, WM_SIZE, 0, MAKELPARAM(4, 5));
    // WM_SIZE has no derived entry, so it falls through to CProbeWnd's map.
    EXPECT_EQ(wnd.Last(), Args("OnSize", 0, 4, 5));
}

// A window whose OnCreate fails is not created, and its object hears of it.
class CFailingWnd : public CWnd {
public:
    bool postNcDestroyed = false;

protected:
    // Returning -1 from OnCreate fails the creation.
    afx_msg int OnCreate(LPCREATESTRUCTA) { return -1; }
    void PostNcDestroy() override { postNcDestroyed = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(MessageMapChainWindowTest, FailedOnCreateFailsCreation)
{
    CFailingWnd wnd;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // The window was destroyed during creation, so PostNcDestroy still ran.
    EXPECT_TRUE(wnd.postNcDestroyed);
}

} // namespace
