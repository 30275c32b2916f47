// The named character references of HTML, which XML does not know: rich
// text in other programs' XML files (FreeMind and Freeplane notes and
// nodes) uses them.
#pragma once

#include <string>

// The code point that the name (without "&" and ";") stands for in HTML, or
// 0 when HTML has no such name. XML's own five names are included.
unsigned HtmlEntityCodePoint(const std::string& name);

// The text with every HTML named reference that XML lacks ("&nbsp;") written
// as a numeric one ("&#160;"), and an unknown name as its own text
// ("&amp;name;"), so that an XML parser reads them as a browser shows them.
// XML's own references stay as they are.
std::string HtmlEntitiesAsNumericReferences(const std::string& text);
