/*
 * Builds and edits the note tree's nodes: creation with upper-cased tags, reference counting,
 * sibling and pre-order walks, linking and unlinking children, case-blind attributes, deep copies
 * and text gathering. A link into a parent counts as one reference, taken in InsertBefore and
 * given back in Detach or Destroy, so a node that moves stays alive throughout. Destroy, Clone,
 * IsInside and NextInTree walk in loops, so the depth of a tree costs no stack.
 */
#include "notes/CNoteNode.h"

#include <cwctype>

namespace {

bool SameNameNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

// Only ASCII letters are raised; other characters keep their case.
std::wstring UpperTag(const std::wstring& tag)
{
    std::wstring s = tag;
    for (wchar_t& c : s) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return s;
}

} // namespace

CNoteNodePtr CNoteNode::CreateElement(const std::wstring& tag)
{
    // The node starts with no references; the returned CNoteNodePtr takes the first.
    CNoteNode* node = new CNoteNode(NoteNodeType::Element);
    node->m_strTag = UpperTag(tag);
    return CNoteNodePtr(node);
}

CNoteNodePtr CNoteNode::CreateText(const std::wstring& text)
{
    CNoteNode* node = new CNoteNode(NoteNodeType::Text);
    node->m_strText = text;
    return CNoteNodePtr(node);
}

CNoteNodePtr CNoteNode::CreateComment(const std::wstring& text)
{
    CNoteNode* node = new CNoteNode(NoteNodeType::Comment);
    node->m_strText = text;
    return CNoteNodePtr(node);
}

CNoteNodePtr CNoteNode::CreateDocument()
{
    return CNoteNodePtr(new CNoteNode(NoteNodeType::Document));
}

void CNoteNode::SetTag(const std::wstring& tag)
{
    if (IsElement())
        m_strTag = UpperTag(tag);
}

void CNoteNode::Release()
{
    // At zero the subtree goes too, except children that a wrapper still holds.
    if (--m_nRefs == 0)
        Destroy(this);
}

// Frees node and every child whose last reference was its parent's, with a
// work list instead of recursion.
void CNoteNode::Destroy(CNoteNode* node)
{
    std::vector<CNoteNode*> pending{node};
    while (!pending.empty()) {
        CNoteNode* n = pending.back();
        pending.pop_back();
        for (CNoteNode* c = n->m_pFirst; c != nullptr;) {
            CNoteNode* next = c->m_pNext;
            // Each child is unlinked before its parent's reference is dropped, so a child kept
            // alive by a wrapper is left as a detached root, not pointing at a freed parent.
            c->m_pParent = c->m_pPrev = c->m_pNext = nullptr;
            if (--c->m_nRefs == 0)
                pending.push_back(c);
            c = next;
        }
        n->m_pFirst = n->m_pLast = nullptr;
        delete n;
    }
}

CNoteNode* CNoteNode::GetNextElement() const
{
    CNoteNode* n = m_pNext;
    while (n != nullptr && !n->IsElement())
        n = n->m_pNext;
    return n;
}

CNoteNode* CNoteNode::GetPrevElement() const
{
    CNoteNode* n = m_pPrev;
    while (n != nullptr && !n->IsElement())
        n = n->m_pPrev;
    return n;
}

CNoteNode* CNoteNode::GetFirstElementChild() const
{
    CNoteNode* n = m_pFirst;
    while (n != nullptr && !n->IsElement())
        n = n->m_pNext;
    return n;
}

bool CNoteNode::IsInside(const CNoteNode* node) const
{
    for (const CNoteNode* p = this; p != nullptr; p = p->m_pParent) {
        if (p == node)
            return true;
    }
    return false;
}

CNoteNode* CNoteNode::NextInTree(const CNoteNode* root, bool bSkipChildren) const
{
    if (!bSkipChildren && m_pFirst != nullptr)
        return m_pFirst;
    // Climbs until some node has a next sibling, but stops at root, so root's own siblings are
    // never returned.
    for (const CNoteNode* n = this; n != root && n != nullptr; n = n->m_pParent) {
        if (n->m_pNext != nullptr)
            return n->m_pNext;
    }
    return nullptr;
}

bool CNoteNode::InsertBefore(CNoteNode* child, CNoteNode* ref)
{
    // Only a child with children of its own can hold this node (a leaf check
    // keeps building deep trees linear).
    if (child == nullptr || child == this || (child->m_pFirst != nullptr && IsInside(child)) ||
        (ref != nullptr && ref->m_pParent != this))
        return false;
    // Inserting a child before itself puts it before its own next sibling, leaving it where it
    // was.
    if (ref == child)
        ref = child->m_pNext;
    child->AddRef(); // becomes this node's reference once linked
    // The AddRef above must come first: Detach releases the old parent's reference, which would
    // free a child that only its parent held.
    child->Detach();
    child->m_pParent = this;
    child->m_pNext = ref;
    // With ref null the child goes after the current last child.
    child->m_pPrev = ref != nullptr ? ref->m_pPrev : m_pLast;
    if (child->m_pPrev != nullptr)
        child->m_pPrev->m_pNext = child;
    else
        m_pFirst = child;
    if (ref != nullptr)
        ref->m_pPrev = child;
    else
        m_pLast = child;
    return true;
}

void CNoteNode::Detach()
{
    CNoteNode* parent = m_pParent;
    if (parent == nullptr)
        return;
    if (m_pPrev != nullptr)
        m_pPrev->m_pNext = m_pNext;
    else
        parent->m_pFirst = m_pNext;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = m_pPrev;
    else
        parent->m_pLast = m_pPrev;
    m_pParent = m_pPrev = m_pNext = nullptr;
    Release(); // the parent's reference
}

void CNoteNode::Unwrap()
{
    CNoteNode* parent = m_pParent;
    if (parent == nullptr)
        return;
    // keep holds this node while its children move out, since Detach below drops the parent's
    // reference, which may be the last one.
    CNoteNodePtr keep(this);
    // Moving the first child each time keeps the children in their original order just before this
    // node.
    while (m_pFirst != nullptr)
        parent->InsertBefore(m_pFirst, this);
    Detach();
}

const std::wstring* CNoteNode::FindAttribute(const std::wstring& name) const
{
    // Only the first name match counts; SetAttribute overwrites it and RemoveAttribute removes
    // only it.
    for (const Attribute& a : m_attributes) {
        if (SameNameNoCase(a.first, name))
            return &a.second;
    }
    return nullptr;
}

void CNoteNode::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    for (Attribute& a : m_attributes) {
        if (SameNameNoCase(a.first, name)) {
            a.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

bool CNoteNode::RemoveAttribute(const std::wstring& name)
{
    for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it) {
        if (SameNameNoCase(it->first, name)) {
            m_attributes.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

CNoteNodePtr ShallowCopy(const CNoteNode& n)
{
    CNoteNodePtr c;
    switch (n.GetType()) {
    case NoteNodeType::Document:
        return CNoteNode::CreateDocument();
    case NoteNodeType::Text:
        return CNoteNode::CreateText(n.GetText());
    case NoteNodeType::Comment:
        return CNoteNode::CreateComment(n.GetText());
    case NoteNodeType::Element:
        c = CNoteNode::CreateElement(n.GetTag());
        // Attributes are copied in order, names with their case.
        for (const CNoteNode::Attribute& a : n.GetAttributes())
            c->SetAttribute(a.first, a.second);
        break;
    }
    return c;
}

} // namespace

CNoteNodePtr CNoteNode::Clone() const
{
    CNoteNodePtr root = ShallowCopy(*this);
    const CNoteNode* s = this;
    CNoteNode* d = root.get(); // always the copy of s
    for (;;) {
        // Descends first, copying each first child under d.
        if (s->m_pFirst != nullptr) {
            s = s->m_pFirst;
            CNoteNodePtr c = ShallowCopy(*s);
            // The parent takes its reference before c is released at the end of the block, so the
            // copy lives on in the tree.
            d->AppendChild(c.get());
            d = c.get();
            continue;
        }
        // Climbs s and d together until a level has a next sibling or the walk is back at this
        // node; this node's own siblings are never copied.
        while (s != this && s->m_pNext == nullptr) {
            s = s->m_pParent;
            d = d->m_pParent;
        }
        if (s == this)
            break;
        s = s->m_pNext;
        CNoteNodePtr c = ShallowCopy(*s);
        d->m_pParent->AppendChild(c.get());
        d = c.get();
    }
    return root;
}

std::wstring CNoteNode::GetTextContent() const
{
    std::wstring text;
    // NextInTree(this) keeps the walk below this node; comment text is left out.
    for (const CNoteNode* n = this; n != nullptr; n = n->NextInTree(this)) {
        if (n->IsText())
            text += n->m_strText;
    }
    return text;
}
