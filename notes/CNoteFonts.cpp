#include "notes/CNoteFonts.h"

#include <algorithm>
#include <climits>
#include <functional>

size_t CNoteFonts::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<std::wstring>()(k.face);
    h ^= static_cast<size_t>(k.px) * 0x9E3779B97F4A7C15ull + (k.bold ? 1 : 0) + (k.italic ? 2 : 0) +
         (k.underline ? 4 : 0);
    return h;
}

CNoteFonts::CNoteFonts() = default;

CNoteFonts::~CNoteFonts()
{
    for (auto& s : m_styles)
        if (s)
            FreeHandle(*s);
    if (m_dc != nullptr)
        ::DeleteDC(m_dc);
}

void CNoteFonts::BeginLayout(HDC dc)
{
    ++m_layout;
    if (m_dc == nullptr)
        m_dc = ::CreateCompatibleDC(dc);
}

void CNoteFonts::EndLayout()
{
    if (m_index.size() <= kMaxStyles)
        return;
    std::vector<size_t> unused;
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] && m_styles[i]->layout != m_layout)
            unused.push_back(i);
    std::sort(unused.begin(), unused.end(),
              [this](size_t a, size_t b) { return m_styles[a]->used < m_styles[b]->used; });
    for (size_t i = 0; i < unused.size() && m_index.size() > kMaxStyles; ++i)
        Forget(unused[i]);
}

int CNoteFonts::Find(const Key& key)
{
    // Runs of text mostly come in the style of the run before them.
    size_t slot = m_lastFound;
    if (slot >= m_styles.size() || !m_styles[slot] || !(m_styles[slot]->key == key)) {
        auto found = m_index.find(key);
        slot = found != m_index.end() ? found->second : m_styles.size();
    }
    if (slot < m_styles.size()) {
        Style& s = Touch(static_cast<int>(slot));
        s.layout = m_layout;
        m_lastFound = slot;
        return static_cast<int>(slot);
    }
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        m_styles.emplace_back();
    }
    m_styles[slot] = std::make_unique<Style>();
    Style& s = *m_styles[slot];
    s.key = key;
    s.layout = m_layout;
    m_index.emplace(key, slot);
    int font = static_cast<int>(slot);
    TEXTMETRICW tm{};
    HFONT handle = Handle(font);
    HDC dc = MeasureDC();
    if (dc != nullptr && handle != nullptr) {
        HGDIOBJ old = ::SelectObject(dc, handle);
        ::GetTextMetricsW(dc, &tm);
        ::SelectObject(dc, old);
    }
    s.ascent = tm.tmAscent > 0 ? tm.tmAscent : key.px;
    s.descent = tm.tmDescent > 0 ? tm.tmDescent : key.px / 4;
    return font;
}

// A width from a page other than the last one, or not measured yet: its page
// is made when missing, and it is measured.
int CNoteFonts::Lookup(int font, wchar_t ch)
{
    Style& s = Touch(font);
    const size_t block = static_cast<size_t>(ch) / kPageSize;
    short* widths = s.pages && s.pages[block] != 0 ? m_pool[s.pages[block] - 1u].get() : nullptr;
    if (widths == nullptr)
        widths = NewPage(s, block);
    s.lastBlock = static_cast<unsigned>(block);
    s.last = widths;
    if (widths[ch % kPageSize] >= 0)
        return widths[ch % kPageSize];
    int v = s.key.px / 2;
    HFONT handle = Handle(font);
    HDC dc = MeasureDC();
    if (dc != nullptr && handle != nullptr) {
        HGDIOBJ old = ::SelectObject(dc, handle);
        SIZE sz{};
        if (::GetTextExtentPoint32W(dc, &ch, 1, &sz))
            v = sz.cx;
        ::SelectObject(dc, old);
    }
    v = std::max(0, std::min(SHRT_MAX, v));
    widths[ch % kPageSize] = static_cast<short>(v);
    return v;
}

int CNoteFonts::Ascent(int font) const
{
    return m_styles[static_cast<size_t>(font)]->ascent;
}

int CNoteFonts::Descent(int font) const
{
    return m_styles[static_cast<size_t>(font)]->descent;
}

HFONT CNoteFonts::Handle(int font)
{
    Style& s = Touch(font);
    if (s.font != nullptr)
        return s.font;
    MakeRoomForHandle();
    LOGFONTW lf{};
    lf.lfHeight = -s.key.px;
    lf.lfWeight = s.key.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = s.key.italic ? TRUE : FALSE;
    lf.lfUnderline = s.key.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, s.key.face.c_str(), LF_FACESIZE);
    s.font = ::CreateFontIndirectW(&lf);
    if (s.font != nullptr)
        ++m_handleCount;
    return s.font;
}

size_t CNoteFonts::GetCacheBytes() const
{
    size_t bytes = m_styles.capacity() * sizeof(m_styles[0]) + m_freeSlots.capacity() * sizeof(size_t) +
                   m_index.size() * (sizeof(Key) + sizeof(size_t) + 2 * sizeof(void*)) +
                   m_index.bucket_count() * sizeof(void*) + m_pool.capacity() * sizeof(m_pool[0]) +
                   m_freePool.capacity() * sizeof(m_freePool[0]) + m_pageCount * kPageSize * sizeof(short);
    for (const auto& s : m_styles)
        if (s)
            bytes += sizeof(Style) + 2 * s->key.face.capacity() * sizeof(wchar_t) +
                     (s->pages ? kBlocks * sizeof(s->pages[0]) : 0);
    return bytes;
}

HDC CNoteFonts::MeasureDC()
{
    if (m_dc == nullptr)
        m_dc = ::CreateCompatibleDC(nullptr);
    return m_dc;
}

// Past the bound, the least recently used half of the pages go (whole styles
// at a time), so that the cost of making room is spread over many pages.
void CNoteFonts::MakeRoomForPage()
{
    if (m_pageCount < kMaxPages)
        return;
    for (size_t slot : OldestFirst(true)) {
        if (m_pageCount <= kMaxPages / 2)
            break;
        FreePages(*m_styles[slot]);
    }
}

// Past the bound, the least recently used half of the fonts go. The font a
// paint has selected into its DC is the one it used last, so it stays.
void CNoteFonts::MakeRoomForHandle()
{
    if (m_handleCount < kMaxHandles)
        return;
    for (size_t slot : OldestFirst(false)) {
        if (m_handleCount <= kMaxHandles / 2)
            break;
        FreeHandle(*m_styles[slot]);
    }
}

std::vector<size_t> CNoteFonts::OldestFirst(bool pages) const
{
    std::vector<size_t> holding;
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] && (pages ? m_styles[i]->pageCount > 0 : m_styles[i]->font != nullptr))
            holding.push_back(i);
    std::sort(holding.begin(), holding.end(),
              [this](size_t a, size_t b) { return m_styles[a]->used < m_styles[b]->used; });
    return holding;
}

short* CNoteFonts::NewPage(Style& s, size_t block)
{
    MakeRoomForPage();
    if (!s.pages)
        s.pages = std::make_unique<unsigned short[]>(kBlocks); // zeroed: no pages
    size_t index = m_pool.size();
    if (!m_freePool.empty()) {
        index = m_freePool.back();
        m_freePool.pop_back();
    } else {
        m_pool.emplace_back();
    }
    m_pool[index] = std::make_unique<short[]>(kPageSize);
    std::fill(m_pool[index].get(), m_pool[index].get() + kPageSize, static_cast<short>(-1));
    s.pages[block] = static_cast<unsigned short>(index + 1);
    ++s.pageCount;
    ++m_pageCount;
    return m_pool[index].get();
}

void CNoteFonts::FreePages(Style& s)
{
    if (s.pages)
        for (size_t block = 0; block < kBlocks; ++block)
            if (s.pages[block] != 0) {
                m_pool[s.pages[block] - 1u].reset();
                m_freePool.push_back(s.pages[block] - 1u);
            }
    m_pageCount -= static_cast<size_t>(s.pageCount);
    s.pageCount = 0;
    s.pages.reset();
    s.lastBlock = kBlocks;
    s.last = nullptr;
}

void CNoteFonts::FreeHandle(Style& s)
{
    if (s.font == nullptr)
        return;
    ::DeleteObject(s.font);
    s.font = nullptr;
    --m_handleCount;
}

void CNoteFonts::Forget(size_t slot)
{
    Style& s = *m_styles[slot];
    FreePages(s);
    FreeHandle(s);
    m_index.erase(s.key);
    m_styles[slot].reset();
    m_freeSlots.push_back(slot);
}
