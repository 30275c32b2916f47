// CMapNodeChunk: the start tag of a topic's "Node" element, as the native
// file and the undo snapshots write it ("<Node" and every attribute, without
// the ">" or " />" that depends on its children), as a line's text
// (CMapLineText). A topic keeps its last tag: while the topic still has the
// values it was written from, the text is reused as it is, so a snapshot of
// a map where one topic changed writes one topic, and consecutive snapshots
// share the texts of every other topic. The tag is kept in two pieces: the
// head, "<Node" with the topic's own texts (memo, name, code), and the tail,
// the attributes after them, which most topics of a map write alike: tags
// with the same tail share one text of it, with the values it was written
// from. Whether the head still holds the topic's texts is told by writing
// them again, which keeps a topic's tag down to its characters.
#pragma once

#include "document/CMapLineText.h"
#include "framework/CString.h"

#include <cstdint>
#include <string>

class CMapNode;
class CMapXmlWriter;

class CMapNodeChunk {
public:
    // The tag of the topic written on side nDirect: its cached one when
    // that still matches, else a new one, which the topic then keeps. With
    // bWithCode false the code is written empty (as a clip has it), and
    // nothing is cached. A custom marker image, which the native file
    // carries as hex, is passed as pszMarkerHex and is not cached either.
    static CMapLineText::Ptr Of(const CMapNode& topic, int nDirect, bool bWithCode,
                                const std::string* pMarkerHex);

private:
    // Where the value of a text attribute stands, escaped, in the tail; a
    // tag longer than MAX_CACHED is not kept.
    struct Span {
        std::uint16_t nStart = 0;
        std::uint16_t nLength = 0;
    };
    static constexpr size_t MAX_CACHED = 0xFFFF;

    enum : std::uint16_t {
        DIRECT = 2,
        OPEN = 4,
        CONN = 8,
        ROUND = 16,
        PASSWORD = 32,
        BLINK = 64,
        OWN_RUNS = 128,  // the tag carries "Runs"
        MEMO_RUNS = 256, // and "MemoRuns"
    };
    // The values the tail is written from: the texts among them (the runs
    // only when the tail carries them) are those in the tail's text; runs
    // it leaves out were the plain ones.
    struct TailValues {
        int nHgap = 0, nVshift = 0, nType = 0, nSize = 0;
        int nIcon = 0; // 0 without a marker icon
        COLORREF crText = 0, crEdge = 0, crBranch = 0;
        std::uint16_t nFlags = 0;
        std::uint8_t nUnit = 0;
        Span font, tach, runs, memoRuns; // in the tail's text

        bool operator==(const TailValues& other) const;
    };
    // The tail of a tag and its values: one for all the tags of the map
    // that write it alike (which are most), so that a topic's tag keeps
    // only its own texts.
    class Tail;
    // Every shared tail, by its text.
    class TailTable;
    static TailTable& Tails();

    // Whether the tag was made from exactly these values.
    static bool Matches(const CMapLineText& tag, const CMapNode& topic, int nDirect);
    // Whether the value, escaped, is the text at the span.
    static bool Holds(const std::string& strText, Span span, const CString& strValue);
    // "<Node" and the topic's own texts: the head of its tag.
    static void WriteHead(CMapXmlWriter& node, const CMapNode& topic, bool bWithCode);
    // Writes the start tag. bShare: the tail is shared with the tags that
    // have the same one.
    static CMapLineText::Ptr Write(const CMapNode& topic, int nDirect, bool bWithCode,
                                   const std::string* pMarkerHex, bool bShare);
    // The flags of the values, as the tail writes them.
    static std::uint16_t FlagsOf(const CMapNode& topic, int nDirect);
};
