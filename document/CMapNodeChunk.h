// CMapNodeChunk: the start tag of a topic's "Node" element, as the native
// file and the undo snapshots write it ("<Node" and every attribute, without
// the ">" or " />" that depends on its children), together with the values
// it was made from. A topic keeps its last chunk: while the topic still has
// those values the text is reused as it is, so a snapshot of a map where one
// topic changed writes one topic, and consecutive snapshots share the texts
// of every other topic. The tag is kept in two pieces: the head, "<Node"
// with the topic's own texts (memo, name, code), and the tail, the
// attributes after them, which most topics of a map write alike: tags with
// the same tail share one text of it.
#pragma once

#include "framework/CString.h"

#include <cstdint>
#include <memory>
#include <string>

class CMapNode;

class CMapNodeChunk {
public:
    // The chunk of the topic written on side nDirect: its cached one when
    // that still matches, else a new one, which the topic then keeps. With
    // bWithCode false the code is written empty (as a clip has it), and
    // nothing is cached. A custom marker image, which the native file
    // carries as hex, is passed as pszMarkerHex and is not cached either.
    // The head keeps the chunk, and with it the tail, alive.
    struct Pieces {
        std::shared_ptr<const std::string> head;
        const std::string* tail;
    };
    static Pieces Of(const CMapNode& topic, int nDirect, bool bWithCode, const std::string* pMarkerHex);

private:
    // Where the value of a text attribute stands, escaped, in the head and
    // tail taken as one text; a tag longer than MAX_CACHED is not kept.
    struct Span {
        std::uint16_t nStart = 0;
        std::uint16_t nLength = 0;
    };
    static constexpr size_t MAX_CACHED = 0xFFFF;

    // Whether the chunk was made from exactly these values.
    bool Matches(const CMapNode& topic, int nDirect) const;
    // Whether the value, escaped, is the text at the span.
    bool Holds(Span span, const CString& strValue) const;
    // Writes the start tag into m_strText and m_pTail and notes where its
    // texts stand. bShare: the tail is shared with the tags that have the
    // same one.
    void Write(const CMapNode& topic, int nDirect, bool bWithCode, const std::string* pMarkerHex,
               bool bShare);
    Pieces GetPieces(const std::shared_ptr<const CMapNodeChunk>& self) const
    {
        return Pieces{std::shared_ptr<const std::string>(self, &m_strText), m_pTail.get()};
    }

    enum : std::uint16_t {
        HAS_MEMO = 1,
        DIRECT = 2,
        OPEN = 4,
        CONN = 8,
        ROUND = 16,
        PASSWORD = 32,
        BLINK = 64,
        OWN_RUNS = 128,  // the tag carries "Runs"
        MEMO_RUNS = 256, // and "MemoRuns"
    };
    // The flags of the values, as the tag writes them.
    static std::uint16_t FlagsOf(const CMapNode& topic, int nDirect);

    // The head, exactly as long as it is: a map keeps one per topic.
    std::string m_strText;
    std::shared_ptr<const std::string> m_pTail;
    // The values it was made from: the texts, the runs among them when the
    // tag carries them, are those in m_strText (a topic's own copy would
    // double a map's texts); runs the tag leaves out were the plain ones.
    Span m_memo, m_name, m_code, m_font, m_tach, m_runs, m_memoRuns;
    int m_nHgap = 0, m_nVshift = 0, m_nType = 0, m_nSize = 0, m_nIcon = 0;
    COLORREF m_crText = 0, m_crEdge = 0, m_crBranch = 0;
    std::uint8_t m_nUnit = 0;
    std::uint16_t m_nFlags = 0;
};
