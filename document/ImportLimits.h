// Bounds that the readers of other programs' files keep to, so that a damaged
// or hostile file ends in a clean failure instead of exhausting the stack or
// the memory. Real maps stay far below them.
#pragma once

#include <cstddef>

enum : int {
    // The deepest topic (parent steps below a root) a reader builds. Tree walks
    // of the program, deletion among them, recurse once per level.
    MAX_TOPIC_DEPTH = 500,
    // The deepest element nesting of an XML document that is parsed at all:
    // the XML parser recurses once per level (on the default 2 MB stack it
    // fails somewhere between 4000 and 8000 levels). A MindManager topic takes
    // two levels (topic and subtopic list), plus the elements around the map.
    MAX_XML_NESTING = 2 * MAX_TOPIC_DEPTH + 64,
};

// The largest XML document read into memory (a FreeMind file, a MindManager
// archive's document entry). A map of tens of thousands of topics takes a few
// megabytes.
constexpr size_t MAX_XML_BYTES = 64u * 1024 * 1024;
