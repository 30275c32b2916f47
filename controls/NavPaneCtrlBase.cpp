// The navigation pane's pane list, layout, hit testing, mouse and timer.
#include "controls/NavPaneCtrlBase.h"

#include "framework/CClientDC.h"
#include "framework/CDC.h"
#include "framework/CFrameWnd.h"
#include "framework/CPaintDC.h"
#include "framework/CToolTipCtrl.h"
#include "framework/CWinThread.h"
#include "framework/CWindowDC.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(NavPaneCtrlBase, CWnd)

BEGIN_MESSAGE_MAP(NavPaneCtrlBase, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

NavPaneCtrlBase::NavPaneCtrlBase() = default;

NavPaneCtrlBase::~NavPaneCtrlBase()
{
    // Destroys every pane item and resets the pointers that refer to them.
    RemoveAllPanes();
}

BOOL NavPaneCtrlBase::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                             CCreateContext*)
{
    // The class name, window name and create context are ignored. The window always gets its own
    // registered class.
    return Create(pParentWnd, dwStyle, rect, nID);
}

BOOL NavPaneCtrlBase::Create(CWnd* pParentWnd, DWORD dwStyle, const RECT& rect, UINT nID)
{
    // Both fonts start as the default GUI font, which an OnCreate override may replace.
    // ReplaceFont copies it, so the stock object is never owned.
    CFont* pDefault = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    SetCaptionFont(pDefault);
    SetButtonFont(pDefault);
    // The border is drawn in the non-client area by the control itself.
    m_bBorder = (dwStyle & WS_BORDER) != 0 ? 1 : 0;
    dwStyle &= ~static_cast<DWORD>(WS_BORDER);
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (lpszClass == nullptr || !CreateEx(0, lpszClass, "", dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID))
        return FALSE;
    // Runs the Initialize override after the window exists. A failure here leaves the window
    // created but makes Create return FALSE.
    if (!Initialize())
        return FALSE;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
    return TRUE;
}

// ---- Panes

NavPaneItem* NavPaneCtrlBase::AddPane(HWND hWnd, LPCSTR lpszCaption, int nImage, int nSmallImage)
{
    return InsertPane(GetPaneCount(), hWnd, lpszCaption, nImage, nSmallImage);
}

NavPaneItem* NavPaneCtrlBase::InsertPane(int nPos, HWND hWnd, LPCSTR lpszCaption, int nImage, int nSmallImage)
{
    auto pPane = std::make_unique<NavPaneItem>();
    pPane->hWnd = hWnd;
    pPane->strCaption = lpszCaption != nullptr ? lpszCaption : "";
    pPane->nImage = nImage;
    pPane->nSmallImage = nSmallImage;
    NavPaneItem* pResult = pPane.get();
    // Clamps the position into 0 to count. For example, -3 becomes 0, and 99 with 4 panes becomes
    // 4.
    nPos = std::max(0, std::min(nPos, GetPaneCount()));
    m_Panes.insert(m_Panes.begin() + nPos, std::move(pPane));
    // A pane added while another is active has its window hidden. Otherwise the first visible,
    // enabled pane becomes active, and its window is only placed and shown by the next
    // RecalcLayout.
    if (m_pActivePane != nullptr) {
        if (hWnd != nullptr)
            ::ShowWindow(hWnd, SW_HIDE);
    } else {
        m_pActivePane = FirstActivatable();
    }
    // The pointer stays owned by m_Panes and remains valid until RemoveAllPanes.
    return pResult;
}

void NavPaneCtrlBase::RemoveAllPanes()
{
    // The active, hot and pressed codes and the first and last large pointers all point into
    // m_Panes, so they are reset together with it.
    m_Panes.clear();
    m_pActivePane = nullptr;
    m_pFirstLarge = nullptr;
    m_pLastLarge = nullptr;
    m_pHotItem = ITEM_NONE;
    m_pPressedItem = ITEM_NONE;
}

// Linear search; returns -1 for a pointer that is not in the list.
int NavPaneCtrlBase::FindPane(const NavPaneItem* pPane) const
{
    for (size_t i = 0; i < m_Panes.size(); ++i)
        if (m_Panes[i].get() == pPane)
            return static_cast<int>(i);
    return -1;
}

NavPaneItem* NavPaneCtrlBase::FirstActivatable() const
{
    for (const auto& pPane : m_Panes)
        if (pPane->bVisible && !pPane->bDisabled)
            return pPane.get();
    return nullptr;
}

void NavPaneCtrlBase::ActivatePane(NavPaneItem* pPane)
{
    // Null, already active, hidden and disabled panes are ignored.
    if (pPane == nullptr || pPane == m_pActivePane || !pPane->bVisible || pPane->bDisabled)
        return;
    // The pane window is created on demand, then sized to the pane area and shown, and only then
    // is the old pane's window hidden.
    MakeWindow(pPane);
    if (pPane->hWnd != nullptr) {
        ::MoveWindow(pPane->hWnd, m_rcPaneArea.left, m_rcPaneArea.top, m_rcPaneArea.Width(),
                     m_rcPaneArea.Height(), TRUE);
        ::ShowWindow(pPane->hWnd, SW_SHOW);
    }
    if (m_pActivePane != nullptr && m_pActivePane->hWnd != nullptr)
        ::ShowWindow(m_pActivePane->hWnd, SW_HIDE);
    m_pActivePane = pPane;
    Invalidate(FALSE);
}

void NavPaneCtrlBase::Update()
{
    RecalcLayout();
    Invalidate(FALSE);
}

void NavPaneCtrlBase::GetPaneImages(const NavPaneItem* pPane, int* pImage, int* pSmallImage) const
{
    if (pImage != nullptr)
        *pImage = pPane->nImage;
    if (pSmallImage != nullptr)
        *pSmallImage = pPane->nSmallImage;
}

void NavPaneCtrlBase::SetImageLists(CImageList* pLarge, CImageList* pSmall, CImageList* pLargeDisabled,
                                    CImageList* pSmallDisabled)
{
    // Order of the lists as indexed by LIST_LARGE and the other list constants.
    CImageList* lists[LIST_COUNT] = {pLarge, pSmall, pLargeDisabled, pSmallDisabled};
    for (int i = 0; i < LIST_COUNT; ++i) {
        // A null argument leaves that list as it is. A non-null list without a handle empties the
        // stored copy and zeroes its size.
        if (lists[i] == nullptr)
            continue;
        m_ImageLists[i].DeleteImageList();
        m_szImages[i] = CSize(0, 0);
        if (lists[i]->GetSafeHandle() != nullptr && m_ImageLists[i].Create(lists[i])) {
            int cx = 0, cy = 0;
            // The stored icon sizes feed the button, strip and width measures, which take effect
            // at the next RecalcLayout.
            if (m_ImageLists[i].GetIconSize(cx, cy))
                m_szImages[i] = CSize(cx, cy);
        }
    }
}

bool NavPaneCtrlBase::ReplaceFont(CFont& target, CFont* pSource)
{
    LOGFONTA lf = {};
    // On any failure the target keeps its current font. On success the target owns a new font
    // built from the source's LOGFONT, independent of the source's lifetime.
    if (pSource == nullptr || pSource->GetSafeHandle() == nullptr || pSource->GetLogFont(&lf) == 0)
        return false;
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return false;
    target.DeleteObject();
    target.Attach(font.Detach());
    return true;
}

void NavPaneCtrlBase::SetCaptionFont(CFont* pFont)
{
    ReplaceFont(m_fontCaption, pFont);
}

void NavPaneCtrlBase::SetButtonFont(CFont* pFont)
{
    ReplaceFont(m_fontButton, pFont);
}

// ---- Large and small buttons

int NavPaneCtrlBase::GetLargeCount() const
{
    int n = 0;
    for (const auto& pPane : m_Panes) {
        // Counts visible panes until the first visible small one, skipping hidden ones. This
        // relies on the order that Normalise establishes.
        if (!pPane->bVisible)
            continue;
        if (pPane->bSmall)
            break;
        ++n;
    }
    return n;
}

int NavPaneCtrlBase::GetSmallCount() const
{
    int n = 0;
    for (const auto& pPane : m_Panes)
        if (pPane->bVisible && pPane->bSmall)
            ++n;
    return n;
}

BOOL NavPaneCtrlBase::HasStrip() const
{
    // The strip is shown when there is a menu button, when empty strips are not hidden, or when
    // any visible pane is small.
    return m_bShowMenuButton || !m_bHideEmptyStrip || GetSmallCount() > 0;
}

void NavPaneCtrlBase::ShowMoreLarge()
{
    // The first visible small pane becomes large. Hidden panes before it are also marked large.
    // For example, with [A large, B hidden, C small, D small], B and C become large and D stays
    // small.
    for (auto& pPane : m_Panes) {
        if (!pPane->bVisible) {
            pPane->bSmall = 0;
        } else if (pPane->bSmall) {
            pPane->bSmall = 0;
            return;
        }
    }
}

void NavPaneCtrlBase::ShowFewerLarge()
{
    // The mirror of ShowMoreLarge: scanning from the end, the last visible large pane becomes
    // small, and hidden panes after it are marked small.
    for (auto it = m_Panes.rbegin(); it != m_Panes.rend(); ++it) {
        if (!(*it)->bVisible) {
            (*it)->bSmall = 1;
        } else if (!(*it)->bSmall) {
            (*it)->bSmall = 1;
            return;
        }
    }
}

void NavPaneCtrlBase::SetLargeCount(int n)
{
    int nSeen = 0;
    for (auto& pPane : m_Panes) {
        if (!pPane->bVisible)
            continue;
        // The first n visible panes become large and the rest small, while hidden panes keep their
        // flag until Normalise. An n at or above the visible count makes every visible pane large.
        pPane->bSmall = nSeen < n ? 0 : 1;
        ++nSeen;
    }
}

// ---- Measures

int NavPaneCtrlBase::TextHeight(CFont& font)
{
    // Measured on a screen DC, using the stock GUI font when the given font has no handle.
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, font.GetSafeHandle() != nullptr ? font.GetSafeHandle()
                                                                       : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, "H", 1, &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    return size.cy;
}

int NavPaneCtrlBase::GetCaptionHeight()
{
    // One and a half text heights plus 6. For example, a 16-pixel text gives 30.
    return static_cast<int>(TextHeight(m_fontCaption) * 1.5) + 6;
}

int NavPaneCtrlBase::GetButtonHeight()
{
    // The taller of the button text and the large icons, plus 6. For example, text of 16 with
    // 32-pixel icons gives 38.
    return std::max({TextHeight(m_fontButton), static_cast<int>(m_szImages[LIST_LARGE].cy),
                     static_cast<int>(m_szImages[LIST_LARGE_DISABLED].cy)}) +
           6;
}

int NavPaneCtrlBase::GetStripHeight()
{
    // The strip is never shorter than a large button.
    return std::max(
        GetButtonHeight(),
        static_cast<int>(std::max(m_szImages[LIST_SMALL].cy, m_szImages[LIST_SMALL_DISABLED].cy)) + 6);
}

int NavPaneCtrlBase::GetSmallButtonWidth()
{
    // The widest small icon plus 6. For example, 16-pixel icons give 22.
    return static_cast<int>(std::max(m_szImages[LIST_SMALL].cx, m_szImages[LIST_SMALL_DISABLED].cx)) + 6;
}

// ---- Layout

// Every pane before the first visible small one is large, every pane from
// it on small.
void NavPaneCtrlBase::Normalise()
{
    bool bSmall = false;
    m_pFirstLarge = nullptr;
    m_pLastLarge = nullptr;
    for (auto& pPane : m_Panes) {
        // Once a visible small pane is seen, every later pane, hidden ones included, is forced
        // small. For example, [A large, B small, C large] becomes [A large, B small, C small].
        if (pPane->bVisible && pPane->bSmall)
            bSmall = true;
        pPane->bSmall = bSmall ? 1 : 0;
        // The last large pointer is used by OnPaint to leave out the final separator when there is
        // no strip.
        if (!bSmall && pPane->bVisible) {
            if (m_pFirstLarge == nullptr)
                m_pFirstLarge = pPane.get();
            m_pLastLarge = pPane.get();
        }
    }
}

void NavPaneCtrlBase::RecalcLayout()
{
    Normalise();
    const int L = GetLargeCount();
    const int B = GetButtonHeight();
    const BOOL bStrip = HasStrip();
    const int S = bStrip ? GetStripHeight() : 0;
    const int P = GetSplitterHeight();
    const int W = GetSmallButtonWidth();
    // Each large button takes B + 1 pixels, one of them for the separator. Without a strip, the
    // last button's separator is dropped. For example, with B of 38 and 3 large buttons: 117
    // pixels, or 116 without a strip.
    const int nLargeHeight = std::max(0, (B + 1) * L - (bStrip ? 0 : 1));

    CRect rcClient(0, 0, 0, 0);
    // Before the window exists, every rectangle collapses to empty.
    if (m_hWnd != nullptr)
        GetClientRect(&rcClient);
    m_rcCaption = rcClient;
    CRect rcRest = rcClient;
    if (m_bShowCaption) {
        m_rcCaption.bottom = std::min(rcClient.bottom, rcClient.top + GetCaptionHeight());
        rcRest.top = m_rcCaption.bottom;
    }
    // Layout runs bottom-up: strip, then large buttons, then splitter, with the pane area taking
    // what is left. Each top is clamped to rcRest.top, so a short control loses pane area first.
    // For example, a 300-pixel client with a 30-pixel caption and a 44-pixel strip puts the strip
    // at 256 and three 39-pixel buttons from 139.
    m_rcStrip = CRect(rcRest.left, std::max(rcRest.top, rcRest.bottom - S), rcRest.right, rcRest.bottom);
    // When the menu button is hidden, its rectangle has zero width, so PtInRect never hits it.
    m_rcMenuButton = CRect(m_rcStrip.right, m_rcStrip.top, m_rcStrip.right, m_rcStrip.bottom);
    if (m_bShowMenuButton) {
        m_rcMenuButton.left = std::max(m_rcStrip.left, m_rcStrip.right - W);
        m_rcStrip.right = m_rcMenuButton.left;
    }
    m_rcButtons =
        CRect(rcRest.left, std::max(rcRest.top, m_rcStrip.top - nLargeHeight), rcRest.right, m_rcStrip.top);
    m_rcSplitter =
        CRect(rcRest.left, std::max(rcRest.top, m_rcButtons.top - P), rcRest.right, m_rcButtons.top);
    m_rcPaneArea = CRect(rcRest.left, rcRest.top, rcRest.right, m_rcSplitter.top);

    PlaceButtons();
    // The old active pane is kept so PlaceActivePane can hide its window if it lost activation by
    // being hidden or disabled.
    NavPaneItem* pPrevious = m_pActivePane;
    if (m_pActivePane == nullptr || !m_pActivePane->bVisible || m_pActivePane->bDisabled)
        m_pActivePane = FirstActivatable();
    PlaceActivePane(pPrevious);
    // Tool rectangles are the small buttons' rectangles, which may have moved.
    UpdateToolTips();
}

void NavPaneCtrlBase::PlaceButtons()
{
    const int B = GetButtonHeight();
    const int W = GetSmallButtonWidth();
    const int nSmall = GetSmallCount();
    int xSmall = m_rcStrip.left;
    // Small buttons are right-aligned unless m_bStripFromLeft is set or they do not fit. For
    // example, 3 buttons of 22 pixels in a 200-pixel strip start 66 pixels from its right edge.
    if (!m_bStripFromLeft && m_rcStrip.Width() > W * nSmall)
        xSmall = m_rcStrip.right - W * nSmall;
    int yLarge = m_rcButtons.top;
    for (auto& pPane : m_Panes) {
        if (!pPane->bVisible) {
            // An empty rectangle keeps hidden panes out of HitTest and painting.
            pPane->rcButton.SetRectEmpty();
        } else if (pPane->bSmall) {
            pPane->rcButton = CRect(xSmall, m_rcStrip.top, xSmall + W, m_rcStrip.bottom);
            xSmall += W;
        } else {
            pPane->rcButton = CRect(m_rcButtons.left, yLarge, m_rcButtons.right,
                                    std::min<LONG>(yLarge + B + 1, m_rcButtons.bottom));
            yLarge += B + 1;
        }
    }
}

void NavPaneCtrlBase::PlaceActivePane(NavPaneItem* pPrevious)
{
    // A previous pane's window is hidden only if that pane is still in the list.
    if (pPrevious != nullptr && pPrevious != m_pActivePane && FindPane(pPrevious) >= 0 &&
        pPrevious->hWnd != nullptr)
        ::ShowWindow(pPrevious->hWnd, SW_HIDE);
    // a pane still without its window gets it once there is room to show it
    if (m_pActivePane != nullptr && IsWindowVisible())
        MakeWindow(m_pActivePane);
    if (m_pActivePane == nullptr || m_pActivePane->hWnd == nullptr)
        return;
    ::MoveWindow(m_pActivePane->hWnd, m_rcPaneArea.left, m_rcPaneArea.top, m_rcPaneArea.Width(),
                 m_rcPaneArea.Height(), TRUE);
    // ShowWindow is called only when the window is not already visible.
    if (!::IsWindowVisible(m_pActivePane->hWnd))
        ::ShowWindow(m_pActivePane->hWnd, SW_SHOW);
}

void NavPaneCtrlBase::MakeWindow(NavPaneItem* pPane)
{
    // The factory is called only while the pane has no window. A null result leaves the call to be
    // retried on the next activation or layout.
    if (pPane->hWnd == nullptr && pPane->makeWindow)
        pPane->hWnd = pPane->makeWindow();
}

// One tool per small button, ids from 1 in list order.
void NavPaneCtrlBase::UpdateToolTips()
{
    if (m_pToolTip == nullptr || m_pToolTip->m_hWnd == nullptr)
        return;
    // Deleting ids from the count down to 1 assumes the ids are contiguous from 1, which the loop
    // below keeps by advancing the id only when AddTool succeeds.
    for (int nId = m_pToolTip->GetToolCount(); nId >= 1; --nId)
        m_pToolTip->DelTool(this, static_cast<UINT_PTR>(nId));
    UINT_PTR nId = 1;
    for (auto& pPane : m_Panes) {
        if (!pPane->bVisible || !pPane->bSmall)
            continue;
        if (m_pToolTip->AddTool(this, pPane->strCaption, &pPane->rcButton, nId))
            ++nId;
    }
}

// ---- Hit testing and looks

NavPaneCtrlBase::ItemCode NavPaneCtrlBase::HitTest(CPoint point) const
{
    // Pane buttons are tested first, so they take precedence over the splitter. A disabled pane
    // answers ITEM_NONE, so it can never be hot or pressed.
    for (const auto& pPane : m_Panes) {
        if (pPane->bVisible && pPane->rcButton.PtInRect(point))
            return pPane->bDisabled ? ITEM_NONE : CodeOf(pPane.get());
    }
    if (m_rcSplitter.PtInRect(point))
        return ITEM_SPLITTER;
    if (m_rcMenuButton.PtInRect(point))
        return ITEM_MENU;
    return ITEM_NONE;
}

void NavPaneCtrlBase::GetItemStates(ItemCode item, BOOL* pStates) const
{
    // Index 0 is active, 1 is hot and 2 is pressed. GetItemLook and DrawPaneIcon read the states
    // in this order.
    pStates[0] = item != ITEM_NONE && item == CodeOf(m_pActivePane);
    pStates[1] = item != ITEM_NONE && item == m_pHotItem;
    pStates[2] = item != ITEM_NONE && item == m_pPressedItem;
}

BOOL NavPaneCtrlBase::GetItemLook(const BOOL* pStates, BOOL* pSelectedLook, BOOL* pHotLook)
{
    const BOOL bPressing = m_pPressedItem != ITEM_NONE;
    const BOOL bActive = pStates[0], bHot = pStates[1], bPressed = pStates[2];
    // With no press: the hot look needs hot and active, and the selected look needs exactly one of
    // the two. During a press: the hot look needs hot and pressed, and the selected look follows
    // active.
    if (pHotLook != nullptr)
        *pHotLook = bHot && (bPressing ? bPressed : bActive);
    if (pSelectedLook != nullptr)
        *pSelectedLook = bPressing ? bActive : ((bActive && !bHot) || (!bActive && bHot));
    return bPressing;
}

// ---- Painting

void NavPaneCtrlBase::OnSize(UINT, int, int)
{
    // Each resize lays the buttons and pane window out again.
    Default();
    RecalcLayout();
}

void NavPaneCtrlBase::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    // Everything is drawn into a memory bitmap and copied in one BitBlt. If the bitmap or DC
    // cannot be made, nothing is painted.
    HDC hdcMem = ::CreateCompatibleDC(paintDC.GetSafeHdc());
    HBITMAP hbm = ::CreateCompatibleBitmap(paintDC.GetSafeHdc(), rcClient.Width(), rcClient.Height());
    if (hdcMem == nullptr || hbm == nullptr) {
        if (hbm != nullptr)
            ::DeleteObject(hbm);
        if (hdcMem != nullptr)
            ::DeleteDC(hdcMem);
        return;
    }
    HGDIOBJ hOldBitmap = ::SelectObject(hdcMem, hbm);
    {
        CDC dc;
        dc.Attach(hdcMem);
        dc.SetBkMode(TRANSPARENT);
        dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_BTNFACE));
        // The caption font is selected while the caption, splitter and menu button are drawn. The
        // button font is selected afterwards for the pane buttons.
        CFont* pOldFont = dc.SelectObject(&m_fontCaption);
        if (m_bShowCaption)
            DrawCaption(&dc, m_rcCaption);
        DrawSplitter(&dc, m_rcSplitter);
        if (m_bShowMenuButton)
            DrawMenuButton(&dc, m_rcMenuButton);
        if (HasStrip()) {
            const BOOL states[3] = {FALSE, FALSE, FALSE};
            DrawButtonBackground(&dc, states, m_rcStrip);
        }
        dc.SelectObject(&m_fontButton);
        const BOOL bStrip = HasStrip();
        for (auto& pPane : m_Panes) {
            if (!pPane->bVisible)
                continue;
            // Each button is clipped to its own rectangle, so its drawing cannot spill into its
            // neighbours. The saved DC state is restored after each one.
            const int nSaved = ::SaveDC(hdcMem);
            ::IntersectClipRect(hdcMem, pPane->rcButton.left, pPane->rcButton.top, pPane->rcButton.right,
                                pPane->rcButton.bottom);
            if (pPane->bSmall)
                DrawSmallButton(&dc, pPane.get());
            else
                DrawLargeButton(&dc, pPane.get(), bStrip || pPane.get() != m_pLastLarge);
            ::RestoreDC(hdcMem, nSaved);
        }
        // With no active pane there is no window over the pane area, so it is painted in the
        // window colour.
        if (m_pActivePane == nullptr)
            dc.FillSolidRect(&m_rcPaneArea, ::GetSysColor(COLOR_WINDOW));
        dc.SelectObject(pOldFont);
        // Detached so the CDC does not free the memory DC, which is deleted below together with
        // its bitmap.
        dc.Detach();
    }
    ::BitBlt(paintDC.GetSafeHdc(), 0, 0, rcClient.Width(), rcClient.Height(), hdcMem, 0, 0, SRCCOPY);
    ::SelectObject(hdcMem, hOldBitmap);
    ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
}

void NavPaneCtrlBase::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    Default();
    if (m_bBorder) {
        // The client rectangle is shrunk by the border width on each side, leaving the frame for
        // OnNcPaint to draw.
        const int b = GetBorderWidth();
        ::InflateRect(&lpncsp->rgrc[0], -b, -b);
    }
}

void NavPaneCtrlBase::OnNcPaint()
{
    Default();
    if (!m_bBorder)
        return;
    // A window DC covers the non-client area, where the border lies.
    CWindowDC dc(this);
    DrawBorder(&dc);
}

// ---- Mouse

LRESULT NavPaneCtrlBase::OnNcHitTest(CPoint point)
{
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    // The splitter reports its own hit code, so a press on it arrives as a non-client button
    // message and OnSetCursor can recognise it. The code is reported even without a gripper, but
    // the cursor and dragging then fall back to the defaults.
    if (m_rcSplitter.PtInRect(ptClient))
        return HT_SPLITTER;
    return Default();
}

BOOL NavPaneCtrlBase::OnSetCursor(CWnd*, UINT nHitTest, UINT)
{
    if (m_bSplitterGripper && nHitTest == HT_SPLITTER) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void NavPaneCtrlBase::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest != HT_SPLITTER || !m_bSplitterGripper) {
        Default();
        return;
    }
    ScreenToClient(&point);
    // The drag start is kept in client coordinates together with the current large count. Capture
    // makes the following moves arrive as WM_MOUSEMOVE.
    m_ptDragStart = point;
    m_nDragStartCount = GetLargeCount();
    m_pPressedItem = ITEM_SPLITTER;
    SetCapture();
}

void NavPaneCtrlBase::OnNcLButtonDblClk(UINT nHitTest, CPoint)
{
    if (nHitTest != HT_SPLITTER || !m_bSplitterGripper) {
        Default();
        return;
    }
    // Toggles the split: any small pane makes every visible pane large, and otherwise all of them
    // become small.
    SetLargeCount(GetSmallCount() > 0 ? GetVisibleCount() : 0);
    Update();
}

void NavPaneCtrlBase::OnMouseMove(UINT, CPoint point)
{
    if (m_pPressedItem == ITEM_SPLITTER) {
        // Upwards adds large buttons; half a button pitch counts as a step.
        const double dSteps = static_cast<double>(point.y - m_ptDragStart.y) / (GetButtonHeight() + 1);
        const int nSteps = -static_cast<int>(std::round(dSteps));
        const int n = std::max(0, std::min(m_nDragStartCount + nSteps, GetVisibleCount()));
        if (n != GetLargeCount()) {
            SetLargeCount(n);
            Update();
        }
        return;
    }
    const ItemCode item = HitTest(point);
    // Moving onto empty space does not clear the hot item; the hover timer does that. The timer is
    // started only when hovering begins.
    if (item != ITEM_NONE && item != m_pHotItem) {
        const bool bWasNone = m_pHotItem == ITEM_NONE;
        m_pHotItem = item;
        Invalidate(FALSE);
        if (bWasNone)
            m_nHoverTimer = SetTimer(TIMER_HOVER, HOVER_PERIOD);
    }
}

void NavPaneCtrlBase::EndHover()
{
    // Stops the hover timer and clears the hot item. The caller repaints.
    if (m_nHoverTimer != 0)
        KillTimer(m_nHoverTimer);
    m_nHoverTimer = 0;
    m_pHotItem = ITEM_NONE;
}

void NavPaneCtrlBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_HOVER) {
        Default();
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const ItemCode item = HitTest(point);
    // While the cursor stays over a button or the menu button, the hover goes on. Over nothing or
    // over the splitter, it ends at the next tick.
    if (item != ITEM_NONE && item != ITEM_SPLITTER)
        return;
    EndHover();
    Invalidate(FALSE);
}

void NavPaneCtrlBase::OnLButtonDown(UINT, CPoint point)
{
    const ItemCode item = HitTest(point);
    // The press is remembered and the mouse captured, so the release is seen even outside the
    // control.
    if (item != ITEM_NONE) {
        m_pPressedItem = item;
        Invalidate(FALSE);
        SetCapture();
    }
    Default();
    // The close mark exists only on a shown caption; without one the caption
    // rectangle is the whole control and its right edge holds buttons.
    if (m_bShowCaption && point.x >= m_rcCaption.right - CLOSE_MARK_WIDTH && point.x < m_rcCaption.right &&
        point.y >= m_rcCaption.top && point.y < m_rcCaption.bottom) {
        // Hides the parent and has the main frame, when it is a CFrameWnd, lay out again without
        // it.
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
            pParent->ShowWindow(SW_HIDE);
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            pFrame->RecalcLayout();
    }
}

void NavPaneCtrlBase::OnLButtonUp(UINT, CPoint point)
{
    if (m_pPressedItem == ITEM_NONE) {
        Default();
        return;
    }
    const ItemCode pressed = m_pPressedItem;
    const ItemCode item = HitTest(point);
    // A click counts only when released on the item that was pressed. The splitter never counts
    // and a click on the active pane is ignored, but the menu button always counts.
    const bool bClick =
        item == pressed && item != ITEM_SPLITTER && (item == ITEM_MENU || item != CodeOf(m_pActivePane));
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; OnCaptureChanged then also
    // ends the hover.
    m_pPressedItem = ITEM_NONE;
    if (CWnd::GetCapture() == this)
        ::ReleaseCapture();
    if (bClick) {
        if (item == ITEM_MENU) {
            OnMenuButton(m_rcMenuButton);
        } else {
            // Pane item codes are the pane pointers themselves.
            auto* pPane = reinterpret_cast<NavPaneItem*>(item);
            // CanActivatePane can veto the change. Otherwise the pane is activated and focused,
            // and then OnPaneActivated runs.
            if (CanActivatePane(pPane)) {
                ActivatePane(pPane);
                if (pPane->hWnd != nullptr)
                    ::SetFocus(pPane->hWnd);
                OnPaneActivated(pPane);
            }
        }
    }
    Invalidate(FALSE);
}

void NavPaneCtrlBase::OnCaptureChanged(CWnd* pWnd)
{
    // Losing capture to another window, or to none, cancels both the press and the hover.
    if (pWnd != this) {
        EndHover();
        m_pPressedItem = ITEM_NONE;
        Invalidate(FALSE);
    }
    Default();
}

BOOL NavPaneCtrlBase::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages are passed to the tool-tip so it can track hovering over the small buttons.
    if (m_pToolTip != nullptr && m_pToolTip->m_hWnd != nullptr && pMsg->message >= WM_MOUSEFIRST &&
        pMsg->message <= WM_MOUSELAST)
        m_pToolTip->RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}
