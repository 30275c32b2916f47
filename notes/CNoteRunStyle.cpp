// CNoteRunStyle: what an element and its style attribute give the runs inside it.
#include "notes/CNoteRunStyle.h"

#include "notes/CNoteNode.h"

#include <algorithm>
#include <cwctype>

namespace {

// FONT size n reads kFontSizes[n - 1]: size 5 gives 24 pixels, size 1 gives 10.
const int kFontSizes[] = {10, 13, 16, 18, 24, 32, 48}; // FONT size 1..7
const COLORREF kLinkColour = RGB(0, 0, 255);

// Works on a copy, one character at a time with towlower.
std::wstring LowerCase(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// Strips spaces, tabs, line breaks and both kinds of quote mark from each end, so a quoted value
// such as 'Arial' comes out bare; text made only of these characters gives an empty string.
std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t\r\n\"'");
    if (a == std::wstring::npos)
        return std::wstring();
    size_t b = s.find_last_not_of(L" \t\r\n\"'");
    return s.substr(a, b - a + 1);
}

// The pixel size of a CSS length ("12px", "9pt", "1.5em"); fallback when unreadable.
int ParseLength(const std::wstring& text, int em, int fallback)
{
    std::wstring s = LowerCase(Trim(text));
    wchar_t* end = nullptr;
    // wcstod reads the leading number; when nothing is read, or the number is zero or negative,
    // the fallback is returned.
    double v = std::wcstod(s.c_str(), &end);
    if (end == s.c_str() || v <= 0)
        return fallback;
    // The unit is whatever follows the number. Points are turned into pixels at 4/3, so 9pt gives
    // 12. Em multiplies by the current size. No unit or px keeps the number, and any other unit
    // gives the fallback.
    std::wstring unit = Trim(end);
    if (unit == L"pt")
        v = v * 4 / 3;
    else if (unit == L"em")
        v *= em;
    else if (!unit.empty() && unit != L"px")
        return fallback;
    // Rounds and clamps to 4..200: "1.5em" with em 14 gives 21, and "500px" gives 200.
    return std::max(4, std::min(200, static_cast<int>(v + 0.5)));
}

} // namespace

int CNoteRunStyle::ToInt(const std::wstring& s, int fallback)
{
    // The first character must be a digit or a sign, so a word such as "bold" gives the fallback
    // rather than 0. wcstol stops at the first non-digit, so "600px" gives 600.
    std::wstring t = Trim(s);
    if (t.empty() || !(std::iswdigit(t[0]) || t[0] == L'-' || t[0] == L'+'))
        return fallback;
    long v = std::wcstol(t.c_str(), nullptr, 10);
    return static_cast<int>(std::max(-100000L, std::min(100000L, v)));
}

COLORREF CNoteRunStyle::ParseColour(const std::wstring& text)
{
    std::wstring s = LowerCase(Trim(text));
    if (s.empty())
        return CLR_INVALID;
    // Hex is taken with or without '#'. Text that only starts with a hex digit but is not 3 or 6
    // hex digits (such as "black") falls through to the forms below.
    if (s[0] == L'#' || std::iswxdigit(s[0])) {
        std::wstring h = s[0] == L'#' ? s.substr(1) : s;
        // A three-digit form doubles each digit: "#f80" becomes "ff8800".
        if (h.size() == 3)
            h = {h[0], h[0], h[1], h[1], h[2], h[2]};
        if (h.size() == 6 && h.find_first_not_of(L"0123456789abcdef") == std::wstring::npos) {
            unsigned long v = std::wcstoul(h.c_str(), nullptr, 16);
            // The first two hex digits are red, so 0xFF8800 gives RGB(255, 136, 0).
            return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
    }
    if (s.compare(0, 4, L"rgb(") == 0) {
        int c[3] = {0, 0, 0};
        size_t pos = 4;
        // Each part is read from just after "(" or after the next comma and clamped to 0..255.
        // Parts that are missing stay 0, so "rgb(300, 10)" gives RGB(255, 10, 0).
        for (int& v : c) {
            v = std::max(0, std::min(255, ToInt(s.substr(pos), 0)));
            pos = s.find(L',', pos);
            if (pos == std::wstring::npos)
                break;
            ++pos;
        }
        return RGB(c[0], c[1], c[2]);
    }
    static const struct {
        const wchar_t* name;
        COLORREF colour;
    } kNames[] = {
        {L"black", RGB(0, 0, 0)},       {L"white", RGB(255, 255, 255)}, {L"red", RGB(255, 0, 0)},
        {L"green", RGB(0, 128, 0)},     {L"blue", RGB(0, 0, 255)},      {L"yellow", RGB(255, 255, 0)},
        {L"gray", RGB(128, 128, 128)},  {L"grey", RGB(128, 128, 128)},  {L"silver", RGB(192, 192, 192)},
        {L"maroon", RGB(128, 0, 0)},    {L"navy", RGB(0, 0, 128)},      {L"purple", RGB(128, 0, 128)},
        {L"teal", RGB(0, 128, 128)},    {L"olive", RGB(128, 128, 0)},   {L"lime", RGB(0, 255, 0)},
        {L"aqua", RGB(0, 255, 255)},    {L"cyan", RGB(0, 255, 255)},    {L"fuchsia", RGB(255, 0, 255)},
        {L"magenta", RGB(255, 0, 255)}, {L"orange", RGB(255, 165, 0)}};
    // Names are matched against the lower-cased text, so "Navy" matches too.
    for (const auto& n : kNames)
        if (s == n.name)
            return n.colour;
    return CLR_INVALID;
}

void CNoteRunStyle::ApplyCss(const std::wstring& css)
{
    // Declarations are split at ';' and each at its first ':'. A later declaration overrides an
    // earlier one, a declaration with no colon is skipped, and unknown names are ignored.
    size_t pos = 0;
    while (pos < css.size()) {
        size_t semi = css.find(L';', pos);
        std::wstring decl = css.substr(pos, semi == std::wstring::npos ? std::wstring::npos : semi - pos);
        pos = semi == std::wstring::npos ? css.size() : semi + 1;
        size_t colon = decl.find(L':');
        if (colon == std::wstring::npos)
            continue;
        std::wstring name = LowerCase(Trim(decl.substr(0, colon)));
        std::wstring value = Trim(decl.substr(colon + 1));
        COLORREF c;
        // An unreadable colour leaves the colour the element inherited.
        if (name == L"color" && (c = ParseColour(value)) != CLR_INVALID)
            color = c;
        else if ((name == L"background-color" || name == L"background") &&
                 (c = ParseColour(value)) != CLR_INVALID)
            back = c;
        else if (name == L"font-size")
            px = ParseLength(value, px, px);
        else if (name == L"font-weight")
            bold = LowerCase(value) == L"bold" || ToInt(value, 400) >= 600;
        else if (name == L"font-style")
            italic = LowerCase(value) == L"italic" || LowerCase(value) == L"oblique";
        else if (name == L"text-decoration")
            underline = LowerCase(value).find(L"underline") != std::wstring::npos;
        else if (name == L"font-family" && !value.empty())
            face = Trim(value.substr(0, value.find(L',')));
    }
}

void CNoteRunStyle::ApplyElement(const CNoteNode* e)
{
    // Tags are compared in upper case.
    const std::wstring& tag = e->GetTag();
    if (tag == L"B" || tag == L"STRONG" || tag == L"TH")
        bold = true;
    else if (tag == L"I" || tag == L"EM" || tag == L"CITE")
        italic = true;
    else if (tag == L"U" || tag == L"INS")
        underline = true;
    else if (tag == L"PRE" || tag == L"CODE" || tag == L"TT") {
        face = L"新宋体";
        // These three tags set the same face, but only PRE keeps the text preformatted.
        pre = tag == L"PRE";
    } else if (tag.size() == 2 && tag[0] == L'H' && tag[1] >= L'1' && tag[1] <= L'6') {
        static const int kHeading[] = {32, 24, 19, 16, 13, 11};
        // H1..H6 give 32, 24, 19, 16, 13 and 11 pixels, all bold.
        px = kHeading[tag[1] - L'1'];
        bold = true;
    } else if (tag == L"A") {
        if (const std::wstring* h = e->FindAttribute(L"href")) {
            // The style keeps the address of the element's own href string, not a copy. An A
            // without href changes nothing.
            href = h;
            color = kLinkColour;
            underline = true;
        }
    } else if (tag == L"FONT") {
        if (const std::wstring* c = e->FindAttribute(L"color")) {
            COLORREF v = ParseColour(*c);
            if (v != CLR_INVALID)
                color = v;
        }
        if (const std::wstring* f = e->FindAttribute(L"face"))
            if (!Trim(*f).empty())
                face = Trim(f->substr(0, f->find(L',')));
        if (const std::wstring* s = e->FindAttribute(L"size")) {
            std::wstring t = Trim(*s);
            // A signed size is relative to 3: "+2" gives 5 (24 pixels) and "-1" gives 2 (13
            // pixels). The result is clamped to 1..7, so "+9" gives 48 pixels.
            int n = ToInt(t, 3);
            if (!t.empty() && (t[0] == L'+' || t[0] == L'-'))
                n += 3;
            px = kFontSizes[std::max(1, std::min(7, n)) - 1];
        }
    }
    // The style attribute comes last, so its declarations override what the tag and FONT
    // attributes set.
    if (const std::wstring* css = e->FindAttribute(L"style"))
        ApplyCss(*css);
}
