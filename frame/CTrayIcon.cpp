/*
 * Keeps one notification-area icon in a NOTIFYICONDATAA that every shell call reuses. Create fills
 * it and adds the icon, RemoveIcon deletes it, and InstallIconPending adds it again with the flags
 * saved at creation when the taskbar is rebuilt or the work area changes. Mouse notices reach
 * WindowProc only when the icon notifies this object's own window; they become the tray menu or
 * its default command, posted to the target window. The static helpers animate a window between
 * its place and the tray, and they hide its taskbar button by reparenting it to one shared hidden
 * window that is destroyed at program exit.
 */
#include "frame/CTrayIcon.h"

#include "framework/AfxInstance.h"
#include "framework/CMenu.h"
#include "framework/CWinThread.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CTrayIcon, CWnd)

const UINT CTrayIcon::m_nTaskbarCreatedMsg = ::RegisterWindowMessageA("TaskbarCreated");

namespace {
// The hidden window that windows in the tray are parented to, so that they
// have no taskbar button.
HWND g_hWndInvisible = nullptr;

// Its destructor runs when static objects are destroyed at exit and removes the shared hidden
// window if it still exists.
struct InvisibleWindowReaper {
    ~InvisibleWindowReaper()
    {
        if (g_hWndInvisible != nullptr && ::IsWindow(g_hWndInvisible))
            ::DestroyWindow(g_hWndInvisible);
    }
} g_reaper;

// Copies at most nMax - 1 bytes, never half a double-byte character.
void CopyText(char* pDest, size_t nMax, LPCSTR pszSource)
{
    // n grows only by whole characters: a lead byte followed by a non-null byte is one two-byte
    // step. With nMax 4 and a text of one single byte followed by two double-byte characters,
    // steps of 1 and 2 bring n to 3. The next step of 2 would pass 3, so three bytes are copied.
    size_t n = 0;
    if (pszSource != nullptr) {
        while (pszSource[n] != '\0') {
            size_t step =
                (AfxIsLeadByte(static_cast<unsigned char>(pszSource[n])) && pszSource[n + 1] != '\0') ? 2 : 1;
            if (n + step > nMax - 1)
                break;
            n += step;
        }
        std::memcpy(pDest, pszSource, n);
    }
    pDest[n] = '\0';
}

bool IsShell5()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    // NT platform, major version 5 or later; only then does Create use the balloon and
    // hidden-state fields.
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5;
}
} // namespace

BEGIN_MESSAGE_MAP(CTrayIcon, CWnd)
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CTrayIcon::CTrayIcon() : m_bWin2K(IsShell5()) {}

CTrayIcon::~CTrayIcon()
{
    // The icon is taken out of the tray before the window goes, whichever window it notifies.
    RemoveIcon();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

bool CTrayIcon::Create(CWnd* pParent, UINT uCallbackMessage, LPCSTR szTip, HICON icon, UINT uID, BOOL bHidden,
                       LPCSTR szBalloonTip, LPCSTR szBalloonTitle, DWORD dwBalloonIcon, UINT uBalloonTimeout)
{
    // The low byte of GetVersion is the major version; below 4 there is no tray and nothing is
    // made.
    m_bEnabled = LOBYTE(LOWORD(GetVersion())) >= 4;
    if (!m_bEnabled)
        return false;
    CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);

    m_tnd = {};
    m_tnd.cbSize = sizeof(m_tnd);
    // Notices go to the parent's window when it has one, else to this object's own popup.
    m_tnd.hWnd = pParent != nullptr && pParent->GetSafeHwnd() != nullptr ? pParent->GetSafeHwnd() : m_hWnd;
    m_tnd.uID = uID;
    m_tnd.hIcon = icon;
    m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_tnd.uCallbackMessage = uCallbackMessage;
    CopyText(m_tnd.szTip, sizeof(m_tnd.szTip), szTip);
    if (m_bWin2K && szBalloonTip != nullptr) {
        m_tnd.uFlags |= NIF_INFO;
        CopyText(m_tnd.szInfo, sizeof(m_tnd.szInfo), szBalloonTip);
        CopyText(m_tnd.szInfoTitle, sizeof(m_tnd.szInfoTitle), szBalloonTitle);
        // The timeout is given in seconds and stored in milliseconds: the default 10 becomes
        // 10000.
        m_tnd.uTimeout = uBalloonTimeout * 1000;
        m_tnd.dwInfoFlags = dwBalloonIcon;
    }
    m_bHidden = bHidden != FALSE;
    if (m_bWin2K && m_bHidden) {
        // On a version 5 shell a hidden icon is added in the hidden state, with these flags
        // replacing all those set above.
        m_tnd.uFlags = NIF_STATE;
        m_tnd.dwState = NIS_HIDDEN;
        m_tnd.dwStateMask = NIS_HIDDEN;
    }
    // InstallIconPending restores these flags, because RemoveIcon clears uFlags.
    m_uCreationFlags = m_tnd.uFlags;

    bool bResult = true;
    // A hidden icon on an older shell is never sent to the shell, so Create then answers true
    // without an icon.
    if (!m_bHidden || m_bWin2K) {
        bResult = Shell_NotifyIconA(NIM_ADD, &m_tnd) != FALSE;
        m_bShowIconPending = m_bHidden = m_bRemoved = !bResult;
    }
    if (m_bWin2K) {
        // The greeting shows once; later updates must not bring it back.
        m_tnd.szInfo[0] = '\0';
    }
    return bResult;
}

bool CTrayIcon::SetMenuDefaultItem(UINT uItem, bool bByPos)
{
    // Repeating the current setting does nothing and answers true.
    if (m_DefaultMenuItemID == uItem && m_DefaultMenuItemByPos == bByPos)
        return true;
    // The choice is stored before the menu is checked, so a right click uses it even when this
    // call answers false. The loaded menu only tests that the item can be made default and is then
    // destroyed.
    m_DefaultMenuItemID = uItem;
    m_DefaultMenuItemByPos = bByPos;
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_tnd.uID));
    if (hMenu == nullptr)
        return false;
    HMENU hSub = ::GetSubMenu(hMenu, 0);
    bool bResult = hSub != nullptr && ::SetMenuDefaultItem(hSub, uItem, bByPos) != FALSE;
    ::DestroyMenu(hMenu);
    return bResult;
}

bool CTrayIcon::RemoveIcon()
{
    m_bShowIconPending = false;
    // Without a tray, or when the icon is already removed, there is nothing to delete and the
    // answer is true.
    if (!m_bEnabled || m_bRemoved)
        return true;
    // NIM_DELETE needs only the window and id, so no other fields are marked valid.
    m_tnd.uFlags = 0;
    if (Shell_NotifyIconA(NIM_DELETE, &m_tnd))
        m_bRemoved = m_bHidden = true;
    return m_bRemoved;
}

CWnd* CTrayIcon::GetTargetWnd()
{
    return m_pTargetWnd != nullptr ? m_pTargetWnd : AfxGetMainWnd();
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    // Notices for another icon id are left alone.
    if (wParam != m_tnd.uID)
        return 0;
    CWnd* pTarget = GetTargetWnd();
    if (pTarget == nullptr || pTarget->GetSafeHwnd() == nullptr)
        return 0;
    const UINT uMouse = LOWORD(lParam);
    // Only a right button release or a double click acts; other mouse notices count as handled.
    if (uMouse != WM_RBUTTONUP && uMouse != WM_LBUTTONDBLCLK)
        return 1;
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_tnd.uID));
    if (hMenu == nullptr)
        return 0;
    HMENU hSub = ::GetSubMenu(hMenu, 0);
    if (hSub == nullptr) {
        ::DestroyMenu(hMenu);
        return 0;
    }
    if (uMouse == WM_RBUTTONUP) {
        ::SetMenuDefaultItem(hSub, m_DefaultMenuItemID, m_DefaultMenuItemByPos);
        CustomizeMenu(CMenu::FromHandle(hSub));
        POINT pos;
        ::GetCursorPos(&pos);
        ::SetForegroundWindow(pTarget->GetSafeHwnd());
        ::TrackPopupMenu(hSub, 0, pos.x, pos.y, 0, pTarget->GetSafeHwnd(), nullptr);
        // Lets the menu close when the user clicks elsewhere.
        pTarget->PostMessage(WM_NULL);
    } else {
        ::SetForegroundWindow(pTarget->GetSafeHwnd());
        // With a by-position default, GetMenuItemID turns the position into the command id;
        // otherwise the stored value is the command id itself.
        UINT uItem = m_DefaultMenuItemByPos ? ::GetMenuItemID(hSub, static_cast<int>(m_DefaultMenuItemID))
                                            : m_DefaultMenuItemID;
        pTarget->PostMessage(WM_COMMAND, uItem, 0);
    }
    ::DestroyMenu(hMenu);
    return 1;
}

LRESULT CTrayIcon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A callback message of zero means none was asked for, so WM_NULL is never taken as a notice.
    if (m_tnd.uCallbackMessage != 0 && message == m_tnd.uCallbackMessage)
        return OnTrayNotification(wParam, lParam);
    if (message == m_nTaskbarCreatedMsg)
        return OnTaskbarCreated(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CTrayIcon::OnTaskbarCreated(WPARAM, LPARAM)
{
    // The shell broadcasts TaskbarCreated after it rebuilds the taskbar, when the icons it held
    // are gone, so the icon is marked to be added again.
    m_bShowIconPending = true;
    InstallIconPending();
    return 0;
}

void CTrayIcon::OnSettingChange(UINT uFlags, LPCSTR)
{
    Default();
    // Only a work-area change re-adds the icon, and only when it is not hidden.
    if (uFlags == SPI_SETWORKAREA) {
        m_bShowIconPending = !m_bHidden;
        InstallIconPending();
    }
}

void CTrayIcon::InstallIconPending()
{
    // Nothing is added unless an add is pending, or while the icon is hidden.
    if (!m_bShowIconPending || m_bHidden)
        return;
    m_tnd.uFlags = m_uCreationFlags;
    // A failed add keeps the icon hidden and pending; a successful one clears both and marks it
    // present again.
    m_bHidden = m_bShowIconPending = !Shell_NotifyIconA(NIM_ADD, &m_tnd);
    if (!m_bHidden)
        m_bRemoved = false;
}

bool CTrayIcon::GetDoWndAnimation()
{
    ANIMATIONINFO info = {};
    info.cbSize = sizeof(info);
    ::SystemParametersInfoA(SPI_GETANIMATION, sizeof(info), &info, 0);
    // iMinAnimate is nonzero when the system animates the minimizing and restoring of windows.
    return info.iMinAnimate != 0;
}

namespace {
BOOL CALLBACK FindTrayWnd(HWND hwnd, LPARAM lParam)
{
    char name[64] = {};
    ::GetClassNameA(hwnd, name, sizeof(name));
    auto* pRect = reinterpret_cast<RECT*>(lParam);
    // The notification area's rectangle replaces the one given, and the enumeration goes on.
    if (std::strcmp(name, "TrayNotifyWnd") == 0) {
        ::GetWindowRect(hwnd, pRect);
        return TRUE;
    }
    // On meeting the clock the rectangle is trimmed to leave it out and the enumeration stops. On
    // a horizontal taskbar the area ends at the clock's left edge; on a vertical one it starts
    // below the clock.
    if (std::strcmp(name, "TrayClockWClass") == 0) {
        RECT clock;
        ::GetWindowRect(hwnd, &clock);
        if (clock.bottom < pRect->bottom - 5) // a vertical taskbar
            pRect->top = clock.bottom;
        else
            pRect->right = clock.left;
        return FALSE;
    }
    return TRUE;
}
} // namespace

void CTrayIcon::GetTrayWndRect(LPRECT lprect)
{
    HWND hShellTrayWnd = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (hShellTrayWnd != nullptr) {
        ::GetWindowRect(hShellTrayWnd, lprect);
        ::EnumChildWindows(hShellTrayWnd, FindTrayWnd, reinterpret_cast<LPARAM>(lprect));
        // A taskbar window without a size (a shell that shows no taskbar)
        // is no place to animate to.
        if (!::IsRectEmpty(lprect))
            return;
    }
    // Without a sized taskbar window, the taskbar's own position gives a box near its bottom or
    // right end. For a vertical taskbar whose bottom is 1040, the box spans the bar's width from y
    // 940 to 1024.
    APPBARDATA appBar = {};
    appBar.cbSize = sizeof(appBar);
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &appBar)) {
        const RECT& r = appBar.rc;
        if (appBar.uEdge == ABE_LEFT || appBar.uEdge == ABE_RIGHT)
            ::SetRect(lprect, r.left, r.bottom - 100, r.right, r.bottom - 16);
        else
            ::SetRect(lprect, r.right - 100, r.top, r.right - 16, r.bottom);
        return;
    }
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, lprect, 0);
    // The last fallback is a 150 by 30 box in the bottom-right corner of the work area.
    lprect->left = lprect->right - 150;
    lprect->top = lprect->bottom - 30;
}

bool CTrayIcon::RemoveTaskbarIcon(CWnd* pWnd)
{
    // The shared hidden window is made on first use, or again if it was destroyed.
    if (g_hWndInvisible == nullptr || !::IsWindow(g_hWndInvisible)) {
        g_hWndInvisible = ::CreateWindowExA(0, AfxRegisterWndClass(0), "", WS_POPUP, CW_USEDEFAULT,
                                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                            AfxGetInstanceHandle(), nullptr);
        if (g_hWndInvisible == nullptr)
            return false;
    }
    ::SetParent(pWnd->GetSafeHwnd(), g_hWndInvisible);
    return true;
}

void CTrayIcon::MinimizeToTray(CWnd* pWnd, BOOL bForceAnimation)
{
    if (bForceAnimation || GetDoWndAnimation()) {
        RECT rectFrom, rectTo;
        pWnd->GetWindowRect(&rectFrom);
        GetTrayWndRect(&rectTo);
        ::DrawAnimatedRects(pWnd->GetSafeHwnd(), IDANI_CAPTION, &rectFrom, &rectTo);
    }
    // The new parent takes away the window's taskbar button, and dropping WS_VISIBLE then hides
    // it.
    RemoveTaskbarIcon(pWnd);
    pWnd->ModifyStyle(WS_VISIBLE, 0);
}

void CTrayIcon::MaximizeFromTray(CWnd* pWnd, BOOL bForceAnimation)
{
    if (bForceAnimation || GetDoWndAnimation()) {
        RECT rectTo, rectFrom;
        pWnd->GetWindowRect(&rectTo);
        GetTrayWndRect(&rectFrom);
        ::SetParent(pWnd->GetSafeHwnd(), nullptr);
        ::DrawAnimatedRects(pWnd->GetSafeHwnd(), IDANI_CAPTION, &rectFrom, &rectTo);
    } else {
        ::SetParent(pWnd->GetSafeHwnd(), nullptr);
    }
    // In both branches the window is top-level again by now. WS_VISIBLE is restored, and the whole
    // window, its frame and its children are repainted at once.
    pWnd->ModifyStyle(0, WS_VISIBLE);
    pWnd->RedrawWindow(nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (g_hWndInvisible != nullptr)
        ::SetActiveWindow(g_hWndInvisible);
    pWnd->SetActiveWindow();
    pWnd->SetForegroundWindow();
}
