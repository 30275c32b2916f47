// The tab strip's selection, highlighting and mouse handling: clicks,
// held scroll buttons (timer 1) and tab drags (timer 2).
#include "frame/CDocTabCtrl.h"

#include <algorithm>

namespace {
// Ticks every 100 ms while a scroll button is held; OnTimer steps only after kRepeatDelay has
// passed.
const UINT_PTR kRepeatTimer = 1; // a held scroll button
// First fires 300 ms after a tab is pressed, then every 10 ms while the drag lasts.
const UINT_PTR kDragTimer = 2;   // an armed or running tab drag
// Minimum time between repeated scroll steps. With 100 ms ticks, steps fall at about 0, 300 and
// 600 ms after the press.
const DWORD kRepeatDelay = 250;

bool CtrlDown()
{
    // GetKeyState sets the high bit, making the result negative, while the key is down.
    return GetKeyState(VK_CONTROL) < 0;
}
} // namespace

int CDocTabCtrl::SelectItem(int nIndex, BOOL bByMouse, BOOL bCtrl)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    // The old flag is cleared only when the stored index is still in range.
    if (m_nSelected >= 0 && m_nSelected < GetItemCount())
        m_items[m_nSelected]->selected = FALSE;
    m_nSelected = nIndex;
    m_items[nIndex]->selected = TRUE;
    // A mouse selection scrolls as little as needed to show the tab. Otherwise the tab is put
    // first, and mode 3 pulls earlier tabs back to fill any room after the last one.
    if (bByMouse) {
        RecalcLayout(2, nIndex);
    } else {
        m_nFirstVisible = nIndex;
        RecalcLayout(3, nIndex);
    }
    InvalidateRect(nullptr, FALSE);
    // The result is ignored; without TSS_MULTIHIGHLIGHT the call returns at once.
    HighlightItem(nIndex, bByMouse, bCtrl);
    return 0;
}

int CDocTabCtrl::HighlightItem(int nIndex, BOOL bByMouse, BOOL bCtrl)
{
    if (!(GetTabStyle() & TSS_MULTIHIGHLIGHT))
        return TSE_NOHIGHLIGHTSTYLE;
    if (nIndex < 0 || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    // highlightChanged marks only this call's changes, and only for mouse calls, so
    // ProcessLButtonDown reports exactly these.
    for (int i = 0; i < GetItemCount(); ++i)
        m_items[i]->highlightChanged = FALSE;
    CTabItem* pItem = m_items[nIndex];
    // Ctrl toggles the tab, except the selected one.
    if (bCtrl) {
        if (nIndex != m_nSelected) {
            pItem->highlighted = !pItem->highlighted;
            pItem->highlightChanged = bByMouse;
        }
    } else if (!pItem->highlighted) {
        pItem->highlighted = TRUE;
        pItem->highlightChanged = bByMouse;
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i == nIndex || i == m_nSelected || !m_items[i]->highlighted)
                continue;
            m_items[i]->highlighted = FALSE;
            m_items[i]->highlightChanged = bByMouse;
        }
    }
    if (bByMouse)
        RecalcLayout(2, nIndex);
    InvalidateRect(nullptr, FALSE);
    return 0;
}

int CDocTabCtrl::ProcessLButtonDown(int nCode, UINT nFlags, CPoint point)
{
    // Every press takes capture; OnLButtonUp releases it, or OnTimer does when a drag is dropped.
    SetCapture();
    const DWORD dwStyle = GetTabStyle();
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    static const struct {
        int code, button, mode;
    } kScroll[] = {{TSHT_ONFIRSTBUTTON, btnFirst, 4},
                   {TSHT_ONPREVBUTTON, btnPrev, 0},
                   {TSHT_ONNEXTBUTTON, btnNext, 1},
                   {TSHT_ONLASTBUTTON, btnLast, 5}};
    if (nCode == TSHT_NOWHERE) {
        m_nPressed = TSHT_NOWHERE;
    } else if (nCode == TSHT_ONCLOSEBUTTON) {
        // The parent learns of the close button through NM_CLICK only.
        m_nPressed = nCode;
        m_nButtonState[btnClose] = statePressed;
        RecalcLayout(7, m_nSelected);
        InvalidateRect(nullptr, FALSE);
    } else if (nCode < 0) {
        for (const auto& s : kScroll) {
            if (s.code != nCode)
                continue;
            // A scroll press steps once at once, then repeats through kRepeatTimer.
            m_nPressed = nCode;
            m_nButtonState[s.button] = statePressed;
            RecalcLayout(s.mode, m_nSelected);
            InvalidateRect(nullptr, FALSE);
            m_dwPressTime = GetTickCount();
            SetTimer(kRepeatTimer, 100);
        }
    } else {
        // Moving needs TSS_DRAGMOVE without Ctrl and copying needs TSS_DRAGCOPY with Ctrl, each
        // only with its cursor loaded. The drag starts only when kDragTimer fires, so a quick
        // click never drags.
        const bool bArm = ((dwStyle & TSS_DRAGMOVE) && !bCtrl && m_hMoveCursor != nullptr) ||
                          ((dwStyle & TSS_DRAGCOPY) && bCtrl && m_hCopyCursor != nullptr);
        if (bArm) {
            m_nPressed = nCode;
            m_nDropTarget = TSHT_NOWHERE;
            SetTimer(kDragTimer, 300);
        } else {
            m_nPressed = TSHT_NOWHERE;
        }
        // A Ctrl-click under TSS_MULTIHIGHLIGHT only toggles the highlight and leaves the
        // selection as it is.
        if ((dwStyle & TSS_MULTIHIGHLIGHT) && bCtrl) {
            HighlightItem(nCode, TRUE, TRUE);
        } else {
            // Read before SelectItem changes m_nSelected, so TSN_SELCHANGE goes out only on a real
            // change.
            const bool bWasSelected = nCode == m_nSelected;
            SelectItem(nCode, TRUE, bCtrl);
            if (!bWasSelected)
                NotifyParent(TSN_SELCHANGE, m_nSelected, point);
        }
        // Reports every tab the last HighlightItem call marked, including those unhighlighted to
        // make way for a new one.
        for (int i = 0; i < GetItemCount(); ++i)
            if (m_items[i]->highlightChanged)
                NotifyParent(TSN_HIGHLIGHTCHANGE, i, point);
    }
    return nCode;
}

void CDocTabCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Hit testing comes before the press scrolls the strip, so NM_CLICK names what was under the
    // pointer.
    const int nCode = HitTest(point);
    NotifyParent(NM_CLICK, nCode, point);
    ProcessLButtonDown(nCode, nFlags, point);
    Default();
}

void CDocTabCtrl::OnRButtonDown(UINT, CPoint point)
{
    NotifyParent(NM_RCLICK, HitTest(point), point);
    Default();
}

void CDocTabCtrl::OnRButtonDblClk(UINT, CPoint point)
{
    NotifyParent(NM_RDBLCLK, HitTest(point), point);
    Default();
}

void CDocTabCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int r = ProcessLButtonDown(HitTest(point), nFlags, point);
    // For a tab, the double click cancels any armed drag. It opens the editor only if the same tab
    // is still under the pointer after selecting may have scrolled the strip.
    if (r >= 0) {
        m_nPressed = TSHT_NOWHERE;
        if (HitTest(point) == r)
            EditLabel(r, TRUE);
    }
    NotifyParent(NM_DBLCLK, HitTest(point), point);
    Default();
}

void CDocTabCtrl::ResetButtons()
{
    bool bAny = false;
    for (int& state : m_nButtonState) {
        if (state != stateHidden) {
            state = stateNormal;
            bAny = true;
        }
    }
    // The repeat timer is stopped only when some button is shown.
    if (!bAny)
        return;
    InvalidateRect(nullptr, FALSE);
    KillTimer(kRepeatTimer);
}

void CDocTabCtrl::OnLButtonUp(UINT, CPoint)
{
    ResetButtons();
    // A drop happens only when the cursor set by the drag timer still matches the Ctrl key: the
    // copy cursor with Ctrl down, or the move cursor with Ctrl up.
    if (m_nPressed >= 0) {
        HCURSOR hCursor = GetCursor();
        if (hCursor != nullptr && hCursor == m_hCopyCursor && CtrlDown())
            CopyItem(m_nPressed, m_nDropTarget, TRUE);
        else if (hCursor != nullptr && hCursor == m_hMoveCursor && !CtrlDown())
            MoveItem(m_nPressed, m_nDropTarget, TRUE);
    }
    // The drag timer keeps running; its next tick finds m_nPressed below zero and kills itself.
    m_nPressed = TSHT_NOWHERE;
    m_nDropTarget = TSHT_NOWHERE;
    ReleaseCapture();
}

void CDocTabCtrl::OnMouseLeave()
{
    // Leaving the window ends hot and pressed looks and stops repeated scrolling.
    ResetButtons();
}

void CDocTabCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    // TME_LEAVE tracking ends with each leave message, so it is requested again on every move.
    TrackMouseEvent(&tme);
    const int nCode = HitTest(point);
    static const struct {
        int code, button;
    } kButtons[] = {{TSHT_ONFIRSTBUTTON, btnFirst},
                    {TSHT_ONPREVBUTTON, btnPrev},
                    {TSHT_ONNEXTBUTTON, btnNext},
                    {TSHT_ONLASTBUTTON, btnLast},
                    {TSHT_ONCLOSEBUTTON, btnClose}};
    for (const auto& b : kButtons) {
        int& state = m_nButtonState[b.button];
        if (state == stateHidden)
            continue;
        // A button is pressed only over the button that was pressed, and hot only when hovered
        // with nothing pressed and no left button held. A held scroll button moved off turns
        // normal, so repeating pauses until the pointer returns.
        int next = stateNormal;
        if (nCode == b.code && m_nPressed == b.code)
            next = statePressed;
        else if (nCode == b.code && m_nPressed == TSHT_NOWHERE && !(nFlags & MK_LBUTTON))
            next = stateHot;
        if (next != state) {
            state = next;
            InvalidateRect(nullptr, FALSE);
        }
    }
    // Drop tracking begins only after kDragTimer has set a drop target.
    if (m_nPressed >= 0 && m_nDropTarget >= 0)
        TrackDrop(ToStripFrame(point));
}

void CDocTabCtrl::TrackDrop(CPoint ptFrame)
{
    int L, T;
    GetStripFrame(L, T);
    const int nCount = GetItemCount();
    if (nCount == 0)
        return;
    // The target may equal the count, meaning after the last tab, so it is clamped for the lookup
    // and never exceeds the count after the increments below.
    m_nDropTarget = std::min(m_nDropTarget, nCount - 1);
    const CTabItem* pItem = m_items[m_nDropTarget];
    // The zone is the label widened by T/4 on each side. For example, T = 20 and a label at
    // 110..170 give 105..175, so a pointer at 180 moves the target one tab on. Each mouse move
    // moves it at most one tab.
    const int a = pItem->rcText.left - T / 4;
    const int b = pItem->rcText.right + T / 4;
    // A drop target equal to the count means after the last tab.
    if (ptFrame.x >= L) {
        ++m_nDropTarget;
        RecalcLayout(1, std::min(m_nDropTarget, nCount - 1));
    } else if (ptFrame.x >= b) {
        ++m_nDropTarget;
        RecalcLayout(2, std::min(m_nDropTarget, nCount - 1));
    } else if (ptFrame.x < a) {
        if (m_nDropTarget > 0)
            --m_nDropTarget;
        RecalcLayout(2, m_nDropTarget);
    } else {
        return;
    }
    InvalidateRect(nullptr, FALSE);
}

void CDocTabCtrl::OnTimer(UINT_PTR nIDEvent)
{
    Default();
    if (nIDEvent == kRepeatTimer) {
        static const struct {
            int button, mode;
        } kScroll[] = {{btnFirst, 4}, {btnPrev, 0}, {btnNext, 1}, {btnLast, 5}};
        for (const auto& s : kScroll) {
            // The first pressed scroll button repeats its mode once kRepeatDelay has passed since
            // the last step.
            if (m_nButtonState[s.button] == statePressed && GetTickCount() - m_dwPressTime >= kRepeatDelay) {
                RecalcLayout(s.mode, m_nSelected);
                InvalidateRect(nullptr, FALSE);
                m_dwPressTime = GetTickCount();
                break;
            }
        }
    } else if (nIDEvent == kDragTimer) {
        // The timer stops itself on each tick and restarts at 10 ms only while a tab press lasts.
        KillTimer(kDragTimer);
        if (m_nPressed < 0)
            return;
        // The first tick after the 300 ms arming delay makes the pressed tab the drop target,
        // which enables TrackDrop.
        if (m_nDropTarget == TSHT_NOWHERE)
            m_nDropTarget = m_nPressed;
        SetTimer(kDragTimer, 10);
        const DWORD dwStyle = GetTabStyle();
        // The cursor is set again on every tick and follows the Ctrl key. When the key matches no
        // enabled drag style, the press is dropped and capture released.
        if ((dwStyle & TSS_DRAGCOPY) && CtrlDown()) {
            SetCursor(m_hCopyCursor);
        } else if ((dwStyle & TSS_DRAGMOVE) && !CtrlDown()) {
            SetCursor(m_hMoveCursor);
        } else {
            m_nPressed = TSHT_NOWHERE;
            ReleaseCapture();
        }
        InvalidateRect(nullptr, FALSE);
    }
}
