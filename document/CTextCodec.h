// CTextCodec: the byte-level conversions of the XML formats: upper-case hex
// for images inside the native file, Base64 and fixed-width numbers for the
// MindManager writer, and UTF-8 to the ANSI code page (GBK) for the FreeMind
// and MindManager readers. One lives in every map.
#pragma once

#include "framework/CString.h"

class CTextCodec {
public:
    CTextCodec() = default;
    virtual ~CTextCodec() = default;

    // Writes 2 x nCount upper-case hex digits, high nibble first, with no
    // terminator.
    void BytesToHex(const BYTE* pBytes, char* pOutput, int nCount) const;
    // Decodes pairs of hex digits into at most nCapacity bytes and returns the
    // number of bytes. A pair holding a letter that is no hex digit, or a text
    // that needs more room than nCapacity, gives 0 (bytes already written
    // stay). An odd last digit gives a byte whose low nibble is 0.
    int HexToBytes(LPCSTR pszHex, BYTE* pOutput, int nCapacity) const;
    // A hex letter gives its value, any other letter 255, a digit its value
    // and every other character 0.
    static int HexDigitValue(char ch);

    // Base64 (RFC 4648) of the text up to its terminating zero.
    CString Base64Encode(LPCSTR pszText) const;
    // "%16d".
    static CString FormatInt16(int n);

    // Converts nLength bytes of UTF-8 to the ANSI code page. Malformed or
    // truncated sequences and characters with no ANSI form become "?"; the
    // result ends at a zero byte of the input.
    void Utf8ToAnsi(CString& strOutput, const BYTE* pBytes, int nLength) const;

private:
    const char* m_pszAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
};

// atoi of the text before the first ";".
int ParseFirstField(LPCSTR pszText);
// atoi of the text between the first and the second ";"; 0 without both.
int ParseSecondField(LPCSTR pszText);
