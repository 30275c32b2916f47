// CNoteClipboard: the clipboard's HTML format ("HTML Format"), which carries
// formatted text between the note editor and other programs: UTF-8 HTML
// after a header that gives the byte offsets of the document and of the
// fragment that was copied.
#pragma once

#include <windows.h>

#include <string>

class CNoteClipboard {
public:
    // The registered format's id.
    static UINT HtmlFormatId();
    // The clipboard data for a fragment of HTML (empty for an empty one).
    static std::string HtmlFormat(const std::wstring& fragment);
    // The fragment held by clipboard data; empty when the header does not
    // describe the data (offsets outside it, or in the wrong order).
    static std::wstring FragmentOf(const std::string& data);
};
