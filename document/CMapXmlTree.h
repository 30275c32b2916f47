// CMapXmlTree: a text of the map's own XML dialect (the native file, an undo
// snapshot, a topic clip) parsed in place. The tree takes the text over,
// makes its line ends LF, decodes each quoted attribute value where it
// stands and keeps the elements and attributes as small records pointing
// into it: no node object per element or attribute, no copy of the text.
// A text that is not the tree's to keep (a file's view) is read where it
// stands, only its decoded values copied, when a zero follows it on its last
// page; else it is copied once. Either way the hex values of the pictures go
// straight to their bytes.
//
// It reads what TinyXML's parser reads from such a text, with the same
// results: CR LF and a lone CR read as LF; the five named references and
// numeric ones are decoded (a numeric one as one byte, or as UTF-8 when the
// declaration names UTF-8 or none, or the text starts with a byte-order
// mark), an unknown '&' stays as it is; unquoted values are taken raw;
// comments, CDATA, text, declarations and "<!...>" pass unread. It refuses
// what TinyXML refuses: an empty text, a malformed tag or attribute, a
// repeated attribute, a malformed numeric reference, a wrong or missing end
// tag, and (unlike TinyXML, which recurses per level) elements nested deeper
// than MAX_XML_NESTING. The parse never recurses.
#pragma once

#include "framework/AfxTypes.h"
#include "framework/CString.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMapXmlTree {
public:
    class Element;

    CMapXmlTree() = default;
    CMapXmlTree(const CMapXmlTree&) = delete;
    CMapXmlTree& operator=(const CMapXmlTree&) = delete;

    // Takes the text over and parses it; false when it is refused (the tree
    // is then empty).
    bool Parse(std::string text);
    // Parses the text, which stays the caller's, as Parse parses it, but
    // each quoted value of an attribute of one of the names that holds
    // nothing but hex digits is decoded straight from the caller's text into
    // a buffer of its own, which TakeHex hands over, and the value reads as
    // empty text. A file's pictures thus never stand in memory as hex.
    // When a zero follows the text on the same page (a file's view that
    // does not fill its last page), only the decoded values are copied (one
    // the same as its attribute's name had last, on an element before, is
    // kept once for both, unless it starts with a hex digit), the names are
    // kept once each and the tree reads as a compacted one; else
    // the text is copied without those values and parsed in place (and when
    // such a name and value turn out not to be an attribute, inside a
    // comment or another value, the whole text is copied and parsed as
    // Parse does).
    // Attributes given in defaults with their values may be left out of
    // such a tree (when its values alone are copied): each is still read
    // and checked as a part of the text, but reads as absent.
    // A text that holds a zero byte is refused before it is parsed (HeldZero
    // then says so): it is more than markup, which its caller reads its own
    // way. Its bytes are looked at once, when its marks are counted.
    struct DefaultValue {
        const char* pszElement;
        const char* pszAttribute;
        const char* pszValue; // decoded
    };
    bool ParseCopy(const char* pText, size_t nLength, std::initializer_list<const char*> hexNames,
                   const std::vector<DefaultValue>& defaults = {});
    // How ParseCopy shares out a text whose values alone it copies: the
    // text is cut at element starts into at most nMost pieces of nLeast
    // bytes at least, parsed side by side on threads of their own and
    // joined into the tree the whole text's parse makes (where the joins do
    // not fit, at a piece cut inside a comment, a value or the like, or a
    // text that is refused, the whole text is parsed again on one thread).
    // By default a piece a processor but two (the frame's making keeps
    // them), of 8 MB at least: the threads start while the program's frame
    // is made, and under Wine each costs it milliseconds, so a file of tens
    // of megabytes is cut in a few pieces.
    void SetPieces(unsigned nMost, size_t nLeast)
    {
        m_nMostPieces = nMost;
        m_nLeastPiece = nLeast;
    }
    // The pieces a text of that length is cut in at most: the processors
    // its parse takes (1: parsed at once).
    size_t PiecesFor(size_t nLength) const;
    // Whether the last parse was refused because elements nested deeper
    // than MAX_XML_NESTING.
    bool WasTooDeep() const { return m_bTooDeep; }
    // Whether the last parse was refused because its text held a zero (only
    // ParseCopy refuses one: Parse reads a text up to its zero).
    bool HeldZero() const { return m_bHeldZero; }
    // The first top-level element named "Map", or null.
    const Element* FindMapElement() const { return FirstTopElement("Map"); }
    // The first top-level element of that name, or null.
    const Element* FirstTopElement(const char* pszName) const;
    // Frees the text and the records.
    void Clear();
    // For a tree that is read and then kept while a map is built from it:
    // moves the quoted values together at the start of the text, keeps each
    // name of an element or attribute once, and gives the rest of the
    // text's room back. Everything reads as before but TextOffset, which no
    // longer tells where an element stood.
    void Compact();

    class Element {
    public:
        // The first child element (with that name), or null.
        const Element* FirstChildElement(const char* pszName = nullptr) const;
        // The next sibling element (with that name), or null.
        const Element* NextSiblingElement(const char* pszName = nullptr) const;
        const Element* Parent() const;
        bool NameIs(const char* pszName) const;
        std::string Name() const { return std::string(m_pszName, m_nNameLength); }
        // Where the element's name begins in the text that Parse was given,
        // once its line ends were LF.
        size_t TextOffset() const;

        // The value of the attribute, terminated by a zero, or null when the
        // element has none of that name. nLength, when given, receives the
        // value's length (a decoded "&#0;" may end it early for C strings).
        const char* Attribute(const char* pszName, size_t* pLength = nullptr) const;
        bool HasAttribute(const char* pszName) const { return Attribute(pszName) != nullptr; }
        // The value up to a first zero, or the default when the attribute is
        // absent.
        CString Text(const char* pszName, const char* pszDefault = "") const;
        // Leading blanks, an optional sign and digits, up to the first other
        // character (no digits give 0; a value beyond the int range is
        // clamped); the default when the attribute is absent.
        int Int(const char* pszName, int nDefault) const;
        // 1 when the value is 1, 0 for any other value, the default when absent.
        int Flag(const char* pszName, int nDefault) const;
        // ParseColorHex of the value; 0xC0C0C0 when it is absent or too short.
        COLORREF Color(const char* pszName) const;
        // Decodes a value of hex digits into bytes, written over the value
        // itself (which then no longer reads as text): an odd last digit is
        // the high half of a last byte, a character that is no hex digit
        // gives no bytes at all. Sets pData and returns the number of bytes;
        // 0 when the attribute is absent, empty or no hex.
        size_t DecodeHex(const char* pszName, BYTE*& pData) const;
        // The bytes of a hex value as DecodeHex reads them. A value that
        // ParseCopy left out of the text is handed over (asked again, it
        // gives none); any other is decoded over itself and copied.
        std::vector<BYTE> TakeHex(const char* pszName) const;

        std::uint32_t AttributeCount() const { return m_nAttributes; }
        // The name and value of the attribute at the index, in document order.
        void AttributeAt(std::uint32_t nIndex, std::string& strName, std::string& strValue) const;

    private:
        friend class CMapXmlTree;

        CMapXmlTree* m_pTree = nullptr;
        const char* m_pszName = nullptr;
        std::uint32_t m_nNameLength = 0;
        std::uint32_t m_nFirstAttribute = 0;
        std::uint32_t m_nAttributes = 0;
        std::int32_t m_nParent = -1;
        std::int32_t m_nFirstChild = -1;
        std::int32_t m_nNextSibling = -1;
    };

private:
    struct Attr;

public:
    // The values of elements read by a fixed list of attribute names, each
    // name asked for by its place in the list. Read looks at each of an
    // element's attributes once: the tree keeps each name once, so a name
    // is compared with the list the first time its place among the tree's
    // names is met, and known by that place from then on.
    class Fields {
    public:
        static constexpr size_t MOST_FIELDS = 32;
        // At most MOST_FIELDS names, each different, which must stay while
        // the fields are used.
        explicit Fields(const std::vector<const char*>& names);
        // Takes the element's values; those of an earlier element are gone.
        // The names are known by their places until the tree is parsed again:
        // the elements of another parse want new fields.
        void Read(const Element& element);
        // The value of the field, terminated by a zero, or null when the
        // element read last has no attribute of its name; nLength as
        // Element::Attribute gives it.
        const char* Value(size_t nField, size_t* pLength = nullptr) const;
        bool Has(size_t nField) const { return m_found[nField] != nullptr; }
        // As Element's Text, Int, Flag and Color.
        CString Text(size_t nField, const char* pszDefault = "") const;
        int Int(size_t nField, int nDefault) const;
        int Flag(size_t nField, int nDefault) const;
        COLORREF Color(size_t nField) const;

    private:
        static constexpr std::uint8_t UNKNOWN = 0;
        static constexpr std::uint8_t NO_FIELD = 0xFF;
        // The place in the list of the attribute's name, or NO_FIELD.
        std::uint8_t FieldOf(const Attr& attr) const;
        // The names, and their lengths, which most names of a tree that
        // keeps no names apart differ in from the first look.
        const char* m_names[MOST_FIELDS];
        std::uint32_t m_lengths[MOST_FIELDS];
        size_t m_nFields = 0;
        // The tree whose names m_known knows: by where a name stands among
        // them, its field plus one, NO_FIELD, or UNKNOWN when not met yet.
        const CMapXmlTree* m_pTree = nullptr;
        const char* m_pNames = nullptr;
        std::vector<std::uint8_t> m_known;
        const Attr* m_found[MOST_FIELDS] = {};
    };

private:
    // What Text, Int, Flag and Color make of a value, null when absent.
    static CString TextOf(const char* pValue, size_t nLength, const char* pszDefault);
    static int IntOf(const char* pValue, int nDefault);
    static int FlagOf(const char* pValue, int nDefault);
    static COLORREF ColorOf(const char* pValue);

    // An attribute by the places of its name and value: offsets into the
    // text (a text holds one of these per attribute), or, for an unquoted
    // value, RAW_VALUE and its index among m_rawValues. The name's length is
    // where its name characters end; the value's, that of the string ended
    // by its zero, unless nName has ZERO_INSIDE: a decoded "&#0;" stands in
    // the value, whose length m_zeroLengths keeps.
    struct Attr {
        std::uint32_t nName;
        std::uint32_t nValue;
    };
    static constexpr std::uint32_t RAW_VALUE = 0x80000000u;
    static constexpr std::uint32_t ZERO_INSIDE = 0x80000000u;
    // The largest text the offsets reach.
    static constexpr size_t MAX_TEXT = RAW_VALUE - 1;
    const char* NameOf(const Attr& attr) const
    {
        return (m_bNamesApart ? m_names.data() : Text()) + (attr.nName & ~ZERO_INSIDE);
    }
    std::uint32_t NameLength(const Attr& attr) const;
    char* ValueOf(const Attr& attr) const
    {
        return (attr.nValue & RAW_VALUE) ? &m_rawValues[attr.nValue & ~RAW_VALUE][0] : Text() + attr.nValue;
    }
    size_t ValueLength(const Attr& attr) const;
    // A hex value that ParseCopy left out of the text: where its (empty)
    // value stands in the text, and its bytes until they are taken.
    struct HexValue {
        size_t nOffset;
        std::vector<BYTE> bytes;
    };
    class AttributeNames;
    class NameTable;
    class Parser;
    // The records are written where the parse puts them (pieces parsed side
    // by side each fill a range of their own): their vectors are sized
    // without writing the room they make, whose pages the system then gives
    // only as they are written.
    template <typename T> struct UnwrittenAllocator : std::allocator<T> {
        template <typename U> struct rebind {
            using other = UnwrittenAllocator<U>;
        };
        UnwrittenAllocator() = default;
        template <typename U> UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
        template <typename U> void construct(U*) noexcept {}
        template <typename U, typename... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using Elements = std::vector<Element, UnwrittenAllocator<Element>>;
    using Attributes = std::vector<Attr, UnwrittenAllocator<Attr>>;
    // How a parse of the values alone went.
    enum class ValuesRead { Parsed, HexElsewhere, Refused, NotInPieces };

    bool SameName(const Attr& attr, const char* pszName, std::uint32_t nLength) const;
    // Parses m_text in place; false (and the tree is cleared) when it is
    // refused or bHexPlaced says false: a value left out of it stood where
    // no attribute of the hex names did.
    bool ParseText(std::initializer_list<const char*> hexNames, bool& bHexPlaced);
    // Copies the text into m_text, leaving the hex values out; false when
    // there is no room for the copy or the buffers.
    bool CopyLeavingHexOut(const char* pText, size_t nLength, std::initializer_list<const char*> hexNames);
    // Parses the caller's text, which a zero ends at nLength, without
    // writing to it: the decoded values go to m_values, the names to
    // m_names. False (and the tree is cleared) when it is refused.
    bool ParseValuesOf(const char* pText, size_t nLength, std::initializer_list<const char*> hexNames,
                       const std::vector<DefaultValue>& defaults);
    // ParseValuesOf's parse on one thread: Parsed, HexElsewhere (a value
    // taken as a picture's stood elsewhere than after one of the hex names)
    // or Refused.
    ValuesRead ParseValuesAtOnce(const char* pText, size_t nLength,
                                 std::initializer_list<const char*> hexNames,
                                 const std::vector<DefaultValue>& defaults);
    // The most pieces any text is cut in.
    size_t MostPieces() const;
    // The same parse in pieces side by side (SetPieces); NotInPieces when
    // the text is not cut or the pieces do not join as its whole parse
    // reads (the tree is then to be cleared and the text parsed at once),
    // Refused when a piece holds a zero.
    ValuesRead ParseValuesInPieces(const char* pText, size_t nLength,
                                   std::initializer_list<const char*> hexNames,
                                   const std::vector<DefaultValue>& defaults);
    // Room for the elements and attributes a text can hold, by its marks;
    // false when it is too large for the records. bZero receives whether
    // the text holds a zero.
    bool ReserveRecords(const char* pText, size_t nLength, bool& bZero);
    // Where the values are: the text itself, or the values alone that
    // ParseValuesOf decoded.
    char* Text() const { return m_values ? m_values.get() : const_cast<char*>(m_text.data()); }
    size_t TextSize() const { return m_values ? m_nValues : m_text.size(); }

    const Element* At(std::int32_t nIndex) const { return nIndex >= 0 ? &m_elements[nIndex] : nullptr; }

    std::string m_text;
    // The values alone, each ended by a zero, when ParseValuesOf read the
    // text: a buffer as large as the text (and a block of sixteen bytes),
    // whose pages past m_nValues are written only when text between tags
    // was checked there.
    std::unique_ptr<char[]> m_values;
    size_t m_nValues = 0;
    // Once Compact or ParseValuesOf has run: the names, each ended by a
    // zero, which the elements and attributes then point into instead of
    // the text.
    std::string m_names;
    bool m_bNamesApart = false;
    // Unquoted values, which cannot be ended by a zero in the text.
    mutable std::deque<std::string> m_rawValues;
    // Sized for every element and attribute the text's marks allow; those
    // read fill a part (when pieces were parsed side by side, a part of
    // each piece's range: the rest is never read).
    Elements m_elements;
    Attributes m_attributes;
    // The lengths of the values with a zero inside, by the values' offsets,
    // in text order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_zeroLengths;
    // The values left out of the text, in text order.
    std::vector<HexValue> m_hexValues;
    // The top-level elements' first one.
    std::int32_t m_nFirstTop = -1;
    bool m_bTooDeep = false;
    bool m_bHeldZero = false;
    unsigned m_nMostPieces = 0; // 0: a piece a processor but two
    size_t m_nLeastPiece = size_t{8} << 20;
};
