#include "document/CTopicCodeTable.h"

CTopicCodeTable::CTopicCodeTable(const CMapBase& map, bool bFloating)
{
    for (const CLayoutIndex* index : {&map.GetRightIndex(), &map.GetLeftIndex()}) {
        index->ForEachEntry([this](CMapNode* topic, CLayoutRecord*) {
            m_topics.emplace(topic->GetCode().str(), static_cast<CMapTreeNode*>(topic));
        });
    }
    if (!bFloating)
        return;
    map.GetFloatIndex().ForEachEntry([this](CMapNode* topic, CLayoutRecord*) {
        // of floating topics sharing a code, the one made first, whatever
        // the order of the index
        CMapNode*& entry = m_floating[topic->GetCode().str()];
        if (entry == nullptr || topic->m_nSerial < entry->m_nSerial)
            entry = topic;
    });
}

CTopicCodeTable::CTopicCodeTable(const CMapBase& map, const std::unordered_set<std::string_view>& codes)
{
    if (codes.empty())
        return;
    for (const CLayoutIndex* index : {&map.GetRightIndex(), &map.GetLeftIndex()}) {
        index->ForEachEntry([&](CMapNode* topic, CLayoutRecord*) {
            const std::string& code = topic->GetCode().str();
            if (codes.count(code) != 0)
                m_topics.emplace(code, static_cast<CMapTreeNode*>(topic));
        });
    }
}

CMapTreeNode* CTopicCodeTable::Find(LPCSTR pszCode) const
{
    const auto found = m_topics.find(pszCode);
    return found != m_topics.end() ? found->second : nullptr;
}

CMapNode* CTopicCodeTable::FindLinkEnd(LPCSTR pszCode) const
{
    if (CMapTreeNode* topic = Find(pszCode))
        return topic;
    const auto found = m_floating.find(pszCode);
    return found != m_floating.end() ? found->second : nullptr;
}
