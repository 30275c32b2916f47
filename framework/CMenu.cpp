/*
 * Wraps menu handles and links each one to its CMenu through the handle map that
 * AfxThreadHandleMap returns. Attach records a permanent object, Detach removes it, and FromHandle
 * may hand back a temporary wrapper that DeleteTempMap clears. TrackPopupMenu records the popup it
 * shows in a thread-local, so GetTrackingMenu can name it while it is open.
 */
#include "framework/CMenu.h"

#include "framework/AfxInstance.h"
#include "framework/CHandleMap.h"
#include "framework/CWnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

std::unique_ptr<CMenu> MakeTemporary(HMENU hMenu)
{
    // A wrapper for a handle that has no permanent object. It is made without Attach, so it never
    // enters the permanent table.
    auto p = std::make_unique<CMenu>();
    p->m_hMenu = hMenu;
    return p;
}

void ReleaseTemporary(CMenu* p)
{
    // Clearing the handle first turns the destructor's DestroyMenu into a no-op, so releasing a
    // temporary never destroys the menu.
    p->m_hMenu = nullptr;
}

CHandleMap<CMenu, HMENU>& MenuMap()
{
    return AfxThreadHandleMap<CMenu, HMENU>(MakeTemporary, ReleaseTemporary);
}

thread_local HMENU t_hTrackingMenu = nullptr;

bool HasItem(HMENU hMenu, UINT nID)
{
    int nCount = ::GetMenuItemCount(hMenu);
    // Submenu entries are skipped, so only command items are compared against nID.
    for (int i = 0; i < nCount; ++i)
        if (::GetSubMenu(hMenu, i) == nullptr && ::GetMenuItemID(hMenu, i) == nID)
            return true;
    return false;
}

} // namespace

CMenu* AfxMenuFromHandle(HMENU hMenu)
{
    return CMenu::FromHandle(hMenu);
}

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return MenuMap().FromHandle(hMenu);
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    return hMenu != nullptr ? MenuMap().LookupPermanent(hMenu) : nullptr;
}

void CMenu::DeleteTempMap()
{
    MenuMap().DeleteTemp();
}

size_t CMenu::TempMapCount()
{
    return MenuMap().TemporaryCount();
}

// Searches depth first, starting with hMenu itself. A menu without a permanent object is searched
// through but never returned.
CMenu* CMenu::FindPopupMenuFromID(HMENU hMenu, UINT nID)
{
    if (hMenu == nullptr)
        return nullptr;
    CMenu* pMenu = FromHandlePermanent(hMenu);
    if (pMenu != nullptr && HasItem(hMenu, nID))
        return pMenu;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        CMenu* pFound = FindPopupMenuFromID(::GetSubMenu(hMenu, i), nID);
        if (pFound != nullptr)
            return pFound;
    }
    return nullptr;
}

HMENU CMenu::GetTrackingMenu()
{
    return t_hTrackingMenu;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    ASSERT(m_hMenu == nullptr);
    if (hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    // Recorded as permanent so that FromHandle and FindPopupMenuFromID give back this object.
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != nullptr)
        MenuMap().RemoveHandle(hMenu, this);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach runs first, so the handle leaves the map before the system menu is destroyed.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // Saved and restored so that a popup tracked from inside another one leaves the outer popup as
    // the tracking menu afterwards.
    HMENU hSaved = t_hTrackingMenu;
    t_hTrackingMenu = m_hMenu;
    BOOL bResult =
        ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr, lpRect);
    t_hTrackingMenu = hSaved;
    return bResult;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
