/*
 * Tests CGlyphSource, which gives glyph outlines, advances and kerning for a face and pixel size
 * set by SetFont, through a device context. Each test gets a fresh memory DC, deleted by the
 * destructor. The tests check a CJK outline's shape, caching per face, size and character, blank
 * glyphs, and null results without a font or DC.
 */
#include "canvas/CGlyphSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GlyphSourceTest : public ::testing::Test {
protected:
    GlyphSourceTest() : dc(CreateCompatibleDC(nullptr)) {}
    ~GlyphSourceTest() override { DeleteDC(dc); }

    HDC dc;
    CGlyphSource source;
};

} // namespace

// A CJK glyph is one em wide and stands on the baseline, y going down.
TEST_F(GlyphSourceTest, OutlinesOfAChineseGlyph)
{
    ASSERT_TRUE(source.SetFont("宋体", 20));
    // The outline must open with MoveTo and end with Close, and a 20-pixel CJK glyph must advance
    // about 20 pixels across and nothing down.
    const CGlyphSource::Glyph* glyph = source.GetGlyph(dc, L'思');
    ASSERT_NE(glyph, nullptr);
    ASSERT_GT(glyph->outline.size(), 10u);
    EXPECT_EQ(glyph->outline.front().cmd, CGlyphSource::Command::MoveTo);
    EXPECT_EQ(glyph->outline.back().cmd, CGlyphSource::Command::Close);
    EXPECT_NEAR(glyph->advanceX, 20, 2);
    EXPECT_EQ(glyph->advanceY, 0);
    // Starting both extremes at 0 keeps the baseline inside the range; y grows downward, so the
    // top of the glyph is negative.
    double top = 0, bottom = 0;
    int curves = 0;
    for (const CGlyphSource::Vertex& v : glyph->outline) {
        if (v.cmd == CGlyphSource::Command::Close)
            continue;
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
        curves += v.cmd == CGlyphSource::Command::CurveTo ? 1 : 0;
    }
    EXPECT_LT(top, -12);
    EXPECT_GT(top, -21);
    EXPECT_LT(bottom, 5);
    // CurveTo vertices are expected in multiples of three.
    EXPECT_EQ(curves % 3, 0);
}

TEST_F(GlyphSourceTest, GlyphsAreKeptPerFaceSizeAndCharacter)
{
    ASSERT_TRUE(source.SetFont("宋体", 20));
    const CGlyphSource::Glyph* small = source.GetGlyph(dc, L'图');
    // A repeated request returns the same pointer; after switching to 40 and back to 20 the first
    // glyph is still returned.
    EXPECT_EQ(source.GetGlyph(dc, L'图'), small);
    ASSERT_TRUE(source.SetFont("宋体", 40));
    const CGlyphSource::Glyph* large = source.GetGlyph(dc, L'图');
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    EXPECT_NEAR(large->advanceX, 2 * small->advanceX, 2);
    ASSERT_TRUE(source.SetFont("宋体", 20));
    EXPECT_EQ(source.GetGlyph(dc, L'图'), small);
}

TEST_F(GlyphSourceTest, BlankGlyphsAdvanceWithoutOutline)
{
    ASSERT_TRUE(source.SetFont("宋体", 20));
    const CGlyphSource::Glyph* space = source.GetGlyph(dc, L' ');
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(space->outline.empty());
    EXPECT_GT(space->advanceX, 0);
}

TEST_F(GlyphSourceTest, NoGlyphsWithoutFontOrDC)
{
    // Before any font is set, GetGlyph gives nullptr; size 0 is refused and leaves no font set.
    EXPECT_EQ(source.GetGlyph(dc, L'图'), nullptr);
    EXPECT_FALSE(source.SetFont("宋体", 0));
    EXPECT_EQ(source.GetGlyph(dc, L'图'), nullptr);
    ASSERT_TRUE(source.SetFont("宋体", 20));
    EXPECT_EQ(source.GetGlyph(nullptr, L'图'), nullptr);
    EXPECT_EQ(source.GetKerning(nullptr, L'A', L'V'), 0);
}
