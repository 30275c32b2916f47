/*
 * Converts between bytes and text forms: uppercase hex, base64 through the codec's own alphabet, a
 * fixed-width integer, UTF-8 to the system's ANSI code page, and the first two fields of a
 * semicolon-separated text. Each conversion stands alone, with no state shared but the alphabet.
 */
#include "document/CTextCodec.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Writes exactly 2 * nCount characters and no terminator; the caller sizes and ends the buffer.
void CTextCodec::BytesToHex(const BYTE* pBytes, char* pOutput, int nCount) const
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < nCount; ++i) {
        pOutput[2 * i] = digits[pBytes[i] >> 4];
        pOutput[2 * i + 1] = digits[pBytes[i] & 0x0F];
    }
}

int CTextCodec::HexToBytes(LPCSTR pszHex, BYTE* pOutput, int nCapacity) const
{
    int count = 0;
    for (LPCSTR p = pszHex; *p != 0; p += 2) {
        const int high = HexDigitValue(p[0]);
        // An odd last digit is taken as the high half: "4A5" gives 0x4A, 0x50 and a count of 2.
        const int low = p[1] != 0 ? HexDigitValue(p[1]) : 0;
        // A bad digit or a full output makes the whole result 0, so a count of 0 means failure or
        // empty input.
        if (high == 255 || low == 255 || count >= nCapacity)
            return 0;
        pOutput[count++] = static_cast<BYTE>(high << 4 | low);
        if (p[1] == 0)
            break;
    }
    return count;
}

int CTextCodec::HexDigitValue(char ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    // Letters outside A-F give 255, which HexToBytes rejects.
    if (isalpha(c))
        return isxdigit(c) ? toupper(c) - 'A' + 10 : 255;
    return isdigit(c) ? c - '0' : 0;
}

CString CTextCodec::Base64Encode(LPCSTR pszText) const
{
    const size_t length = strlen(pszText);
    CString result;
    for (size_t at = 0; at < length; at += 3) {
        const size_t n = length - at < 3 ? length - at : 3;
        BYTE group[3] = {};
        memcpy(group, pszText + at, n);
        // The last group is zero-padded; only n + 1 of its four sextets are emitted and the rest
        // become '=', so "ab" (n = 2) gives three characters and one '='.
        const unsigned bits = group[0] << 16 | group[1] << 8 | group[2];
        for (size_t i = 0; i < 4; ++i)
            result += i <= n ? m_pszAlphabet[(bits >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return result;
}

CString CTextCodec::FormatInt16(int n)
{
    CString s;
    // Right-aligned in 16 columns: 42 becomes 14 spaces then "42".
    s.Format("%16d", n);
    return s;
}

void CTextCodec::Utf8ToAnsi(CString& strOutput, const BYTE* pBytes, int nLength) const
{
    strOutput.Empty();
    if (pBytes == nullptr || nLength <= 0)
        return;
    // The system's decoder respects the length and turns what is not UTF-8
    // into U+FFFD, which GBK lacks and so becomes the default character.
    LPCSTR source = reinterpret_cast<LPCSTR>(pBytes);
    // A short text, as most topics' are, goes through buffers on the stack,
    // each large enough for what one call can give: a UTF-16 unit per byte,
    // and at most four bytes per unit.
    const int SHORT_TEXT = 256;
    if (nLength <= SHORT_TEXT) {
        wchar_t wide[SHORT_TEXT];
        const int units = MultiByteToWideChar(CP_UTF8, 0, source, nLength, wide, SHORT_TEXT);
        if (units <= 0)
            return;
        char ansi[4 * SHORT_TEXT];
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, units, ansi, sizeof(ansi), "?", nullptr);
        if (bytes > 0)
            strOutput = CString(ansi, bytes);
        // Only a stack buffer too small for the ANSI bytes falls through to the sized conversion
        // below.
        if (bytes > 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return;
    }
    // The first call of each pair only measures; the second fills a buffer of that size.
    const int units = MultiByteToWideChar(CP_UTF8, 0, source, nLength, nullptr, 0);
    if (units <= 0)
        return;
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, source, nLength, wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, "?", nullptr);
    if (bytes <= 0)
        return;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), units, &ansi[0], bytes, "?", nullptr);
    strOutput = CString(ansi);
}

int ParseFirstField(LPCSTR pszText)
{
    return strchr(pszText, ';') != nullptr ? atoi(pszText) : 0;
}

int ParseSecondField(LPCSTR pszText)
{
    LPCSTR first = strchr(pszText, ';');
    // Both fields need a ';' after them: "12;34;" gives 34, but "12;34" gives 0.
    if (first == nullptr || strchr(first + 1, ';') == nullptr)
        return 0;
    return atoi(first + 1);
}
