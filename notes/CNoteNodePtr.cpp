/*
 * Holds one reference to a node while it points at it, taking it on construction or assignment and
 * giving it back on destruction or reassignment.
 */
#include "notes/CNoteNodePtr.h"

#include "notes/CNoteNode.h"

CNoteNodePtr::CNoteNodePtr(CNoteNode* p) : m_p(p)
{
    if (m_p != nullptr)
        m_p->AddRef();
}

CNoteNodePtr::~CNoteNodePtr()
{
    if (m_p != nullptr)
        m_p->Release();
}

CNoteNodePtr& CNoteNodePtr::operator=(const CNoteNodePtr& other)
{
    // The new node is added before the old one is released, so assigning a holder of the same node
    // never frees it in between.
    CNoteNode* old = m_p;
    m_p = other.m_p;
    if (m_p != nullptr)
        m_p->AddRef();
    if (old != nullptr)
        old->Release();
    return *this;
}

CNoteNodePtr& CNoteNodePtr::operator=(CNoteNodePtr&& other) noexcept
{
    // A move takes the reference over without counting; moving into itself changes nothing.
    if (this != &other) {
        CNoteNode* old = m_p;
        m_p = std::exchange(other.m_p, nullptr);
        if (old != nullptr)
            old->Release();
    }
    return *this;
}
