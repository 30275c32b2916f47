// Layout of the two trees: measuring topics, subtree heights, placement,
// the user's vertical shifts and the horizontal extents, each pass over a
// whole tree. A layout after an edit keeps what still holds
// (CMapViewRelayout.cpp) and gives the same places as these passes; only
// Hgap and Vshift, which the user sets by dragging, are the map's.
#include "canvas/CMapView.h"

#include <algorithm>
#include <cmath>

namespace {

// Padding round the text of a topic, and of the central topic.
const SIZE TOPIC_PADDING = {20, 12};
const SIZE ROOT_PADDING = {60, 40};
// The link mark beside the text.
const int LINK_MARK_WIDTH = 26;
const int LINK_MARK_HEIGHT = 16;
// Space between a marker icon and the text.
const int ICON_GAP = 10;

} // namespace

CFont* CMapView::TopicFont(LPCSTR pszFace, int nSize)
{
    const int tenths = FontTenths(nSize);
    if (m_pLastTopicFont != nullptr && tenths == m_nLastFontTenths && m_strLastFontFace == pszFace)
        return m_pLastTopicFont;
    std::unique_ptr<CFont>& font = m_fonts[std::make_pair(std::string(pszFace), tenths)];
    if (!font) {
        font = std::make_unique<CFont>();
        font->CreatePointFont(tenths, pszFace);
    }
    m_pLastTopicFont = font.get();
    m_strLastFontFace = pszFace;
    m_nLastFontTenths = tenths;
    return font.get();
}

int CMapView::TextHeight(LPCSTR pszFace, int nSize)
{
    LOGFONTA lf = {};
    TopicFont(pszFace, nSize)->GetLogFont(&lf);
    return std::abs(static_cast<int>(lf.lfHeight));
}

// Steps 1 and 2 of measuring: the lines of the text in the topic font, each
// line as tall as it measures (an empty one as tall as "A"), as wide as the
// widest. A text ending in a line feed has no empty last line.
CSize CMapView::MeasureLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
{
    CSize total(0, 0);
    if (strText.IsEmpty())
        return total;
    // The font is selected only when the DC does not have it already.
    CFont* font = TopicFont(pszFace, nSize);
    const bool select = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? pDC->SelectObject(font) : nullptr;
    LPCSTR p = strText;
    const LPCSTR end = p + strText.GetLength();
    while (p < end) {
        LPCSTR lineEnd = std::find(p, end, '\n');
        const CSize line =
            lineEnd == p ? pDC->GetTextExtent("A", 1) : pDC->GetTextExtent(p, static_cast<int>(lineEnd - p));
        total.cx = std::max(total.cx, line.cx);
        total.cy += line.cy;
        p = lineEnd + 1;
    }
    if (select && !m_bHoldMeasureFont)
        pDC->SelectObject(pOldFont);
    return total;
}

CSize CMapView::MeasureTopic(CDC* pDC, const CMapNode* pTopic)
{
    if (pTopic == nullptr)
        return CSize(0, 0);
    return KeptMeasure(pDC, pTopic).size;
}

namespace {

// FNV-1a over the bytes, then the length, so that two texts in a row keep
// their border.
std::uint64_t Mix(std::uint64_t h, const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
    for (int i = 0; i < 8; ++i, n >>= 8)
        h = (h ^ (n & 0xFF)) * 0x100000001B3ull;
    return h;
}

std::uint64_t Mix(std::uint64_t h, const CString& str)
{
    return Mix(h, str.GetString(), static_cast<size_t>(str.GetLength()));
}

std::uint64_t Mix(std::uint64_t h, int n)
{
    const auto u = static_cast<std::uint32_t>(n);
    const char bytes[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 24)};
    return Mix(h, bytes, 4);
}

const std::uint64_t DIGEST_START = 0xCBF29CE484222325ull;

} // namespace

std::uint64_t CMapView::MeasureDigest(const CMapNode* pTopic, bool bRoot)
{
    std::uint64_t h = Mix(Mix(DIGEST_START, pTopic->m_text.m_strText), pTopic->m_strFont);
    for (int n : {pTopic->m_nSize, pTopic->m_icon.m_nFlag, int{pTopic->m_nIconPlacement},
                  pTopic->m_attachment.m_nFlag, bRoot ? 1 : 0})
        h = Mix(h, n);
    return h;
}

std::uint64_t CMapView::MemoMeasureDigest(const CMapNode* pTopic)
{
    return Mix(Mix(Mix(DIGEST_START, pTopic->m_pMemo->GetTextRef()), pTopic->m_strFont), pTopic->m_nSize);
}

CMapView::Measured& CMapView::KeptMeasure(CDC* pDC, const CMapNode* pTopic)
{
    if (GetZoom() != m_nMeasuredZoom) {
        DropKeptPlaces();
        m_nMeasuredZoom = GetZoom();
    }
    const bool root = IsRootTopic(pTopic) != 0;
    Measured& kept = m_measures[pTopic];
    const std::uint64_t digest = MeasureDigest(pTopic, root);
    if (kept.size.cx != 0 && kept.nDigest == digest)
        return kept;
    CSize size = MeasureLines(pDC, pTopic->m_text.m_strText, pTopic->m_strFont, pTopic->m_nSize);
    if (pTopic->m_icon.m_nFlag) {
        if (pTopic->m_nIconPlacement == 0) {
            size.cx += CMapNode::ICON_SIZE + ICON_GAP;
            size.cy = std::max<LONG>(size.cy, CMapNode::ICON_SIZE);
        } else {
            size.cy += CMapNode::ICON_SIZE + ICON_GAP;
            size.cx = std::max<LONG>(size.cx, CMapNode::ICON_SIZE);
        }
    }
    if (pTopic->m_attachment.m_nFlag) {
        size.cx += LINK_MARK_WIDTH;
        size.cy = std::max<LONG>(size.cy, LINK_MARK_HEIGHT);
    }
    const SIZE padding = root ? ROOT_PADDING : TOPIC_PADDING;
    size.cx += padding.cx;
    size.cy += padding.cy;
    kept.size = size;
    kept.nDigest = digest;
    return kept;
}

void CMapView::CheckMeasures(CDC* pDC)
{
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
    if (dpi == m_nMeasuredDpi && GetZoom() == m_nMeasuredZoom)
        return;
    DropKeptPlaces();
    m_nMeasuredDpi = dpi;
    m_nMeasuredZoom = GetZoom();
}

CSize CMapView::MeasureText(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
{
    CSize size = MeasureTextRaw(pDC, strText, pszFace, nSize);
    if (size.cx != 0 || size.cy != 0) {
        size.cx += TOPIC_PADDING.cx;
        size.cy += TOPIC_PADDING.cy;
    }
    return size;
}

CSize CMapView::MeasureTextRaw(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
{
    return MeasureLines(pDC, strText, pszFace, nSize);
}

bool CMapView::BeginMeasureCache()
{
    if (m_bCacheMeasures)
        return false;
    m_bCacheMeasures = true;
    return true;
}

void CMapView::EndMeasureCache()
{
    m_bCacheMeasures = false;
}

int CMapView::LayoutRightSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    return LayoutSubtree(pDC, pTopic, y, nDepth);
}

int CMapView::LayoutLeftSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    return LayoutSubtree(pDC, pTopic, y, nDepth);
}

// A topic's memo bubble stands above it (PlaceMemo): its height and the gap
// under it belong to the topic's place in the column, so that the bubble
// never covers the topic above.
int CMapView::MemoReserve(CDC* pDC, const CMapTreeNode* pTopic)
{
    if (!pTopic->m_pMemo || IsRootTopic(pTopic))
        return 0;
    return MeasureMemo(pDC, pTopic).cy + MEMO_GAP;
}

// A leaf or a collapsed topic takes its own height (with its memo's) and a
// gap; a parent is centred on its children's span, but kept at the span's
// top when centring would put it less than a gap below it.
int CMapView::LayoutSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    const int h = MeasureTopic(pDC, pTopic).cy + MemoReserve(pDC, pTopic);
    if (pTopic->m_pFirstChild == nullptr || !pTopic->m_bExpanded)
        return y + h + VERTICAL_GAP;
    int next = y;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        next = LayoutSubtree(pDC, child, next, nDepth + 1);
    const int spanEnd = next - VERTICAL_GAP;
    int top = (spanEnd - y) / 2 - h / 2 + y;
    if (top < y + VERTICAL_GAP)
        top = y;
    return spanEnd > top + h ? spanEnd + VERTICAL_GAP : top + h + VERTICAL_GAP;
}

int CMapView::RightOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
{
    int offset = 0;
    for (const CMapTreeNode* t = pTopic; t != pRoot && t->m_pParent != nullptr; t = t->m_pParent)
        offset += t->m_nHgap + MeasureTopic(pDC, t->m_pParent).cx;
    return offset;
}

int CMapView::LeftOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
{
    int offset = 0;
    for (const CMapTreeNode* t = pTopic; t != pRoot && t->m_pParent != nullptr; t = t->m_pParent)
        offset += MeasureTopic(pDC, t->m_pParent).cx - t->m_nHgap;
    return offset;
}

int CMapView::PlaceTopicsRight(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    return PlaceTopics(pDC, pTopic, y, nDepth, true);
}

int CMapView::PlaceTopicsLeft(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
{
    return PlaceTopics(pDC, pTopic, y, nDepth, false);
}

// The same recursion as the subtree height, storing each topic's position:
// columns step 40 pixels and the parent's width (and Hgap) outward per
// level; a root with children sits at the central topic's corner.
int CMapView::PlaceTopics(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth, bool bRight)
{
    CSize size = MeasureTopic(pDC, pTopic);
    // The topic's place includes its memo bubble above it.
    const int reserve = MemoReserve(pDC, pTopic);
    size.cy += reserve;
    if (bRight)
        pTopic->m_x = m_ptCentral.x + RightOffsetX(pDC, pTopic, GetRightRoot()) + HORIZONTAL_GAP * nDepth;
    else
        pTopic->m_x = m_ptCentral.x + m_sizeCentral.cx - HORIZONTAL_GAP * nDepth - size.cx -
                      LeftOffsetX(pDC, pTopic, GetLeftRoot());
    if (pTopic->m_pFirstChild == nullptr) {
        pTopic->m_y = y + reserve;
        return y + size.cy + VERTICAL_GAP;
    }
    int next = y;
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            next = PlaceTopics(pDC, child, next, nDepth + 1, bRight);
    }
    const int span = next - VERTICAL_GAP;
    int top = (span - y) / 2 - size.cy / 2 + y;
    if (top < y + VERTICAL_GAP)
        top = y;
    if (IsRootTopic(pTopic)) {
        pTopic->m_x = m_ptCentral.x;
        pTopic->m_y = m_ptCentral.y;
    } else {
        pTopic->m_y = top + reserve;
    }
    return span <= top + size.cy ? top + size.cy + VERTICAL_GAP : span + VERTICAL_GAP;
}

void CMapView::ApplyOffsetsRight(CMapTreeNode* pTopic)
{
    ApplyOffsets(pTopic);
}

void CMapView::ApplyOffsetsLeft(CMapTreeNode* pTopic)
{
    ApplyOffsets(pTopic);
}

// A shifted topic takes its visible subtree along and pushes everything on
// its far side (above it for an upward shift, below for a downward one) by
// the same distance, so branches keep their order without overlapping.
void CMapView::ApplyOffsets(CMapTreeNode* pTopic)
{
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            ApplyOffsets(child);
    }
    const int dy = pTopic->m_nVshift;
    if (dy == 0)
        return;
    pTopic->m_y += dy;
    ShiftSubtree(pTopic, dy);
    if (dy < 0)
        ShiftSiblingsAbove(pTopic, dy);
    else
        ShiftSiblingsBelow(pTopic, dy);
    if (!IsRootTopic(pTopic))
        ShiftUncles(pTopic, dy);
}

// Every earlier (or later) branch of the ancestors: each uncle in turn with
// its subtree and the siblings beyond it.
void CMapView::ShiftUncles(CMapTreeNode* pTopic, int dy)
{
    if (dy < 0) {
        for (CMapTreeNode* u = PrevUncle(pTopic); u != nullptr; u = PrevUncle(u)) {
            u->m_y += dy;
            ShiftSubtree(u, dy);
            ShiftSiblingsAbove(u, dy);
        }
    } else {
        for (CMapTreeNode* u = NextUncle(pTopic); u != nullptr; u = NextUncle(u)) {
            u->m_y += dy;
            ShiftSubtree(u, dy);
            ShiftSiblingsBelow(u, dy);
        }
    }
}

void CMapView::ShiftSubtree(CMapTreeNode* pTopic, int dy)
{
    if (!pTopic->m_bExpanded)
        return;
    for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        child->m_y += dy;
        ShiftSubtree(child, dy);
    }
}

void CMapView::ShiftSiblingsBelow(CMapTreeNode* pTopic, int dy)
{
    for (CMapTreeNode* s = pTopic->m_pNextSibling; s != nullptr; s = s->m_pNextSibling) {
        s->m_y += dy;
        ShiftSubtree(s, dy);
    }
}

void CMapView::ShiftSiblingsAbove(CMapTreeNode* pTopic, int dy)
{
    for (CMapTreeNode* s = GetPrevSibling(pTopic); s != nullptr; s = GetPrevSibling(s)) {
        s->m_y += dy;
        ShiftSubtree(s, dy);
    }
}

CMapTreeNode* CMapView::NextUncle(const CMapTreeNode* pTopic) const
{
    for (const CMapTreeNode* a = pTopic->m_pParent; a != nullptr && !IsRootTopic(a); a = a->m_pParent) {
        if (a->m_pNextSibling != nullptr)
            return a->m_pNextSibling;
    }
    return nullptr;
}

CMapTreeNode* CMapView::PrevUncle(const CMapTreeNode* pTopic) const
{
    for (const CMapTreeNode* a = pTopic->m_pParent; a != nullptr && !IsRootTopic(a); a = a->m_pParent) {
        CMapTreeNode* prev = GetPrevSibling(a);
        if (prev != nullptr)
            return prev;
    }
    return nullptr;
}

int CMapView::MeasureRightExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth)
{
    return MeasureExtent(pDC, pTopic, nDepth, true);
}

int CMapView::MeasureLeftExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth)
{
    return MeasureExtent(pDC, pTopic, nDepth, false);
}

int CMapView::MeasureExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth, bool bRight)
{
    const CMapTreeNode* root = bRight ? GetRightRoot() : GetLeftRoot();
    int extent = HORIZONTAL_GAP * nDepth + MeasureTopic(pDC, pTopic).cx +
                 (bRight ? RightOffsetX(pDC, pTopic, root) : LeftOffsetX(pDC, pTopic, root));
    if (pTopic->m_bExpanded) {
        for (CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            extent = std::max(extent, MeasureExtent(pDC, child, nDepth + 1, bRight));
    }
    return extent;
}

// Forward differencing: the cubic's value and its first three differences
// at the step are summed up point by point.
std::vector<CPoint> CMapView::BezierPoints(CPoint p0, CPoint c0, CPoint c1, CPoint p1, int n)
{
    std::vector<CPoint> points;
    if (n <= 0)
        return points;
    points.reserve(static_cast<size_t>(n));
    const double h = 1.0 / (n + 1);
    struct Axis {
        double f, d1, d2, d3;
    };
    auto start = [h](double a0, double a1, double a2, double a3) {
        const double c = 3 * (a1 - a0);
        const double b = 3 * (a2 - 2 * a1 + a0);
        const double a = a3 - 3 * a2 + 3 * a1 - a0;
        return Axis{a0, a * h * h * h + b * h * h + c * h, 6 * a * h * h * h + 2 * b * h * h,
                    6 * a * h * h * h};
    };
    Axis x = start(p0.x, c0.x, c1.x, p1.x);
    Axis y = start(p0.y, c0.y, c1.y, p1.y);
    for (int i = 0; i < n; ++i) {
        for (Axis* axis : {&x, &y}) {
            axis->f += axis->d1;
            axis->d1 += axis->d2;
            axis->d2 += axis->d3;
        }
        points.emplace_back(static_cast<int>(x.f), static_cast<int>(y.f));
    }
    return points;
}

double CMapView::PointDistance(CPoint a, CPoint b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}
