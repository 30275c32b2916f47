/*
 * Builds and reads the clipboard "HTML Format", a text header of byte offsets followed by HTML in
 * which comment marks enclose the fragment. HtmlFormat writes the header twice, first with zeros
 * to measure it, then with the real offsets. FragmentOf reads the fragment offsets from the header
 * and converts that UTF-8 range to a wide string.
 */
#include "notes/CNoteClipboard.h"

#include "notes/HtmlDomHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kStartMark[] = "<!--StartFragment-->";
const char kEndMark[] = "<!--EndFragment-->";

// The number after "name:" in the header; -1 when there is none.
long long HeaderValue(const std::string& data, const char* name, size_t headerEnd)
{
    // Only a name found before headerEnd counts, so the same words inside the HTML are ignored.
    const size_t at = data.find(name);
    if (at == std::string::npos || at >= headerEnd)
        return -1;
    const char* p = data.c_str() + at + std::strlen(name);
    char* end = nullptr;
    const long long value = std::strtoll(p, &end, 10);
    // end stays at p when no digits follow the name.
    return end == p ? -1 : value;
}

} // namespace

UINT CNoteClipboard::HtmlFormatId()
{
    // Registered on the first call; later calls reuse the stored id.
    static const UINT id = ::RegisterClipboardFormatA("HTML Format");
    return id;
}

std::string CNoteClipboard::HtmlFormat(const std::wstring& fragment)
{
    if (fragment.empty())
        return std::string();
    const char kHeader[] = "Version:0.9\r\nStartHTML:%010u\r\nEndHTML:%010u\r\n"
                           "StartFragment:%010u\r\nEndFragment:%010u\r\n";
    char header[160];
    // %010u always prints ten digits for an unsigned value, so the header measured with zeros is
    // as long as the final one.
    const int headerSize = std::snprintf(header, sizeof(header), kHeader, 0u, 0u, 0u, 0u);
    const std::string before = std::string("<HTML><BODY>\r\n") + kStartMark;
    const std::string body = WideToUtf8(fragment);
    const std::string after = std::string(kEndMark) + "\r\n</BODY></HTML>";
    const auto startHtml = static_cast<unsigned>(headerSize);
    // Offsets count UTF-8 bytes; the fragment lies between the two comment marks.
    const auto startFragment = static_cast<unsigned>(startHtml + before.size());
    const auto endFragment = static_cast<unsigned>(startFragment + body.size());
    const auto endHtml = static_cast<unsigned>(endFragment + after.size());
    std::snprintf(header, sizeof(header), kHeader, startHtml, endHtml, startFragment, endFragment);
    return header + before + body + after;
}

std::wstring CNoteClipboard::FragmentOf(const std::string& data)
{
    // The text ends at the first zero, whatever the memory block's size.
    const std::string text = data.substr(0, data.find('\0'));
    size_t headerEnd = text.find('<');
    if (headerEnd == std::string::npos)
        headerEnd = text.size();
    const long long start = HeaderValue(text, "StartFragment:", headerEnd);
    const long long end = HeaderValue(text, "EndFragment:", headerEnd);
    // A start of 100 with an end of 90, or an end past the text, gives an empty string.
    if (start < 0 || end < start || static_cast<unsigned long long>(end) > text.size())
        return std::wstring();
    return Utf8ToWide(text.data() + start, static_cast<size_t>(end - start));
}
