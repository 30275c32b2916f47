// CNoteFonts: the fonts a note layout measures and draws with, one per text
// style (pixel size, bold, italic, underline, face). The widths, ascent and
// descent of a style are the shared CNoteWidthCache's: measured once for the
// whole program, whichever note or view met the face first. A style's GDI
// font is made when something measures or draws with it. A note may hold
// thousands of styles (a FONT face on every word), so what is held is
// bounded, not the styles: the width cache bounds its pages, at most
// kMaxHandles GDI fonts are alive (the least recently used give way and are
// made again when asked for), and after each layout the styles it did not
// use are forgotten, least recently used first, down to kMaxStyles.
//
// Call order: BeginLayout(dc), then Find for each style met and Width,
// Ascent, Descent and Handle on the indices it returned, then EndLayout().
// Indices stay valid until the next EndLayout, and after it for the styles
// that layout used. Width and Handle may be called between layouts (a paint,
// a hit test): they measure on a memory DC of the cache's own.
#pragma once

#include "notes/CNoteWidthCache.h"

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNoteFonts {
public:
    enum { kMaxHandles = 64, kMaxStyles = 512, kPageSize = CNoteWidthCache::kPageSize };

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
        const Style& s = *m_styles[static_cast<size_t>(font)];
        const unsigned block = static_cast<unsigned>(ch) / kPageSize;
        if (block == s.lastBlock && s.generation == m_widths.Generation() && s.last[ch % kPageSize] >= 0)
            return s.last[ch % kPageSize];
        return Lookup(font, ch);
    }
    int Ascent(int font) const;
    int Descent(int font) const;
    // The style's GDI font; it stays alive until kMaxHandles other fonts
    // have been asked for since.
    HFONT Handle(int font);

    // What this object holds now (the shared widths apart).
    size_t GetStyleCount() const { return m_index.size(); }
    size_t GetHandleCount() const { return m_handleCount; }
    size_t GetCacheBytes() const;
    // How many widths have been asked for since the cache was made.
    unsigned long long GetWidthLookups() const { return m_lookups; }

private:
    struct Style {
        Key key;
        int ascent = 0, descent = 0;
        HFONT font = nullptr;
        unsigned long long used = 0; // the object's clock at the last use
        unsigned layout = 0;         // the last layout that found it
        // The width cache's entry and the page of the last width asked for
        // (text runs stay in one page), good while the cache's generation
        // is the one they were found in.
        CNoteWidthCache::Face* face = nullptr;
        unsigned long long generation = 0;
        unsigned lastBlock = ~0u;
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
    static CNoteWidthCache::Key WidthKey(const Key& key);
    // The style's entry in the width cache, found again (or added) when the
    // cache dropped entries since.
    CNoteWidthCache::Face& FaceOf(Style& s);
    int Lookup(int font, wchar_t ch);
    HDC MeasureDC();
    void MakeRoomForHandle();
    void FreeHandle(Style& s);
    void Forget(size_t slot);

    CNoteWidthCache& m_widths;
    std::vector<std::unique_ptr<Style>> m_styles; // slots; a forgotten style leaves an empty slot
    std::vector<size_t> m_freeSlots;
    std::unordered_map<Key, size_t, KeyHash> m_index;
    size_t m_lastFound = 0;
    HDC m_dc = nullptr; // the memory DC measures are made on
    unsigned long long m_clock = 0;
    unsigned m_layout = 0; // counts layouts; a style remembers the last one that used it
    size_t m_handleCount = 0;
    unsigned long long m_lookups = 0;
};
