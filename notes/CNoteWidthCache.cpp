/*
 * Implements the shared width cache: Find and Add look a face up by key, and Find, Add and NewPage
 * each advance the clock, so Trim can sort faces by last use and drop the oldest whole.
 * m_pageCount follows every page made and dropped, and each trim that drops faces bumps the
 * generation.
 */
#include "notes/CNoteWidthCache.h"

#include <algorithm>
#include <functional>

size_t CNoteWidthCache::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<std::wstring>()(k.face);
    // Keys that compare equal always hash alike, since every field == compares feeds the hash.
    h ^= static_cast<size_t>(k.px) * 0x9E3779B97F4A7C15ull + (k.bold ? 1 : 0) + (k.italic ? 2 : 0);
    return h;
}

CNoteWidthCache& CNoteWidthCache::Shared()
{
    static CNoteWidthCache shared;
    return shared;
}

CNoteWidthCache::Face* CNoteWidthCache::Find(const Key& key)
{
    auto found = m_faces.find(key);
    if (found == m_faces.end())
        return nullptr;
    Touch(*found->second);
    return found->second.get();
}

CNoteWidthCache::Face* CNoteWidthCache::Add(const Key& key, int ascent, int descent)
{
    // operator[] makes an empty slot for a new key; a face already held keeps its first ascent and
    // descent.
    std::unique_ptr<Face>& face = m_faces[key];
    if (!face) {
        face = std::make_unique<Face>();
        face->ascent = ascent;
        face->descent = descent;
    }
    Touch(*face);
    return face.get();
}

short* CNoteWidthCache::NewPage(Face& face, unsigned block)
{
    if (short* page = face.Page(block))
        return page;
    auto page = std::make_unique<short[]>(kPageSize);
    std::fill(page.get(), page.get() + kPageSize, static_cast<short>(-1));
    face.pages.emplace_back(block, std::move(page));
    ++m_pageCount;
    Touch(face);
    return face.pages.back().second.get();
}

// Down to three quarters of the bounds, so that the cost of making room is
// spread over many layouts.
void CNoteWidthCache::Trim()
{
    if (m_pageCount <= kMaxPages && m_faces.size() <= kMaxFaces)
        return;
    std::vector<std::pair<unsigned long long, const Key*>> oldest;
    oldest.reserve(m_faces.size());
    for (const auto& f : m_faces)
        oldest.emplace_back(f.second->used, &f.first);
    std::sort(oldest.begin(), oldest.end());
    std::vector<Key> dropped;
    size_t pages = m_pageCount, faces = m_faces.size();
    for (const auto& o : oldest) {
        if (pages <= kMaxPages * 3 / 4 && faces <= kMaxFaces * 3 / 4)
            break;
        // Counts fall before erasing, so the loop stops once both reach three quarters, e.g. at
        // 12288 pages or fewer.
        pages -= m_faces.find(*o.second)->second->pages.size();
        --faces;
        dropped.push_back(*o.second);
    }
    // Erasing after the loop keeps the key pointers in oldest valid while it runs.
    for (const Key& k : dropped)
        m_faces.erase(k);
    m_pageCount = pages;
    ++m_generation;
}

size_t CNoteWidthCache::GetBytes() const
{
    // An estimate: bucket pointers, every page, and each entry's key, face, node links, name and
    // page list.
    size_t bytes = m_faces.bucket_count() * sizeof(void*) + m_pageCount * kPageSize * sizeof(short);
    for (const auto& f : m_faces)
        bytes += sizeof(Key) + sizeof(Face) + 2 * sizeof(void*) + f.first.face.capacity() * sizeof(wchar_t) +
                 f.second->pages.capacity() * sizeof(f.second->pages[0]);
    return bytes;
}
