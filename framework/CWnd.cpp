/*
 * Binds native windows to CWnd objects through a handle map and routes every message they receive
 * through the object's message map, falling back to the window's earlier procedure or to
 * DefWindowProcA. Creation brackets CreateWindowExA with a CBT hook, so the first window created
 * is attached and subclassed to AfxWndProc before it sees any message. AfxWndProc finds the owning
 * object, and AfxCallWndProc records the message in thread-local state so that Default can replay
 * it. Commands, notifications, owner-draw, scroll and colour messages are first offered back to
 * the control that sent them (reflection) and then routed through the parent's map. The remaining
 * calls forward to Win32, wrapping handles that no object owns in temporary objects from
 * FromHandle.
 */
#include "framework/CWnd.h"

#include "framework/AfxInstance.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CHandleMap.h"
#include "framework/CMenu.h"
#include "framework/CWinThread.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These markers and wndTop wrap the special z-order handles for SetWindowPos; they never enter the
// map, so the destructor's ownership test keeps them from destroying or detaching anything.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Called by the map for a handle with no permanent owner: a bare object holding the handle, not
// subclassed, so its window's messages do not reach it.
std::unique_ptr<CWnd> MakeTemporary(HWND hWnd)
{
    auto p = std::make_unique<CWnd>();
    p->m_hWnd = hWnd;
    return p;
}

// Clears the handle so that, if the temporary is then destroyed, the destructor finds m_hWnd null
// and leaves both the window and the map alone.
void ReleaseTemporary(CWnd* p)
{
    p->m_hWnd = nullptr;
}

// Each lookup in this file goes through here, which supplies the two callbacks above to the map
// AfxThreadHandleMap returns.
CHandleMap<CWnd, HWND>& WndMap()
{
    return AfxThreadHandleMap<CWnd, HWND>(MakeTemporary, ReleaseTemporary);
}

// The message being handled on this thread, for Default().
thread_local MSG t_msgCur = {};

// The creation hook: the object whose window is being created, until the
// hook binds it.
struct CreateState {
    // Cleared by the hook once it binds the object and by AfxUnhookWindowCreate, so a later
    // creation on this thread cannot claim the object.
    CWnd* pWndInit = nullptr;
    // Installed only when nDepth goes from 0 to 1, and removed when it returns to 0.
    HHOOK hHook = nullptr;
    // Nesting count for creations started inside another creation's messages; they share one hook,
    // and pWndInit points to the innermost object.
    int nDepth = 0;
};
// Per thread, because the hook is installed for the current thread only.
thread_local CreateState t_create;

// Windows the system creates on its own while ours are made (the input
// method's) must not take the object.
bool IsSystemHelperWindow(HWND hWnd)
{
    // A longer class name is cut short by GetClassNameA and then matches neither name; a failed
    // call leaves the zeroed buffer, which also matches neither.
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

LPCSTR DefaultWndClass()
{
    // Used when PreCreateWindow gets no class: arrow cursor, double-click messages and full redraw
    // on resize; null if registration fails.
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

// Records whether an update handler disabled a command.
class CTestCmdUI : public CCmdUI {
public:
    // Stays TRUE when no update handler calls Enable, so a command that has no update handler
    // still runs.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Check, radio and text state have no bearing on whether the command may run, so they are
    // ignored.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

// A child's GetParent is its parent, while a top-level window follows its owner; this is the chain
// GetOwner and GetTopLevelParent climb.
HWND ParentOrOwner(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : ::GetWindow(hWnd, GW_OWNER);
}

} // namespace

// The name encodes the instance and all four settings, so equal settings share one class. Example:
// style CS_DBLCLKS|CS_HREDRAW|CS_VREDRAW is 0xb and appears as ":b:". The returned pointer is the
// c_str of a std::set node, which stays valid because set nodes never move.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex mutex;
    static std::set<std::string> registered;
    // On 64-bit, four %p fields of 16 characters, 8 for %x, "Afx:" and 4 colons make 80 characters
    // plus the terminator, within 96.
    char name[96];
    wsprintfA(name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
              static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    // Held across lookup, registration and insert, so two threads asking for the same settings
    // register and record the class once.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = registered.find(name);
    if (found != registered.end())
        return found->c_str();
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA; // windows are subclassed to AfxWndProc at creation
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    // A class already registered under this name is accepted. Any other failure returns null and
    // records nothing, so a later call tries again.
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    return registered.insert(name).first->c_str();
}

// lpRect is in the parent's client coordinates, so the current screen rectangle is mapped into
// them before the two are compared.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    RECT rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<LPPOINT>(&rectOld), 2);
    // An unchanged rectangle is skipped, so an unchanged layout causes no move.
    if (::EqualRect(&rectOld, lpRect))
        return;
    int cx = lpRect->right - lpRect->left, cy = lpRect->bottom - lpRect->top;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    // DeferWindowPos can return a new handle, or null on failure; storing it back means later
    // windows in the same layout move at once through SetWindowPos.
    if (lpLayout->hDWP != nullptr)
        lpLayout->hDWP =
            ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, flags);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Saved and restored because handlers can send messages that re-enter here. Default must see
    // the innermost message, then the outer one again once the inner call returns.
    MSG saved = t_msgCur;
    t_msgCur.hwnd = hWnd;
    t_msgCur.message = nMsg;
    t_msgCur.wParam = wParam;
    t_msgCur.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    t_msgCur = saved;
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Only permanently bound windows reach an object; any other handle gets DefWindowProcA, since
    // the earlier procedure is stored on the object.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// ---- handle map, attaching and subclassing

CWnd::~CWnd()
{
    // Only the owner destroys the window; the position markers own nothing.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // Clears m_hWnd on every path above; it does nothing when OnNcDestroy has already detached the
    // window.
    Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return WndMap().FromHandle(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Null returns null without consulting the map. A temporary is never created here, which tells
    // owned windows apart from unowned ones.
    return hWnd != nullptr ? WndMap().LookupPermanent(hWnd) : nullptr;
}

void CWnd::DeleteTempMap()
{
    WndMap().DeleteTemp();
}

size_t CWnd::TempMapCount()
{
    return WndMap().TemporaryCount();
}

// Requires an empty object (asserted), and refuses a null handle or one another object owns. This
// only records ownership: messages still go to the window's own procedure until it is subclassed.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    if (hWndNew == nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    m_hWnd = hWndNew;
    WndMap().SetPermanent(hWndNew, this);
    return TRUE;
}

// Only drops the binding and returns the handle; the window itself is untouched.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        WndMap().RemoveHandle(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

// Runs from the CBT hook before the window's first message. PreSubclassWindow sees the bound
// window before the procedure swap. m_pfnSuper is not set to AfxWndProc, since DefWindowProc
// calling it would loop back into the map. For AfxRegisterWndClass classes, m_pfnSuper becomes
// DefWindowProcA.
void CWnd::HookCreatedWindow(HWND hWnd)
{
    Attach(hWnd);
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
}

// Fails with no change when Attach refuses the handle.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

// A null parent or an id with no control gives FALSE.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = pParent != nullptr ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

// Restores the earlier procedure only when one was recorded, then detaches and returns the handle.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- creation

LRESULT CALLBACK CWnd::CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // For HCBT_CREATEWND, wParam is the handle of the window being created.
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (nCode == HCBT_CREATEWND && t_create.pWndInit != nullptr && !IsSystemHelperWindow(hWnd)) {
        CWnd* pWndInit = t_create.pWndInit;
        // Cleared before binding, so other windows created while the hook is set (for example
        // during the bound window's WM_CREATE) do not take this object.
        t_create.pWndInit = nullptr;
        pWndInit->HookCreatedWindow(hWnd);
    }
    // Every CBT notification is passed on to the next hook, whether it was used or not.
    return ::CallNextHookEx(t_create.hHook, nCode, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    // Post-increment: the hook is installed only by the outermost call; nested calls just replace
    // pWndInit.
    if (t_create.nDepth++ == 0)
        t_create.hHook = ::SetWindowsHookExA(WH_CBT, &CWnd::CbtFilterHook, nullptr, ::GetCurrentThreadId());
    t_create.pWndInit = pWnd;
}

void AfxUnhookWindowCreate()
{
    // Cleared on every exit, including when the creation made no window.
    t_create.pWndInit = nullptr;
    if (--t_create.nDepth == 0 && t_create.hHook != nullptr) {
        ::UnhookWindowsHookEx(t_create.hHook);
        t_create.hHook = nullptr;
    }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A derived class may fill in or change cs here. FALSE only when the default class cannot be
    // registered.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = DefaultWndClass();
    return cs.lpszClass != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    ASSERT(m_hWnd == nullptr);
    // Listed in CREATESTRUCTA member order, which runs cy, cx, y, x, the reverse of
    // CreateWindowEx's argument order.
    CREATESTRUCTA cs = {
        lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
        x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // Called as if the window had been destroyed, so an object that cleans itself up there
        // does so even when creation is refused.
        PostNcDestroy();
        return FALSE;
    }
    // The hook spans only this one CreateWindowExA call, so the first qualifying window it creates
    // is the one bound.
    AfxHookWindowCreate(this);
    HWND hWnd =
        ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                          cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    HWND hWndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    // Example: rect {10,20,110,70} gives x 10, y 20, width 100, height 50; the child id travels in
    // the menu slot.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, hWndParent,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is forced, and the creation context goes to the window as lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // A window whose messages come here is detached by OnNcDestroy, which may
    // also delete this object: then nothing of it may be touched afterwards.
    bool bRoutedHere = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc &&
                       FromHandlePermanent(m_hWnd) == this;
    BOOL bResult = ::DestroyWindow(m_hWnd);
    // When OnNcDestroy does not run for this object, the binding is dropped here instead.
    if (!bRoutedHere)
        Detach();
    return bResult;
}

void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    // Losing the thread's main window ends its message loop.
    if (pThread != nullptr && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Runs before Detach because DefWindowProc needs m_hWnd and m_pfnSuper; with a null handle it
    // would return 0 without default processing.
    Default();
    m_pfnSuper = nullptr;
    Detach();
    // Last step, since PostNcDestroy may delete this object.
    PostNcDestroy();
}

// ---- message handling

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // An entry that is missing or declines the message gets default processing.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a window, default processing yields 0.
    if (m_hWnd == nullptr)
        return 0;
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Replays the current message to this object's own window, not to t_msgCur.hwnd. It only has
    // meaning inside a message dispatched by AfxCallWndProc.
    return DefWindowProc(t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT lResult = 0;
        const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        // A null header is treated as unhandled instead of being dereferenced.
        if (pNMHDR == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    // The control colour messages share one entry; the kind goes along as the call's id.
    UINT nLookup = message;
    UINT nExtra = 0;
    // WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC are consecutive, so the offset is the CTLCOLOR_
    // kind. Example: WM_CTLCOLOREDIT (0x133) minus 0x132 gives 1, which is CTLCOLOR_EDIT.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        nLookup = WM_CTLCOLOR;
        nExtra = message - WM_CTLCOLORMSGBOX;
    } else if (message == WM_REFLECT_BASE + WM_CTLCOLOR) {
        // OnCtlColor passes the kind in lParam when it reflects the message.
        nExtra = static_cast<UINT>(lParam);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nLookup);
    if (pEntry == nullptr)
        return FALSE;
    AFX_MSGCALL call = {nExtra, wParam, lParam, nullptr, 0};
    // The handler writes its result into call.lResult; FALSE sends the message on to default
    // processing.
    if (!pEntry->pfn(this, call))
        return FALSE;
    *pResult = call.lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // No control handle means a menu item or an accelerator.
    if (hWndCtrl == nullptr) {
        if (nID == 0)
            return FALSE;
        // A menu or accelerator command runs only while its update handler leaves it enabled.
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks the update handlers (through CN_UPDATE_COMMAND_UI) whether the command is enabled;
        // a disabled command is consumed without running.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        LRESULT lResult = 0;
        // The sending control gets first refusal; id 0 from a control is not routed further.
        if (ReflectMsgToChild(hWndCtrl, WM_COMMAND, wParam, lParam, &lResult))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // Offered to the sending control first, then routed under the control's own id, or under
    // idFrom when there is no window.
    if (ReflectMsgToChild(hWndCtrl, WM_NOTIFY, pNMHDR->idFrom, lParam, pResult))
        return TRUE;
    UINT nID =
        hWndCtrl != nullptr ? static_cast<UINT>(::GetDlgCtrlID(hWndCtrl)) : static_cast<UINT>(pNMHDR->idFrom);
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The code goes in the low word and WM_NOTIFY in the high word, so notification entries cannot
    // clash with command codes. Example: NM_CLICK (-2) becomes 0x004EFFFE.
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectMsgToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    // Only permanently bound children can take a reflected message; temporaries never see it.
    return pWnd != nullptr && pWnd->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Override to intercept a notification before reflection; the base version only reflects it.
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND: {
        // Reflected commands route with id 0 and match on the reflected code alone. pResult may be
        // null here and below, as the owner-draw callers pass null.
        int nCode = static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
        if (!OnCmdMsg(0, nCode, nullptr, nullptr))
            return FALSE;
        if (pResult != nullptr)
            *pResult = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = {pResult, pNMHDR};
        return OnCmdMsg(0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify,
                        nullptr);
    }
    case WM_CTLCOLOR: {
        // A control that gives no brush leaves its colours to the parent.
        LRESULT lResult = 0;
        // A zero brush counts as unhandled, leaving the colours to the parent.
        if (!OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, wParam, lParam, &lResult) || lResult == 0)
            return FALSE;
        if (pResult != nullptr)
            *pResult = lResult;
        return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL: {
        LRESULT lResult = 0;
        // These reach this object's own map as WM_REFLECT_BASE plus the message.
        if (!OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, &lResult))
            return FALSE;
        if (pResult != nullptr)
            *pResult = lResult;
        return TRUE;
    }
    default:
        // Other messages are not reflected.
        return FALSE;
    }
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For menu items, hwndItem holds the HMENU; only menus with an object draw their items here.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
        if (pMenu != nullptr) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectMsgToChild(lpDrawItemStruct->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                                 reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr)) {
        return;
    }
    // Reached when no menu object or control drew the item.
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The message does not say which menu: look in the popup being
        // tracked, then in this window's menu bar.
        CMenu* pMenu = CMenu::FindPopupMenuFromID(CMenu::GetTrackingMenu(), lpMeasureItemStruct->itemID);
        if (pMenu == nullptr)
            pMenu = CMenu::FindPopupMenuFromID(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID);
        if (pMenu != nullptr) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (ReflectMsgToChild(::GetDlgItem(m_hWnd, nIDCtl), WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                                 reinterpret_cast<LPARAM>(lpMeasureItemStruct), nullptr)) {
        return;
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    LRESULT lResult = 0;
    // The DC handle goes as wParam and the kind as lParam. A non-zero brush from the control wins;
    // anything else falls to default processing.
    if (pWnd != nullptr && pDC != nullptr &&
        ReflectMsgToChild(pWnd->m_hWnd, WM_CTLCOLOR, reinterpret_cast<WPARAM>(pDC->m_hDC), nCtlColor,
                          &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // The base class consumes no messages.
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Starts at the message's own window and includes hWndStop; a null hWndStop walks to the top
    // level. Windows without an object are skipped, but the walk goes on past them.
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a window the result is 0 and nothing is sent.
    return m_hWnd != nullptr ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a window PostMessage would post to the thread instead.
    return m_hWnd != nullptr && ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    // Bound children are called directly through AfxCallWndProc, bypassing their window procedure;
    // with bOnlyPerm, unbound children receive nothing.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        if (pWnd != nullptr)
            AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        else if (!bOnlyPerm)
            ::SendMessageA(hWndChild, message, wParam, lParam);
        // FromHandle may create a temporary here, used only to reach the child's handle for the
        // recursion.
        if (bDeep && ::GetTopWindow(hWndChild) != nullptr)
            FromHandle(hWndChild)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToHandlers(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<std::pair<HWND, CWnd*>> handlers;
    // Collected first because handlers can create or destroy windows, which would change the map
    // while it is being walked. This window itself is left out.
    WndMap().ForEachPermanent([&](HWND hWnd, CWnd* pWnd) {
        if (hWnd != m_hWnd && pWnd->FindMessageEntry(message) != nullptr)
            handlers.emplace_back(hWnd, pWnd);
    });
    for (const auto& handler : handlers) {
        // (an earlier handler may have destroyed it)
        if (FromHandlePermanent(handler.first) != handler.second)
            continue;
        // Climbs ancestors until this window or the top is reached, so only strict descendants are
        // called; windows outside this window are skipped.
        HWND hParent = handler.first;
        do
            hParent = ::GetAncestor(hParent, GA_PARENT);
        while (hParent != nullptr && hParent != m_hWnd);
        if (hParent == m_hWnd)
            AfxCallWndProc(handler.second, handler.first, message, wParam, lParam);
    }
}

// ---- window state

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {

// Example: for a style of WS_VISIBLE|WS_BORDER, removing and re-adding WS_BORDER leaves it
// unchanged, so the call returns FALSE and does nothing.
BOOL ModifyWindowLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = static_cast<DWORD>(::GetWindowLongA(hWnd, nIndex));
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwOld == dwNew)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(dwNew));
    // Non-zero flags (such as SWP_FRAMECHANGED) reapply the style without moving, sizing,
    // reordering or activating the window.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous id.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID)));
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    // The buffer holds nLen characters plus the terminator. ReleaseBuffer uses the count actually
    // copied, which can be smaller; empty text gives an empty string.
    int nGot = ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer(nGot);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null font sends a null handle, which asks the control to use the system font.
    HGDIOBJ hFont = pFont != nullptr ? pFont->m_hObject : nullptr;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}

CFont* CWnd::GetFont() const
{
    // The CFont may be a temporary wrapper.
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}

// ---- size and position

void CWnd::GetClientRect(LPRECT lpRect) const
{
    // A missing window or a failed call yields an empty rectangle, so the caller's rectangle is
    // set on every path.
    if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, lpRect))
        ::SetRectEmpty(lpRect);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, lpRect))
        ::SetRectEmpty(lpRect);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A null target maps to screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null insert-after becomes a null handle, which is HWND_TOP.
    HWND hWndAfter = pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, hWndAfter, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // A child is centred in its parent's client area, and pAlternateOwner is ignored for children.
    // A top-level window is centred over its owner or the alternate when that window is visible
    // and not minimised, otherwise on the nearest monitor's work area.
    bool bChild = (GetStyle() & WS_CHILD) != 0;
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : ParentOrOwner(m_hWnd);
    CRect rcWindow, rcArea, rcCenter;
    GetWindowRect(&rcWindow);
    if (bChild) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::MapWindowPoints(hWndParent, nullptr, reinterpret_cast<LPPOINT>(&rcArea), 2);
        rcCenter = rcArea;
    } else {
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
        rcCenter = rcArea;
        if (hWndCenter != nullptr && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
            ::GetWindowRect(hWndCenter, &rcCenter);
    }
    // Example: centring a 300-wide window on 0..1000 gives 500 - 150 = 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
    // Clamped to stay inside the area. Example: area 0..800, width 300 and x 600 give min(600,
    // 500) = 500. A window wider than the area keeps its left edge at the area's left, because the
    // max is applied last.
    x = std::max(static_cast<int>(rcArea.left),
                 std::min(x, static_cast<int>(rcArea.right) - rcWindow.Width()));
    y = std::max(static_cast<int>(rcArea.top),
                 std::min(y, static_cast<int>(rcArea.bottom) - rcWindow.Height()));
    // The position was computed in screen coordinates, but a child is placed in its parent's
    // client coordinates.
    if (bChild) {
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// layout.rect starts as the client rectangle; each child that takes WM_SIZEPARENT narrows it, and
// what remains goes to the left-over window.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        GetClientRect(&layout.rect);
    if (nFlag != reposQuery)
        layout.hDWP = ::BeginDeferWindowPos(8);
    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        // Tested before the range, so a left-over id that lies inside the range is not sent
        // WM_SIZEPARENT.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild) != nullptr)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    // Query mode returns the remaining rectangle; this function itself moves nothing then.
    if (nFlag == reposQuery) {
        if (lpRectParam != nullptr)
            *lpRectParam = layout.rect;
        return;
    }
    // The fields of lpRectParam are insets. Example: {0,0,500,400} with {10,20,10,20} becomes
    // {10,20,490,380}.
    if (nFlag == reposExtra && lpRectParam != nullptr) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (hWndLeftOver != nullptr)
        AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
    // All the batched moves are applied together here; the handle is null if a deferral failed.
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

// ---- painting

void CWnd::Invalidate(BOOL bErase)
{
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (m_hWnd != nullptr)
        ::InvalidateRgn(m_hWnd, pRgn != nullptr ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (m_hWnd != nullptr)
        ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow()
{
    if (m_hWnd != nullptr)
        ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (m_hWnd == nullptr)
        return FALSE;
    HRGN hRgn = prgnUpdate != nullptr ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr;
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hRgn, flags);
}

CDC* CWnd::GetDC()
{
    // Each DC obtained here must be returned through ReleaseDC on this same window.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // A null DC releases nothing and returns 0.
    return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// ---- family

CWnd* CWnd::GetParent() const
{
    // The parent may come back as a temporary.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const
{
    // A child's parent, or a top-level window's owner.
    return FromHandle(ParentOrOwner(m_hWnd));
}

// Climbs parents and then owners until none is left. Example: a button in a dialog owned by a
// frame yields the frame; with neither, it yields this window.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWndTop = m_hWnd;
    for (HWND hWnd = ParentOrOwner(hWndTop); hWnd != nullptr; hWnd = ParentOrOwner(hWndTop))
        hWndTop = hWnd;
    return FromHandle(hWndTop);
}

// Starts above this window and skips ancestors without an object; null when no ancestor is a
// CFrameWnd.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

// Depth-first, checking each child before its subtree. With bOnlyPerm, a matching id whose window
// has no object does not end the search.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hWndChild) == nID) {
            CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hWndChild) : FromHandle(hWndChild);
            if (pWnd != nullptr)
                return pWnd;
        }
        // FromHandle here may create a temporary, used only to search that child's subtree.
        CWnd* pFound = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
        if (pFound != nullptr)
            return pFound;
    }
    return nullptr;
}

CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
{
    // The window found may belong to another process, and then comes back as a temporary.
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}

// ---- input, menus, scrolling

CWnd* CWnd::SetFocus()
{
    // Returns the window that had the focus before.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Without a window the system would make a thread timer instead.
    return m_hWnd != nullptr ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    // FALSE without a window, since no timer can belong to it.
    return m_hWnd != nullptr && ::KillTimer(m_hWnd, nIDEvent);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // A null menu removes the menu bar.
    return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // cbSize is filled in for the caller; the result is TRUE whatever ::SetScrollInfo returns.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // The caller's fMask is replaced by nMask.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) const
{
    // With no caption, the application's name is used.
    return AfxShowMessageBox(m_hWnd, lpszText, lpszCaption != nullptr ? lpszCaption : AfxGetAppName(), nType);
}
