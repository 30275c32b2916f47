/*
 * Maps a font description to a small integer slot and supplies its GDI handle, ascent, descent and
 * per-character widths. Metrics and widths live in a shared CNoteWidthCache whose key leaves out
 * underline, so styles that differ only in underline share measurements. BeginLayout and EndLayout
 * bracket a layout pass. Find stamps each style with the current pass number, and EndLayout drops
 * styles the pass did not use, least recently used first, while more than kMaxStyles exist. GDI
 * handles are created lazily and capped separately by MakeRoomForHandle.
 */
#include "notes/CNoteFonts.h"

#include <algorithm>
#include <climits>
#include <functional>

size_t CNoteFonts::KeyHash::operator()(const Key& k) const
{
    // Mixes the face's hash with the size times a large constant and with the three flags in the
    // low bits; equal keys give equal hashes.
    size_t h = std::hash<std::wstring>()(k.face);
    h ^= static_cast<size_t>(k.px) * 0x9E3779B97F4A7C15ull + (k.bold ? 1 : 0) + (k.italic ? 2 : 0) +
         (k.underline ? 4 : 0);
    return h;
}

CNoteFonts::CNoteFonts() : m_widths(CNoteWidthCache::Shared()) {}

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
    // Each pass gets a new number, so styles stamped with an older one count as unused in
    // EndLayout.
    ++m_layout;
    // The DC is created once, compatible with the first DC passed, and reused by later passes.
    if (m_dc == nullptr)
        m_dc = ::CreateCompatibleDC(dc);
}

void CNoteFonts::EndLayout()
{
    m_widths.Trim();
    if (m_index.size() <= kMaxStyles)
        return;
    // Only styles not stamped by this pass are candidates; styles used in this pass stay even
    // above the bound.
    std::vector<size_t> unused;
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] && m_styles[i]->layout != m_layout)
            unused.push_back(i);
    std::sort(unused.begin(), unused.end(),
              [this](size_t a, size_t b) { return m_styles[a]->used < m_styles[b]->used; });
    for (size_t i = 0; i < unused.size() && m_index.size() > kMaxStyles; ++i)
        Forget(unused[i]);
}

// Underlining changes no width.
CNoteWidthCache::Key CNoteFonts::WidthKey(const Key& key)
{
    CNoteWidthCache::Key k;
    k.face = key.face;
    k.px = key.px;
    k.bold = key.bold;
    k.italic = key.italic;
    return k;
}

CNoteWidthCache::Face& CNoteFonts::FaceOf(Style& s)
{
    // The face pointer is reused only while the shared cache's generation matches. Otherwise it is
    // looked up again, or added with this style's metrics, and the last-page memo is reset with
    // it.
    if (s.face == nullptr || s.generation != m_widths.Generation()) {
        const CNoteWidthCache::Key key = WidthKey(s.key);
        s.face = m_widths.Find(key);
        if (s.face == nullptr)
            s.face = m_widths.Add(key, s.ascent, s.descent);
        s.generation = m_widths.Generation();
        s.lastBlock = ~0u;
        s.last = nullptr;
    }
    return *s.face;
}

int CNoteFonts::Find(const Key& key)
{
    // Runs of text mostly come in the style of the run before them.
    size_t slot = m_lastFound;
    // The last slot found is tried first; the hash index is consulted only when its key differs.
    if (slot >= m_styles.size() || !m_styles[slot] || !(m_styles[slot]->key == key)) {
        auto found = m_index.find(key);
        slot = found != m_index.end() ? found->second : m_styles.size();
    }
    if (slot < m_styles.size()) {
        Style& s = Touch(static_cast<int>(slot));
        // The first use in a pass also touches the face in the shared cache.
        if (s.layout != m_layout) {
            // the widths this layout uses are the last the shared cache gives up
            s.layout = m_layout;
            m_widths.Touch(FaceOf(s));
        }
        m_lastFound = slot;
        return static_cast<int>(slot);
    }
    // A slot freed by Forget is reused before the vector grows.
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
    const int font = static_cast<int>(slot);
    const CNoteWidthCache::Key widthKey = WidthKey(key);
    // Metrics already measured for the same face, size and weight are taken over without creating
    // a handle.
    if (CNoteWidthCache::Face* face = m_widths.Find(widthKey)) {
        s.ascent = face->ascent;
        s.descent = face->descent;
        return font;
    }
    TEXTMETRICW tm{};
    HFONT handle = Handle(font);
    HDC dc = MeasureDC();
    if (dc != nullptr && handle != nullptr) {
        HGDIOBJ old = ::SelectObject(dc, handle);
        ::GetTextMetricsW(dc, &tm);
        ::SelectObject(dc, old);
    }
    // Fallbacks apply when GDI gives no metrics: px 16 yields ascent 16 and descent 4.
    s.ascent = tm.tmAscent > 0 ? tm.tmAscent : key.px;
    s.descent = tm.tmDescent > 0 ? tm.tmDescent : key.px / 4;
    m_widths.Add(widthKey, s.ascent, s.descent);
    return font;
}

// A width from a page other than the last one, or not measured yet: its page
// is made when missing, and it is measured.
int CNoteFonts::Lookup(int font, wchar_t ch)
{
    Style& s = Touch(font);
    CNoteWidthCache::Face& face = FaceOf(s);
    // ch / kPageSize picks the page, and ch % kPageSize picks the entry within it.
    const unsigned block = static_cast<unsigned>(ch) / kPageSize;
    short* widths = face.Page(block);
    if (widths == nullptr)
        widths = m_widths.NewPage(face, block);
    s.lastBlock = block;
    s.last = widths;
    // A negative entry marks a width not measured yet.
    if (widths[ch % kPageSize] >= 0)
        return widths[ch % kPageSize];
    // When measuring fails, the width falls back to half the pixel size.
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
    // The width is clamped to 0..SHRT_MAX so that it fits the short page entry.
    v = std::max(0, std::min(SHRT_MAX, v));
    widths[ch % kPageSize] = static_cast<short>(v);
    return v;
}

int CNoteFonts::Ascent(int font) const
{
    // There is no bounds check; font must be a live slot returned by Find.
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
    // A negative height asks GDI for a character height of px pixels.
    lf.lfHeight = -s.key.px;
    lf.lfWeight = s.key.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = s.key.italic ? TRUE : FALSE;
    lf.lfUnderline = s.key.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, s.key.face.c_str(), LF_FACESIZE);
    s.font = ::CreateFontIndirectW(&lf);
    // Only handles actually created are counted, so FreeHandle's decrement stays balanced.
    if (s.font != nullptr)
        ++m_handleCount;
    return s.font;
}

size_t CNoteFonts::GetCacheBytes() const
{
    // An estimate: each index entry is counted as its key, its value and two pointers of node
    // overhead, plus one pointer per bucket.
    size_t bytes = m_styles.capacity() * sizeof(m_styles[0]) + m_freeSlots.capacity() * sizeof(size_t) +
                   m_index.size() * (sizeof(Key) + sizeof(size_t) + 2 * sizeof(void*)) +
                   m_index.bucket_count() * sizeof(void*);
    for (const auto& s : m_styles)
        if (s)
            bytes += sizeof(Style) + 2 * s->key.face.capacity() * sizeof(wchar_t);
    return bytes;
}

HDC CNoteFonts::MeasureDC()
{
    // Without a layout, the DC falls back to one compatible with the screen.
    if (m_dc == nullptr)
        m_dc = ::CreateCompatibleDC(nullptr);
    return m_dc;
}

// Past the bound, the least recently used half of the fonts go. The font a
// paint has selected into its DC is the one it used last, so it stays.
void CNoteFonts::MakeRoomForHandle()
{
    if (m_handleCount < kMaxHandles)
        return;
    std::vector<size_t> holding;
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] && m_styles[i]->font != nullptr)
            holding.push_back(i);
    // Handle holders are sorted by last use, and the oldest are freed until half the bound
    // remains.
    std::sort(holding.begin(), holding.end(),
              [this](size_t a, size_t b) { return m_styles[a]->used < m_styles[b]->used; });
    for (size_t slot : holding) {
        if (m_handleCount <= kMaxHandles / 2)
            break;
        FreeHandle(*m_styles[slot]);
    }
}

void CNoteFonts::FreeHandle(Style& s)
{
    // The check makes repeated calls harmless and keeps m_handleCount matched to live handles.
    if (s.font == nullptr)
        return;
    ::DeleteObject(s.font);
    s.font = nullptr;
    --m_handleCount;
}

void CNoteFonts::Forget(size_t slot)
{
    Style& s = *m_styles[slot];
    FreeHandle(s);
    // The key is erased from the index before reset, since the key lives in the style being
    // destroyed.
    m_index.erase(s.key);
    m_styles[slot].reset();
    // Find's fast path cannot pick up this slot again, because it checks that m_styles[slot] is
    // non-null.
    m_freeSlots.push_back(slot);
}
