/*
 * Paints a static label itself and reacts to clicks on it. OnPaint draws through PaintTo, into a
 * memory bitmap copied in one step unless the label is transparent, and PaintTo fills the solid or
 * gradient background, then draws the text, with a shadow first for 3-D text. The blink timer
 * flips m_bBlinkOff, and Repaint redraws both the label and the part of the parent under it. A
 * click either sends the parent WM_NOTIFY with NM_LINKCLICK or opens an address through
 * OpenButtonLink, depending on SetNotify and SetLink.
 */
#include "controls/CLinkLabel.h"

#include "controls/ButtonLink.h"
#include "framework/CBitmap.h"
#include "framework/CPaintDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CLinkLabel::CLinkLabel() : m_crText(::GetSysColor(COLOR_BTNTEXT))
{
    m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

void CLinkLabel::PreSubclassWindow()
{
    // A static sends no mouse messages without SS_NOTIFY.
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

void CLinkLabel::Set3DText(bool b3D, bool bRaised, COLORREF crShadow)
{
    m_b3DText = b3D;
    m_bRaised = bRaised;
    m_crShadow = crShadow;
}

void CLinkLabel::SetGradient(bool bGradient, COLORREF crLeft, COLORREF crRight)
{
    m_bGradient = bGradient;
    m_crGradient[0] = crLeft;
    m_crGradient[1] = crRight;
}

void CLinkLabel::SetLink(int nType, LPCSTR lpszAddress)
{
    m_nLinkType = nType;
    m_strAddress = lpszAddress;
}

// Each call restarts the phase with the text visible. Before the window exists, only the mode is
// stored and no timer starts, so blinking begins only when this is called on an existing window.
void CLinkLabel::SetBlink(int nMode, UINT nInterval)
{
    m_nBlinkMode = nMode;
    m_bBlinkOff = false;
    if (m_hWnd == nullptr)
        return;
    if (nMode != 0)
        SetTimer(BLINK_TIMER, nInterval);
    else
        KillTimer(BLINK_TIMER);
    Repaint();
}

// Redraws the label at once, erasing first. It then invalidates and updates the parent's rectangle
// under the label, converted from screen to the parent's client coordinates, so what lies behind
// the label is drawn again as well.
void CLinkLabel::Repaint()
{
    if (m_hWnd == nullptr)
        return;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd* pParent = GetParent();
    if (pParent != nullptr) {
        CRect rc;
        GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        pParent->InvalidateRect(&rc, TRUE);
        pParent->UpdateWindow();
    }
}

// Every tick toggles the phase, whatever the timer id. Only blink mode 1 hides the text in the off
// phase; any other non-zero mode just repaints.
void CLinkLabel::OnTimer(UINT_PTR)
{
    m_bBlinkOff = !m_bBlinkOff;
    Repaint();
    Default();
}

// A cursor set by SetLinkCursor is shown over the whole label; the label never destroys it.
BOOL CLinkLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hLinkCursor != nullptr) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

// Erasing is skipped because PaintTo covers the client area itself, or, when transparent, draws
// over what is already there.
BOOL CLinkLabel::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The brush was made from COLOR_BTNFACE at construction; it is rebuilt here so the background
// follows a new system colour scheme.
void CLinkLabel::OnSysColorChange()
{
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    Repaint();
}

// Notify mode wins over the link type, and the parent gets an NMHDR with the control's id.
// Otherwise a web link opens the stored address, or the label's text when no address was given,
// and a mail link opens "mailto:" followed by the label's text. LINK_NONE only gets default
// handling.
void CLinkLabel::OnLButtonDown(UINT, CPoint)
{
    CString strText;
    GetWindowText(strText);
    if (m_bNotify) {
        CWnd* pParent = GetParent();
        NMHDR nm = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_LINKCLICK};
        if (pParent != nullptr)
            pParent->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    } else if (m_nLinkType == LINK_WEB) {
        OpenButtonLink(m_strAddress.IsEmpty() ? strText : m_strAddress);
    } else if (m_nLinkType == LINK_MAIL) {
        OpenButtonLink(CString("mailto:") + strText);
    }
    Default();
}

// Maps the static's alignment style to DrawText flags; SS_SIMPLE is the only style without word
// wrap, and a tab adds DT_EXPANDTABS. SS_CENTERIMAGE replaces all of that: text containing CR LF
// is centred horizontally only, other text on one line both ways. Example: SS_RIGHT with "a\tb"
// gives DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS.
UINT CLinkLabel::TextFlags(DWORD dwStyle, const CString& strText)
{
    UINT nFlags;
    switch (dwStyle & SS_TYPEMASK) {
    case SS_CENTER:
        nFlags = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        nFlags = DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        nFlags = DT_LEFT;
        break;
    default:
        nFlags = DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (strText.Find('\t') >= 0)
        nFlags |= DT_EXPANDTABS;
    if (dwStyle & SS_CENTERIMAGE)
        nFlags = strText.Find("\r\n") >= 0 ? DT_CENTER : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    return nFlags;
}

// Splits the rectangle into at most 100 vertical bands, one per pixel when it is narrower, and at
// least one, then fills each with a solid colour. The last band reaches rc.right so rounding
// leaves no gap.
void CLinkLabel::FillGradient(CDC* pDC, const CRect& rc) const
{
    const int nBands = std::max(1, std::min(100, rc.Width()));
    auto channel = [nBands](int a, int b, int i) {
        // In 1/256 steps from the first colour to the second.
        int step = ((b - a) * 256) / nBands;
        // Example: from 0 to 255 over 100 bands, step is 65280 / 100 = 652, so band 99 gets (652 *
        // 99) >> 8 = 252; the last band stops one step short of the second colour.
        return (a * 256 + step * i) >> 8;
    };
    const COLORREF c1 = m_crGradient[0], c2 = m_crGradient[1];
    for (int i = 0; i < nBands; ++i) {
        int left = rc.left + rc.Width() * i / nBands;
        int right = i == nBands - 1 ? rc.right : rc.left + rc.Width() * (i + 1) / nBands;
        COLORREF cr = RGB(channel(GetRValue(c1), GetRValue(c2), i), channel(GetGValue(c1), GetGValue(c2), i),
                          channel(GetBValue(c1), GetBValue(c2), i));
        pDC->FillSolidRect(left, rc.top, right - left, rc.Height(), cr);
    }
}

// Without a window there is no text, font or style, so only the background is drawn, with style
// flags of 0. The background colour is read back from m_brBackground and also serves as the text
// colour in a hidden blink phase.
void CLinkLabel::PaintTo(CDC* pDC, const CRect& rc)
{
    LOGBRUSH lb = {};
    m_brBackground.GetLogBrush(&lb);
    if (!m_bTransparent) {
        if (m_bGradient)
            FillGradient(pDC, rc);
        else
            pDC->FillSolidRect(&rc, lb.lbColor);
    }
    CString strText;
    if (m_hWnd != nullptr)
        GetWindowText(strText);
    // The control's font is selected only when it has one, and the old font is put back at the
    // end.
    CFont* pOld = m_hWnd != nullptr && GetFont() != nullptr ? pDC->SelectObject(GetFont()) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    const bool bHidden = m_nBlinkMode == 1 && m_bBlinkOff;
    const UINT nFlags = TextFlags(m_hWnd != nullptr ? GetStyle() : 0, strText);
    auto draw = [&](int dx, int dy, COLORREF cr) {
        pDC->SetTextColor(cr);
        // Rotated text uses TextOutA centred on the rectangle's centre at the baseline, so no
        // DrawText flags or word wrap apply; the previous alignment is restored before returning.
        if (m_bRotated) {
            UINT nOldAlign = ::SetTextAlign(pDC->m_hDC, TA_CENTER | TA_BASELINE);
            CPoint c = rc.CenterPoint();
            ::TextOutA(pDC->m_hDC, c.x + dx, c.y + dy, strText, strText.GetLength());
            ::SetTextAlign(pDC->m_hDC, nOldAlign);
            return;
        }
        CRect rcText(rc);
        rcText.OffsetRect(dx, dy);
        pDC->DrawText(strText, &rcText, nFlags);
    };
    const COLORREF crText = bHidden ? lb.lbColor : m_crText;
    // The shadow goes first so the text drawn after covers it: one pixel down-right when raised,
    // up-left when sunken. No shadow is drawn in a hidden phase.
    if (m_b3DText && !bHidden) {
        int d = m_bRaised ? 1 : -1;
        draw(d, d, m_crShadow);
    }
    draw(0, 0, crText);
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
}

// An opaque label is drawn into a compatible memory bitmap and copied with one BitBlt. A
// transparent label draws straight onto the paint DC, since the memory bitmap would not hold what
// the parent drew behind it.
void CLinkLabel::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_bTransparent) {
        PaintTo(&paint, rc);
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    PaintTo(&mem, rc);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The original bitmap is selected back into the memory DC before the DC and the bitmap go out
    // of scope.
    mem.SelectObject(pOld);
}
