// CHtmlElement: a value wrapper of an element of a note document. Valid only
// when the wrapped node is an element. Text goes in and out as the program's
// GBK text; HTML read out of the document (GetInnerHTML, GetOuterHTML) is
// 7-bit text with every character above 0x7E as a "&#x%04X;" reference.
#pragma once

#include "framework/CString.h"
#include "notes/CHtmlElementCollection.h"
#include "notes/CHtmlNode.h"
#include "notes/CHtmlStyle.h"

class CHtmlElement : public CHtmlNode {
public:
    CHtmlElement() = default;
    explicit CHtmlElement(CNoteNode* element);

    BOOL IsValid() const override { return m_element ? TRUE : FALSE; }
    CNoteNodePtr GetElement() const { return m_element; }

    CString GetTagName() const;
    CHtmlStyle GetStyle() const;

    // Attribute names match without regard to case; the property names
    // className, htmlFor and httpEquiv stand for class, for and http-equiv.
    CString GetAttribute(CString name) const;
    BOOL SetAttribute(CString name, CString value);
    // TRUE only when the element carried the attribute.
    BOOL RemoveAttribute(CString name);

    // Whether the inner HTML is empty or only "\r\n \t".
    BOOL IsBlank() const;
    CString GetInnerHTML() const;
    CString GetOuterHTML() const;
    // Replaces the content with parsed html (GBK text); FALSE for elements
    // whose content cannot be written this way (tables, rows, empty elements).
    BOOL SetInnerHTML(CString html);

    CHtmlElement GetParent() const;
    long GetChildren(CHtmlElementCollection& children) const;
    // The nearest element at or above this one whose tag is exactly tag.
    CHtmlElement GetAncestor(CString tag) const;
    // The nearest element at or above this one whose "<TAG>" does not occur in tags.
    CHtmlElement GetAncestorNotIn(CString tags) const;
    // atStart/inside choose afterBegin, beforeEnd, beforeBegin or afterEnd.
    BOOL InsertAdjacentHTML(CString html, BOOL atStart, BOOL inside);
    CHtmlElement AppendNewChild(CString tag);

private:
    CNoteNodePtr m_element;
};
