// CString: the framework's multibyte string. Text is in the ANSI code page
// (GBK here); searches and case changes step over double-byte characters so
// that a trail byte is never taken for a character of its own.
#pragma once

#include "framework/AfxTypes.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(char ch, int nRepeat = 1);
    // Converts from UTF-16 with the ANSI code page; characters without a form
    // there become the code page's default character.
    explicit CString(LPCWSTR pwsz);
    explicit CString(const std::string& s) : m_str(s) { Trim0(); }
    explicit CString(std::string&& s) : m_str(std::move(s)) { Trim0(); }

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCSTR() const { return m_str.c_str(); }
    LPCSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    void Append(LPCSTR psz, int nLength);

    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;
    int CollateNoCase(LPCSTR psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);
    CString& Trim()
    {
        TrimRight();
        return TrimLeft();
    }
    CString& Trim(char ch)
    {
        TrimRight(ch);
        return TrimLeft(ch);
    }
    CString& Trim(LPCSTR psz)
    {
        TrimRight(psz);
        return TrimLeft(psz);
    }

    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    void Format(LPCSTR pszFormat, ...);
    void FormatV(LPCSTR pszFormat, va_list args);
    void AppendFormat(LPCSTR pszFormat, ...);

    // Room for at least nMinBufLength bytes plus the terminating zero.
    LPSTR GetBuffer(int nMinBufLength = 0);
    LPSTR GetBufferSetLength(int nNewLength);
    // Takes the length from the terminating zero when nNewLength is -1.
    void ReleaseBuffer(int nNewLength = -1);

    // Loads a string-table resource of the module; false when there is none.
    BOOL LoadString(UINT nID);

    // Is the byte at nIndex the lead byte of a double-byte character?
    bool IsLeadByteAt(int nIndex) const;

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

private:
    void Trim0(); // drops anything from the first zero byte on
    // Length in bytes of the character that starts at nIndex (1 or 2).
    int CharLen(int nIndex) const;

    std::string m_str;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

// True when the byte is a lead byte of the ANSI code page.
bool AfxIsLeadByte(unsigned char ch);
