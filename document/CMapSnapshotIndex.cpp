#include "document/CMapSnapshotIndex.h"

#include "document/CMapTextLines.h"
#include "document/CMapTreeNode.h"

void CMapSnapshotIndex::Clear()
{
    for (std::vector<CMapTreeNode*>& lines : m_lines)
        std::vector<CMapTreeNode*>().swap(lines);
    m_nShapeSerial = 0;
    m_bStarted = false;
    m_bCustomMarkers = false;
}

void CMapSnapshotIndex::Start(unsigned long long nShapeSerial)
{
    for (std::vector<CMapTreeNode*>& lines : m_lines)
        lines.clear();
    m_nShapeSerial = nShapeSerial;
    m_bStarted = true;
    m_bCustomMarkers = false;
}

int CMapSnapshotIndex::TreeOf(int nSection)
{
    return nSection == CMapTextLines::RIGHT_TREE ? 0 : nSection == CMapTextLines::LEFT_TREE ? 1 : -1;
}

void CMapSnapshotIndex::Add(int nSection, CMapTreeNode* pTopic)
{
    const int tree = TreeOf(nSection);
    if (tree < 0)
        return;
    if (pTopic != nullptr)
        pTopic->m_nSnapshotLine = m_lines[tree].size();
    m_lines[tree].push_back(pTopic);
}

CMapTreeNode* CMapSnapshotIndex::TopicAt(int nSection, size_t nLine) const
{
    const int tree = TreeOf(nSection);
    return tree >= 0 && nLine < m_lines[tree].size() ? m_lines[tree][nLine] : nullptr;
}

bool CMapSnapshotIndex::Find(const CMapTreeNode* pTopic, int& nSection, size_t& nLine) const
{
    // A topic stands in one tree; a topic made after the index, or one whose
    // line number is from an older index, is not on the line it names.
    for (int section : {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE}) {
        if (TopicAt(section, pTopic->m_nSnapshotLine) == pTopic) {
            nSection = section;
            nLine = pTopic->m_nSnapshotLine;
            return true;
        }
    }
    return false;
}
