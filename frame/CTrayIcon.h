// CTrayIcon: the program's icon in the notification area. It shows a
// balloon greeting once, turns right clicks into the tray menu (the first
// sub-menu of the menu resource whose id is the icon id) and double clicks
// into that menu's default command, adds the icon again when the shell
// restarts, and moves a window into the tray and back.
#pragma once

#include "framework/CWnd.h"

#include <shellapi.h>

class CMenu;

class CTrayIcon : public CWnd {
    DECLARE_DYNAMIC(CTrayIcon)
public:
    CTrayIcon();
    ~CTrayIcon() override;

    // Adds the icon (unless it is to start hidden on a shell without the
    // hidden state). False on a system without a tray, or when the shell
    // refuses the icon: the icon is then marked hidden and pending, and the
    // program can go on without it.
    bool Create(CWnd* pParent, UINT uCallbackMessage, LPCSTR szTip, HICON icon, UINT uID,
                BOOL bHidden = FALSE, LPCSTR szBalloonTip = nullptr, LPCSTR szBalloonTitle = nullptr,
                DWORD dwBalloonIcon = NIIF_NONE, UINT uBalloonTimeout = 10);
    bool SetMenuDefaultItem(UINT uItem, bool bByPos);
    bool RemoveIcon();
    CWnd* GetTargetWnd();
    bool IsEnabled() const { return m_bEnabled; }
    bool IsHidden() const { return m_bHidden; }
    bool IsRemoved() const { return m_bRemoved; }
    const NOTIFYICONDATAA& GetNotifyData() const { return m_tnd; }

    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
    virtual void CustomizeMenu(CMenu*) {}

    static void MinimizeToTray(CWnd* pWnd, BOOL bForceAnimation = FALSE);
    static void MaximizeFromTray(CWnd* pWnd, BOOL bForceAnimation = FALSE);
    static void GetTrayWndRect(LPRECT lprect);
    static bool GetDoWndAnimation();
    static bool RemoveTaskbarIcon(CWnd* pWnd);
    // The message the shell broadcasts when the taskbar is created again.
    static const UINT m_nTaskbarCreatedMsg;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    DECLARE_MESSAGE_MAP()

    // Adds the icon again with its creation flags when that is pending.
    void InstallIconPending();

    NOTIFYICONDATAA m_tnd = {};
    bool m_bEnabled = false;
    bool m_bHidden = true;
    bool m_bRemoved = true;
    bool m_bShowIconPending = false;
    bool m_bWin2K = false;
    CWnd* m_pTargetWnd = nullptr; // not owned; null: the thread's main window
    UINT m_DefaultMenuItemID = 0;
    bool m_DefaultMenuItemByPos = true;
    UINT m_uCreationFlags = 0;
};
