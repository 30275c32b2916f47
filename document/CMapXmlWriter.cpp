/*
 * Writes XML elements as text straight onto the caller's string. Start opens a tag, each Attribute
 * call appends a space, the name and a quoted value, and End or Close in the header ends the tag.
 * The integer attribute formats its own digits and passes them to the text attribute, which runs
 * them through AppendEscaped.
 */
#include "document/CMapXmlWriter.h"

#include <cstdio>
#include <cstring>

void CMapXmlWriter::Start(const char* pszName)
{
    m_out += '<';
    m_out += pszName;
}

void CMapXmlWriter::Attribute(const char* pszName, const char* pszValue, size_t nLength)
{
    // The choice of quote only matters for the output's form; AppendEscaped turns both quote
    // characters into entities either way.
    const char quote = memchr(pszValue, '"', nLength) != nullptr ? '\'' : '"';
    m_out += ' ';
    m_out += pszName;
    m_out += '=';
    m_out += quote;
    AppendEscaped(m_out, pszValue, nLength);
    m_out += quote;
}

void CMapXmlWriter::Attribute(const char* pszName, int nValue)
{
    // Written by hand: a topic's start tag holds a dozen numbers, and the
    // C library's formatting is most of what writing them costs.
    char digits[16];
    char* const end = digits + sizeof(digits);
    char* p = end;
    // Negating in unsigned keeps INT_MIN exact: -2147483648 gives 2147483648, which is 10 digits
    // plus a sign and fits the 16-char buffer.
    auto magnitude = nValue < 0 ? 0u - static_cast<unsigned>(nValue) : static_cast<unsigned>(nValue);
    // Digits are written from the end backwards: -305 puts '5', '0', '3', then '-', leaving p at
    // "-305".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (nValue < 0)
        *--p = '-';
    Attribute(pszName, p, static_cast<size_t>(end - p));
}

std::string CMapXmlWriter::EndTag(const char* pszName)
{
    return std::string("</") + pszName + ">";
}

void CMapXmlWriter::AppendEscaped(std::string& out, const char* pszText, size_t nLength)
{
    out.reserve(out.size() + nLength);
    // Runs of characters that stay as they are go in whole.
    size_t run = 0;
    for (size_t i = 0; i < nLength; ++i) {
        const auto c = static_cast<unsigned char>(pszText[i]);
        // Control characters below 32 and the five markup characters break the current run; bytes
        // 128 and up pass through unchanged.
        if (c >= 32 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'')
            continue;
        out.append(pszText + run, i - run);
        run = i + 1;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default: {
            char code[8];
            // A tab (9) becomes "&#x09;", six characters plus the terminator, which fits in code.
            snprintf(code, sizeof(code), "&#x%02X;", c);
            out += code;
        }
        }
    }
    // This appends the run after the last escaped character, or the whole text when nothing was
    // escaped; empty input appends nothing.
    out.append(pszText + run, nLength - run);
}
