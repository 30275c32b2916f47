// CNoteAutoLink: typed addresses become links. When the user types a
// character that cannot belong to an address (a blank, Enter, a Chinese
// character or punctuation mark, a closing bracket) right after one, the
// address is wrapped in an A whose href is the address with its scheme:
// "www.example.com" links to "http://www.example.com", "ftp.example.com" to
// "ftp://ftp.example.com", "name@example.com" to "mailto:name@example.com";
// http://, https://, ftp://, file://, mailto: and news: addresses link to
// themselves. Punctuation that ends a sentence ("see www.example.com.")
// stays outside the link, and text already in a link is left alone.
#pragma once

#include "notes/CNoteDocument.h"

#include <string>

class CNoteAutoLink {
public:
    // Whether ch may be part of an address (printable ASCII without blanks,
    // quotes and brackets).
    static bool IsAddressCharacter(wchar_t ch);
    // The link target of word when word is an address; empty when it is not.
    static std::wstring LinkTarget(const std::wstring& word);
    // Links the address that ends at offset in the text node text. The
    // selection keeps its place in the text. False when no address ends there.
    static bool LinkAddressEndingAt(CNoteDocument& doc, CNoteNode* text, size_t offset);
};
