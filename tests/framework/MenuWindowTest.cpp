// Owner-drawn menu items are measured and drawn by their CMenu object, which
// the owner window finds for each WM_MEASUREITEM and WM_DRAWITEM.
#include "framework/CMenu.h"
#include "framework/CWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const UINT ID_DRAWN = 700, ID_PLAIN = 701;

class CDrawnMenu : public CMenu {
public:
    std::vector<UINT> m_measured, m_drawn;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        m_measured.push_back(lpMIS->itemID);
        lpMIS->itemWidth = 80;
        lpMIS->itemHeight = 24;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_drawn.push_back(lpDIS->itemID);
        FillRect(lpDIS->hDC, &lpDIS->rcItem, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
};

// The popup is modal: its owner closes it when the menu loop first runs out
// of messages, that is once the popup has been shown and drawn.
class CMenuOwner : public CWnd {
public:
    int m_idle = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && m_idle++ == 0)
            EndMenu();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(MenuWindowTest, OwnerDrawnPopupItemsReachTheirMenuObject)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    CDrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, ID_DRAWN, nullptr);
    menu.AppendMenu(MF_STRING, ID_PLAIN, "普通");
    EXPECT_EQ(CMenu::FromHandlePermanent(menu), &menu);
    EXPECT_EQ(CMenu::FindPopupMenuFromID(menu, ID_DRAWN), &menu);

    owner.SetForegroundWindow();
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 10, 10, &owner);
    EXPECT_EQ(owner.m_idle, 1);
    EXPECT_EQ(CMenu::GetTrackingMenu(), nullptr);
    EXPECT_EQ(menu.m_measured, std::vector<UINT>{ID_DRAWN});
    ASSERT_FALSE(menu.m_drawn.empty());
    EXPECT_EQ(menu.m_drawn[0], ID_DRAWN);
    AfxDeleteTempMaps();
}

TEST(MenuWindowTest, SubmenusOfALoadedMenuAreFoundByItemId)
{
    CDrawnMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_OWNERDRAW, ID_DRAWN);
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "文件");
    EXPECT_EQ(CMenu::FindPopupMenuFromID(bar, ID_DRAWN), &popup);
    EXPECT_EQ(CMenu::FindPopupMenuFromID(bar, ID_PLAIN), nullptr);
    EXPECT_EQ(bar.GetSubMenu(0), &popup);
    bar.RemoveMenu(0, MF_BYPOSITION); // the popup object destroys its own menu
}

} // namespace
