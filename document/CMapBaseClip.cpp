// Topic clips' entry points (CMapClip writes and pastes them).
#include "document/CMapBase.h"

#include "document/CMapClip.h"

bool CMapBase::CopyTopic(CMapTreeNode* pTopic)
{
    // Always returns true; the clip text is kept in m_strClipXml, replacing any earlier clip.
    WriteTopicClip(pTopic);
    return true;
}

bool CMapBase::CopyBranch(CMapTreeNode* pTopic)
{
    WriteBranchClip(pTopic);
    return true;
}

void CMapBase::WriteTopicClip(const CMapTreeNode* pTopic)
{
    // The false flag marks a single-topic clip, where WriteBranchClip passes true.
    m_strClipXml = CString(CMapClip::Write(*this, const_cast<CMapTreeNode*>(pTopic), false));
}

void CMapBase::WriteBranchClip(CMapTreeNode* pTopic)
{
    m_strClipXml = CString(CMapClip::Write(*this, pTopic, true));
}

bool CMapBase::PasteClip(const CString& strText)
{
    // A failed paste returns before InvalidateMap, so the map is invalidated only after a
    // successful paste.
    if (!CMapClip::Paste(*this, strText.str()))
        return false;
    InvalidateMap();
    return true;
}
