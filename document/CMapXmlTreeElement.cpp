// The accessors of a parsed element's name, attributes and values, and the
// conversions of an attribute's text to the values a topic keeps.
#include "document/CMapXmlTree.h"

#include "document/CTextCodec.h"
#include "document/ColorText.h"
#include "document/XmlTreeScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Reads a parsed element's name and attributes from the tree's element and attribute records and
// turns attribute text into strings, integers, 0/1 flags, colours and bytes. Elements are linked
// by indexes that the tree's At resolves: a walk over children or siblings ends when At gives
// null. Fields enters a fixed list of attribute names once; Read must run for each element before
// Value and its conversions, which then look up the attribute by field number instead of by name.
// When the tree keeps its names apart, Read caches each name place's field in m_known, rebuilt
// when the tree or its names buffer changes. Hex values are decoded over their own characters.
size_t CMapXmlTree::Element::TextOffset() const
{
    return static_cast<size_t>(m_pszName - m_pTree->Text());
}

bool CMapXmlTree::Element::NameIs(const char* pszName) const
{
    // The name is not zero-ended in the text, so strncmp covers its length and the zero check
    // refuses a longer pszName: "topic" against "topics" matches five characters, then finds 's'
    // at index 5.
    return strncmp(m_pszName, pszName, m_nNameLength) == 0 && pszName[m_nNameLength] == 0;
}

const CMapXmlTree::Element* CMapXmlTree::Element::FirstChildElement(const char* pszName) const
{
    const Element* e = m_pTree->At(m_nFirstChild);
    // A null pszName takes the first child or sibling, whatever its name.
    while (e != nullptr && pszName != nullptr && !e->NameIs(pszName))
        e = m_pTree->At(e->m_nNextSibling);
    return e;
}

const CMapXmlTree::Element* CMapXmlTree::Element::NextSiblingElement(const char* pszName) const
{
    const Element* e = m_pTree->At(m_nNextSibling);
    while (e != nullptr && pszName != nullptr && !e->NameIs(pszName))
        e = m_pTree->At(e->m_nNextSibling);
    return e;
}

const CMapXmlTree::Element* CMapXmlTree::Element::Parent() const
{
    return m_pTree->At(m_nParent);
}

const char* CMapXmlTree::Element::Attribute(const char* pszName, size_t* pLength) const
{
    const auto length = static_cast<std::uint32_t>(strlen(pszName));
    // Attributes are tried in order and the first one whose name matches is returned.
    for (std::uint32_t i = 0; i < m_nAttributes; ++i) {
        const Attr& attr = m_pTree->m_attributes[m_nFirstAttribute + i];
        if (m_pTree->SameName(attr, pszName, length)) {
            if (pLength != nullptr)
                *pLength = m_pTree->ValueLength(attr);
            return m_pTree->ValueOf(attr);
        }
    }
    return nullptr;
}

void CMapXmlTree::Element::AttributeAt(std::uint32_t nIndex, std::string& strName,
                                       std::string& strValue) const
{
    // nIndex must be below the element's attribute count; it is not checked here.
    const Attr& attr = m_pTree->m_attributes[m_nFirstAttribute + nIndex];
    strName.assign(m_pTree->NameOf(attr), m_pTree->NameLength(attr));
    strValue.assign(m_pTree->ValueOf(attr), m_pTree->ValueLength(attr));
}

CString CMapXmlTree::TextOf(const char* pValue, size_t nLength, const char* pszDefault)
{
    // The length is passed because a value in the tree may not be zero-ended; pszDefault is used
    // only when the attribute is absent.
    return pValue != nullptr ? CString(pValue, static_cast<int>(nLength)) : CString(pszDefault);
}

int CMapXmlTree::IntOf(const char* pValue, int nDefault)
{
    if (pValue == nullptr)
        return nDefault;
    // A few plain digits, the common case, read without the C library.
    const char* p = pValue + (*pValue == '-' ? 1 : 0);
    // At most nine digits are gathered here, which fit an int. For "-42" followed by a quote,
    // digits is 2 and -42 is returned.
    int n9 = 0, digits = 0;
    for (; digits < 10 && p[digits] >= '0' && p[digits] <= '9'; ++digits)
        n9 = n9 * 10 + (p[digits] - '0');
    if (digits > 0 && digits < 10 && (p[digits] < '0' || p[digits] > '9'))
        return *pValue == '-' ? -n9 : n9;
    // No digits, or ten or more, go to strtoll, whose result is clamped: "3000000000" gives
    // INT_MAX.
    const long long n = strtoll(pValue, nullptr, 10);
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int CMapXmlTree::FlagOf(const char* pValue, int nDefault)
{
    // A value that is present counts as 1 only if it reads as the integer 1, so "true" gives 0.
    return pValue != nullptr ? IntOf(pValue, 0) == 1 : nDefault;
}

COLORREF CMapXmlTree::ColorOf(const char* pValue)
{
    // An absent attribute is parsed as empty text, not passed as null.
    return ParseColorHex(pValue != nullptr ? pValue : "");
}

CString CMapXmlTree::Element::Text(const char* pszName, const char* pszDefault) const
{
    size_t length = 0;
    const char* value = Attribute(pszName, &length);
    return TextOf(value, length, pszDefault);
}

int CMapXmlTree::Element::Int(const char* pszName, int nDefault) const
{
    return IntOf(Attribute(pszName), nDefault);
}

int CMapXmlTree::Element::Flag(const char* pszName, int nDefault) const
{
    return FlagOf(Attribute(pszName), nDefault);
}

COLORREF CMapXmlTree::Element::Color(const char* pszName) const
{
    return ColorOf(Attribute(pszName));
}

CMapXmlTree::Fields::Fields(const std::vector<const char*>& names)
{
    for (const char* name : names) {
        // Names past MOST_FIELDS are not entered; a field's number is its place in names.
        if (m_nFields < MOST_FIELDS) {
            m_lengths[m_nFields] = static_cast<std::uint32_t>(strlen(name));
            m_names[m_nFields++] = name;
        }
    }
}

std::uint8_t CMapXmlTree::Fields::FieldOf(const Attr& attr) const
{
    const char* name = m_pTree->NameOf(attr);
    const std::uint32_t length = m_pTree->NameLength(attr);
    for (size_t i = 0; i < m_nFields; ++i) {
        // Length and first character are compared before memcmp, which rules most names out
        // cheaply.
        if (m_lengths[i] == length && name[0] == m_names[i][0] && memcmp(name, m_names[i], length) == 0)
            return static_cast<std::uint8_t>(i);
    }
    return NO_FIELD;
}

void CMapXmlTree::Fields::Read(const Element& element)
{
    const CMapXmlTree& tree = *element.m_pTree;
    // Names kept once are known by where they stand; names read in the
    // text stand where each attribute has them, and are compared each time.
    const bool bApart = tree.m_bNamesApart;
    // m_known is indexed by a name's place in tree.m_names, so it is rebuilt for another tree, a
    // moved buffer or more names.
    if (bApart &&
        (m_pTree != &tree || m_pNames != tree.m_names.data() || m_known.size() < tree.m_names.size())) {
        m_known.assign(tree.m_names.size(), UNKNOWN);
        m_pNames = tree.m_names.data();
    }
    m_pTree = &tree;
    // Fields found for the element read before are cleared.
    std::fill_n(m_found, m_nFields, nullptr);
    const Attr* attr = tree.m_attributes.data() + element.m_nFirstAttribute;
    for (const Attr* end = attr + element.m_nAttributes; attr < end; ++attr) {
        std::uint8_t field = NO_FIELD;
        // ZERO_INSIDE is masked off, so the same name has the same place whether or not its value
        // holds a zero.
        const std::uint32_t place = attr->nName & ~ZERO_INSIDE;
        if (bApart && place < m_known.size()) {
            std::uint8_t& known = m_known[place];
            if (known == UNKNOWN) {
                const std::uint8_t found = FieldOf(*attr);
                // A field is stored plus one (field 3 as 4), NO_FIELD as itself.
                known = found == NO_FIELD ? NO_FIELD : static_cast<std::uint8_t>(found + 1);
            }
            field = known == NO_FIELD ? NO_FIELD : static_cast<std::uint8_t>(known - 1);
        } else {
            field = FieldOf(*attr);
        }
        // Only the first attribute of a field's name is kept.
        if (field != NO_FIELD && m_found[field] == nullptr)
            m_found[field] = attr;
    }
}

const char* CMapXmlTree::Fields::Value(size_t nField, size_t* pLength) const
{
    const Attr* attr = m_found[nField];
    if (attr == nullptr)
        return nullptr;
    if (pLength != nullptr)
        *pLength = m_pTree->ValueLength(*attr);
    return m_pTree->ValueOf(*attr);
}

CString CMapXmlTree::Fields::Text(size_t nField, const char* pszDefault) const
{
    size_t length = 0;
    const char* value = Value(nField, &length);
    return TextOf(value, length, pszDefault);
}

int CMapXmlTree::Fields::Int(size_t nField, int nDefault) const
{
    return IntOf(Value(nField), nDefault);
}

int CMapXmlTree::Fields::Flag(size_t nField, int nDefault) const
{
    return FlagOf(Value(nField), nDefault);
}

COLORREF CMapXmlTree::Fields::Color(size_t nField) const
{
    return ColorOf(Value(nField));
}

size_t CMapXmlTree::Element::DecodeHex(const char* pszName, BYTE*& pData) const
{
    size_t length = 0;
    char* value = const_cast<char*>(Attribute(pszName, &length));
    if (value == nullptr)
        return 0;
    // A decoded "&#0;" ends the digits.
    length = strnlen(value, length);
    auto* bytes = reinterpret_cast<BYTE*>(value);
    // Byte i/2 is written only after characters i and i+1 are read, so writing over the value
    // never overwrites a digit still to be read.
    for (size_t i = 0; i < length; i += 2) {
        const int high = CTextCodec::HexDigitValue(value[i]);
        // With an odd count the last digit becomes a high half: "ABC" decodes to 0xAB 0xC0, and 2
        // is returned.
        const int low = i + 1 < length ? CTextCodec::HexDigitValue(value[i + 1]) : 0;
        // Any non-hex character makes the result 0 and leaves pData unchanged.
        if (high > 15 || low > 15)
            return 0;
        bytes[i / 2] = static_cast<BYTE>(high << 4 | low);
    }
    pData = bytes;
    return (length + 1) / 2;
}

std::vector<BYTE> CMapXmlTree::Element::TakeHex(const char* pszName) const
{
    size_t length = 0;
    const char* value = Attribute(pszName, &length);
    if (value == nullptr)
        return {};
    std::vector<HexValue>& values = m_pTree->m_hexValues;
    const auto at =
        reinterpret_cast<std::uintptr_t>(value) - reinterpret_cast<std::uintptr_t>(m_pTree->Text());
    // Only an empty value inside the text can be one the parser took out into m_hexValues, which
    // are in text order, so a binary search by offset finds it.
    if (length == 0 && at < m_pTree->TextSize()) {
        const auto found =
            std::lower_bound(values.begin(), values.end(), at,
                             [](const HexValue& v, std::uintptr_t n) { return v.nOffset < n; });
        if (found != values.end() && found->nOffset == at) {
            std::vector<BYTE> bytes;
            // The bytes are moved out, so a second call for the same attribute gets an empty
            // vector.
            bytes.swap(found->bytes);
            return bytes;
        }
    }
    BYTE* data = nullptr;
    // Otherwise the value is decoded over itself and copied out.
    const size_t size = DecodeHex(pszName, data);
    return size != 0 ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}
