/*
 * Implements the element wrapper over CNoteNode. Narrow program text is converted with AnsiToWide
 * and WideToAnsi on the way in and out, and written HTML goes through WideToRefText. Every method
 * checks m_element first, so an empty wrapper gives an empty string, FALSE or an invalid element.
 * Parsing goes through CNoteParser and writing through CNoteWriter.
 */
#include "notes/CHtmlElement.h"

#include "notes/CNoteParser.h"
#include "notes/CNoteWriter.h"
#include "notes/HtmlDomHelpers.h"

namespace {

// Script property names that stand for attributes of another name.
std::wstring AttributeName(const CString& name)
{
    // Only these three property names are renamed; any other name passes through AnsiToWide as
    // given.
    if (name.CompareNoCase("className") == 0)
        return L"class";
    if (name.CompareNoCase("htmlFor") == 0)
        return L"for";
    if (name.CompareNoCase("httpEquiv") == 0)
        return L"http-equiv";
    return AnsiToWide(name);
}

// Elements whose content cannot be replaced as HTML text.
bool HasFixedContent(const std::wstring& tag)
{
    // The match is exact against these upper-case names; void elements, as
    // CNoteWriter::IsVoidElement reports them, count too.
    static const wchar_t* const tags[] = {L"COL",   L"COLGROUP", L"FRAMESET", L"HEAD",  L"HTML",  L"STYLE",
                                          L"TABLE", L"TBODY",    L"TFOOT",    L"THEAD", L"TITLE", L"TR"};
    for (const wchar_t* t : tags) {
        if (tag == t)
            return true;
    }
    return CNoteWriter::IsVoidElement(tag);
}

CString RefText(const std::wstring& html)
{
    return WideToRefText(html.data(), html.size());
}

} // namespace

CHtmlElement::CHtmlElement(CNoteNode* element)
    : CHtmlNode(element), m_element(element != nullptr && element->IsElement() ? element : nullptr)
{
}

CString CHtmlElement::GetTagName() const
{
    return m_element ? WideToAnsi(m_element->GetTag()) : CString();
}

CHtmlStyle CHtmlElement::GetStyle() const
{
    return CHtmlStyle(m_element.get());
}

CString CHtmlElement::GetAttribute(CString name) const
{
    const std::wstring* value = m_element ? m_element->FindAttribute(AttributeName(name)) : nullptr;
    return value != nullptr ? WideToAnsi(*value) : CString();
}

BOOL CHtmlElement::SetAttribute(CString name, CString value)
{
    if (!m_element || name.IsEmpty())
        return FALSE;
    m_element->SetAttribute(AttributeName(name), AnsiToWide(value));
    return TRUE;
}

BOOL CHtmlElement::RemoveAttribute(CString name)
{
    return m_element && m_element->RemoveAttribute(AttributeName(name)) ? TRUE : FALSE;
}

BOOL CHtmlElement::IsBlank() const
{
    // What the inner HTML would be, without writing it: only text of line
    // breaks, blanks and tabs (a no-break space is written as "&nbsp;").
    for (CNoteNode* c = m_element ? m_element->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext()) {
        // An element child, or text with any other character, gives FALSE. An element with no
        // children is blank. Example: "\r\n  " is blank, while a no-break space is not.
        if (!c->IsText() || c->GetText().find_first_not_of(L"\r\n \t") != std::wstring::npos)
            return FALSE;
    }
    return TRUE;
}

CString CHtmlElement::GetInnerHTML() const
{
    return m_element ? RefText(CNoteWriter::Inner(m_element.get())) : CString();
}

CString CHtmlElement::GetOuterHTML() const
{
    return m_element ? RefText(CNoteWriter::Outer(m_element.get())) : CString();
}

// The HTML is parsed before the old children are detached one by one, and the parsed nodes are
// then appended in order. HTML that parses to nothing still returns TRUE and leaves the element
// empty.
BOOL CHtmlElement::SetInnerHTML(CString html)
{
    if (!m_element || HasFixedContent(m_element->GetTag()))
        return FALSE;
    std::vector<CNoteNodePtr> nodes = CNoteParser::ParseFragment(AnsiToWide(html));
    while (m_element->GetFirstChild() != nullptr)
        m_element->GetFirstChild()->Detach();
    for (CNoteNodePtr& n : nodes)
        m_element->AppendChild(n.get());
    return TRUE;
}

CHtmlElement CHtmlElement::GetParent() const
{
    return CHtmlElement(m_element ? m_element->GetParent() : nullptr);
}

// Text children are skipped. The result is a snapshot, so later changes to the tree do not show in
// it. The count returned is the collection's length.
long CHtmlElement::GetChildren(CHtmlElementCollection& children) const
{
    std::vector<CNoteNodePtr> items;
    for (CNoteNode* c = m_element ? m_element->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext()) {
        if (c->IsElement())
            items.emplace_back(c);
    }
    children = CHtmlElementCollection(std::move(items));
    return children.GetLength();
}

CHtmlElement CHtmlElement::GetAncestor(CString tag) const
{
    CHtmlElement e = *this;
    // The search starts with this element itself. When no match exists, the climb ends at a parent
    // that is not an element, which yields an invalid wrapper.
    while (e.IsValid() && e.GetTagName() != tag)
        e = e.GetParent();
    return e;
}

CHtmlElement CHtmlElement::GetAncestorNotIn(CString tags) const
{
    CHtmlElement e = *this;
    while (e.IsValid() && tags.Find("<" + e.GetTagName() + ">") >= 0)
        e = e.GetParent();
    return e;
}

BOOL CHtmlElement::InsertAdjacentHTML(CString html, BOOL atStart, BOOL inside)
{
    if (!m_element)
        return FALSE;
    // The four modes: inside with atStart is afterBegin (before the first child); inside alone is
    // beforeEnd (a null anchor, which appends). Outside with atStart is beforeBegin; outside alone
    // is afterEnd (before the next sibling). Outside needs an element parent, and inside refuses
    // void elements.
    CNoteNode* parent = inside ? m_element.get() : m_element->GetParent();
    if (parent == nullptr || !parent->IsElement() ||
        (inside && CNoteWriter::IsVoidElement(m_element->GetTag())))
        return FALSE;
    CNoteNode* before = nullptr;
    if (inside)
        before = atStart ? m_element->GetFirstChild() : nullptr;
    else
        before = atStart ? m_element.get() : m_element->GetNext();
    // Holds a counted reference to the anchor while the insertions run. Each parsed node goes
    // before the same anchor, so "<b>1</b><i>2</i>" used as afterEnd gives element, b, i.
    CNoteNodePtr keepBefore(before);
    for (CNoteNodePtr& n : CNoteParser::ParseFragment(AnsiToWide(html)))
        parent->InsertBefore(n.get(), before);
    return TRUE;
}

// The new child is linked through CHtmlNode::AppendChild; if that append fails, an invalid element
// comes back.
CHtmlElement CHtmlElement::AppendNewChild(CString tag)
{
    if (!m_element || tag.IsEmpty())
        return CHtmlElement();
    CNoteNodePtr child = CNoteNode::CreateElement(AnsiToWide(tag));
    return AppendChild(CHtmlNode(child.get()));
}
