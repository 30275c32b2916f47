// The command toolbar's painter: the layout of the current page (which
// writes the rectangles the mouse is tested against) and the look of each
// kind of button.
#include "controls/CCommandBar.h"

#include "controls/BarPaint.h"

#include "framework/AfxInstance.h"

#include <cstring>

namespace {
// Content widths and the gap add up along the bar: a plain button whose caption is 40 pixels wide,
// starting at x = 2, has its content end at 2 + 40 + 32 = 74, and the next button starts at 74 + 8
// = 82.
const int kGap = 8;     // between one button's content and the next
const int kOutline = 4; // the outline reaches this far past the content
const int kIcon = 32;
const UINT kCaption = DT_VCENTER | DT_SINGLELINE;           // 0x24
const UINT kArrow = DT_CENTER | DT_VCENTER | DT_SINGLELINE; // 0x25
const char kArrowGlyph[] = "u";                             // Marlett's down arrow

// The width in pixels of the string in whichever font is selected into the DC at the time, so the
// caller must select the caption or arrow font first.
int TextWidth(CDC* pDC, LPCSTR psz)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(pDC->m_hDC, psz, static_cast<int>(std::strlen(psz)), &size);
    return size.cx;
}

// The down arrow centred in the rectangle in the current text colour: the
// Marlett glyph, or a small triangle where the system has no Marlett.
void DrawArrow(CDC* pDC, CRect rc, bool bMarlett)
{
    if (bMarlett) {
        pDC->DrawText(kArrowGlyph, -1, &rc, kArrow);
        return;
    }
    // The fallback triangle is 7 pixels wide along its top and points 4 pixels down from there,
    // filled and outlined in the text colour so it matches the Marlett glyph's colouring.
    CPoint c = rc.CenterPoint();
    POINT pts[3] = {{c.x - 3, c.y - 1}, {c.x + 4, c.y - 1}, {c.x, c.y + 3}};
    COLORREF cr = ::GetTextColor(pDC->m_hDC);
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, cr);
    // The old brush and pen go back into the DC before the new ones are deleted, because a GDI
    // object still selected into a DC should not be deleted.
    HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, hBrush), hOldPen = ::SelectObject(pDC->m_hDC, hPen);
    ::Polygon(pDC->m_hDC, pts, 3);
    ::SelectObject(pDC->m_hDC, hOldBrush);
    ::SelectObject(pDC->m_hDC, hOldPen);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPen);
}
} // namespace

// A failed load stores null in the map too, so a missing resource is looked up only once;
// DrawButton then skips the icon for it.
HICON CCommandBar::Icon(int nId)
{
    auto it = m_icons.find(nId);
    if (it != m_icons.end())
        return it->second;
    auto hIcon = static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_ICON, kIcon, kIcon, 0));
    m_icons[nId] = hIcon;
    return hIcon;
}

void CCommandBar::OnNcPaint()
{
    // PaintTo runs inside the bar painter with its DC and pixels; PlaceTips must come after it
    // because it reads the m_rcButtons that this paint wrote.
    PaintBarWindow(this, 0, [this](HDC hdc, void* pBits, int w, int h) { PaintTo(hdc, pBits, w, h); });
    // The paint has just laid the page out.
    PlaceTips();
}

void CCommandBar::PaintTo(HDC hdc, void* pBits, int nWidth, int nHeight)
{
    // The canvas and GDI draw into the same 32-bit pixels, so everything is painted over one white
    // background in a single pass.
    m_canvas.Attach(pBits, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight));
    RECT rc = {0, 0, nWidth, nHeight};
    ::FillRect(hdc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    DrawButtons(CDC::FromHandle(hdc));
}

// Always returns 0; with no valid page (including the initial -1) nothing is drawn and m_rcButtons
// keeps the rectangles of the last page that was laid out.
int CCommandBar::DrawButtons(CDC* pDC)
{
    if (m_nPage < 0 || m_nPage >= PAGES)
        return 0;
    CFont arrowFont, captionFont;
    // CreatePointFont takes tenths of a point, so the default m_nPointSize of 100 is 10 points for
    // both the arrow font and the caption font.
    arrowFont.CreatePointFont(m_nPointSize, "Marlett", pDC);
    captionFont.CreatePointFont(m_nPointSize, m_strCaptionFace, pDC);
    CFont* pOld = pDC->SelectObject(&arrowFont);
    // When no Marlett is installed the system substitutes another face; reading back the selected
    // face is how m_bMarlett learns whether to draw the glyph or the triangle.
    char szFace[LF_FACESIZE] = {};
    ::GetTextFaceA(pDC->m_hDC, LF_FACESIZE, szFace);
    m_bMarlett = lstrcmpiA(szFace, "Marlett") == 0;
    pDC->SelectObject(&captionFont);
    pDC->SetBkMode(TRANSPARENT);
    const Page& page = s_pages[m_nPage];
    // Each DrawButton returns its right edge; adding kGap gives the next button's start, so the
    // buttons are laid out left to right in the page's order.
    int x = m_rcBar.left + 2;
    for (int i = 0; i < page.count; ++i)
        x = DrawButton(pDC, page.buttons[i], x, &arrowFont) + kGap;
    pDC->SelectObject(pOld);
    arrowFont.DeleteObject();
    captionFont.DeleteObject();
    return 0;
}

// A round rectangle with radius 2 and a one-pixel edge, orange while hovered; a pressed button
// also gets its fill colour at 30 percent opacity.
void CCommandBar::DrawFrame(const CRect& rc, bool bHover, bool bPressed)
{
    // What GDI drew into the same pixels must be there before the canvas blends over it.
    ::GdiFlush();
    const int* edge = bHover ? m_rgbHoverEdge : m_rgbEdge;
    m_canvas.DrawRoundRect(rc.left, rc.top, rc.right, rc.bottom, 2, 1.0, RGB(edge[0], edge[1], edge[2]), 1.0);
    if (bPressed)
        m_canvas.FillRoundRect(rc.left, rc.top, rc.right, rc.bottom, 2, m_crPressedFill, 0.3);
}

// Lays out, stores and draws one button starting at x; returns its content's
// right edge (for a split button, its arrow's).
int CCommandBar::DrawButton(CDC* pDC, const Button& b, int x, CFont* pArrowFont)
{
    // Buttons keep 2 pixels clear above and below inside the bar.
    const int top = m_rcBar.top + 2, bottom = m_rcBar.bottom - 2;
    CString strCaption = b.caption != nullptr ? CString(b.caption) : CString();
    // The font box shows the current face rather than a fixed caption, and m_strFontFace keeps
    // what was shown.
    if (b.kind == FONT_BOX) {
        m_strFontFace = GetFontBoxFace();
        strCaption = m_strFontFace;
    }
    // T is measured in the caption font that DrawButtons selected; A is measured in the arrow
    // font, or fixed at 9 pixels for the drawn triangle, and then the caption font is selected
    // again.
    const int T = TextWidth(pDC, strCaption);
    CFont* pCaptionFont = pDC->SelectObject(pArrowFont);
    const int A = m_bMarlett ? TextWidth(pDC, kArrowGlyph) : 9;
    pDC->SelectObject(pCaptionFont);

    const bool bSplit = b.arrowItem >= 0;
    // Hover and press are tracked by item code, so the main part and the arrow part of a split
    // button light up independently.
    const bool bHoverMain = m_nHover == b.item, bHoverArrow = bSplit && m_nHover == b.arrowItem;
    const bool bPressed = m_nPressed == b.item || (bSplit && m_nPressed == b.arrowItem);
    int right = 0; // the content's right edge
    CRect rcArrow;
    // Every width starts from the 32-pixel icon. For example, with T = 40 and A = 12, a DROP_DOWN
    // ends at x + 86 (2 more pixels to the arrow), a SPLIT_WIDE at x + 76, and any other kind at x
    // + 72.
    switch (b.kind) {
    case DROP_DOWN:
        right = x + T + A + 34;
        break;
    case CATEGORY:
        right = x + A + 32;
        break;
    case MARKER_CELL:
        right = x + 32;
        break;
    case SPLIT_WIDE:
        right = x + T + 36;
        break;
    default:
        right = x + T + 32;
        break;
    }
    CRect rcMain(x, top, right, bottom);
    CRect rcOutline(x, top, right + kOutline, bottom);
    // The arrow part starts 4 pixels past the content. The main rectangle of a narrow split
    // reaches up to the arrow's left edge, while a wide split leaves those 4 pixels to neither
    // part; the single outline spans both parts.
    if (bSplit) {
        rcArrow = CRect(right + 4, top, right + 4 + A, bottom);
        m_rcButtons[b.rect] = CRect(x, top, b.kind == SPLIT_WIDE ? right : right + kOutline, bottom);
        m_rcButtons[b.arrowRect] = rcArrow;
        rcOutline.right = rcArrow.right + kOutline;
    } else {
        // For a button that is not split, the area hit-tested by the mouse is exactly the outlined
        // area.
        m_rcButtons[b.rect] = rcOutline;
    }

    // Icon, colour bar, outline, pressed fill.
    if (b.kind == MARKER_CELL) {
        // Ten images per category, with items numbered from 1: category 2, item 3 is image 12. A
        // null image draws nothing, and the image sits 8 pixels inside the cell.
        if (const CRasterImage* image = m_imgMarkers.Get(10 * (m_nMarkerCategory - 1) + b.item - 1)) {
            image->Draw(pDC->m_hDC, x + 8, top + 8, CBuiltInMarkers::SIZE, CBuiltInMarkers::SIZE, nullptr,
                        false);
        }
    } else {
        // Toggles on page 3 follow m_bSpread; toggles on any other page follow m_bBlink.
        bool bOn = b.kind == TOGGLE && (m_nPage == 3 ? m_bSpread != 0 : m_bBlink != 0);
        HICON hIcon = Icon(bOn ? b.iconOn : b.icon);
        if (hIcon != nullptr)
            ::DrawStateA(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, x, top, kIcon,
                         kIcon, DST_ICON | DSS_NORMAL);
    }
    // Four one-pixel lines on rows 24 to 27 below the top, 32 pixels wide, in the picker colour
    // chosen by action (1, 2, otherwise 3). The flush lets the canvas blend over the icon GDI has
    // just drawn.
    if (b.kind == COLOR_SPLIT) {
        ::GdiFlush();
        COLORREF cr = b.action == 1   ? GetPickerColor1()
                      : b.action == 2 ? GetPickerColor2()
                                      : GetPickerColor3();
        for (int k = 24; k <= 27; ++k)
            m_canvas.DrawLine(x, top + k, x + 32, top + k, 1.0, cr, 1.0);
    }
    // One frame covers the whole button; hovering either part highlights its edge.
    DrawFrame(rcOutline, bHoverMain || bHoverArrow, bPressed);

    // Caption and arrows.
    pDC->SetTextColor(bHoverMain ? m_crHoverText : m_crText);
    // The caption fills the space from the icon's right side to the content's right edge; CATEGORY
    // and MARKER_CELL buttons show no caption.
    if (!strCaption.IsEmpty() && b.kind != CATEGORY && b.kind != MARKER_CELL) {
        CRect rc(x + 32, top, right, bottom);
        pDC->DrawText(strCaption, &rc, kCaption);
    }
    CFont* pOld = pDC->SelectObject(pArrowFont);
    if (b.kind == DROP_DOWN) {
        // The drop-down arrow sits 2 pixels past the caption, in the A pixels reserved for it.
        DrawArrow(pDC, CRect(x + 32 + T + 2, top, right, bottom), m_bMarlett);
    } else if (b.kind == CATEGORY) {
        DrawArrow(pDC, CRect(x + 32, top, right, bottom), m_bMarlett);
    } else if (bSplit) {
        ::GdiFlush();
        // The divider between the main and arrow parts is drawn at the arrow's left edge in the
        // same colour as the frame.
        const int* edge = bHoverMain || bHoverArrow ? m_rgbHoverEdge : m_rgbEdge;
        m_canvas.DrawLine(rcArrow.left, top, rcArrow.left, bottom, 1.0, RGB(edge[0], edge[1], edge[2]), 1.0);
        pDC->SetTextColor(bHoverArrow ? m_crHoverText : m_crText);
        DrawArrow(pDC, rcArrow, m_bMarlett);
    }
    pDC->SelectObject(pOld);
    // For a split button the next button starts after the arrow, not after the main part.
    return bSplit ? rcArrow.right : right;
}
