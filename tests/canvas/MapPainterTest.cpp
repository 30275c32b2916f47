// A painter is one paint with everything it draws with given to it: the
// map drawn whole by one painter and drawn as bands by painters of their
// own, each with its own section and canvas, stitched, is the same picture.
#include "MapViewFixture.h"

#include "canvas/CMapPainter.h"

#include <algorithm>
#include <cstring>

namespace {

// What the painters draw: a picture of the whole map at an origin that puts
// all of it inside.
const int kMargin = 40;

class MapPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::TakeMessageBoxes();
        sample = std::make_unique<SampleMap>(view);
        for (int i = 0; i < 6; ++i) {
            CMapTreeNode* right =
                Child(view, view.GetRightRoot(), ("右边的主题 " + std::to_string(i)).c_str());
            Child(view, right, "细节 detail");
            Child(view, view.GetLeftRoot(), ("左边的主题 " + std::to_string(i)).c_str());
        }
        LayOut();
    }
    void LayOut()
    {
        RenderedMap laidOut(view, 400, 300);
        view.SettlePlaces();
        const CRect extent = view.GetContentExtent();
        origin = CPoint(kMargin - extent.left, kMargin - extent.top);
        width = extent.Width() + 2 * kMargin;
        height = extent.Height() + 2 * kMargin;
    }
    void TearDown() override { testing_support::TakeMessageBoxes(); }

    // The section shows the picture's rows from top on.
    CMapPainter::Surface SurfaceOf(CSectionBitmap& section, CAggCanvas& canvas, int top) const
    {
        CMapPainter::Surface surface;
        surface.pDC = section.GetDC();
        surface.pCanvas = &canvas;
        surface.pBits = section.GetBits();
        surface.size = CSize(section.GetWidth(), section.GetHeight());
        surface.nTop = top;
        surface.ptOrigin = origin;
        surface.nZoom = view.GetZoom();
        return surface;
    }

    // Rows top .. top + rows - 1 of the picture, drawn by a painter of its
    // own on a canvas of its own; top-down rows. Mapped: the DC maps its
    // logical units to pixels one to one, but not in MM_TEXT.
    std::vector<DWORD> PaintRows(int top, int rows, bool mapped = false)
    {
        CSectionBitmap section(nullptr, width, rows);
        CAggCanvas canvas;
        if (mapped) {
            HDC hDC = section.GetDC()->m_hDC;
            ::SetMapMode(hDC, MM_ANISOTROPIC);
            ::SetWindowExtEx(hDC, 1, 1, nullptr);
            ::SetViewportExtEx(hDC, 1, 1, nullptr);
        }
        ::SetViewportOrgEx(section.GetDC()->m_hDC, 0, -top, nullptr);
        if (top != 0 || rows != height)
            canvas.SetStrip(top, static_cast<unsigned>(height));
        CMapPainter(view, SurfaceOf(section, canvas, top)).Draw();
        EXPECT_FALSE(canvas.IsAttached());
        std::vector<DWORD> pixels(static_cast<size_t>(width) * rows);
        const auto* bits = static_cast<const DWORD*>(section.GetBits());
        for (int y = 0; y < rows; ++y)
            memcpy(&pixels[static_cast<size_t>(y) * width], bits + static_cast<size_t>(rows - 1 - y) * width,
                   static_cast<size_t>(width) * 4);
        return pixels;
    }

    // The picture drawn in bands that end at the rows given (and at its
    // bottom), stitched.
    std::vector<DWORD> PaintBands(std::vector<int> cuts)
    {
        cuts.push_back(height);
        std::vector<DWORD> pixels;
        int top = 0;
        for (int cut : cuts) {
            if (cut <= top || cut > height)
                continue;
            const std::vector<DWORD> band = PaintRows(top, cut - top);
            pixels.insert(pixels.end(), band.begin(), band.end());
            top = cut;
        }
        return pixels;
    }

    // The picture's row of the map's y.
    int Row(int y) const { return y + origin.y; }
    bool RowHasInk(const std::vector<DWORD>& pixels, int row) const
    {
        for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(row) * width + x] & 0xFFFFFF) != 0xFFFFFF)
                return true;
        return false;
    }

    TestView view;
    std::unique_ptr<SampleMap> sample;
    CPoint origin;
    int width = 0;
    int height = 0;
};

} // namespace

TEST_F(MapPainterTest, BandsOfPaintersOfTheirOwnMakeTheWholePicture)
{
    const std::vector<DWORD> whole = PaintRows(0, height);
    ASSERT_GT(height, 300);

    // rows that cut a topic, the branch from a topic to its child and a
    // relationship line (it runs 120 pixels below its start before it turns)
    const CRect topic = Box(view, sample->budget);
    const CRect parent = Box(view, sample->plan);
    const CRect child = Box(view, sample->goals);
    const CRect lineStart = Box(view, sample->plan);
    const int throughTopic = Row(topic.CenterPoint().y);
    const int throughBranch = Row((parent.CenterPoint().y + child.CenterPoint().y) / 2);
    const int throughLine = Row(lineStart.bottom + 60);
    ASSERT_NE(parent.CenterPoint().y, child.CenterPoint().y);
    for (int row : {throughTopic, throughBranch, throughLine}) {
        ASSERT_GT(row, 0);
        ASSERT_LT(row, height);
        EXPECT_TRUE(RowHasInk(whole, row)) << "row " << row;
    }

    struct Case {
        const char* name;
        std::vector<int> cuts;
    };
    auto every = [&](int rows) {
        std::vector<int> cuts;
        for (int y = rows; y < height; y += rows)
            cuts.push_back(y);
        return cuts;
    };
    const Case cases[] = {
        {"rows of 1", every(1)},
        {"rows of 13", every(13)},
        {"rows of 64", every(64)},
        {"a third", every(height / 3 + 1)},
        {"through a topic", {throughTopic}},
        {"through a branch", {throughBranch}},
        {"through a relationship line", {throughLine}},
        {"round each",
         {throughTopic - 1, throughTopic + 1, throughBranch, throughBranch + 2, throughLine,
          throughLine + 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> cuts = c.cuts;
        std::sort(cuts.begin(), cuts.end());
        const std::vector<DWORD> banded = PaintBands(cuts);
        ASSERT_EQ(banded.size(), whole.size()) << c.name;
        EXPECT_EQ(testing_support::ComparePixels(whole, banded, width).Describe(), "") << c.name;
    }
}

// A painter draws only what its clip holds and leaves the rest of its
// section as it was.
TEST_F(MapPainterTest, APainterChangesOnlyItsClip)
{
    const std::vector<DWORD> whole = PaintRows(0, height);
    CSectionBitmap section(nullptr, width, height);
    DWORD* bits = static_cast<DWORD*>(section.GetBits());
    const DWORD kept = 0x00123456;
    std::fill(bits, bits + static_cast<size_t>(width) * height, kept);
    CAggCanvas canvas;
    const CRect clip(width / 4, height / 3, width * 3 / 4, height * 2 / 3);
    CMapPainter::Surface surface = SurfaceOf(section, canvas, 0);
    surface.pClip = &clip;
    CMapPainter(view, surface).Draw();
    ::GdiFlush();
    size_t wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD pixel = bits[static_cast<size_t>(height - 1 - y) * width + x] & 0xFFFFFF;
            const bool inside = clip.PtInRect(CPoint(x, y)) != FALSE;
            const DWORD expected = inside ? whole[static_cast<size_t>(y) * width + x] & 0xFFFFFF : kept;
            wrong += pixel != expected ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0u);
}

// The text's characters stand where GDI's own measures put them: the
// picture is the one drawn on a DC that maps its units, which is asked for
// every character's extent instead of the font's kept widths. Chinese and
// Latin text, lines of their own, coloured runs, masked text, a memo, the
// central topic's centred lines, a folded branch, a selection, labels on
// relationship lines and a decoration.
TEST_F(MapPainterTest, TextStandsWhereGdisMeasuresPutIt)
{
    sample->curve->m_strLabel = "关系 label\n第二行";
    sample->elbow->m_strLabel = "肘 elbow";
    sample->people->m_nPassword = 1;
    view.GetRightRoot()->m_text.m_strText = "中心 Centre\n两行";
    view.SelectTopic(sample->goals);
    LayOut();
    // twice: the second paint finds every width kept
    PaintRows(0, height);
    const std::vector<DWORD> kept = PaintRows(0, height);
    const std::vector<DWORD> measured = PaintRows(0, height, true);
    ASSERT_EQ(kept.size(), measured.size());
    EXPECT_EQ(testing_support::ComparePixels(measured, kept, width).Describe(), "");
    for (const CMapTreeNode* topic : {sample->plan, sample->goals, sample->archive, sample->people})
        EXPECT_TRUE(RowHasInk(kept, Row(Box(view, topic).CenterPoint().y)));
}
