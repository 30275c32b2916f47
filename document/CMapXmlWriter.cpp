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
    char digits[16];
    const int n = snprintf(digits, sizeof(digits), "%d", nValue);
    Attribute(pszName, digits, static_cast<size_t>(n));
}

std::string CMapXmlWriter::EndTag(const char* pszName)
{
    return std::string("</") + pszName + ">";
}

void CMapXmlWriter::AppendEscaped(std::string& out, const char* pszText, size_t nLength)
{
    const std::string::size_type start = out.size();
    out.reserve(start + nLength);
    size_t i = 0;
    while (i < nLength) {
        const auto c = static_cast<unsigned char>(pszText[i]);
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
        default:
            if (c < 32) {
                char code[8];
                snprintf(code, sizeof(code), "&#x%02X;", c);
                out += code;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
}
