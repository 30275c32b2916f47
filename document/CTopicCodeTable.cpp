#include "document/CTopicCodeTable.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>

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

namespace {

// A code's bit among CODE_MARKS, from its length and its last eight bytes
// (where the codes of one map differ).
const size_t CODE_MARKS = 4096;

size_t CodeMark(std::string_view code)
{
    const size_t take = std::min<size_t>(code.size(), sizeof(std::uint64_t));
    std::uint64_t tail = 0;
    std::memcpy(&tail, code.data() + code.size() - take, take);
    tail ^= static_cast<std::uint64_t>(code.size()) << 56;
    return static_cast<size_t>((tail * 0x9E3779B97F4A7C15ull) >> 52) % CODE_MARKS;
}

} // namespace

CTopicCodeTable::CTopicCodeTable(const CMapBase& map, const std::unordered_set<std::string_view>& codes)
{
    if (codes.empty())
        return;
    // Most topics are none of the codes: their bit says so without a look-up.
    std::bitset<CODE_MARKS> marks;
    for (const std::string_view code : codes)
        marks.set(CodeMark(code));
    for (const CLayoutIndex* index : {&map.GetRightIndex(), &map.GetLeftIndex()}) {
        index->ForEachEntry([&](CMapNode* topic, CLayoutRecord*) {
            const std::string& code = topic->GetCode().str();
            if (marks.test(CodeMark(code)) && codes.count(code) != 0)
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
