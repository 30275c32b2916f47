// What a view shows of its map once laid out and drawn, to compare two
// layouts of the same map: every topic's size and box (shown or not, in the
// order of a walk of both trees) and every pixel.
#pragma once

#include "MapViewFixture.h"

#include <vector>

namespace laid_out {

struct Result {
    std::vector<CSize> sizes;
    std::vector<CRect> boxes;
    std::vector<DWORD> pixels;
};

// Every topic of the branch in the order of a walk, shown or not.
inline void Walk(CMapTreeNode* topic, std::vector<CMapTreeNode*>& topics)
{
    topics.push_back(topic);
    for (CMapTreeNode* child = topic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        Walk(child, topics);
}

// The view's map drawn (laid out first) into the section, as large as it is.
inline Result Draw(CMapView& view, CSectionBitmap& section)
{
    const int cx = section.GetWidth();
    const int cy = section.GetHeight();
    view.DrawMap(section.GetDC(), section.GetBits(), cx, cy);
    std::vector<CMapTreeNode*> topics;
    Walk(view.GetRightRoot(), topics);
    Walk(view.GetLeftRoot(), topics);
    Result result;
    for (const CMapTreeNode* topic : topics) {
        result.sizes.push_back(view.MeasureTopic(section.GetDC(), topic));
        result.boxes.push_back(view.IsTopicVisible(topic) ? Box(view, topic) : CRect());
    }
    const auto* bits = static_cast<const DWORD*>(section.GetBits());
    result.pixels.assign(bits, bits + static_cast<size_t>(cx) * cy);
    return result;
}

inline void ExpectSame(const Result& other, const Result& own)
{
    ASSERT_EQ(other.sizes.size(), own.sizes.size());
    int differ = 0;
    for (size_t i = 0; i < own.sizes.size(); ++i) {
        if (other.sizes[i] != own.sizes[i] || other.boxes[i] != own.boxes[i])
            ++differ;
    }
    EXPECT_EQ(differ, 0) << "topics measured or placed otherwise";
    EXPECT_TRUE(other.pixels == own.pixels) << "the pictures differ";
}

} // namespace laid_out
