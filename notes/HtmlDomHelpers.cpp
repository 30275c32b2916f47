/*
 * Converts text between the document's UTF-16, the program's ANSI (GBK) code page, UTF-8, and a
 * 7-bit form in which every non-ASCII character becomes a hexadecimal character reference; small
 * CString, VARIANT/BSTR and registry helpers sit alongside. WideToRefText first measures the
 * output exactly, then has WideToAsciiRefs write straight into the CString's buffer.
 * FormatReference builds each reference after a surrogate pair has been combined into one code
 * point. The ANSI and UTF-8 converters each call the Windows API twice, once to size the result
 * and once to fill it.
 */
#include "notes/HtmlDomHelpers.h"

#include <cwchar>
#include <string>

namespace {

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// "&#x%04lX;" written by hand: notes of millions of characters pass here.
int FormatReference(unsigned long code, char* ref)
{
    static const char hex[] = "0123456789ABCDEF";
    int digits = 4;
    // Four hex digits at least, more only as the code needs them: 0xE9 gives "&#x00E9;" (8 bytes)
    // and 0x10000 gives "&#x10000;" (9 bytes). The returned length is all there is, since nothing
    // zero-terminates ref.
    while (digits < 8 && (code >> (4 * digits)) != 0)
        ++digits;
    int n = 0;
    ref[n++] = '&';
    ref[n++] = '#';
    ref[n++] = 'x';
    for (int d = digits - 1; d >= 0; --d)
        ref[n++] = hex[(code >> (4 * d)) & 0xF];
    ref[n++] = ';';
    return n;
}

} // namespace

void WideToAsciiRefs(const wchar_t* src, unsigned* count, char* dst, unsigned* size)
{
    unsigned written = 0;
    unsigned converted = 0;
    if (*count != 0) {
        // The loop stops at whichever comes first: fewer than 9 bytes free, a zero in src, or
        // *count units converted.
        while (written + 8 < *size && src[converted] != 0 && converted < *count) {
            wchar_t c = src[converted];
            // Only 1 to 0x7E are copied; 0x7F and every unit above it become references.
            if (c >= 1 && c <= 0x7E) {
                dst[written++] = static_cast<char>(c);
                ++converted;
                continue;
            }
            unsigned long code = c;
            unsigned units = 1;
            // A pair counts only when its low half lies within *count. A lone or cut-off surrogate
            // becomes a reference to its own unit: a lone 0xD800 gives "&#xD800;".
            if (IsHighSurrogate(c) && converted + 1 < *count && IsLowSurrogate(src[converted + 1])) {
                // Example: 0xD800 followed by 0xDC00 gives 0x10000 + (0 << 10) + 0 = 0x10000.
                code = 0x10000 + ((c - 0xD800UL) << 10) + (src[converted + 1] - 0xDC00UL);
                units = 2;
            }
            char ref[16];
            int n = FormatReference(code, ref);
            // The zero at dst[written] needs one byte after the reference, hence >= rather than >.
            if (written + static_cast<unsigned>(n) >= *size)
                break; // a reference to a character beyond the basic plane needs one or two bytes more
            for (int i = 0; i < n; ++i)
                dst[written++] = ref[i];
            converted += units;
        }
    }
    // This zero is written even when nothing was converted, so dst must hold at least one byte.
    dst[written] = 0;
    *count = converted;
    *size = written;
}

CString WideToRefText(const wchar_t* s, size_t length)
{
    CString text;
    if (s == nullptr || length == 0)
        return text;
    // The exact size first: a note of 50 MB must not ask for eight times that.
    size_t needed = 0;
    // Counting follows the same rules as WideToAsciiRefs: 1 byte per ASCII unit, 8 per other unit,
    // and 10 per surrogate pair, enough for six hex digits. Example: L"a" followed by 0x20AC needs
    // 1 + 8 = 9.
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = s[i];
        if (c >= 1 && c <= 0x7E) {
            needed += 1;
        } else if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(s[i + 1])) {
            needed += 10;
            ++i;
        } else {
            needed += 8;
        }
    }
    unsigned count = static_cast<unsigned>(length);
    // The 9 spare bytes keep written + 8 < size true through the last character and leave room for
    // the zero; in the example size is 18, and 9 bytes get written.
    unsigned size = static_cast<unsigned>(needed + 9); // the loop keeps a whole reference free
    // Written straight into the text's own buffer: no second copy of a large note.
    WideToAsciiRefs(s, &count, text.GetBufferSetLength(static_cast<int>(size)), &size);
    // The length is set to the bytes actually written, which drops the spare bytes.
    text.ReleaseBuffer(static_cast<int>(size));
    return text;
}

CString BstrToText(BSTR s)
{
    CString text;
    if (s != nullptr)
        text = WideToRefText(s, SysStringLen(s));
    // SysFreeString accepts null, so s is freed on every path, and the caller must not use it
    // afterwards.
    SysFreeString(s);
    return text;
}

std::wstring AnsiToWide(const char* text, int length)
{
    std::wstring w;
    if (text == nullptr || length == 0)
        return w;
    // A length of -1 means zero-terminated text; the count then includes the terminator, which is
    // dropped below.
    int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    // 0 means the conversion failed, and the result stays empty.
    if (n <= 0)
        return w;
    w.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, text, length, &w[0], n);
    if (length < 0 && !w.empty())
        w.pop_back(); // the terminating zero
    return w;
}

std::wstring Utf8ToWide(const char* text, size_t length)
{
    std::wstring w;
    if (text == nullptr || length == 0)
        return w;
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    // n is 0 when the conversion fails, which leaves the result empty; the same holds in
    // WideToUtf8 and WideToAnsi.
    if (n > 0) {
        w.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), &w[0], n);
    }
    return w;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string s;
    if (text.empty())
        return s;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n > 0) {
        s.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &s[0], n, nullptr,
                            nullptr);
    }
    return s;
}

bool WideStartsWith(const std::wstring& s, const wchar_t* prefix)
{
    // At most wcslen(prefix) characters are compared from the start, so a shorter s never matches
    // and an empty prefix always does.
    return s.compare(0, std::wcslen(prefix), prefix) == 0;
}

CString WideToAnsi(const std::wstring& text)
{
    std::string s;
    if (text.empty())
        return CString();
    // Since no default character is passed, characters with no form in the ANSI code page get the
    // system's default character.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    if (n > 0) {
        s.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &s[0], n, nullptr,
                            nullptr);
    }
    return CString(s);
}

CString VariantToText(VARIANT v)
{
    CString text;
    switch (v.vt) {
    case VT_I4:
        text.Format("%d", static_cast<int>(v.lVal));
        break;
    case VT_BOOL:
        // As a short, VARIANT_TRUE is -1, so true gives "-1" and false gives "0".
        text.Format("%d", static_cast<int>(static_cast<short>(v.boolVal)));
        break;
    case VT_BSTR:
        if (v.bstrVal != nullptr)
            text = WideToAnsi(std::wstring(v.bstrVal, SysStringLen(v.bstrVal)));
        break;
    default:
        break;
    }
    return text;
}

BSTR TextToBstr(const char* text)
{
    // A null text becomes an empty BSTR, not a null one.
    std::wstring w = AnsiToWide(text != nullptr ? text : "");
    // A zero-length string is still allocated, so null comes back only when allocation fails.
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

void TextToVariant(VARIANT& v, const char* text)
{
    // Whatever v held is freed first, so v must already be initialized.
    VariantClear(&v);
    BSTR s = TextToBstr(text);
    if (s == nullptr) {
        v.vt = VT_ERROR;
        v.scode = E_OUTOFMEMORY;
        return;
    }
    v.vt = VT_BSTR;
    v.bstrVal = s;
}

CString StripOuterTag(CString html, CString tag)
{
    // Example: "<td class=x>a</td>" with tag "td" matches "<TD" and "</TD>", finds '>' at 11 and
    // the close at 13, and returns "a".
    html.Trim(" \t\r\n");
    tag.MakeUpper();
    CString open = "<" + tag;
    CString close = "</" + tag + ">";
    if (html.GetLength() >= open.GetLength() + close.GetLength() &&
        html.Left(open.GetLength()).CompareNoCase(open) == 0 &&
        html.Right(close.GetLength()).CompareNoCase(close) == 0) {
        // This search always succeeds, because html ends with the close tag's '>'.
        int gt = html.Find('>', open.GetLength());
        int end = html.GetLength() - close.GetLength();
        if (gt < end)
            return html.Mid(gt + 1, end - gt - 1);
        return CString(); // the opening tag runs into the closing one
    }
    return html;
}

CString RemoveAffix(CString s, CString affix, BOOL suffix)
{
    int n = affix.GetLength();
    // An affix longer than s, or an empty s or affix, leaves s as it is.
    if (s.IsEmpty() || affix.IsEmpty() || s.GetLength() < n)
        return s;
    if (suffix)
        return s.Right(n).CompareNoCase(affix) == 0 ? s.Left(s.GetLength() - n) : s;
    return s.Left(n).CompareNoCase(affix) == 0 ? s.Mid(n) : s;
}

namespace {

void RegWriteValue(HKEY root, const CString& subkey, const CString& name, DWORD type, const BYTE* data,
                   DWORD bytes)
{
    HKEY key = nullptr;
    // The key is opened with full access, and it and any missing parent keys are created.
    if (RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return; // nothing can be written without the key
    // The result of the write is not checked, and the key is closed either way.
    RegSetValueExA(key, name, 0, type, data, bytes);
    RegCloseKey(key);
}

} // namespace

void RegWriteString(HKEY root, CString subkey, CString name, CString value)
{
    // The REG_SZ byte count includes the terminating zero, at one byte per ANSI char unit.
    RegWriteValue(root, subkey, name, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                  static_cast<DWORD>(value.GetLength() + 1));
}

void RegWriteDword(HKEY root, CString subkey, CString name, DWORD value)
{
    RegWriteValue(root, subkey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}
