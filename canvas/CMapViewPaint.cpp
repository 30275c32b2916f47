// Painting the two trees: the paint cycle, topic boxes, coloured text,
// marker and attachment signs, memo bubbles, branch connectors and knobs.
//
// GDI (text, solid fills, the central gradient, images) and the AGG canvas
// draw into the same section bitmap; Canvas() flushes GDI's batch before
// every canvas primitive so that the two keep their order.
#include "canvas/CMapView.h"

#include "canvas/CColorRuns.h"
#include "framework/CPhaseClock.h"
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <string>

namespace {

// Window colours of the topic boxes.
const COLORREF SELECTED_BACKGROUND = 0xC8FFFF;
const COLORREF DROP_TARGET_BACKGROUND = 0xDEFFFF;
const COLORREF TOPIC_BACKGROUND = 0xFFFFFF;
const COLORREF CENTRAL_GRADIENT_LIGHT = 0xFFFFFF;
const COLORREF CENTRAL_GRADIENT_TINT = 0xC8FFFF;
const double CENTRAL_GAMMA = 1.4;
const COLORREF MEMO_BUBBLE_COLOR = 0xC0C0C0;
// The knob beside a topic with children, and the strip of the spacing handle.
const int KNOB_WIDTH = 11;
const double BRANCH_WIDTH = 2.0;
const int HANDLE_WIDTH = 16;
// Where the text starts inside a box, and the central topic's box.
const POINT TEXT_INSET = {10, 6};
const POINT ROOT_TEXT_INSET = {30, 20};
const int MARKER_ADVANCE = 26;
const int MARKER_SIZE = 16;

} // namespace

CAggCanvas& CMapView::Canvas()
{
    ::GdiFlush();
    return m_canvas;
}

void CMapView::DrawMap(CDC* pDC, void* pBits, int cx, int cy)
{
    RenderMap(pDC, pBits, cx, cy, true);
}

void CMapView::RenderMap(CDC* pDC, void* pBits, int cx, int cy, bool bLayOut, const CRect* pClip)
{
    DrawMapSurface(pDC, pBits, CSize(cx, cy), CSize(cx, cy), bLayOut, 0, pClip);
}

void CMapView::DrawMapSurface(CDC* pDC, void* pBits, CSize layout, CSize surface, bool bLayOut,
                              int nSurfaceTop, const CRect* pClip)
{
    m_rcClient.SetRect(0, 0, layout.cx, layout.cy);
    m_canvas.SetTextScale(GetZoom());
    // the surface's fill below is the background: the canvas need not fill it first
    m_canvas.Attach(pBits, static_cast<unsigned>(surface.cx), static_cast<unsigned>(surface.cy), false);
    HFONT hWindowFont = GetSafeHwnd() != nullptr
                            ? reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0))
                            : nullptr;
    const HGDIOBJ hStartFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    HGDIOBJ hOldFont = hWindowFont != nullptr ? ::SelectObject(pDC->m_hDC, hWindowFont) : nullptr;
    // the topics' fonts stay selected from one topic to the next
    const bool holdFont = !m_bHoldMeasureFont;
    m_bHoldMeasureFont = true;
    pDC->SetBkMode(TRANSPARENT);
    const CRect shown(0, nSurfaceTop, surface.cx, nSurfaceTop + surface.cy);
    // GDI and the canvas change only the clip's pixels; what lies wholly
    // outside it is passed over as what lies off the surface is
    CRect drawn = shown;
    int savedDC = 0;
    if (pClip != nullptr) {
        drawn.IntersectRect(&shown, pClip);
        savedDC = pDC->SaveDC();
        pDC->IntersectClipRect(&drawn);
        m_canvas.SetClip(CRect(drawn.left, drawn.top - nSurfaceTop, drawn.right, drawn.bottom - nSurfaceTop));
    }
    pDC->FillSolidRect(drawn, pDC->GetBkColor());

    CheckMeasures(pDC);
    const bool keepMeasures = BeginMeasureCache();
    if (bLayOut)
        RelayOutMap(pDC, layout.cx, layout.cy);
    // what is drawn is what lies on the surface, settled before it is drawn
    m_rcClient = drawn;
    if (IsPaintIndexReady()) {
        SettleShown(drawn - m_ptOrigin);
        DrawIndexedPieces(pDC);
    } else {
        // the whole walk reads every topic
        SettlePlaces();
        DrawTopicsRight(pDC, GetRightRoot());
        DrawTopicsLeft(pDC, GetLeftRoot());
        DrawMapObjects(pDC);
    }
    if (keepMeasures)
        EndMeasureCache();
    m_rcClient = shown;

    ::GdiFlush();
    if (holdFont) {
        m_bHoldMeasureFont = false;
        ::SelectObject(pDC->m_hDC, hStartFont);
    } else if (hOldFont != nullptr) {
        ::SelectObject(pDC->m_hDC, hOldFont);
    }
    if (savedDC != 0)
        pDC->RestoreDC(savedDC);
    // the surface goes when the caller is done: nothing may draw on it later
    m_canvas.Attach(nullptr, 0, 0);
}

void CMapView::LayOutMap(CDC* pDC, int cx, int cy)
{
    LayOutAll(pDC, cx, cy, true);
    SettlePlaces();
}

void CMapView::RelayOutMap(CDC* pDC, int cx, int cy)
{
    QUILLMERE_PHASE("relayout");
    LayOutAll(pDC, cx, cy, false);
}

void CMapView::LayOutAll(CDC* pDC, int cx, int cy, bool bWhole)
{
    const bool keepMeasures = BeginMeasureCache();
    const HGDIOBJ hFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    const bool holdFont = !m_bHoldMeasureFont;
    m_bHoldMeasureFont = true;
    m_rcClient.SetRect(0, 0, cx, cy);
    m_rcContent.SetRect(0, 0, cx, cy);
    bWhole = m_layout.LayOutTopics(pDC, CSize(cx, cy), bWhole, m_rcContent);
    PlaceMapObjects(pDC);
    BuildPaintIndex(pDC);
    if (holdFont) {
        m_bHoldMeasureFont = false;
        ::SelectObject(pDC->m_hDC, hFont);
    }
    if (keepMeasures)
        EndMeasureCache();
    // what the window shows stands where it is shown before it is painted
    SettleShown(m_rcClient - m_ptOrigin);
    ++m_nLayoutCount;
    if (bWhole)
        ++m_nWholeLayoutCount;
    m_layout.MarkMade(CSize(cx, cy));
}

void CMapView::DrawTopicsRight(CDC* pDC, const CMapTreeNode* pTopic)
{
    DrawTopics(pDC, pTopic, true);
}

void CMapView::DrawTopicsLeft(CDC* pDC, const CMapTreeNode* pTopic)
{
    DrawTopics(pDC, pTopic, false);
}

// Children first, so that their boxes are recorded before the connectors
// to them are drawn; then the connectors, the knob and the topic itself.
void CMapView::DrawTopics(CDC* pDC, const CMapTreeNode* pTopic, bool bRight)
{
    const bool expanded = pTopic->m_bExpanded != 0;
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            DrawTopics(pDC, child, bRight);
    }
    const BranchStart branch = GetBranchStart(pTopic, MeasureTopic(pDC, pTopic), bRight);
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            const CLayoutRecord* record = FindTopicEntry(child);
            if (record != nullptr)
                DrawConnector(pTopic, child, record->GetBox(), branch.start, bRight);
        }
    }
    DrawTopicKnob(pTopic, branch.knob, bRight);
    DrawTopic(pDC, pTopic, pTopic->m_text.m_strText, pTopic->m_x, pTopic->m_y, branch.size.cx,
              branch.size.cy);
}

// The connectors and the knob sit at the middle of the box's outer side, or
// on the underline of an underlined topic; the central topic's branches
// start at its middle.
CMapView::BranchStart CMapView::GetBranchStart(const CMapTreeNode* pTopic, CSize size, bool bRight)
{
    BranchStart branch;
    branch.size = size;
    const int x = pTopic->m_x;
    const bool root = IsRootTopic(pTopic) != 0;
    const int m = pTopic->m_nBranchStyle == 1 && !root ? 2 : 1;
    const int knobY = pTopic->m_y + branch.size.cy * m / 2;
    branch.start = CPoint(bRight ? x + branch.size.cx + KNOB_WIDTH : x - KNOB_WIDTH, knobY);
    if (root)
        branch.start.x = x + branch.size.cx / 2;
    branch.knob = CPoint(bRight ? x + branch.size.cx : x - KNOB_WIDTH, knobY);
    return branch;
}

// The central topic shows an open side's knob only while the mouse is over
// it; a folded side keeps its knob, as a folded topic does, or nothing on
// the screen would tell that its branches are there.
void CMapView::DrawTopicKnob(const CMapTreeNode* pTopic, CPoint knob, bool bRight)
{
    const BOOL knobShown = !IsRootTopic(pTopic) || !pTopic->m_bExpanded ||
                           (bRight ? m_bRightRootKnobHovered : m_bLeftRootKnobHovered);
    if (pTopic->m_pFirstChild != nullptr && knobShown)
        DrawKnob(pTopic, knob.x, knob.y);
}

// The branch from a topic to one child: a curve to the middle of a framed
// child's facing side, with a frame round the child, or to the end of an
// underlined child's underline, with the underline; from the central topic
// an underlined child's branch is a tapered body, thick at the centre.
bool CMapView::ConnectorPoints(const CMapTreeNode* pChild, const CRect& childBox, CPoint start, bool bRight,
                               CPoint (&pts)[4], bool bRoot) const
{
    const CRect box = childBox + m_ptOrigin;
    const bool underlined = pChild->m_nBranchStyle == 1;
    const int sx = m_ptOrigin.x;
    const int sy = m_ptOrigin.y;
    const int endX = bRight ? box.left : box.right;
    const int endY = underlined ? box.bottom : box.top + box.Height() / 2;
    const int midX = (2 * sx + (endX - sx) + start.x) / 2;
    const CPoint p1(sx + start.x, sy + start.y);
    pts[0] = p1;
    pts[1] = bRoot ? p1 : CPoint(midX, p1.y);
    pts[2] = CPoint(midX, endY);
    pts[3] = CPoint(endX, endY);
    // a straight branch's own rectangle is empty, which UnionRect would drop
    const CRect bounds = UnionOf(CRect(std::min<int>(p1.x, endX), std::min<int>(p1.y, endY),
                                       std::max<int>(p1.x, endX), std::max<int>(p1.y, endY)),
                                 box);
    return IsOnScreen(bounds.left, bounds.top, bounds.right, bounds.bottom) != 0;
}

void CMapView::DrawConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild, const CRect& childBox,
                             CPoint start, bool bRight)
{
    const bool root = IsRootTopic(pTopic) != 0;
    CPoint pts[4];
    if (!ConnectorPoints(pChild, childBox, start, bRight, pts, root))
        return;
    const CRect box = childBox + m_ptOrigin;
    const bool underlined = pChild->m_nBranchStyle == 1;
    const COLORREF color = pChild->m_crBranch;
    if (underlined && root)
        DrawBranchCurve(pts, color);
    else
        DrawBranchBezier(pts, color);
    if (underlined)
        DrawLine(box.left, box.bottom, box.right, box.bottom, color);
    else
        DrawRoundFrame(box.left, box.top, box.right, box.bottom, color, 1.0);
}

// Rasterised ahead as DrawConnector draws the branch's curves.
void CMapView::PrepareConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild, const CRect& childBox,
                                CPoint start, bool bRight)
{
    const bool root = IsRootTopic(pTopic) != 0;
    CPoint pts[4];
    if (!ConnectorPoints(pChild, childBox, start, bRight, pts, root))
        return;
    CAggCanvas& canvas = Canvas();
    canvas.PrepareBezier(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y,
                         BRANCH_WIDTH);
    if (pChild->m_nBranchStyle == 1 && root)
        canvas.PrepareTaperedBezier(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                    pts[3].y);
}

// The expand knob: a circle in the branch colour, with a dot while collapsed.
void CMapView::DrawKnob(const CMapTreeNode* pTopic, int x, int cy)
{
    const int bx = m_ptOrigin.x + x;
    const int by = m_ptOrigin.y + cy;
    if (!IsOnScreen(bx, by - 5, bx + KNOB_WIDTH, by + 6))
        return;
    DrawEllipse(CRect(bx, by - 5, bx + KNOB_WIDTH, by + 6), pTopic->m_crBranch, 1);
    if (!pTopic->m_bExpanded)
        FillDot(CPoint((2 * bx + KNOB_WIDTH) / 2, (2 * by + 1) / 2), pTopic->m_crBranch);
}

void CMapView::DrawTopic(CDC* pDC, const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w,
                         int h)
{
    const bool root = IsRootTopic(pTopic) != 0;
    const int left = root ? m_ptCentral.x : x;
    const int top = root ? m_ptCentral.y : y;
    if (pTopic->m_pMemo)
        DrawMemo(pDC, pTopic);
    if (IsOnScreen(m_ptOrigin.x + left - DRAW_MARGIN, m_ptOrigin.y + top - DRAW_MARGIN,
                   m_ptOrigin.x + left + w + DRAW_MARGIN, m_ptOrigin.y + top + h + DRAW_MARGIN)) {
        if (root) {
            DrawCentralBackground(pDC, pTopic, w, h);
        } else {
            DrawTopicBackground(pDC, pTopic, x, y, w, h);
        }
        DrawTopicSigns(pDC, pTopic, strText, left, top, w);
    }
}

// The memo's speech bubble, where the layout put it (PlaceMemo). Its tail
// points at the middle of the bubble, or at the topic's middle when the
// bubble was moved right to start at the topic.
void CMapView::DrawMemo(CDC* pDC, const CMapTreeNode* pTopic)
{
    const CTopicMemo& memo = *pTopic->m_pMemo;
    const CSize size(memo.m_nBubbleWidth, memo.m_nBubbleHeight);
    const int bx = memo.m_nBubbleX;
    const int w = MeasureTopic(pDC, pTopic).cx;
    int tail = size.cx / 2;
    if (pTopic->m_nSide == CMapNode::SIDE_RIGHT && pTopic->m_x + w / 2 - size.cx / 2 < pTopic->m_x)
        tail = w / 2;
    const int wx = m_ptOrigin.x + bx;
    const int wy = m_ptOrigin.y + memo.m_nBubbleY;
    const CRect reach = MemoBubbleReach(memo) + m_ptOrigin;
    if (!IsOnScreen(reach.left, reach.top, reach.right, reach.bottom))
        return;
    Canvas().DrawCurvedBox(wx, wy, size.cx, size.cy, tail, 1.0, MEMO_BUBBLE_COLOR, 1.0);
    DrawTopicText(pDC, wx, wy, memo.GetText(), memo.GetEncodedText(), pTopic->m_strFont, pTopic->m_nSize,
                  FALSE, 1);
}

// The outline runs 4 pixels round the text, half a pixel wide, and the
// tail hangs 5 pixels below it.
CRect CMapView::MemoBubbleReach(const CTopicMemo& memo)
{
    return CRect(memo.m_nBubbleX - 5, memo.m_nBubbleY - 5, memo.m_nBubbleX + memo.m_nBubbleWidth + 5,
                 memo.m_nBubbleY + memo.m_nBubbleHeight + 10);
}

void CMapView::DrawTopicBackground(CDC* pDC, const CMapTreeNode* pTopic, int x, int y, int w, int h)
{
    const int wx = m_ptOrigin.x + x;
    const int wy = m_ptOrigin.y + y;
    const bool selected = pTopic == GetSelectedTopic();
    pDC->FillSolidRect(wx, wy, w, h, selected ? SELECTED_BACKGROUND : TOPIC_BACKGROUND);
    if (pTopic == m_pDropTarget && !selected)
        pDC->FillSolidRect(wx, wy, w, h, DROP_TARGET_BACKGROUND);
    if (pTopic == m_pHandleTopic) {
        // the spacing handle lies on the side that faces the parent
        const int hx = pTopic->m_nSide == CMapNode::SIDE_RIGHT ? wx - HANDLE_WIDTH : wx + w;
        DrawEllipse(CRect(hx, wy, hx + HANDLE_WIDTH, wy + h), pTopic->m_crBranch, 1);
    }
}

// The central topic: an ellipse shaded towards the side the selection is
// on, plain white while a relationship line or a floating topic is selected.
// Selected itself, it takes the selected topics' colour all over, its box
// filled as a selected topic's is: the shade is of nearly that colour, and
// the ellipse alone would look the same selected or not.
void CMapView::DrawCentralBackground(CDC* pDC, const CMapTreeNode* pRoot, int w, int h)
{
    const int wx = m_ptOrigin.x + m_ptCentral.x;
    const int wy = m_ptOrigin.y + m_ptCentral.y;
    COLORREF first = GetState() == 1 ? CENTRAL_GRADIENT_LIGHT : CENTRAL_GRADIENT_TINT;
    COLORREF second = GetState() == 1 ? CENTRAL_GRADIENT_TINT : CENTRAL_GRADIENT_LIGHT;
    const bool objectSelected = GetSelectedLink() != nullptr || m_pSelectedFloat != nullptr;
    if (objectSelected)
        first = second = CENTRAL_GRADIENT_LIGHT;
    const bool selected = !objectSelected && IsRootTopic(GetSelectedTopic());
    CRgn region;
    if (region.CreateEllipticRgn(wx, wy, wx + w + 1, wy + h + 1)) {
        CMapViewServices* services = CMapViewServices::Installed();
        if (selected) {
            // (a brush, not FillSolidRect: the DC's background colour stays)
            CBrush brush(SELECTED_BACKGROUND);
            const CRect box(wx, wy, wx + w, wy + h);
            pDC->FillRect(&box, &brush);
            pDC->FillRgn(&region, &brush);
        } else if (services != nullptr) {
            FillCentralShade(pDC, *services, wx, wy, w, h, first, second);
        } else {
            CBrush brush(first);
            pDC->FillRgn(&region, &brush);
        }
    }
    DrawEllipse(CRect(wx, wy, wx + w, wy + h), pRoot->m_crBranch, 2);
}

// The shade is the same wherever the ellipse stands: it is made once at the
// kept bitmap's corner and copied through the ellipse at the topic's place.
void CMapView::FillCentralShade(CDC* pDC, CMapViewServices& services, int x, int y, int w, int h,
                                COLORREF first, COLORREF second)
{
    CentralShade& kept = m_centralShade;
    const CSize size(w + 1, h + 1);
    if (!kept.pBitmap || kept.size != size || kept.first != first || kept.second != second) {
        kept.pBitmap.reset();
        auto bitmap = std::make_unique<CSectionBitmap>(pDC, size.cx, size.cy);
        CRgn shape;
        if (!bitmap->IsValid() || !shape.CreateEllipticRgn(0, 0, size.cx, size.cy)) {
            CRgn region;
            if (region.CreateEllipticRgn(x, y, x + size.cx, y + size.cy))
                services.FillRegionGradient(pDC, &region, first, second, TRUE, CENTRAL_GAMMA);
            return;
        }
        services.FillRegionGradient(bitmap->GetDC(), &shape, first, second, TRUE, CENTRAL_GAMMA);
        ::GdiFlush();
        kept.pBitmap = std::move(bitmap);
        kept.size = size;
        kept.first = first;
        kept.second = second;
    }
    // (a clip region is in device units; a band's DC may have its origin moved)
    POINT device = {x, y};
    ::LPtoDP(pDC->m_hDC, &device, 1);
    CRgn region;
    if (!region.CreateEllipticRgn(device.x, device.y, device.x + size.cx, device.y + size.cy))
        return;
    const int saved = pDC->SaveDC();
    pDC->SelectClipRgn(&region, RGN_AND);
    pDC->BitBlt(x, y, size.cx, size.cy, kept.pBitmap->GetDC(), 0, 0, SRCCOPY);
    pDC->RestoreDC(saved);
}

// Marker, text and attachment sign; the central topic's text is centred
// and never masked.
void CMapView::DrawTopicSigns(CDC* pDC, const CMapTreeNode* pTopic, const CString& strText, int x, int y,
                              int w)
{
    const bool root = IsRootTopic(pTopic) != 0;
    const POINT inset = root ? ROOT_TEXT_INSET : TEXT_INSET;
    int tx = m_ptOrigin.x + x + inset.x;
    const int ty = m_ptOrigin.y + y + inset.y;
    if (pTopic->m_icon.m_nFlag) {
        DrawMarkerIcon(pDC, tx, ty, pTopic);
        tx += MARKER_ADVANCE;
    }
    if (pTopic->m_nVisiblePhase == 1)
        DrawTopicText(pDC, tx, ty, strText, pTopic->m_text.m_strExtra, pTopic->m_strFont, pTopic->m_nSize,
                      root ? FALSE : pTopic->m_nPassword, root ? 2 : 1);
    if (pTopic->m_attachment.m_nFlag)
        DrawAttachmentIcon(pDC, m_ptOrigin.x + x + w - inset.x - MARKER_SIZE, ty, m_hEmptyIcon);
}

// The layout's last pass over a tree: every shown topic's box (the central
// topic's where LayOutTrees centred it) and memo bubble, and the content
// extent they reach.
void CMapView::RecordBoxes(CDC* pDC, CMapTreeNode* pTopic)
{
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            RecordBoxes(pDC, child);
    }
    const CSize size = MeasureTopic(pDC, pTopic);
    const bool root = IsRootTopic(pTopic) != 0;
    const int left = root ? m_ptCentral.x : pTopic->m_x;
    const int top = root ? m_ptCentral.y : pTopic->m_y;
    if (pTopic->m_pMemo)
        PlaceMemo(pDC, pTopic, pTopic->m_x, pTopic->m_y, size.cx);
    RecordTopicBox(pTopic, left, top, size.cx, size.cy);
}

void CMapView::RecordTopicBox(const CMapTreeNode* pTopic, int x, int y, int w, int h)
{
    CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record != nullptr)
        record->SetBox(x, y, w, h);
    if (IsRootTopic(pTopic))
        GrowContent(x + w, y + h);
    else
        IncludeInContent(CRect(x, y, x + w, y + h));
}

void CMapView::IncludeInContent(const CRect& rect)
{
    m_rcContent.left = std::min<LONG>(m_rcContent.left, rect.left);
    m_rcContent.top = std::min<LONG>(m_rcContent.top, rect.top);
    GrowContent(rect.right, rect.bottom);
}

void CMapView::GrowContent(int x, int y)
{
    m_rcContent.right = std::max<LONG>(m_rcContent.right, x);
    m_rcContent.bottom = std::max<LONG>(m_rcContent.bottom, y);
}

bool CMapView::IsOnScreen(int left, int top, int right, int bottom) const
{
    return right >= m_rcClient.left && left <= m_rcClient.right && bottom >= m_rcClient.top &&
           top <= m_rcClient.bottom;
}

void CMapView::DrawTopicText(CDC* pDC, int x, int y, const CString& strText, const CString& strRuns,
                             LPCSTR pszFace, int nSize, BOOL bMasked, int nAlign)
{
    DrawTextLines(pDC, x, y, strText, &strRuns, 0, pszFace, nSize, bMasked, nAlign);
}

void CMapView::DrawPlainText(CDC* pDC, int x, int y, const CString& strText, COLORREF color, LPCSTR pszFace,
                             int nSize, BOOL bMasked, int nAlign)
{
    DrawTextLines(pDC, x, y, strText, nullptr, color, pszFace, nSize, bMasked, nAlign);
}

// Each character stands where its own extent puts it, in the colour of its
// run (or the one colour without runs). A double-byte character counts two
// columns and takes the colour of its second; masked text shows one star
// per byte at the real text's spacing. Neighbouring characters of one
// colour go out in one call that is given each character's place.
void CMapView::DrawTextLines(CDC* pDC, int x, int y, const CString& strText, const CString* pRuns,
                             COLORREF color, LPCSTR pszFace, int nSize, BOOL bMasked, int nAlign)
{
    // only centred lines need their widths
    std::vector<int> widths;
    const int widest = nAlign == 2 ? MeasureTextLines(pDC, strText, pszFace, nSize, widths) : 0;
    // the font is selected only when the DC does not have it already
    CFont* font = TopicFont(pszFace, nSize);
    const bool select = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    auto lineStart = [&](int line) {
        return nAlign == 2 && line < static_cast<int>(widths.size()) ? x + (widest - widths[line]) / 2 : x;
    };
    LPCSTR text = strText;
    const int length = strText.GetLength();
    const int star = bMasked ? pDC->GetTextExtent("*", 1).cx : 0;
    int line = 0;
    int column = 0;
    int tallest = 0;
    int cx = lineStart(0);
    int cy = y;
    CString lineRuns = pRuns != nullptr ? GetTextLine(*pRuns, 0) : CString();
    // the piece waiting to go out: its bytes, each byte's advance, its colour
    std::string piece;
    std::vector<int> advances;
    int pieceX = cx;
    COLORREF pieceColor = 0;
    auto flush = [&]() {
        if (piece.empty())
            return;
        pDC->SetTextColor(pieceColor);
        ::ExtTextOutA(pDC->m_hDC, pieceX, cy, 0, nullptr, piece.data(), static_cast<UINT>(piece.size()),
                      advances.data());
        piece.clear();
        advances.clear();
    };
    for (int i = 0; i < length;) {
        if (text[i] == '\n') {
            flush();
            // a leading empty line has met no character yet: it is as tall as "A"
            cy += tallest != 0 ? tallest : pDC->GetTextExtent("A", 1).cy;
            column = 0;
            cx = lineStart(++line);
            if (pRuns != nullptr)
                lineRuns = GetTextLine(*pRuns, line);
            ++i;
            continue;
        }
        const int bytes = static_cast<BYTE>(text[i]) >= 0x80 && i + 1 < length ? 2 : 1;
        column += bytes - 1;
        const CSize size = pDC->GetTextExtent(text + i, bytes);
        tallest = std::max<int>(tallest, size.cy);
        COLORREF runColor = 0;
        const COLORREF charColor =
            pRuns == nullptr ? color : (CColorRuns::FindColor(lineRuns, column, runColor) ? runColor : 0);
        // a pair that is not one character goes out alone, placed as its own call places it
        const bool pair = bytes == 2 && ::IsDBCSLeadByte(static_cast<BYTE>(text[i])) &&
                          static_cast<BYTE>(text[i + 1]) >= 0x40;
        if (bytes == 2 && !pair) {
            flush();
            pDC->SetTextColor(charColor);
            pDC->TextOut(cx, cy, bMasked ? "**" : text + i, bytes);
        } else {
            if (!piece.empty() && charColor != pieceColor)
                flush();
            if (piece.empty()) {
                pieceX = cx;
                pieceColor = charColor;
            }
            if (bMasked) {
                piece.append(static_cast<size_t>(bytes), '*');
                advances.push_back(bytes == 2 ? star : size.cx);
                if (bytes == 2)
                    advances.push_back(size.cx - star);
            } else {
                piece.append(text + i, static_cast<size_t>(bytes));
                advances.push_back(size.cx);
                if (bytes == 2)
                    advances.push_back(0);
            }
        }
        cx += size.cx;
        ++column;
        i += bytes;
    }
    flush();
    if (select && !m_bHoldMeasureFont)
        pDC->SelectObject(pOldFont);
}

COLORREF CMapView::GetRunColour(const CString& strRuns, int nLine, int nColumn)
{
    COLORREF color = 0;
    return CColorRuns::FindColor(GetTextLine(strRuns, nLine), nColumn, color) ? color : 0;
}

int CMapView::MeasureTextLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize,
                               std::vector<int>& widths)
{
    widths.clear();
    if (strText.IsEmpty())
        return 0;
    CFont* font = TopicFont(pszFace, nSize);
    const bool select = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? pDC->SelectObject(font) : nullptr;
    int widest = 0;
    LPCSTR p = strText;
    const LPCSTR end = p + strText.GetLength();
    for (;;) {
        LPCSTR lineEnd = std::find(p, end, '\n');
        widths.push_back(pDC->GetTextExtent(p, static_cast<int>(lineEnd - p)).cx);
        widest = std::max(widest, widths.back());
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
    }
    if (select && !m_bHoldMeasureFont)
        pDC->SelectObject(pOldFont);
    return widest;
}

void CMapView::DrawMarkerIcon(CDC* pDC, int x, int y, const CMapNode* pTopic)
{
    DrawMarkerImage(pDC, x, y, pTopic->m_icon.m_nValue);
}

void CMapView::DrawMarkerImage(CDC* pDC, int x, int y, int nMarker)
{
    CMapViewServices* services = CMapViewServices::Installed();
    const CRasterImage* image = services != nullptr ? services->GetMarkerImage(nMarker) : nullptr;
    if (image != nullptr)
        image->Draw(pDC->m_hDC, x, y, MARKER_SIZE, MARKER_SIZE, nullptr, false);
}

void CMapView::DrawAttachmentIcon(CDC* pDC, int x, int y, HICON hIcon)
{
    if (hIcon != nullptr)
        ::DrawStateA(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, x, y, MARKER_SIZE,
                     MARKER_SIZE, DST_ICON);
}

void CMapView::DrawBranchBezier(const CPoint (&pts)[4], COLORREF color)
{
    Canvas().DrawBezier(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y,
                        BRANCH_WIDTH, color, 1.0);
}

// The stroked curve and the tapered body over it, thick at the first point.
void CMapView::DrawBranchCurve(const CPoint (&pts)[4], COLORREF color)
{
    DrawBranchBezier(pts, color);
    Canvas().FillTaperedBezierRgb(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                  pts[3].y, Component(GetRValue(color)), Component(GetGValue(color)),
                                  Component(GetBValue(color)), 1.0);
}

void CMapView::DrawLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    Canvas().DrawLine(x1, y1, x2, y2, 2.0, color, 1.0);
}

void CMapView::DrawDashedLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    Canvas().DrawDashedLineRgb(x1, y1, x2, y2, 1.0, Component(GetRValue(color)), Component(GetGValue(color)),
                               Component(GetBValue(color)), 1.0);
}

// The ellipse inscribed in the rectangle, from its integer centre and radii.
void CMapView::DrawEllipse(const CRect& rect, COLORREF color, int nWidth)
{
    const int rx = rect.Width() / 2;
    const int ry = rect.Height() / 2;
    Canvas().DrawEllipseRgb((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, rx, ry,
                            static_cast<unsigned>((rx + ry) * 100), nWidth, Component(GetRValue(color)),
                            Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
}

void CMapView::FillDot(CPoint pt, COLORREF color)
{
    Canvas().FillEllipseRgb(pt.x, pt.y, 3.0, 3.0, 60, Component(GetRValue(color)),
                            Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
}

void CMapView::DrawRoundFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity)
{
    Canvas().DrawRoundRect(x1, y1, x2, y2, 10.0, 2.0, color, opacity);
}

void CMapView::DrawRectFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity)
{
    Canvas().DrawRoundRect(x1, y1, x2, y2, 0.0, 2.0, color, opacity);
}
