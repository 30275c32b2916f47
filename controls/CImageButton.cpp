/*
 * Turns a standard button into an owner-drawn one. PreSubclassWindow records whether the button
 * was a default push button or a check box, then switches it to BS_OWNERDRAW. The mouse, focus and
 * activation handlers keep m_bHover up to date. DrawItem copies the item state into members, and
 * PaintFace draws background, border, icon and text from them through the helpers. The two icons
 * in m_icons (active, idle) are owned by the button and destroyed by FreeIcons. A click toggles
 * the check state, or opens m_szURL when the button is not a check box.
 */
#include "controls/CImageButton.h"

#include "canvas/COffscreenDC.h"
#include "controls/ButtonLink.h"
#include "framework/AfxInstance.h"
#include "framework/AfxText.h"

IMPLEMENT_DYNAMIC(CImageButton, CButton)

BEGIN_MESSAGE_MAP(CImageButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_CANCELMODE()
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_SYSCOLORCHANGE()
ON_WM_GETDLGCODE()
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

// Bits of the style read as the button type; PreSubclassWindow and OnSetStyle both mask with it.
const UINT kTypeMask = 0x1F;

COLORREF GreyOf(COLORREF cr)
{
    // Weighted luminance; pure red (255, 0, 0) gives 0.299 * 255 = 76, so RGB(76, 76, 76).
    int g = static_cast<int>(0.587 * GetGValue(cr) + 0.114 * GetBValue(cr) + 0.299 * GetRValue(cr));
    return RGB(g, g, g);
}

COLORREF DarkerOf(COLORREF cr)
{
    // Each channel loses a quarter, for example 200 becomes 150.
    return CImageButton::DarkenColour(cr, 0.25);
}

} // namespace

// The window does not exist yet, so every setter here only stores its value and passes FALSE to
// skip the repaint.
CImageButton::CImageButton()
{
    SetPressedShift(0, FALSE);
    SetDefaultColors(FALSE);
    SetURL(nullptr);
}

CImageButton::~CImageButton()
{
    // Only icons the button holds are destroyed; the tooltip exists only if PreTranslateMessage
    // has run.
    FreeIcons();
    if (m_tip.m_hWnd != nullptr)
        m_tip.DestroyWindow();
}

// Setters called before the window exists only store their value; the first paint picks it up.
void CImageButton::Repaint(BOOL bRepaint)
{
    if (bRepaint && m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CImageButton::FreeIcons()
{
    for (Icon& icon : m_icons) {
        if (icon.hIcon != nullptr)
            ::DestroyIcon(icon.hIcon);
        // Resetting the slot to null and 0 x 0 keeps a second call from destroying the same handle
        // again.
        icon = Icon();
    }
}

BOOL CImageButton::IconSize(HICON hIcon, int& cx, int& cy)
{
    ICONINFO info = {};
    if (!::GetIconInfo(hIcon, &info))
        return FALSE;
    // The hot spot of an icon is its centre.
    cx = static_cast<int>(info.xHotspot * 2);
    cy = static_cast<int>(info.yHotspot * 2);
    // GetIconInfo hands back copies of the icon's bitmaps, which the caller must delete.
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    return TRUE;
}

DWORD CImageButton::SetIcon(HICON hIcon0, HICON hIcon1)
{
    // The old icons are freed first, so a failed call leaves the button with no icon at all.
    FreeIcons();
    if (hIcon0 == nullptr) {
        Repaint(TRUE);
        return OK;
    }
    Icon active;
    active.hIcon = hIcon0;
    if (!IconSize(hIcon0, active.cx, active.cy)) {
        Repaint(TRUE);
        return INVALID_ICON;
    }
    Icon idle;
    // The sentinel handles -2 and -3 are replaced by derived copies of hIcon0. Passing hIcon0
    // itself leaves the idle slot empty, so one handle is never stored, or destroyed, twice.
    if (hIcon1 == GreyIcon())
        idle.hIcon = MakeGreyIcon(hIcon0);
    else if (hIcon1 == DarkerIcon())
        idle.hIcon = MakeDarkerIcon(hIcon0);
    else if (hIcon1 != hIcon0)
        idle.hIcon = hIcon1;
    // A derived copy that could not be made is null, and the button then shows only the active
    // icon.
    if (idle.hIcon != nullptr && !IconSize(idle.hIcon, idle.cx, idle.cy)) {
        Repaint(TRUE);
        return INVALID_ICON;
    }
    // The icons are stored only after both sizes were read.
    m_icons[0] = active;
    m_icons[1] = idle;
    Repaint(TRUE);
    return OK;
}

DWORD CImageButton::SetIconResource(int nIcon0, int cx0, int cy0, int nIcon1, int cx1, int cy1)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    auto load = [hInst](int nId, int cx, int cy) {
        // A size of 0 lets LoadImage use the icon resource's own size.
        return static_cast<HICON>(::LoadImageA(hInst, MAKEINTRESOURCEA(nId), IMAGE_ICON, cx, cy, 0));
    };
    HICON hIcon0 = load(nIcon0, cx0, cy0);
    HICON hIcon1 = nullptr;
    // -2 and -3 pass through as the GreyIcon and DarkerIcon sentinels; 0 means no idle icon.
    if (nIcon1 == -2 || nIcon1 == -3)
        hIcon1 = reinterpret_cast<HICON>(static_cast<INT_PTR>(nIcon1));
    else if (nIcon1 != 0)
        hIcon1 = load(nIcon1, cx1, cy1);
    return SetIcon(hIcon0, hIcon1);
}

DWORD CImageButton::SetPressedShift(int nStyle, BOOL bRepaint)
{
    // Style 0 moves the pressed image and text 1 pixel right and 1 down; style 1 moves them 2 down
    // only. Any other style returns an error and changes nothing.
    switch (nStyle) {
    case 0:
        m_nShiftX = m_nShiftY = 1;
        break;
    case 1:
        m_nShiftX = 0;
        m_nShiftY = 2;
        break;
    default:
        return INVALID_PRESSED_STYLE;
    }
    Repaint(bRepaint);
    return OK;
}

DWORD CImageButton::SetColor(int nSlot, COLORREF cr, BOOL bRepaint)
{
    // Valid slots are 0 to COLOR_SLOTS - 1; an out-of-range slot leaves every colour as it was.
    if (nSlot < 0 || nSlot >= COLOR_SLOTS)
        return INVALID_INDEX;
    m_crColors[nSlot] = cr;
    Repaint(bRepaint);
    return OK;
}

DWORD CImageButton::SetDefaultColors(BOOL bRepaint)
{
    for (int i = 0; i < COLOR_SLOTS; ++i)
        m_crColors[i] = ::GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    Repaint(bRepaint);
    return OK;
}

DWORD CImageButton::SetDrawBorder(BOOL bDrawBorder, BOOL bRepaint)
{
    m_bDrawBorder = bDrawBorder;
    Repaint(bRepaint);
    return OK;
}

DWORD CImageButton::SetCheck(int nCheck, BOOL bRepaint)
{
    // Ignored on buttons that were not check boxes; any nonzero value is stored as 1.
    if (m_bCheckBox) {
        m_nCheck = nCheck != 0;
        Repaint(bRepaint);
    }
    return OK;
}

DWORD CImageButton::SetURL(LPCSTR lpszURL)
{
    // OnClicked opens this text only when its first character is not zero.
    AfxCopyText(m_szURL, sizeof(m_szURL), lpszURL);
    return OK;
}

void CImageButton::PreSubclassWindow()
{
    // The original type must be read here, before ModifyStyle replaces it with BS_OWNERDRAW.
    UINT nStyle = GetStyle() & 0xFF;
    m_nButtonType = nStyle & kTypeMask;
    // Any type whose value contains the BS_CHECKBOX bit is handled as a check box.
    if (nStyle & BS_CHECKBOX)
        m_bCheckBox = TRUE;
    // The default flag is kept separately, because OnGetDlgCode reports it once the real style has
    // become owner-drawn.
    if (m_nButtonType == BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        m_nButtonType = BS_PUSHBUTTON;
    }
    // Passing SWP_FRAMECHANGED makes ModifyStyle refresh the frame.
    ModifyStyle(kTypeMask, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CImageButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip is created lazily on the first message after the window exists.
    if (m_tip.m_hWnd == nullptr && m_hWnd != nullptr) {
        // Nothing is ever shown in it: the tip carries no tool.
        m_tip.Create(this);
        m_tip.Activate(FALSE);
        m_tip.SetMaxTipWidth(400);
    }
    if (m_tip.m_hWnd != nullptr)
        m_tip.RelayEvent(pMsg);
    // A double click acts as a second press.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

void CImageButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Default runs first so the button's own press tracking still happens.
    Default();
    // Pressing elsewhere and dragging in does not light the button.
    if ((nFlags & MK_LBUTTON) && !m_bHover)
        return;
    // Only flat buttons light up on hover.
    if (!m_bFlat)
        return;
    ClientToScreen(&point);
    // Checks that the cursor is really over this button; while the button holds the capture, moves
    // also arrive from outside it.
    if (::WindowFromPoint(point) == m_hWnd) {
        if (!m_bHover) {
            m_bHover = TRUE;
            Repaint(TRUE);
            // Asks for one WM_MOUSELEAVE, which ends the hover through OnMouseLeave.
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
    } else {
        EndHover();
    }
}

void CImageButton::EndHover()
{
    // Repaints only when the hover state actually changes.
    if (m_bFlat && m_bHover) {
        m_bHover = FALSE;
        Repaint(TRUE);
    }
}

void CImageButton::OnMouseLeave()
{
    EndHover();
    Default();
}

void CImageButton::OnKillFocus(CWnd*)
{
    Default();
    EndHover();
}

void CImageButton::OnCancelMode()
{
    Default();
    EndHover();
}

void CImageButton::OnActivate(UINT nState, CWnd*, BOOL)
{
    Default();
    // The hover also ends when the window is deactivated, when focus is lost, and on cancel mode.
    if (nState == WA_INACTIVE)
        EndHover();
}

void CImageButton::OnEnable(BOOL bEnable)
{
    Default();
    // On disabling, focus moves to the next tab item of the parent, or to the parent itself when
    // there is none or the search returns this button.
    if (bEnable)
        return;
    CWnd* pParent = GetParent();
    if (pParent != nullptr) {
        HWND hNext = ::GetNextDlgTabItem(pParent->m_hWnd, m_hWnd, FALSE);
        ::SetFocus(hNext != nullptr && hNext != m_hWnd ? hNext : pParent->m_hWnd);
    }
    EndHover();
}

void CImageButton::OnSysColorChange()
{
    Default();
    SetDefaultColors(TRUE);
}

UINT CImageButton::OnGetDlgCode()
{
    UINT nCode = static_cast<UINT>(Default());
    // The dialog manager learns from this code which button is the default, since the real style
    // no longer says so.
    return nCode | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CImageButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The dialog manager sends BM_SETSTYLE to move the default state; only the two push types
    // change the flag.
    UINT nType = static_cast<UINT>(wParam) & kTypeMask;
    if (nType == BS_PUSHBUTTON || nType == BS_DEFPUSHBUTTON)
        m_bDefault = nType == BS_DEFPUSHBUTTON;
    // The button stays owner-drawn whatever style it is given.
    WPARAM nStyle = (wParam & ~static_cast<WPARAM>(0x14)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, nStyle, lParam);
}

LRESULT CImageButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    // Checked and indeterminate both count as checked and are stored as 1.
    m_nCheck = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Repaint(TRUE);
    return 0;
}

LRESULT CImageButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_nCheck;
}

HBRUSH CImageButton::CtlColor(CDC*, UINT)
{
    // A null brush stops the parent from filling the button; DrawItem paints the whole face.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CImageButton::OnClicked()
{
    // A check box toggles; any other button opens the stored URL if one is set.
    SetFocus();
    if (m_bCheckBox) {
        m_nCheck = !m_nCheck;
        Repaint(TRUE);
    } else if (m_szURL[0] != '\0') {
        OpenButtonLink(m_szURL);
    }
    // Not consumed: the parent sees the click too.
    return FALSE;
}

void CImageButton::FillBackground(CDC* pDC, const CRect& rc)
{
    COLORREF cr = m_crColors[COLOR_BK_OUT];
    // Hover or press takes precedence over focus.
    if (m_bHover || m_bPressed)
        cr = m_crColors[COLOR_BK_IN];
    else if (m_bFocused)
        cr = m_crColors[COLOR_BK_FOCUS];
    pDC->FillSolidRect(&rc, cr);
}

void CImageButton::DrawBorder(CDC* pDC, const CRect& rc)
{
    if (!m_bDrawBorder)
        return;
    // Pressed draws a sunken frame (shadow top-left), hover a raised one; a button in neither
    // state gets no frame.
    if (m_bPressed)
        pDC->Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_bHover)
        pDC->Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

CRect CImageButton::LayoutImage(const CRect& rcItem, CRect& rcCaption, BOOL bHasText, int cx, int cy) const
{
    CRect rcImage(rcItem);
    // With text, the icon sits at the left margin and the caption starts after it. With margin 3
    // and cx 32, the icon is at left + 3 and the caption at left + 35. Without text, the icon is
    // centred: in a width of 80 it goes to left + 24.
    if (bHasText) {
        rcImage.left += m_nMarginX;
        rcCaption.left += m_nMarginX + cx;
    } else {
        rcImage.left += (rcItem.Width() - cx) / 2;
    }
    rcImage.top += (rcItem.Height() - cy) / 2;
    rcImage.right = rcImage.left + cx;
    rcImage.bottom = rcImage.top + cy;
    // A pressed check box stays in place; only pushed buttons shift.
    if (m_bPressed && !m_bCheckBox)
        rcImage.OffsetRect(m_nShiftX, m_nShiftY);
    return rcImage;
}

void CImageButton::DrawIconImage(CDC* pDC, const CRect& rcItem, CRect& rcCaption, BOOL bHasText)
{
    // A check box shows its idle icon whenever it is unchecked and not pressed, even under the
    // mouse. A push button shows it only when neither hovered nor pressed. With no idle icon, slot
    // 0 is always used.
    bool bIdle = m_icons[1].hIcon != nullptr && (m_bCheckBox ? !m_bPressed : !m_bPressed && !m_bHover);
    const Icon& icon = m_icons[bIdle ? 1 : 0];
    CRect rcImage = LayoutImage(rcItem, rcCaption, bHasText, icon.cx, icon.cy);
    ::DrawStateA(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.hIcon), 0, rcImage.left,
                 rcImage.top, icon.cx, icon.cy, DST_ICON | (m_bDisabled ? DSS_DISABLED : 0));
}

void CImageButton::DrawCaptionText(CDC* pDC, const CString& strText, CRect rcCaption)
{
    // rcCaption is a copy, so the shift does not reach the caller.
    if (m_bPressed && !m_bCheckBox)
        rcCaption.OffsetRect(m_nShiftX, m_nShiftY);
    CRect rcText(rcCaption);
    // DT_CALCRECT only measures the wrapped text; the offset then centres it. A 60-pixel text in a
    // 100-pixel caption moves 20 pixels right.
    pDC->DrawText(strText, &rcText, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    rcText.OffsetRect((rcCaption.Width() - rcText.Width()) / 2, (rcCaption.Height() - rcText.Height()) / 2);
    pDC->SetBkMode(TRANSPARENT);
    // Disabled text is drawn twice, highlight offset by one pixel under shadow, for an etched
    // look; the colour slots are not used.
    if (m_bDisabled) {
        rcText.OffsetRect(1, 1);
        pDC->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
        pDC->DrawText(strText, &rcText, DT_WORDBREAK | DT_CENTER);
        rcText.OffsetRect(-1, -1);
        pDC->SetTextColor(::GetSysColor(COLOR_3DSHADOW));
        pDC->DrawText(strText, &rcText, DT_WORDBREAK | DT_CENTER);
        return;
    }
    int nFg = COLOR_FG_OUT, nBk = COLOR_BK_OUT;
    if (m_bHover || m_bPressed) {
        nFg = COLOR_FG_IN;
        nBk = COLOR_BK_IN;
    } else if (m_bFocused) {
        nFg = COLOR_FG_FOCUS;
        nBk = COLOR_BK_FOCUS;
    }
    pDC->SetTextColor(m_crColors[nFg]);
    pDC->SetBkColor(m_crColors[nBk]);
    pDC->DrawText(strText, &rcText, DT_WORDBREAK | DT_CENTER);
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // A checked check box is drawn as pressed. These members must be set before PaintFace, since
    // every drawing helper reads them.
    m_bPressed = (lpDIS->itemState & ODS_SELECTED) != 0 || (m_bCheckBox && m_nCheck);
    m_bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    m_bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;

    // The off-screen copy covers the item only.
    int nSaved = ::SaveDC(lpDIS->hDC);
    ::IntersectClipRect(lpDIS->hDC, lpDIS->rcItem.left, lpDIS->rcItem.top, lpDIS->rcItem.right,
                        lpDIS->rcItem.bottom);
    // SaveDC and RestoreDC undo the clip on the DC that Windows passed in.
    PaintFace(lpDIS);
    ::RestoreDC(lpDIS->hDC, nSaved);
}

void CImageButton::PaintFace(LPDRAWITEMSTRUCT lpDIS)
{
    COffscreenDC dc(CDC::FromHandle(lpDIS->hDC));
    CRect rcItem(lpDIS->rcItem);
    dc.SetBkMode(TRANSPARENT);
    // The background, border, icon and text are drawn in that order.
    FillBackground(&dc, rcItem);
    DrawBorder(&dc, rcItem);

    CString strText;
    if (m_hWnd != nullptr)
        GetWindowText(strText);
    CRect rcCaption(rcItem);
    // The icon is placed first because DrawIconImage narrows rcCaption for the text.
    if (m_icons[0].hIcon != nullptr)
        DrawIconImage(&dc, rcItem, rcCaption, !strText.IsEmpty());
    if (!strText.IsEmpty()) {
        CFont* pOld = dc.SelectObject(GetFont());
        DrawCaptionText(&dc, strText, rcCaption);
        dc.SelectObject(pOld);
    }
}

COLORREF CImageButton::DarkenColour(COLORREF cr, double dFactor)
{
    // A factor of 1 gives black; channels are truncated, so 0.25 turns 201 into 150.
    if (dFactor <= 0.0 || dFactor > 1.0)
        return cr;
    auto darken = [dFactor](int x) { return static_cast<int>(x - x * dFactor); };
    return RGB(darken(GetRValue(cr)), darken(GetGValue(cr)), darken(GetBValue(cr)));
}

HICON CImageButton::MakeGreyIcon(HICON hIcon)
{
    return MakeDerivedIcon(hIcon, &GreyOf);
}

HICON CImageButton::MakeDarkerIcon(HICON hIcon)
{
    return MakeDerivedIcon(hIcon, &DarkerOf);
}

HICON CImageButton::MakeDerivedIcon(HICON hIcon, COLORREF (*pfnMap)(COLORREF))
{
    ICONINFO info = {};
    // Icons without a colour bitmap, or with a zero size, give null.
    if (hIcon == nullptr || !::GetIconInfo(hIcon, &info))
        return nullptr;
    HICON hResult = nullptr;
    BITMAP bm = {};
    // The size comes from the doubled hot spot, as in IconSize.
    int cx = static_cast<int>(info.xHotspot * 2), cy = static_cast<int>(info.yHotspot * 2);
    if (info.hbmColor != nullptr && ::GetObjectA(info.hbmColor, sizeof(bm), &bm) != 0 && cx > 0 && cy > 0) {
        HBITMAP hNew = ::CreateBitmap(cx, cy, bm.bmPlanes, bm.bmBitsPixel, nullptr);
        HDC hSrc = ::CreateCompatibleDC(nullptr);
        HDC hDst = ::CreateCompatibleDC(nullptr);
        if (hNew != nullptr && hSrc != nullptr && hDst != nullptr) {
            HGDIOBJ hOldSrc = ::SelectObject(hSrc, info.hbmColor);
            HGDIOBJ hOldDst = ::SelectObject(hDst, hNew);
            for (int y = 0; y < cy; ++y) {
                for (int x = 0; x < cx; ++x) {
                    COLORREF cr = ::GetPixel(hSrc, x, y);
                    ::SetPixel(hDst, x, y, cr == 0 ? 0 : pfnMap(cr));
                }
            }
            ::SelectObject(hSrc, hOldSrc);
            ::SelectObject(hDst, hOldDst);
            // The new icon reuses the original mask. CreateIconIndirect copies the bitmaps, so
            // hNew and info's bitmaps are deleted below in every case.
            ICONINFO made = {TRUE, 0, 0, info.hbmMask, hNew};
            hResult = ::CreateIconIndirect(&made);
        }
        if (hSrc != nullptr)
            ::DeleteDC(hSrc);
        if (hDst != nullptr)
            ::DeleteDC(hDst);
        if (hNew != nullptr)
            ::DeleteObject(hNew);
    }
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    return hResult;
}
