// What a file given to Open holds, told by its first bytes rather than its
// name: a map of ours, or one of the formats the program imports.
#pragma once

#include "framework/CString.h"

#include <cstddef>

enum class MapFileKind {
    Native,      // "<Map" is its first element
    FreeMind,    // "<map" is its first element
    MindManager, // a zip archive
    Mpx,         // a first record "MPX,"
    TabText,     // plain text: no control bytes but tabs and line breaks
    Unknown,     // none of these, or the file cannot be read
};

MapFileKind KindOfMapText(const char* pText, size_t nSize);
MapFileKind KindOfMapFile(const CString& strPath);
