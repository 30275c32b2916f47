// The named character references of HTML, which XML does not know: rich
// text in other programs' XML files (FreeMind and Freeplane notes and
// nodes) uses them.
#pragma once

#include <cstddef>
#include <string>

// The code point that the name (without "&" and ";") stands for in HTML, or
// 0 when HTML has no such name. XML's own five names are included.
unsigned HtmlEntityCodePoint(const std::string& name);

// At p, an "&" before pEnd: when an HTML named reference that XML lacks
// starts there ("&nbsp;"), appends it as a numeric one ("&#160;"), or an
// unknown name as its own text ("&amp;name;"), so that an XML parser reads
// it as a browser shows it, and returns the bytes it took; else (XML's own
// references, no reference at all) 0.
size_t RewriteHtmlReference(const char* p, const char* pEnd, std::string& out);
