#include "notes/CNoteAutoLink.h"

#include "notes/HtmlDomHelpers.h"

#include <cwchar>
#include <cwctype>

namespace {

// "name@host.domain": one @, a name before it and a dotted host after it.
bool IsMailAddress(const std::wstring& word)
{
    const size_t at = word.find(L'@');
    if (at == 0 || at == std::wstring::npos || word.find(L'@', at + 1) != std::wstring::npos ||
        word.find_first_of(L":/") != std::wstring::npos)
        return false;
    const size_t dot = word.find(L'.', at + 1);
    return dot != std::wstring::npos && dot > at + 1 && word.back() != L'.';
}

// Characters that end a sentence rather than an address.
bool IsClosingPunctuation(wchar_t ch)
{
    return ch == L'.' || ch == L',' || ch == L';' || ch == L':' || ch == L'!' || ch == L'?';
}

// Moves a selection end that lies in text at or after from into the node
// that now holds those characters.
void Follow(CNotePosition& pos, const CNoteNode* text, size_t from, CNoteNode* to)
{
    if (pos.node.get() == text && pos.offset >= from)
        pos = CNotePosition{CNoteNodePtr(to), pos.offset - from};
}

} // namespace

bool CNoteAutoLink::IsAddressCharacter(wchar_t ch)
{
    if (ch <= L' ' || ch >= 0x7F)
        return false;
    return std::wcschr(L"<>\"'()[]{}`|\\^", ch) == nullptr;
}

std::wstring CNoteAutoLink::LinkTarget(const std::wstring& word)
{
    std::wstring lower;
    for (wchar_t c : word)
        lower += static_cast<wchar_t>(std::towlower(c));
    static const wchar_t* const kSchemes[] = {L"http://", L"https://", L"ftp://",
                                              L"file://", L"mailto:",  L"news:"};
    for (const wchar_t* scheme : kSchemes) {
        if (WideStartsWith(lower, scheme))
            return lower.size() > std::wcslen(scheme) ? word : std::wstring();
    }
    // a host name that says what it is: something must follow its first label
    if (WideStartsWith(lower, L"www.") && lower.size() > 4 && lower[4] != L'.')
        return L"http://" + word;
    if (WideStartsWith(lower, L"ftp.") && lower.size() > 4 && lower[4] != L'.')
        return L"ftp://" + word;
    if (IsMailAddress(word))
        return L"mailto:" + word;
    return std::wstring();
}

bool CNoteAutoLink::LinkAddressEndingAt(CNoteDocument& doc, CNoteNode* text, size_t offset)
{
    if (text == nullptr || !text->IsText())
        return false;
    for (CNoteNode* p = text->GetParent(); p != nullptr; p = p->GetParent()) {
        if (p->IsElement(L"A"))
            return false;
    }
    const std::wstring& t = text->GetText();
    size_t end = offset < t.size() ? offset : t.size();
    size_t start = end;
    while (start > 0 && IsAddressCharacter(t[start - 1]))
        --start;
    while (end > start && IsClosingPunctuation(t[end - 1]))
        --end;
    const std::wstring word = t.substr(start, end - start);
    const std::wstring target = LinkTarget(word);
    if (target.empty())
        return false;

    // text keeps what lies before the address; the link and the text after it follow
    CNoteNodePtr link = CNoteNode::CreateElement(L"A");
    link->SetAttribute(L"href", target);
    CNoteNodePtr inside = CNoteNode::CreateText(word);
    link->AppendChild(inside.get());
    CNoteNodePtr after = CNoteNode::CreateText(t.substr(end));
    CNoteNode* parent = text->GetParent();
    parent->InsertBefore(link.get(), text->GetNext());
    parent->InsertBefore(after.get(), link->GetNext());
    CNoteSelection& sel = doc.Selection();
    Follow(sel.start, text, end, after.get());
    Follow(sel.end, text, end, after.get());
    Follow(sel.start, text, start, inside.get());
    Follow(sel.end, text, start, inside.get());
    if (start == 0)
        text->Detach(); // nothing is left before the link, and nothing points into it
    else
        text->Text().erase(start);
    return true;
}
