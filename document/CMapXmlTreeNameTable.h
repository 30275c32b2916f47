// CMapXmlTree::NameTable: the names of a tree's elements and attributes,
// each kept once.
#pragma once

#include "document/CMapXmlTree.h"
#include "document/XmlTreeScan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Each name of an element or attribute once, each ended by a zero, in the
// tree's m_names, numbered in the order they were first entered.
// Consecutive elements mostly repeat the names of the one before in the same
// order: the table keeps, for each name, the one that followed it last, which
// is tried first.
class CMapXmlTree::NameTable {
public:
    // Names read after no other (an element's) are hinted at as after NONE.
    static constexpr std::uint32_t NONE = UINT32_MAX;

    explicit NameTable(std::string& names) : m_names(names) {}

    // The number of the name read after the name nAfter; its characters
    // must stay where they are while the table is used.
    std::uint32_t Intern(const char* pName, std::uint32_t nLength, std::uint32_t nAfter)
    {
        const std::uint32_t hint = Hint(nAfter);
        if (hint < m_offsets.size()) {
            const std::uint32_t at = m_offsets[hint];
            if (m_names.compare(at, nLength, pName, nLength) == 0 && m_names[at + nLength] == 0)
                return hint;
        }
        const auto added =
            m_known.emplace(std::string_view(pName, nLength), static_cast<std::uint32_t>(m_offsets.size()));
        if (added.second) {
            m_offsets.push_back(static_cast<std::uint32_t>(m_names.size()));
            m_names.append(pName, nLength);
            m_names.push_back(0);
            m_followers.push_back(NONE);
        }
        m_followers[nAfter + 1] = added.first->second;
        return added.first->second;
    }
    // The name that followed the name nAfter last (NONE: none yet).
    std::uint32_t Hint(std::uint32_t nAfter) const { return m_followers[nAfter + 1]; }
    // When the name of that number (NONE, or one in the table) stands at p,
    // followed by no name character: where it ends in the text. Else null.
    const char* Match(std::uint32_t nName, const char* p) const
    {
        if (nName == NONE)
            return nullptr;
        // the text's zero differs from any character of the name
        for (const char* name = m_names.data() + m_offsets[nName]; *name != 0; ++name, ++p) {
            if (*p != *name)
                return nullptr;
        }
        return IsNameChar(static_cast<unsigned char>(*p)) ? nullptr : p;
    }
    // Where the name of that number stands in the names.
    std::uint32_t Offset(std::uint32_t nName) const { return m_offsets[nName]; }
    size_t Count() const { return m_offsets.size(); }

private:
    std::string& m_names;
    std::vector<std::uint32_t> m_offsets;
    std::unordered_map<std::string_view, std::uint32_t> m_known;
    // By a name's number plus one (NONE's at 0): the number of the name
    // that followed it last.
    std::vector<std::uint32_t> m_followers = std::vector<std::uint32_t>(1, NONE);
};
