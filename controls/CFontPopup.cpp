/*
 * Hosts a font list box that fills the popup's client area, and hides the popup once a face is
 * picked or focus or activation leaves it. OnCreate makes and initialises the list only after
 * default creation succeeds, and OnSize keeps the list covering the client area. A selection
 * change stores the first selected face and sends it to the main window with WM_APPLY_FORMAT.
 */
#include "controls/CFontPopup.h"

#include "controls/BarPaint.h"
#include "controls/ControlMessages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CFontPopup, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_LBN_SELCHANGE(IDC_FONTPOPUP_LIST, OnSelChange)
ON_LBN_KILLFOCUS(IDC_FONTPOPUP_LIST, OnListKillFocus)
ON_WM_KILLFOCUS()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

int CFontPopup::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    m_pList = std::make_unique<CFontListBox>();
    m_pList->SetFlags(LIST_FLAGS);
    CRect rc;
    GetClientRect(&rc);
    m_pList->Create(LIST_STYLE, rc, this, IDC_FONTPOPUP_LIST);
    m_pList->Init();
    return 0;
}

void CFontPopup::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_pList && m_pList->m_hWnd != nullptr) {
        m_pList->MoveWindow(0, 0, cx, cy, FALSE);
        m_pList->Invalidate(TRUE);
    }
}

// The list keeps to whole rows: the strip below its last row is the
// popup's own, in the list's colour.
BOOL CFontPopup::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    if (m_pList && m_pList->m_hWnd != nullptr) {
        CRect rcList;
        m_pList->GetWindowRect(&rcList);
        ScreenToClient(&rcList);
        // Only the strip below the list's bottom edge is painted; when the list reaches the
        // bottom, rc is empty and nothing is filled.
        rc.top = std::max(rc.top, rcList.bottom);
        crBack = m_pList->GetBackColor();
    }
    if (!rc.IsRectEmpty())
        pDC->FillSolidRect(&rc, crBack);
    return TRUE;
}

void CFontPopup::OnSelChange()
{
    std::vector<CString> names;
    // A change that leaves no face selected keeps the popup open.
    if (m_pList->GetSelectedFonts(names) == 0)
        return;
    m_strFace = names.front();
    ShowWindow(SW_HIDE);
    SendToMainWindow(WM_APPLY_FORMAT, 0, reinterpret_cast<LPARAM>(m_strFace.GetString()));
}

void CFontPopup::HideUnlessFocusInside(HWND hNewFocus)
{
    // Focus moving to the popup itself or to its list keeps the popup shown.
    if (hNewFocus == m_hWnd || (m_pList && hNewFocus == m_pList->m_hWnd))
        return;
    ShowWindow(SW_HIDE);
}

void CFontPopup::OnListKillFocus()
{
    HideUnlessFocusInside(::GetFocus());
}

void CFontPopup::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    HideUnlessFocusInside(pNewWnd != nullptr ? pNewWnd->m_hWnd : nullptr);
}

void CFontPopup::OnActivate(UINT nState, CWnd*, BOOL)
{
    Default();
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}
