// CNoteNode: one node of a note document (the document itself, an element, a
// text run or a comment). Nodes are reference counted: a parent holds one
// reference to each of its children and every CNoteNodePtr holds one, so a
// node taken out of the tree lives on as long as a wrapper still holds it.
// Children form a doubly linked list, so sibling walks, insertions and
// removals cost the same in a row of ten cells or of a million text runs.
// Deep trees are freed without recursion (a hostile note may nest 100,000
// levels).
#pragma once

#include "notes/CNoteNodePtr.h"

#include <string>
#include <utility>
#include <vector>

enum class NoteNodeType { Document, Element, Text, Comment };

class CNoteNode {
public:
    using Attribute = std::pair<std::wstring, std::wstring>;

    // Element tags are kept in upper case, whatever case they are given in.
    static CNoteNodePtr CreateElement(const std::wstring& tag);
    static CNoteNodePtr CreateText(const std::wstring& text);
    static CNoteNodePtr CreateComment(const std::wstring& text);
    static CNoteNodePtr CreateDocument();

    CNoteNode(const CNoteNode&) = delete;
    CNoteNode& operator=(const CNoteNode&) = delete;

    void AddRef() { ++m_nRefs; }
    void Release();

    NoteNodeType GetType() const { return m_type; }
    bool IsElement() const { return m_type == NoteNodeType::Element; }
    bool IsText() const { return m_type == NoteNodeType::Text; }
    bool IsElement(const wchar_t* tag) const { return IsElement() && m_strTag == tag; }
    const std::wstring& GetTag() const { return m_strTag; }
    // Gives an element another tag (upper-cased), keeping attributes and content.
    void SetTag(const std::wstring& tag);
    // The characters of a text or comment node.
    const std::wstring& GetText() const { return m_strText; }
    std::wstring& Text() { return m_strText; }

    CNoteNode* GetParent() const { return m_pParent; }
    CNoteNode* GetFirstChild() const { return m_pFirst; }
    CNoteNode* GetLastChild() const { return m_pLast; }
    CNoteNode* GetNext() const { return m_pNext; }
    CNoteNode* GetPrev() const { return m_pPrev; }
    bool HasChildren() const { return m_pFirst != nullptr; }
    // Next element sibling, first and last element child (nullptr when none).
    CNoteNode* GetNextElement() const;
    CNoteNode* GetPrevElement() const;
    CNoteNode* GetFirstElementChild() const;
    // Whether this node is node or lies below it.
    bool IsInside(const CNoteNode* node) const;
    // The next node in document order below root (pre-order), nullptr at the end.
    CNoteNode* NextInTree(const CNoteNode* root, bool bSkipChildren = false) const;

    // Links child (taken out of wherever it was) as the last child or before ref
    // (a child of this node; nullptr appends). Refuses a child that is this node
    // or one of its ancestors.
    bool AppendChild(CNoteNode* child) { return InsertBefore(child, nullptr); }
    bool InsertBefore(CNoteNode* child, CNoteNode* ref);
    // Unlinks this node from its parent (the node and its subtree stay intact).
    void Detach();
    // Unlinks this node and moves its children into its place.
    void Unwrap();

    // Attributes keep the case of their names; lookup ignores it.
    const std::vector<Attribute>& GetAttributes() const { return m_attributes; }
    const std::wstring* FindAttribute(const std::wstring& name) const;
    void SetAttribute(const std::wstring& name, const std::wstring& value);
    bool RemoveAttribute(const std::wstring& name);

    // A deep copy, not linked anywhere.
    CNoteNodePtr Clone() const;
    // All text below this node, in document order.
    std::wstring GetTextContent() const;

private:
    CNoteNode(NoteNodeType type) : m_type(type) {}
    ~CNoteNode() = default;
    static void Destroy(CNoteNode* node);

    long m_nRefs = 0;
    NoteNodeType m_type;
    std::wstring m_strTag;
    std::wstring m_strText;
    std::vector<Attribute> m_attributes;
    CNoteNode* m_pParent = nullptr; // not owned: the parent owns this node
    CNoteNode* m_pFirst = nullptr;  // each child holds one reference of this node's
    CNoteNode* m_pLast = nullptr;
    CNoteNode* m_pNext = nullptr;
    CNoteNode* m_pPrev = nullptr;
};
