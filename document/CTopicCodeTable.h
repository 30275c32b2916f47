// CTopicCodeTable: the tree topics of a map by code, made once for a reader
// that resolves many references (relationship lines name their topics by
// code). It answers as CMapBase::FindTopicByCode does: the first topic with
// the code, the right tree first. Made with floating topics, it also knows
// them, for the ends of relationship lines: a tree topic wins over a
// floating topic with the same code. It is valid until the map changes.
#pragma once

#include "document/CMapBase.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class CTopicCodeTable {
public:
    explicit CTopicCodeTable(const CMapBase& map, bool bFloating = false);
    // Knows the tree topics of these codes only (the ones a reader will
    // ask for), answering for them as the whole table does: a map of many
    // topics and few references then costs no entry per topic. The codes'
    // texts need not outlive the constructor.
    CTopicCodeTable(const CMapBase& map, const std::unordered_set<std::string_view>& codes);

    // A tree topic.
    CMapTreeNode* Find(LPCSTR pszCode) const;
    // A tree topic, else a floating topic when the table was made with them.
    CMapNode* FindLinkEnd(LPCSTR pszCode) const;

private:
    std::unordered_map<std::string, CMapTreeNode*> m_topics;
    std::unordered_map<std::string, CMapNode*> m_floating;
};
