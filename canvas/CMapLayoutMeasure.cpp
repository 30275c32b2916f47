// The layout's measures: the topic fonts and the widths of their
// characters, the sizes of topics, memos and labels kept with digests of
// what they were measured from, and the measures of every shown topic made
// on several threads before a layout that has none kept.
#include "canvas/CMapLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <thread>
#include <unordered_map>

namespace {

// Padding round the text of a topic, and of the central topic.
const SIZE TOPIC_PADDING = {20, 12};
const SIZE ROOT_PADDING = {60, 40};
// The link mark beside the text.
const int LINK_MARK_WIDTH = 26;
const int LINK_MARK_HEIGHT = 16;
// Space between a marker icon and the text.
const int ICON_GAP = 10;
// Past this many kept label measures they are dropped and measured afresh
// (labels edited over and over leave old entries behind).
const size_t MOST_LABEL_MEASURES = 1024;
// Below this many shown topics the threads would cost more than they save.
const std::uint32_t LEAST_MEASURED_AHEAD = 4096;
// The most shown topics of a run a thread takes at a time, and the most threads.
const std::uint32_t AHEAD_CHUNK = 2048;
const unsigned MOST_MEASURE_THREADS = 8;
// The slots are handed out on the crew below the first depth that holds this
// many topics a thread, or that has this many above it; never below a depth
// whose next holds more than MOST_CUT_BRANCHES (a topic of a hundred
// thousand children leaves them to one thread, not one branch each).
const size_t CUT_BRANCHES_PER_THREAD = 16;
const std::uint32_t MOST_ABOVE_CUT = 65536;
const size_t MOST_CUT_BRANCHES = 8192;

unsigned s_measureThreads = 0;

// The lines of the text in the font the DC has selected and whose widths
// the table keeps (Steps 1 and 2 of measuring): each line as tall as it
// measures (an empty one as tall as "A"), as wide as the widest. A text
// ending in a line feed has no empty last line.
CSize LinesExtent(CTextWidths& widths, HDC hDC, const CString& strText)
{
    CSize total(0, 0);
    LPCSTR p = strText;
    const LPCSTR end = p + strText.GetLength();
    while (p < end) {
        LPCSTR lineEnd = std::find(p, end, '\n');
        const CSize line =
            lineEnd == p ? widths.Extent(hDC, "A", 1) : widths.Extent(hDC, p, static_cast<int>(lineEnd - p));
        total.cx = std::max(total.cx, line.cx);
        total.cy += line.cy;
        p = lineEnd + 1;
    }
    return total;
}

} // namespace

CFont* CMapLayout::TopicFont(LPCSTR pszFace, int nSize)
{
    return FontEntry(pszFace, nSize).pFont.get();
}

CMapLayout::TopicFontEntry& CMapLayout::FontEntry(LPCSTR pszFace, int nSize)
{
    const int tenths = FontTenths(nSize);
    if (m_pLastTopicFont != nullptr && tenths == m_nLastFontTenths && m_strLastFontFace == pszFace)
        return *m_pLastTopicFont;
    TopicFontEntry& font = m_fonts[std::make_pair(std::string(pszFace), tenths)];
    if (!font.pFont) {
        font.pFont = std::make_unique<CFont>();
        font.pFont->CreatePointFont(tenths, pszFace);
    }
    m_pLastTopicFont = &font;
    m_strLastFontFace = pszFace;
    m_nLastFontTenths = tenths;
    return font;
}

CTextWidths& CMapLayout::WidthsOf(TopicFontEntry& font)
{
    if (!font.pWidths)
        font.pWidths = std::make_unique<CTextWidths>();
    return *font.pWidths;
}

int CMapLayout::TextHeight(LPCSTR pszFace, int nSize)
{
    LOGFONTA lf = {};
    TopicFont(pszFace, nSize)->GetLogFont(&lf);
    return std::abs(static_cast<int>(lf.lfHeight));
}

// The lines of the text in the topic font (LinesExtent).
CSize CMapLayout::MeasureLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
{
    if (strText.IsEmpty())
        return CSize(0, 0);
    // The font is selected only when the DC does not have it already.
    TopicFontEntry& entry = FontEntry(pszFace, nSize);
    CFont* font = entry.pFont.get();
    const bool select = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT) != font->m_hObject;
    CFont* pOldFont = select ? pDC->SelectObject(font) : nullptr;
    const CSize total = LinesExtent(WidthsOf(entry), pDC->m_hAttribDC, strText);
    if (select && !m_bHoldFont)
        pDC->SelectObject(pOldFont);
    return total;
}

CSize CMapLayout::MeasureTopic(CDC* pDC, const CMapTreeNode* pTopic)
{
    if (pTopic == nullptr)
        return CSize(0, 0);
    return KeptMeasure(pDC, pTopic).size;
}

namespace {

// Eight bytes at a time (the last ones padded with zeros) multiplied in,
// then the length, so that two texts in a row keep their border. Each step
// is one to one: texts that differ in one word never meet.
const std::uint64_t DIGEST_FACTOR = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t h, std::uint64_t n)
{
    return (h ^ n) * DIGEST_FACTOR;
}

std::uint64_t Mix(std::uint64_t h, const char* p, size_t n)
{
    size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof(word));
        h = Mix(h, word);
    }
    if (i < n) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, n - i);
        h = Mix(h, word);
    }
    return Mix(h, static_cast<std::uint64_t>(n));
}

std::uint64_t Mix(std::uint64_t h, const CString& str)
{
    return Mix(h, str.GetString(), static_cast<size_t>(str.GetLength()));
}

// Two numbers in one word.
std::uint64_t Mix(std::uint64_t h, int a, int b)
{
    return Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 |
                      static_cast<std::uint32_t>(b));
}

const std::uint64_t DIGEST_START = 0xCBF29CE484222325ull;

} // namespace

std::uint64_t CMapLayout::MeasureDigest(const CMapNode* pTopic, bool bRoot)
{
    std::uint64_t h = Mix(Mix(DIGEST_START, pTopic->m_text.m_strText), pTopic->m_strFont);
    h = Mix(h, pTopic->m_nSize, pTopic->m_icon.m_nFlag);
    h = Mix(h, int{pTopic->m_nIconPlacement}, pTopic->m_attachment.m_nFlag);
    return Mix(h, bRoot ? 1 : 0, 0);
}

std::uint64_t CMapLayout::MemoMeasureDigest(const CMapNode* pTopic)
{
    return Mix(Mix(Mix(DIGEST_START, pTopic->m_pMemo->GetTextRef()), pTopic->m_strFont), pTopic->m_nSize, 0);
}

CMapLayout::Measured& CMapLayout::KeptMeasure(CDC* pDC, const CMapTreeNode* pTopic)
{
    if (m_pMap->GetZoom() != m_nMeasuredZoom) {
        DropKeptPlaces();
        m_nMeasuredZoom = m_pMap->GetZoom();
    }
    const bool root = m_pMap->IsRootTopic(pTopic) != 0;
    Measured& kept = m_measures.Get(pTopic);
    // (nothing changes the map between the measures ahead and the layout)
    if (m_bMeasuredAhead && kept.size.cx != 0)
        return kept;
    const std::uint64_t digest = MeasureDigest(pTopic, root);
    if (kept.size.cx != 0 && kept.nDigest == digest)
        return kept;
    kept.size = TopicBox(MeasureLines(pDC, pTopic->m_text.m_strText, pTopic->m_strFont, pTopic->m_nSize),
                         pTopic, root);
    kept.nDigest = digest;
    return kept;
}

// The box round a topic's lines: its marker, link mark and padding.
CSize CMapLayout::TopicBox(CSize size, const CMapNode* pTopic, bool bRoot)
{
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
    const SIZE padding = bRoot ? ROOT_PADDING : TOPIC_PADDING;
    size.cx += padding.cx;
    size.cy += padding.cy;
    return size;
}

void CMapLayout::CheckMeasures(CDC* pDC)
{
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
    if (dpi == m_nMeasuredDpi && m_pMap->GetZoom() == m_nMeasuredZoom)
        return;
    DropKeptPlaces();
    m_nMeasuredDpi = dpi;
    m_nMeasuredZoom = m_pMap->GetZoom();
}

CSize CMapLayout::MeasureMemo(CDC* pDC, const CMapNode* pTopic)
{
    if (!pTopic->m_pMemo)
        return CSize(0, 0);
    const std::uint64_t digest = MemoMeasureDigest(pTopic);
    // (found, not inserted: the threads working ahead read the entries made for them)
    const auto found = m_memoMeasures.find(pTopic);
    if (found != m_memoMeasures.end() && found->second.nDigest == digest && digest != 0)
        return found->second.size;
    MeasuredMemo& kept = found != m_memoMeasures.end() ? found->second : m_memoMeasures[pTopic];
    kept.size = MeasureLines(pDC, pTopic->m_pMemo->GetTextRef(), pTopic->m_strFont, pTopic->m_nSize);
    kept.nDigest = digest;
    return kept.size;
}

int CMapLayout::MeasureLabel(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize, int& nWidth1,
                             int& nWidth2)
{
    nWidth1 = nWidth2 = 0;
    if (strText.IsEmpty())
        return 0;
    auto key = std::make_tuple(std::string(strText.GetString(), static_cast<size_t>(strText.GetLength())),
                               std::string(pszFace), FontTenths(nSize));
    const auto kept = m_labelMeasures.find(key);
    if (kept != m_labelMeasures.end()) {
        nWidth1 = kept->second.nWidth1;
        nWidth2 = kept->second.nWidth2;
        return kept->second.nHeight;
    }
    CFont* pOldFont = pDC->SelectObject(TopicFont(pszFace, nSize));
    int height = 0;
    LPCSTR p = strText;
    const LPCSTR end = p + strText.GetLength();
    for (int line = 0;; ++line) {
        LPCSTR lineEnd = std::find(p, end, '\n');
        const CSize size = pDC->GetTextExtent(p, static_cast<int>(lineEnd - p));
        height = size.cy;
        if (line == 0)
            nWidth1 = size.cx;
        else if (line == 1)
            nWidth2 = size.cx;
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
    }
    pDC->SelectObject(pOldFont);
    if (m_labelMeasures.size() >= MOST_LABEL_MEASURES)
        m_labelMeasures.clear();
    m_labelMeasures[std::move(key)] = {height, nWidth1, nWidth2};
    return height;
}

CSize CMapLayout::MeasureText(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
{
    CSize size = MeasureLines(pDC, strText, pszFace, nSize);
    if (size.cx != 0 || size.cy != 0) {
        size.cx += TOPIC_PADDING.cx;
        size.cy += TOPIC_PADDING.cy;
    }
    return size;
}

bool CMapLayout::BeginMeasureCache()
{
    if (m_bCacheMeasures)
        return false;
    m_bCacheMeasures = true;
    return true;
}

void CMapLayout::SetMeasureThreads(unsigned nThreads)
{
    s_measureThreads = nThreads;
}

// The slots are handed out in the order of a walk of the shown topics (the
// records were empty), each topic's font is made, and the threads take the
// runs of branches in turn: each measures a run's topics and works out
// their places. (A topic folded away has no slot: the layout never asks
// for it.) A run a thread could not finish is worked out here as the
// layout does it; a record a thread could not measure keeps its empty size,
// and the layout measures it as before. The topics above the runs are
// left to the layout.
void CMapLayout::MeasureShownAhead(CDC* pDC)
{
    const unsigned threads = AheadThreads();
    if (!m_measures.IsEmpty() || threads < 2 || !CTextWidths::MeasuresBySum(pDC->m_hAttribDC))
        return;
    CMapTreeNode* const roots[] = {m_pMap->GetRightRoot(), m_pMap->GetLeftRoot()};
    // (every topic of the map, shown or not: a smaller map is never counted)
    if (m_pMap->GetRightIndex().GetCount() + m_pMap->GetLeftIndex().GetCount() < LEAST_MEASURED_AHEAD)
        return;
    // The cut: the topics of the first depth from the roots down that holds
    // enough of them for the crew to share, or of the roots' own when the
    // trees are that small.
    std::vector<const CMapTreeNode*> level;
    for (const CMapTreeNode* root : roots) {
        if (root != nullptr)
            level.push_back(root);
    }
    int depth = 0;
    std::uint32_t shown = 0; // the topics above the cut
    while (level.size() < CUT_BRANCHES_PER_THREAD * threads && shown < MOST_ABOVE_CUT) {
        std::vector<const CMapTreeNode*> below;
        for (size_t i = 0; i < level.size() && below.size() <= MOST_CUT_BRANCHES; ++i) {
            if (level[i]->m_bExpanded) {
                for (const CMapTreeNode* child = level[i]->m_pFirstChild;
                     child != nullptr && below.size() <= MOST_CUT_BRANCHES; child = child->m_pNextSibling)
                    below.push_back(child);
            }
        }
        if (below.empty() || below.size() > MOST_CUT_BRANCHES)
            break;
        shown += static_cast<std::uint32_t>(level.size());
        level.swap(below);
        ++depth;
    }
    // The cut's branches in the order of the walk, counted on the crew.
    std::vector<Cut> cut;
    cut.reserve(level.size());
    const std::function<void(const CMapTreeNode*, bool, int)> findCut = [&](const CMapTreeNode* topic,
                                                                            bool right, int at) {
        if (at == depth) {
            cut.emplace_back();
            cut.back().pTopic = topic;
            cut.back().bRight = right;
            cut.back().bRoot = at == 0;
        } else if (topic->m_bExpanded) {
            for (const CMapTreeNode* child = topic->m_pFirstChild; child != nullptr;
                 child = child->m_pNextSibling)
                findCut(child, right, at + 1);
        }
    };
    for (size_t i = 0; i < 2; ++i) {
        if (roots[i] != nullptr)
            findCut(roots[i], i == 0, 0);
    }
    m_pCrew = std::make_unique<CLayoutCrew>(threads);
    CLayoutCrew& crew = *m_pCrew;
    std::atomic<size_t> nextCut{0};
    crew.Run([&cut, &nextCut](unsigned) {
        for (size_t i = nextCut++; i < cut.size(); i = nextCut++)
            cut[i].nShown = CountShown(cut[i].pTopic);
    });
    for (const Cut& branch : cut)
        shown += branch.nShown;
    if (shown < LEAST_MEASURED_AHEAD) {
        m_pCrew.reset();
        return;
    }
    // (the records' first writes, most of their cost, on the threads too)
    m_measures.Reserve(shown, crew);
    m_aheadRuns.clear();
    m_aboveAhead.clear();
    SlotWalk top;
    top.nCutDepth = depth;
    top.pCut = &cut;
    bool handedOut = true;
    try {
        for (size_t i = 0; i < 2; ++i) {
            if (roots[i] != nullptr)
                HandOutSlots(roots[i], i == 0, true, 0, top);
        }
        nextCut = 0;
        crew.Run([this, &cut, &nextCut](unsigned) {
            for (size_t i = nextCut++; i < cut.size(); i = nextCut++) {
                Cut& branch = cut[i];
                try {
                    HandOutSlots(branch.pTopic, branch.bRight, branch.bRoot, 0, branch.walk);
                } catch (const std::bad_alloc&) {
                    branch.bFailed = true;
                }
            }
        });
        handedOut = std::none_of(cut.begin(), cut.end(), [](const Cut& branch) { return branch.bFailed; });
        if (handedOut)
            EnterSlotWalks(top, cut);
    } catch (const std::bad_alloc&) {
        handedOut = false;
    }
    if (!handedOut) {
        // measured one by one by the layout
        m_measures.Clear();
        m_aheadRuns.clear();
        m_aboveAhead.clear();
        m_pCrew.reset();
        return;
    }
    // (read by the threads from here on: nothing changes them while they run)
    m_bMeasuredAhead = true;
    std::atomic<size_t> nextRun{0};
    const HDC hAttrib = pDC->m_hAttribDC;
    std::vector<AsideBounds> aside(crew.GetSize());
    crew.Run([this, hAttrib, &nextRun, &aside](unsigned i) { LayOutRuns(hAttrib, nextRun, aside[i]); });
    size_t asideCount = m_asideBounds.size();
    for (const AsideBounds& kept : aside)
        asideCount += kept.size();
    m_asideBounds.reserve(asideCount);
    for (const AsideBounds& kept : aside) {
        for (const auto& bounds : kept)
            m_asideBounds[bounds.first] = bounds.second;
    }
    for (const AheadRun& run : m_aheadRuns) {
        if (run.bDone)
            continue;
        const CMapTreeNode* prev = run.pPrev;
        CMapTreeNode* branch = const_cast<CMapTreeNode*>(run.pFirst);
        for (std::uint32_t i = 0; i < run.nBranches; ++i, branch = branch->m_pNextSibling) {
            RefreshPlace(pDC, branch, prev, run.bRight, true);
            prev = branch;
        }
    }
    m_bPlacedAhead = true;
}

unsigned CMapLayout::AheadThreads() const
{
    if (m_nThreads != 0)
        return m_nThreads;
    return s_measureThreads != 0 ? s_measureThreads
                                 : std::min(std::thread::hardware_concurrency(), MOST_MEASURE_THREADS);
}

// The branches of the runs are placed from where the layout noted they
// start. Each thread writes only the topics, records and memo bubbles of
// the branches it takes; nothing else changes while they run.
void CMapLayout::PlaceRunsAhead()
{
    m_aboveAhead.clear();
    if (m_bPlacingAhead) {
        m_bPlacingAhead = false;
        std::atomic<size_t> next{0};
        m_pCrew->Run([this, &next](unsigned) {
            for (size_t i = next++; i < m_aheadStarts.size(); i = next++) {
                const AheadStart& branch = m_aheadStarts[i];
                PlaceChanged(nullptr, branch.pTopic, branch.nStart, branch.nColumn, branch.bRight);
            }
        });
    }
    m_aheadStarts.clear();
    m_pCrew.reset();
}

std::uint32_t CMapLayout::CountShown(const CMapTreeNode* pTopic)
{
    std::uint32_t n = 1;
    if (pTopic->m_bExpanded) {
        for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling)
            n += CountShown(child);
    }
    return n;
}

// A branch of at most AHEAD_CHUNK shown topics joins the run of its elder
// siblings while the run stays within AHEAD_CHUNK slots; a larger one is
// split the same way below its topic, which the layout works out. A
// branch's topics hold its slots from its own on, so a run's slots are a
// row. The window thread's walk keeps a row of slots for each branch of the
// cut, as many as it shows, and goes on past it.
std::uint32_t CMapLayout::HandOutSlots(const CMapTreeNode* pTopic, bool bRight, bool bRoot, int nDepth,
                                       SlotWalk& walk)
{
    const std::uint32_t first = walk.nNext;
    if (nDepth == walk.nCutDepth) {
        Cut& branch = (*walk.pCut)[walk.nNextCut++];
        branch.walk.nNext = first;
        branch.nRunsAt = walk.runs.size();
        walk.nNext += branch.nShown;
        return branch.nShown;
    }
    m_measures.Assign(pTopic, walk.nNext++);
    if (!pTopic->m_text.m_strText.IsEmpty() ||
        (pTopic->m_pMemo && !pTopic->m_pMemo->GetTextRef().IsEmpty())) {
        const LPCSTR face = pTopic->m_strFont.GetString();
        if (walk.fonts.empty() || walk.fonts.back().second != pTopic->m_nSize ||
            (walk.fonts.back().first != face && std::strcmp(walk.fonts.back().first, face) != 0))
            walk.fonts.emplace_back(face, pTopic->m_nSize);
    }
    // (the entry the thread measures the memo into)
    if (pTopic->m_pMemo)
        walk.memos.push_back(pTopic);
    if (!pTopic->m_bExpanded)
        return 1;
    AheadRun run;
    const auto endRun = [&walk, &run] {
        if (run.nBranches != 0)
            walk.runs.push_back(run);
        run.nBranches = 0;
        run.nSlots = 0;
    };
    const CMapTreeNode* prev = nullptr;
    for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const std::uint32_t start = walk.nNext;
        const std::uint32_t slots = HandOutSlots(child, bRight, false, nDepth + 1, walk);
        if (slots > AHEAD_CHUNK || run.nSlots + slots > AHEAD_CHUNK)
            endRun();
        if (slots <= AHEAD_CHUNK) {
            if (run.nBranches == 0) {
                run.pFirst = child;
                run.pPrev = prev;
                run.nFirstSlot = start;
                run.bRight = bRight;
            }
            ++run.nBranches;
            run.nSlots += slots;
        }
        prev = child;
    }
    const std::uint32_t slots = walk.nNext - first;
    if (bRoot || slots > AHEAD_CHUNK) {
        endRun();
        walk.above.push_back(pTopic);
    }
    return slots;
}

void CMapLayout::EnterSlotWalks(SlotWalk& top, std::vector<Cut>& cut)
{
    size_t runs = top.runs.size(), above = top.above.size(), memos = top.memos.size();
    for (const Cut& branch : cut) {
        runs += branch.walk.runs.size();
        above += branch.walk.above.size();
        memos += branch.walk.memos.size();
    }
    m_aheadRuns.reserve(runs);
    m_aboveAhead.reserve(above);
    m_memoMeasures.reserve(m_memoMeasures.size() + memos);
    size_t topRun = 0;
    const auto enter = [this](SlotWalk& walk) {
        m_aboveAhead.insert(walk.above.begin(), walk.above.end());
        for (const CMapNode* topic : walk.memos)
            m_memoMeasures[topic];
        for (const auto& font : walk.fonts)
            FontEntry(font.first, font.second);
    };
    for (Cut& branch : cut) {
        m_aheadRuns.insert(m_aheadRuns.end(), top.runs.begin() + topRun, top.runs.begin() + branch.nRunsAt);
        topRun = branch.nRunsAt;
        m_aheadRuns.insert(m_aheadRuns.end(), branch.walk.runs.begin(), branch.walk.runs.end());
        enter(branch.walk);
    }
    m_aheadRuns.insert(m_aheadRuns.end(), top.runs.begin() + topRun, top.runs.end());
    enter(top);
    m_measures.SetUsed(top.nNext);
}

// One thread's share: it writes only the records of the runs it takes (and
// their memos' entries), and measures in a DC and with widths tables of its
// own. The topics, the fonts, the slots' blocks and the tables of measures
// are only read while the threads run (the window thread is one of them and
// changes nothing else meanwhile).
void CMapLayout::LayOutRuns(HDC hAttrib, std::atomic<size_t>& nNextRun, AsideBounds& aside)
{
    const HDC hDC = ::CreateCompatibleDC(hAttrib);
    if (hDC == nullptr)
        return;
    // (the widths must be those the layout's own DC would measure)
    const bool same = ::GetDeviceCaps(hDC, LOGPIXELSX) == ::GetDeviceCaps(hAttrib, LOGPIXELSX) &&
                      ::GetDeviceCaps(hDC, LOGPIXELSY) == ::GetDeviceCaps(hAttrib, LOGPIXELSY) &&
                      CTextWidths::MeasuresBySum(hDC);
    const HGDIOBJ hOldFont = ::GetCurrentObject(hDC, OBJ_FONT);
    std::unordered_map<const TopicFontEntry*, std::unique_ptr<CTextWidths>> widths;
    const TopicFontEntry* font = nullptr;
    CTextWidths* fontWidths = nullptr;
    std::string face;
    int size = 0;
    const auto selectFont = [&](const CMapTreeNode* topic) {
        if (font != nullptr && topic->m_nSize == size && face == topic->m_strFont.GetString())
            return;
        face = topic->m_strFont.GetString();
        size = topic->m_nSize;
        font = &m_fonts.find(std::make_pair(face, FontTenths(size)))->second;
        std::unique_ptr<CTextWidths>& kept = widths[font];
        if (!kept)
            kept = std::make_unique<CTextWidths>();
        fontWidths = kept.get();
        ::SelectObject(hDC, font->pFont->m_hObject);
    };
    for (size_t next = same ? nNextRun++ : m_aheadRuns.size(); next < m_aheadRuns.size(); next = nNextRun++) {
        AheadRun& run = m_aheadRuns[next];
        try {
            for (std::uint32_t slot = run.nFirstSlot; slot < run.nFirstSlot + run.nSlots; ++slot) {
                const CMapTreeNode* topic = m_measures.OwnerAt(slot);
                const bool root = m_pMap->IsRootTopic(topic) != 0;
                CSize lines(0, 0);
                const CString& text = topic->m_text.m_strText;
                if (!text.IsEmpty()) {
                    selectFont(topic);
                    lines = LinesExtent(*fontWidths, hDC, text);
                }
                Measured& record = m_measures.RecordAt(slot);
                record.size = TopicBox(lines, topic, root);
                record.nDigest = MeasureDigest(topic, root);
                if (topic->m_pMemo) {
                    const CString& memo = topic->m_pMemo->GetTextRef();
                    MeasuredMemo& kept = m_memoMeasures.find(topic)->second;
                    kept.size = CSize(0, 0);
                    if (!memo.IsEmpty()) {
                        selectFont(topic);
                        kept.size = LinesExtent(*fontWidths, hDC, memo);
                    }
                    kept.nDigest = MemoMeasureDigest(topic);
                }
            }
            // (every topic of the run is measured: its places need no DC)
            const CMapTreeNode* prev = run.pPrev;
            CMapTreeNode* branch = const_cast<CMapTreeNode*>(run.pFirst);
            for (std::uint32_t i = 0; i < run.nBranches; ++i, branch = branch->m_pNextSibling) {
                RefreshPlace(nullptr, branch, prev, run.bRight, true, &aside);
                prev = branch;
            }
            run.bDone = true;
        } catch (const std::bad_alloc&) {
            // the rest of the run is measured and worked out by the layout
        }
    }
    ::SelectObject(hDC, hOldFont);
    ::DeleteDC(hDC);
}
