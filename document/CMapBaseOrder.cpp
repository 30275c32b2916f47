// Reordering a topic among its siblings: the branch moves with it, its side
// and index stay.
#include "document/CMapBase.h"

bool CMapBase::MoveTopicBefore(CMapTreeNode* pTopic, CMapTreeNode* pRef)
{
    if (pTopic == nullptr || pRef == nullptr || pRef == pTopic || pRef->m_pParent != pTopic->m_pParent ||
        pTopic->m_pParent == nullptr)
        return false;
    Unlink(pTopic);
    CMapTreeNode** link = LinkTo(pRef);
    pTopic->m_pNextSibling = pRef;
    *link = pTopic;
    InvalidateMap();
    return true;
}

bool CMapBase::MoveTopicAfter(CMapTreeNode* pTopic, CMapTreeNode* pRef)
{
    if (pTopic == nullptr || pRef == nullptr || pRef == pTopic || pRef->m_pParent != pTopic->m_pParent ||
        pTopic->m_pParent == nullptr)
        return false;
    Unlink(pTopic);
    pTopic->m_pNextSibling = pRef->m_pNextSibling;
    pRef->m_pNextSibling = pTopic;
    InvalidateMap();
    return true;
}
