// CNoteParser: builds a note document from HTML text with libxml2's tolerant
// HTML parser (driven through its SAX callbacks, so no libxml2 tree is built).
//
// Notes come from other people's maps, so the parser is also the first guard:
// scripts, frames, objects and embeds, refresh metas and images fetched from
// another machine never enter the tree; event-handler attributes and script
// addresses are dropped. Each removed element tag is recorded once, in the
// order met, as "<TAG>". Nesting deeper than MAX_DEPTH and elements beyond
// MAX_ELEMENTS are flattened into their parent (their text is kept), so a
// hostile note costs bounded memory and every later walk stays shallow.
#pragma once

#include "notes/CNoteNodePtr.h"

#include <string>
#include <vector>

class CNoteParser {
public:
    static constexpr size_t MAX_DEPTH = 512;
    static constexpr size_t MAX_ELEMENTS = 400000;

    struct Result {
        CNoteNodePtr document;             // a Document node; never null
        std::vector<std::wstring> removed; // bracketed upper-case tags, each once
        bool bFlattened = false;           // a limit was reached
    };

    // Parses a whole document. References to the two halves of a character
    // outside the basic plane (as older writers stored them) are joined first.
    static Result Parse(std::wstring html);

    // Parses html as the content of an element and returns the nodes it makes
    // (not linked anywhere), head content first.
    static std::vector<CNoteNodePtr> ParseFragment(const std::wstring& html,
                                                   std::vector<std::wstring>* removed = nullptr);

    // "&#xD83D;&#xDE00;" -> "&#x1F600;"; a lone half becomes "&#xFFFD;".
    static std::wstring JoinSurrogateReferences(const std::wstring& html);

    // Whether an address points to another machine (http:, https:, ftp:,
    // "//host" or "\\server") and so must not be fetched by a note.
    static bool IsRemoteAddress(const std::wstring& url);
};
