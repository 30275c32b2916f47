/*
 * Runs the colour-swatch popup. OnPaint draws the 40 swatches into an offscreen DC and records
 * each cell in the shared static swatch table. HitTest, OnMouseMove, OnSetCursor and OnLButtonDown
 * all read that table, so hit testing only finds swatches after a first paint. A click sends the
 * colour and the popup's target to the main window, forces the main window to redraw and then
 * hides the popup. Losing the focus hides the popup as well.
 */
#include "controls/CColorPopup.h"

#include "canvas/COffscreenDC.h"
#include "controls/BarPaint.h"
#include "controls/ControlMessages.h"
#include "framework/AfxInstance.h"
#include "framework/CPaintDC.h"
#include "framework/CWinThread.h"

BEGIN_MESSAGE_MAP(CColorPopup, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_ERASEBKGND()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CColorPopup::Swatch CColorPopup::s_ColorSwatches[SWATCHES] = {
    {RGB(0, 0, 0), {}},       {RGB(165, 42, 0), {}},    {RGB(0, 64, 64), {}},     {RGB(0, 85, 0), {}},
    {RGB(0, 0, 94), {}},      {RGB(0, 0, 139), {}},     {RGB(75, 0, 130), {}},    {RGB(40, 40, 40), {}},
    {RGB(139, 0, 0), {}},     {RGB(255, 104, 32), {}},  {RGB(139, 139, 0), {}},   {RGB(0, 147, 0), {}},
    {RGB(56, 142, 142), {}},  {RGB(0, 0, 255), {}},     {RGB(123, 123, 192), {}}, {RGB(102, 102, 102), {}},
    {RGB(255, 0, 0), {}},     {RGB(255, 173, 91), {}},  {RGB(50, 205, 50), {}},   {RGB(60, 179, 113), {}},
    {RGB(127, 255, 212), {}}, {RGB(125, 158, 192), {}}, {RGB(128, 0, 128), {}},   {RGB(127, 127, 127), {}},
    {RGB(255, 192, 203), {}}, {RGB(255, 215, 0), {}},   {RGB(255, 255, 0), {}},   {RGB(0, 255, 0), {}},
    {RGB(64, 224, 208), {}},  {RGB(192, 255, 255), {}}, {RGB(72, 0, 72), {}},     {RGB(192, 192, 192), {}},
    {RGB(255, 228, 225), {}}, {RGB(210, 180, 140), {}}, {RGB(255, 255, 224), {}}, {RGB(152, 251, 152), {}},
    {RGB(175, 238, 238), {}}, {RGB(104, 131, 139), {}}, {RGB(230, 230, 250), {}}, {RGB(255, 255, 255), {}},
};

// Returns the first cell that holds the point; before any paint every cell is empty and the result
// is -1.
int CColorPopup::HitTest(CPoint point)
{
    for (int i = 0; i < SWATCHES; ++i)
        if (::PtInRect(&s_ColorSwatches[i].rc, point))
            return i;
    return -1;
}

// A solid brush pattern-blits the square. A 2 px edge drawn around it turns sunken while the
// swatch is hovered.
void CColorPopup::DrawSwatch(CDC* pDC, int nIndex, int x, int y)
{
    CBrush brush(s_ColorSwatches[nIndex].cr);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->PatBlt(x, y, SWATCH_SIZE, SWATCH_SIZE, PATCOPY);
    pDC->SelectObject(pOld);
    brush.DeleteObject();
    RECT rcEdge = {x - 2, y - 2, x + SWATCH_SIZE + 2, y + SWATCH_SIZE + 2};
    // The edge lies outside the 13 px cell, so hit testing does not count it.
    pDC->DrawEdge(&rcEdge, nIndex == m_nHover ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

void CColorPopup::OnPaint()
{
    CPaintDC paint(this);
    COffscreenDC dc(&paint);
    for (int i = 0; i < SWATCHES; ++i) {
        // Row-major layout. For example, i = 10 is column 2, row 1, giving x = 39, y = 21; the 18
        // px pitch leaves 5 px between 13 px swatches.
        int x = (i % COLUMNS) * PITCH + ORIGIN, y = (i / COLUMNS) * PITCH + ORIGIN;
        DrawSwatch(&dc, i, x, y);
        ::SetRect(&s_ColorSwatches[i].rc, x, y, x + SWATCH_SIZE, y + SWATCH_SIZE);
    }
}

BOOL CColorPopup::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CColorPopup::OnMouseMove(UINT, CPoint point)
{
    int nHit = HitTest(point);
    // The popup redraws only when the hovered swatch changes, which includes moving onto or off a
    // swatch.
    if (nHit != m_nHover) {
        Invalidate(FALSE);
        m_nHover = nHit;
    }
}

BOOL CColorPopup::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Only client-area positions over a swatch get the swatch cursor; every other case keeps the
    // default handling.
    if (nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (HitTest(point) >= 0) {
            // If the popup's own cursor resource does not load, the system hand cursor is used
            // instead.
            HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_SWATCH_CURSOR));
            ::SetCursor(hCursor != nullptr ? hCursor : ::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// The swatch under the click counts (a click can come before the move that
// led there); on a gap between swatches, the one last hovered.
void CColorPopup::OnLButtonDown(UINT, CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit >= 0)
        m_nHover = nHit;
    // A click that lands on no swatch while nothing is hovered chooses nothing and leaves the
    // popup open.
    if (m_nHover < 0 || m_nHover >= SWATCHES)
        return;
    m_crChosen = s_ColorSwatches[m_nHover].cr;
    // The choice is applied and on screen before the popup goes: hiding a
    // window can wait on the window manager.
    SendToMainWindow(WM_APPLY_FORMAT, m_nTarget, static_cast<LPARAM>(m_crChosen));
    // The main window redraws at once, with its children, so the new colour is visible before the
    // popup hides.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && pMain->m_hWnd != nullptr)
        pMain->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ShowWindow(SW_HIDE);
}

void CColorPopup::OnKillFocus(CWnd*)
{
    // Focus moving anywhere else, including to the main window, closes the popup with no colour
    // sent.
    Default();
    ShowWindow(SW_HIDE);
}
