#include "document/ColorText.h"

#include "document/XmlTreeScan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Written by hand: maps are written and read a colour or more per topic, and
// the C library's formatting costs more than the rest of a topic.
CString ColorToHex(COLORREF color)
{
    char text[8] = {'#'};
    const BYTE parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = HEX_DIGITS[parts[i] >> 4];
        text[2 + 2 * i] = HEX_DIGITS[parts[i] & 15];
    }
    return CString(text, 7);
}

COLORREF ParseColorHex(LPCSTR pszText)
{
    if (pszText == nullptr || strlen(pszText) < 7)
        return RGB(0xC0, 0xC0, 0xC0);
    // Blue, green, red as one number puts red in the low byte.
    const char swapped[7] = {pszText[5], pszText[6], pszText[3], pszText[4], pszText[1], pszText[2], 0};
    // Six hex digits, the common case, read without the C library.
    COLORREF value = 0;
    int i = 0;
    for (; i < 6 && HexValue(swapped[i]) >= 0; ++i)
        value = value << 4 | static_cast<COLORREF>(HexValue(swapped[i]));
    if (i == 6)
        return value;
    // A stray sign must not set the fourth byte: it is no part of a colour.
    return static_cast<COLORREF>(strtol(swapped, nullptr, 16)) & 0x00FFFFFF;
}

CString FormatNumber3(int n)
{
    if (n >= 0 && n < 1000) {
        const char text[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                              static_cast<char>('0' + n % 10)};
        return CString(text, 3);
    }
    CString s;
    s.Format("%03d", n);
    return s;
}

CString GetTextLine(const CString& strText, int n)
{
    if (n < 0)
        return CString();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int lf = strText.Find('\n', start);
        if (lf < 0)
            return CString();
        start = lf + 1;
    }
    const int end = strText.Find('\n', start);
    return end < 0 ? strText.Mid(start) : strText.Mid(start, end - start);
}

CString EncodeColorRuns(const CString& strText, COLORREF color)
{
    // Built in one buffer: every topic made or read is encoded once.
    const CString colorText = ColorToHex(color);
    const std::string& text = strText.str();
    std::string result;
    result.reserve(14 * static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + 1));
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        const int length = static_cast<int>((lf == std::string::npos ? text.size() : lf) - start);
        const int column = std::min(length - 1, static_cast<int>(COLOR_RUN_MAX_COLUMN));
        result += "000";
        if (column >= 0 && column < 1000) {
            result += static_cast<char>('0' + column / 100);
            result += static_cast<char>('0' + column / 10 % 10);
            result += static_cast<char>('0' + column % 10);
        } else {
            result += FormatNumber3(column).str();
        }
        result += colorText.str();
        if (lf == std::string::npos)
            return CString(std::move(result));
        result += '\n';
        start = lf + 1;
    }
}

namespace {

bool IsDigits(LPCSTR p, int n)
{
    return std::all_of(p, p + n, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHexDigits(LPCSTR p, int n)
{
    // Not the C library's test, which asks the thread's locale for each character.
    return std::all_of(p, p + n, IsHexDigit);
}

bool ReadColumn(LPCSTR p, bool bAllowMinusOne, int& value)
{
    if (bAllowMinusOne && p[0] == '-' && p[1] == '0' && p[2] == '1') {
        value = -1;
        return true;
    }
    if (!IsDigits(p, 3))
        return false;
    value = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return true;
}

bool ReadRecord(LPCSTR p, ColorRun& run)
{
    if (!ReadColumn(p, false, run.nFirst) || !ReadColumn(p + 3, true, run.nLast) || p[6] != '#' ||
        !IsHexDigits(p + 7, 6))
        return false;
    run.color = ParseColorHex(p + 6);
    return true;
}

// The records of one line of runs, from pLine to pEnd, added to pRuns when
// it is given; false at a record that is not well formed.
bool ReadLineRecords(const char* pLine, const char* pEnd, CArray<ColorRun>* pRuns)
{
    if ((pEnd - pLine) % COLOR_RUN_RECORD_LENGTH != 0)
        return false;
    for (const char* record = pLine; record < pEnd; record += COLOR_RUN_RECORD_LENGTH) {
        ColorRun run;
        if (!ReadRecord(record, run))
            return false;
        if (pRuns != nullptr)
            pRuns->Add(run);
    }
    return true;
}

} // namespace

bool ReadColorRuns(const CString& strLineRuns, CArray<ColorRun>& runs)
{
    runs.RemoveAll();
    const char* const line = strLineRuns.GetString();
    if (!ReadLineRecords(line, line + strLineRuns.GetLength(), &runs)) {
        runs.RemoveAll();
        return false;
    }
    return true;
}

bool ColorRunsFitText(LPCSTR pszRuns, const CString& strText)
{
    // Read where it stands: a file's reader asks this of every topic.
    const char* const end = pszRuns + strlen(pszRuns);
    const std::string& text = strText.str();
    if (std::count(pszRuns, end, '\n') != std::count(text.begin(), text.end(), '\n'))
        return false;
    for (const char* line = pszRuns;;) {
        const char* const lf = std::find(line, end, '\n');
        if (!ReadLineRecords(line, lf, nullptr))
            return false;
        if (lf == end)
            return true;
        line = lf + 1;
    }
}
