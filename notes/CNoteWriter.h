// CNoteWriter: writes a note tree back as HTML text in wide characters: tags
// in upper case, attribute values quoted when they need it, text escaped
// ("&amp;", "&lt;", "&gt;", and "&nbsp;" for the no-break space). Characters
// outside ASCII stay as they are here; WideToAsciiRefs turns them into the
// 7-bit references that notes are stored with.
#pragma once

#include <string>

class CNoteNode;

class CNoteWriter {
public:
    // The node with its own tag (outer) or only its content (inner).
    static std::wstring Outer(const CNoteNode* node);
    static std::wstring Inner(const CNoteNode* node);

    // Elements written without an end tag (BR, IMG, HR...).
    static bool IsVoidElement(const std::wstring& tag);
};
