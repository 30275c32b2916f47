/*
 * Implements a multibyte string over std::string that keeps one rule after each step that could
 * break it: no zero byte inside the text, so GetLength equals the C length of GetString. Every
 * scan walks from index 0 in steps of CharLen, so a double-byte character (a lead byte of the ANSI
 * code page, then its trail byte) is passed as one unit. A trail byte is never matched, trimmed or
 * case-changed on its own. Out-of-range indexes and counts are clamped rather than rejected, and
 * null C strings count as empty.
 */
#include "framework/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

bool AfxIsLeadByte(unsigned char ch)
{
    // Bytes below 0x80 are taken as single bytes without asking the system; higher ones are
    // checked against the ANSI code page's lead-byte ranges.
    return ch >= 0x80 && IsDBCSLeadByte(ch);
}

CString::CString(LPCSTR psz)
{
    if (psz != nullptr)
        m_str = psz;
}

CString::CString(LPCSTR pch, int nLength)
{
    // A null pointer or a count of zero or less leaves the string empty. Otherwise Trim0 cuts the
    // copy at any zero byte within the first nLength bytes, so CString("ab\0c", 4) holds "ab".
    if (pch != nullptr && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
    Trim0();
}

CString::CString(char ch, int nRepeat)
{
    // A zero character would make a string of zeros that Trim0 would have to drop, so it gives an
    // empty string, as does a count of zero or less.
    if (nRepeat > 0 && ch != '\0')
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString::CString(LPCWSTR pwsz)
{
    if (pwsz == nullptr || *pwsz == 0)
        return;
    // With a null buffer the call returns the size needed, including the terminating zero. For
    // L"ab" that is 3, so the text is written into 3 bytes and then cut back to 2.
    int n = WideCharToMultiByte(CP_ACP, 0, pwsz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return;
    m_str.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, pwsz, -1, &m_str[0], n, nullptr, nullptr);
    m_str.resize(static_cast<size_t>(n - 1));
}

CString& CString::operator=(LPCSTR psz)
{
    if (psz == nullptr)
        m_str.clear();
    else
        m_str = psz; // safe even when psz points into this string
    return *this;
}

CString& CString::operator=(char ch)
{
    // A zero character clears the string, keeping the no-zero-byte rule.
    m_str.assign(ch == '\0' ? 0 : 1, ch);
    return *this;
}

char CString::GetAt(int nIndex) const
{
    // The assertion lets nIndex equal the length, where the terminating zero sits; the check below
    // returns '\0' for that and for any other index outside the text.
    ASSERT(nIndex >= 0 && nIndex <= GetLength());
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
    // Setting a byte to zero ends the string there, so SetAt(1, '\0') on "abc" leaves "a".
    Trim0();
}

CString& CString::operator+=(LPCSTR psz)
{
    if (psz != nullptr)
        m_str += psz;
    return *this;
}

void CString::Append(LPCSTR psz, int nLength)
{
    if (psz != nullptr && nLength > 0)
        m_str.append(psz, static_cast<size_t>(nLength));
    // Cuts at the first zero if the appended bytes held one.
    Trim0();
}

int CString::Compare(LPCSTR psz) const
{
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(LPCSTR psz) const
{
    // Only single-byte ASCII letters fold: a trail byte that happens to be a
    // letter belongs to its double-byte character and compares as it is.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    bool trail = false;
    for (;; ++a, ++b) {
        int ca = *a, cb = *b;
        if (!trail) {
            if (ca >= 'A' && ca <= 'Z')
                ca += 'a' - 'A';
            if (cb >= 'A' && cb <= 'Z')
                cb += 'a' - 'A';
        }
        // Stops at the first difference or at the end of both strings, and the difference of the
        // folded bytes gives the sign: "ABC" against "abd" gives 'c' - 'd' = -1.
        if (ca != cb || ca == 0)
            return ca - cb;
        // After a lead byte the next byte is its trail and is compared unfolded. The flag clears
        // after that trail, so a trail byte with a lead-byte value does not start a new pair.
        trail = !trail && AfxIsLeadByte(*a);
    }
}

int CString::Collate(LPCSTR psz) const
{
    // CompareStringA returns 1, 2 or 3 for less, equal and greater, so subtracting 2 yields -1, 0
    // or 1 in the user's locale order.
    return CompareStringA(LOCALE_USER_DEFAULT, 0, m_str.c_str(), -1, psz ? psz : "", -1) - 2;
}

int CString::CollateNoCase(LPCSTR psz) const
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_str.c_str(), -1, psz ? psz : "", -1) - 2;
}

CString CString::Mid(int nFirst) const
{
    // The count runs to the end from the raw nFirst, and Mid(int, int) then clamps both. So
    // Mid(-2) on "hello" asks for 7 bytes from 0 and returns all 5.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    // A negative start or count becomes zero, and a start at or past the end gives an empty
    // string. The count is then cut to what remains: "hello".Mid(3, 10) gives "lo".
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= GetLength())
        return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    // Clamping first keeps the start non-negative: Right(9) on "abc" becomes Mid(0, 3).
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    // strspn counts the leading bytes found in the set, and that byte count is taken without
    // regard to double-byte pairs.
    return Left(static_cast<int>(std::strspn(m_str.c_str(), pszCharSet)));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_str.c_str(), pszCharSet)));
}

bool CString::IsLeadByteAt(int nIndex) const
{
    // A lead byte in the last position has no trail to pair with, so it counts as a single byte;
    // this keeps CharLen from stepping past the end.
    return nIndex >= 0 && nIndex + 1 < GetLength() &&
           AfxIsLeadByte(static_cast<unsigned char>(m_str[static_cast<size_t>(nIndex)]));
}

int CString::CharLen(int nIndex) const
{
    return IsLeadByteAt(nIndex) ? 2 : 1;
}

CString& CString::MakeUpper()
{
    // Only ASCII letters at character starts change; trail bytes are skipped by the CharLen step.
    for (int i = 0; i < GetLength(); i += CharLen(i)) {
        char& c = m_str[static_cast<size_t>(i)];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (int i = 0; i < GetLength(); i += CharLen(i)) {
        char& c = m_str[static_cast<size_t>(i)];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return *this;
}

CString& CString::MakeReverse()
{
    // Reverse by characters, keeping each double-byte pair in order.
    std::string out;
    out.reserve(m_str.size());
    // Each character is inserted at the front, so "a", a pair P, "b" becomes "b", P, "a", with P's
    // two bytes still in their order.
    for (int i = 0; i < GetLength(); i += CharLen(i))
        out.insert(0, m_str, static_cast<size_t>(i), static_cast<size_t>(CharLen(i)));
    m_str.swap(out);
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    // Equal characters change nothing and count zero.
    if (chOld == chNew)
        return 0;
    int count = 0;
    for (int i = 0; i < GetLength(); i += CharLen(i)) {
        // A lead byte is never replaced, and trail bytes are never visited because the index jumps
        // over them.
        if (!IsLeadByteAt(i) && m_str[static_cast<size_t>(i)] == chOld) {
            m_str[static_cast<size_t>(i)] = chNew;
            ++count;
        }
    }
    // A new character of zero cuts the text at its first replacement.
    Trim0();
    return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::string newText = pszNew ? pszNew : "";
    const int oldLen = static_cast<int>(std::strlen(pszOld));
    int count = 0;
    std::string out;
    int i = 0;
    // Matches are tried only at character starts and never overlap, since a match moves the index
    // past all oldLen bytes. Replacing "aa" in "aaa" makes one replacement and keeps the last "a".
    while (i < GetLength()) {
        if (m_str.compare(static_cast<size_t>(i), static_cast<size_t>(oldLen), pszOld) == 0) {
            out += newText;
            i += oldLen;
            ++count;
        } else {
            int n = CharLen(i);
            out.append(m_str, static_cast<size_t>(i), static_cast<size_t>(n));
            i += n;
        }
    }
    // With no match the text is left as it was.
    if (count > 0)
        m_str.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    int count = 0;
    std::string out;
    // Copies every character except single-byte matches of ch; a double-byte character is copied
    // whole even if one of its bytes equals ch.
    for (int i = 0; i < GetLength(); i += CharLen(i)) {
        if (!IsLeadByteAt(i) && m_str[static_cast<size_t>(i)] == ch)
            ++count;
        else
            out.append(m_str, static_cast<size_t>(i), static_cast<size_t>(CharLen(i)));
    }
    m_str.swap(out);
    return GetLength();
}

int CString::Insert(int nIndex, char ch)
{
    char buf[2] = {ch, '\0'};
    // A zero character makes an empty C string, so nothing is inserted.
    return Insert(nIndex, buf);
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    // An index outside the text is clamped to its start or end, so Insert(99, "x") appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz != nullptr)
        m_str.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    nIndex = std::max(nIndex, 0);
    // A start at or past the end, or a count of zero or less, leaves the text alone.
    // std::string::erase cuts a count that runs past the end down to the bytes that remain.
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

static bool IsSpace(char c)
{
    // The six blank characters that isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    // Stops at the first non-blank. A lead byte is at least 0x80 and so never blank, which means
    // no pair is split.
    while (n < m_str.size() && IsSpace(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    char set[2] = {chTarget, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return *this;
    size_t n = 0;
    // Trimming stops at the first lead byte, so a double-byte character is never cut even if its
    // bytes are in the set.
    while (n < m_str.size() && !AfxIsLeadByte(static_cast<unsigned char>(m_str[n])) &&
           std::strchr(pszTargets, m_str[n]) != nullptr)
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    // Walk forward so that a trail byte that looks like a blank is never cut.
    int keep = 0;
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (IsLeadByteAt(i) || !IsSpace(m_str[static_cast<size_t>(i)]))
            keep = i + CharLen(i);
    m_str.resize(static_cast<size_t>(keep));
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    char set[2] = {chTarget, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return *this;
    int keep = 0;
    // Same forward walk as TrimRight(): a double-byte character always counts as kept.
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (IsLeadByteAt(i) || std::strchr(pszTargets, m_str[static_cast<size_t>(i)]) == nullptr)
            keep = i + CharLen(i);
    m_str.resize(static_cast<size_t>(keep));
    return *this;
}

int CString::Find(char ch, int nStart) const
{
    // A negative start, or a zero character that the text cannot hold, finds nothing.
    if (nStart < 0 || ch == '\0')
        return -1;
    // The walk starts at 0 so that steps stay on character boundaries. A start inside a
    // double-byte character finds the first match at the next boundary.
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (i >= nStart && !IsLeadByteAt(i) && m_str[static_cast<size_t>(i)] == ch)
            return i;
    return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    // A start equal to the length is allowed, so an empty pattern is found at the very end.
    if (pszSub == nullptr || nStart < 0 || nStart > GetLength())
        return -1;
    if (*pszSub == '\0')
        return nStart;
    const size_t subLen = std::strlen(pszSub);
    // Matches start on character boundaries only.
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (i >= nStart && m_str.compare(static_cast<size_t>(i), subLen, pszSub) == 0)
            return i;
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // Scans forward and keeps the last match, since a backward scan cannot tell a trail byte from
    // a character.
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (!IsLeadByteAt(i) && m_str[static_cast<size_t>(i)] == ch)
            found = i;
    return found;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    for (int i = 0; i < GetLength(); i += CharLen(i))
        if (!IsLeadByteAt(i) && m_str[static_cast<size_t>(i)] != '\0' &&
            std::strchr(pszCharSet, m_str[static_cast<size_t>(i)]) != nullptr)
            return i;
    return -1;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. va_copy is needed because that pass consumes the argument
    // list, which the second pass reads again.
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    // A format error clears the string.
    if (n < 0) {
        m_str.clear();
        return;
    }
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    m_str.assign(buf.data(), static_cast<size_t>(n));
    // A %c of zero would leave a zero byte in the text; Trim0 cuts there.
    Trim0();
}

void CString::AppendFormat(LPCSTR pszFormat, ...)
{
    // Formats into a separate string; a failed format clears only that string, so nothing is
    // appended.
    CString more;
    va_list args;
    va_start(args, pszFormat);
    more.FormatV(pszFormat, args);
    va_end(args);
    m_str += more.m_str;
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // The size never drops below the current length. New room is filled with zeros, and
    // std::string keeps one more zero after it.
    const size_t want = static_cast<size_t>(std::max(nMinBufLength, GetLength()));
    // The buffer keeps the current text; its length is settled by ReleaseBuffer.
    m_str.resize(want, '\0');
    return &m_str[0];
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    // A negative length gives an empty buffer.
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)), '\0');
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // With -1 the length is where the first zero falls; a given length can shorten the text but
    // never lengthen it.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(std::min(static_cast<size_t>(nNewLength), m_str.size()));
    Trim0();
}

BOOL CString::LoadString(UINT nID)
{
    // String tables are UTF-16 inside the module: load wide, convert to ANSI.
    LPCWSTR p = nullptr;
    // With a buffer size of zero, LoadStringW stores a pointer to the resource's own read-only
    // text and returns its length. That text need not end with a zero, hence the counted copy.
    int n = LoadStringW(GetModuleHandleW(nullptr), nID, reinterpret_cast<LPWSTR>(&p), 0);
    if (n <= 0 || p == nullptr) {
        Empty();
        return FALSE;
    }
    *this = CString(std::wstring(p, static_cast<size_t>(n)).c_str());
    return TRUE;
}

void CString::Trim0()
{
    // Restores the rule that the text holds no zero byte, after any step that copied raw bytes.
    size_t z = m_str.find('\0');
    if (z != std::string::npos)
        m_str.resize(z);
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b)
{
    // CString(char) gives an empty string for a zero character.
    CString r(a);
    r += b;
    return r;
}

bool operator==(const CString& a, const CString& b)
{
    // Compares the bytes directly; the forms taking a C string go through Compare, where null
    // equals an empty string.
    return a.str() == b.str();
}
bool operator==(const CString& a, LPCSTR b)
{
    return a.Compare(b) == 0;
}
bool operator==(LPCSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
bool operator!=(const CString& a, LPCSTR b)
{
    return !(a == b);
}
bool operator!=(LPCSTR a, const CString& b)
{
    return !(a == b);
}
bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}
