/*
 * Draws and drives the trapezoid bar that hangs from the top of a full-screen map. Create places
 * it as a child at HIDDEN_TOP, so 1 of its 20 rows shows, and adds four image buttons. The window
 * region and PaintTo share the kShape outline. TIMER_SLIDE moves the bar one pixel per tick toward
 * the top (0) or hidden (-19) position set by m_nSlideDirection. TIMER_AUTOHIDE counts the ticks
 * the cursor spends outside m_rcBar and starts the slide up at the tenth. A mouse move turns the
 * slide back down. Each button first hands the focus back to the parent, then sends its message to
 * the main window.
 */
#include "controls/CFullScreenBar.h"

#include "controls/BarPaint.h"
#include "controls/ControlMessages.h"
#include "framework/CPaintDC.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

BEGIN_MESSAGE_MAP(CFullScreenBar, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(CFullScreenBar::IDC_FSBAR_AUTOHIDE, OnAutoHide)
ON_COMMAND(CFullScreenBar::IDC_FSBAR_TO_TRAY, OnToTray)
ON_COMMAND(CFullScreenBar::IDC_FSBAR_RESTORE, OnRestore)
ON_COMMAND(CFullScreenBar::IDC_FSBAR_CLOSE, OnCloseProgram)
END_MESSAGE_MAP()

namespace {

// The trapezoid: the lower edge is 10 pixels shorter at each side.
const POINT kShape[] = {{0, 0}, {10, 20}, {490, 20}, {500, 0}};

// The raw style bits of each image button.
const DWORD kButtonStyle = 0x50030000; // child, visible, group, tab stop

} // namespace

CFullScreenBar::CFullScreenBar()
{
    InitState();
}

CFullScreenBar::~CFullScreenBar()
{
    m_btnClose.DestroyWindow();
    m_btnRestore.DestroyWindow();
    m_btnTray.DestroyWindow();
    m_btnPin.DestroyWindow();
    // The buttons are destroyed before the bar itself, and the font is freed after, because the
    // bar owns it and no window is left to use it.
    DestroyWindow();
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
}

void CFullScreenBar::InitState()
{
    // Resets to auto-hide on and sliding down, with no hide pending and no outside ticks.
    m_bAutoHide = TRUE;
    m_nSlideDirection = 1;
    m_bHideAtEnd = FALSE;
    m_nOutsideTicks = 0;
    // Frees the font made by an earlier call, so a second Create replaces it rather than keeping
    // both.
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
    HDC hdc = ::GetDC(nullptr);
    // A 9-point height at the screen's DPI; at 96 DPI, MulDiv(9, 96, 72) = 12, and the negative
    // sign asks for character height rather than cell height.
    const int nHeight = -::MulDiv(9, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, hdc);
    m_hFont = ::CreateFontA(nHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

BOOL CFullScreenBar::Create(LPCSTR pszTitle, CWnd* pParent)
{
    // Refuses a second creation and a parent without a window.
    if (m_hWnd != nullptr || pParent == nullptr || pParent->m_hWnd == nullptr)
        return FALSE;
    InitState();
    // Centred on the parent, which covers the screen in full-screen mode; a
    // parent of no width yet falls back to the desktop's.
    CRect rcParent;
    pParent->GetClientRect(&rcParent);
    int nWidth = rcParent.Width();
    if (nWidth <= 0) {
        CRect rcDesktop;
        ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
        // Example: a width of 1920 gives left 960 - 250 = 710 and right 1210, with top -19 and
        // bottom 1.
        nWidth = rcDesktop.Width();
    }
    ::SetRect(&m_rcBar, nWidth / 2 - BAR_WIDTH / 2, HIDDEN_TOP, nWidth / 2 + BAR_WIDTH / 2,
              HIDDEN_TOP + BAR_HEIGHT);
    m_strTitle = pszTitle != nullptr ? pszTitle : "";
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_rcBar, pParent, BAR_ID))
        return FALSE;
    struct {
        CImageButton* button;
        UINT id;
        RECT rect;
        // Button rectangles are in bar coordinates: the pin sits at the left, and the other three
        // sit in a row near the right end, inside the slanted edge.
        int icon;
    } const buttons[] = {
        {&m_btnPin, IDC_FSBAR_AUTOHIDE, {20, 2, 36, 18}, ICON_PIN_IN},
        {&m_btnTray, IDC_FSBAR_TO_TRAY, {430, 2, 446, 18}, ICON_TO_TRAY},
        {&m_btnRestore, IDC_FSBAR_RESTORE, {450, 2, 466, 18}, ICON_RESTORE},
        {&m_btnClose, IDC_FSBAR_CLOSE, {470, 2, 486, 18}, ICON_CLOSE},
    };
    m_nPinIcon = ICON_PIN_IN;
    for (const auto& b : buttons) {
        if (!b.button->Create("", kButtonStyle, b.rect, this, b.id))
            return FALSE;
        b.button->SetIconResource(b.icon, 0);
        b.button->SetDrawBorder(FALSE);
        // Faces of the bar's own black, a dark grey under the mouse.
        b.button->SetColor(CImageButton::COLOR_BK_OUT, RGB(0, 0, 0), FALSE);
        b.button->SetColor(CImageButton::COLOR_BK_FOCUS, RGB(0, 0, 0), FALSE);
        b.button->SetColor(CImageButton::COLOR_BK_IN, RGB(70, 70, 70), FALSE);
    }
    return TRUE;
}

CImageButton& CFullScreenBar::GetButton(UINT nId)
{
    // Any other id gives the close button.
    switch (nId) {
    case IDC_FSBAR_AUTOHIDE:
        return m_btnPin;
    case IDC_FSBAR_TO_TRAY:
        return m_btnTray;
    case IDC_FSBAR_RESTORE:
        return m_btnRestore;
    default:
        return m_btnClose;
    }
}

int CFullScreenBar::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The window is clipped to the same four points that PaintTo fills.
    HRGN hRgn = ::CreatePolygonRgn(kShape, 4, ALTERNATE);
    if (hRgn != nullptr && !SetWindowRgn(hRgn, TRUE))
        ::DeleteObject(hRgn); // the window owns the region only when it took it
    return 0;
}

BOOL CFullScreenBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CFullScreenBar::PaintTo(HDC hdc, int cx, int cy)
{
    // An empty size paints nothing, since a DIB section of zero width or height cannot be made.
    if (cx <= 0 || cy <= 0)
        return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy; // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr)
        return;
    HDC hMem = ::CreateCompatibleDC(hdc);
    HGDIOBJ hOldBitmap = ::SelectObject(hMem, hBitmap);
    {
        // Row 0 of the bar is the last row in memory: a negative stride (the
        // buffer finds its first row from the block's start).
        agg::rendering_buffer buffer(static_cast<agg::int8u*>(pBits), cx, cy, -cx * 4);
        agg::pixfmt_bgra32 pixels(buffer);
        agg::renderer_base<agg::pixfmt_bgra32> base(pixels);
        agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32>> solid(base);
        agg::rasterizer_scanline_aa<> rasterizer;
        agg::scanline_u8 scanline;
        // Corners outside the trapezoid are cleared to white; the window region clips them anyway.
        base.clear(agg::rgba8(255, 255, 255, 255));
        rasterizer.reset();
        // The rasterizer takes coordinates in 1/256 pixel, so (10, 20) is passed as (2560, 5120).
        rasterizer.move_to(kShape[0].x * 256, kShape[0].y * 256);
        for (int i = 1; i < 4; ++i)
            rasterizer.line_to(kShape[i].x * 256, kShape[i].y * 256);
        solid.color(agg::rgba8(0, 0, 0, 255));
        agg::render_scanlines(rasterizer, scanline, solid);
    }
    // The title is drawn with GDI over the bitmap AGG just filled, centred in the bar.
    HGDIOBJ hOldFont = ::SelectObject(hMem, m_hFont);
    ::SetBkMode(hMem, TRANSPARENT);
    ::SetTextColor(hMem, RGB(255, 255, 255));
    RECT rc = {0, 0, cx, cy};
    ::DrawTextA(hMem, m_strTitle, m_strTitle.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(hMem, hOldFont);
    ::BitBlt(hdc, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOldBitmap);
    ::DeleteDC(hMem);
    ::DeleteObject(hBitmap);
}

void CFullScreenBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    PaintTo(dc.m_hDC, rc.Width(), rc.Height());
}

void CFullScreenBar::ShowBar(BOOL bShow, BOOL bSlide)
{
    if (m_hWnd == nullptr)
        return;
    // Each show or hide starts the outside count from zero.
    m_nOutsideTicks = 0;
    // Only a value of exactly 1 shows. Showing puts the bar back at the hidden position and brings
    // it to the top of the z-order.
    if (bShow == 1) {
        m_rcBar.top = HIDDEN_TOP;
        m_rcBar.bottom = HIDDEN_TOP + BAR_HEIGHT;
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_rcBar.left, m_rcBar.top, 0, 0, SWP_NOSIZE);
        if (bSlide == 1) {
            m_bHideAtEnd = FALSE;
            m_nSlideDirection = 1;
        }
        ShowWindow(SW_SHOW);
    } else if (bSlide == 1) {
        m_bHideAtEnd = TRUE;
        m_nSlideDirection = 0;
    }
    // The slide timer always restarts and keeps moving in the current direction until that
    // direction's end position.
    SetTimer(TIMER_SLIDE, SLIDE_MS);
    if (m_bAutoHide)
        SetTimer(TIMER_AUTOHIDE, AUTOHIDE_MS);
    else
        KillTimer(TIMER_AUTOHIDE);
}

void CFullScreenBar::HideBar()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

CPoint CFullScreenBar::GetCursorInParent()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (HWND hParent = ::GetParent(m_hWnd))
        ::ScreenToClient(hParent, &pt);
    return CPoint(pt.x, pt.y);
}

void CFullScreenBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SLIDE) {
        const bool bDown = m_nSlideDirection == 1;
        // The end positions stop the slide: top 0 going down, -19 going up. A full slide takes 19
        // ticks of 20 ms, or 380 ms.
        if ((bDown && m_rcBar.top == 0) || (!bDown && m_rcBar.top == HIDDEN_TOP)) {
            KillTimer(TIMER_SLIDE);
            if (m_bHideAtEnd) {
                m_bHideAtEnd = FALSE;
                // A hide requested with slide hides the window once it is fully up. The auto-hide
                // slide leaves the last row visible.
                ShowWindow(SW_HIDE);
            }
            return;
        }
        const int nStep = bDown ? 1 : -1;
        m_rcBar.top += nStep;
        m_rcBar.bottom += nStep;
        MoveWindow(m_rcBar.left, m_rcBar.top, m_rcBar.right - m_rcBar.left, m_rcBar.bottom - m_rcBar.top,
                   TRUE);
    } else if (nIDEvent == TIMER_AUTOHIDE) {
        const CPoint pt = GetCursorInParent();
        // The cursor is in the parent's client coordinates, the same frame as m_rcBar, so the test
        // needs no conversion.
        if (!::PtInRect(&m_rcBar, pt)) {
            // Counting on past ten starts the hide once per departure.
            if (++m_nOutsideTicks == HIDE_AFTER_TICKS) {
                m_nSlideDirection = 0;
                SetTimer(TIMER_SLIDE, SLIDE_MS);
            }
        } else {
            // Returning inside resets the count, so a hide needs 10 unbroken ticks, or one second,
            // outside the bar.
            m_nOutsideTicks = 0;
        }
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CFullScreenBar::OnMouseMove(UINT, CPoint)
{
    // Touching the bar, even its one visible row, slides it down, except when a slide-and-hide is
    // pending.
    if (!m_bHideAtEnd) {
        m_nSlideDirection = 1;
        SetTimer(TIMER_SLIDE, SLIDE_MS);
    }
    Default();
}

void CFullScreenBar::OnLButtonDblClk(UINT, CPoint)
{
    SendToMain(WM_EXIT_FULLSCREEN);
    Default();
}

// A push button takes the keyboard when pressed; the map under the bar
// keeps it, so that Esc and every other key still reach the map.
void CFullScreenBar::GiveKeysBack()
{
    HWND hParent = ::GetParent(m_hWnd);
    // Only moves the focus when it sits on one of the bar's own children, so focus elsewhere is
    // left alone.
    if (hParent != nullptr && ::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(hParent);
}

void CFullScreenBar::OnAutoHide()
{
    GiveKeysBack();
    // Turning auto-hide on restarts the auto-hide timer. Turning it off kills that timer, so the
    // bar stops hiding on its own.
    if (!m_bAutoHide) {
        m_bAutoHide = TRUE;
        SetPinIcon(ICON_PIN_IN);
        ShowBar(1, 0);
    } else {
        m_bAutoHide = FALSE;
        SetPinIcon(ICON_PIN_OUT);
        ShowBar(0, 0);
    }
}

void CFullScreenBar::SetPinIcon(int nIcon)
{
    m_nPinIcon = nIcon;
    m_btnPin.SetIconResource(nIcon, 0);
}

void CFullScreenBar::SendToMain(UINT message)
{
    // The message goes out with zero parameters.
    SendToMainWindow(message, 0, 0);
}

void CFullScreenBar::OnToTray()
{
    GiveKeysBack();
    SendToMain(WM_FULLSCREEN_TO_TRAY);
}

void CFullScreenBar::OnRestore()
{
    GiveKeysBack();
    SendToMain(WM_EXIT_FULLSCREEN);
}

void CFullScreenBar::OnCloseProgram()
{
    GiveKeysBack();
    // Asks the main window to close the program, not just the bar.
    SendToMain(WM_CLOSE);
}
