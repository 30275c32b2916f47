#include "notes/CNoteDocument.h"

#include "notes/CNoteParser.h"

#include <algorithm>

CNoteDocument::CNoteDocument() : m_root(CNoteNode::CreateDocument())
{
    Load(L"<HTML><HEAD></HEAD><BODY></BODY></HTML>");
}

void CNoteDocument::Load(std::wstring html)
{
    CNoteParser::Result result = CNoteParser::Parse(std::move(html));
    // The document node stays the same, so wrappers of it stay attached.
    while (m_root->GetFirstChild() != nullptr)
        m_root->GetFirstChild()->Detach();
    while (result.document->GetFirstChild() != nullptr)
        m_root->AppendChild(result.document->GetFirstChild());
    m_bFlattened = result.bFlattened;
    m_removed.clear();
    AddRemovedTags(result.removed);
    if (GetHtmlElement() == nullptr) {
        CNoteNodePtr element = CNoteNode::CreateElement(L"HTML");
        while (m_root->GetFirstChild() != nullptr)
            element->AppendChild(m_root->GetFirstChild());
        m_root->AppendChild(element.get());
    }
    ClearSelection();
}

CNoteNode* CNoteDocument::GetHtmlElement() const
{
    for (CNoteNode* n = m_root->GetFirstChild(); n != nullptr; n = n->GetNext()) {
        if (n->IsElement(L"HTML"))
            return n;
    }
    return nullptr;
}

CNoteNode* CNoteDocument::GetBody() const
{
    CNoteNode* html = GetHtmlElement();
    for (CNoteNode* n = html != nullptr ? html->GetFirstChild() : nullptr; n != nullptr; n = n->GetNext()) {
        if (n->IsElement(L"BODY"))
            return n;
    }
    return nullptr;
}

std::vector<CNoteNodePtr> CNoteDocument::GetElementsByTagName(const std::wstring& tag) const
{
    std::vector<CNoteNodePtr> found;
    for (CNoteNode* n = m_root.get(); n != nullptr; n = n->NextInTree(m_root.get())) {
        if (n->IsElement(tag.c_str()))
            found.emplace_back(n);
    }
    return found;
}

std::vector<std::wstring> CNoteDocument::TakeRemovedTags()
{
    std::vector<std::wstring> tags;
    tags.swap(m_removed);
    return tags;
}

void CNoteDocument::AddRemovedTags(const std::vector<std::wstring>& tags)
{
    for (const std::wstring& t : tags) {
        bool known = false;
        for (const std::wstring& r : m_removed)
            known = known || r == t;
        if (!known)
            m_removed.push_back(t);
    }
}

void CNoteDocument::SetCaret(CNoteNode* node, size_t offset)
{
    m_selection = CNoteSelection();
    m_selection.start.node = node;
    m_selection.start.offset = offset;
    m_selection.end = m_selection.start;
}

void CNoteDocument::SelectContent(CNoteNode* node)
{
    m_selection = CNoteSelection();
    m_selection.start.node = node;
    m_selection.end.node = node;
    if (node == nullptr)
        return;
    if (node->IsText()) {
        m_selection.end.offset = node->GetText().size();
        return;
    }
    size_t count = 0;
    for (CNoteNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNext())
        ++count;
    m_selection.end.offset = count;
}

void CNoteDocument::SelectControl(CNoteNode* element)
{
    m_selection = CNoteSelection();
    m_selection.control = element;
}

void CNoteDocument::ClearSelection()
{
    CNoteNode* body = GetBody();
    CNoteNode* at = body != nullptr ? body : GetHtmlElement();
    size_t count = 0;
    for (CNoteNode* c = at != nullptr ? at->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext())
        ++count;
    SetCaret(at, count);
}

CNoteDocument::TextMark CNoteDocument::MarkCaret() const
{
    TextMark mark;
    const CNotePosition& pos = m_selection.end;
    if (!pos.node || !pos.node->IsText())
        return mark;
    size_t n = 0;
    for (CNoteNode* node = m_root.get(); node != nullptr; node = node->NextInTree(m_root.get())) {
        if (node == pos.node.get()) {
            mark = {n, pos.offset, true};
            break;
        }
        n += node->IsText() ? 1 : 0;
    }
    return mark;
}

void CNoteDocument::RestoreCaret(const TextMark& mark)
{
    if (!mark.valid)
        return;
    size_t n = 0;
    for (CNoteNode* node = m_root.get(); node != nullptr; node = node->NextInTree(m_root.get())) {
        if (node->IsText() && n++ == mark.ordinal) {
            SetCaret(node, std::min(mark.offset, node->GetText().size()));
            return;
        }
    }
}
