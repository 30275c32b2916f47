// The paint cycle: the layout a paint draws from, the surface it draws on
// and the painter that draws it; the boxes the layout records, and the
// measures of text the painter reads.
#include "canvas/CMapView.h"

#include "canvas/CColorRuns.h"
#include "framework/CPhaseClock.h"

#include <algorithm>
#include <string>

// Lays the map out for the surface's own size and then paints it; the surface starts at band row 0
// with no clip.
void CMapView::DrawMap(CDC* pDC, void* pBits, int cx, int cy)
{
    RenderMap(pDC, pBits, cx, cy, true);
}

void CMapView::RenderMap(CDC* pDC, void* pBits, int cx, int cy, bool bLayOut, const CRect* pClip)
{
    // The surface size doubles as the layout size; with bLayOut false the painter draws from the
    // layout already kept.
    DrawMapSurface(PaintSurface(pDC, pBits, CSize(cx, cy), 0, pClip), CSize(cx, cy), bLayOut);
}

CMapPainter::Surface CMapView::PaintSurface(CDC* pDC, void* pBits, CSize size, int nTop, const CRect* pClip)
{
    // The surface copies the view's origin and zoom as they stand at this call, while pDC, pBits,
    // pClip and the canvas stay pointers the caller must keep alive while it is used.
    CMapPainter::Surface surface;
    surface.pDC = pDC;
    surface.pCanvas = &m_canvas;
    surface.pBits = pBits;
    surface.size = size;
    surface.nTop = nTop;
    surface.ptOrigin = m_ptOrigin;
    surface.nZoom = GetZoom();
    surface.pClip = pClip;
    return surface;
}

void CMapView::DrawMapSurface(const CMapPainter::Surface& surface, CSize layout, bool bLayOut)
{
    CDC* pDC = surface.pDC;
    // Without a window there is no window font, and the DC keeps whatever font it had.
    HFONT hWindowFont = GetSafeHwnd() != nullptr
                            ? reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0))
                            : nullptr;
    // Taken before anything is selected, so the outermost call can put the DC back exactly as it
    // found it.
    const HGDIOBJ hStartFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    HGDIOBJ hOldFont = hWindowFont != nullptr ? ::SelectObject(pDC->m_hDC, hWindowFont) : nullptr;
    // the topics' fonts stay selected from one topic to the next
    const bool holdFont = !m_bHoldMeasureFont;
    m_bHoldMeasureFont = true;

    CheckMeasures(pDC);
    // EndMeasureCache runs only when BeginMeasureCache returned true, so nested Begin and End
    // pairs leave the closing to the call that got true.
    const bool keepMeasures = BeginMeasureCache();
    if (bLayOut)
        RelayOutMap(pDC, layout.cx, layout.cy);
    // what is drawn is what lies on the surface, settled before it is drawn
    if (IsPaintIndexReady())
        SettleShown(surface.Drawn() - surface.ptOrigin);
    else
        SettlePlaces(); // the whole walk reads every topic
    CMapPainter(*this, surface).Draw();
    if (keepMeasures)
        EndMeasureCache();

    // The outermost call brings back the starting font, undoing the window font and any topic font
    // left selected. A nested call only undoes its own window font.
    if (holdFont) {
        m_bHoldMeasureFont = false;
        ::SelectObject(pDC->m_hDC, hStartFont);
    } else if (hOldFont != nullptr) {
        ::SelectObject(pDC->m_hDC, hOldFont);
    }
}

CMapPainter CMapView::WindowPainter(CDC* pDC)
{
    // Draws into the window's client area, clipped to it, with no bits of its own. The four
    // members below hand single trees, topics or text to it.
    return CMapPainter(*this, PaintSurface(pDC, nullptr, m_rcClient.Size(), 0, &m_rcClient));
}

void CMapView::DrawTopicsRight(CDC* pDC, const CMapTreeNode* pTopic)
{
    WindowPainter(pDC).DrawTopicsRight(pTopic);
}

void CMapView::DrawTopicsLeft(CDC* pDC, const CMapTreeNode* pTopic)
{
    WindowPainter(pDC).DrawTopicsLeft(pTopic);
}

void CMapView::DrawTopic(CDC* pDC, const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w,
                         int h)
{
    WindowPainter(pDC).DrawTopic(pTopic, strText, x, y, w, h);
}

void CMapView::DrawTopicText(CDC* pDC, int x, int y, const CString& strText, const CString& strRuns,
                             LPCSTR pszFace, int nSize, BOOL bMasked, int nAlign)
{
    WindowPainter(pDC).DrawTopicText(x, y, strText, strRuns, pszFace, nSize, bMasked, nAlign);
}

void CMapView::SetPaintIndexUsed(bool bUsed)
{
    CMapPainter::SetIndexUsed(bUsed);
}

bool CMapView::IsPaintIndexReady() const
{
    // Both the painter's switch and a finished index are needed; otherwise DrawMapSurface settles
    // every place.
    return CMapPainter::IsIndexUsed() && m_paintIndex.IsFinished();
}

// Called at the end of every layout, from what it placed.
void CMapView::BuildPaintIndex(CDC* pDC)
{
    // Records where things stand under the origin as it is at layout time.
    CMapPainter::BuildIndex(*this, pDC, m_ptOrigin);
}

void CMapView::DropPaintIndex()
{
    m_paintIndex.Reset();
    m_paintItems.clear();
}

void CMapView::LayOutMap(CDC* pDC, int cx, int cy)
{
    // A whole layout, then every topic settled, beyond the shown ones LayOutAll settles.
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
    // Content starts as the client rect, so it is never smaller than the window: with cx 800 and
    // cy 600 it covers at least (0, 0, 800, 600).
    m_rcClient.SetRect(0, 0, cx, cy);
    m_rcContent.SetRect(0, 0, cx, cy);
    // bWhole becomes what LayOutTopics reports, so m_nWholeLayoutCount counts the layouts that
    // were in fact whole.
    bWhole = m_layout.LayOutTopics(pDC, CSize(cx, cy), bWhole, m_rcContent);
    // Objects come after the topics, as they hang on the topics' boxes, and the paint index is
    // built last from everything placed.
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

// The outline runs 4 pixels round the text, half a pixel wide, and the
// tail hangs 5 pixels below it.
CRect CMapView::MemoBubbleReach(const CTopicMemo& memo)
{
    // A bubble at (100, 50) sized 60 by 20 reaches (95, 45, 165, 80).
    return CRect(memo.m_nBubbleX - 5, memo.m_nBubbleY - 5, memo.m_nBubbleX + memo.m_nBubbleWidth + 5,
                 memo.m_nBubbleY + memo.m_nBubbleHeight + 10);
}

// The layout's last pass over a tree: every shown topic's box (the central
// topic's where LayOutTrees centred it) and memo bubble, and the content
// extent they reach.
void CMapView::RecordBoxes(CDC* pDC, CMapTreeNode* pTopic)
{
    // Children are recorded first, so a parent's box is set after its whole shown subtree.
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            RecordBoxes(pDC, child);
    }
    const CSize size = MeasureTopic(pDC, pTopic);
    const bool root = IsRootTopic(pTopic) != 0;
    // The central topic's box stands at m_ptCentral, yet its memo is still placed from m_x and
    // m_y.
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
    // A central topic only pushes the right and bottom edges. Any other box can pull the left or
    // top, so a topic at x = -120 moves the left edge to -120.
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

COLORREF CMapView::GetRunColour(const CString& strRuns, int nLine, int nColumn)
{
    COLORREF color = 0;
    // Black is also what comes back when no run covers the column.
    return CColorRuns::FindColor(GetTextLine(strRuns, nLine), nColumn, color) ? color : 0;
}

int CMapView::MeasureTextLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize,
                               std::vector<int>& widths)
{
    // Empty text yields width 0 and no entries. Otherwise there is one entry per '\n'-separated
    // line, empty lines included, so "ab\n" gives two, the last being 0.
    widths.clear();
    if (strText.IsEmpty())
        return 0;
    CFont* font = TopicFont(pszFace, nSize);
    CTextWidths& kept = TopicWidths(pszFace, nSize);
    // The font is selected only when it is not already current, and the old one is put back only
    // when fonts are not being held.
    const bool select = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? pDC->SelectObject(font) : nullptr;
    int widest = 0;
    LPCSTR p = strText;
    const LPCSTR end = p + strText.GetLength();
    for (;;) {
        LPCSTR lineEnd = std::find(p, end, '\n');
        // Widths come from the per-font cache, measured against the attribute DC.
        widths.push_back(kept.Extent(pDC->m_hAttribDC, p, static_cast<int>(lineEnd - p)).cx);
        widest = std::max(widest, widths.back());
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
    }
    if (select && !m_bHoldMeasureFont)
        pDC->SelectObject(pOldFont);
    return widest;
}
