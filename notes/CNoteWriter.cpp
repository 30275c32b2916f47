/*
 * Serializes a note node tree as HTML text. Outer and Inner both hand the walk to AppendChildren,
 * which visits the descendants in document order by climbing back up through parents instead of
 * recursing, so the depth of a tree costs no stack. AppendStart, AppendLeaf and AppendEnd write
 * each node's pieces. Escaping depends on where the text goes: attribute values escape the quote,
 * text escapes angle brackets, and text under STYLE or SCRIPT is written raw.
 */
#include "notes/CNoteWriter.h"

#include "notes/CNoteNode.h"

namespace {

// Only a value made entirely of ASCII letters, digits and - . _ # % is written bare; the empty
// value is always quoted, so something still follows the '='.
bool NeedsQuotes(const std::wstring& value)
{
    if (value.empty())
        return true;
    for (wchar_t c : value) {
        bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                     c == L'-' || c == L'.' || c == L'_' || c == L'#' || c == L'%';
        if (!plain)
            return true;
    }
    return false;
}

void AppendEscaped(std::wstring& out, const std::wstring& text, bool attribute)
{
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            // Inside a quoted value only & and the double quote need escaping, so < and > pass
            // through; in text it is the other way round for the quote.
            out += attribute ? L"<" : L"&lt;";
            break;
        case L'>':
            out += attribute ? L">" : L"&gt;";
            break;
        case L'"':
            out += attribute ? L"&quot;" : L"\"";
            break;
        case 0xA0:
            out += L"&nbsp;";
            break;
        default:
            out += c;
        }
    }
}

bool IsRawTextElement(const CNoteNode* node)
{
    return node != nullptr && (node->IsElement(L"STYLE") || node->IsElement(L"SCRIPT"));
}

void AppendStart(std::wstring& out, const CNoteNode* n)
{
    out += L'<';
    out += n->GetTag();
    for (const CNoteNode::Attribute& a : n->GetAttributes()) {
        out += L' ';
        out += a.first;
        out += L'=';
        if (NeedsQuotes(a.second)) {
            out += L'"';
            AppendEscaped(out, a.second, true);
            out += L'"';
        } else {
            out += a.second;
        }
    }
    out += L'>';
}

void AppendLeaf(std::wstring& out, const CNoteNode* n)
{
    // Comment text goes between the markers verbatim, with no escaping.
    if (n->GetType() == NoteNodeType::Comment) {
        out += L"<!--";
        out += n->GetText();
        out += L"-->";
    } else if (IsRawTextElement(n->GetParent())) {
        out += n->GetText();
    } else {
        AppendEscaped(out, n->GetText(), false);
    }
}

void AppendEnd(std::wstring& out, const CNoteNode* n)
{
    // Void elements such as BR and IMG get no end tag, and neither does a node that is not an
    // element.
    if (n->IsElement() && !CNoteWriter::IsVoidElement(n->GetTag())) {
        out += L"</";
        out += n->GetTag();
        out += L'>';
    }
}

// Writes the nodes below root in document order without recursion.
void AppendChildren(std::wstring& out, const CNoteNode* root)
{
    const CNoteNode* n = root->GetFirstChild();
    while (n != nullptr) {
        if (n->IsElement()) {
            AppendStart(out, n);
            // Descend first; this element's end tag is written later, when the climb below passes
            // back through it.
            if (n->HasChildren()) {
                n = n->GetFirstChild();
                continue;
            }
            AppendEnd(out, n);
        } else if (n->GetType() != NoteNodeType::Document) {
            AppendLeaf(out, n);
        }
        // Climb while the node is the last of its siblings, closing each ancestor on the way;
        // root's own end tag is left to the caller. Example: for root > P > B > text, after the
        // text the climb closes B, then P, then stops at root.
        while (n != root && n->GetNext() == nullptr) {
            n = n->GetParent();
            if (n != root)
                AppendEnd(out, n);
        }
        // Reaching root ends the walk, so siblings of root are never visited.
        n = n == root ? nullptr : n->GetNext();
    }
}

} // namespace

// The comparison is case-sensitive, so only upper-case tags match.
bool CNoteWriter::IsVoidElement(const std::wstring& tag)
{
    static const wchar_t* const tags[] = {L"AREA", L"BASE",  L"BASEFONT", L"BR",     L"COL",   L"FRAME",
                                          L"HR",   L"IMG",   L"INPUT",    L"LINK",   L"META",  L"PARAM",
                                          L"WBR",  L"EMBED", L"ISINDEX",  L"SOURCE", L"TRACK", L"KEYGEN"};
    for (const wchar_t* t : tags) {
        if (tag == t)
            return true;
    }
    return false;
}

std::wstring CNoteWriter::Inner(const CNoteNode* node)
{
    std::wstring out;
    if (node != nullptr)
        AppendChildren(out, node);
    return out;
}

std::wstring CNoteWriter::Outer(const CNoteNode* node)
{
    std::wstring out;
    if (node == nullptr)
        return out;
    // A comment or text node is written as a leaf, and a document node as its children only, since
    // neither has tags of its own.
    if (!node->IsElement()) {
        if (node->GetType() == NoteNodeType::Document)
            AppendChildren(out, node);
        else
            AppendLeaf(out, node);
        return out;
    }
    AppendStart(out, node);
    AppendChildren(out, node);
    AppendEnd(out, node);
    return out;
}
