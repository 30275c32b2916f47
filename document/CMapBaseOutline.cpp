// Outline text: the reader that tab-text files, MPX imports and pasted text
// share (the files themselves are CTabTextFormat and CMpxFormat).
#include "document/CMapBase.h"

#include "document/CTextFileReader.h"
#include "document/ImportLimits.h"

#include <algorithm>
#include <vector>

int CMapBase::CountOutlineLines(const CString& strText)
{
    return static_cast<int>(std::count(strText.str().begin(), strText.str().end(), '\n')) + 1;
}

void CMapBase::SplitOutlineLines(const CString& strText, CStringArray& lines, CArray<int>& tabs,
                                 int nCount) const
{
    lines.RemoveAll();
    tabs.RemoveAll();
    const std::string& text = strText.str();
    size_t start = 0;
    for (int i = 0; i < nCount && start <= text.size(); ++i) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        const size_t depth = std::min(line.find_first_not_of('\t'), line.size());
        tabs.Add(static_cast<int>(depth));
        lines.Add(CString(line.substr(depth)));
        start = end + 1;
    }
}

void CMapBase::InsertOutlineLines(const CString& strText)
{
    CStringArray lines;
    CArray<int> tabs;
    SplitOutlineLines(strText, lines, tabs, CountOutlineLines(strText));
    // Every line counts, the last one also without a line end; empty lines
    // are no topics (a copied branch's text starts with a line end).
    CStringArray texts;
    CArray<int> depths;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (lines[i].IsEmpty() && tabs[i] == 0)
            continue;
        texts.Add(lines[i]);
        depths.Add(tabs[i]);
    }
    InsertOutlineEntries(texts, depths);
}

void CMapBase::InsertOutlineEntries(const CStringArray& texts, const CArray<int>& depths)
{
    if (m_pSelectedTopic == nullptr || texts.IsEmpty())
        return;
    // Parents by depth relative to the first entry; a deeper entry than the
    // limit joins the deepest allowed level.
    // Below a topic at the limit nothing can go: one refusal for all.
    if (RefuseDepth(GetDepth(m_pSelectedTopic, nullptr) + 1))
        return;
    const int maxDepth = MAX_TOPIC_DEPTH - 1 - GetDepth(m_pSelectedTopic, nullptr);
    std::vector<CMapTreeNode*> parents(1, m_pSelectedTopic);
    std::vector<CMapTreeNode*> lastChildren(1, nullptr); // of each parent, once this insertion gave it one
    const int base = depths[0];
    int previous = 0;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        int depth = std::max(depths[i] - base, 0);
        if (depth > previous + 1) {
            ++m_nJumpedEntries; // the levels between are missing
            depth = previous + 1;
        }
        if (depth > maxDepth) {
            ++m_nFlattenedEntries;
            depth = maxDepth;
        }
        // After a sibling (the selected topic, never a root) or as the first
        // child this insertion gives the parent; either way the last child.
        CMapTreeNode* topic = lastChildren[depth] != nullptr
                                  ? InsertTopicByKind(lastChildren[depth], texts[i], 1)
                                  : InsertTopicByKind(parents[depth], texts[i], 9);
        lastChildren[depth] = topic;
        parents.resize(depth + 2);
        parents[depth + 1] = topic;
        lastChildren.resize(depth + 2);
        lastChildren[depth + 1] = nullptr;
        previous = depth;
    }
}

CMapTreeNode* CMapBase::InsertTopicByKind(CMapTreeNode* pRef, const CString& strText, int nKind)
{
    const bool siblingAllowed = m_pSelectedTopic != nullptr && !IsRootTopic(m_pSelectedTopic);
    if ((nKind == 0 || nKind == 9) && pRef != nullptr && RefuseDepth(GetDepth(pRef, nullptr) + 1))
        return nullptr;
    CMapTreeNode* topic = nullptr;
    switch (nKind) {
    case 0:
        topic = InsertFirstChild(pRef, strText, 0, FALSE);
        break;
    case 1:
        topic = siblingAllowed ? InsertSiblingAfter(pRef, strText, 0, FALSE) : nullptr;
        break;
    case 2:
        topic = InsertParent(pRef, strText, 0, FALSE);
        break;
    case 3:
        topic = siblingAllowed ? InsertSiblingBefore(pRef, strText, 0, FALSE) : nullptr;
        break;
    case 9:
        topic = AppendChild(pRef, strText, 0, FALSE);
        break;
    default:
        return nullptr;
    }
    if (topic != nullptr)
        m_pSelectedTopic = topic;
    return topic;
}

void CMapBase::SetCentralText(const CString& strText)
{
    SetTopicText(m_pRightRoot, strText, EncodeTopicText(strText, 0));
}
