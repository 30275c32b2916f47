// Message map entries for window messages. Each unpacks the message
// parameters the way the system defines them and calls the handler of the
// same name that CWnd declares (with a default that runs the default
// processing), or the class's own handler that hides it.
#pragma once

#include "framework/CCmdTarget.h"
#include "framework/CDC.h"

// A window-message entry leaves code and both ids at zero, because FindMessageEntry matches on the
// message number alone.
#define AFX_WM_ENTRY_(message, call) AFX_MSG_ENTRY_(message, 0, 0, 0, call)
// lParam carries the packed x and y coordinates, which CPoint takes apart.
#define AFX_POINT_ CPoint(c_.lParam)
// Turns the window handle carried in wParam or lParam into the framework's window object for it.
#define AFX_WND_(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))
// Keystroke layout: wParam is the key or character code, the low word of lParam is the repeat
// count, and the high word holds the scan code and flags.
#define AFX_KEY_CALL_(fn) p_->fn(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam))
// Client mouse layout: wParam holds the key-state flags (MK_*), and lParam holds the position.
#define AFX_MOUSE_CALL_(fn) p_->fn(static_cast<UINT>(c_.wParam), AFX_POINT_)

// The handler's int becomes the result; -1 tells the system to abort creation.
#define ON_WM_CREATE()                                                                                       \
    AFX_WM_ENTRY_(WM_CREATE, c_.lResult = p_->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(c_.lParam)))
// Returning FALSE from OnNcCreate stops the window from being created.
#define ON_WM_NCCREATE()                                                                                     \
    AFX_WM_ENTRY_(WM_NCCREATE, c_.lResult = p_->OnNcCreate(reinterpret_cast<LPCREATESTRUCTA>(c_.lParam)))
#define ON_WM_DESTROY() AFX_WM_ENTRY_(WM_DESTROY, p_->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_ENTRY_(WM_NCDESTROY, p_->OnNcDestroy())
#define ON_WM_PAINT() AFX_WM_ENTRY_(WM_PAINT, p_->OnPaint())
#define ON_WM_NCPAINT() AFX_WM_ENTRY_(WM_NCPAINT, p_->OnNcPaint())
// A nonzero result tells the system that the background has been erased.
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_WM_ENTRY_(WM_ERASEBKGND,                                                                             \
                  c_.lResult = p_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam))))
// The new client width is in the low word of lParam and the height in the high word; wParam is the
// SIZE_* kind of resize.
#define ON_WM_SIZE()                                                                                         \
    AFX_WM_ENTRY_(WM_SIZE, p_->OnSize(static_cast<UINT>(c_.wParam), (short)LOWORD(c_.lParam),                \
                                      (short)HIWORD(c_.lParam)))
// The handler may change the drag rectangle that lParam points to; the result TRUE tells the
// system the message was processed.
#define ON_WM_SIZING()                                                                                       \
    AFX_WM_ENTRY_(WM_SIZING,                                                                                 \
                  p_->OnSizing(static_cast<UINT>(c_.wParam), reinterpret_cast<LPRECT>(c_.lParam));           \
                  c_.lResult = TRUE)
// The short casts keep negative positions, for example a low word of 0xFFF6 becomes x = -10 rather
// than 65526.
#define ON_WM_MOVE() AFX_WM_ENTRY_(WM_MOVE, p_->OnMove((short)LOWORD(c_.lParam), (short)HIWORD(c_.lParam)))
// wParam is the id given when the timer was set.
#define ON_WM_TIMER() AFX_WM_ENTRY_(WM_TIMER, p_->OnTimer(static_cast<UINT_PTR>(c_.wParam)))

#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY_(WM_LBUTTONDOWN, AFX_MOUSE_CALL_(OnLButtonDown))
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY_(WM_LBUTTONUP, AFX_MOUSE_CALL_(OnLButtonUp))
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY_(WM_LBUTTONDBLCLK, AFX_MOUSE_CALL_(OnLButtonDblClk))
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY_(WM_RBUTTONDOWN, AFX_MOUSE_CALL_(OnRButtonDown))
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY_(WM_RBUTTONUP, AFX_MOUSE_CALL_(OnRButtonUp))
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY_(WM_RBUTTONDBLCLK, AFX_MOUSE_CALL_(OnRButtonDblClk))
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY_(WM_MBUTTONDOWN, AFX_MOUSE_CALL_(OnMButtonDown))
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY_(WM_MBUTTONUP, AFX_MOUSE_CALL_(OnMButtonUp))
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY_(WM_MOUSEMOVE, AFX_MOUSE_CALL_(OnMouseMove))
// The high word of wParam is a signed delta: 0xFF88 becomes -120, one notch toward the user. The
// low word holds the key flags, and lParam holds screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM_ENTRY_(WM_MOUSEWHEEL,                                                                             \
                  c_.lResult = p_->OnMouseWheel(LOWORD(c_.wParam), (short)HIWORD(c_.wParam), AFX_POINT_))
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY_(WM_MOUSELEAVE, p_->OnMouseLeave())
// wParam is the top-level parent being activated, the low word of lParam is the hit-test code and
// the high word is the mouse message. The handler's MA_* value becomes the result.
#define ON_WM_MOUSEACTIVATE()                                                                                \
    AFX_WM_ENTRY_(WM_MOUSEACTIVATE, c_.lResult = p_->OnMouseActivate(AFX_WND_(c_.wParam), LOWORD(c_.lParam), \
                                                                     HIWORD(c_.lParam)))

#define ON_WM_KEYDOWN() AFX_WM_ENTRY_(WM_KEYDOWN, AFX_KEY_CALL_(OnKeyDown))
#define ON_WM_KEYUP() AFX_WM_ENTRY_(WM_KEYUP, AFX_KEY_CALL_(OnKeyUp))
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY_(WM_SYSKEYDOWN, AFX_KEY_CALL_(OnSysKeyDown))
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY_(WM_SYSKEYUP, AFX_KEY_CALL_(OnSysKeyUp))
#define ON_WM_CHAR() AFX_WM_ENTRY_(WM_CHAR, AFX_KEY_CALL_(OnChar))
#define ON_WM_SYSCHAR() AFX_WM_ENTRY_(WM_SYSCHAR, AFX_KEY_CALL_(OnSysChar))
// For WM_SETFOCUS, wParam is the window that lost focus; for WM_KILLFOCUS, it is the window
// receiving focus.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY_(WM_SETFOCUS, p_->OnSetFocus(AFX_WND_(c_.wParam)))
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY_(WM_KILLFOCUS, p_->OnKillFocus(AFX_WND_(c_.wParam)))
// wParam is the window that was clicked, and lParam is the point in screen coordinates.
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY_(WM_CONTEXTMENU, p_->OnContextMenu(AFX_WND_(c_.wParam), AFX_POINT_))
// The handler's DLGC_* flags tell the dialog manager which keys the control wants.
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY_(WM_GETDLGCODE, c_.lResult = p_->OnGetDlgCode())

// When wParam is FALSE, lParam points at a single RECT. That RECT is also the first member of
// NCCALCSIZE_PARAMS, so the handler must read only rgrc[0] in that case.
#define ON_WM_NCCALCSIZE()                                                                                   \
    AFX_WM_ENTRY_(WM_NCCALCSIZE, p_->OnNcCalcSize(static_cast<BOOL>(c_.wParam),                              \
                                                  reinterpret_cast<NCCALCSIZE_PARAMS*>(c_.lParam)))
// lParam is in screen coordinates; the handler's HT* code becomes the result.
#define ON_WM_NCHITTEST() AFX_WM_ENTRY_(WM_NCHITTEST, c_.lResult = p_->OnNcHitTest(AFX_POINT_))
#define ON_WM_NCACTIVATE()                                                                                   \
    AFX_WM_ENTRY_(WM_NCACTIVATE, c_.lResult = p_->OnNcActivate(static_cast<BOOL>(c_.wParam)))
// Nonclient mouse messages reuse the same call, but here wParam is the HT* hit-test code, not key
// flags, and the point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY_(WM_NCLBUTTONDOWN, AFX_MOUSE_CALL_(OnNcLButtonDown))
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY_(WM_NCLBUTTONUP, AFX_MOUSE_CALL_(OnNcLButtonUp))
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY_(WM_NCLBUTTONDBLCLK, AFX_MOUSE_CALL_(OnNcLButtonDblClk))
#define ON_WM_NCRBUTTONDOWN() AFX_WM_ENTRY_(WM_NCRBUTTONDOWN, AFX_MOUSE_CALL_(OnNcRButtonDown))
#define ON_WM_NCRBUTTONUP() AFX_WM_ENTRY_(WM_NCRBUTTONUP, AFX_MOUSE_CALL_(OnNcRButtonUp))
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY_(WM_NCMOUSEMOVE, AFX_MOUSE_CALL_(OnNcMouseMove))

// wParam is the id of the control to draw. The result TRUE tells the sender that the item was
// drawn.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM_ENTRY_(WM_DRAWITEM, p_->OnDrawItem(static_cast<int>(c_.wParam),                                   \
                                              reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam));                \
                  c_.lResult = TRUE)
// The handler fills in the item's size in the structure that lParam points to before TRUE is
// returned.
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM_ENTRY_(WM_MEASUREITEM, p_->OnMeasureItem(static_cast<int>(c_.wParam),                             \
                                                    reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam));       \
                  c_.lResult = TRUE)
// WM_CTLCOLORxxx all arrive as WM_CTLCOLOR, with the control kind (CTLCOLOR_EDIT...) as the call's nID.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_ENTRY_(WM_CTLCOLOR,                                                                               \
                  c_.lResult = reinterpret_cast<LRESULT>(p_->OnCtlColor(                                     \
                      CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), AFX_WND_(c_.lParam), c_.nID)))
#define ON_WM_CLOSE() AFX_WM_ENTRY_(WM_CLOSE, p_->OnClose())
// wParam is the SC_* command; lParam is passed whole because it packs a screen position only for
// some commands.
#define ON_WM_SYSCOMMAND()                                                                                   \
    AFX_WM_ENTRY_(WM_SYSCOMMAND, p_->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam))
// The handler writes its size and position limits into the MINMAXINFO that the system then reads.
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_WM_ENTRY_(WM_GETMINMAXINFO, p_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)))
// wParam is the window under the cursor, the low word of lParam is the hit-test code and the high
// word is the mouse message. A TRUE result ends further processing.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_ENTRY_(WM_SETCURSOR,                                                                              \
                  c_.lResult = p_->OnSetCursor(AFX_WND_(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))
#define ON_WM_CANCELMODE() AFX_WM_ENTRY_(WM_CANCELMODE, p_->OnCancelMode())
// The low word of wParam is the WA_* state and the high word is nonzero when the window is
// minimized; lParam is the other window involved.
#define ON_WM_ACTIVATE()                                                                                     \
    AFX_WM_ENTRY_(WM_ACTIVATE, p_->OnActivate(LOWORD(c_.wParam), AFX_WND_(c_.lParam), HIWORD(c_.wParam)))
// wParam is TRUE when this application is being activated, and lParam is the thread id of the
// other application.
#define ON_WM_ACTIVATEAPP()                                                                                  \
    AFX_WM_ENTRY_(WM_ACTIVATEAPP,                                                                            \
                  p_->OnActivateApp(static_cast<BOOL>(c_.wParam), static_cast<DWORD>(c_.lParam)))
#define ON_WM_ENABLE() AFX_WM_ENTRY_(WM_ENABLE, p_->OnEnable(static_cast<BOOL>(c_.wParam)))
// lParam is zero when ShowWindow caused the change; otherwise it is the SW_* status reason.
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_WM_ENTRY_(WM_SHOWWINDOW, p_->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY_(WM_SYSCOLORCHANGE, p_->OnSysColorChange())
// lParam is either null or the name of the changed section or policy, so the handler must check
// for null.
#define ON_WM_SETTINGCHANGE()                                                                                \
    AFX_WM_ENTRY_(WM_SETTINGCHANGE,                                                                          \
                  p_->OnSettingChange(static_cast<UINT>(c_.wParam), reinterpret_cast<LPCSTR>(c_.lParam)))
// The handler may edit the WINDOWPOS to alter the pending move or resize before it happens.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_ENTRY_(WM_WINDOWPOSCHANGING, p_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM_ENTRY_(WM_WINDOWPOSCHANGED, p_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam)))
#define ON_WM_ENTERSIZEMOVE() AFX_WM_ENTRY_(WM_ENTERSIZEMOVE, p_->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY_(WM_EXITSIZEMOVE, p_->OnExitSizeMove())
// The low word of wParam is the SB_* code and the high word is the thumb position, read as a
// signed short. lParam is the scroll bar control, or null for the window's own bar.
#define ON_WM_HSCROLL()                                                                                      \
    AFX_WM_ENTRY_(WM_HSCROLL, p_->OnHScroll(LOWORD(c_.wParam), (short)HIWORD(c_.wParam),                     \
                                            AfxScrollBarFromHandle(reinterpret_cast<HWND>(c_.lParam))))
#define ON_WM_VSCROLL()                                                                                      \
    AFX_WM_ENTRY_(WM_VSCROLL, p_->OnVScroll(LOWORD(c_.wParam), (short)HIWORD(c_.wParam),                     \
                                            AfxScrollBarFromHandle(reinterpret_cast<HWND>(c_.lParam))))
// The low word of lParam is the submenu's position; the high word is TRUE for the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_WM_ENTRY_(WM_INITMENUPOPUP,                                                                          \
                  p_->OnInitMenuPopup(AfxMenuFromHandle(reinterpret_cast<HMENU>(c_.wParam)),                 \
                                      LOWORD(c_.lParam), HIWORD(c_.lParam)))
// The low word of wParam is an item id or position, the high word is the MF_* flags, and the menu
// handle is passed as it is, not wrapped.
#define ON_WM_MENUSELECT()                                                                                   \
    AFX_WM_ENTRY_(WM_MENUSELECT, p_->OnMenuSelect(LOWORD(c_.wParam), HIWORD(c_.wParam),                      \
                                                  reinterpret_cast<HMENU>(c_.lParam)))
// lParam is the window that is gaining the mouse capture.
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY_(WM_CAPTURECHANGED, p_->OnCaptureChanged(AFX_WND_(c_.lParam)))
#define ON_WM_THEMECHANGED() AFX_WM_ENTRY_(WM_THEMECHANGED, c_.lResult = p_->OnThemeChanged())
// wParam is the sending window. A TRUE result tells the sender that the data was accepted.
#define ON_WM_COPYDATA()                                                                                     \
    AFX_WM_ENTRY_(WM_COPYDATA, c_.lResult = p_->OnCopyData(AFX_WND_(c_.wParam),                              \
                                                           reinterpret_cast<COPYDATASTRUCT*>(c_.lParam)))

// Reflected to the control: void DrawItem(LPDRAWITEMSTRUCT), void MeasureItem(LPMEASUREITEMSTRUCT),
// HBRUSH CtlColor(CDC*, UINT).
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_DRAWITEM,                                                             \
                  p_->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam));                               \
                  c_.lResult = TRUE)
// Reflected messages are numbered from WM_REFLECT_BASE, so that a control's own WM_MEASUREITEM
// entry and the one reflected back from its parent never match each other.
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_MEASUREITEM,                                                          \
                  p_->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam));                         \
                  c_.lResult = TRUE)
// As in ON_WM_CTLCOLOR, c_.nID carries the CTLCOLOR_* control kind; the returned brush handle
// becomes the result.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_CTLCOLOR,                                                             \
                  c_.lResult = reinterpret_cast<LRESULT>(                                                    \
                      p_->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), c_.nID)))

class CMenu;
class CScrollBar;
// Used by ON_WM_INITMENUPOPUP to give the handler a CMenu in place of the raw handle.
CMenu* AfxMenuFromHandle(HMENU hMenu);
// The scroll bar control object of a scroll message, or null for a window's own scroll bars.
CScrollBar* AfxScrollBarFromHandle(HWND hWnd);
