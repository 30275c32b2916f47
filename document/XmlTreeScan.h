// The character classes and scans shared by the map tree and its parser.
#pragma once

#include "framework/AfxTypes.h"

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

inline bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters and digits as the parser takes them: every byte from 127 on is one.
constexpr bool IsAlpha(unsigned char c)
{
    return c >= 127 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

constexpr bool IsAlphaNumeric(unsigned char c)
{
    return IsAlpha(c) || (c >= '0' && c <= '9');
}

// What each byte may be in a name, looked up rather than worked out: a
// name's first character (a letter or '_'), or one of the rest (letters,
// digits and "_-.:").
struct XmlNameBytes {
    enum : unsigned char { START = 1, NAME = 2 };
    unsigned char kind[256] = {};
    constexpr XmlNameBytes()
    {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            const bool start = IsAlpha(byte) || c == '_';
            kind[c] = static_cast<unsigned char>(
                (start ? START : 0) |
                (start || IsAlphaNumeric(byte) || c == '-' || c == '.' || c == ':' ? NAME : 0));
        }
    }
};
inline constexpr XmlNameBytes XML_NAME_BYTES{};

// A name character as the parser reads names.
inline bool IsNameChar(unsigned char c)
{
    return (XML_NAME_BYTES.kind[c] & XmlNameBytes::NAME) != 0;
}

inline bool IsNameStart(unsigned char c)
{
    return (XML_NAME_BYTES.kind[c] & XmlNameBytes::START) != 0;
}

inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Bytes a scan stops at, found sixteen at a time. Each reads whole aligned
// blocks of sixteen bytes, which never cross a page: a text followed by its
// zero may end anywhere on its last page, even one the next page of which
// cannot be read.

// The first byte from p on that is no blank (IsWhite): the text's zero at
// the latest.
const char* SkipBlanks(const char* p);
// The first byte from p on that is the zero, '&', CR or the end character,
// or, when bHigh, any byte from 0x80 on (which the caller looks at itself).
const char* FindValueStop(const char* p, char end, bool bHigh);

// How many of the text's bytes are a and how many b, and whether a zero
// stands among them (a text that is more than markup).
struct TwoByteCount {
    size_t nA;
    size_t nB;
    bool bZero;
};
TwoByteCount CountTwoBytes(const char* pText, size_t nLength, char a, char b);

// Whether the name of that length is one of the names.
bool IsOneOf(const char* pName, size_t nLength, std::initializer_list<const char*> names);

// The digits of a quoted value that holds nothing but hex digits.
struct HexSpan {
    size_t nStart;
    size_t nLength;
};

// Every quoted value after a name of the list and a '=' that is nothing but
// hex digits, in text order. Whether the name and value are an attribute the
// parser decides later.
std::vector<HexSpan> FindHexValues(const char* pText, size_t nLength,
                                   std::initializer_list<const char*> names);

// Hex digits (IsHexDigit) as bytes; an odd last digit is the high half of a
// last byte, as DecodeHex reads it.
std::vector<BYTE> DecodeHexDigits(const char* pDigits, size_t nCount);
