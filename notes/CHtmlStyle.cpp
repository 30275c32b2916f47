/*
 * Reads and writes single properties of an element's style attribute. The attribute is parsed into
 * entries with trimmed upper-case names and trimmed values, edited, and written back as "NAME:
 * value; ...". The selector indexes kProperties and must lie in 0..TextDecoration. The element
 * used is m_style, or m_style2 when m_style is empty.
 */
#include "notes/CHtmlStyle.h"

#include "notes/CNoteNode.h"
#include "notes/HtmlDomHelpers.h"

#include <utility>
#include <vector>

namespace {

// Indexed by selector. The names are upper case because ParseStyle upper-cases names, so lookups
// compare exactly.
const wchar_t* const kProperties[] = {L"BACKGROUND-COLOR", L"COLOR",          L"BORDER",      L"BORDER-WIDTH",
                                      L"BORDER-STYLE",     L"FONT-SIZE",      L"FONT-FAMILY", L"WIDTH",
                                      L"HEIGHT",           L"TEXT-DECORATION"};

std::wstring Trimmed(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos)
        return std::wstring();
    size_t b = s.find_last_not_of(L" \t\r\n");
    return s.substr(a, b + 1 - a);
}

std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return s;
}

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A segment without a colon is dropped, and so is an empty segment after a trailing ';'. Values
// keep their case. Example: "color:red; ;Font-Size : 12px" gives (COLOR, red) and (FONT-SIZE,
// 12px).
Entries ParseStyle(const std::wstring& style)
{
    Entries entries;
    size_t pos = 0;
    while (pos <= style.size()) {
        size_t end = style.find(L';', pos);
        std::wstring entry = style.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
        size_t colon = entry.find(L':');
        if (colon != std::wstring::npos)
            entries.emplace_back(Upper(Trimmed(entry.substr(0, colon))), Trimmed(entry.substr(colon + 1)));
        if (end == std::wstring::npos)
            break;
        pos = end + 1;
    }
    return entries;
}

std::wstring WriteStyle(const Entries& entries)
{
    std::wstring style;
    for (const auto& e : entries) {
        if (!style.empty())
            style += L"; ";
        style += e.first + L": " + e.second;
    }
    return style;
}

// A value must stay inside its own entry of the style attribute.
bool IsPlainValue(const std::wstring& value)
{
    if (value.find_first_of(L";{}\"<>\\") != std::wstring::npos)
        return false;
    // The check is case-insensitive, so "Url(x)" is refused just like "url(x)".
    std::wstring upper = Upper(value);
    return upper.find(L"URL(") == std::wstring::npos && upper.find(L"EXPRESSION(") == std::wstring::npos;
}

} // namespace

// An empty value removes every entry of that name. Otherwise the first entry takes the value,
// later duplicates are erased, and a new entry is appended if none existed. The attribute is
// removed when no entries are left. Because the whole attribute is rewritten, other names come out
// upper-case too. Example: "color:red;COLOR:blue" set to green gives "COLOR: green".
BOOL CHtmlStyle::SetProperty(int selector, CString value)
{
    CNoteNode* element = m_style ? m_style.get() : m_style2.get();
    if (element == nullptr || selector < 0 || selector > TextDecoration)
        return FALSE;
    std::wstring text = Trimmed(AnsiToWide(value));
    if (!IsPlainValue(text))
        return FALSE;
    const std::wstring* old = element->FindAttribute(L"style");
    Entries entries = ParseStyle(old != nullptr ? *old : std::wstring());
    std::wstring name = kProperties[selector];
    bool found = false;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->first == name && (found || text.empty())) {
            it = entries.erase(it);
            continue;
        }
        if (it->first == name) {
            it->second = text;
            found = true;
        }
        ++it;
    }
    if (!found && !text.empty())
        entries.emplace_back(name, text);
    if (entries.empty())
        element->RemoveAttribute(L"style");
    else
        element->SetAttribute(L"style", WriteStyle(entries));
    return TRUE;
}

// Returns the first matching entry's value, or an empty string when there is no style attribute or
// no matching entry.
CString CHtmlStyle::GetProperty(int selector) const
{
    CNoteNode* element = m_style ? m_style.get() : m_style2.get();
    if (element == nullptr || selector < 0 || selector > TextDecoration)
        return CString();
    const std::wstring* style = element->FindAttribute(L"style");
    if (style == nullptr)
        return CString();
    for (const auto& e : ParseStyle(*style)) {
        if (e.first == kProperties[selector])
            return WideToAnsi(e.second);
    }
    return CString();
}
