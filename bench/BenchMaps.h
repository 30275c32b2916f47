// The maps the benchmarks measure: n topics split over both sides of the
// centre, eight children per topic, filled breadth first.
#pragma once

#include "canvas/CMapView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

// With QUILLMERE_BENCH_WALK=1 in the environment, paints and output bands
// walk every object of the map instead of asking the paint index: the
// figures to compare with. Says which of the two runs.
inline const char* ApplyPaintWalkSetting()
{
    const char* walk = std::getenv("QUILLMERE_BENCH_WALK");
    const bool walked = walk != nullptr && std::strcmp(walk, "1") == 0;
    CMapView::SetPaintIndexUsed(!walked);
    return walked ? "every object walked" : "paint index";
}

inline void PopulateBenchMap(CMapView& view, int count, int fanOut = 8)
{
    std::deque<CMapTreeNode*> parents = {view.GetRightRoot(), view.GetLeftRoot()};
    char text[64];
    for (int n = 0; n < count;) {
        CMapTreeNode* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < fanOut && n < count; ++i, ++n) {
            std::snprintf(text, sizeof(text), n % 3 ? "主题 %d" : "topic %d\nsecond line", n);
            parents.push_back(view.AppendChild(parent, text, 0x800080, FALSE));
        }
    }
}

// The map of the editing and loading benchmarks: the map above with a memo
// on every ninth topic, 100 relationship lines and 50 floating topics; and
// the same saved as a native file.
inline void PopulateRichBenchMap(CMapView& view, int nTopics)
{
    PopulateBenchMap(view, nTopics);
    std::vector<CMapTreeNode*> topics;
    for (CMapTreeNode* root : {view.GetRightRoot(), view.GetLeftRoot()})
        for (CMapTreeNode* t = root->m_pFirstChild; t != nullptr; t = view.NextTopicPreorder(t, root))
            topics.push_back(t);
    for (size_t i = 0; i < topics.size(); i += 9)
        topics[i]->m_pMemo.reset(new CTopicMemo("这是一条备注"));
    for (int i = 0; i < CMapBase::MAX_LINKS; ++i) {
        CMapLink& link = view.GetLinks()[i];
        link.m_bInUse = 1;
        link.m_pStart = topics[(i * 7919) % topics.size()];
        link.m_pEnd = topics[(i * 104729 + 13) % topics.size()];
    }
    for (int i = 0; i < 50; ++i)
        view.AddFloatingTopic(i * 40, -300, "浮动节点", 0);
}

inline void SaveRichBenchMap(int nTopics, const char* pszPath)
{
    class SavingView : public CMapView {};
    SavingView view;
    PopulateRichBenchMap(view, nTopics);
    view.SaveMapFile(pszPath);
}
