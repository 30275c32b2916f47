// A map without a window, and helpers to look at its trees.
#pragma once

#include "document/CMapBase.h"

#include <initializer_list>
#include <string>
#include <vector>

class TestMap : public CMapBase {
public:
    TestMap() = default;
};

// The texts of the topic's children, in order.
inline std::vector<std::string> ChildTexts(const CMapTreeNode* pParent)
{
    std::vector<std::string> texts;
    for (const CMapTreeNode* c = pParent->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
        texts.push_back(c->m_text.m_strText.str());
    return texts;
}

inline std::vector<std::string> Texts(std::initializer_list<const char*> texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}

// Uses the first free link slot for a line between the two topics (tree or
// floating topics).
inline CMapLink* AddLink(CMapBase& map, CMapNode* pStart, CMapNode* pEnd)
{
    for (CMapLink& link : map.GetLinks()) {
        if (!link.m_bInUse) {
            link.m_bInUse = 1;
            link.m_pStart = pStart;
            link.m_pEnd = pEnd;
            return &link;
        }
    }
    return nullptr;
}

inline CMapCurve* AddCurve(CMapBase& map, CMapTreeNode* pTopic)
{
    for (CMapCurve& curve : map.GetCurves()) {
        if (!curve.m_bInUse) {
            curve.m_bInUse = 1;
            curve.m_pTopic = pTopic;
            pTopic->m_nDecorated = 1;
            return &curve;
        }
    }
    return nullptr;
}

inline int LinksInUse(const CMapBase& map)
{
    int n = 0;
    for (const CMapLink& link : map.GetLinks())
        n += link.m_bInUse ? 1 : 0;
    return n;
}

inline int CurvesInUse(const CMapBase& map)
{
    int n = 0;
    for (const CMapCurve& curve : map.GetCurves())
        n += curve.m_bInUse ? 1 : 0;
    return n;
}
