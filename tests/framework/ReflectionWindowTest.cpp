// Notifications a control sends to its parent are offered back to the
// control's own object first (reflection); owner-drawn items go to the
// object that draws them.
#include "framework/CButton.h"
#include "framework/CListBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One ID is shared by the child's Create and the parent's map entries, so a parent WM_COMMAND or
// WM_NOTIFY carrying it matches both the child's reflect entries and the parent's own handlers.
const UINT ID_CHILD = 40;

// SetUp clears this log before each test, so the order of its entries shows which object saw a
// message first.
std::vector<std::string> g_reflectionLog;

// A child that reflects clicks and the click notification, and paints itself red.
class CReflectingChild : public CWnd {
public:
    // The _EX reflect handler returns this value: TRUE ends routing at the child, while FALSE lets
    // the parent's ON_BN_CLICKED run as well, giving "child command" then "parent command".
    bool m_bReflect = true;

protected:
    afx_msg BOOL OnReflectedClick()
    {
        g_reflectionLog.push_back("child command");
        return m_bReflect;
    }
    afx_msg void OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // Storing 5 in *pResult is what SendMessageA returns to Notify's caller, which is how the
        // test tells that the child answered.
        g_reflectionLog.push_back("child notify " + std::to_string(static_cast<int>(pNMHDR->code)));
        *pResult = 5;
    }
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        // For WM_CTLCOLORSTATIC, nCtlColor arrives as CTLCOLOR_STATIC. The brush returned here
        // becomes the parent's reply, and the text colour is set on the caller's DC.
        g_reflectionLog.push_back("child colour " + std::to_string(nCtlColor));
        pDC->SetTextColor(RGB(255, 0, 0));
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    DECLARE_MESSAGE_MAP()
};

// Only NM_RCLICK is reflected here, so NM_CLICK finds no child entry and goes on to the parent.
BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
ON_NOTIFY_REFLECT(NM_RCLICK, OnReflectedNotify)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CParent : public CWnd {
protected:
    afx_msg void OnChildClicked() { g_reflectionLog.push_back("parent command"); }
    afx_msg void OnChildNotify(NMHDR*, LRESULT*) { g_reflectionLog.push_back("parent notify"); }
    DECLARE_MESSAGE_MAP()
};

// The parent maps both notify codes, but only NM_CLICK reaches it, because the child takes
// NM_RCLICK first and a plain ON_NOTIFY_REFLECT does not pass it on.
BEGIN_MESSAGE_MAP(CParent, CWnd)
ON_BN_CLICKED(ID_CHILD, OnChildClicked)
ON_NOTIFY(NM_RCLICK, ID_CHILD, OnChildNotify)
ON_NOTIFY(NM_CLICK, ID_CHILD, OnChildNotify)
END_MESSAGE_MAP()

class ReflectionWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_reflectionLog.clear();
        // The parent must exist first because the child's Create needs its window as owner.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, ID_CHILD));
    }
    // Deletes temporary wrapper objects that message routing may have made from raw handles, so
    // none carry over into the next test.
    void TearDown() override { AfxDeleteTempMaps(); }

    LRESULT Notify(int code)
    {
        // The fields are hwndFrom, idFrom and code. hwndFrom must be the child's window for the
        // reflection to find the child object.
        NMHDR nm = {child, ID_CHILD, static_cast<UINT>(code)};
        return SendMessageA(parent, WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&nm));
    }

    CParent parent;
    CReflectingChild child;
};

TEST_F(ReflectionWindowTest, CommandsReflectToTheChildUnlessItDeclines)
{
    // The lParam carries the child's handle, which routing uses to look up the object that gets
    // the reflected command.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(g_reflectionLog, std::vector<std::string>{"child command"});
    g_reflectionLog.clear();
    child.m_bReflect = false;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(g_reflectionLog, (std::vector<std::string>{"child command", "parent command"}));
}

TEST_F(ReflectionWindowTest, NotificationsReflectToTheChildAndOthersReachTheParent)
{
    EXPECT_EQ(Notify(NM_RCLICK), 5);
    EXPECT_EQ(g_reflectionLog,
              std::vector<std::string>{"child notify " + std::to_string(static_cast<int>(NM_RCLICK))});
    g_reflectionLog.clear();
    Notify(NM_CLICK);
    EXPECT_EQ(g_reflectionLog, std::vector<std::string>{"parent notify"});
}

TEST_F(ReflectionWindowTest, ControlColoursComeFromTheChild)
{
    HDC hdc = GetDC(child);
    LRESULT brush = SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                 reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetTextColor(hdc), RGB(255, 0, 0));
    EXPECT_EQ(g_reflectionLog, std::vector<std::string>{"child colour " + std::to_string(CTLCOLOR_STATIC)});
    ReleaseDC(child, hdc);
}

// An owner-drawn button draws itself; an owner-drawn list box measures its items.
class CDrawnButton : public CButton {
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        FillRect(lpDIS->hDC, &lpDIS->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

class CMeasuredList : public CListBox {
public:
    int m_nMeasured = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        ++m_nMeasured;
        lpMIS->itemHeight = 33;
    }
};

TEST_F(ReflectionWindowTest, OwnerDrawnControlsDrawAndMeasureThemselves)
{
    CDrawnButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 20, 20), &parent, 41));
    // hwndItem and CtlID 41 name the button, so the parent forwards WM_DRAWITEM to that button's
    // DrawItem.
    DRAWITEMSTRUCT dis = {ODT_BUTTON,     41, 0, ODA_DRAWENTIRE, 0, button.m_hWnd, GetDC(button),
                          {0, 0, 20, 20}, 0};
    SendMessageA(parent, WM_DRAWITEM, 41, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(button.m_nDrawn, 1);
    ReleaseDC(button, dis.hDC);

    CMeasuredList list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 50, 100), &parent, 42));
    // MEASUREITEMSTRUCT has no window handle, so the list box can only be found by CtlID 42. The
    // count is checked with GE because the list box may already have been measured during its own
    // Create.
    MEASUREITEMSTRUCT mis = {ODT_LISTBOX, 42, 0, 0, 0, 0};
    SendMessageA(parent, WM_MEASUREITEM, 42, reinterpret_cast<LPARAM>(&mis));
    EXPECT_GE(list.m_nMeasured, 1);
    EXPECT_EQ(mis.itemHeight, 33u);
    // With LBS_HASSTRINGS the list box keeps the text even though it is owner-drawn, so GetText
    // returns the stored GBK string.
    list.AddString("甲");
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(text, "甲");
}

} // namespace
