// A layout index holds objects entered in any order (a map's topics come
// mostly at rising addresses, not always), finds them, gives each an empty
// record on entry that stays with it, and walks them in address order while
// the walk removes the entries it steps past.
#include "document/CLayoutIndex.h"
#include "document/CMapTreeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<CMapNode*> Walk(const CLayoutIndex& index)
{
    std::vector<CMapNode*> seen;
    index.ForEachEntry([&](CMapNode* object, CLayoutRecord* record) {
        EXPECT_EQ(record, &object->m_layoutRecord);
        seen.push_back(object);
    });
    return seen;
}

} // namespace

TEST(LayoutIndexTest, ObjectsInAnyOrderAreFoundAndWalkedInAddressOrder)
{
    const int count = 3000; // several blocks
    std::vector<std::unique_ptr<CMapTreeNode>> owned;
    for (int i = 0; i < count; ++i)
        owned.push_back(std::make_unique<CMapTreeNode>());
    std::vector<CMapNode*> objects;
    for (const auto& o : owned)
        objects.push_back(o.get());
    std::vector<CMapNode*> sorted = objects;
    std::sort(sorted.begin(), sorted.end(), std::less<CMapNode*>());
    std::vector<CMapNode*> reversed(sorted.rbegin(), sorted.rend());
    std::vector<CMapNode*> shuffled = objects;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    struct Case {
        const char* name;
        const std::vector<CMapNode*>& order;
    } cases[] = {{"rising", sorted}, {"falling", reversed}, {"shuffled", shuffled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLayoutIndex index;
        for (CMapNode* object : c.order) {
            object->m_layoutRecord.SetBox(1, 2, 3, 4);
            CLayoutRecord* record = index.Add(object);
            ASSERT_EQ(record, &object->m_layoutRecord);
            EXPECT_EQ(record->GetBox(), CRect(0, 0, 0, 0));
            record->SetBox(5, 6, 7, 8);
        }
        // entered again: the entry and its record stay
        EXPECT_EQ(index.Add(c.order[count / 2])->GetBox(), CRect(5, 6, 12, 14));
        EXPECT_EQ(index.GetCount(), count);
        EXPECT_EQ(Walk(index), sorted);
        for (CMapNode* object : objects)
            EXPECT_EQ(index.Find(object), &object->m_layoutRecord);
        CMapTreeNode outsider;
        EXPECT_EQ(index.Find(&outsider), nullptr);

        // Every third one goes, then every one the walk steps past.
        std::vector<CMapNode*> kept;
        for (size_t i = 0; i < c.order.size(); ++i) {
            if (i % 3 == 0)
                index.Remove(c.order[i]);
            else
                kept.push_back(c.order[i]);
        }
        std::sort(kept.begin(), kept.end(), std::less<CMapNode*>());
        EXPECT_EQ(index.GetCount(), static_cast<INT_PTR>(kept.size()));
        EXPECT_EQ(Walk(index), kept);
        EXPECT_EQ(index.Find(c.order[0]), nullptr);
        std::vector<CMapNode*> removed;
        index.ForEachEntry([&](CMapNode* object, CLayoutRecord*) {
            removed.push_back(object);
            index.Remove(object);
        });
        EXPECT_EQ(removed, kept);
        EXPECT_EQ(index.GetCount(), 0);
        EXPECT_EQ(index.GetStartPosition(), nullptr);
    }
}
