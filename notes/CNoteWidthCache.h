// CNoteWidthCache: the character widths, ascent and descent of each face at
// each pixel size, bold and italic, measured once for the whole program and
// shared by every note layout: a note with thousands of faces, laid out
// again at each key or shown in another view, measures nothing it measured
// before. Widths are kept in pages of 256 characters, made as characters
// are met. What it holds is bounded: past kMaxPages pages or kMaxFaces
// faces, Trim (called between layouts) drops the faces used longest ago,
// whole, and counts a new generation, so that a user holding a face or a
// page of an older generation finds it again.
//
// Everything runs on the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CNoteWidthCache {
public:
    enum { kPageSize = 256, kMaxPages = 16384, kMaxFaces = 32768 };

    struct Key {
        std::wstring face;
        int px = 0;
        bool bold = false, italic = false;
        bool operator==(const Key& o) const
        {
            return px == o.px && bold == o.bold && italic == o.italic && face == o.face;
        }
    };
    struct Face {
        int ascent = 0, descent = 0;
        unsigned long long used = 0; // the cache's clock at the last use
        // The pages made: the block of 256 characters and their widths (-1:
        // not measured yet).
        std::vector<std::pair<unsigned, std::unique_ptr<short[]>>> pages;
        short* Page(unsigned block) const
        {
            for (const auto& p : pages)
                if (p.first == block)
                    return p.second.get();
            return nullptr;
        }
    };

    CNoteWidthCache() = default;
    CNoteWidthCache(const CNoteWidthCache&) = delete;
    CNoteWidthCache& operator=(const CNoteWidthCache&) = delete;

    // The cache the program's layouts share.
    static CNoteWidthCache& Shared();

    // The face's entry (nullptr when it is not held), marked as used now.
    Face* Find(const Key& key);
    // A new entry for a face not held, with its measured ascent and descent.
    Face* Add(const Key& key, int ascent, int descent);
    // The face's page for a block of characters, made empty.
    short* NewPage(Face& face, unsigned block);
    // Marks a face as used now.
    void Touch(Face& face) { face.used = ++m_clock; }
    // Drops the faces used longest ago while more is held than the bounds.
    void Trim();
    // Changes whenever entries were dropped: faces and pages found before
    // must be found again.
    unsigned long long Generation() const { return m_generation; }

    size_t GetFaceCount() const { return m_faces.size(); }
    size_t GetPageCount() const { return m_pageCount; }
    size_t GetBytes() const;

private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    std::unordered_map<Key, std::unique_ptr<Face>, KeyHash> m_faces;
    size_t m_pageCount = 0;
    unsigned long long m_clock = 0;
    unsigned long long m_generation = 1;
};
