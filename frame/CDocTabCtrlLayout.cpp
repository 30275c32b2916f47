// The tab strip's layout: measuring labels, placing tabs behind the first
// visible one, the scroll modes and hit testing. Everything here works in
// the strip frame (see CDocTabCtrl.h).
#include "frame/CDocTabCtrl.h"

#include "framework/CClientDC.h"

#include <algorithm>
#include <vector>

// Reports the strip's own axes: L is its length along the tabs and T its thickness. For a vertical
// strip these are the client height and width, so each layout sum below is written once for both
// orientations.
void CDocTabCtrl::GetStripFrame(int& L, int& T) const
{
    CRect rc;
    GetTabClientRect(rc);
    L = IsVertical() ? rc.Height() : rc.Width();
    T = IsVertical() ? rc.Width() : rc.Height();
}

CPoint CDocTabCtrl::ToStripFrame(CPoint point) const
{
    if (!IsVertical())
        return point;
    CRect rc;
    GetTabClientRect(rc);
    // Frame x counts up from the window's bottom edge and frame y is the window x. For example, in
    // a 200-pixel-high client the window point (5, 30) becomes frame (170, 5).
    return CPoint(rc.Height() - point.y, point.x);
}

CRect CDocTabCtrl::ToWindow(const CRect& rcFrame) const
{
    if (!IsVertical() || rcFrame.IsRectEmpty())
        return rcFrame;
    // An area along a vertical strip spans its whole thickness.
    CRect rc;
    GetTabClientRect(rc);
    // The direction reverses because the frame starts at the bottom: frame span 10..40 in a
    // 200-high client becomes window rows 160..190.
    return CRect(0, rc.Height() - rcFrame.right, rc.Width(), rc.Height() - rcFrame.left);
}

int CDocTabCtrl::MeasureLabel(CDC* pDC, const CString& strLabel) const
{
    CRect rc(0, 0, 0, 0);
    // With DT_CALCRECT, DrawText only sizes the rectangle and returns the text height; a zero
    // return means failure, so that label counts as zero width.
    if (pDC->DrawText(strLabel, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX) <= 0)
        return 0;
    return std::max(0, rc.Width());
}

int CDocTabCtrl::MeasureItems()
{
    const int nCount = GetItemCount();
    if (nCount == 0)
        return 0;
    int L, T;
    GetStripFrame(L, T);
    // Labels are measured in the bold font of the selected tab.
    CDC dc;
    // Without a window handle a memory DC is used for measuring. Each kind is freed by its
    // matching call below, after the wrapper lets go of the handle.
    HDC hdc = m_hWnd != nullptr ? ::GetDC(m_hWnd) : ::CreateCompatibleDC(nullptr);
    dc.Attach(hdc);
    CFont* pOld = dc.SelectObject(&m_fontBold);
    std::vector<int> widths(nCount);
    for (int i = 0; i < nCount; ++i)
        widths[i] = MeasureLabel(&dc, m_items[i]->text);
    dc.SelectObject(pOld);
    dc.Detach();
    if (m_hWnd != nullptr)
        ::ReleaseDC(m_hWnd, hdc);
    else
        ::DeleteDC(hdc);
    // Under TSS_FIXEDWIDTH every label takes the widest width. The vector is not empty here
    // because an empty list returned early, so max_element can be dereferenced.
    if (GetTabStyle() & TSS_FIXEDWIDTH)
        std::fill(widths.begin(), widths.end(), *std::max_element(widths.begin(), widths.end()));

    const int top = IsTop() ? 0 : 1;
    const int bottom = IsTop() ? T - 2 : T - 1;
    int x = 0;
    for (int i = 0; i < nCount; ++i) {
        CTabItem* pItem = m_items[i];
        const int w = widths[i];
        // Each tab is T + w + 4 long and its label area starts T/2 in. The next tab begins T/2
        // before this one ends, so neighbours overlap by T/2. For example, T = 20 and w = 50 give
        // outer 0..74, text 10..64, and the next tab starts at 64. These rects are unscrolled;
        // PositionItems shifts them.
        pItem->rcOuter.SetRect(x, top, x + T + w + 4, bottom);
        pItem->rcText.SetRect(x + T / 2, top, x + T / 2 + w + 4, bottom);
        x += pItem->rcOuter.Width() - T / 2;
    }
    // The last tab's right edge is the total length the tabs need, which RecalcLayout compares
    // with the room available.
    return m_items[nCount - 1]->rcOuter.right;
}

int CDocTabCtrl::GetStartOffset(int nReserved) const
{
    // With the buttons before the tabs, the tabs start after the reserved area. With
    // TSS_BUTTONSAFTER they start at 0, and GetEndLimit cuts the room at the end instead.
    return (GetTabStyle() & TSS_BUTTONSAFTER) ? 0 : nReserved;
}

int CDocTabCtrl::GetEndLimit(int nReserved) const
{
    int L, T;
    GetStripFrame(L, T);
    return (GetTabStyle() & TSS_BUTTONSAFTER) ? L - nReserved : L;
}

void CDocTabCtrl::PositionItems(int nReserved)
{
    int L, T;
    GetStripFrame(L, T);
    const DWORD dwStyle = GetTabStyle();
    const int B = T - 3;
    const int nLimit = GetEndLimit(nReserved);
    const int nCount = GetItemCount();
    const int f = m_nFirstVisible;
    // o gathers the shift. Each tab before the first visible one subtracts its advance (its length
    // minus the T/2 overlap), so tab m_nFirstVisible lands exactly on the start offset. For
    // example, advances of 64 and 54 before tab 2 with offset 0 give o = -118, moving tab 2 from
    // 118 to 0.
    int o = GetStartOffset(nReserved);
    for (int i = 0; i < nCount; ++i) {
        CTabItem* pItem = m_items[i];
        // Tabs two or more places before the first visible one are not drawn, and their empty
        // label rect gives them an empty tool tip area.
        if (i < f - 1) {
            pItem->shape = CTabItem::shapeHidden;
            o += T / 2 - pItem->rcOuter.Width();
            pItem->rcText.SetRectEmpty();
        } else if (i == f - 1) {
            pItem->shape = pItem->selected ? CTabItem::shapeSelectedEnd : CTabItem::shapeEnd;
            o += T / 2 - pItem->rcOuter.Width();
            pItem->rcOuter.SetRect(0, 1, T / 2, T - 1);
            if (!(dwStyle & TSS_BUTTONSAFTER)) {
                int n = ((dwStyle & TSS_FOURBUTTONS) ? 4 : 2) + ((dwStyle & TSS_CLOSEBUTTON) ? 1 : 0);
                pItem->rcOuter.OffsetRect(B * n + 3, 0);
            }
            pItem->rcText.SetRectEmpty();
        } else {
            // Only the selected tab and the last tab are drawn in front; RecalcLayout mode 2
            // scrolls only for such tabs.
            pItem->shape =
                (pItem->selected || i == nCount - 1) ? CTabItem::shapeInFront : CTabItem::shapeUnderNeighbour;
            pItem->rcOuter.OffsetRect(o, 0);
            pItem->rcText.OffsetRect(o, 0);
        }
        pItem->UpdateRegion(IsTop());
        // The tab's tool tip answers over its label, up to the buttons.
        CRect rcTool = pItem->rcText;
        // For example, with the limit at 300 a label spanning 280..340 answers over 280..300, and
        // one starting at 300 or later gets an empty area.
        if (rcTool.left >= nLimit)
            rcTool.SetRectEmpty();
        else
            rcTool.right = std::min<LONG>(rcTool.right, nLimit);
        // Tabs use tool id index + 1; the buttons use their hit codes in SetButtonToolRects.
        SetToolRect(i + 1, ToWindow(rcTool));
    }
}

CRect CDocTabCtrl::GetButtonRect(int nHitCode) const
{
    int L, T;
    GetStripFrame(L, T);
    const int B = T - 3;
    // c is the close button's length, zero when it is hidden, so the scroll buttons then start at
    // the strip's end.
    const int c = m_nButtonState[btnClose] != stateHidden ? B : 0;
    const bool bAfter = (GetTabStyle() & TSS_BUTTONSAFTER) != 0;
    const bool bFour = m_nButtonState[btnFirst] != stateHidden;
    // Left and right ends along the strip; every button spans the thickness.
    int l = 0, r = 0;
    // Each button is B = T - 3 long. For example, T = 20 (B = 17) with the close button and four
    // scroll buttons first gives close 0..18, first 17..35, prev 35..52, next 52..70 and last
    // 70..88. The set ends at 88 = 5 * B + 3, the room RecalcLayout reserves. After the tabs, the
    // scroll buttons keep this order, ending c short of L, and the close button comes last.
    switch (nHitCode) {
    case TSHT_ONCLOSEBUTTON:
        l = bAfter ? L - B - 1 : 0;
        r = bAfter ? L : B + 1;
        break;
    case TSHT_ONFIRSTBUTTON:
        l = bAfter ? L - c - 4 * B - 3 : c;
        r = bAfter ? L - c - 3 * B - 2 : c + B + 1;
        break;
    case TSHT_ONPREVBUTTON:
        if (bFour) {
            l = bAfter ? L - c - 3 * B - 2 : c + B + 1;
            r = bAfter ? L - c - 2 * B - 1 : c + 2 * B + 1;
        } else {
            l = bAfter ? L - c - 2 * B - 3 : c;
            r = bAfter ? L - c - B - 1 : c + B + 1;
        }
        break;
    case TSHT_ONNEXTBUTTON:
        if (bFour) {
            l = bAfter ? L - c - 2 * B - 1 : c + 2 * B + 1;
            r = bAfter ? L - c - B - 1 : c + 3 * B + 2;
        } else {
            l = bAfter ? L - c - B - 1 : c + B + 1;
            r = bAfter ? L - c : c + 2 * B + 3;
        }
        break;
    case TSHT_ONLASTBUTTON:
        l = bAfter ? L - c - B - 1 : c + 3 * B + 2;
        r = bAfter ? L - c : c + 4 * B + 3;
        break;
    // Any other code has no button and gets an empty rect.
    default:
        return CRect(0, 0, 0, 0);
    }
    return CRect(l, 0, r, T);
}

int CDocTabCtrl::HitTest(CPoint point) const
{
    const CPoint pt = ToStripFrame(point);
    static const struct {
        int code, button;
    } kButtons[] = {{TSHT_ONCLOSEBUTTON, btnClose},
                    {TSHT_ONFIRSTBUTTON, btnFirst},
                    {TSHT_ONPREVBUTTON, btnPrev},
                    {TSHT_ONNEXTBUTTON, btnNext},
                    {TSHT_ONLASTBUTTON, btnLast}};
    // Buttons are tested before tabs because they are painted over the tab parts beneath them.
    // Among tabs, the lowest index whose region holds the point wins.
    for (const auto& b : kButtons)
        if (m_nButtonState[b.button] != stateHidden && GetButtonRect(b.code).PtInRect(pt))
            return b.code;
    for (int i = 0; i < GetItemCount(); ++i) {
        const CTabItem* pItem = m_items[i];
        if (pItem->shape != CTabItem::shapeHidden && pItem->rgn.GetSafeHandle() != nullptr &&
            pItem->rgn.PtInRegion(pt))
            return i;
    }
    return TSHT_NOWHERE;
}

void CDocTabCtrl::SetButtonToolRects(bool bScrollButtons)
{
    static const struct {
        int code, button;
    } kButtons[] = {{TSHT_ONFIRSTBUTTON, btnFirst},
                    {TSHT_ONPREVBUTTON, btnPrev},
                    {TSHT_ONNEXTBUTTON, btnNext},
                    {TSHT_ONLASTBUTTON, btnLast},
                    {TSHT_ONCLOSEBUTTON, btnClose}};
    for (const auto& b : kButtons) {
        // Without TSS_CLOSEBUTTON the close button's tool area is left untouched.
        if (b.code == TSHT_ONCLOSEBUTTON && !(GetTabStyle() & TSS_CLOSEBUTTON))
            continue;
        // A false bScrollButtons clears every scroll button's tool area whatever its state; the
        // close button depends only on its own state.
        bool bShown =
            m_nButtonState[b.button] != stateHidden && (bScrollButtons || b.code == TSHT_ONCLOSEBUTTON);
        SetToolRect(b.code, bShown ? ToWindow(GetButtonRect(b.code)) : CRect(0, 0, 0, 0));
    }
}

void CDocTabCtrl::Reposition(int nReserved)
{
    // Measuring again is needed because PositionItems shifts in place. This is the call to use
    // whenever m_nFirstVisible changes after tabs were placed.
    MeasureItems();
    PositionItems(nReserved);
}

void CDocTabCtrl::RecalcLayout(int nMode, int nIndex)
{
    int L, T;
    GetStripFrame(L, T);
    const DWORD dwStyle = GetTabStyle();
    const int B = T - 3;
    int nSlots = 0;
    int K = 0;
    if (dwStyle & TSS_CLOSEBUTTON) {
        nSlots = 1;
        // K is the room the close button alone takes. The button is revived from hidden, but a
        // pressed or hot state is kept.
        K = B + 3;
        if (m_nButtonState[btnClose] == stateHidden)
            m_nButtonState[btnClose] = stateNormal;
    } else {
        m_nButtonState[btnClose] = stateHidden;
    }
    const int nCount = GetItemCount();
    const int total = MeasureItems();

    // The scroll buttons are dropped when there are fewer than two tabs or all tabs fit beside the
    // close button. For example, L = 400 and B = 17 give K = 20, so tabs totalling up to 380 fit.
    if ((dwStyle & TSS_AUTOHIDEBUTTONS) && (nCount < 2 || total <= L - K)) {
        for (int b : {btnPrev, btnNext, btnFirst, btnLast})
            m_nButtonState[b] = stateHidden;
        m_nFirstVisible = 0;
        PositionItems(K);
        if (nMode == 6)
            UpdateEditPosition(0, nIndex);
        SetButtonToolRects(false);
        return;
    }

    // Buttons are only revived from hidden, so a pressed state survives the relayout each repeated
    // scroll step makes; OnTimer looks for that state.
    for (int b : {btnPrev, btnNext})
        if (m_nButtonState[b] == stateHidden)
            m_nButtonState[b] = stateNormal;
    if (dwStyle & TSS_FOURBUTTONS) {
        for (int b : {btnFirst, btnLast})
            if (m_nButtonState[b] == stateHidden)
                m_nButtonState[b] = stateNormal;
        nSlots += 4;
    } else {
        m_nButtonState[btnFirst] = m_nButtonState[btnLast] = stateHidden;
        nSlots += 2;
    }
    // Tool areas are set before the empty-list return, so the buttons answer even with no tabs.
    SetButtonToolRects(true);
    if (nCount == 0)
        return;

    // R matches the button layout in GetButtonRect: close plus four scroll buttons with B = 17
    // give 5 * 17 + 3 = 88.
    const int R = nSlots * B + 3;
    const int A = GetEndLimit(R);
    const CTabItem* pLast = m_items[nCount - 1];
    switch (nMode) {
    case 0: // previous button
        PositionItems(R);
        if (m_nFirstVisible > 0) {
            --m_nFirstVisible;
            Reposition(R);
        }
        break;
    case 1: // next button, or a drag past the end
        PositionItems(R);
        // Steps on only while the last tab still runs past the limit, and never beyond the last
        // tab.
        if (pLast->rcOuter.right > A && m_nFirstVisible != nCount - 1) {
            ++m_nFirstVisible;
            Reposition(R);
        }
        break;
    case 2: { // make the index visible
        PositionItems(R);
        if (nIndex < 0 || nIndex >= nCount)
            break;
        const CTabItem* pItem = m_items[nIndex];
        // nIndex is the end piece just before the first visible tab, so one step back shows it
        // whole.
        if (pItem->shape == CTabItem::shapeSelectedEnd || pItem->shape == CTabItem::shapeEnd) {
            --m_nFirstVisible;
            Reposition(R);
            break;
        }
        // Each step re-places the tabs, so pItem's rects are read again. The loop stops once the
        // tab fits before the limit, reaches the start offset or becomes first visible.
        while (m_nFirstVisible < nIndex && pItem->shape == CTabItem::shapeInFront &&
               pItem->rcOuter.right > A && pItem->rcOuter.left > GetStartOffset(R)) {
            ++m_nFirstVisible;
            Reposition(R);
        }
        break;
    }
    case 4: // first button
        m_nFirstVisible = 0;
        Reposition(R);
        break;
    case 5: // last button
        // Jumps to the last tab; PullBack then brings earlier tabs back until the room is filled.
        m_nFirstVisible = nCount - 1;
        PullBack(R, A);
        break;
    case 6: // the rename edit follows its text
        PositionItems(R);
        UpdateEditPosition(R, nIndex);
        break;
    case 7: // close button
        Reposition(R);
        break;
    default: // 3: keep the view after a size, text or list change
        PullBack(R, A);
        break;
    }
}

// Brings the first visible tab back as far as it can go while the last tab
// still ends before the limit, so that no room is wasted after the last tab.
void CDocTabCtrl::PullBack(int nReserved, int nLimit)
{
    const int nCount = GetItemCount();
    // Clamps an index left over from a longer list. nCount is at least 1 here, since RecalcLayout
    // returns on an empty list before calling this.
    if (m_nFirstVisible > nCount - 1)
        m_nFirstVisible = std::max(0, nCount - 1);
    PositionItems(nReserved);
    const CTabItem* pLast = m_items[nCount - 1];
    bool bChanged = false;
    while (m_nFirstVisible >= 0) {
        // If the last tab reaches the limit before any step, the current placing stands. Otherwise
        // the step that made it reach the limit is undone below.
        if (pLast->rcOuter.right >= nLimit) {
            if (!bChanged)
                return;
            break;
        }
        // At -1 there is no Reposition; the loop ends and the increment below gives 0.
        --m_nFirstVisible;
        bChanged = true;
        if (m_nFirstVisible >= 0)
            Reposition(nReserved);
    }
    // For example, first visible 3 with the limit at 300 and the last tab ending at 200: stepping
    // to 2 gives 260, still short; stepping to 1 gives 320, so the loop breaks and this returns to
    // 2.
    ++m_nFirstVisible;
    Reposition(nReserved);
}
