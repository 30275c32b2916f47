// The paint index finds exactly the pieces whose bounds meet a rectangle,
// each once and in the order they were added, whatever their size or place.
#include "canvas/CPaintIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool Meets(const CRect& a, const CRect& b)
{
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
}

std::vector<unsigned> BruteForce(const std::vector<CRect>& pieces, const CRect& query)
{
    std::vector<unsigned> ids;
    for (unsigned id = 0; id < pieces.size(); ++id)
        if (Meets(pieces[id], query))
            ids.push_back(id);
    return ids;
}

} // namespace

// Pieces of every size, from a point to a column over the whole map (the
// branches from the centre), at negative and positive places; queries of
// the size of a window, of a band, of a row and of one pixel.
TEST(PaintIndexTest, FindsWhatAWalkOfEveryPieceFinds)
{
    std::mt19937 random(17);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<CRect> pieces;
    CPaintIndex index;
    index.Reset();
    for (int i = 0; i < 3000; ++i) {
        const int x = between(-5000, 5000), y = between(-200000, 200000);
        const int kind = between(0, 9);
        const int h = kind == 0 ? between(0, 400000) : kind == 1 ? 0 : between(1, 600);
        pieces.emplace_back(x, y, x + between(0, 300), y + h);
        EXPECT_EQ(index.Add(pieces.back()), static_cast<unsigned>(i));
    }
    index.Finish();
    ASSERT_EQ(index.GetCount(), 3000u);
    const CSize sizes[] = {{1280, 1024}, {12000, 256}, {12000, 1}, {1, 1}, {0, 0}, {12000, 700000}};
    std::vector<unsigned> found;
    for (const CSize& size : sizes) {
        for (int i = 0; i < 200; ++i) {
            const int x = between(-8000, 8000), y = between(-420000, 420000);
            const CRect query(x, y, x + size.cx, y + size.cy);
            index.Query(query, found);
            ASSERT_EQ(found, BruteForce(pieces, query))
                << "query " << query.left << "," << query.top << " " << size.cx << "x" << size.cy;
        }
    }
}

// Edges count in, as the view's visibility test counts them; rectangles
// given the wrong way round are turned round.
TEST(PaintIndexTest, EdgesAndTurnedRectangles)
{
    CPaintIndex index;
    index.Reset();
    index.Add(CRect(0, 0, 10, 10));
    index.Add(CRect(20, 300, 10, 290)); // turned: 10..20 x 290..300
    index.Add(CRect(-50, -600, -40, -512));
    index.Finish();
    std::vector<unsigned> found;
    const struct {
        CRect query;
        std::vector<unsigned> ids;
    } cases[] = {
        {CRect(10, 10, 11, 11), {0}},
        {CRect(11, 11, 12, 12), {}},
        {CRect(-5, -5, 0, 0), {0}},
        {CRect(20, 300, 30, 310), {1}},
        {CRect(0, 300, 9, 400), {}},
        {CRect(-40, -512, 0, 0), {0, 2}},
        {CRect(100, 400, -100, -700), {0, 1, 2}},
        {CRect(0, 1000, 100, 2000), {}},
    };
    for (const auto& c : cases) {
        index.Query(c.query, found);
        EXPECT_EQ(found, c.ids) << c.query.left << "," << c.query.top << "," << c.query.right << ","
                                << c.query.bottom;
    }
}

// Nothing added, or not yet finished: nothing found; a reset forgets all.
TEST(PaintIndexTest, EmptyUnfinishedAndReset)
{
    CPaintIndex index;
    std::vector<unsigned> found = {7};
    index.Reset();
    index.Finish();
    index.Query(CRect(-100, -100, 100, 100), found);
    EXPECT_TRUE(found.empty());
    index.Add(CRect(0, 0, 5, 5));
    EXPECT_FALSE(index.IsFinished());
    index.Query(CRect(-100, -100, 100, 100), found);
    EXPECT_TRUE(found.empty());
    index.Finish();
    index.Query(CRect(-100, -100, 100, 100), found);
    EXPECT_EQ(found, std::vector<unsigned>{0});
    index.Reset();
    EXPECT_EQ(index.GetCount(), 0u);
    index.Finish();
    index.Query(CRect(-100, -100, 100, 100), found);
    EXPECT_TRUE(found.empty());
}
