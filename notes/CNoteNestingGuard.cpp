/*
 * Copies a note's HTML through unchanged except for start tags that would open more than maxDepth
 * elements; text, comments and end tags always pass. Apply scans from one '<' to the next, reads
 * the upper-cased tag name with TagName and finds the tag's end with TagEnd. It keeps its own
 * stack of open names, which CloseTo pops for each end tag by the rank rule of EndRank. The stack
 * therefore tracks what the parser would still hold open when it decides each start tag.
 */
#include "notes/CNoteNestingGuard.h"

#include "notes/CNoteWriter.h"

#include <cwctype>
#include <vector>

namespace {

// The rank of an element when an end tag looks for its match, as the parser
// gives it: an end tag does not close past an element of higher rank.
int EndRank(const std::wstring& tag)
{
    // Tags not listed rank 100, below every listed one.
    static const struct {
        const wchar_t* tag;
        int rank;
    } ranks[] = {{L"DIV", 150},   {L"TD", 160},    {L"TH", 160},    {L"TR", 170},
                 {L"THEAD", 180}, {L"TBODY", 180}, {L"TFOOT", 180}, {L"TABLE", 190},
                 {L"HEAD", 200},  {L"BODY", 200},  {L"HTML", 220}};
    for (const auto& r : ranks) {
        if (tag == r.tag)
            return r.rank;
    }
    return 100;
}

// The end of the tag that starts at i (just past its '>'), skipping quoted values.
size_t TagEnd(const std::wstring& html, size_t i)
{
    wchar_t quote = 0;
    // A '>' inside a quoted value does not end the tag; an unclosed quote runs the tag to the end
    // of the text.
    for (size_t j = i + 1; j < html.size(); ++j) {
        wchar_t c = html[j];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            return j + 1;
        }
    }
    return html.size();
}

std::wstring TagName(const std::wstring& html, size_t from)
{
    std::wstring name;
    for (size_t j = from; j < html.size() && (std::iswalnum(html[j]) || html[j] == L'-' || html[j] == L':');
         ++j)
        name += static_cast<wchar_t>(std::towupper(html[j]));
    return name;
}

void CloseTo(std::vector<std::wstring>& open, const std::wstring& name)
{
    int rank = EndRank(name);
    // Searches from the innermost open element outwards; a match pops it and everything opened
    // after it.
    for (size_t k = open.size(); k-- > 0;) {
        if (open[k] == name) {
            open.resize(k);
            return;
        }
        // Example: open holds B then DIV and </B> arrives; DIV ranks 150, above B's 100, so the
        // search stops and the stack stays as it was.
        if (EndRank(open[k]) > rank)
            return; // the parser ignores this end tag
    }
}

} // namespace

std::wstring CNoteNestingGuard::Apply(const std::wstring& html, size_t maxDepth, bool* dropped)
{
    if (dropped != nullptr)
        *dropped = false;
    std::wstring out;
    out.reserve(html.size());
    std::vector<std::wstring> open;
    size_t i = 0;
    while (i < html.size()) {
        size_t lt = html.find(L'<', i);
        // A '<' as the last character cannot start a tag, so the rest is copied as text.
        if (lt == std::wstring::npos || lt + 1 >= html.size()) {
            out.append(html, i, std::wstring::npos);
            break;
        }
        out.append(html, i, lt - i);
        // Comments are copied whole and never counted as tags; an unclosed comment takes the rest
        // of the text.
        if (html.compare(lt, 4, L"<!--") == 0) {
            size_t end = html.find(L"-->", lt + 4);
            end = end == std::wstring::npos ? html.size() : end + 3;
            out.append(html, lt, end - lt);
            i = end;
            continue;
        }
        bool closing = html[lt + 1] == L'/';
        std::wstring name = TagName(html, lt + (closing ? 2 : 1));
        // A '<' not followed by a letter is copied alone and scanning resumes right after it, so
        // text such as "< 3" or "<1" is kept.
        if (name.empty() || !std::iswalpha(name[0])) {
            out += L'<';
            i = lt + 1;
            continue;
        }
        size_t end = TagEnd(html, lt);
        // A tag ending in "/>" opens nothing on the stack.
        bool selfClosing = end >= 2 && html[end - 2] == L'/';
        bool keep = true;
        if (closing)
            CloseTo(open, name);
        else if (!selfClosing && !CNoteWriter::IsVoidElement(name)) {
            // With maxDepth 3 and three elements open, a fourth start tag is dropped while its
            // content still passes; its later end tag is kept and goes through CloseTo like any
            // other.
            keep = open.size() < maxDepth;
            if (keep)
                open.push_back(name);
            else if (dropped != nullptr)
                *dropped = true;
        }
        if (keep)
            out.append(html, lt, end - lt);
        i = end;
    }
    return out;
}
