// CMapXmlTree::NameTable: the names of a tree's elements and attributes,
// each kept once.
#pragma once

#include "document/CMapXmlTree.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Each name of an element or attribute once, each ended by a zero, in the
// tree's m_names, numbered in the order they were first entered.
// Consecutive elements mostly repeat the names of the one before at the same
// places: the caller keeps a hint per place, which is tried first.
class CMapXmlTree::NameTable {
public:
    explicit NameTable(std::string& names) : m_names(names) {}

    // The name's number; its characters must stay where they are while the
    // table is used.
    std::uint32_t Intern(const char* pName, std::uint32_t nLength, std::uint32_t& nHint)
    {
        if (nHint < m_offsets.size()) {
            const std::uint32_t at = m_offsets[nHint];
            if (m_names.compare(at, nLength, pName, nLength) == 0 && m_names[at + nLength] == 0)
                return nHint;
        }
        const auto added =
            m_known.emplace(std::string_view(pName, nLength), static_cast<std::uint32_t>(m_offsets.size()));
        if (added.second) {
            m_offsets.push_back(static_cast<std::uint32_t>(m_names.size()));
            m_names.append(pName, nLength);
            m_names.push_back(0);
        }
        nHint = added.first->second;
        return nHint;
    }
    // Where the name of that number stands in the names.
    std::uint32_t Offset(std::uint32_t nName) const { return m_offsets[nName]; }
    size_t Count() const { return m_offsets.size(); }

    // A hint for the attribute at that place of its element.
    std::uint32_t& AttributeHint(size_t nPlace) { return m_attributeHints[std::min(nPlace, HINTS - 1)]; }
    std::uint32_t& ElementHint() { return m_elementHint; }

private:
    static constexpr size_t HINTS = 64;
    std::string& m_names;
    std::vector<std::uint32_t> m_offsets;
    std::unordered_map<std::string_view, std::uint32_t> m_known;
    std::vector<std::uint32_t> m_attributeHints = std::vector<std::uint32_t>(HINTS, UINT32_MAX);
    std::uint32_t m_elementHint = UINT32_MAX;
};
