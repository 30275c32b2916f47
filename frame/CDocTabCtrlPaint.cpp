// The tab strip's painting: one off-screen 32-bit image per paint in which
// GDI (fills, regions, labels, button frames, glyphs) and the anti-aliased
// canvas (outlines, the edge line) share the pixels; copied to the window
// with one call (rotated for right and left placement).
#include "frame/CDocTabCtrl.h"

#include "framework/CBrush.h"
#include "framework/CPaintDC.h"
#include "framework/CPen.h"

#include <algorithm>
#include <vector>

namespace {
// Six 8 x 7 glyphs, a 0 bit draws: bar with left triangle, left triangle,
// right triangle, right triangle with bar, cross, solid block.
const BYTE kGlyphBits[7][6] = {
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
    {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00}, {0xA3, 0xC7, 0xE3, 0xC5, 0xE7, 0x00},
    {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00},
};
const int kGlyphWidth = 8, kGlyphHeight = 7;
const COLORREF kLightBlue = RGB(180, 210, 252);
enum { glyphFirst, glyphPrev, glyphNext, glyphLast, glyphClose, glyphBlock };
} // namespace

void CDocTabCtrl::CreateGlyphStrip()
{
    // Monochrome bitmaps take rows padded to 16 bits: 6 bytes each already are.
    m_bmpGlyphs.CreateBitmap(48, kGlyphHeight, 1, 1, kGlyphBits);
}

void CDocTabCtrl::FreeThemeImages()
{
    if (m_hThemeLeft != nullptr)
        DeleteObject(m_hThemeLeft);
    if (m_hThemeRight != nullptr)
        DeleteObject(m_hThemeRight);
    m_hThemeLeft = m_hThemeRight = nullptr;
}

LRESULT CDocTabCtrl::OnThemeChanged()
{
    FreeThemeImages();
    LoadTheme();
    return 0;
}

void CDocTabCtrl::DrawThemedButton(CDC* pDC, const CRect& rc, HBITMAP hImage, BOOL bLayout,
                                   const MARGINS& margins, int nFrame)
{
    CDC dcImage;
    dcImage.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = SelectObject(dcImage.GetSafeHdc(), hImage);
    BITMAP bm = {};
    GetObject(hImage, sizeof(bm), &bm);
    // The image holds four frames side by side (layout 1) or stacked.
    int fx = 0, fy = 0, fw = bm.bmWidth, fh = bm.bmHeight;
    if (bLayout) {
        fx = bm.bmWidth * nFrame / 4;
        fw = bm.bmWidth / 4;
    } else {
        fy = bm.bmHeight * nFrame / 4;
        fh = bm.bmHeight / 4;
    }
    const int ml = margins.cxLeftWidth, mr = margins.cxRightWidth;
    const int mt = margins.cyTopHeight, mb = margins.cyBottomHeight;
    HDC hdc = pDC->GetSafeHdc(), hImg = dcImage.GetSafeHdc();
    const int w = rc.Width(), h = rc.Height();
    // Corners unscaled, edges and centre stretched (a nine-grid).
    BitBlt(hdc, rc.left, rc.top, ml, mt, hImg, fx, fy, SRCCOPY);
    BitBlt(hdc, rc.right - mr, rc.top, mr, mt, hImg, fx + fw - mr, fy, SRCCOPY);
    BitBlt(hdc, rc.left, rc.bottom - mb, ml, mb, hImg, fx, fy + fh - mb, SRCCOPY);
    BitBlt(hdc, rc.right - mr, rc.bottom - mb, mr, mb, hImg, fx + fw - mr, fy + fh - mb, SRCCOPY);
    const int sw = fw - ml - mr, sh = fh - mt - mb, dw = w - ml - mr, dh = h - mt - mb;
    StretchBlt(hdc, rc.left + ml, rc.top, dw, mt, hImg, fx + ml, fy, sw, mt, SRCCOPY);
    StretchBlt(hdc, rc.left + ml, rc.bottom - mb, dw, mb, hImg, fx + ml, fy + fh - mb, sw, mb, SRCCOPY);
    StretchBlt(hdc, rc.left, rc.top + mt, ml, dh, hImg, fx, fy + mt, ml, sh, SRCCOPY);
    StretchBlt(hdc, rc.right - mr, rc.top + mt, mr, dh, hImg, fx + fw - mr, fy + mt, mr, sh, SRCCOPY);
    StretchBlt(hdc, rc.left + ml, rc.top + mt, dw, dh, hImg, fx + ml, fy + mt, sw, sh, SRCCOPY);
    SelectObject(hImg, hOld);
}

void CDocTabCtrl::DrawGlyph(CDC* pDC, CPoint point, int nGlyph, int nFrame)
{
    HDC hdc = pDC->GetSafeHdc();
    HDC hGlyphs = CreateCompatibleDC(hdc);
    HGDIOBJ hOldGlyphs = SelectObject(hGlyphs, m_bmpGlyphs.GetSafeHandle());
    // The glyph in its colour on white: mono-to-colour copies take 0 bits
    // in the text colour and 1 bits in the background colour.
    HDC hColour = CreateCompatibleDC(hdc);
    HBITMAP hColourBmp = CreateCompatibleBitmap(hdc, kGlyphWidth, kGlyphHeight);
    HGDIOBJ hOldColour = SelectObject(hColour, hColourBmp);
    SetTextColor(hColour, m_crGlyph[nFrame]);
    SetBkColor(hColour, RGB(255, 255, 255));
    BitBlt(hColour, 0, 0, kGlyphWidth, kGlyphHeight, hGlyphs, nGlyph * kGlyphWidth, 0, SRCCOPY);
    // XOR in, punch the glyph's pixels to black, XOR again: glyph pixels
    // take the colour, the rest of the target stays.
    COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    BitBlt(hdc, point.x, point.y, kGlyphWidth, kGlyphHeight, hColour, 0, 0, SRCINVERT);
    BitBlt(hdc, point.x, point.y, kGlyphWidth, kGlyphHeight, hGlyphs, nGlyph * kGlyphWidth, 0, SRCAND);
    BitBlt(hdc, point.x, point.y, kGlyphWidth, kGlyphHeight, hColour, 0, 0, SRCINVERT);
    SetBkColor(hdc, oldBack);
    SetTextColor(hdc, oldText);
    SelectObject(hColour, hOldColour);
    DeleteObject(hColourBmp);
    DeleteDC(hColour);
    SelectObject(hGlyphs, hOldGlyphs);
    DeleteDC(hGlyphs);
}

void CDocTabCtrl::DrawButton(CDC* pDC, const CRect& rc, int nState, HBITMAP hImage, BOOL bLayout,
                             const MARGINS& margins, int nGlyph, CPoint ptGlyph, int nClassicShift)
{
    if (hImage != nullptr) {
        DrawThemedButton(pDC, rc, hImage, bLayout, margins, nState - 1);
    } else {
        CRect rcFrame = rc;
        rcFrame.OffsetRect(-nClassicShift, 0);
        UINT state = DFCS_BUTTONPUSH | (nState == statePressed ? DFCS_PUSHED : 0);
        DrawFrameControl(pDC->GetSafeHdc(), &rcFrame, DFC_BUTTON, state);
    }
    DrawGlyph(pDC, ptGlyph, nGlyph, nState - 1);
}

// The theme image of a scroll button that points towards the start or the end.
HBITMAP CDocTabCtrl::ThemeImageFor(bool bTowardsStart, bool bRtl, BOOL& bLayout, MARGINS& margins) const
{
    // In right-to-left drawing the two halves swap.
    HBITMAP hFirst = bTowardsStart ? (bRtl ? m_hThemeRight : nullptr) : (bRtl ? m_hThemeLeft : nullptr);
    if (hFirst == nullptr)
        hFirst = bTowardsStart ? m_hThemeLeft : m_hThemeRight;
    if (hFirst == nullptr)
        return nullptr;
    const bool bIsRight = hFirst == m_hThemeRight;
    bLayout = bIsRight ? m_bRightLayout : m_bLeftLayout;
    margins = bIsRight ? m_marginsRight : m_marginsLeft;
    return hFirst;
}

void CDocTabCtrl::DrawButtons(CDC* pDC, int L, int T, const CRect& rcArea)
{
    const bool bRtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    const bool bAfter = (GetTabStyle() & TSS_BUTTONSAFTER) != 0;
    const bool bTop = IsTop();
    const int B = T - 3;
    const int top = bTop ? 1 : 2, bottom = bTop ? T - 2 : T - 1;
    BOOL bLayout = FALSE;
    MARGINS margins = {};

    if (m_nButtonState[btnClose] != stateHidden) {
        CRect rc = bAfter ? CRect(L - B - 1, top, L - 1, bottom) : CRect(1, top, B + 1, bottom);
        const int w = rc.Width(), h = rc.Height();
        CPoint pt(rc.left + (w - 8) / 2 + w % 2, rc.top + (h - 7) / 2);
        HBITMAP hImage = nullptr;
        if (bRtl != bAfter && m_hThemeRight != nullptr) {
            hImage = m_hThemeRight;
            bLayout = m_bRightLayout;
            margins = m_marginsRight;
        } else if (m_hThemeLeft != nullptr) {
            hImage = m_hThemeLeft;
            bLayout = m_bLeftLayout;
            margins = m_marginsLeft;
        }
        DrawButton(pDC, rc, m_nButtonState[btnClose], hImage, bLayout, margins, bRtl ? glyphPrev : glyphClose,
                   pt, 0);
    }
    if (m_nButtonState[btnPrev] == stateHidden)
        return;

    const int p = (m_nButtonState[btnClose] != stateHidden && !bAfter) ? B : rcArea.left;
    const bool bFour = m_nButtonState[btnFirst] != stateHidden;
    struct Button {
        int button, left, right, glyph, glyphRtl;
        bool towardsStart;
        int classicShift;
    };
    std::vector<Button> buttons;
    if (bFour) {
        buttons.push_back({btnFirst, p + 1, p + B + 1, glyphFirst, glyphNext, true, 0});
        buttons.push_back({btnLast, p + 3 * B + 2, p + 4 * B + 2, glyphLast, glyphBlock, false, 0});
        buttons.push_back({btnPrev, p + B + 1, p + 2 * B + 1, glyphPrev, glyphLast, true, 0});
        buttons.push_back({btnNext, p + 2 * B + 2, p + 3 * B + 2, glyphNext, glyphClose, false, 1});
    } else {
        buttons.push_back({btnPrev, p + 1, p + B + 1, glyphPrev, glyphLast, true, 0});
        buttons.push_back({btnNext, p + B + 2, p + 2 * B + 2, glyphNext, glyphClose, false, 1});
    }
    for (const Button& b : buttons) {
        CRect rc(b.left, top, b.right, bottom);
        CPoint pt(rc.left + (rc.Width() - 8) / 2, rc.top + (rc.Height() - 7) / 2);
        HBITMAP hImage = ThemeImageFor(b.towardsStart, bRtl, bLayout, margins);
        DrawButton(pDC, rc, m_nButtonState[b.button], hImage, bLayout, margins, bRtl ? b.glyphRtl : b.glyph,
                   pt, b.classicShift);
    }
}

void CDocTabCtrl::PaintStrip(CDC* pDC, int L, int T)
{
    const DWORD dwStyle = GetTabStyle();
    const bool bRtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    const bool bAfter = (dwStyle & TSS_BUTTONSAFTER) != 0;
    const bool bTop = IsTop();
    const int B = T - 3;
    if (m_hThemeLeft == nullptr)
        std::fill(std::begin(m_crGlyph), std::end(m_crGlyph), GetSysColor(COLOR_BTNTEXT));

    const int n = (m_nButtonState[btnClose] != stateHidden ? 1 : 0) +
                  (m_nButtonState[btnPrev] != stateHidden ? 2 : 0) +
                  (m_nButtonState[btnFirst] != stateHidden ? 2 : 0);
    CBrush face(GetSysColor(COLOR_BTNFACE));
    CRect rcAll(0, 0, L, T);
    pDC->FillRect(&rcAll, &face);

    CRect rcArea(0, 0, 0, 0);
    if (n > 0) {
        rcArea = bTop ? CRect(0, 0, B * n + 3, T - 1) : CRect(0, 1, B * n + 3, T);
        if (bAfter)
            rcArea.OffsetRect(L - rcArea.Width(), 0);
    }

    // The selected tab last, over its neighbours.
    for (int i = 0; i < GetItemCount(); ++i) {
        const CTabItem* pItem = m_items[i];
        if (pItem->shape != CTabItem::shapeHidden && i != m_nSelected)
            pItem->Draw(&m_canvas, pDC, pItem->highlighted ? &m_fontBold : &m_font, bTop, bRtl);
    }
    const CTabItem* pSel = GetItem(m_nSelected);
    if (pSel != nullptr && pSel->shape != CTabItem::shapeHidden)
        pSel->Draw(&m_canvas, pDC, &m_fontBold, bTop, bRtl);

    // Tab parts that lie under the buttons are covered again.
    if (m_nButtonState[btnClose] != stateHidden || m_nButtonState[btnPrev] != stateHidden)
        pDC->FillRect(&rcArea, &face);
    DrawButtons(pDC, L, T, rcArea);

    // The edge line along the map side, open under the selected tab.
    const double y = bTop ? T - 2 : 1;
    const int end = bAfter && n > 0 ? rcArea.left : L;
    if (pSel != nullptr && pSel->shape != CTabItem::shapeHidden) {
        m_canvas.DrawLine(0, y, pSel->rcOuter.left, y, 1.0, kLightBlue, 1.0);
        m_canvas.DrawLine(pSel->rcOuter.right, y, end, y, 1.0, kLightBlue, 1.0);
    } else {
        m_canvas.DrawLine(0, y, end, y, 1.0, kLightBlue, 1.0);
    }
    if (bAfter && n > 0)
        m_canvas.DrawLine(rcArea.left, y, L, y, 1.0, kLightBlue, 1.0);

    DrawDropMarker(pDC, L, T);
}

void CDocTabCtrl::DrawDropMarker(CDC* pDC, int L, int T)
{
    const int nCount = GetItemCount();
    HCURSOR hCursor = GetCursor();
    if (m_nPressed < 0 || nCount == 0 || m_nDropTarget < 0 || hCursor == nullptr ||
        (hCursor != m_hMoveCursor && hCursor != m_hCopyCursor))
        return;
    int x = m_nDropTarget >= nCount ? m_items[nCount - 1]->rcText.right + T / 4 - 3
                                    : m_items[m_nDropTarget]->rcText.left - T / 4 - 3;
    x = std::min(x, L - 7);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* pOld = pDC->SelectObject(&pen);
    // A small triangle pointing away from the edge; LineTo leaves out the end point.
    for (int row = 0; row < 4; ++row) {
        pDC->MoveTo(x + row, row + 1);
        pDC->LineTo(x + 7 - row, row + 1);
    }
    pDC->SelectObject(pOld);
}

// The strip frame turned for right and left placement: its start goes to
// the bottom of the window and its top edge to the window's left edge, so
// window pixel (x, y) shows frame pixel (L - 1 - y, x).
void CDocTabCtrl::CopyRotated(HDC hdc, const DWORD* pFrame, int L, int T)
{
    const int W = T, H = L;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = W;
    bmi.bmiHeader.biHeight = -H; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hTurned = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hTurned == nullptr)
        return;
    auto* pOut = static_cast<DWORD*>(pBits);
    // The frame's section is bottom-up: frame row y is memory row T - 1 - y.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            pOut[y * W + x] = pFrame[(T - 1 - x) * L + (L - 1 - y)];
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hMem, hTurned);
    BitBlt(hdc, 0, 0, W, H, hMem, 0, 0, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    DeleteObject(hTurned);
}

void CDocTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    int L, T;
    GetStripFrame(L, T);
    if (L <= 0 || T <= 0)
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = L;
    bmi.bmiHeader.biHeight = T;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hSection = CreateDIBSection(dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hSection == nullptr)
        return;
    HGDIOBJ hOld = SelectObject(mem.GetSafeHdc(), hSection);
    m_canvas.Attach(pBits, L, T);
    PaintStrip(&mem, L, T);
    GdiFlush();
    if (!IsVertical()) {
        BitBlt(dc.GetSafeHdc(), 0, 0, W, H, mem.GetSafeHdc(), 0, 0, SRCCOPY);
    } else {
        CopyRotated(dc.GetSafeHdc(), static_cast<const DWORD*>(pBits), L, T);
    }
    m_canvas.Attach(nullptr, 0, 0);
    SelectObject(mem.GetSafeHdc(), hOld);
    DeleteObject(hSection);
}

void CDocTabCtrl::LoadTheme() {}
