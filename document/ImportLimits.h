// Bounds that the readers of other programs' files keep to, so that a damaged
// or hostile file ends in a clean failure instead of exhausting the stack or
// the memory. Real maps stay far below them.
#pragma once

#include "document/FileStatus.h"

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

// The largest map file that the readers take, whatever its form (native,
// FreeMind, MindManager's document, MPX, tab text): a map read from a file
// holds, at the peak of its reading, up to MEMORY_PER_FILE_BYTE bytes of
// memory per byte of the file (its text, the parse and the topics built
// from it), so a larger file than the system's memory can hold that way is
// refused before it is read, never cut short. The parsers' 32-bit lengths
// bound it too.
size_t MaxMapFileBytes();
// The bytes of memory per byte of a map file that its reading may take.
constexpr size_t MEMORY_PER_FILE_BYTE = 16;

// Tests: makes MaxMapFileBytes return nBytes, or its rule again when 0.
void SetMaxMapFileBytesForTests(size_t nBytes);

// TooLarge when the file is larger than MaxMapFileBytes, else Ok (also when
// it cannot be asked: the reader then says why it cannot open it).
FileStatus MapFileSizeStatus(LPCSTR pszPath);
