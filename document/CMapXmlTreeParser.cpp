// The parser of CMapXmlTree: the text read in one pass into the tree's
// element and attribute records.
#include "document/CMapXmlTree.h"

#include "document/CMapXmlTreeNameTable.h"
#include "document/ImportLimits.h"
#include "document/XmlTreeScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace {

// Pages are 4 KB or a multiple of it: a byte on a page that holds a readable
// one can be read.
const std::uintptr_t PAGE = 4096;
// The room the values' buffer has past its last value, for the copies of
// sixteen bytes at a time.
const size_t RUN_ROOM = 16;
// Most values are shorter than this: looked at byte by byte, they cost less
// than the setting up of a scan by blocks.
const int SHORT_RUN = 8;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool StartsWith(const char* p, const char* pszTag)
{
    while (*p != 0 && *pszTag != 0 && *p == *pszTag)
        ++p, ++pszTag;
    return *pszTag == 0;
}

bool StartsWithNoCase(const char* p, const char* pszTag)
{
    while (*p != 0 && *pszTag != 0 && LowerAscii(*p) == LowerAscii(*pszTag))
        ++p, ++pszTag;
    return *pszTag == 0;
}

// Bytes of the UTF-8 sequence a lead byte starts, as the parser counts them.
int Utf8SequenceLength(unsigned char c)
{
    if (c < 0xC2)
        return 1;
    if (c < 0xE0)
        return 2;
    if (c < 0xF0)
        return 3;
    return c < 0xF5 ? 4 : 1;
}

// The code as UTF-8 (codes up to 0x1FFFFF; nothing for larger ones).
char* PutUtf8(std::uint32_t code, char* out)
{
    int length;
    if (code < 0x80)
        length = 1;
    else if (code < 0x800)
        length = 2;
    else if (code < 0x10000)
        length = 3;
    else if (code < 0x200000)
        length = 4;
    else
        return out;
    static const unsigned char FIRST_MARK[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>((code | 0x80) & 0xBF);
        code >>= 6;
    }
    out[0] = static_cast<char>(code | FIRST_MARK[length]);
    return out + length;
}

// The bytes a value's or text's decoding copies as they stand (no zero, '&'
// or CR), in a text read as single bytes and in one read as UTF-8, where a
// sequence's lead byte is not.
struct PlainBytes {
    unsigned char single[256];
    unsigned char utf8[256];
    PlainBytes()
    {
        for (int c = 0; c < 256; ++c) {
            single[c] = c != 0 && c != '&' && c != '\r';
            utf8[c] = single[c] && Utf8SequenceLength(static_cast<unsigned char>(c)) == 1;
        }
    }
};
const PlainBytes PLAIN_BYTES;
const unsigned char* const PLAIN = PLAIN_BYTES.single;
const unsigned char* const PLAIN_UTF8 = PLAIN_BYTES.utf8;

struct NamedReference {
    const char* pszText;
    size_t nLength;
    char ch;
};
const NamedReference NAMED_REFERENCES[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};

} // namespace

// The names of the attributes of the element being read, in a table by a
// hash of each: a repeated name is found in about one comparison, however
// many attributes the element has (comparing each with all the earlier ones
// costs the square of their number). A slot filled for an earlier element
// is told apart by its stamp, so the table is never emptied.
class CMapXmlTree::AttributeNames {
public:
    // Enters the attribute, the next one of the element whose first
    // attribute has the index nFirst; false when the element already has
    // one of that name.
    bool Add(const CMapXmlTree& tree, std::uint32_t nFirst, const Attr& attr, std::uint32_t nLength)
    {
        const auto index = static_cast<std::uint32_t>(tree.m_attributes.size());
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

// One pass over the text; elements are entered as their start tags are read,
// the open ones kept on a stack instead of the call stack.
class CMapXmlTree::Parser {
public:
    Parser(CMapXmlTree& tree, std::initializer_list<const char*> hexNames)
        : m_tree(tree), m_hexNames(hexNames), m_pBase(tree.Text())
    {
    }

    // A parse that leaves the text as it is (it may be read-only): the
    // decoded values are written from pValues on, the names entered in the
    // table. Values written there never outgrow the text they come from.
    // An attribute given in defaults with its value is read and checked but
    // not kept.
    Parser(CMapXmlTree& tree, std::initializer_list<const char*> hexNames, char* pValues, NameTable& names,
           const std::vector<DefaultValue>& defaults)
        : m_tree(tree), m_hexNames(hexNames), m_pBase(pValues), m_pValues(pValues), m_pNames(&names)
    {
        // one for each element there can be, as the elements' records
        m_elementNames.reserve(tree.m_elements.capacity());
        // (entered as if read after no other name: a hint that misses once)
        for (const char* name : hexNames)
            m_hexNumbers.push_back(
                names.Intern(name, static_cast<std::uint32_t>(strlen(name)), NameTable::NONE));
        for (const DefaultValue& value : defaults) {
            const std::uint32_t element = names.Intern(
                value.pszElement, static_cast<std::uint32_t>(strlen(value.pszElement)), NameTable::NONE);
            const std::uint32_t attribute = names.Intern(
                value.pszAttribute, static_cast<std::uint32_t>(strlen(value.pszAttribute)), NameTable::NONE);
            if (attribute >= m_firstDefault.size())
                m_firstDefault.resize(attribute + 1, -1);
            m_defaults.push_back(
                {element, value.pszValue, strlen(value.pszValue), m_firstDefault[attribute]});
            m_firstDefault[attribute] = static_cast<std::int32_t>(m_defaults.size() - 1);
        }
    }

    // Whether the hex values taken from the text at pText are all that
    // stand there after one of the names: none was inside a comment, another
    // value, a declaration or after the document. (When none was taken, the
    // tree reads as that of the whole text whatever stands there.)
    bool HexValuesTakenAll(const char* pText, size_t nLength) const
    {
        if (m_takenHex.empty())
            return true;
        const std::vector<HexSpan> spans = FindHexValues(pText, nLength, m_hexNames);
        if (spans.size() != m_takenHex.size())
            return false;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (pText + spans[i].nStart != m_takenHex[i])
                return false;
        }
        return true;
    }

    // Whether a value left out of the text stood where the reading found no
    // attribute of the hex names (in a comment, inside another value, after
    // the document's end when bComplete).
    bool HexValueMisplaced(bool bComplete) const
    {
        return m_pNames == nullptr &&
               (m_bHexMissed || (bComplete && m_nNextHex != m_tree.m_hexValues.size()));
    }

    // Once a parse that left the text as it was has run: the bytes its
    // values take, and the elements' names pointed into the table.
    size_t FinishValues()
    {
        for (size_t i = 0; i < m_elementNames.size(); ++i)
            m_tree.m_elements[i].m_pszName = m_tree.m_names.data() + m_pNames->Offset(m_elementNames[i]);
        return static_cast<size_t>(m_pValues - m_pBase);
    }

    bool Run(char* p)
    {
        if (*p == 0)
            return false;
        if (StartsWith(p, "\xEF\xBB\xBF")) {
            m_bUtf8 = true;
            m_bEncodingKnown = true;
        }
        p = SkipWhite(p);
        bool any = false;
        while (*p == '<') {
            any = true;
            if (Identify(p) == Kind::Element) {
                p = ReadElement(p);
                if (p == nullptr)
                    return false;
            } else {
                p = SkipNonElement(p, true);
            }
            // A declaration or CDATA section cut short ends the document
            // without an error.
            if (p == nullptr)
                break;
            p = SkipWhite(p);
        }
        return any;
    }

private:
    enum class Kind { Declaration, Comment, CData, Unknown, Element };

    static Kind Identify(const char* p)
    {
        if (StartsWithNoCase(p, "<?xml"))
            return Kind::Declaration;
        if (StartsWith(p, "<!--"))
            return Kind::Comment;
        if (StartsWith(p, "<![CDATA["))
            return Kind::CData;
        if (StartsWith(p, "<!"))
            return Kind::Unknown;
        if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')
            return Kind::Element;
        return Kind::Unknown;
    }

    char* SkipWhite(char* p) const
    {
        for (;;) {
            // Most runs are one blank or none; an indent is scanned by blocks.
            if (IsWhite(*p) && IsWhite(*++p))
                p = const_cast<char*>(SkipBlanks(p));
            if (m_bUtf8 && static_cast<unsigned char>(p[0]) == 0xEF &&
                ((static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF) ||
                 (static_cast<unsigned char>(p[1]) == 0xBF &&
                  (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF)))) {
                p += 3;
                continue;
            }
            return p;
        }
    }

    // A name: a letter or '_', then letters, digits and "_-.:". Null when
    // none starts at p.
    static char* ReadName(char* p, std::uint32_t& nLength)
    {
        if (!IsNameStart(static_cast<unsigned char>(*p)))
            return nullptr;
        char* start = p;
        while (IsNameChar(static_cast<unsigned char>(*p)))
            ++p;
        nLength = static_cast<std::uint32_t>(p - start);
        return p;
    }

    // A name at p, read after the name nAfter, entered in the table of
    // names; nName receives its number. The name that followed nAfter last
    // is matched in the text straight away, any other read and looked up.
    // Null when no name starts at p.
    char* ReadName(char* p, std::uint32_t nAfter, std::uint32_t& nLength, std::uint32_t& nName)
    {
        const std::uint32_t hint = m_pNames->Hint(nAfter);
        if (const char* end = m_pNames->Match(hint, p)) {
            nLength = static_cast<std::uint32_t>(end - p);
            nName = hint;
            return p + nLength;
        }
        char* start = p;
        p = ReadName(p, nLength);
        if (p != nullptr)
            nName = m_pNames->Intern(start, nLength, nAfter);
        return p;
    }

    // A reference at p ('&'): its bytes written at out. Null for a numeric
    // reference that is malformed.
    char* ReadReference(char* p, char*& out) const
    {
        if (p[1] == '#' && p[2] != 0) {
            const bool hex = p[2] == 'x';
            if (hex && p[3] == 0)
                return nullptr;
            const char* end = strchr(p + (hex ? 3 : 2), ';');
            if (end == nullptr)
                return nullptr;
            std::uint32_t code = 0, mult = 1;
            for (const char* q = end - 1; *q != (hex ? 'x' : '#'); --q) {
                int digit;
                if (*q >= '0' && *q <= '9')
                    digit = *q - '0';
                else if (hex && *q >= 'a' && *q <= 'f')
                    digit = *q - 'a' + 10;
                else if (hex && *q >= 'A' && *q <= 'F')
                    digit = *q - 'A' + 10;
                else
                    return nullptr;
                code += mult * static_cast<std::uint32_t>(digit);
                mult *= hex ? 16 : 10;
            }
            if (m_bUtf8)
                out = PutUtf8(code, out);
            else
                *out++ = static_cast<char>(code);
            return p + (end - p) + 1;
        }
        for (const NamedReference& named : NAMED_REFERENCES) {
            if (strncmp(named.pszText, p, named.nLength) == 0) {
                *out++ = named.ch;
                return p + named.nLength;
            }
        }
        // Not a reference: the '&' is dropped, what follows read as text.
        return p + 1;
    }

    // One character at p to out, CR LF and a lone CR as LF (a text parsed
    // in place has had its line ends made LF before); returns past it.
    static char* CopyChar(char* p, char*& out)
    {
        if (*p != '\r') {
            *out++ = *p;
            return p + 1;
        }
        *out++ = '\n';
        return p[1] == '\n' ? p + 2 : p + 1;
    }

    // Copies the characters from p to pStop, which are no zero, to out, in
    // the values' buffer, which has room for sixteen bytes past any of them.
    // (Sixteen bytes at a time as long as they are on the page of pStop,
    // which the text holds.)
    static void CopyRun(const char* p, const char* pStop, char* out)
    {
        const std::uintptr_t lastByte = reinterpret_cast<std::uintptr_t>(pStop) | (PAGE - 1);
        for (; p < pStop; p += 16, out += 16) {
            if (reinterpret_cast<std::uintptr_t>(p) + 15 > lastByte) {
                memcpy(out, p, static_cast<size_t>(pStop - p));
                return;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        }
    }

    // Decodes the characters from p up to the end character (or the end of
    // the text) from out on, which is p itself or behind it, or the values'
    // buffer. Returns where it stopped, null for a malformed reference.
    char* Decode(char* p, char end, char*& out)
    {
        const unsigned char* plain = m_bUtf8 ? PLAIN_UTF8 : PLAIN;
        for (;;) {
            // Most characters are copied as they stand, a run of them at once
            // (or left where they are, in a text decoded over itself).
            // (a short run is looked at byte by byte, a longer one by blocks)
            char* stop = p;
            for (int i = 0; i < SHORT_RUN && plain[static_cast<unsigned char>(*stop)] && *stop != end; ++i)
                ++stop;
            if (plain[static_cast<unsigned char>(*stop)] && *stop != end)
                stop = const_cast<char*>(FindValueStop(stop, end, m_bUtf8));
            if (m_pValues != nullptr)
                CopyRun(p, stop, out);
            else if (out != p)
                memmove(out, p, static_cast<size_t>(stop - p));
            out += stop - p;
            p = stop;
            if (*p == 0 || *p == end)
                return p;
            if (m_bUtf8 && PLAIN_UTF8[static_cast<unsigned char>(*p)]) {
                // a byte from 0x80 on that starts no sequence
                *out++ = *p++;
                continue;
            }
            const int length = m_bUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*p)) : 1;
            if (length == 1) {
                if (*p == '&') {
                    m_bReference = true;
                    p = ReadReference(p, out);
                    if (p == nullptr)
                        return nullptr;
                } else {
                    p = CopyChar(p, out);
                }
                continue;
            }
            // A sequence is taken whole, whatever its bytes are; one cut
            // short by the end of the text ends it.
            for (int i = 0; i < length; ++i) {
                if (*p == 0)
                    return p;
                p = CopyChar(p, out);
            }
        }
    }

    // Where p stands among the values (the text itself when parsed in
    // place; ParseText and ParseValuesOf keep it within MAX_TEXT).
    std::uint32_t Offset(const char* p) const { return static_cast<std::uint32_t>(p - m_pBase); }

    // An attribute from p on, the nPlace-th of its element; null when it is
    // malformed or the text ends right after it. nNameLength receives the
    // length of its name.
    char* ReadAttribute(char* p, size_t nPlace, Attr& attr, std::uint32_t& nNameLength)
    {
        p = SkipWhite(p);
        char* name = p;
        std::uint32_t& nameLength = nNameLength;
        m_bUnkept = false;
        if (m_pNames != nullptr) {
            p = ReadName(p, nPlace == 0 ? m_nElementName : m_nAttributeName, nameLength, m_nAttributeName);
            if (p == nullptr || *p == 0)
                return nullptr;
            attr.nName = m_pNames->Offset(m_nAttributeName);
        } else {
            p = ReadName(p, nameLength);
            if (p == nullptr || *p == 0)
                return nullptr;
            attr.nName = Offset(name);
        }
        p = SkipWhite(p);
        if (*p != '=')
            return nullptr;
        p = SkipWhite(p + 1);
        if (*p == 0)
            return nullptr;
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            char* out = m_pValues != nullptr ? m_pValues : p;
            char* const value = out;
            attr.nValue = Offset(value);
            if (m_pValues == nullptr)
                ClaimHexValue(p, attr);
            else if (std::find(m_hexNumbers.begin(), m_hexNumbers.end(), m_nAttributeName) !=
                     m_hexNumbers.end())
                p = TakeHexValue(p, quote, attr.nValue);
            m_bReference = false;
            p = Decode(p, quote, out);
            if (p == nullptr || *p == 0 || p[1] == 0)
                return nullptr;
            const auto length = static_cast<std::uint32_t>(out - value);
            if (m_pValues != nullptr && IsDefault(value, length)) {
                // the next value is written over it
                m_bUnkept = true;
                return p + 1;
            }
            // only a reference decodes to a zero
            if (m_bReference && memchr(value, 0, length) != nullptr) {
                attr.nName |= ZERO_INSIDE;
                m_tree.m_zeroLengths.emplace_back(attr.nValue, length);
            }
            *out = 0;
            if (m_pValues != nullptr)
                m_pValues = out + 1;
            return p + 1;
        }
        // Unquoted: taken as it stands, up to a blank or the tag's end.
        char* start = p;
        while (*p != 0 && !IsWhite(*p) && *p != '/' && *p != '>') {
            if (*p == '"' || *p == '\'')
                return nullptr;
            ++p;
        }
        attr.nValue = static_cast<std::uint32_t>(m_tree.m_rawValues.size()) | RAW_VALUE;
        m_tree.m_rawValues.emplace_back(start, p);
        return p;
    }

    // Whether the decoded value of the attribute just named is the one given
    // as the default of that attribute of the element being read.
    bool IsDefault(const char* pValue, std::uint32_t nLength) const
    {
        if (m_nAttributeName >= m_firstDefault.size())
            return false;
        for (std::int32_t i = m_firstDefault[m_nAttributeName]; i >= 0; i = m_defaults[i].nNext) {
            const Default& value = m_defaults[i];
            if (value.nElement == m_nElementName && value.nLength == nLength &&
                memcmp(value.pszValue, pValue, nLength) == 0)
                return true;
        }
        return false;
    }

    // Whether the attribute just read names one the element being read had
    // already, by the names' numbers.
    bool RepeatsName()
    {
        if (m_nAttributeName >= m_nameStamps.size())
            m_nameStamps.resize(m_pNames->Count(), 0);
        if (m_nameStamps[m_nAttributeName] == m_nStamp)
            return true;
        m_nameStamps[m_nAttributeName] = m_nStamp;
        return false;
    }

    // A quoted value at p of nothing but hex digits, read for one of the hex
    // names when the text is left as it is: its bytes go to a buffer of
    // their own and the value reads as empty text. Returns the quote that
    // ends it, or p for any other value.
    char* TakeHexValue(char* p, char quote, std::uint32_t nValue)
    {
        char* end = p;
        while (IsHexDigit(*end))
            ++end;
        if (*end != quote || end == p)
            return p;
        m_tree.m_hexValues.push_back({nValue, DecodeHexDigits(p, static_cast<size_t>(end - p))});
        m_takenHex.push_back(p);
        return end;
    }

    // A value left out of the text is claimed by the quoted value that
    // starts where it stood, which must be that of an attribute of one of
    // the hex names; one that the reading has passed stood elsewhere.
    void ClaimHexValue(const char* pValue, const Attr& attr)
    {
        const std::vector<HexValue>& values = m_tree.m_hexValues;
        if (m_nNextHex == values.size())
            return;
        const auto at = static_cast<size_t>(pValue - m_tree.m_text.data());
        while (m_nNextHex < values.size() && values[m_nNextHex].nOffset < at) {
            m_bHexMissed = true;
            ++m_nNextHex;
        }
        if (m_nNextHex < values.size() && values[m_nNextHex].nOffset == at) {
            if (!IsOneOf(m_tree.NameOf(attr), m_tree.NameLength(attr), m_hexNames))
                m_bHexMissed = true;
            ++m_nNextHex;
        }
    }

    // A declaration; at the top level its encoding (UTF-8 when it names
    // none) sets how numeric references are decoded from then on. Null when
    // it is cut short.
    char* ReadDeclaration(char* p, bool bTop)
    {
        std::string encoding;
        char* end = nullptr;
        p += 5;
        m_nElementName = UINT32_MAX;
        while (p != nullptr && *p != 0) {
            if (*p == '>') {
                end = p + 1;
                break;
            }
            p = SkipWhite(p);
            const bool named = StartsWithNoCase(p, "encoding");
            if (*p != 0 && (named || StartsWithNoCase(p, "version") || StartsWithNoCase(p, "standalone"))) {
                Attr attr = {};
                std::uint32_t nameLength = 0;
                p = ReadAttribute(p, 0, attr, nameLength);
                if (named && p != nullptr)
                    encoding.assign(m_tree.ValueOf(attr), m_tree.ValueLength(attr));
            } else {
                while (*p != 0 && *p != '>' && !IsWhite(*p))
                    ++p;
            }
        }
        if (bTop && !m_bEncodingKnown) {
            m_bUtf8 = encoding.empty() || StartsWithNoCase(encoding.c_str(), "UTF-8") ||
                      StartsWithNoCase(encoding.c_str(), "UTF8");
            m_bEncodingKnown = true;
        }
        return end;
    }

    // A node that is no element, at p; null when a declaration or CDATA
    // section is cut short.
    char* SkipNonElement(char* p, bool bTop)
    {
        switch (Identify(p)) {
        case Kind::Declaration:
            return ReadDeclaration(p, bTop);
        case Kind::Comment:
            return SkipComment(p);
        case Kind::CData:
            return SkipCData(p);
        default:
            return SkipUnknown(p);
        }
    }

    static char* SkipComment(char* p)
    {
        p += 4;
        while (*p != 0 && !StartsWith(p, "-->"))
            ++p;
        return *p != 0 ? p + 3 : p;
    }

    static char* SkipCData(char* p)
    {
        p += 9;
        while (*p != 0 && !StartsWith(p, "]]>"))
            ++p;
        if (*p == 0 || p[3] == 0)
            return nullptr;
        return p + 3;
    }

    static char* SkipUnknown(char* p)
    {
        ++p;
        while (*p != 0 && *p != '>')
            ++p;
        return *p == '>' ? p + 1 : p;
    }

    // Text between tags, checked for malformed references; returns the '<'
    // that ends it, null when none does. It is decoded over itself, or, in
    // a text left as it is, where the next value will go (it cannot outgrow
    // what the text has left).
    char* SkipText(char* p)
    {
        char* out = m_pValues != nullptr ? m_pValues : p;
        p = Decode(p, '<', out);
        return p != nullptr && *p == '<' && p[1] != 0 ? p : nullptr;
    }

    struct Open {
        std::int32_t nIndex;
        std::int32_t nLastChild;
    };

    // Enters the element whose start tag is at p under the innermost open
    // one; returns past the tag, null when it is malformed. bEmpty: the tag
    // closed itself.
    char* ReadStartTag(char* p, bool& bEmpty)
    {
        p = SkipWhite(p + 1);
        Element element;
        element.m_pTree = &m_tree;
        element.m_pszName = p;
        p = m_pNames != nullptr ? ReadName(p, NameTable::NONE, element.m_nNameLength, m_nElementName)
                                : ReadName(p, element.m_nNameLength);
        if (p == nullptr || *p == 0)
            return nullptr;
        if (m_pNames != nullptr) {
            m_elementNames.push_back(m_nElementName);
            if (++m_nStamp == 0) {
                // a stamp seen before would stand for an element read long ago
                m_nameStamps.assign(m_nameStamps.size(), 0);
                m_nStamp = 1;
            }
        }
        element.m_nFirstAttribute = static_cast<std::uint32_t>(m_tree.m_attributes.size());
        for (;;) {
            p = SkipWhite(p);
            if (*p == 0)
                return nullptr;
            if (*p == '/') {
                if (p[1] != '>')
                    return nullptr;
                p += 2;
                bEmpty = true;
                break;
            }
            if (*p == '>') {
                ++p;
                bEmpty = false;
                break;
            }
            Attr attr = {};
            std::uint32_t nameLength = 0;
            p = ReadAttribute(p, m_tree.m_attributes.size() - element.m_nFirstAttribute, attr, nameLength);
            if (p == nullptr || *p == 0)
                return nullptr;
            // A repeated attribute makes the text malformed.
            if (m_pNames != nullptr ? RepeatsName()
                                    : !m_names.Add(m_tree, element.m_nFirstAttribute, attr, nameLength))
                return nullptr;
            if (!m_bUnkept)
                m_tree.m_attributes.push_back(attr);
        }
        // An element that closes itself adds no level.
        if (!bEmpty && m_open.size() >= MAX_XML_NESTING) {
            m_tree.m_bTooDeep = true;
            return nullptr;
        }
        element.m_nAttributes =
            static_cast<std::uint32_t>(m_tree.m_attributes.size()) - element.m_nFirstAttribute;
        const auto index = static_cast<std::int32_t>(m_tree.m_elements.size());
        if (m_open.empty()) {
            if (m_nLastTop >= 0)
                m_tree.m_elements[m_nLastTop].m_nNextSibling = index;
            else
                m_tree.m_nFirstTop = index;
            m_nLastTop = index;
        } else {
            Open& parent = m_open.back();
            element.m_nParent = parent.nIndex;
            if (parent.nLastChild >= 0)
                m_tree.m_elements[parent.nLastChild].m_nNextSibling = index;
            else
                m_tree.m_elements[parent.nIndex].m_nFirstChild = index;
            parent.nLastChild = index;
        }
        m_tree.m_elements.push_back(element);
        if (!bEmpty)
            m_open.push_back({index, -1});
        return p;
    }

    // The element at p with everything inside it; returns past its end tag,
    // null when it is malformed.
    char* ReadElement(char* p)
    {
        bool empty = false;
        p = ReadStartTag(p, empty);
        while (p != nullptr && !m_open.empty()) {
            p = SkipWhite(p);
            if (*p == 0)
                return nullptr;
            if (*p != '<') {
                p = SkipText(p);
                continue;
            }
            if (p[1] == '/') {
                const Element& open = m_tree.m_elements[m_open.back().nIndex];
                if (strncmp(p + 2, open.m_pszName, open.m_nNameLength) != 0)
                    return nullptr;
                p = SkipWhite(p + 2 + open.m_nNameLength);
                if (*p != '>')
                    return nullptr;
                ++p;
                m_open.pop_back();
                continue;
            }
            p = Identify(p) == Kind::Element ? ReadStartTag(p, empty) : SkipNonElement(p, false);
        }
        return p;
    }

    CMapXmlTree& m_tree;
    AttributeNames m_names;
    std::initializer_list<const char*> m_hexNames;
    char* const m_pBase;                         // where the values' offsets count from
    char* m_pValues = nullptr;                   // where the next value goes, in a text left as it is
    NameTable* m_pNames = nullptr;               // the names of a text left as it is
    std::vector<std::uint32_t> m_elementNames;   // each element's name's number in the table
    std::uint32_t m_nElementName = UINT32_MAX;   // the number of the name of the element being read
    std::uint32_t m_nAttributeName = UINT32_MAX; // and of its attribute just read
    bool m_bUnkept = false;                      // that attribute had its default value
    // The stamp of the element that last had an attribute of each name.
    std::vector<std::uint32_t> m_nameStamps;
    std::uint32_t m_nStamp = 0;
    // The values not kept, chained by the number of their attribute's name.
    struct Default {
        std::uint32_t nElement;
        const char* pszValue;
        size_t nLength;
        std::int32_t nNext;
    };
    std::vector<Default> m_defaults;
    std::vector<std::uint32_t> m_hexNumbers; // the numbers of the hex names, in a text left as it is
    std::vector<std::int32_t> m_firstDefault;
    std::vector<const char*> m_takenHex; // where the hex values taken stood in the text
    size_t m_nNextHex = 0;               // the first value left out that no attribute has claimed yet
    bool m_bHexMissed = false;
    bool m_bUtf8 = false;
    bool m_bEncodingKnown = false;
    bool m_bReference = false; // a reference was decoded since this was cleared
    std::vector<Open> m_open;
    std::int32_t m_nLastTop = -1;
};

bool CMapXmlTree::ParseValuesOf(const char* pText, size_t nLength,
                                std::initializer_list<const char*> hexNames,
                                const std::vector<DefaultValue>& defaults)
{
    if (!ReserveRecords(pText, nLength))
        return false;
    try {
        // As large as the text, of which only the values' pages are written.
        m_values.reset(new char[nLength + 1 + RUN_ROOM]);
        m_bNamesApart = true;
        NameTable names(m_names);
        Parser parser(*this, hexNames, m_values.get(), names, defaults);
        // The parser writes nothing into the text it reads here.
        if (parser.Run(const_cast<char*>(pText))) {
            m_nValues = parser.FinishValues();
            if (parser.HexValuesTakenAll(pText, nLength))
                return true;
            Clear();
            return Parse(std::string(pText, nLength));
        }
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}

bool CMapXmlTree::ParseText(std::initializer_list<const char*> hexNames, bool& bHexPlaced)
{
    if (!ReserveRecords(m_text.data(), m_text.size())) {
        Clear();
        return false;
    }
    try {
        Parser parser(*this, hexNames);
        const bool parsed = !m_text.empty() && parser.Run(&m_text[0]);
        bHexPlaced = !parser.HexValueMisplaced(parsed);
        if (parsed && bHexPlaced)
            return true;
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}
