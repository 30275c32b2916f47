// Paints and output bands draw only what reaches into them: the pixels are
// those of a walk over every object of the map, for a map whose branches,
// curves, lines, boundaries, memos, pictures and floating topics cross the
// edges of windows and bands.
#include "AheadRoad.h"
#include "MapViewFixture.h"

#include "canvas/CMapOutputPass.h"

#include <cstring>
#include <vector>

namespace {

// Pixels of a band as rows from the top of the picture.
std::vector<DWORD> RowsOf(const CSectionBitmap& section)
{
    const int width = section.GetWidth(), height = section.GetHeight();
    std::vector<DWORD> rows(static_cast<size_t>(width) * height);
    const auto* bits = static_cast<const DWORD*>(section.GetBits());
    for (int y = 0; y < height; ++y)
        memcpy(&rows[static_cast<size_t>(y) * width], bits + static_cast<size_t>(height - 1 - y) * width,
               static_cast<size_t>(width) * 4);
    return rows;
}

class MapPaintIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::TakeMessageBoxes();
        sample = std::make_unique<SampleMap>(view);
        // long branches from the centre, underlined ones with tapered bodies,
        // memos, boundaries round big branches, decorations with labels and
        // lines from the top of the map to its bottom
        CMapTreeNode* first = nullptr;
        CMapTreeNode* last = nullptr;
        for (int i = 0; i < 14; ++i) {
            CMapTreeNode* right =
                Child(view, view.GetRightRoot(), ("右边的主题 " + std::to_string(i)).c_str());
            right->m_nBranchStyle = i % 2 ? 1 : 2;
            CMapTreeNode* detail = Child(view, right, "细节 detail\n第二行");
            Child(view, detail, "更多");
            CMapTreeNode* left = Child(view, view.GetLeftRoot(), ("左边的主题 " + std::to_string(i)).c_str());
            Child(view, left, "左 detail");
            if (i % 4 == 1) {
                right->m_nBoundary = 1;
                left->m_pMemo = std::make_unique<CTopicMemo>("备注\n两行");
            }
            if (i % 5 == 2)
                AddTestDecoration(view, detail, "沿着分支的修饰文字");
            first = first != nullptr ? first : right;
            last = left;
        }
        CMapLink* across = AddTestLink(view, first, last, 0);
        across->m_strLabel = "从上到下的关系\n第二行";
        across->m_nStartShift = 400;
        across->m_nEndShift = -300;
        // a second curve across the first: lines a paint rasterises ahead
        // blend in their turn, over the trees and each other
        CMapLink* back = AddTestLink(view, last, first, 0);
        back->m_nStartShift = -500;
        back->m_nEndShift = 250;
        back->m_crColor = RGB(0, 128, 255);
        CMapLink* elbow = AddTestLink(view, sample->notes, last, 1);
        elbow->m_strLabel = "肘线";
        view.SelectLink(across);
        AddTestPicture(view, 1, -300, 260, 90, 90, RGB(255, 0, 0));
        view.AddFloatingTopic(220, 330, "另一个浮动主题", 0x0000FF);
    }
    void TearDown() override
    {
        CMapView::SetPaintIndexUsed(true);
        testing_support::TakeMessageBoxes();
    }

    // The window's drawing of a client area of cx x cy, with or without the index.
    std::vector<DWORD> Paint(int cx, int cy, bool bIndexed)
    {
        CMapView::SetPaintIndexUsed(bIndexed);
        RenderedMap shown(view, cx, cy);
        CMapView::SetPaintIndexUsed(true);
        std::vector<DWORD> pixels(static_cast<size_t>(cx) * cy);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                pixels[static_cast<size_t>(y) * cx + x] = shown.Pixel(x, y);
        return pixels;
    }

    // Windows large enough for their paints to prepare the branches and
    // relationship lines ahead, painted with the shapes held to the road.
    void ExpectTheRoadDrawsWhatTheWholeWalkDraws(AheadRoad::Road nRoad, bool bByThread)
    {
        road = std::make_unique<AheadRoad>(nRoad);
        const CSize clients[] = {{400, 330}, {1280, 1024}, {97, 1500}};
        for (const CSize& client : clients) {
            const std::vector<DWORD> walked = Paint(client.cx, client.cy, false);
            const std::vector<DWORD> indexed = Paint(client.cx, client.cy, true);
            EXPECT_EQ(testing_support::ComparePixels(walked, indexed, client.cx).Describe(), "")
                << client.cx << " x " << client.cy;
        }
        EXPECT_EQ(road->GaveUp(), 0);
        EXPECT_EQ(road->ThreadDrew(), bByThread);
        EXPECT_EQ(road->CanvasDrew(), !bByThread);
    }

    std::unique_ptr<AheadRoad> road; // set before the view's canvas makes its thread, and outlives it
    TestView view;
    std::unique_ptr<SampleMap> sample;
};

} // namespace

// Windows of sizes that put their edges across different pieces of the map.
TEST_F(MapPaintIndexTest, APaintDrawsWhatTheWholeWalkDraws)
{
    const CSize clients[] = {{400, 300}, {333, 777}, {900, 211}, {1280, 1024}, {97, 1500}, {1500, 97}};
    for (const CSize& client : clients) {
        const std::vector<DWORD> walked = Paint(client.cx, client.cy, false);
        const std::vector<DWORD> indexed = Paint(client.cx, client.cy, true);
        EXPECT_EQ(testing_support::ComparePixels(walked, indexed, client.cx).Describe(), "")
            << client.cx << " x " << client.cy;
    }
}

TEST_F(MapPaintIndexTest, APaintWhoseThreadRasterisedTheLinesDrawsWhatTheWholeWalkDraws)
{
    ExpectTheRoadDrawsWhatTheWholeWalkDraws(AheadRoad::ThreadDrawsAll, true);
}

TEST_F(MapPaintIndexTest, APaintThatDrewTheLinesItselfDrawsWhatTheWholeWalkDraws)
{
    ExpectTheRoadDrawsWhatTheWholeWalkDraws(AheadRoad::CanvasDrawsAll, false);
}

// Bands of many heights, each drawn from the index, make the picture a walk
// of the whole map draws in one piece.
TEST_F(MapPaintIndexTest, BandsDrawTheWholeWalksPictureCropped)
{
    RenderedMap shown(view, 500, 400);
    CMapOutputPass pass(view);
    ASSERT_EQ(pass.GetStatus(), MAP_OUTPUT_OK);
    const int width = pass.Width(), height = pass.Height();
    ASSERT_GT(height, 900) << "the map is taller than the bands";

    CMapView::SetPaintIndexUsed(false);
    CSectionBitmap whole(pass.ReferenceDC(), width, height);
    ASSERT_TRUE(whole.IsValid());
    pass.DrawBand(whole, 0);
    CMapView::SetPaintIndexUsed(true);
    const std::vector<DWORD> walked = RowsOf(whole);

    for (int rows : {height, 7, 50, 97, 256, 301, height - 1}) {
        std::vector<DWORD> banded;
        for (int top = 0; top < height; top += rows) {
            CSectionBitmap band(pass.ReferenceDC(), width, std::min(rows, height - top));
            ASSERT_TRUE(band.IsValid());
            pass.DrawBand(band, top);
            const std::vector<DWORD> part = RowsOf(band);
            banded.insert(banded.end(), part.begin(), part.end());
        }
        EXPECT_EQ(testing_support::ComparePixels(walked, banded, width).Describe(), "")
            << "bands of " << rows << " rows";
    }
}

// The next layout after a change indexes the map as it is now.
TEST_F(MapPaintIndexTest, TheIndexFollowsAChange)
{
    const std::vector<DWORD> before = Paint(400, 300, true);
    view.DeleteTopic(sample->people, FALSE);
    const std::vector<DWORD> after = Paint(400, 300, true);
    EXPECT_NE(testing_support::ComparePixels(before, after, 400).Describe(), "");
    EXPECT_EQ(testing_support::ComparePixels(Paint(400, 300, false), after, 400).Describe(), "");
}
