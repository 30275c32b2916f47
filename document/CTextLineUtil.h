// CTextLineUtil: record tests and fields of the lines of MPX files (numbered,
// comma-separated records) and a few small text helpers. It holds no data;
// make one on the stack where needed.
//
// Fields are the pieces between separators, numbered from 0. A field that
// starts with a double quote runs to the matching closing quote and may hold
// separators and line breaks; a doubled quote inside it stands for one quote,
// as project-planning programs write and read them.
#pragma once

#include "framework/CStringArray.h"

class CTextLineUtil {
public:
    CTextLineUtil() = default;
    virtual ~CTextLineUtil() = default;

    // The folder of the program, without the final backslash.
    void GetProgramDir(LPSTR pszBuffer, int nSize) const;

    bool IsMpxHeader(LPCSTR pszLine) const;        // begins with "MPX"
    bool IsTaskRecord(LPCSTR pszLine) const;       // "70"
    bool IsTaskFieldsRecord(LPCSTR pszLine) const; // "61"

    // Field n; past the last field the last one answers. An empty line gives "".
    CString GetField(LPCSTR pszLine, char chSep, int n) const;
    // -1 for an empty field, else its atoi value.
    int GetFieldInt(LPCSTR pszLine, char chSep, int n) const;
    // The number of the first field equal to the name; 0 when none is.
    int GetFieldIndex(LPCSTR pszLine, char chSep, LPCSTR pszName) const;
    // The field as written into a record: quoted when it holds the separator,
    // a quote or a line break, else unchanged.
    CString QuoteField(const CString& strField, char chSep) const;
    // True when the line ends inside a quoted field, so that the record goes
    // on in the next line; bStartsInside: the line itself goes on such a field.
    bool EndsInsideQuotes(LPCSTR pszLine, char chSep, bool bStartsInside) const;

    int CountChar(LPCSTR pszText, char ch) const;
    CString MakeTabs(int n) const;

private:
    // Splits the line into its fields, unquoted; returns true when the line
    // ends inside a quoted field.
    bool SplitFields(LPCSTR pszLine, char chSep, CStringArray& fields, bool bStartsInside = false) const;
};
