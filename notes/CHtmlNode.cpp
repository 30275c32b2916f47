/*
 * Remove and RemoveKeepContent need a parent, so a detached node or a root returns FALSE.
 * AppendChild returns an invalid element when either wrapper is empty, when the link fails, or
 * when the child is not an element.
 */
#include "notes/CHtmlNode.h"

#include "notes/CHtmlElement.h"

BOOL CHtmlNode::Remove()
{
    if (!m_node || m_node->GetParent() == nullptr)
        return FALSE;
    m_node->Detach();
    return TRUE;
}

BOOL CHtmlNode::RemoveKeepContent()
{
    if (!m_node || m_node->GetParent() == nullptr)
        return FALSE;
    m_node->Unwrap();
    return TRUE;
}

CHtmlElement CHtmlNode::GetNextElement() const
{
    return CHtmlElement(m_node ? m_node->GetNextElement() : nullptr);
}

CHtmlElement CHtmlNode::GetPrevElement() const
{
    return CHtmlElement(m_node ? m_node->GetPrevElement() : nullptr);
}

CHtmlElement CHtmlNode::AppendChild(CHtmlNode child)
{
    if (!m_node || !child.m_node || !m_node->AppendChild(child.m_node.get()))
        return CHtmlElement();
    return CHtmlElement(child.m_node.get());
}
