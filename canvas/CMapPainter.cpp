// One paint, and the two trees: topic boxes, coloured text, marker and
// attachment signs, memo bubbles, branch connectors and knobs.
#include "canvas/CMapPainter.h"

#include "canvas/CColorRuns.h"
#include "canvas/CMapView.h"
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <string>

namespace {

// Window colours of the topic boxes.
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

CRect CMapPainter::Surface::Drawn() const
{
    const CRect shown(0, nTop, size.cx, nTop + size.cy);
    CRect drawn = shown;
    if (pClip != nullptr)
        drawn.IntersectRect(&shown, pClip);
    return drawn;
}

CMapPainter::CMapPainter(CMapView& view, const Surface& surface)
    : m_view(view), m_pDC(surface.pDC), m_canvas(*surface.pCanvas), m_surface(surface),
      m_ptOrigin(surface.ptOrigin), m_rcDrawn(surface.Drawn())
{
}

void CMapPainter::Draw()
{
    m_canvas.SetTextScale(m_surface.nZoom);
    // the surface's fill below is the background: the canvas need not fill it first
    m_canvas.Attach(m_surface.pBits, static_cast<unsigned>(m_surface.size.cx),
                    static_cast<unsigned>(m_surface.size.cy), false);
    m_pDC->SetBkMode(TRANSPARENT);
    // GDI and the canvas change only the clip's pixels; what lies wholly
    // outside it is passed over as what lies off the surface is
    int savedDC = 0;
    if (m_surface.pClip != nullptr) {
        savedDC = m_pDC->SaveDC();
        m_pDC->IntersectClipRect(&m_rcDrawn);
        m_canvas.SetClip(CRect(m_rcDrawn.left, m_rcDrawn.top - m_surface.nTop, m_rcDrawn.right,
                               m_rcDrawn.bottom - m_surface.nTop));
    }
    m_pDC->FillSolidRect(m_rcDrawn, m_pDC->GetBkColor());
    if (m_view.IsPaintIndexReady()) {
        DrawIndexedPieces();
    } else {
        DrawTopicsRight(m_view.GetRightRoot());
        DrawTopicsLeft(m_view.GetLeftRoot());
        DrawMapObjects();
    }
    ::GdiFlush();
    if (savedDC != 0)
        m_pDC->RestoreDC(savedDC);
    // the surface goes when the caller is done: nothing may draw on it later
    m_canvas.Attach(nullptr, 0, 0);
}

CAggCanvas& CMapPainter::Canvas()
{
    ::GdiFlush();
    return m_canvas;
}

std::unique_lock<std::mutex> CMapPainter::LockShared() const
{
    return m_surface.pShared != nullptr ? std::unique_lock<std::mutex>(*m_surface.pShared)
                                        : std::unique_lock<std::mutex>();
}

CSize CMapPainter::TopicSize(const CMapTreeNode* pTopic)
{
    const auto lock = LockShared();
    return m_view.MeasureTopic(m_pDC, pTopic);
}

void CMapPainter::DrawTopicsRight(const CMapTreeNode* pTopic)
{
    DrawTopics(pTopic, true);
}

void CMapPainter::DrawTopicsLeft(const CMapTreeNode* pTopic)
{
    DrawTopics(pTopic, false);
}

// Children first, so that their boxes are recorded before the connectors
// to them are drawn; then the connectors, the knob and the topic itself.
void CMapPainter::DrawTopics(const CMapTreeNode* pTopic, bool bRight)
{
    const bool expanded = pTopic->m_bExpanded != 0;
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            DrawTopics(child, bRight);
    }
    const BranchStart branch = GetBranchStart(pTopic, TopicSize(pTopic), bRight);
    if (expanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            const CLayoutRecord* record = m_view.FindTopicEntry(child);
            if (record != nullptr)
                DrawConnector(pTopic, child, record->GetBox(), branch.start, bRight);
        }
    }
    DrawTopicKnob(pTopic, branch.knob, bRight);
    DrawTopic(pTopic, pTopic->m_text.m_strText, pTopic->m_x, pTopic->m_y, branch.size.cx, branch.size.cy);
}

// The connectors and the knob sit at the middle of the box's outer side, or
// on the underline of an underlined topic; the central topic's branches
// start at its middle.
CMapPainter::BranchStart CMapPainter::GetBranchStart(const CMapTreeNode* pTopic, CSize size,
                                                     bool bRight) const
{
    BranchStart branch;
    branch.size = size;
    const int x = pTopic->m_x;
    const bool root = m_view.IsRootTopic(pTopic) != 0;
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
void CMapPainter::DrawTopicKnob(const CMapTreeNode* pTopic, CPoint knob, bool bRight)
{
    const BOOL knobShown = !m_view.IsRootTopic(pTopic) || !pTopic->m_bExpanded ||
                           (bRight ? m_view.m_bRightRootKnobHovered : m_view.m_bLeftRootKnobHovered);
    if (pTopic->m_pFirstChild != nullptr && knobShown)
        DrawKnob(pTopic, knob.x, knob.y);
}

// The branch from a topic to one child: a curve to the middle of a framed
// child's facing side, with a frame round the child, or to the end of an
// underlined child's underline, with the underline; from the central topic
// an underlined child's branch is a tapered body, thick at the centre.
bool CMapPainter::ConnectorPoints(const CMapTreeNode* pChild, const CRect& childBox, CPoint start,
                                  bool bRight, CPoint (&pts)[4], bool bRoot) const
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
    const CRect bounds = CMapView::UnionOf(CRect(std::min<int>(p1.x, endX), std::min<int>(p1.y, endY),
                                                 std::max<int>(p1.x, endX), std::max<int>(p1.y, endY)),
                                           box);
    return IsOnScreen(bounds.left, bounds.top, bounds.right, bounds.bottom) != 0;
}

void CMapPainter::DrawConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild, const CRect& childBox,
                                CPoint start, bool bRight)
{
    const bool root = m_view.IsRootTopic(pTopic) != 0;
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
void CMapPainter::PrepareConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild,
                                   const CRect& childBox, CPoint start, bool bRight)
{
    const bool root = m_view.IsRootTopic(pTopic) != 0;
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
void CMapPainter::DrawKnob(const CMapTreeNode* pTopic, int x, int cy)
{
    const int bx = m_ptOrigin.x + x;
    const int by = m_ptOrigin.y + cy;
    if (!IsOnScreen(bx, by - 5, bx + KNOB_WIDTH, by + 6))
        return;
    DrawEllipse(CRect(bx, by - 5, bx + KNOB_WIDTH, by + 6), pTopic->m_crBranch, 1);
    if (!pTopic->m_bExpanded)
        FillDot(CPoint((2 * bx + KNOB_WIDTH) / 2, (2 * by + 1) / 2), pTopic->m_crBranch);
}

void CMapPainter::DrawTopic(const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w, int h)
{
    const bool root = m_view.IsRootTopic(pTopic) != 0;
    const int left = root ? m_view.m_ptCentral.x : x;
    const int top = root ? m_view.m_ptCentral.y : y;
    if (pTopic->m_pMemo)
        DrawMemo(pTopic);
    if (IsOnScreen(m_ptOrigin.x + left - CMapView::DRAW_MARGIN, m_ptOrigin.y + top - CMapView::DRAW_MARGIN,
                   m_ptOrigin.x + left + w + CMapView::DRAW_MARGIN,
                   m_ptOrigin.y + top + h + CMapView::DRAW_MARGIN)) {
        if (root) {
            DrawCentralBackground(pTopic, w, h);
        } else {
            DrawTopicBackground(pTopic, x, y, w, h);
        }
        DrawTopicSigns(pTopic, strText, left, top, w);
    }
}

// The memo's speech bubble, where the layout put it (PlaceMemo). Its tail
// points at the middle of the bubble, or at the topic's middle when the
// bubble was moved right to start at the topic.
void CMapPainter::DrawMemo(const CMapTreeNode* pTopic)
{
    const CTopicMemo& memo = *pTopic->m_pMemo;
    const CSize size(memo.m_nBubbleWidth, memo.m_nBubbleHeight);
    const int bx = memo.m_nBubbleX;
    const int w = TopicSize(pTopic).cx;
    int tail = size.cx / 2;
    if (pTopic->m_nSide == CMapNode::SIDE_RIGHT && pTopic->m_x + w / 2 - size.cx / 2 < pTopic->m_x)
        tail = w / 2;
    const int wx = m_ptOrigin.x + bx;
    const int wy = m_ptOrigin.y + memo.m_nBubbleY;
    const CRect reach = CMapView::MemoBubbleReach(memo) + m_ptOrigin;
    if (!IsOnScreen(reach.left, reach.top, reach.right, reach.bottom))
        return;
    Canvas().DrawCurvedBox(wx, wy, size.cx, size.cy, tail, 1.0, MEMO_BUBBLE_COLOR, 1.0);
    DrawTopicText(wx, wy, memo.GetText(), memo.GetEncodedText(), pTopic->m_strFont, pTopic->m_nSize, FALSE,
                  1);
}

void CMapPainter::DrawTopicBackground(const CMapTreeNode* pTopic, int x, int y, int w, int h)
{
    const int wx = m_ptOrigin.x + x;
    const int wy = m_ptOrigin.y + y;
    const bool selected = pTopic == m_view.GetSelectedTopic();
    m_pDC->FillSolidRect(wx, wy, w, h, selected ? SELECTED_BACKGROUND : TOPIC_BACKGROUND);
    if (pTopic == m_view.m_pDropTarget && !selected)
        m_pDC->FillSolidRect(wx, wy, w, h, DROP_TARGET_BACKGROUND);
    if (pTopic == m_view.m_pHandleTopic) {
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
void CMapPainter::DrawCentralBackground(const CMapTreeNode* pRoot, int w, int h)
{
    const int wx = m_ptOrigin.x + m_view.m_ptCentral.x;
    const int wy = m_ptOrigin.y + m_view.m_ptCentral.y;
    COLORREF first = m_view.GetState() == 1 ? CENTRAL_GRADIENT_LIGHT : CENTRAL_GRADIENT_TINT;
    COLORREF second = m_view.GetState() == 1 ? CENTRAL_GRADIENT_TINT : CENTRAL_GRADIENT_LIGHT;
    const bool objectSelected = m_view.GetSelectedLink() != nullptr || m_view.m_pSelectedFloat != nullptr;
    if (objectSelected)
        first = second = CENTRAL_GRADIENT_LIGHT;
    const bool selected = !objectSelected && m_view.IsRootTopic(m_view.GetSelectedTopic());
    CRgn region;
    if (region.CreateEllipticRgn(wx, wy, wx + w + 1, wy + h + 1)) {
        CMapViewServices* services = CMapViewServices::Installed();
        if (selected) {
            // (a brush, not FillSolidRect: the DC's background colour stays)
            CBrush brush(SELECTED_BACKGROUND);
            const CRect box(wx, wy, wx + w, wy + h);
            m_pDC->FillRect(&box, &brush);
            m_pDC->FillRgn(&region, &brush);
        } else if (services != nullptr) {
            FillCentralShade(*services, wx, wy, w, h, first, second);
        } else {
            CBrush brush(first);
            m_pDC->FillRgn(&region, &brush);
        }
    }
    DrawEllipse(CRect(wx, wy, wx + w, wy + h), pRoot->m_crBranch, 2);
}

// The shade is the same wherever the ellipse stands: it is made once at the
// kept bitmap's corner and copied through the ellipse at the topic's place.
void CMapPainter::FillCentralShade(CMapViewServices& services, int x, int y, int w, int h, COLORREF first,
                                   COLORREF second)
{
    // (the kept bitmap's DC serves one paint at a time)
    const auto lock = LockShared();
    CMapView::CentralShade& kept = m_view.m_centralShade;
    const CSize size(w + 1, h + 1);
    if (!kept.pBitmap || kept.size != size || kept.first != first || kept.second != second) {
        kept.pBitmap.reset();
        auto bitmap = std::make_unique<CSectionBitmap>(m_pDC, size.cx, size.cy);
        CRgn shape;
        if (!bitmap->IsValid() || !shape.CreateEllipticRgn(0, 0, size.cx, size.cy)) {
            CRgn region;
            if (region.CreateEllipticRgn(x, y, x + size.cx, y + size.cy))
                services.FillRegionGradient(m_pDC, &region, first, second, TRUE, CENTRAL_GAMMA);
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
    ::LPtoDP(m_pDC->m_hDC, &device, 1);
    CRgn region;
    if (!region.CreateEllipticRgn(device.x, device.y, device.x + size.cx, device.y + size.cy))
        return;
    const int saved = m_pDC->SaveDC();
    m_pDC->SelectClipRgn(&region, RGN_AND);
    m_pDC->BitBlt(x, y, size.cx, size.cy, kept.pBitmap->GetDC(), 0, 0, SRCCOPY);
    m_pDC->RestoreDC(saved);
}

// Marker, text and attachment sign; the central topic's text is centred
// and never masked.
void CMapPainter::DrawTopicSigns(const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w)
{
    const bool root = m_view.IsRootTopic(pTopic) != 0;
    const POINT inset = root ? ROOT_TEXT_INSET : TEXT_INSET;
    int tx = m_ptOrigin.x + x + inset.x;
    const int ty = m_ptOrigin.y + y + inset.y;
    if (pTopic->m_icon.m_nFlag) {
        DrawMarkerIcon(tx, ty, pTopic);
        tx += MARKER_ADVANCE;
    }
    if (pTopic->m_nVisiblePhase == 1)
        DrawTopicText(tx, ty, strText, pTopic->m_text.m_strExtra, pTopic->m_strFont, pTopic->m_nSize,
                      root ? FALSE : pTopic->m_nPassword, root ? 2 : 1);
    if (pTopic->m_attachment.m_nFlag)
        DrawAttachmentIcon(m_ptOrigin.x + x + w - inset.x - MARKER_SIZE, ty, m_view.m_hEmptyIcon);
}

bool CMapPainter::IsOnScreen(int left, int top, int right, int bottom) const
{
    return right >= m_rcDrawn.left && left <= m_rcDrawn.right && bottom >= m_rcDrawn.top &&
           top <= m_rcDrawn.bottom;
}

void CMapPainter::DrawTopicText(int x, int y, const CString& strText, const CString& strRuns, LPCSTR pszFace,
                                int nSize, BOOL bMasked, int nAlign)
{
    DrawTextLines(x, y, strText, &strRuns, 0, pszFace, nSize, bMasked, nAlign);
}

void CMapPainter::DrawPlainText(int x, int y, const CString& strText, COLORREF color, LPCSTR pszFace,
                                int nSize, BOOL bMasked, int nAlign)
{
    DrawTextLines(x, y, strText, nullptr, color, pszFace, nSize, bMasked, nAlign);
}

// Each character stands where its own extent puts it, in the colour of its
// run (or the one colour without runs). A double-byte character counts two
// columns and takes the colour of its second; masked text shows one star
// per byte at the real text's spacing. Neighbouring characters of one
// colour go out in one call that is given each character's place.
void CMapPainter::DrawTextLines(int x, int y, const CString& strText, const CString* pRuns, COLORREF color,
                                LPCSTR pszFace, int nSize, BOOL bMasked, int nAlign)
{
    // only centred lines need their widths
    std::vector<int> widths;
    auto lock = LockShared();
    const int widest = nAlign == 2 ? m_view.MeasureTextLines(m_pDC, strText, pszFace, nSize, widths) : 0;
    // the font is selected only when the DC does not have it already
    CFont* font = m_view.TopicFont(pszFace, nSize);
    const bool select = ::GetCurrentObject(m_pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? m_pDC->SelectObject(font) : nullptr;
    LPCSTR text = strText;
    const int length = strText.GetLength();
    // (the kept widths grow as they measure: read under the lock)
    MeasureCharacters(text, length, m_view.TopicWidths(pszFace, nSize));
    if (lock.owns_lock())
        lock.unlock();
    m_pDC->SetBkMode(TRANSPARENT);
    auto lineStart = [&](int line) {
        return nAlign == 2 && line < static_cast<int>(widths.size()) ? x + (widest - widths[line]) / 2 : x;
    };
    const int star = bMasked ? m_textMeasures.star.cx : 0;
    auto extent = m_textMeasures.extents.cbegin();
    int line = 0;
    int column = 0;
    int tallest = 0;
    int cx = lineStart(0);
    int cy = y;
    CString lineRuns = pRuns != nullptr ? CMapBase::GetTextLine(*pRuns, 0) : CString();
    // the piece waiting to go out: its bytes, each byte's advance, its colour
    std::string piece;
    std::vector<int> advances;
    int pieceX = cx;
    COLORREF pieceColor = 0;
    auto flush = [&]() {
        if (piece.empty())
            return;
        m_pDC->SetTextColor(pieceColor);
        ::ExtTextOutA(m_pDC->m_hDC, pieceX, cy, 0, nullptr, piece.data(), static_cast<UINT>(piece.size()),
                      advances.data());
        piece.clear();
        advances.clear();
    };
    for (int i = 0; i < length;) {
        if (text[i] == '\n') {
            flush();
            // a leading empty line has met no character yet: it is as tall as "A"
            cy += tallest != 0 ? tallest : m_textMeasures.letter.cy;
            column = 0;
            cx = lineStart(++line);
            if (pRuns != nullptr)
                lineRuns = CMapBase::GetTextLine(*pRuns, line);
            ++i;
            continue;
        }
        const int bytes = CharacterBytes(text, i, length);
        column += bytes - 1;
        const CSize size = *extent++;
        tallest = std::max<int>(tallest, size.cy);
        COLORREF runColor = 0;
        const COLORREF charColor =
            pRuns == nullptr ? color : (CColorRuns::FindColor(lineRuns, column, runColor) ? runColor : 0);
        // a pair that is not one character goes out alone, placed as its own call places it
        const bool pair = bytes == 2 && ::IsDBCSLeadByte(static_cast<BYTE>(text[i])) &&
                          static_cast<BYTE>(text[i + 1]) >= 0x40;
        if (bytes == 2 && !pair) {
            flush();
            m_pDC->SetTextColor(charColor);
            m_pDC->TextOut(cx, cy, bMasked ? "**" : text + i, bytes);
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
    if (select && !m_view.m_bHoldMeasureFont)
        m_pDC->SelectObject(pOldFont);
}

int CMapPainter::CharacterBytes(LPCSTR pszText, int i, int nLength)
{
    return static_cast<BYTE>(pszText[i]) >= 0x80 && i + 1 < nLength ? 2 : 1;
}

// What DrawTextLines places by, each as the DC measures it alone. The
// font's kept widths are GDI's own figures, measured once per character in
// DCs that measure as this one does; a DC that maps or spaces text is
// asked itself.
void CMapPainter::MeasureCharacters(LPCSTR pszText, int nLength, CTextWidths& kept)
{
    HDC hDC = m_pDC->m_hAttribDC;
    const bool keptAnswer = CTextWidths::MeasuresBySum(hDC);
    const auto measure = [&](const char* p, int bytes) {
        if (keptAnswer)
            return kept.CharExtent(hDC, p, bytes);
        SIZE size = {};
        ::GetTextExtentPoint32A(hDC, p, bytes, &size);
        return CSize(size);
    };
    m_textMeasures.extents.clear();
    for (int i = 0; i < nLength;) {
        if (pszText[i] == '\n') {
            ++i;
            continue;
        }
        const int bytes = CharacterBytes(pszText, i, nLength);
        m_textMeasures.extents.push_back(measure(pszText + i, bytes));
        i += bytes;
    }
    m_textMeasures.star = measure("*", 1);
    m_textMeasures.letter = measure("A", 1);
}

void CMapPainter::DrawMarkerIcon(int x, int y, const CMapNode* pTopic)
{
    DrawMarkerImage(x, y, pTopic->m_icon.m_nValue);
}

void CMapPainter::DrawMarkerImage(int x, int y, int nMarker)
{
    CMapViewServices* services = CMapViewServices::Installed();
    const CRasterImage* image = nullptr;
    if (services != nullptr) {
        // (an image is made the first time it is asked for)
        const auto lock = LockShared();
        image = services->GetMarkerImage(nMarker);
    }
    if (image != nullptr)
        image->Draw(m_pDC->m_hDC, x, y, MARKER_SIZE, MARKER_SIZE, nullptr, false);
}

void CMapPainter::DrawAttachmentIcon(int x, int y, HICON hIcon)
{
    if (hIcon != nullptr)
        ::DrawStateA(m_pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, x, y, MARKER_SIZE,
                     MARKER_SIZE, DST_ICON);
}

void CMapPainter::DrawBranchBezier(const CPoint (&pts)[4], COLORREF color)
{
    Canvas().DrawBezier(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y,
                        BRANCH_WIDTH, color, 1.0);
}

// The stroked curve and the tapered body over it, thick at the first point.
void CMapPainter::DrawBranchCurve(const CPoint (&pts)[4], COLORREF color)
{
    DrawBranchBezier(pts, color);
    Canvas().FillTaperedBezierRgb(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x,
                                  pts[3].y, Component(GetRValue(color)), Component(GetGValue(color)),
                                  Component(GetBValue(color)), 1.0);
}

void CMapPainter::DrawLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    Canvas().DrawLine(x1, y1, x2, y2, 2.0, color, 1.0);
}

void CMapPainter::DrawDashedLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    Canvas().DrawDashedLineRgb(x1, y1, x2, y2, 1.0, Component(GetRValue(color)), Component(GetGValue(color)),
                               Component(GetBValue(color)), 1.0);
}

// The ellipse inscribed in the rectangle, from its integer centre and radii.
void CMapPainter::DrawEllipse(const CRect& rect, COLORREF color, int nWidth)
{
    const int rx = rect.Width() / 2;
    const int ry = rect.Height() / 2;
    Canvas().DrawEllipseRgb((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, rx, ry,
                            static_cast<unsigned>((rx + ry) * 100), nWidth, Component(GetRValue(color)),
                            Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
}

void CMapPainter::FillDot(CPoint pt, COLORREF color)
{
    Canvas().FillEllipseRgb(pt.x, pt.y, 3.0, 3.0, 60, Component(GetRValue(color)),
                            Component(GetGValue(color)), Component(GetBValue(color)), 1.0);
}

void CMapPainter::DrawRoundFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity)
{
    Canvas().DrawRoundRect(x1, y1, x2, y2, 10.0, 2.0, color, opacity);
}

void CMapPainter::DrawRectFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity)
{
    Canvas().DrawRoundRect(x1, y1, x2, y2, 0.0, 2.0, color, opacity);
}
