// Helpers of the editing tests: modifier keys as a key press reads them,
// text as bytes, and the system clipboard's text.
#pragma once

#include "framework/CString.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

using testing_support::SetModifiers;

inline std::string Bytes(const CString& s)
{
    return std::string(s.GetString());
}

inline bool PutOnClipboard(HWND owner, const char* text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    const size_t n = std::strlen(text) + 1;
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(mem), text, n);
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_TEXT, mem);
    ::CloseClipboard();
    return true;
}

// The clipboard's CF_TEXT, or "<closed>" when it cannot be opened.
inline std::string ClipboardText(HWND owner)
{
    std::string out;
    if (!::OpenClipboard(owner))
        return "<closed>";
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        out = static_cast<const char*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return out;
}

// A table row's name as a test name: what is not a letter or digit becomes "_".
struct NameFromRow {
    template <class Info> std::string operator()(const Info& info) const
    {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};
