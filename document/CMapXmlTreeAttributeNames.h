// CMapXmlTree::AttributeNames: the check of an element's attributes for a
// repeated name, in a text parsed in place.
#pragma once

#include "document/CMapXmlTree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The names of the attributes of the element being read, in a table by a
// hash of each: a repeated name is found in about one comparison, however
// many attributes the element has (comparing each with all the earlier ones
// costs the square of their number). A slot filled for an earlier element
// is told apart by its stamp, so the table is never emptied.
class CMapXmlTree::AttributeNames {
public:
    // Enters the attribute that will have the index nIndex, the next one of
    // the element whose first attribute has the index nFirst; false when the
    // element already has one of that name.
    bool Add(const CMapXmlTree& tree, std::uint32_t nFirst, std::uint32_t nIndex, const Attr& attr,
             std::uint32_t nLength)
    {
        const std::uint32_t index = nIndex;
        if (index == nFirst && ++m_nStamp == 0) {
            // a stamp seen before would stand for an element read long ago
            m_slots.assign(m_slots.size(), Slot{});
            m_nStamp = 1;
        }
        if (2 * static_cast<size_t>(index - nFirst + 1) > m_slots.size()) {
            m_slots.assign(std::max<size_t>(MIN_SLOTS, 2 * m_slots.size()), Slot{});
            for (std::uint32_t i = nFirst; i < index; ++i) {
                const Attr& earlier = tree.m_attributes[i];
                const std::uint32_t length = tree.NameLength(earlier);
                Place(tree, tree.NameOf(earlier), length, Hash(tree.NameOf(earlier), length), i);
            }
        }
        const char* name = tree.NameOf(attr);
        return Place(tree, name, nLength, Hash(name, nLength), index);
    }

private:
    struct Slot {
        std::uint32_t nStamp;
        std::uint32_t nHash;
        std::uint32_t nAttribute;
    };
    static constexpr size_t MIN_SLOTS = 64;

    static std::uint32_t Hash(const char* pName, std::uint32_t nLength)
    {
        std::uint32_t hash = 2166136261u;
        for (std::uint32_t i = 0; i < nLength; ++i)
            hash = (hash ^ static_cast<unsigned char>(pName[i])) * 16777619u;
        return hash;
    }

    // Puts the name in the first free slot from its hash on; false when a
    // slot on the way holds the same name.
    bool Place(const CMapXmlTree& tree, const char* pName, std::uint32_t nLength, std::uint32_t nHash,
               std::uint32_t nAttribute)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = nHash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.nStamp != m_nStamp) {
                slot = Slot{m_nStamp, nHash, nAttribute};
                return true;
            }
            if (slot.nHash == nHash && tree.SameName(tree.m_attributes[slot.nAttribute], pName, nLength))
                return false;
        }
    }

    std::vector<Slot> m_slots;
    std::uint32_t m_nStamp = 0;
};
