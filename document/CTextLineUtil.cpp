/*
 * Gives record tests by line prefix and field access for MPX lines. SplitFields walks a line once
 * and tracks whether it is inside a quoted field; GetField, GetFieldIndex and EndsInsideQuotes
 * each split the whole line again. QuoteField produces the form that SplitFields reads back as the
 * same text.
 */
#include "document/CTextLineUtil.h"

#include <cstdlib>
#include <cstring>

void CTextLineUtil::GetProgramDir(LPSTR pszBuffer, int nSize) const
{
    if (pszBuffer == nullptr || nSize <= 0)
        return;
    const DWORD length = GetModuleFileNameA(nullptr, pszBuffer, static_cast<DWORD>(nSize));
    // Zero means failure, and a length equal to nSize means the path was cut short; either case
    // empties the buffer rather than keeping part of a path.
    if (length == 0 || length >= static_cast<DWORD>(nSize)) {
        pszBuffer[0] = 0;
        return;
    }
    // The last separator that is a character of its own: a double-byte
    // character may end in the byte of a backslash.
    const int slash = CString(pszBuffer).ReverseFind('\\');
    // With the separator at position 0 or absent, the text stays as it is.
    if (slash > 0)
        pszBuffer[slash] = 0;
}

bool CTextLineUtil::IsMpxHeader(LPCSTR pszLine) const
{
    return strncmp(pszLine, "MPX", 3) == 0;
}

bool CTextLineUtil::IsTaskRecord(LPCSTR pszLine) const
{
    return strncmp(pszLine, "70", 2) == 0;
}

bool CTextLineUtil::IsTaskFieldsRecord(LPCSTR pszLine) const
{
    return strncmp(pszLine, "61", 2) == 0;
}

bool CTextLineUtil::SplitFields(LPCSTR pszLine, char chSep, CStringArray& fields, bool bStartsInside) const
{
    CString field;
    bool quoted = bStartsInside;
    bool atFieldStart = !bStartsInside;
    for (LPCSTR p = pszLine; *p != 0; ++p) {
        if (quoted) {
            if (*p != '"')
                field += *p;
            else if (p[1] == '"')
                field += *p++;
            else
                quoted = false;
        } else if (*p == chSep) {
            fields.Add(field);
            field.Empty();
            atFieldStart = true;
            continue;
        } else if (*p == '"' && atFieldStart) {
            quoted = true;
        } else {
            field += *p;
        }
        atFieldStart = false;
    }
    // The last field is always added, even when empty: a line with n separators gives n + 1
    // fields, and an empty line gives one empty field.
    fields.Add(field);
    return quoted;
}

CString CTextLineUtil::GetField(LPCSTR pszLine, char chSep, int n) const
{
    CStringArray fields;
    SplitFields(pszLine, chSep, fields);
    const INT_PTR last = fields.GetSize() - 1;
    // SplitFields always gives at least one field, so the clamp stays in range; e.g. for "a,b", n
    // 5 gives b and n -1 gives a.
    return fields[n < 0 ? 0 : (n < last ? n : last)];
}

int CTextLineUtil::GetFieldInt(LPCSTR pszLine, char chSep, int n) const
{
    const CString field = GetField(pszLine, chSep, n);
    return field.IsEmpty() ? -1 : atoi(field);
}

int CTextLineUtil::GetFieldIndex(LPCSTR pszLine, char chSep, LPCSTR pszName) const
{
    CStringArray fields;
    SplitFields(pszLine, chSep, fields);
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
        if (fields[i] == pszName)
            return static_cast<int>(i);
    }
    return 0;
}

CString CTextLineUtil::QuoteField(const CString& strField, char chSep) const
{
    const char special[] = {chSep, '"', '\r', '\n', 0};
    if (strField.FindOneOf(special) < 0)
        return strField;
    CString quoted = strField;
    // E.g. a"b,c with separator "," becomes "a""b,c".
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool CTextLineUtil::EndsInsideQuotes(LPCSTR pszLine, char chSep, bool bStartsInside) const
{
    CStringArray fields;
    return SplitFields(pszLine, chSep, fields, bStartsInside);
}

int CTextLineUtil::CountChar(LPCSTR pszText, char ch) const
{
    int count = 0;
    for (LPCSTR p = pszText; *p != 0; ++p)
        count += *p == ch ? 1 : 0;
    return count;
}

CString CTextLineUtil::MakeTabs(int n) const
{
    return n > 0 ? CString('\t', n) : CString();
}
