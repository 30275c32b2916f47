// The parser of CMapXmlTree: the text read in one pass into the tree's
// element and attribute records.
#include "document/CMapXmlTree.h"

#include "document/CMapXmlTreeAttributeNames.h"
#include "document/CMapXmlTreeNameTable.h"
#include "document/CTextCodec.h"
#include "document/ImportLimits.h"
#include "document/XmlTreeScan.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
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

// One pass over the text; elements are entered as their start tags are read,
// the open ones kept on a stack instead of the call stack.
class CMapXmlTree::Parser {
public:
    Parser(CMapXmlTree& tree, std::initializer_list<const char*> hexNames)
        : m_tree(tree), m_hexNames(hexNames), m_pBase(tree.Text()), m_piece(Whole(tree, nullptr))
    {
    }

    // What of the tree's records and values a parse fills, and where it
    // starts and stops: the whole text, or a piece of it parsed beside the
    // others.
    struct Piece {
        std::uint32_t nFirstElement;
        std::uint32_t nElementsEnd;
        std::uint32_t nFirstAttribute;
        std::uint32_t nAttributesEnd;
        char* pValues; // where its values go
        // Added to the numbers of its names' places in its table: where the
        // table will stand in the tree's names.
        std::uint32_t nNameBase;
        // Where the parse stops, at the head of its loop over an element's
        // content (the next piece's start), or null: at the text's end.
        const char* pStop;
        // A piece after the first: it starts inside elements at a depth it
        // does not know. Its elements whose parents are outside it, and the
        // end tags of those parents, wait for the pieces before it (Join).
        bool bInside;
    };
    static Piece Whole(const CMapXmlTree& tree, char* pValues)
    {
        return {0,       static_cast<std::uint32_t>(tree.m_elements.size()),
                0,       static_cast<std::uint32_t>(tree.m_attributes.size()),
                pValues, 0,
                nullptr, false};
    }

    // A parse that leaves the text as it is (it may be read-only): the
    // decoded values are written from the piece's pValues on, their offsets
    // counted from pBase, the names entered in the table. Values written
    // there never outgrow the text they come from. An attribute given in
    // defaults with its value is read and checked but not kept.
    Parser(CMapXmlTree& tree, std::initializer_list<const char*> hexNames, char* pBase, NameTable& names,
           const std::vector<DefaultValue>& defaults, const Piece& piece)
        : m_tree(tree), m_hexNames(hexNames), m_pBase(pBase), m_pValues(piece.pValues), m_pNames(&names),
          m_piece(piece)
    {
        // one for each element there can be, as the elements' records
        m_elementNames.reserve(piece.nElementsEnd - piece.nFirstElement);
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

    // Once a parse that left the text as it was has run and the tree's
    // names hold its table's: where its values end, and its elements' names
    // pointed into the names.
    size_t FinishValues()
    {
        for (size_t i = 0; i < m_elementNames.size(); ++i)
            m_tree.m_elements[m_piece.nFirstElement + i].m_pszName =
                m_tree.m_names.data() + m_piece.nNameBase + m_pNames->Offset(m_elementNames[i]);
        return static_cast<size_t>(m_pValues - m_pBase);
    }

    // Once the whole text was parsed: the records' room it did not fill let go.
    void TrimRecords()
    {
        m_tree.m_elements.resize(m_nElement);
        m_tree.m_attributes.resize(m_nAttribute);
    }

    bool Run(char* p) { return Begin(p) && Continue(); }

    // The start of a text: its byte-order mark and what stands at the top
    // level before its first element (a declaration there sets how numeric
    // references decode). False when the text is empty.
    bool Begin(char* p)
    {
        if (*p == 0)
            return false;
        if (StartsWith(p, "\xEF\xBB\xBF")) {
            m_bUtf8 = true;
            m_bEncodingKnown = true;
        }
        p = SkipWhite(p);
        while (*p == '<' && Identify(p) != Kind::Element) {
            m_bAny = true;
            // A declaration or CDATA section cut short ends the document
            // without an error.
            p = SkipNonElement(p, true);
            if (p == nullptr)
                break;
            p = SkipWhite(p);
        }
        m_pAt = p;
        return true;
    }

    // The rest of the text from where Begin left it; false when it is
    // refused. A parse that has a stop ends there when it stands inside an
    // element (StoppedAt), or where its reading at the top level passed it.
    bool Continue()
    {
        char* p = m_pAt;
        while (p != nullptr && *p == '<' && !Stopped(p)) {
            m_bAny = true;
            if (Identify(p) == Kind::Element) {
                p = ReadElement(p);
                if (p == nullptr)
                    return false;
                if (m_pStoppedAt != nullptr)
                    return true;
            } else {
                p = SkipNonElement(p, true);
            }
            if (p == nullptr)
                break;
            p = SkipWhite(p);
        }
        return m_bAny;
    }

    // A piece after the first, read from its start up to its stop (or the
    // text's end) with the encoding the first piece's start set; false when
    // it is refused there.
    bool ReadPiece(char* p, const Parser& first)
    {
        m_bUtf8 = first.m_bUtf8;
        m_bEncodingKnown = true;
        return ReadContent(p) != nullptr;
    }

    // Where the parse stopped: its stop, or the text's end for a piece that
    // runs to it (null: at neither).
    const char* StoppedAt() const { return m_pStoppedAt; }
    bool AllClosed() const { return m_open.empty(); }

    // Takes the piece that starts where this parse (of the first piece and
    // those joined to it) was to stop on after it, as the parse of the text
    // up to the piece's end would read it: its elements whose parents stand
    // before it entered under the elements open here, its end tags of those
    // checked and the elements closed, the elements it leaves open left
    // open. False when it does not join so: this parse did not stop at the
    // piece's start, the piece goes too deep from there, an end tag does not
    // match, or the document's element ends before the piece's last end tag
    // or with more than blanks after it.
    bool Join(Parser& piece, bool bLast)
    {
        if (m_pStoppedAt == nullptr || m_pStoppedAt != m_piece.pStop ||
            static_cast<std::int64_t>(m_open.size()) + piece.m_nRise >= MAX_XML_NESTING)
            return false;
        for (size_t i = 0; i < piece.m_events.size(); ++i) {
            if (m_open.empty())
                return false;
            const Event& event = piece.m_events[i];
            if (event.pEndTag == nullptr) {
                Link(m_open.back(), event.nElement);
                continue;
            }
            char* after =
                ReadEndTag(const_cast<char*>(event.pEndTag), m_tree.m_elements[m_open.back().nIndex]);
            if (after == nullptr)
                return false;
            m_open.pop_back();
            if (m_open.empty() && (!bLast || i + 1 != piece.m_events.size() || *SkipWhite(after) != 0))
                return false;
        }
        m_open.insert(m_open.end(), piece.m_open.begin(), piece.m_open.end());
        m_pStoppedAt = piece.m_pStoppedAt;
        m_piece.pStop = piece.m_piece.pStop;
        m_tree.m_zeroLengths.insert(m_tree.m_zeroLengths.end(), piece.m_zeroLengths.begin(),
                                    piece.m_zeroLengths.end());
        for (HexValue& value : piece.m_hexValues)
            m_tree.m_hexValues.push_back(std::move(value));
        m_takenHex.insert(m_takenHex.end(), piece.m_takenHex.begin(), piece.m_takenHex.end());
        return true;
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

    // Whether p is at or past the parse's stop.
    bool Stopped(const char* p) const { return reinterpret_cast<std::uintptr_t>(p) >= m_nStop; }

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
            // A piece's values stay in its room: past its stop the parse is
            // not where the piece's cut supposed it was, and is refused.
            if (reinterpret_cast<std::uintptr_t>(stop) > m_nStop)
                return nullptr;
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
            attr.nName = m_piece.nNameBase + m_pNames->Offset(m_nAttributeName);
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
            bool hex = false;
            if (m_pValues == nullptr)
                ClaimHexValue(p, attr);
            else if (std::find(m_hexNumbers.begin(), m_hexNumbers.end(), m_nAttributeName) !=
                     m_hexNumbers.end()) {
                hex = true;
                p = TakeHexValue(p, quote, attr.nValue);
            }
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
                ZeroLengths().emplace_back(attr.nValue, length);
            } else if (m_pValues != nullptr && !hex && SharesLastValue(value, length, attr.nValue)) {
                // the next value is written over it
                return p + 1;
            }
            *out = 0;
            if (m_pValues != nullptr)
                m_pValues = out + 1;
            return p + 1;
        }
        // Unquoted: taken as it stands, up to a blank or the tag's end. (A
        // piece after the first leaves these to the parse at once: the
        // tree's list of them is in text order.)
        if (m_piece.bInside)
            return nullptr;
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

    // Whether the value just decoded at pValue is the one the attribute's
    // name had last, kept once for both: nValue then receives that one's
    // place. Else it is the one the name has last from now on. (A map's
    // topics mostly repeat their colours and font, and each value kept is
    // fresh memory written.) A value that starts with a hex digit is never
    // shared: DecodeHex writes its bytes over it.
    bool SharesLastValue(const char* pValue, std::uint32_t nLength, std::uint32_t& nValue)
    {
        if (nLength == 0 || CTextCodec::HexDigitValue(pValue[0]) <= 15)
            return false;
        if (m_nAttributeName >= m_lastValues.size())
            m_lastValues.resize(m_nAttributeName + 1, {0, 0});
        std::pair<std::uint32_t, std::uint32_t>& last = m_lastValues[m_nAttributeName];
        if (last.second == nLength && memcmp(m_pBase + last.first, pValue, nLength) == 0) {
            nValue = last.first;
            return true;
        }
        last = {Offset(pValue), nLength};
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
        HexValues().push_back({nValue, DecodeHexDigits(p, static_cast<size_t>(end - p))});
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
                if (named && bTop && p != nullptr)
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
    // one; returns past the tag, null when it is malformed (or the records'
    // room is full: only a piece cut where no element starts fills it).
    // bEmpty: the tag closed itself.
    char* ReadStartTag(char* p, bool& bEmpty)
    {
        if (m_nElement == m_piece.nElementsEnd)
            return nullptr;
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
        element.m_nFirstAttribute = m_nAttribute;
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
            p = ReadAttribute(p, m_nAttribute - element.m_nFirstAttribute, attr, nameLength);
            if (p == nullptr || *p == 0)
                return nullptr;
            // A repeated attribute makes the text malformed.
            if (m_pNames != nullptr
                    ? RepeatsName()
                    : !m_names.Add(m_tree, element.m_nFirstAttribute, m_nAttribute, attr, nameLength))
                return nullptr;
            if (!m_bUnkept) {
                if (m_nAttribute == m_piece.nAttributesEnd)
                    return nullptr;
                m_tree.m_attributes[m_nAttribute++] = attr;
            }
        }
        // An element that closes itself adds no level.
        if (!bEmpty) {
            if (m_open.size() >= MAX_XML_NESTING) {
                // (a piece's depth is told when it is joined)
                if (!m_piece.bInside)
                    m_tree.m_bTooDeep = true;
                return nullptr;
            }
            m_nRise = std::max(m_nRise, static_cast<std::int64_t>(m_open.size()) - m_nClosedOutside);
        }
        element.m_nAttributes = m_nAttribute - element.m_nFirstAttribute;
        const auto index = static_cast<std::int32_t>(m_nElement);
        m_tree.m_elements[m_nElement++] = element;
        if (!m_open.empty()) {
            Link(m_open.back(), index);
        } else if (m_piece.bInside) {
            m_events.push_back({index, nullptr});
        } else {
            if (m_nLastTop >= 0)
                m_tree.m_elements[m_nLastTop].m_nNextSibling = index;
            else
                m_tree.m_nFirstTop = index;
            m_nLastTop = index;
        }
        if (!bEmpty)
            m_open.push_back({index, -1});
        return p;
    }

    // Enters the element at the index as the last child of the open one.
    void Link(Open& parent, std::int32_t nIndex)
    {
        m_tree.m_elements[nIndex].m_nParent = parent.nIndex;
        if (parent.nLastChild >= 0)
            m_tree.m_elements[parent.nLastChild].m_nNextSibling = nIndex;
        else
            m_tree.m_elements[parent.nIndex].m_nFirstChild = nIndex;
        parent.nLastChild = nIndex;
    }

    // The end tag at p of the open element; returns past it, null when it
    // is not that element's.
    char* ReadEndTag(char* p, const Element& open)
    {
        if (strncmp(p + 2, open.m_pszName, open.m_nNameLength) != 0)
            return nullptr;
        p = SkipWhite(p + 2 + open.m_nNameLength);
        return *p == '>' ? p + 1 : nullptr;
    }

    // The end tag at p in a piece after the first of an element that stands
    // before the piece: kept to be checked when the piece is joined. The
    // piece goes on after the tag's first '>', which ends it if it is right.
    char* ReadEndTagOutside(char* p)
    {
        m_events.push_back({-1, p});
        ++m_nClosedOutside;
        char* end = strchr(p, '>');
        return end != nullptr ? end + 1 : nullptr;
    }

    // The element at p with everything inside it; returns past its end tag,
    // null when it is malformed.
    char* ReadElement(char* p)
    {
        bool empty = false;
        return ReadContent(ReadStartTag(p, empty));
    }

    // What stands from p on inside the open elements, up to the end tag of
    // the outermost one; returns past it, null when it is malformed. A parse
    // with a stop ends at it instead when its loop comes to it (or passes
    // it); a piece after the first reads up to that or the text's end, with
    // no open element at its start.
    char* ReadContent(char* p)
    {
        bool empty = false;
        while (p != nullptr && (m_piece.bInside || !m_open.empty())) {
            p = SkipWhite(p);
            if (Stopped(p) || (m_piece.bInside && *p == 0)) {
                m_pStoppedAt = p;
                return p;
            }
            if (*p == 0)
                return nullptr;
            if (*p != '<') {
                p = SkipText(p);
                continue;
            }
            if (p[1] == '/') {
                if (m_open.empty()) {
                    p = ReadEndTagOutside(p);
                } else {
                    p = ReadEndTag(p, m_tree.m_elements[m_open.back().nIndex]);
                    if (p != nullptr)
                        m_open.pop_back();
                }
                continue;
            }
            p = Identify(p) == Kind::Element ? ReadStartTag(p, empty) : SkipNonElement(p, false);
        }
        return p;
    }

    // Where a piece after the first keeps what the tree keeps in text order,
    // until it is joined.
    std::vector<std::pair<std::uint32_t, std::uint32_t>>& ZeroLengths()
    {
        return m_piece.bInside ? m_zeroLengths : m_tree.m_zeroLengths;
    }
    std::vector<HexValue>& HexValues() { return m_piece.bInside ? m_hexValues : m_tree.m_hexValues; }

    CMapXmlTree& m_tree;
    AttributeNames m_names;
    std::initializer_list<const char*> m_hexNames;
    char* const m_pBase;           // where the values' offsets count from
    char* m_pValues = nullptr;     // where the next value goes, in a text left as it is
    NameTable* m_pNames = nullptr; // the names of a text left as it is
    Piece m_piece;
    std::uintptr_t m_nStop =
        m_piece.pStop != nullptr ? reinterpret_cast<std::uintptr_t>(m_piece.pStop) : UINTPTR_MAX;
    // The next element's and attribute's places in the records.
    std::uint32_t m_nElement = m_piece.nFirstElement;
    std::uint32_t m_nAttribute = m_piece.nFirstAttribute;
    // A piece's elements whose parents stand before it (pEndTag null) and
    // its end tags of such parents, in text order, until it is joined.
    struct Event {
        std::int32_t nElement;
        const char* pEndTag;
    };
    std::vector<Event> m_events;
    std::uint32_t m_nClosedOutside = 0; // the end tags among them so far
    // The most the elements open in the piece outnumbered those it closed
    // outside, before an element was opened: how far it went deeper than
    // where it starts.
    std::int64_t m_nRise = INT64_MIN;
    const char* m_pStoppedAt = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_zeroLengths; // a piece's, until it is joined
    std::vector<HexValue> m_hexValues;                                  // the same
    char* m_pAt = nullptr;                                              // where Begin left the text
    bool m_bAny = false;                                                // the text has a node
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
    // By the number of an attribute's name: the place and length of the
    // value it had last, in a text left as it is (a length of 0: none).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_lastValues;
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
    ValuesRead read = ValuesRead::Refused;
    try {
        read = ParseValuesInPieces(pText, nLength, hexNames, defaults);
        if (read == ValuesRead::NotInPieces) {
            Clear();
            m_bTooDeep = false;
            read = ParseValuesAtOnce(pText, nLength, hexNames, defaults);
        }
    } catch (const std::bad_alloc&) {
        read = ValuesRead::Refused;
    }
    if (read == ValuesRead::Parsed)
        return true;
    Clear();
    // A value taken as a picture's stood inside a comment, another value or
    // the like: the whole text is copied and parsed as it stands.
    return read == ValuesRead::HexElsewhere && Parse(std::string(pText, nLength));
}

CMapXmlTree::ValuesRead CMapXmlTree::ParseValuesAtOnce(const char* pText, size_t nLength,
                                                       std::initializer_list<const char*> hexNames,
                                                       const std::vector<DefaultValue>& defaults)
{
    if (!ReserveRecords(pText, nLength, m_bHeldZero) || m_bHeldZero)
        return ValuesRead::Refused;
    // As large as the text, of which only the values' pages are written.
    m_values.reset(new char[nLength + 1 + RUN_ROOM]);
    m_bNamesApart = true;
    NameTable names(m_names);
    Parser parser(*this, hexNames, m_values.get(), names, defaults, Parser::Whole(*this, m_values.get()));
    // The parser writes nothing into the text it reads here.
    if (!parser.Run(const_cast<char*>(pText)))
        return ValuesRead::Refused;
    parser.TrimRecords();
    m_nValues = parser.FinishValues();
    return parser.HexValuesTakenAll(pText, nLength) ? ValuesRead::Parsed : ValuesRead::HexElsewhere;
}

namespace {

// The room between two pieces' values: a piece's decoding copies blocks of
// sixteen bytes, which may reach that far past its last value's end, and its
// last character may end a few bytes past the piece.
const size_t PIECE_GAP = 32;
// The room of a piece's names among the tree's: a piece whose names take
// more is read with the whole text at once.
const std::uint32_t PIECE_NAMES = 16384;

// For every i below nCount side by side, first(i) and then, once between()
// has run on the caller's thread after every first(i) and said yes,
// second(i): 0 on the caller's thread, the others on threads of their own,
// started once for both steps (a thread takes milliseconds to start under
// Wine). False when the system starts too few threads (nothing runs then)
// or between says no. None of the three may throw.
template <typename First, typename Between, typename Second>
bool RunInTwoSteps(size_t nCount, const First& first, const Between& between, const Second& second)
{
    std::mutex mutex;
    std::condition_variable wake;
    size_t done = 0;
    int go = -1; // until between has run; then 1 or 0
    const auto work = [&](size_t i) {
        first(i);
        std::unique_lock<std::mutex> lock(mutex);
        ++done;
        wake.notify_all();
        wake.wait(lock, [&go] { return go >= 0; });
        lock.unlock();
        if (go == 1)
            second(i);
    };
    std::vector<std::thread> threads;
    try {
        threads.reserve(nCount - 1);
        for (size_t i = 1; i < nCount; ++i)
            threads.emplace_back(work, i);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    bool yes = false;
    if (threads.size() == nCount - 1) {
        first(0);
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return done == nCount - 1; });
        lock.unlock();
        yes = between();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        go = yes ? 1 : 0;
    }
    wake.notify_all();
    if (yes)
        second(0);
    for (std::thread& thread : threads)
        thread.join();
    return yes;
}

// Where a piece may start from pFrom on, before pTo: an element's start tag
// after the end of a tag and blanks, as the map's writer puts each element
// on a line of its own. Null when there is none. (Whether the parse of the
// text before it does stand there, between elements, is told when the
// pieces are joined.)
const char* PieceStart(const char* pText, const char* pFrom, const char* pTo)
{
    for (const char* p = pFrom; p < pTo; ++p) {
        p = static_cast<const char*>(memchr(p, '<', static_cast<size_t>(pTo - p)));
        if (p == nullptr)
            return nullptr;
        if (!IsNameStart(static_cast<unsigned char>(p[1])))
            continue;
        const char* before = p;
        while (before > pText && IsWhite(before[-1]))
            --before;
        if (before > pText && before[-1] == '>')
            return p;
    }
    return nullptr;
}

} // namespace

size_t CMapXmlTree::MostPieces() const
{
    // By default a piece a processor but two, which the frame's making keeps
    // meanwhile: the window thread, and the Wine and X servers it calls.
    // Two pieces on two to four processors.
    const size_t processors = std::thread::hardware_concurrency();
    return m_nMostPieces != 0 ? m_nMostPieces
           : processors > 2   ? std::max<size_t>(2, processors - 2)
                              : processors;
}

namespace {

// The share of the text each piece starts in.
size_t PieceShare(size_t nLength, size_t nMost, size_t nLeast)
{
    return std::max(nLeast, (nLength + nMost - 1) / nMost);
}

} // namespace

size_t CMapXmlTree::PiecesFor(size_t nLength) const
{
    const size_t most = MostPieces();
    if (most < 2 || nLength > MAX_TEXT || nLength / 2 < m_nLeastPiece)
        return 1;
    const size_t share = PieceShare(nLength, most, m_nLeastPiece);
    return std::min(most, (nLength + share - 1) / share);
}

CMapXmlTree::ValuesRead CMapXmlTree::ParseValuesInPieces(const char* pText, size_t nLength,
                                                         std::initializer_list<const char*> hexNames,
                                                         const std::vector<DefaultValue>& defaults)
{
    const size_t most = MostPieces();
    if (PiecesFor(nLength) < 2)
        return ValuesRead::NotInPieces;
    // Where each piece starts: the text's start, then the first place a
    // piece may start in each share of the text.
    const size_t share = PieceShare(nLength, most, m_nLeastPiece);
    const char* const end = pText + nLength;
    std::vector<const char*> starts = {pText};
    for (size_t at = share; at < nLength && starts.size() < most; at += share) {
        const char* start = PieceStart(pText, pText + at, pText + std::min(nLength, at + share));
        if (start != nullptr)
            starts.push_back(start);
    }
    const size_t count = starts.size();
    if (count < 2)
        return ValuesRead::NotInPieces;
    starts.push_back(end);

    // Each piece's records fill a range of their own, as large as its marks
    // allow; its values go to its part of the values' buffer, which starts
    // where its text does, a gap after the piece before it. The first
    // piece's names are the tree's; each other's stand apart until they are
    // all put in their rooms.
    std::vector<TwoByteCount> marks(count);
    std::deque<std::string> names(count - 1);
    std::deque<NameTable> tables;
    std::deque<Parser> parsers;
    const auto setUp = [&]() {
        size_t tags = 0, equals = 0;
        for (const TwoByteCount& piece : marks) {
            tags += piece.nA;
            equals += piece.nB;
            m_bHeldZero = m_bHeldZero || piece.bZero;
        }
        if (m_bHeldZero)
            return false;
        m_elements.resize(tags);
        m_attributes.resize(equals);
        m_values.reset(new char[nLength + 1 + RUN_ROOM + PIECE_GAP * count]);
        m_bNamesApart = true;
        std::uint32_t element = 0, attribute = 0;
        for (size_t i = 0; i < count; ++i) {
            tables.emplace_back(i == 0 ? m_names : names[i - 1]);
            const Parser::Piece piece = {element,
                                         element + static_cast<std::uint32_t>(marks[i].nA),
                                         attribute,
                                         attribute + static_cast<std::uint32_t>(marks[i].nB),
                                         m_values.get() + (starts[i] - pText) + PIECE_GAP * i,
                                         PIECE_NAMES * static_cast<std::uint32_t>(i),
                                         i + 1 < count ? starts[i + 1] : nullptr,
                                         i > 0};
            parsers.emplace_back(*this, hexNames, m_values.get(), tables.back(), defaults, piece);
            element = piece.nElementsEnd;
            attribute = piece.nAttributesEnd;
        }
        // The first piece's start sets the encoding the others read with.
        return parsers.front().Begin(const_cast<char*>(pText));
    };
    std::vector<char> read(count, 0);
    const bool ran = RunInTwoSteps(
        count,
        [&](size_t i) {
            marks[i] = CountTwoBytes(starts[i], static_cast<size_t>(starts[i + 1] - starts[i]), '<', '=');
        },
        [&]() {
            try {
                return setUp();
            } catch (const std::bad_alloc&) {
                return false;
            }
        },
        [&](size_t i) {
            try {
                // The parser writes nothing into the text it reads here.
                read[i] = i == 0 ? parsers[0].Continue()
                                 : parsers[i].ReadPiece(const_cast<char*>(starts[i]), parsers[0]);
            } catch (const std::bad_alloc&) {
            }
        });
    if (!ran)
        return m_bHeldZero ? ValuesRead::Refused : ValuesRead::NotInPieces;
    Parser& first = parsers.front();
    if (std::find(read.begin(), read.end(), 0) != read.end())
        return ValuesRead::NotInPieces;
    for (size_t i = 1; i < count; ++i) {
        if (!first.Join(parsers[i], i + 1 == count))
            return ValuesRead::NotInPieces;
    }
    if (first.StoppedAt() != end || !first.AllClosed() || m_names.size() > PIECE_NAMES)
        return ValuesRead::NotInPieces;
    for (const std::string& piece : names) {
        if (piece.size() > PIECE_NAMES)
            return ValuesRead::NotInPieces;
    }
    m_names.resize(PIECE_NAMES * (count - 1) + names.back().size());
    for (size_t i = 1; i < count; ++i)
        m_names.replace(PIECE_NAMES * i, names[i - 1].size(), names[i - 1]);
    for (Parser& parser : parsers)
        m_nValues = parser.FinishValues();
    return first.HexValuesTakenAll(pText, nLength) ? ValuesRead::Parsed : ValuesRead::HexElsewhere;
}

bool CMapXmlTree::ParseText(std::initializer_list<const char*> hexNames, bool& bHexPlaced)
{
    bool zero = false; // read up to it, as TinyXML reads a string
    if (!ReserveRecords(m_text.data(), m_text.size(), zero)) {
        Clear();
        return false;
    }
    try {
        Parser parser(*this, hexNames);
        const bool parsed = !m_text.empty() && parser.Run(&m_text[0]);
        bHexPlaced = !parser.HexValueMisplaced(parsed);
        if (parsed && bHexPlaced) {
            parser.TrimRecords();
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    Clear();
    return false;
}
