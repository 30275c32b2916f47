// CHtmlNode: a value wrapper of one node of a note document. It holds a
// counted reference, so a copy shares the node and a node removed from the
// document stays usable while a wrapper holds it. A wrapper built from
// nothing is empty and not valid.
#pragma once

#include "framework/AfxTypes.h"
#include "notes/CNoteNode.h"

class CHtmlElement;

class CHtmlNode {
public:
    CHtmlNode() = default;
    explicit CHtmlNode(CNoteNode* node) : m_node(node) {}
    virtual ~CHtmlNode() = default;
    CHtmlNode(const CHtmlNode&) = default;
    CHtmlNode& operator=(const CHtmlNode&) = default;

    virtual BOOL IsValid() const { return m_node ? TRUE : FALSE; }
    CNoteNode* GetNode() const { return m_node.get(); }

    // The node and its subtree leave the document; TRUE when it was in one.
    BOOL Remove();
    // The element leaves the document and its children take its place.
    BOOL RemoveKeepContent();
    CHtmlElement GetNextElement() const;
    CHtmlElement GetPrevElement() const;
    // Links child as the last child of this node; the appended node as an element.
    CHtmlElement AppendChild(CHtmlNode child);

protected:
    CNoteNodePtr m_node;
};
