#include "document/CMapXmlTree.h"

#include "document/CMapXmlTreeNameTable.h"
#include "document/XmlText.h"
#include "document/XmlTreeScan.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <windows.h>

namespace {

// Copies the characters from pFrom to pTo with CR LF and a lone CR made LF,
// as MakeLineEndsLf does; returns the end of the copy.
char* CopyLineEndsLf(const char* pFrom, const char* pTo, char* pOut)
{
    while (pFrom < pTo) {
        const auto* cr = static_cast<const char*>(memchr(pFrom, '\r', static_cast<size_t>(pTo - pFrom)));
        const char* stop = cr != nullptr ? cr : pTo;
        memcpy(pOut, pFrom, static_cast<size_t>(stop - pFrom));
        pOut += stop - pFrom;
        pFrom = stop;
        if (cr != nullptr) {
            *pOut++ = '\n';
            pFrom = cr + 1 < pTo && cr[1] == '\n' ? cr + 2 : cr + 1;
        }
    }
    return pOut;
}

} // namespace

bool CMapXmlTree::SameName(const Attr& attr, const char* pszName, std::uint32_t nLength) const
{
    // The name ends at a character that is no name character (a blank or
    // '='), and the text at a zero: the comparison stops at either.
    const char* name = NameOf(attr);
    return name[0] == pszName[0] && strncmp(name, pszName, nLength) == 0 &&
           !IsNameChar(static_cast<unsigned char>(name[nLength]));
}

std::uint32_t CMapXmlTree::NameLength(const Attr& attr) const
{
    const char* name = NameOf(attr);
    const char* end = name;
    while (IsNameChar(static_cast<unsigned char>(*end)))
        ++end;
    return static_cast<std::uint32_t>(end - name);
}

size_t CMapXmlTree::ValueLength(const Attr& attr) const
{
    if (attr.nValue & RAW_VALUE)
        return m_rawValues[attr.nValue & ~RAW_VALUE].size();
    if ((attr.nName & ZERO_INSIDE) == 0)
        return strlen(Text() + attr.nValue);
    const auto found = std::lower_bound(m_zeroLengths.begin(), m_zeroLengths.end(), attr.nValue,
                                        [](const std::pair<std::uint32_t, std::uint32_t>& entry,
                                           std::uint32_t n) { return entry.first < n; });
    return found != m_zeroLengths.end() && found->first == attr.nValue ? found->second : 0;
}

bool CMapXmlTree::Parse(std::string text)
{
    Clear();
    m_bTooDeep = false;
    m_bHeldZero = false;
    MakeLineEndsLf(text);
    m_text = std::move(text);
    bool placed = true;
    return ParseText({}, placed);
}

bool CMapXmlTree::ParseCopy(const char* pText, size_t nLength, std::initializer_list<const char*> hexNames,
                            const std::vector<DefaultValue>& defaults)
{
    Clear();
    m_bTooDeep = false;
    m_bHeldZero = false;
    // The byte after the text can be read when it is on the same page as
    // the text's last one (pages are 4 KB or a multiple of it).
    const std::uintptr_t PAGE = 4096;
    if (nLength > 0 && reinterpret_cast<std::uintptr_t>(pText + nLength) % PAGE != 0 && pText[nLength] == 0)
        return ParseValuesOf(pText, nLength, hexNames, defaults);
    // (a text of whole pages, one in 4,096: its own look for a zero costs
    // little beside its copy)
    if (memchr(pText, 0, nLength) != nullptr) {
        m_bHeldZero = true;
        return false;
    }
    bool placed = true;
    if (CopyLeavingHexOut(pText, nLength, hexNames) && ParseText(hexNames, placed))
        return true;
    return placed ? false : Parse(std::string(pText, nLength));
}

bool CMapXmlTree::CopyLeavingHexOut(const char* pText, size_t nLength,
                                    std::initializer_list<const char*> hexNames)
{
    try {
        const std::vector<HexSpan> spans = FindHexValues(pText, nLength, hexNames);
        size_t kept = nLength;
        for (const HexSpan& span : spans)
            kept -= span.nLength;
        m_text.resize(kept);
        m_hexValues.reserve(spans.size());
        char* const text = &m_text[0];
        char* out = text;
        size_t at = 0;
        for (const HexSpan& span : spans) {
            out = CopyLineEndsLf(pText + at, pText + span.nStart, out);
            m_hexValues.push_back(
                {static_cast<size_t>(out - text), DecodeHexDigits(pText + span.nStart, span.nLength)});
            at = span.nStart + span.nLength;
        }
        out = CopyLineEndsLf(pText + at, pText + nLength, out);
        m_text.resize(static_cast<size_t>(out - text));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CMapXmlTree::ReserveRecords(const char* pText, size_t nLength, bool& bZero)
{
    bZero = false;
    // A text too large for its records is refused like a malformed one.
    if (nLength > MAX_TEXT)
        return false;
    // Room for every element and attribute there can be, counted by their
    // marks: the parse writes them in place.
    const auto [tags, equals, zero] = CountTwoBytes(pText, nLength, '<', '=');
    bZero = zero;
    try {
        // A tag takes 3 bytes at least, an attribute 4.
        m_elements.resize(std::min(tags, nLength / 3));
        m_attributes.resize(std::min(equals, nLength / 4));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

const CMapXmlTree::Element* CMapXmlTree::FirstTopElement(const char* pszName) const
{
    for (const Element* e = At(m_nFirstTop); e != nullptr; e = At(e->m_nNextSibling)) {
        if (e->NameIs(pszName))
            return e;
    }
    return nullptr;
}

void CMapXmlTree::Compact()
{
    if (m_bNamesApart || m_text.empty())
        return;
    std::string names;
    NameTable table(names);
    std::vector<std::uint32_t> elementNames(m_elements.size());
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& element = m_elements[i];
        std::uint32_t name = table.Intern(element.m_pszName, element.m_nNameLength, NameTable::NONE);
        elementNames[i] = table.Offset(name);
        for (std::uint32_t a = 0; a < element.m_nAttributes; ++a) {
            Attr& attr = m_attributes[element.m_nFirstAttribute + a];
            name = table.Intern(NameOf(attr), NameLength(attr), name);
            attr.nName = table.Offset(name) | (attr.nName & ZERO_INSIDE);
        }
    }

    // The quoted values, with their zeros, moved together in text order:
    // each lands where it stood or before, over text already read.
    char* const text = &m_text[0];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> zeroLengths;
    zeroLengths.reserve(m_zeroLengths.size());
    std::vector<HexValue> hexValues;
    hexValues.reserve(m_hexValues.size());
    size_t zero = 0, hex = 0;
    std::uint32_t out = 0;
    for (Attr& attr : m_attributes) {
        if (attr.nValue & RAW_VALUE)
            continue;
        const std::uint32_t from = attr.nValue;
        size_t length;
        if (attr.nName & ZERO_INSIDE) {
            while (zero < m_zeroLengths.size() && m_zeroLengths[zero].first < from)
                ++zero;
            length = zero < m_zeroLengths.size() && m_zeroLengths[zero].first == from
                         ? m_zeroLengths[zero].second
                         : 0;
            zeroLengths.emplace_back(out, static_cast<std::uint32_t>(length));
        } else {
            length = strlen(text + from);
        }
        while (hex < m_hexValues.size() && m_hexValues[hex].nOffset < from)
            ++hex;
        if (hex < m_hexValues.size() && m_hexValues[hex].nOffset == from)
            hexValues.push_back({out, std::move(m_hexValues[hex].bytes)});
        memmove(text + out, text + from, length + 1);
        attr.nValue = out;
        out += static_cast<std::uint32_t>(length + 1);
    }
    m_zeroLengths = std::move(zeroLengths);
    m_hexValues = std::move(hexValues);
    m_text.resize(out);
    // The whole pages past the values hold nothing the tree reads again:
    // the system may take them back.
    const auto used = reinterpret_cast<std::uintptr_t>(m_text.data()) + out + 1;
    const auto end = reinterpret_cast<std::uintptr_t>(m_text.data()) + m_text.capacity();
    const std::uintptr_t page = 4096;
    const std::uintptr_t first = (used + page - 1) & ~(page - 1);
    const std::uintptr_t last = end & ~(page - 1);
    if (last > first)
        VirtualAlloc(reinterpret_cast<void*>(first), last - first, MEM_RESET, PAGE_READWRITE);

    m_names = std::move(names);
    m_bNamesApart = true;
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i].m_pszName = m_names.data() + elementNames[i];
}

void CMapXmlTree::Clear()
{
    std::string().swap(m_text);
    m_values.reset();
    m_nValues = 0;
    std::string().swap(m_names);
    m_bNamesApart = false;
    m_rawValues.clear();
    Elements().swap(m_elements);
    Attributes().swap(m_attributes);
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(m_zeroLengths);
    std::vector<HexValue>().swap(m_hexValues);
    m_nFirstTop = -1;
}
