// CNoteFonts: the fonts a note layout measures and draws with, one per text
// style (pixel size, bold, italic, underline, face). A style keeps its ascent
// and descent for good; its character widths are measured on first use and
// kept in pages of 256 characters, and its GDI font is made when something
// measures or draws with it. A note may hold thousands of styles (a FONT
// face on every word), so what the caches hold is bounded, not the styles:
// at most kMaxPages width pages and kMaxHandles GDI fonts are alive (the
// least recently used give way and are measured or made again when asked
// for), and after each layout the styles it did not use are forgotten, least
// recently used first, down to kMaxStyles.
//
// Call order: BeginLayout(dc), then Find for each style met and Width,
// Ascent, Descent and Handle on the indices it returned, then EndLayout().
// Indices stay valid until the next EndLayout, and after it for the styles
// that layout used. Width and Handle may be called between layouts (a paint,
// a hit test): they measure on a memory DC of the cache's own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNoteFonts {
public:
    enum {
        kMaxPages = 2048,
        kMaxHandles = 64,
        kMaxStyles = 512,
        kPageSize = 256,
        kBlocks = 65536 / kPageSize
    };

    struct Key {
        int px = 0;
        bool bold = false, italic = false, underline = false;
        std::wstring face;
        bool operator==(const Key& o) const
        {
            return px == o.px && bold == o.bold && italic == o.italic && underline == o.underline &&
                   face == o.face;
        }
    };

    CNoteFonts();
    ~CNoteFonts();
    CNoteFonts(const CNoteFonts&) = delete;
    CNoteFonts& operator=(const CNoteFonts&) = delete;

    // dc: a DC of the device the note is shown on (may be null: the screen).
    void BeginLayout(HDC dc);
    void EndLayout();

    // The index of a style, made when new.
    int Find(const Key& key);
    // The advance of a character in the style (half the pixel size when it
    // cannot be measured). Inline: layout asks this for every character.
    int Width(int font, wchar_t ch)
    {
        ++m_lookups;
        Style& s = *m_styles[static_cast<size_t>(font)]; // Find and Handle keep the last use
        const unsigned block = static_cast<unsigned>(ch) / kPageSize;
        if (block != s.lastBlock && s.pages && s.pages[block] != 0) {
            s.lastBlock = block;
            s.last = m_pool[s.pages[block] - 1u].get();
        }
        if (block == s.lastBlock && s.last[ch % kPageSize] >= 0)
            return s.last[ch % kPageSize];
        return Lookup(font, ch);
    }
    int Ascent(int font) const;
    int Descent(int font) const;
    // The style's GDI font; it stays alive until kMaxHandles other fonts
    // have been asked for since.
    HFONT Handle(int font);

    // What the caches hold now.
    size_t GetStyleCount() const { return m_index.size(); }
    size_t GetPageCount() const { return m_pageCount; }
    size_t GetHandleCount() const { return m_handleCount; }
    size_t GetCacheBytes() const;
    // How many widths have been asked for since the cache was made.
    unsigned long long GetWidthLookups() const { return m_lookups; }

private:
    struct Style {
        Key key;
        int ascent = 0, descent = 0;
        HFONT font = nullptr;
        unsigned long long used = 0; // the cache's clock at the last use
        unsigned layout = 0;         // the last layout that found it
        // Which page of the pool holds each 256 characters' widths (0: none,
        // else the pool index plus one); null until the first page.
        std::unique_ptr<unsigned short[]> pages;
        int pageCount = 0;
        // The page of the last width asked for: text runs stay in one page.
        unsigned lastBlock = kBlocks;
        short* last = nullptr;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Style& Touch(int font)
    {
        Style& s = *m_styles[static_cast<size_t>(font)];
        s.used = ++m_clock;
        return s;
    }
    int Lookup(int font, wchar_t ch);
    HDC MeasureDC();
    short* NewPage(Style& s, size_t block);
    void MakeRoomForPage();
    void MakeRoomForHandle();
    void FreePages(Style& s);
    void FreeHandle(Style& s);
    void Forget(size_t slot);
    // The styles that hold something (pages or a font), oldest use first.
    std::vector<size_t> OldestFirst(bool pages) const;

    std::vector<std::unique_ptr<Style>> m_styles; // slots; a forgotten style leaves an empty slot
    std::vector<size_t> m_freeSlots;
    std::unordered_map<Key, size_t, KeyHash> m_index;
    size_t m_lastFound = 0;
    std::vector<std::unique_ptr<short[]>> m_pool; // width pages; a freed page leaves an empty slot
    std::vector<unsigned short> m_freePool;
    HDC m_dc = nullptr; // the memory DC measures are made on
    unsigned long long m_clock = 0;
    unsigned m_layout = 0; // counts layouts; a style remembers the last one that used it
    size_t m_pageCount = 0, m_handleCount = 0;
    unsigned long long m_lookups = 0;
};
