// CCmdUI: the state of one user-interface item (a menu item or a window)
// offered to ON_UPDATE_COMMAND_UI handlers, which enable, check or rename it.
#pragma once

#include "framework/AfxTypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;        // position of the menu item
    CMenu* m_pMenu = nullptr; // the menu holding the item, or null
    CMenu* m_pSubMenu = nullptr;
    UINT m_nIndexMax = 0;     // number of items of the menu
    CWnd* m_pOther = nullptr; // the window standing for the item, when not a menu item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target's handlers; with bDisableIfNoHndler an item whose
    // command nobody handles is disabled. TRUE when a handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
