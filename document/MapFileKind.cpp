#include "document/MapFileKind.h"

#include "document/CMappedFile.h"
#include "document/ImportLimits.h"

#include <algorithm>
#include <string_view>

namespace {

// Enough of a file to tell its kind by.
constexpr size_t HEAD_BYTES = 4096;

// The name of the first element after the declaration, comments and the
// like; empty when the head holds none.
std::string_view FirstElementName(std::string_view text)
{
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (at + 1 >= text.size())
            break;
        const char next = text[at + 1];
        if (next == '?' || next == '!')
            continue;
        const size_t end = text.find_first_of(" \t\r\n/>", at + 1);
        return end == std::string_view::npos ? std::string_view() : text.substr(at + 1, end - at - 1);
    }
    return std::string_view();
}

bool IsPlainText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
    });
}

} // namespace

MapFileKind KindOfMapText(const char* pText, size_t nSize)
{
    std::string_view head(pText, std::min(nSize, HEAD_BYTES));
    if (head.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return MapFileKind::MindManager;
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    if (head.substr(0, 4) == "MPX,")
        return MapFileKind::Mpx;
    const size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '<') {
        const std::string_view name = FirstElementName(head);
        if (name == "Map")
            return MapFileKind::Native;
        if (name == "map")
            return MapFileKind::FreeMind;
        return MapFileKind::Unknown;
    }
    return first != std::string_view::npos && IsPlainText(head) ? MapFileKind::TabText : MapFileKind::Unknown;
}

MapFileKind KindOfMapFile(const CString& strPath)
{
    CMappedFile file;
    // Only the head is looked at; the size bound is the map file's.
    if (file.Open(strPath, MaxMapFileBytes()) != FileStatus::Ok)
        return MapFileKind::Unknown;
    return KindOfMapText(file.GetData(), file.GetSize());
}
