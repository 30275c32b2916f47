/*
 * Loads GradientFill from msimg32.dll at run time, measures the title item in the title font on
 * the screen's DC, and paints it as a filled strip with the text after a check-mark-wide gap. The
 * item AddTitle inserts carries no text of its own: MeasureItem and DrawItem both read m_strTitle,
 * so AddTitle has to run before the menu is shown.
 */
#include "controls/CTitleMenu.h"

#include "framework/AfxProc.h"
#include "framework/CDC.h"

CTitleMenu::CTitleMenu()
{
    m_font.Create("宋体", 100);
    m_font.SetBold(true);
    // The library is loaded once here and freed in the destructor; if it or its GradientFill
    // export is missing, DrawItem falls back to a plain fill.
    m_hGradientLib = ::LoadLibraryA("msimg32.dll");
    if (m_hGradientLib != nullptr)
        m_pfnGradientFill = AfxGetProc<PFN_GradientFill>(m_hGradientLib, "GradientFill");
}

CTitleMenu::~CTitleMenu()
{
    m_font.DeleteObject();
    DestroyMenu();
    if (m_hGradientLib != nullptr)
        ::FreeLibrary(m_hGradientLib);
}

void CTitleMenu::AddTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    // Position 0 puts the title above every existing item, and ID 0 with MF_DISABLED keeps it from
    // being chosen. A second call inserts another item that draws the same, latest title.
    InsertMenu(0, MF_BYPOSITION | MF_OWNERDRAW | MF_DISABLED, 0, nullptr);
}

void CTitleMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, m_font.GetSafeHandle());
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, m_strTitle, m_strTitle.GetLength(), &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    // The width leaves room for the check-mark column that DrawItem skips, plus 10 pixels; the
    // height is the text height plus 2.
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(::GetSystemMetrics(SM_CXMENUCHECK) + size.cx + 10);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(size.cy + 2);
}

void CTitleMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    HDC hdc = lpDrawItemStruct->hDC;
    RECT rc = lpDrawItemStruct->rcItem;
    COLORREF crOldBk = ::SetBkColor(hdc, m_crBackground);

    // With equal start and end colours a gradient adds nothing, so the else branch fills rc
    // opaquely with the background colour set just above, using ExtTextOut with no text.
    if (m_pfnGradientFill != nullptr && m_crBackground != m_crGradientEnd) {
        RECT rcFill = rc;
        --rcFill.right;
        --rcFill.bottom;
        // Each channel goes to GradientFill as its 8-bit value shifted left by 8.
        TRIVERTEX vertices[2] = {
            {rcFill.left, rcFill.top, static_cast<COLOR16>(GetRValue(m_crBackground) << 8),
             static_cast<COLOR16>(GetGValue(m_crBackground) << 8),
             static_cast<COLOR16>(GetBValue(m_crBackground) << 8), 0},
            {rcFill.right, rcFill.bottom, static_cast<COLOR16>(GetRValue(m_crGradientEnd) << 8),
             static_cast<COLOR16>(GetGValue(m_crGradientEnd) << 8),
             static_cast<COLOR16>(GetBValue(m_crGradientEnd) << 8), 0},
        };
        // One rectangle runs from vertex 0 (top left, background colour) to vertex 1 (bottom
        // right, end colour); GRADIENT_FILL_RECT_H blends between them from left to right.
        GRADIENT_RECT gradient = {0, 1};
        m_pfnGradientFill(hdc, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_H);
    } else {
        ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }
    if (m_bDrawEdge)
        ::DrawEdge(hdc, &rc, static_cast<UINT>(m_nEdge), BF_RECT);

    // Transparent mode keeps the gradient visible behind the text.
    int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF crOldText = ::SetTextColor(hdc, m_crText);
    HGDIOBJ hOldFont = ::SelectObject(hdc, m_font.GetSafeHandle());
    // Skipping the check-mark width matches the gap that MeasureItem reserved.
    rc.left += ::GetSystemMetrics(SM_CXMENUCHECK);
    ::DrawTextA(hdc, m_strTitle, m_strTitle.GetLength(), &rc, DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hdc, hOldFont);
    ::SetBkMode(hdc, nOldMode);
    ::SetBkColor(hdc, crOldBk);
    ::SetTextColor(hdc, crOldText);
}
