/*
 * Creates the system LISTBOX class and reads item text into a CString sized from the item's
 * reported length. Routes the owner-draw messages its parent passes back to the virtual DrawItem
 * and MeasureItem, whose defaults do nothing.
 */
#include "framework/CListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // The length is fetched first so that the buffer holds the whole item. An invalid index leaves
    // the string empty.
    int nLen = GetTextLen(nIndex);
    if (nLen == LB_ERR) {
        rString.Empty();
        return;
    }
    int nGot = static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(rString.GetBufferSetLength(nLen))));
    // A failed read releases the buffer at length 0, giving an empty string rather than stale
    // bytes.
    rString.ReleaseBuffer(nGot == LB_ERR ? 0 : nGot);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    DWORD dw = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELONG(pt.x, pt.y)));
    // A nonzero high word means the point is outside the items, and the low word is then the
    // nearest item.
    bOutside = HIWORD(dw);
    return LOWORD(dw);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // Draw and measure messages are reported as handled. Every other message goes to CWnd.
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
