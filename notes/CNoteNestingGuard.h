// CNoteNestingGuard: keeps a note's start tags from nesting deeper than a
// limit before the HTML parser sees them. libxml2's parser keeps every open
// element on a stack and searches it for each end tag, so 100,000 unclosed
// elements followed by as many stray end tags would cost it quadratic time.
// The guard follows the parser's own rules for end tags (an end tag closes
// up to its match unless an element of higher rank lies between) on a stack
// of its own, and drops start tags (not their content) beyond the limit.
#pragma once

#include <string>

class CNoteNestingGuard {
public:
    // dropped (when given) tells whether any start tag was dropped.
    static std::wstring Apply(const std::wstring& html, size_t maxDepth, bool* dropped = nullptr);
};
