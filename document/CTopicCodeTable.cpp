#include "document/CTopicCodeTable.h"

CTopicCodeTable::CTopicCodeTable(const CMapBase& map)
{
    for (const CLayoutIndex* index : {&map.GetRightIndex(), &map.GetLeftIndex()}) {
        POSITION pos = index->GetStartPosition();
        while (pos != nullptr) {
            CMapNode* topic;
            CLayoutRecord* record;
            index->GetNextAssoc(pos, topic, record);
            m_topics.emplace(topic->GetCode().str(), static_cast<CMapTreeNode*>(topic));
        }
    }
}

CMapTreeNode* CTopicCodeTable::Find(LPCSTR pszCode) const
{
    const auto found = m_topics.find(pszCode);
    return found != m_topics.end() ? found->second : nullptr;
}
