/*
 * Draws and runs the strip that takes the place of the main window's caption and menu. OnSize lays
 * out the word, tray and close rectangles from the parent's width and the system caption and menu
 * heights. OnNcPaint paints through PaintTo and DrawCaption: a GDI gradient and text, plus
 * antialiased outlines that m_canvas draws over the same bitmap bits. The mouse handlers update
 * m_nHover, m_bPressed and m_nLastClicked, which drawing reads, then invalidate the bar and
 * forward clicks to the main window as messages. Word hit tests only work after OnSize has set the
 * rectangles.
 */
#include "controls/CCaptionBar.h"

#include "controls/BarPaint.h"
#include "controls/CRegionGradient.h"
#include "controls/ControlMessages.h"
#include "framework/CMenu.h"
#include "framework/CWinThread.h"

// The command range covers the RECENT_FILES ids that OnRButtonUp gives the recent-file menu
// entries.
BEGIN_MESSAGE_MAP(CCaptionBar, CToolBar)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDBLCLK()
ON_COMMAND_RANGE(CCaptionBar::ID_CAPTION_RECENT_FIRST,
                 CCaptionBar::ID_CAPTION_RECENT_FIRST + CCaptionBar::RECENT_FILES - 1, OnRecentFile)
END_MESSAGE_MAP()

const char* const CCaptionBar::s_pszWords[WORDS] = {"文件", "编辑", "插入", "格式", "符号", "查看", "帮助"};
const char CCaptionBar::s_szTitle[] = "Quillmere 1.0.7.4";

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
// Word i spans from 60 + 70i to 120 + 70i, leaving 10 px gaps. For example, word 2 spans x = 200
// to 260.
const int kWordLeft = 60, kWordWidth = 60, kWordPitch = 70;
} // namespace

// The system caption and menu heights are read only here, at construction.
CCaptionBar::CCaptionBar()
    : m_nCaptionHeight(::GetSystemMetrics(SM_CYCAPTION)), m_nMenuHeight(::GetSystemMetrics(SM_CYMENU))
{
}

BOOL CCaptionBar::CreateCaption(CWnd* pParent)
{
    // Room for the caption row, the menu row beneath it and 2 px more.
    const int nHeight = m_nCaptionHeight + m_nMenuHeight + 2;
    if (!CreateEx(pParent, 0x8000, 0x50002800, CRect(0, 0, 0, nHeight), AFX_IDW_TOOLBAR))
        return FALSE;
    // Records the height that OnSize later uses to size m_rcBar.
    SetBarRect(0, 0, 0, nHeight);
    return TRUE;
}

CString CCaptionBar::RecentFile(int n) const
{
    // With no provider installed every entry is empty, so the recent-file menu comes out empty.
    return m_recentFile ? m_recentFile(n) : CString();
}

void CCaptionBar::SetBarRect(int left, int top, int right, int bottom)
{
    ::SetRect(&m_rcBar, left, top, right, bottom);
    m_nBarHeight = bottom - top;
    InvalidateBarRect(this);
}

// Returns the first pressed word. After a click at most one word is pressed, because
// SetPressedButton clears all the others.
int CCaptionBar::GetPressedButton() const
{
    for (int i = 0; i < WORDS; ++i)
        if (m_bPressed[i])
            return i;
    return HIT_NONE;
}

// Clears every flag except nIndex's, which it leaves as it was (OnLButtonUp flips it afterwards).
// An index outside the words clears them all.
void CCaptionBar::SetPressedButton(int nIndex)
{
    for (int i = 0; i < WORDS; ++i)
        if (i != nIndex)
            m_bPressed[i] = 0;
}

// Checks the words first, then tray, then close. PtInRect excludes the right and bottom edges, and
// all rectangles are empty until the first OnSize.
int CCaptionBar::HitTest(int x, int y) const
{
    POINT pt = {x, y};
    for (int i = 0; i < WORDS; ++i)
        if (::PtInRect(&m_rcWords[i], pt))
            return i;
    if (::PtInRect(&m_rcTray, pt))
        return HIT_TRAY;
    if (::PtInRect(&m_rcClose, pt))
        return HIT_CLOSE;
    return HIT_NONE;
}

// The whole bar is painted in the non-client paint, so the client erase is skipped to avoid
// flicker.
BOOL CCaptionBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CCaptionBar::OnSize(UINT, int, int)
{
    Default();
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    CRect rcParent;
    pParent->GetClientRect(&rcParent);
    // With a client width of 800, close covers x = 780 to 796 and tray covers 760 to 776, both 16
    // px squares 4 px below the top.
    const int w = rcParent.Width();
    ::SetRect(&m_rcBar, 0, 0, w + 2, m_nBarHeight + 2);
    ::SetRect(&m_rcClose, w - 20, 4, w - 4, 20);
    ::SetRect(&m_rcTray, w - 40, 4, w - 24, 20);
    for (int i = 0; i < WORDS; ++i)
        ::SetRect(&m_rcWords[i], kWordLeft + kWordPitch * i, m_nCaptionHeight + 3,
                  kWordLeft + kWordWidth + kWordPitch * i, m_nCaptionHeight + m_nMenuHeight);
}

void CCaptionBar::OnNcPaint()
{
    // The drawing area reaches one pixel beyond the window at the left and top.
    PaintBarWindow(this, 1, [this](HDC hdc, void* pBits, int w, int h) {
        // The canvas is attached to this paint's bits every time, because DrawCaption draws on
        // m_canvas as well as through the DC.
        m_canvas.Attach(pBits, static_cast<unsigned>(w), static_cast<unsigned>(h));
        PaintTo(hdc, w, h);
    });
}

void CCaptionBar::PaintTo(HDC hdc, int nWidth, int nHeight)
{
    // A white base goes under the gradient that DrawCaption lays over the bar rectangle.
    RECT rc = {0, 0, nWidth, nHeight};
    ::FillRect(hdc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    DrawCaption(CDC::FromHandle(hdc));
}

void CCaptionBar::DrawCaption(CDC* pDC)
{
    const double L = m_rcBar.left, T = m_rcBar.top, R = m_rcBar.right;
    const double cC = m_nCaptionHeight, cM = m_nMenuHeight;
    CRegionGradient().FillRect(pDC, &m_rcBar, RGB(0, 0, 0), RGB(0xA0, 0xA0, 0xA0), FALSE, 1.0);
    // GDI's fill went to the DC: the canvas draws over the same bits.
    ::GdiFlush();

    // The faint outline: a curve from the top-left corner down to the caption line at x = 80 and
    // on to the right edge, then a raised notch around the tray and close buttons at the right.
    m_canvas.DrawBezier(L, T, L + 40, T, L + 40, T + cC, L + 80, T + cC, 1.0, kWhite, 0.2);
    m_canvas.DrawLine(L + 80, T + cC, R, T + cC, 1.0, kWhite, 0.2);
    m_canvas.DrawBezier(R - 54, T, R - 50, T, R - 50, T + 20, R - 42, T + 20, 1.0, kWhite, 0.2);
    m_canvas.DrawLine(R - 42, T + 20, R - 12, T + 20, 1.0, kWhite, 0.2);
    m_canvas.DrawBezier(R - 12, T + 20, R - 4, T + 20, R - 4, T, R, T, 1.0, kWhite, 0.2);

    // A word shows as a tab only while the last-clicked word is still pressed; a second click on
    // it unpresses it and the tab goes away.
    const bool bShown = m_nLastClicked >= 0 && m_nLastClicked < WORDS && m_bPressed[m_nLastClicked];
    if (bShown) {
        // The word of the shown page reads as a tab joined to the toolbar below.
        const RECT& rc = m_rcWords[m_nLastClicked];
        // The bottom reaches 100 px below the word, so the lower rounded corners fall outside the
        // bar and the tab meets the toolbar square.
        m_canvas.FillRoundRect(rc.left, rc.top, rc.right, rc.bottom + 100, 4, kWhite, 1.0);
    }

    // The buttons' glyphs: orange under the mouse, else white. (At the
    // outline's faintness they would vanish in the dark top of the bar.)
    const double cx = R - 27, cy = T + 10;
    const double kIdleGlyphOpacity = 0.8;
    COLORREF crClose = m_nHover == HIT_CLOSE ? m_crHoverFill : kWhite;
    COLORREF crTray = m_nHover == HIT_TRAY ? m_crHoverFill : kWhite;
    const double closeOpacity = m_nHover == HIT_CLOSE ? 1.0 : kIdleGlyphOpacity;
    const double trayOpacity = m_nHover == HIT_TRAY ? 1.0 : kIdleGlyphOpacity;
    // R is the parent width plus 2, so with width w the cross spans x = w - 19 to w - 11 inside
    // the close square, and the dash spans w - 39 to w - 31 inside the tray square.
    m_canvas.DrawLine(cx + 6, cy - 4, cx + 14, cy + 4, 2.0, crClose, closeOpacity);
    m_canvas.DrawLine(cx + 6, cy + 4, cx + 14, cy - 4, 2.0, crClose, closeOpacity);
    m_canvas.DrawLine(cx - 14, cy, cx - 6, cy, 2.0, crTray, trayOpacity);

    // The hover fill is skipped on the pressed word, which already has its tab.
    if (m_nHover >= 0 && m_nHover < WORDS && !m_bPressed[m_nHover]) {
        const RECT& rc = m_rcWords[m_nHover];
        m_canvas.FillRoundRect(rc.left, rc.top, rc.right, rc.bottom, 4, m_crHoverFill, 1.0);
    }

    if (m_hIcon != nullptr)
        ::DrawIcon(pDC->m_hDC, static_cast<int>(L) + 4, static_cast<int>(T) + 12, m_hIcon);

    // The font is made and deleted on every paint. CreatePointFont takes tenths of a point, so 100
    // gives 10 pt.
    CFont font;
    font.CreatePointFont(m_nFontSize, m_strFontFace, pDC);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crText);
    const UINT nFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    CRect rcTitle(static_cast<int>(L), static_cast<int>(T), static_cast<int>(R), m_nCaptionHeight);
    pDC->DrawText(s_szTitle, -1, &rcTitle, nFlags);
    for (int i = 0; i < WORDS; ++i) {
        const bool bPressedWord = bShown && i == m_nLastClicked;
        int left = static_cast<int>(L) + kWordLeft + kWordPitch * i;
        // A pressed word's text starts 7 px below the caption line instead of 3, so it sits lower,
        // inside its tab.
        CRect rc(left, static_cast<int>(T + cC) + (bPressedWord ? 7 : 3), left + kWordWidth,
                 static_cast<int>(T + cC + cM));
        pDC->SetTextColor(bPressedWord ? m_crPressedText : m_crText);
        pDC->DrawText(s_pszWords[i], -1, &rc, nFlags);
    }
    pDC->SelectObject(pOld);
    font.DeleteObject();
}

void CCaptionBar::OnLButtonDown(UINT, CPoint point)
{
    Default();
    // An empty part of the bar moves the main window, as a caption would.
    if (HitTest(point.x, point.y) == HIT_NONE)
        SendToMainWindow(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CCaptionBar::OnLButtonUp(UINT, CPoint point)
{
    Default();
    int nHit = HitTest(point.x, point.y);
    // The previously pressed word, or HIT_NONE, is read before the toggle so that the main window
    // is told which page was shown before.
    int nPressed = GetPressedButton();
    if (nHit >= 0 && nHit < WORDS) {
        SetPressedButton(nHit);
        // The clicked word flips, so clicking the shown word again unpresses it.
        m_bPressed[nHit] = !m_bPressed[nHit];
        m_nLastClicked = nHit;
        // The word shows what the click did (a tab, or plain once the bar is
        // hidden) until the mouse moves again.
        m_nHover = HIT_NONE;
        SendToMainWindow(WM_SELECT_BAR_PAGE, static_cast<WPARAM>(nHit), nPressed);
    } else if (nHit == HIT_TRAY) {
        SendToMainWindow(WM_MINIMIZE_TO_TRAY, 0, 0);
    } else if (nHit == HIT_CLOSE) {
        SendToMainWindow(WM_CLOSE, 0, 0);
    }
    InvalidateBarRect(this);
}

void CCaptionBar::OnMouseMove(UINT, CPoint point)
{
    Default();
    m_nHover = HitTest(point.x, point.y);
    // One leave notification is requested at a time; OnMouseLeave clears the flag so the next move
    // asks again.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&tme) != FALSE;
    }
    InvalidateBarRect(this);
}

// Off the bar nothing of it is under the mouse: no highlight stays behind.
void CCaptionBar::OnMouseLeave()
{
    m_bTrackingLeave = false;
    m_nHover = HIT_NONE;
    InvalidateBarRect(this);
}

void CCaptionBar::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->m_hWnd == nullptr)
        return;
    // This is the bar's own stretch, not a system maximise: the window rectangle saved here is
    // restored on the next double click.
    if (!m_bMaximised) {
        m_bMaximised = TRUE;
        CRect rc;
        pMain->GetWindowRect(&rc);
        m_nSavedLeft = rc.left;
        m_nSavedTop = rc.top;
        m_nSavedWidth = rc.Width();
        m_nSavedHeight = rc.Height();
        RECT rcWork = {};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        // At the work area's own origin: a task bar at the left or the top stays uncovered.
        pMain->MoveWindow(rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top,
                          TRUE);
    } else {
        pMain->MoveWindow(m_nSavedLeft, m_nSavedTop, m_nSavedWidth, m_nSavedHeight, TRUE);
        m_bMaximised = FALSE;
    }
}

void CCaptionBar::OnRButtonUp(UINT, CPoint point)
{
    Default();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The list stops at the first empty path, so the menu ends at the last recent file.
    for (int n = 0; n < RECENT_FILES; ++n) {
        CString strPath = RecentFile(n);
        if (strPath.IsEmpty())
            break;
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(ID_CAPTION_RECENT_FIRST + n), strPath);
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The client point plus the window's screen origin gives screen coordinates; the menu opens 4
    // px below the click.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, rcWindow.left + point.x, rcWindow.top + point.y + 4, this);
    menu.DestroyMenu();
}

void CCaptionBar::OnRecentFile(UINT nID)
{
    CString strPath = RecentFile(static_cast<int>(nID) - ID_CAPTION_RECENT_FIRST);
    // The path is sent as a pointer into strPath's buffer, which lives only until this handler
    // returns, so the receiver must copy it.
    SendToMainWindow(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(strPath.GetString()));
}
