// CMapNodeChunk: the start tag of a topic's "Node" element, as the native
// file and the undo snapshots write it ("<Node" and every attribute, without
// the ">" or " />" that depends on its children), together with the values
// it was made from. A topic keeps its last chunk: while the topic still has
// those values the text is reused as it is, so a snapshot of a map where one
// topic changed writes one topic, and consecutive snapshots share the texts
// of every other topic.
#pragma once

#include "framework/CString.h"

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
    static std::shared_ptr<const std::string> Of(const CMapNode& topic, int nDirect, bool bWithCode,
                                                 const std::string* pMarkerHex);

    const std::string& GetText() const { return m_strText; }

private:
    // Whether the chunk was made from exactly these values.
    bool Matches(const CMapNode& topic, int nDirect) const;
    static void Write(std::string& out, const CMapNode& topic, int nDirect, bool bWithCode,
                      const std::string* pMarkerHex);

    std::string m_strText;
    // The values it was made from.
    bool m_bHasMemo = false;
    CString m_strMemo, m_strName, m_strRuns, m_strCode, m_strFont, m_strTach;
    int m_nHgap = 0, m_nVshift = 0, m_nType = 0, m_nSize = 0, m_nUnit = 0, m_nIcon = 0, m_nDirect = 0;
    int m_nOpen = 0, m_nConn = 0, m_nRound = 0, m_nPassword = 0, m_nBlink = 0;
    COLORREF m_crText = 0, m_crEdge = 0, m_crBranch = 0;
};
