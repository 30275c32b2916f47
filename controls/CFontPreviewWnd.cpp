/*
 * Shows a tool-tip coloured popup with a font sample and, when its flags ask, the faces selected
 * in a list box. ShowAt looks the face up in the font registry and calls Measure, which runs
 * DrawSample in measure-only mode on a screen device context to size the window and store the
 * shared line height. OnPaint then draws through an off-screen copy with DrawPreview, which walks
 * the same GetLayout lines with that stored height, so Measure must run before any paint. The
 * window never takes activation: it refuses mouse activation and is shown with no-activate flags.
 */
#include "controls/CFontPreviewWnd.h"

#include "canvas/COffscreenDC.h"
#include "controls/CFontRegistry.h"
#include "framework/CPaintDC.h"
#include "framework/CPen.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CFontPreviewWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {
const char kMoreLine[] = "...  More selected fonts  ...";
const int kMargin = 9;    // added to the widest line and to the height
const int kSeparator = 5; // extra height of the separator
const int kKindGap = 5;   // between a kind-2 face's name and its sample
} // namespace

BOOL CFontPreviewWnd::Create(CWnd*)
{
    // The owner argument is unused and the window has no parent; the tool-window style keeps it
    // off the taskbar.
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "",
                    WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr);
}

void CFontPreviewWnd::MakeGuiFont()
{
    // Copies the stock GUI font's description into a font this window owns, replacing the one made
    // by the previous measure.
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_fontGui.DeleteObject();
    m_fontGui.CreateFontIndirect(&lf);
}

CFontPreviewWnd::Layout CFontPreviewWnd::GetLayout() const
{
    Layout layout;
    // The previewed face gets its own line only with FOLLOW_MOUSE set and when the registry knew
    // the face. For example, a face that is not installed leaves m_pEntry null, and then no
    // current line is drawn.
    layout.bCurrent = (m_nFlags & FOLLOW_MOUSE) && m_pEntry != nullptr;
    if ((m_nFlags & SHOW_SELECTION) && !m_Selected.empty()) {
        // With the default limit of 10 and 12 selected faces, 10 are listed and the "More" line
        // takes the place of the other two.
        layout.nListed = std::min(static_cast<int>(m_Selected.size()), m_nMaxLines);
        layout.bMore = static_cast<int>(m_Selected.size()) > m_nMaxLines;
    }
    // The separator only divides the current line from a following list, so it needs both.
    layout.bSeparator = layout.bCurrent && layout.nListed > 0;
    return layout;
}

CSize CFontPreviewWnd::DrawSample(CDC* pDC, CFontEntry* pEntry, LPCSTR lpszFace, CRect rc, bool bCalcOnly)
{
    // Each line shows either the face's own name or the fixed sample text, depending on
    // SHOW_FACE_NAME.
    CString strText = (m_nFlags & SHOW_FACE_NAME) ? CString(lpszFace) : m_strSample;
    UINT nFlags = DT_SINGLELINE | DT_NOPREFIX | (bCalcOnly ? DT_CALCRECT : DT_VCENTER);
    CSize size(0, 0);
    // Kind-2 entries get their name in the GUI font ahead of the sample. The returned width adds
    // the name, the gap and the text, for example 60 + 5 + 80 = 145.
    if (pEntry != nullptr && pEntry->m_nKind == 2) {
        // The name in the plain font, then the sample in the face itself.
        CFont* pOld = pDC->SelectObject(&m_fontGui);
        CRect rcName(rc);
        // The name is always measured, even when drawing, because its width sets where the sample
        // starts.
        pDC->DrawText(lpszFace, &rcName, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        if (!bCalcOnly) {
            CRect rcDraw(rc.left, rc.top, rc.left + rcName.Width(), rc.bottom);
            pDC->DrawText(lpszFace, &rcDraw, nFlags);
        }
        size = CSize(rcName.Width() + kKindGap, rcName.Height());
        // rc is a copy, so moving its left edge only shifts the sample and never changes the
        // caller's rectangle.
        rc.left += size.cx;
        pDC->SelectObject(pOld);
    }
    CFont* pFace = pEntry != nullptr ? pEntry->GetPreviewFont(0) : nullptr;
    // Falls back to the GUI font when there is no entry or the entry gives no preview font.
    CFont* pOld = pDC->SelectObject(pFace != nullptr ? pFace : &m_fontGui);
    CRect rcText(rc);
    // The text is measured in both modes, so the returned size is the same whether or not anything
    // is drawn.
    pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    if (!bCalcOnly)
        pDC->DrawText(strText, &rc, nFlags);
    pDC->SelectObject(pOld);
    return CSize(size.cx + rcText.Width(), std::max<int>(size.cy, rcText.Height()));
}

CSize CFontPreviewWnd::Measure()
{
    MakeGuiFont();
    Layout layout = GetLayout();
    // Measuring uses the screen's device context because the window may not be shown yet. The 4000
    // by 100 rectangle only bounds DT_CALCRECT.
    CDC* pDC = CDC::FromHandle(::GetDC(nullptr));
    CRect rcLine(0, 0, 4000, 100);
    int nWidest = 0, nLineHeight = 0;
    auto take = [&](CSize size) {
        nWidest = std::max<int>(nWidest, size.cx);
        nLineHeight = std::max<int>(nLineHeight, size.cy);
    };
    if (layout.bCurrent)
        take(DrawSample(pDC, m_pEntry, m_strFace, rcLine, true));
    for (int i = 0; i < layout.nListed; ++i)
        take(DrawSample(pDC, m_Selected[static_cast<size_t>(i)],
                        m_Selected[static_cast<size_t>(i)]->m_strFace, rcLine, true));
    if (layout.bMore) {
        CFont* pOld = pDC->SelectObject(&m_fontGui);
        CRect rc(rcLine);
        pDC->DrawText(kMoreLine, -1, &rc, DT_SINGLELINE | DT_CALCRECT);
        take(rc.Size());
        pDC->SelectObject(pOld);
    }
    ::ReleaseDC(nullptr, pDC->m_hDC);
    // Every line takes the tallest line's height. Example: a current line, 10 listed and "More"
    // make 12 lines; at 20 pixels that gives 240 + 5 + 9 = 254.
    int nLines = layout.nListed + (layout.bMore ? 1 : 0) + (layout.bCurrent ? 1 : 0);
    m_nLineHeight = nLineHeight;
    return CSize(nWidest + kMargin, nLineHeight * nLines + (layout.bSeparator ? kSeparator : 0) + kMargin);
}

void CFontPreviewWnd::ShowAt(int x, int y, LPCSTR lpszFace, BOOL bForce)
{
    if (m_hWnd == nullptr)
        return;
    // With the same face and flags as the last showing, and no force, the window is only re-shown
    // at its old place and size, with no new measure or repaint.
    if (m_bShownOnce && !bForce && m_strFace == lpszFace && m_nShownFlags == m_nFlags) {
        ShowWindow(SW_SHOWNA);
        return;
    }
    m_strFace = lpszFace;
    m_pEntry = GetFontRegistry().FindEntry(lpszFace);
    CSize size = Measure();
    // Stays topmost so it appears above the list's popup, is sized to the measured content, and
    // does not take activation.
    SetWindowPos(&wndTopMost, x, y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_nShownFlags = m_nFlags;
    m_bShownOnce = true;
}

void CFontPreviewWnd::DrawPreview(CDC* pDC, const CRect& rcClient)
{
    Layout layout = GetLayout();
    CRect rcFill(rcClient);
    // The fill reaches one pixel past each side of the client rectangle.
    rcFill.InflateRect(1, 1);
    COLORREF crBack = ::GetSysColor(COLOR_INFOBK);
    pDC->FillSolidRect(&rcFill, crBack);
    pDC->SetBkColor(crBack);
    pDC->SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    pDC->SetBkMode(TRANSPARENT);

    // Half the margin, 4 pixels, insets the content; the other half is left at the right and
    // bottom.
    const int nLeft = rcClient.left + kMargin / 2;
    int y = rcClient.top + kMargin / 2;
    auto line = [&](int nTop) { return CRect(nLeft, nTop, rcClient.right, nTop + m_nLineHeight); };
    if (layout.bCurrent) {
        DrawSample(pDC, m_pEntry, m_strFace, line(y), false);
        y += m_nLineHeight;
    }
    if (layout.bSeparator) {
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_INFOTEXT));
        CPen* pOld = pDC->SelectObject(&pen);
        // The rule is drawn 2 pixels into the 5-pixel separator band, across the full client
        // width.
        pDC->MoveTo(rcClient.left, y + 2);
        pDC->LineTo(rcClient.right, y + 2);
        pDC->SelectObject(pOld);
        y += kSeparator;
    }
    for (int i = 0; i < layout.nListed; ++i) {
        CFontEntry* pEntry = m_Selected[static_cast<size_t>(i)];
        DrawSample(pDC, pEntry, pEntry->m_strFace, line(y), false);
        y += m_nLineHeight;
    }
    if (layout.bMore) {
        CFont* pOld = pDC->SelectObject(&m_fontGui);
        CRect rc = line(y);
        pDC->DrawText(kMoreLine, -1, &rc, DT_SINGLELINE | DT_VCENTER);
        pDC->SelectObject(pOld);
    }
}

BOOL CFontPreviewWnd::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here because DrawPreview fills the whole client area itself.
    return TRUE;
}

void CFontPreviewWnd::OnPaint()
{
    CPaintDC paint(this);
    COffscreenDC dc(&paint);
    CRect rc;
    GetClientRect(&rc);
    DrawPreview(&dc, rc);
    // Counts paints so that callers can see whether a showing repainted.
    ++m_nPaints;
}

int CFontPreviewWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicks leave activation where it was, so the list box's window keeps the focus.
    return MA_NOACTIVATE;
}
