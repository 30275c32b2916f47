// CTopicCodeTable: the tree topics of a map by code, made once for a reader
// that resolves many references (relationship lines name their topics by
// code). It answers as CMapBase::FindTopicByCode does: the first topic with
// the code, the right tree first. It is valid until the trees change.
#pragma once

#include "document/CMapBase.h"

#include <string>
#include <unordered_map>

class CTopicCodeTable {
public:
    explicit CTopicCodeTable(const CMapBase& map);

    CMapTreeNode* Find(LPCSTR pszCode) const;

private:
    std::unordered_map<std::string, CMapTreeNode*> m_topics;
};
