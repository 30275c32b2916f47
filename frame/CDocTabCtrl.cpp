/*
 * The tab strip's item list, tool tips, notifications and docking. Tabs are heap CTabItem records
 * owned in display order by m_items, and every change to them adjusts m_nSelected, moves tool tips
 * to the tabs' new indexes, redoes the layout and repaints. The tool tip window is made only when
 * first needed: until then tip texts wait in the items and m_strButtonTips, and layout rectangles
 * in m_toolRects. Changes the parent must hear of go out as WM_NOTIFY with an NMTABSTRIP. Without
 * a window, the style and size come from SetDetachedLayout instead.
 */
#include "frame/CDocTabCtrl.h"

#include "framework/AfxInstance.h"
#include "framework/AfxText.h"
#include "framework/CException.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CDocTabCtrl, CWnd)

namespace {
const char kClassName[] = "CDocTabCtrl";

// The tool id of a tab or button (buttons keep their negative hit codes).
UINT_PTR ToolId(int nIndexOrCode)
{
    // Widening through INT_PTR keeps a button's negative code negative, so its id never meets a
    // tab's id, which callers give as index plus one (tab 0 is tool 1).
    return static_cast<UINT_PTR>(static_cast<INT_PTR>(nIndexOrCode));
}

} // namespace

// SetControlFont falls back to this record when a font cannot be made from the one it is given.
const LOGFONTA CDocTabCtrl::s_lfDefault = {14,
                                           0,
                                           0,
                                           0,
                                           FW_NORMAL,
                                           FALSE,
                                           FALSE,
                                           FALSE,
                                           DEFAULT_CHARSET,
                                           OUT_STRING_PRECIS,
                                           CLIP_CHARACTER_PRECIS,
                                           DEFAULT_QUALITY,
                                           0,
                                           "Microsoft Sans Serif"};

BEGIN_MESSAGE_MAP(CDocTabCtrl, CWnd)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSELEAVE()
ON_WM_THEMECHANGED()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_EN_UPDATE(1, OnRenameEditUpdate)
ON_WM_RBUTTONDBLCLK()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDocTabCtrl::CDocTabCtrl()
{
    // The class must exist before Create names it.
    RegisterWindowClass();
    SetControlFont(s_lfDefault, FALSE);
    CreateGlyphStrip();
}

CDocTabCtrl::~CDocTabCtrl()
{
    // Child windows go before the strip's own window; the items are owned, so they are deleted
    // here.
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.DestroyWindow();
    if (m_tooltip.GetSafeHwnd() != nullptr)
        m_tooltip.DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete m_items[i];
    m_items.RemoveAll();
    FreeThemeImages();
    if (m_hMoveCursor != nullptr)
        DestroyCursor(m_hMoveCursor);
    if (m_hCopyCursor != nullptr)
        DestroyCursor(m_hCopyCursor);
}

void CDocTabCtrl::RegisterWindowClass()
{
    WNDCLASSA wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    // A class already registered by an earlier strip is reused, so only the first construction
    // registers it; failure to register throws.
    if (GetClassInfoA(hInst, kClassName, &wc))
        return;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc))
        AfxThrowResourceException();
}

BOOL CDocTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(kClassName, "", dwStyle, rect, pParentWnd, nID);
}

void CDocTabCtrl::PreSubclassWindow()
{
    OnThemeChanged();
    // The strip then does not paint over its child windows, such as the rename edit.
    ModifyStyle(0, WS_CLIPCHILDREN);
    RecalcLayout(3, m_nSelected);
    CWnd::PreSubclassWindow();
}

void CDocTabCtrl::SetControlFont(const LOGFONTA& lf, BOOL bRedraw)
{
    m_font.DeleteObject();
    m_fontBold.DeleteObject();
    LOGFONTA bold = lf;
    // When the given font cannot be made, both fonts come from the default record, so the bold
    // font always matches the normal one apart from weight.
    if (!m_font.CreateFontIndirect(&lf)) {
        m_font.CreateFontIndirect(&s_lfDefault);
        bold = s_lfDefault;
    }
    bold.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&bold);
    if (bRedraw) {
        RecalcLayout(3, m_nSelected);
        Invalidate(TRUE);
    }
}

CString CDocTabCtrl::GetItemText(int nIndex) const
{
    const CTabItem* pItem = GetItem(nIndex);
    return pItem != nullptr ? pItem->text : CString();
}

CDocTabCtrl::ButtonState CDocTabCtrl::GetButtonState(int nHitCode) const
{
    static const int kButton[] = {btnFirst, btnPrev, btnNext, btnLast, btnClose};
    // Only hit codes -1..-5 are buttons. The table maps code c to index -c-1: for example
    // TSHT_ONNEXTBUTTON (-3) gives index 2, btnNext. The table's order is not the order of the
    // button enum.
    if (nHitCode > TSHT_ONFIRSTBUTTON || nHitCode < TSHT_ONCLOSEBUTTON)
        return stateHidden;
    return static_cast<ButtonState>(m_nButtonState[kButton[-nHitCode - 1]]);
}

int CDocTabCtrl::InsertItem(int nIndex, CString strLabel, DWORD dwData)
{
    const int nCount = GetItemCount();
    if (nIndex < 0 || nIndex > nCount)
        return TSE_BADINDEX;
    // Too long a label is refused here, whereas SetItemText cuts it.
    if (strLabel.GetLength() > maxInsertLabel)
        return TSE_TEXTTOOLONG;
    m_items.InsertAt(nIndex, new CTabItem(strLabel, dwData));
    // Inserting at or before the selected tab moves the selection right with it: with tab 2
    // selected, an insert at 1 leaves tab 3 selected. With no selection (-1) nothing changes.
    if (m_nSelected >= nIndex)
        ++m_nSelected;
    // Every tab from nIndex on has moved one place, so its tool id changes.
    SyncTabTools(nIndex, nCount);
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
    return nIndex;
}

int CDocTabCtrl::DeleteItem(int nIndex)
{
    const int nCount = GetItemCount();
    if (nIndex < 0 || nIndex >= nCount)
        return TSE_BADINDEX;
    // Example with four tabs: deleting the selected tab 3 selects tab 2. Deleting the selected tab
    // 1 marks tab 2, which after removal sits at index 1, so m_nSelected keeps its value.
    if (nCount == 1) {
        m_nSelected = -1;
    } else if (nIndex == m_nSelected) {
        // The right neighbour moves into the selected place; the last tab
        // hands the selection to its left neighbour.
        if (nIndex == nCount - 1) {
            --m_nSelected;
            m_items[m_nSelected]->selected = TRUE;
        } else {
            m_items[nIndex + 1]->selected = TRUE;
        }
    } else if (nIndex < m_nSelected) {
        --m_nSelected;
    }
    delete m_items[nIndex];
    m_items.RemoveAt(nIndex);
    SyncTabTools(nIndex, nCount);
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
    return 0;
}

int CDocTabCtrl::MoveItem(int nFrom, int nTo, BOOL bNotify)
{
    const int nCount = GetItemCount();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount)
        return TSE_BADINDEX;
    // nTo is an insertion point counted before removal, so nFrom and nFrom + 1 leave the order
    // unchanged. Moving tab 1 to 4 among five tabs removes it, lowers nTo to 3 and puts it at
    // index 3.
    if (nTo == nFrom || nTo == nFrom + 1)
        return nFrom;
    CTabItem* pItem = m_items[nFrom];
    m_items.RemoveAt(nFrom);
    if (nTo > nFrom)
        --nTo;
    m_items.InsertAt(nTo, pItem);
    // The moved tab ends as the only tab marked selected.
    for (int i = 0; i < nCount; ++i)
        m_items[i]->selected = FALSE;
    pItem->selected = TRUE;
    m_nSelected = nTo;
    // Every tab between the two places has shifted.
    SyncTabTools(std::min(nFrom, nTo), nCount);
    RecalcLayout(2, nTo);
    InvalidateRect(nullptr, FALSE);
    if (bNotify)
        NotifyParent(TSN_ITEMMOVE, nTo, CPoint(0, 0));
    return nTo;
}

int CDocTabCtrl::CopyItem(int nFrom, int nTo, BOOL bNotify)
{
    const int nCount = GetItemCount();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount)
        return TSE_BADINDEX;
    // InsertItem refuses a copy label over 29 bytes; then nNew is negative and nothing is selected
    // or notified.
    int nNew = InsertItem(nTo, MakeCopyLabel(m_items[nFrom]->text), m_items[nFrom]->data);
    if (nNew >= 0) {
        SetCurSel(nNew);
        if (bNotify)
            NotifyParent(TSN_ITEMCOPY, nNew, CPoint(0, 0));
    }
    return nNew;
}

CString CDocTabCtrl::MakeCopyLabel(const CString& strSource) const
{
    const int n = strSource.GetLength();
    const auto at = [&](int i) { return strSource.GetAt(i); };
    const auto digit = [](char ch, char low) { return ch >= low && ch <= '9'; };
    // Digits, parentheses and blanks never occur as trail bytes in GBK, so
    // the byte tests below cannot match inside a double-byte character.
    int base = -1;
    // A trailing number counts only as "(2)".."(9)" or as "(10)".."(99)". For example, "Map(3)"
    // gives base 3, so the candidates are "Map(2)", "Map(3)" (taken by the source itself),
    // "Map(4)"...
    if (n >= 4 && at(n - 1) == ')') {
        if (digit(at(n - 2), '2') && at(n - 3) == '(')
            base = n - 3;
        else if (digit(at(n - 3), '1') && digit(at(n - 2), '0') && at(n - 4) == '(')
            base = n - 4;
    }
    // The loop ends because there are finitely many tabs. With tabs "Plan" and "Plan (2)", a copy
    // of "Plan" gets "Plan (3)".
    for (int k = 2;; ++k) {
        CString candidate;
        if (base >= 0)
            candidate.Format("%s(%d)", static_cast<LPCSTR>(strSource.Left(base)), k);
        else
            candidate.Format("%s (%d)", static_cast<LPCSTR>(strSource), k);
        bool taken = false;
        for (int i = 0; i < GetItemCount() && !taken; ++i)
            taken = std::strcmp(m_items[i]->text, candidate) == 0;
        if (!taken)
            return candidate;
    }
}

int CDocTabCtrl::SetCurSel(int nIndex)
{
    return SelectItem(nIndex, FALSE, FALSE);
}

int CDocTabCtrl::SetItemText(int nIndex, CString strLabel)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    // The label record of a tab holds 31 bytes; the whole name stays in the tool tip.
    char label[maxLabelBytes + 1];
    AfxCopyText(label, sizeof(label), strLabel);
    m_items[nIndex]->text = label;
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
    return 0;
}

int CDocTabCtrl::GetItemData(int nIndex, DWORD& dwData) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    dwData = m_items[nIndex]->data;
    return 0;
}

int CDocTabCtrl::SetItemTooltipText(int nIndex, CString strText)
{
    if (!(GetTabStyle() & TSS_TOOLTIPS))
        return TSE_NOTOOLTIPSTYLE;
    // Valid indexes run from -5 (close button) to count - 1; TSHT_NOWHERE is refused.
    if (nIndex < TSHT_ONCLOSEBUTTON || nIndex >= GetItemCount())
        return TSE_BADINDEX;
    if (m_hWnd == nullptr)
        return TSE_TOOLTIPFAILED;
    UINT_PTR id;
    if (nIndex >= 0) {
        m_items[nIndex]->tooltip = strText;
        id = ToolId(nIndex + 1);
    } else {
        m_strButtonTips[-nIndex - 1] = strText;
        id = ToolId(nIndex);
    }
    // Before the tool tip window exists, only the text is kept. The empty rectangle is replaced by
    // the one the layout gives through SetToolRect.
    if (m_tooltip.GetSafeHwnd() != nullptr) {
        CRect rcEmpty(0, 0, 0, 0);
        m_tooltip.DelTool(this, id);
        m_tooltip.AddTool(this, strText, &rcEmpty, id);
    }
    RecalcLayout(3, m_nSelected);
    InvalidateRect(nullptr, FALSE);
    return 0;
}

CString CDocTabCtrl::GetItemTooltipText(int nIndex) const
{
    if (nIndex >= 0)
        return nIndex < GetItemCount() ? m_items[nIndex]->tooltip : CString();
    return nIndex >= TSHT_ONCLOSEBUTTON ? m_strButtonTips[-nIndex - 1] : CString();
}

void CDocTabCtrl::SyncTabTools(int nFirst, int nOldCount)
{
    if (m_tooltip.GetSafeHwnd() == nullptr)
        return;
    const int nCount = GetItemCount();
    CRect rcEmpty(0, 0, 0, 0);
    // The loop runs up to the larger count, so after a delete the tool of the former last place
    // goes away. Deleting tab 0 of three re-adds tools 1 and 2 and removes tool 3.
    for (int p = nFirst; p < std::max(nCount, nOldCount); ++p) {
        m_tooltip.DelTool(this, ToolId(p + 1));
        if (p < nCount && !m_items[p]->tooltip.IsEmpty())
            m_tooltip.AddTool(this, m_items[p]->tooltip, &rcEmpty, ToolId(p + 1));
    }
}

void CDocTabCtrl::SetToolRect(int nIndexOrCode, const CRect& rc)
{
    // Kept even without a tool tip window, so MakeToolTips can place every tool where the last
    // layout put it.
    m_toolRects[nIndexOrCode] = rc;
    if (m_tooltip.GetSafeHwnd() != nullptr)
        m_tooltip.SetToolRect(this, ToolId(nIndexOrCode), &rc);
}

// The tool tip window is a window of its own on the screen, costly to make:
// it waits for the first pointer move, then takes every tip set until then
// at the place the last layout gave it.
bool CDocTabCtrl::MakeToolTips()
{
    if (m_tooltip.GetSafeHwnd() != nullptr)
        return true;
    if (m_hWnd == nullptr || !(GetTabStyle() & TSS_TOOLTIPS) || !m_tooltip.Create(this, 0))
        return false;
    m_tooltip.Activate(TRUE);
    auto add = [this](int nIndexOrCode, const CString& strText) {
        const auto it = m_toolRects.find(nIndexOrCode);
        const CRect rc = it != m_toolRects.end() ? it->second : CRect(0, 0, 0, 0);
        m_tooltip.AddTool(this, strText, &rc, ToolId(nIndexOrCode));
    };
    // Button codes run downward from -1 to -5.
    for (int nCode = TSHT_ONFIRSTBUTTON; nCode >= TSHT_ONCLOSEBUTTON; --nCode)
        if (!m_strButtonTips[-nCode - 1].IsEmpty())
            add(nCode, m_strButtonTips[-nCode - 1]);
    for (int i = 0; i < GetItemCount(); ++i)
        if (!m_items[i]->tooltip.IsEmpty())
            add(i + 1, m_items[i]->tooltip);
    return true;
}

CToolTipCtrl& CDocTabCtrl::GetToolTips()
{
    MakeToolTips();
    return m_tooltip;
}

LRESULT CDocTabCtrl::NotifyParent(int nCode, int nItem, CPoint point)
{
    NMTABSTRIP nm;
    // Zeroing leaves every item field empty when nItem names no tab.
    std::memset(&nm, 0, sizeof(nm));
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    nm.nItem = nItem;
    nm.pt = point;
    if (nItem >= 0 && nItem < GetItemCount()) {
        const CTabItem* pItem = m_items[nItem];
        AfxCopyText(nm.szText, sizeof(nm.szText), pItem->text);
        nm.lParam = pItem->data;
        nm.rcText = pItem->rcText;
        nm.fSelected = pItem->selected;
        nm.fHighlighted = pItem->highlighted;
    }
    HWND hParent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    // A strip without a parent returns 0, which EndEdit takes as an accepted label.
    if (hParent == nullptr)
        return 0;
    return ::SendMessageA(hParent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

BOOL CDocTabCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Only pointer moves and left-button messages are relayed, and the first of them makes the
    // tool tip window.
    if ((GetTabStyle() & TSS_TOOLTIPS) &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP) &&
        MakeToolTips())
        m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CDocTabCtrl::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    RECT& rc = pLayout->rect;
    const DWORD dwStyle = GetTabStyle();
    // TSS_LEFT holds TSS_RIGHT's bit and TSS_TOP's bit, so it needs the full-mask test and must
    // come first. Each branch takes the strip's current thickness from the frame's free rectangle
    // and places the strip in the space it freed.
    if ((dwStyle & TSS_LEFT) == TSS_LEFT) {
        rc.left += rcWindow.Width();
        MoveWindow(rc.left - rcWindow.Width(), rc.top, rcWindow.Width(), rc.bottom - rc.top);
    } else if (dwStyle & TSS_RIGHT) {
        rc.right -= rcWindow.Width();
        MoveWindow(rc.right, rc.top, rcWindow.Width(), rc.bottom - rc.top);
    } else if (dwStyle & TSS_TOP) {
        rc.top += rcWindow.Height();
        MoveWindow(rc.left, rc.top - rcWindow.Height(), rc.right - rc.left, rcWindow.Height());
    } else {
        rc.bottom -= rcWindow.Height();
        MoveWindow(rc.left, rc.bottom, rc.right - rc.left, rcWindow.Height());
    }
    return 0;
}

BOOL CDocTabCtrl::OnEraseBkgnd(CDC*)
{
    // The background is never erased here; the strip is drawn by its paint handler.
    return TRUE;
}

void CDocTabCtrl::OnSize(UINT, int cx, int cy)
{
    Default();
    // A zero-sized client area (for example a minimised frame) gets no layout.
    if (cx != 0 && cy != 0)
        RecalcLayout(3, m_nSelected);
}

DWORD CDocTabCtrl::GetTabStyle() const
{
    // Only the low word holds the TSS style bits.
    return m_hWnd != nullptr ? (GetStyle() & 0xFFFF) : m_dwDetachedStyle;
}

void CDocTabCtrl::GetTabClientRect(CRect& rc) const
{
    if (m_hWnd != nullptr)
        GetClientRect(&rc);
    else
        rc.SetRect(0, 0, m_sizeDetached.cx, m_sizeDetached.cy);
}

void CDocTabCtrl::SetDetachedLayout(DWORD dwStyle, int cx, int cy)
{
    m_dwDetachedStyle = dwStyle & 0xFFFF;
    m_sizeDetached = CSize(cx, cy);
    RecalcLayout(3, m_nSelected);
}
