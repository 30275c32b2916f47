// Renaming a tab in place: an edit over the selected tab's label with a
// message loop of its own, which ends with Esc (old label), or with Enter
// or a click elsewhere once the parent accepts the text (TSN_LABELUPDATE).
#include "frame/CDocTabCtrl.h"

#include "framework/CClientDC.h"

namespace {
const UINT kEditId = 1;

// The label area centred vertically to the text height h, moved right by 2.
CRect EditRect(CRect rc, int h)
{
    if (rc.Height() > h) {
        rc.top += (rc.Height() - h) / 2;
        rc.bottom -= (rc.Height() - h) / 2;
    }
    rc.left += 2;
    return rc;
}
} // namespace

int CDocTabCtrl::TextHeight(const CString& strText)
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_fontBold);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
    return rc.Height();
}

int CDocTabCtrl::EditLabel(int nIndex, BOOL bByMouse)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    if (!(GetTabStyle() & TSS_EDITLABELS))
        return TSE_NOEDITSTYLE;
    if (nIndex != m_nSelected)
        return TSE_NOTSELECTED;
    if (m_edit.GetSafeHwnd() != nullptr)
        return TSE_EDITING;
    if (IsVertical())
        return TSE_VERTICAL;
    if (m_hWnd == nullptr)
        return 0;

    CTabItem* pItem = m_items[nIndex];
    CRect rc = EditRect(pItem->rcText, TextHeight(pItem->text));
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rc, this, kEditId))
        return 0;
    m_strOldLabel = pItem->text;
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontBold.GetSafeHandle()), FALSE);
    m_edit.SendMessage(EM_LIMITTEXT, maxEditLabel);
    m_edit.SetWindowText(pItem->text);
    m_edit.SetFocus();
    m_edit.SendMessage(EM_SETSEL, 0, -1);
    m_edit.SendMessage(EM_SCROLLCARET);
    if (bByMouse)
        ReleaseCapture();
    RunEditLoop(nIndex);
    return 0;
}

void CDocTabCtrl::DestroyEdit()
{
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.DestroyWindow();
}

void CDocTabCtrl::CancelEdit()
{
    if (m_nSelected >= 0 && m_nSelected < GetItemCount())
        m_items[m_nSelected]->text = m_strOldLabel;
    DestroyEdit();
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
}

BOOL CDocTabCtrl::EndEdit(int nIndex)
{
    if (NotifyParent(TSN_LABELUPDATE, nIndex, CPoint(0, 0)) != 0)
        return FALSE;
    CString text;
    m_edit.GetWindowText(text);
    if (m_nSelected >= 0 && m_nSelected < GetItemCount())
        m_items[m_nSelected]->text = text;
    DestroyEdit();
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
    return TRUE;
}

void CDocTabCtrl::RunEditLoop(int nIndex)
{
    const HWND hEdit = m_edit.GetSafeHwnd();
    while (m_hWnd != nullptr && ::IsWindow(hEdit)) {
        MSG msg;
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The application is quitting (or the queue failed): the edit
            // ends with the old label and the quit goes on to the main loop.
            CancelEdit();
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        bool bDispatch = true;
        switch (msg.message) {
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                CancelEdit();
                return;
            }
            if (msg.wParam == VK_RETURN) {
                // A refused text keeps the edit open; the key is consumed either way.
                if (EndEdit(nIndex))
                    return;
                bDispatch = false;
            }
            break;
        case WM_SYSKEYDOWN:
            // Alt+F4 would close the frame under the open edit.
            if (msg.wParam == VK_F4 && (msg.lParam & (1 << 29)))
                bDispatch = false;
            break;
        case WM_LBUTTONDOWN:
            if (msg.hwnd == hEdit)
                break;
            if (msg.hwnd == m_hWnd) {
                CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
                if (HitTest(pt) == m_nSelected) {
                    bDispatch = false;
                    break;
                }
                // An accepted edit lets the click go on to select or scroll.
                if (!EndEdit(nIndex)) {
                    bDispatch = false;
                    break;
                }
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
                return;
            }
            bDispatch = false;
            if (EndEdit(nIndex))
                return;
            break;
        case WM_NCLBUTTONDOWN:
            if (!EndEdit(nIndex)) {
                bDispatch = false;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            return;
        case WM_LBUTTONUP:
            bDispatch = msg.hwnd == hEdit;
            break;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            bDispatch = false;
            break;
        default:
            break;
        }
        if (bDispatch) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

void CDocTabCtrl::OnRenameEditUpdate()
{
    if (m_edit.GetSafeHwnd() == nullptr || m_nSelected < 0 || m_nSelected >= GetItemCount())
        return;
    CString text;
    m_edit.GetWindowText(text);
    m_items[m_nSelected]->text = text;
    RecalcLayout(6, m_nSelected);
    InvalidateRect(nullptr, FALSE);
}

void CDocTabCtrl::UpdateEditPosition(int nReserved, int nIndex)
{
    if (m_edit.GetSafeHwnd() == nullptr || nIndex < 0 || nIndex >= GetItemCount())
        return;
    CRect rcClient;
    GetTabClientRect(rcClient);
    const int nLimit = rcClient.Width() - ((GetTabStyle() & TSS_BUTTONSAFTER) ? nReserved : 0);
    const CTabItem* pItem = m_items[nIndex];
    CRect rc;
    for (;;) {
        // Room for one more character than typed, so the caret never sits at the edge.
        rc = EditRect(pItem->rcText, TextHeight(pItem->text + "X"));
        if (rc.right <= nLimit)
            break;
        if (m_nSelected > m_nFirstVisible) {
            ++m_nFirstVisible;
            Reposition(nReserved);
            continue;
        }
        rc.right = nLimit;
        break;
    }
    m_edit.MoveWindow(&rc, TRUE);
    DWORD start = 0, end = 0;
    m_edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD length = static_cast<DWORD>(pItem->text.GetLength());
    if (start == end && end == length) {
        // Show the text's start while the caret stays at its end.
        m_edit.SendMessage(EM_SETSEL, 0, 0);
        m_edit.SendMessage(EM_SCROLLCARET);
        m_edit.SendMessage(EM_SETSEL, length, length);
        m_edit.SendMessage(EM_SCROLLCARET);
    }
}
