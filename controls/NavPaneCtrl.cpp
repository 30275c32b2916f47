// The navigation pane's drawing: colours, caption, splitter, buttons.
#include "controls/NavPaneCtrl.h"

#include "framework/CBitmap.h"
#include "framework/CDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(NavPaneCtrl, NavPaneCtrlBase)

BEGIN_MESSAGE_MAP(NavPaneCtrl, NavPaneCtrlBase)
ON_WM_CREATE()
ON_WM_SYSCOLORCHANGE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The menu glyph, 8 x 13, one byte per row, the left-most pixel in the top
// bit; 0 bits are drawn: a double chevron above a small triangle.
const BYTE kGlyphRows[13] = {0x33, 0x99, 0xCC, 0x99, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC1, 0xE3, 0xF7};
// Key colour for DrawMenuButton: the glyph cell is filled with it, and TransparentBlt then leaves
// every pixel of this colour undrawn.
const COLORREF kMagenta = RGB(255, 0, 255);

// Weighted mix of two channel values, where the callers' weights add up to 255 (219 + 36 and 77 +
// 178), so the result stays between the two inputs. For example, Blend(255, 219, 0, 36) is 219.
int Blend(int a, int wa, int b, int wb)
{
    return (a * wa + b * wb) / 255;
}

} // namespace

NavPaneCtrl::~NavPaneCtrl() = default;

COLORREF NavPaneCtrl::ScaleColor(COLORREF clr, int nPercent)
{
    // Each channel is multiplied by nPercent / 100 with integer division and capped at 255. For
    // example, 200 at 102 gives 204, and 252 at 102 gives 257, which is capped to 255.
    auto scale = [nPercent](int c) { return std::min(255, c * nPercent / 100); };
    return RGB(scale(GetRValue(clr)), scale(GetGValue(clr)), scale(GetBValue(clr)));
}

void NavPaneCtrl::ComputeColors(COLORREF clrWindow, COLORREF clrFace, COLORREF clrHighlight,
                                COLORREF& clrSelected, COLORREF& clrHot)
{
    // Per channel, the window colour is first mixed with about one seventh of button face, and
    // that result is then mixed with about 30 percent highlight. Example for a window of 255, face
    // of 240 and highlight of 0: base is 252 and the tone is 175, so selected is 178 and hot is
    // 154.
    auto tone = [](int w, int f, int h) {
        const int base = Blend(w, 219, f, 36);
        return Blend(h, 77, base, 178);
    };
    const COLORREF clrTone = RGB(tone(GetRValue(clrWindow), GetRValue(clrFace), GetRValue(clrHighlight)),
                                 tone(GetGValue(clrWindow), GetGValue(clrFace), GetGValue(clrHighlight)),
                                 tone(GetBValue(clrWindow), GetBValue(clrFace), GetBValue(clrHighlight)));
    // Selected is the tone raised by 2 percent. Hot is derived from selected, not from the tone,
    // at 87 percent.
    clrSelected = ScaleColor(clrTone, 102);
    clrHot = ScaleColor(clrSelected, 87);
}

void NavPaneCtrl::UpdateColors()
{
    // Called from OnCreate and OnSysColorChange, so the two highlight colours follow changes to
    // the system colours.
    ComputeColors(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_HIGHLIGHT),
                  m_clrSelected, m_clrHot);
}

BOOL NavPaneCtrl::Initialize()
{
    // The base class's Create calls this after the window exists, and a FALSE result makes Create
    // fail. m_pToolTip is set only once the control is created, because UpdateToolTips and
    // PreTranslateMessage skip a null pointer.
    if (!m_ToolTip.Create(this, TTS_ALWAYSTIP))
        return FALSE;
    m_pToolTip = &m_ToolTip;
    return TRUE;
}

int NavPaneCtrl::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    (void)lpCreateStruct;
    // Default runs the usual creation, and -1 aborts creation of the window.
    if (Default() == -1)
        return -1;
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof(ncm);
    // If the metrics cannot be read, the caption and button fonts stay as the default GUI font
    // that Create set before the window was made.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
        CFont font;
        ncm.lfCaptionFont.lfWeight = FW_BOLD;
        // SetCaptionFont builds its own font from this one's LOGFONT through ReplaceFont, so the
        // local CFont can be destroyed on return.
        if (font.CreateFontIndirect(&ncm.lfCaptionFont))
            SetCaptionFont(&font);
        CFont buttonFont;
        ncm.lfMenuFont.lfWeight = FW_BOLD;
        if (buttonFont.CreateFontIndirect(&ncm.lfMenuFont))
            SetButtonFont(&buttonFont);
    }
    // Monochrome bitmaps take rows padded to 16 bits.
    WORD rows[13];
    // On little-endian Windows the low byte of each WORD comes first in memory, so each table byte
    // covers the row's 8 pixels and the high byte is padding.
    for (int i = 0; i < 13; ++i)
        rows[i] = kGlyphRows[i];
    CBitmap glyph;
    // The CBitmap takes ownership of the handle. If creation fails, m_brGlyph stays empty and
    // DrawMenuButton draws only the button background.
    glyph.Attach(::CreateBitmap(8, 13, 1, 1, rows));
    if (glyph.GetSafeHandle() != nullptr)
        m_brGlyph.CreatePatternBrush(&glyph);
    UpdateColors();
    return 0;
}

void NavPaneCtrl::OnSysColorChange()
{
    // The base handling runs first, and then the highlight colours are recomputed from the new
    // system colours.
    Default();
    UpdateColors();
}

void NavPaneCtrl::OnDestroy()
{
    // The pointer is cleared before the tool-tip window is destroyed, so the base class's tool-tip
    // code skips it from here on.
    m_pToolTip = nullptr;
    if (m_ToolTip.m_hWnd != nullptr)
        m_ToolTip.DestroyWindow();
    Default();
}

COLORREF NavPaneCtrl::GetButtonTextColor(const BOOL* pStates)
{
    BOOL bHotLook = FALSE;
    // The hot look applies when the item is hovered and is the active pane (with no press in
    // progress), or when it is hovered and pressed (during a press). Only the hot look gets
    // highlight text.
    GetItemLook(pStates, nullptr, &bHotLook);
    return ::GetSysColor(bHotLook ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

void NavPaneCtrl::DrawButtonBackground(CDC* pDC, const BOOL* pStates, const CRect& rect)
{
    BOOL bSelected = FALSE, bHot = FALSE;
    GetItemLook(pStates, &bSelected, &bHot);
    // Through GetItemLook: the active pane or a hovered inactive pane gets m_clrSelected, a
    // hovered active pane gets m_clrHot, and any other item gets button face.
    pDC->FillSolidRect(&rect, bSelected ? m_clrSelected : bHot ? m_clrHot : ::GetSysColor(COLOR_BTNFACE));
}

void NavPaneCtrl::DrawCloseMark(CDC* pDC, const CRect& rect, COLORREF clr)
{
    HDC hdc = pDC->GetSafeHdc();
    // 10 points converted to pixels for the device, which gives 13 at 96 DPI. The negative height
    // asks for the character height rather than the cell height.
    const int nHeight = -::MulDiv(10, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
    HFONT hFont = ::CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    char szFace[LF_FACESIZE] = {};
    ::GetTextFaceA(hdc, LF_FACESIZE, szFace);
    ::SetTextColor(hdc, clr);
    // The face actually selected is compared, because GDI may substitute another font when Marlett
    // is missing, and the character would then not show the mark.
    if (lstrcmpiA(szFace, "Marlett") == 0) {
        CRect rc = rect;
        ::DrawTextA(hdc, "r", 1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // Without Marlett the cross is drawn: 7 pixels, two pixels thick.
        const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        HPEN hPen = ::CreatePen(PS_SOLID, 2, clr);
        HGDIOBJ hOldPen = ::SelectObject(hdc, hPen);
        ::MoveToEx(hdc, cx - 3, cy - 3, nullptr);
        ::LineTo(hdc, cx + 4, cy + 4);
        ::MoveToEx(hdc, cx + 3, cy - 3, nullptr);
        ::LineTo(hdc, cx - 4, cy + 4);
        ::SelectObject(hdc, hOldPen);
        ::DeleteObject(hPen);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hFont);
}

void NavPaneCtrl::DrawCaption(CDC* pDC, const CRect& rect)
{
    // The caption is filled and framed in button face, and a one-pixel white line is drawn three
    // pixels above the bottom edge.
    pDC->FillSolidRect(&rect, GetCaptionBackColor());
    HBRUSH hFace = ::GetSysColorBrush(COLOR_BTNFACE);
    ::FrameRect(pDC->GetSafeHdc(), &rect, hFace);
    pDC->FillSolidRect(CRect(rect.left, rect.bottom - 3, rect.right, rect.bottom - 2), RGB(255, 255, 255));
    // With no active pane, the caption shows only its background, with no icon, text or close
    // mark.
    if (m_pActivePane == nullptr)
        return;
    if (m_ImageLists[LIST_SMALL].GetSafeHandle() != nullptr && m_pActivePane->nSmallImage >= 0)
        m_ImageLists[LIST_SMALL].Draw(pDC, m_pActivePane->nSmallImage, CPoint(rect.left + 3, rect.top + 4),
                                      ILD_TRANSPARENT);
    pDC->SetTextColor(GetCaptionTextColor());
    // Text starts after the icon space plus 16 pixels, which is 23 pixels from the left with the
    // default space of 7.
    CRect rcText(rect.left + GetCaptionIconSpace() + 16, rect.top, rect.right, rect.bottom);
    pDC->DrawText(m_pActivePane->strCaption, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // OnLButtonDown hit-tests this same right-hand strip, CLOSE_MARK_WIDTH wide, to hide the
    // parent.
    DrawCloseMark(pDC, CRect(rect.right - CLOSE_MARK_WIDTH, rect.top, rect.right, rect.bottom),
                  GetCaptionTextColor());
}

void NavPaneCtrl::DrawBorder(CDC* pDC)
{
    CRect rc;
    // The window rectangle is moved to origin 0,0 because the DC comes from CWindowDC in
    // OnNcPaint, whose coordinates are window-relative. The frame is one pixel wide.
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    HBRUSH hBrush = ::CreateSolidBrush(GetBorderColor());
    ::FrameRect(pDC->GetSafeHdc(), &rc, hBrush);
    ::DeleteObject(hBrush);
}

void NavPaneCtrl::DrawSplitter(CDC* pDC, const CRect& rect)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // The same flag that draws the gripper also enables the cursor, dragging and double-clicking
    // in the base class.
    if (m_bSplitterGripper) {
        pDC->Draw3dRect(CRect(rect.left, rect.top + 1, rect.right + 1, rect.bottom),
                        ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE));
        DrawGripDots(pDC, rect, 10, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
    }
    const COLORREF clr = GetSeparatorColor();
    // One-pixel separator lines along the top and bottom edges of the splitter.
    pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right, rect.top + 1), clr);
    pDC->FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), clr);
}

void NavPaneCtrl::DrawGripDots(CDC* pDC, const CRect& rect, int nCount, COLORREF clrDark, COLORREF clrLight)
{
    // A count of zero or less draws nothing.
    if (nCount < 1)
        return;
    // Dot pitch is the height minus 3, and each square is half the pitch. For example, a height of
    // 7 gives a pitch of 4 and squares of 2, so 10 dots span 40 pixels starting 20 left of centre.
    const int d = rect.Height() - 3;
    const int nSide = d / 2;
    int x = (rect.left + rect.right) / 2 - d * nCount / 2;
    for (int i = 0; i < nCount; ++i, x += d) {
        // The light square is drawn first and offset one pixel right and down, so the dark square
        // covers it except for a light bottom-right edge.
        pDC->FillSolidRect(x + 1, rect.top + 3, nSide, nSide, clrLight);
        pDC->FillSolidRect(x, rect.top + 2, nSide, nSide, clrDark);
    }
}

void NavPaneCtrl::DrawMenuButton(CDC* pDC, const CRect& rect)
{
    BOOL states[3];
    GetItemStates(ITEM_MENU, states);
    DrawButtonBackground(pDC, states, rect);
    if (m_brGlyph.GetSafeHandle() == nullptr)
        return;
    // Centres the 8 x 13 glyph; the sizes here must match the bitmap made in OnCreate.
    const int x = rect.left + (rect.Width() - 8) / 2;
    const int y = rect.top + (rect.Height() - 13) / 2;
    HDC hdc = pDC->GetSafeHdc();
    // The glyph is drawn into an 8 x 13 off-screen cell, which is later copied to the target DC
    // with magenta treated as transparent.
    HDC hdcCell = ::CreateCompatibleDC(hdc);
    HBITMAP hbmCell = ::CreateCompatibleBitmap(hdc, 8, 13);
    HGDIOBJ hOld = ::SelectObject(hdcCell, hbmCell);
    RECT rcCell = {0, 0, 8, 13};
    HBRUSH hMagenta = ::CreateSolidBrush(kMagenta);
    ::FillRect(hdcCell, &rcCell, hMagenta);
    ::DeleteObject(hMagenta);
    ::SetTextColor(hdcCell, GetGlyphColor());
    ::SetBkColor(hdcCell, kMagenta);
    ::SetBrushOrgEx(hdcCell, 0, 0, nullptr);
    ::FillRect(hdcCell, &rcCell, static_cast<HBRUSH>(m_brGlyph.GetSafeHandle()));
    ::TransparentBlt(hdc, x, y, 8, 13, hdcCell, 0, 0, 8, 13, kMagenta);
    ::SelectObject(hdcCell, hOld);
    ::DeleteObject(hbmCell);
    ::DeleteDC(hdcCell);
}

void NavPaneCtrl::DrawPaneIcon(CDC* pDC, CImageList& list, int nImage, const BOOL* pStates, int x, int y)
{
    // The lift applies only when no press is in progress and the item is hovered but not active.
    // The shadow then sits at x, y and the icon is drawn 2 pixels up and left of it.
    const BOOL bLift = m_pPressedItem == ITEM_NONE && pStates[1] && !pStates[0];
    if (bLift) {
        // ExtractIcon returns a new icon, which is destroyed once the shadow has been drawn.
        HICON hIcon = list.ExtractIcon(nImage);
        if (hIcon != nullptr) {
            HBRUSH hShadow = ::CreateSolidBrush(GetShadowColor());
            ::DrawStateA(pDC->GetSafeHdc(), hShadow, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, x, y, 0, 0,
                         DST_ICON | DSS_MONO);
            ::DeleteObject(hShadow);
            ::DestroyIcon(hIcon);
        }
        x -= 2;
        y -= 2;
    }
    list.Draw(pDC, nImage, CPoint(x, y), ILD_TRANSPARENT);
}

void NavPaneCtrl::DrawLargeButton(CDC* pDC, NavPaneItem* pPane, BOOL bSeparator)
{
    CRect rc = pPane->rcButton;
    // The base class's OnPaint passes FALSE only for the last large button when there is no strip.
    // Otherwise the bottom pixel row is the separator and is left out of the button.
    if (bSeparator) {
        pDC->FillSolidRect(CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), GetSeparatorColor());
        rc.bottom -= 1;
    }
    BOOL states[3];
    GetItemStates(CodeOf(pPane), states);
    DrawButtonBackground(pDC, states, rc);
    CRect rcText = rc;
    rcText.right -= 2;
    // A disabled pane uses the disabled large list and its size. If that list is empty, no icon is
    // drawn and the text starts at the margin.
    CImageList& list = m_ImageLists[pPane->bDisabled ? LIST_LARGE_DISABLED : LIST_LARGE];
    const CSize& size = m_szImages[pPane->bDisabled ? LIST_LARGE_DISABLED : LIST_LARGE];
    if (pPane->nImage != -1 && list.GetSafeHandle() != nullptr) {
        const int x = rc.left + GetButtonMargin();
        DrawPaneIcon(pDC, list, pPane->nImage, states, x, rc.top + (rc.Height() - size.cy) / 2);
        // With a 32-pixel icon and a margin of 5, for example, the text starts 42 pixels from the
        // button's left edge.
        rcText.left = rc.left + size.cx + 2 * GetButtonMargin();
    } else {
        rcText.left += GetButtonMargin();
    }
    pDC->SetTextColor(pPane->bDisabled ? GetDisabledTextColor() : GetButtonTextColor(states));
    pDC->DrawText(pPane->strCaption, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void NavPaneCtrl::DrawSmallButton(CDC* pDC, NavPaneItem* pPane)
{
    BOOL states[3];
    GetItemStates(CodeOf(pPane), states);
    const CRect& rc = pPane->rcButton;
    DrawButtonBackground(pDC, states, rc);
    if (pPane->nSmallImage == -1)
        return;
    int nList = LIST_SMALL;
    // A disabled pane falls back to the normal small list when no disabled list is set.
    if (pPane->bDisabled && m_ImageLists[LIST_SMALL_DISABLED].GetSafeHandle() != nullptr)
        nList = LIST_SMALL_DISABLED;
    if (m_ImageLists[nList].GetSafeHandle() == nullptr)
        return;
    const CSize& size = m_szImages[nList];
    DrawPaneIcon(pDC, m_ImageLists[nList], pPane->nSmallImage, states, rc.left + (rc.Width() - size.cx) / 2,
                 rc.top + (rc.Height() - size.cy) / 2);
}
