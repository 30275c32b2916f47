/*
 * Keeps a note's tree under one document node that is never replaced: Load and CopyFrom empty it
 * and move in the children of a freshly parsed or cloned tree, so pointers to the root stay valid.
 * Each selection setter starts from a blank CNoteSelection, and ClearSelection puts the caret
 * after the last child of BODY, or of HTML when there is no BODY. CopyFrom carries the other
 * selection onto the copy by child-index paths. MarkCaret and RestoreCaret carry the caret across
 * a rebuild by counting text nodes in tree order.
 */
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
    // The loop relies on AppendChild taking the node out of result.document; the same holds for
    // the HTML-wrapping loop below.
    while (result.document->GetFirstChild() != nullptr)
        m_root->AppendChild(result.document->GetFirstChild());
    m_bFlattened = result.bFlattened;
    // Refused tags are reset, not merged, so only this parse's refusals remain until they are
    // taken.
    m_removed.clear();
    AddRemovedTags(result.removed);
    // When the parse gave no top-level HTML element, every top-level node is moved into a new one,
    // so the tree always has one.
    if (GetHtmlElement() == nullptr) {
        CNoteNodePtr element = CNoteNode::CreateElement(L"HTML");
        while (m_root->GetFirstChild() != nullptr)
            element->AppendChild(m_root->GetFirstChild());
        m_root->AppendChild(element.get());
    }
    // The old selection points at nodes that are now detached, so it is replaced.
    ClearSelection();
}

namespace {

// The node at the same child indices below root as node is below its root.
CNoteNode* SameNode(const CNoteNode* node, CNoteNode* root)
{
    // path holds each index among siblings from node up to just below its root. Example: the
    // second child of root's first child gives {1, 0}, walked in reverse as first child, then its
    // second child.
    std::vector<size_t> path;
    for (const CNoteNode* n = node; n != nullptr && n->GetParent() != nullptr; n = n->GetParent()) {
        size_t index = 0;
        for (const CNoteNode* p = n->GetPrev(); p != nullptr; p = p->GetPrev())
            ++index;
        path.push_back(index);
    }
    CNoteNode* at = root;
    // A path the other tree cannot follow yields nullptr rather than a wrong node; an empty path
    // yields root itself.
    for (auto it = path.rbegin(); it != path.rend() && at != nullptr; ++it) {
        at = at->GetFirstChild();
        for (size_t i = *it; at != nullptr && i > 0; --i)
            at = at->GetNext();
    }
    return at;
}

CNotePosition SamePosition(const CNotePosition& pos, CNoteNode* root)
{
    // The offset is kept unchanged; it still fits because the clone keeps the same text runs.
    CNoteNode* node = pos.node ? SameNode(pos.node.get(), root) : nullptr;
    return node != nullptr ? CNotePosition{CNoteNodePtr(node), pos.offset} : CNotePosition();
}

} // namespace

void CNoteDocument::CopyFrom(const CNoteDocument& other)
{
    // Copying into itself would detach the very tree that is about to be cloned.
    if (&other == this)
        return;
    while (m_root->GetFirstChild() != nullptr)
        m_root->GetFirstChild()->Detach();
    CNoteNodePtr copy = other.m_root->Clone();
    while (copy->GetFirstChild() != nullptr)
        m_root->AppendChild(copy->GetFirstChild());
    m_bFlattened = other.m_bFlattened;
    // The copy starts with no refused tags; other's list is not carried over.
    m_removed.clear();
    m_selection = CNoteSelection();
    const CNoteSelection& sel = other.m_selection;
    // The control is mapped only in control mode; start and end are mapped in every case, and a
    // null start or end stays empty.
    if (sel.IsControl())
        m_selection.control = SameNode(sel.control.get(), m_root.get());
    m_selection.start = SamePosition(sel.start, m_root.get());
    m_selection.end = SamePosition(sel.end, m_root.get());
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
    // Starting at the root itself and walking NextInTree bounded by the root visits the whole tree
    // in document order.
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
        // A linear search keeps the first-seen order. Duplicates within tags are dropped too,
        // because each entry is checked after the earlier ones have been pushed.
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
    // A null node leaves both positions null with offset 0.
    if (node == nullptr)
        return;
    if (node->IsText()) {
        m_selection.end.offset = node->GetText().size();
        return;
    }
    // For an element, the end offset is its child count, the boundary after its last child.
    // Example: a P with three children is selected from offset 0 to offset 3.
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
    // With neither BODY nor HTML, the caret becomes a null node at offset 0.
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
    // Only a caret inside a text node can be marked; an element caret gives an invalid mark.
    if (!pos.node || !pos.node->IsText())
        return mark;
    size_t n = 0;
    for (CNoteNode* node = m_root.get(); node != nullptr; node = node->NextInTree(m_root.get())) {
        if (node == pos.node.get()) {
            mark = {n, pos.offset, true};
            break;
        }
        // n counts the text nodes before the caret's node. Example: a caret in the third text node
        // in tree order gets ordinal 2.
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
        // The post-increment compares before counting, so ordinal 0 matches the first text node.
        if (node->IsText() && n++ == mark.ordinal) {
            // The offset is clamped in case the rebuilt run is shorter.
            SetCaret(node, std::min(mark.offset, node->GetText().size()));
            return;
        }
    }
}
