// The character classes and scans shared by the map tree and its parser.
#pragma once

#include "framework/AfxTypes.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

inline bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters and digits as the parser takes them: every byte from 127 on is one.
inline bool IsAlpha(unsigned char c)
{
    return c >= 127 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

inline bool IsAlphaNumeric(unsigned char c)
{
    return IsAlpha(c) || (c >= '0' && c <= '9');
}

// A name character as the parser reads names.
inline bool IsNameChar(unsigned char c)
{
    return IsAlphaNumeric(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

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
std::vector<HexSpan> FindHexValues(const char* pText, size_t nLength, std::initializer_list<const char*> names);

// Hex digits (IsHexDigit) as bytes; an odd last digit is the high half of a
// last byte, as DecodeHex reads it.
std::vector<BYTE> DecodeHexDigits(const char* pDigits, size_t nCount);
