// Text conversions between the note document's wide text and the program's
// GBK text, the tag-text helpers of cell merging, and the registry writers of
// the note editor's browser settings.
#pragma once

#include "framework/CString.h"

#include <oleauto.h>
#include <windows.h>

#include <string>

// Takes ownership of s and frees it; the result is 7-bit text in which every
// character above 0x7E is a reference "&#x%04X;" (see WideToAsciiRefs).
CString BstrToText(BSTR s);
// Wide text of any length to the same 7-bit form.
CString WideToRefText(const wchar_t* s, size_t length);

// Converts at most *count characters of src into dst (capacity *size bytes,
// zero-terminated). Characters 1 to 0x7E are copied, every other one becomes
// "&#x%04X;"; a surrogate pair becomes one reference to its character. The
// loop stops while fewer than 9 bytes are free, so a reference always fits.
// On return *count holds the source units converted and *size the bytes
// written (the zero not counted).
void WideToAsciiRefs(const wchar_t* src, unsigned* count, char* dst, unsigned* size);

// VT_I4 and VT_BOOL as "%d", VT_BSTR converted to the ANSI code page, anything
// else empty.
CString VariantToText(VARIANT v);
// A new string from ANSI text (the caller frees it); null when it cannot be made.
BSTR TextToBstr(const char* text);
// Clears v and makes it VT_BSTR holding text; VT_ERROR with E_OUTOFMEMORY when
// the string cannot be allocated.
void TextToVariant(VARIANT& v, const char* text);

// Wide text and GBK text (the ANSI code page) at the document's edge.
std::wstring AnsiToWide(const char* text, int length = -1);
CString WideToAnsi(const std::wstring& text);
// Wide text and UTF-8 (the parser's and the clipboard's HTML).
std::wstring Utf8ToWide(const char* text, size_t length);
std::string WideToUtf8(const std::wstring& text);
// Whether s begins with prefix, compared as it stands.
bool WideStartsWith(const std::wstring& s, const wchar_t* prefix);

// Trims " \t\r\n" and removes one enclosing <tag ...>...</tag> pair (tag
// compared without case); anything else is returned trimmed.
CString StripOuterTag(CString html, CString tag);
// s without a leading (suffix FALSE) or trailing (suffix TRUE) affix, compared
// without case; s unchanged when it does not carry it.
CString RemoveAffix(CString s, CString affix, BOOL suffix);

// Write one value under root\subkey (created when missing); failures are ignored.
void RegWriteString(HKEY root, CString subkey, CString name, CString value);
void RegWriteDword(HKEY root, CString subkey, CString name, DWORD value);
