/*
 * Wraps the system tooltip window: Create registers the common control classes and makes the popup
 * window, and each tool call fills one TOOLINFOA through FillInToolInfo before sending the
 * matching TTM_ message. A tool is keyed by its window and an id, and id 0 makes the window handle
 * itself the id.
 */
#include "framework/CToolTipCtrl.h"

#include "framework/CSystemLibrary.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // The common controls library is loaded by the first tip made, not at
    // the process start.
    static CSystemLibrary commonControls("comctl32.dll");
    // Looked up at run time in the loaded library; when the function is missing or fails, no tip
    // window is made.
    auto* pInit = commonControls.Get<decltype(InitCommonControlsEx)>("InitCommonControlsEx");
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    if (pInit == nullptr || !pInit(&icc))
        return FALSE;
    HWND hWndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, hWndParent, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Zeroed first, so in the id branch uFlags stays 0 and AddTool can OR its flag onto it.
    ti = {};
    // The version 6 structure is larger than the older controls accept.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0) {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
    } else {
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // TTF_SUBCLASS makes the control watch the tool window's mouse messages itself, so that window
    // needs no RelayEvent calls.
    ti.uFlags |= TTF_SUBCLASS;
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    else if (pWnd != nullptr)
        pWnd->GetClientRect(&ti.rect);
    // Without text the control asks the tool window for it each time through a notification.
    ti.lpszText = const_cast<LPSTR>(lpszText != nullptr ? lpszText : LPSTR_TEXTCALLBACKA);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}
