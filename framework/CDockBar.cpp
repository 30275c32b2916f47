/*
 * Holds the control bars docked along one frame edge, or inside a floating frame, and lays them
 * out. m_arrBars lists the bars row by row, with a null after each row. DockControlBar and
 * RemoveControlBar edit that list and then call Tidy, which drops leading and doubled nulls. Each
 * bar's m_pDockBar points back here while the bar is in the list; it is reset when the bar leaves
 * or when this dock bar is destroyed. CalcFixedLayout moves each visible bar to its place and
 * returns the space the rows need. OnSize re-lays out only the floating kind.
 */
#include "framework/CDockBar.h"

#include "framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {}

// Only back-pointers that still name this dock bar are cleared, so a bar already moved elsewhere
// is not touched.
CDockBar::~CDockBar()
{
    // The bars may live on (they belong to others): they no longer sit here.
    for (CControlBar* p : m_arrBars)
        if (p != nullptr && p->m_pDockBar == this)
            p->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    DWORD dwAlign = 0;
    // The id alone decides the side; an unknown id leaves dwAlign 0, so the bar gets no alignment.
    switch (nID) {
    case AFX_IDW_DOCKBAR_TOP:
        dwAlign = CBRS_ALIGN_TOP;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        dwAlign = CBRS_ALIGN_BOTTOM;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        dwAlign = CBRS_ALIGN_LEFT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        dwAlign = CBRS_ALIGN_RIGHT;
        break;
    default:
        break;
    }
    // Any alignment bits the caller passed in dwStyle are replaced by the ones derived from the
    // id.
    return CreateBar((dwStyle & ~CBRS_ALIGN_ANY) | dwAlign, pParentWnd, nID, WS_CLIPCHILDREN);
}

void CDockBar::PostNcDestroy()
{
    // Only a dock bar flagged by its maker deletes itself; otherwise its owner keeps the object.
    if (m_bAutoDelete)
        delete this;
}

int CDockBar::FindBar(const CControlBar* pBar) const
{
    auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pBar);
    // A null query returns -1 even though nulls sit in the list as row ends.
    return it == m_arrBars.end() || pBar == nullptr ? -1 : static_cast<int>(it - m_arrBars.begin());
}

int CDockBar::GetDockedCount() const
{
    // The lambda turns each pointer into a bool, so row-end nulls are not counted.
    return static_cast<int>(
        std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* p) { return p; }));
}

void CDockBar::Tidy()
{
    // No empty rows: no null at the start, none after another.
    std::vector<CControlBar*> bars;
    // Example: [null, A, null, null, B, null] becomes [A, null, B, null]. The first null goes
    // because nothing precedes it, and the second of the doubled nulls goes because a null is
    // already last.
    for (CControlBar* p : m_arrBars)
        if (p != nullptr || (!bars.empty() && bars.back() != nullptr))
            bars.push_back(p);
    m_arrBars.swap(bars);
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    const int n = FindBar(pBar);
    if (n < 0)
        return FALSE;
    // If the bar was alone in its row, its row-end null now follows the previous one, and Tidy
    // removes it.
    m_arrBars.erase(m_arrBars.begin() + n);
    Tidy();
    // The back-pointer is reset only if it still names this dock bar.
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    return TRUE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr || m_hWnd == nullptr)
        return;
    // The bar first leaves its old dock bar. Docking into the same one removes and reinserts it,
    // so it can change rows.
    if (pBar->m_pDockBar != nullptr && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    else if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar);

    // The row whose bars' screen rectangles hold the rectangle's centre.
    int nInsert = -1;
    // A floating dock bar ignores lpRect: its bars get a new last row.
    if (lpRect != nullptr && !m_bFloating) {
        const CPoint centre = CRect(lpRect).CenterPoint();
        for (size_t i = 0; i < m_arrBars.size() && nInsert < 0; ++i) {
            CControlBar* p = m_arrBars[i];
            if (p == nullptr || !p->IsVisible())
                continue;
            CRect rc;
            p->GetWindowRect(&rc);
            // On a horizontal dock bar the rows stack vertically, so the centre's y picks the row.
            // Example: rows spanning 0–26 and 26–52 on screen with centre y 30 pick the second
            // row.
            const bool bHorz = IsHorizontal();
            if ((bHorz && centre.y >= rc.top && centre.y < rc.bottom) ||
                (!bHorz && centre.x >= rc.left && centre.x < rc.right)) {
                // After the last bar of that row.
                size_t j = i;
                // Walks to the null that ends the matched row and inserts before it, so the bar
                // becomes that row's last. With no null left, it goes at the end.
                while (j < m_arrBars.size() && m_arrBars[j] != nullptr)
                    ++j;
                nInsert = static_cast<int>(j);
            }
        }
    }
    if (nInsert >= 0) {
        m_arrBars.insert(m_arrBars.begin() + nInsert, pBar);
    } else {
        // No matching row: the bar opens a new last row, ended by its own null.
        m_arrBars.push_back(pBar);
        m_arrBars.push_back(nullptr);
    }
    Tidy();
    pBar->m_pDockBar = this;
    // The bar takes the dock bar's side (none while floating).
    DWORD dwStyle = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    // While floating, the bar keeps its own alignment bits and gains CBRS_FLOATING; docked, it
    // takes this dock bar's side.
    dwStyle |= m_bFloating ? CBRS_FLOATING | (pBar->GetBarStyle() & CBRS_ALIGN_ANY)
                           : (GetBarStyle() & CBRS_ALIGN_ANY);
    pBar->SetBarStyle(dwStyle);
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The floating case ignores both arguments: every visible bar is moved to the whole client
    // rectangle, whose size is returned.
    if (m_bFloating) {
        // The one visible bar fills the client area.
        CRect rc;
        GetClientRect(&rc);
        for (CControlBar* p : m_arrBars)
            if (p != nullptr && p->IsVisible())
                p->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
        return rc.Size();
    }
    // nAlong is the next position inside the current row, nRowDepth its deepest bar, and nLongest
    // the longest row so far.
    int nAcross = 0; // the rows' total height (horizontal) or width (vertical)
    int nAlong = 0, nRowDepth = 0, nLongest = 0;
    for (CControlBar* p : m_arrBars) {
        // Example (horizontal): bars 100x24 and 80x26, null, 50x24, null. The first row sits at y
        // 0 with x 0 and 100 and a depth of 26, the second at y 26. The unstretched result is
        // 180x50.
        if (p == nullptr) {
            nAcross += nRowDepth;
            nLongest = std::max(nLongest, nAlong);
            nAlong = nRowDepth = 0;
            continue;
        }
        if (!p->IsVisible())
            continue;
        // Each bar is asked for its size unstretched and is placed at exactly that size.
        const CSize size = p->CalcFixedLayout(FALSE, bHorz);
        if (bHorz) {
            p->MoveWindow(nAlong, nAcross, size.cx, size.cy);
            nAlong += size.cx;
            nRowDepth = std::max(nRowDepth, static_cast<int>(size.cy));
        } else {
            p->MoveWindow(nAcross, nAlong, size.cx, size.cy);
            nAlong += size.cy;
            nRowDepth = std::max(nRowDepth, static_cast<int>(size.cx));
        }
    }
    // Counts a last row that has no closing null; after a null, nRowDepth is 0 and adds nothing.
    nAcross += nRowDepth;
    nLongest = std::max(nLongest, nAlong);
    // bStretch asks for the full length of 32767 along the edge instead of the longest row.
    if (bHorz)
        return CSize(bStretch ? 32767 : nLongest, nAcross);
    return CSize(nAcross, bStretch ? 32767 : nLongest);
}

void CDockBar::OnSize(UINT, int, int)
{
    // Default handling runs first; only a floating dock bar then refits its bar to the new client
    // area.
    Default();
    if (m_bFloating)
        CalcFixedLayout(FALSE, TRUE);
}
