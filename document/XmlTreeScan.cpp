#include "document/XmlTreeScan.h"

#include <cstring>

namespace {

// The value of a hex digit (IsHexDigit).
int HexDigit(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Whether the name that ends before the '=' at pEquals (blanks between them
// allowed) is one of the names.
bool NamedBefore(const char* pText, const char* pEquals, std::initializer_list<const char*> names)
{
    const char* end = pEquals;
    while (end > pText && IsWhite(end[-1]))
        --end;
    const char* start = end;
    while (start > pText && IsNameChar(static_cast<unsigned char>(start[-1])))
        --start;
    return IsOneOf(start, static_cast<size_t>(end - start), names);
}

} // namespace

bool IsOneOf(const char* pName, size_t nLength, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (strlen(name) == nLength && memcmp(pName, name, nLength) == 0)
            return true;
    }
    return false;
}

std::vector<HexSpan> FindHexValues(const char* pText, size_t nLength,
                                   std::initializer_list<const char*> names)
{
    std::vector<HexSpan> spans;
    const char* end = pText + nLength;
    const char* p = pText;
    while (p < end &&
           (p = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(end - p)))) != nullptr) {
        const char* equals = p++;
        while (p < end && IsWhite(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\'') || !NamedBefore(pText, equals, names))
            continue;
        const char quote = *p++;
        const char* digits = p;
        while (p < end && IsHexDigit(*p))
            ++p;
        if (p < end && *p == quote && p > digits)
            spans.push_back({static_cast<size_t>(digits - pText), static_cast<size_t>(p - digits)});
    }
    return spans;
}

std::vector<BYTE> DecodeHexDigits(const char* pDigits, size_t nCount)
{
    std::vector<BYTE> bytes((nCount + 1) / 2);
    BYTE* out = bytes.data();
    for (size_t i = 0; i + 1 < nCount; i += 2)
        *out++ = static_cast<BYTE>(HexDigit(pDigits[i]) << 4 | HexDigit(pDigits[i + 1]));
    if (nCount % 2 != 0)
        *out = static_cast<BYTE>(HexDigit(pDigits[nCount - 1]) << 4);
    return bytes;
}
