/*
 * Tests CLogicalFont: Create turns a face name and a size percent into a LOGFONT, weight setters
 * rebuild it, long face names are cut to fit, and a memory DC measures text in the chosen face.
 * Each test makes its own font and reads back what its handle holds.
 */
#include "canvas/CLogicalFont.h"

#include "framework/CDC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Zeroed first, so any field GetLogFont leaves unwritten reads as 0.
LOGFONTA LogFontOf(const CFont& font)
{
    LOGFONTA lf = {};
    font.GetLogFont(&lf);
    return lf;
}

} // namespace

TEST(LogicalFontTest, CreateFillsTheLogFontFromASizePercent)
{
    // Heights are a 14-pixel font scaled by size/100 and cut toward zero: 150 gives 21, 33 gives
    // 4.62 cut to 4, 40 gives 5.6 cut to 5, 320 gives 44.8 cut to 44; negative means character
    // height.
    struct {
        int size;
        LONG height;
    } heights[] = {{100, -14}, {150, -21}, {50, -7}, {33, -4}, {40, -5}, {320, -44}};
    for (const auto& c : heights) {
        CLogicalFont font;
        ASSERT_TRUE(font.Create("宋体", c.size));
        EXPECT_EQ(LogFontOf(font).lfHeight, c.height) << "size " << c.size;
    }
    CLogicalFont font;
    ASSERT_TRUE(font.Create("宋体", 100));
    const LOGFONTA lf = LogFontOf(font);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfOutPrecision, 0);
    EXPECT_EQ(lf.lfClipPrecision, 0);
    EXPECT_EQ(lf.lfQuality, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x12);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
}

TEST(LogicalFontTest, WeightChangesMakeTheFontAgain)
{
    CLogicalFont font;
    ASSERT_TRUE(font.Create("宋体", 100));
    // SetWeight returns the weight it replaces, 400 from Create here and 700 at the later call.
    EXPECT_EQ(font.SetWeight(700), 400);
    EXPECT_EQ(LogFontOf(font).lfWeight, 700);
    // From 700, SetBold(false) reports a change and drops to 400; asking again reports none.
    EXPECT_TRUE(font.SetBold(false));
    EXPECT_EQ(LogFontOf(font).lfWeight, 400);
    EXPECT_FALSE(font.SetBold(false));
    EXPECT_FALSE(font.SetBold(true));
    EXPECT_EQ(LogFontOf(font).lfWeight, 700);
    EXPECT_EQ(font.SetWeight(500), 700);
    EXPECT_TRUE(font.SetBold(false)); // 500 counts as bold
    EXPECT_NE(font.GetSafeHandle(), nullptr);
    // The weight changes keep the height Create chose.
    EXPECT_EQ(LogFontOf(font).lfHeight, -14);
}

// A LOGFONT holds 31 bytes of face name; a double-byte character that would
// straddle the limit is left out whole.
TEST(LogicalFontTest, LongFaceNamesAreCutToFit)
{
    std::string twoByte;
    // Sixteen double-byte characters are 32 bytes: after "A", 1 + 30 bytes fit the 31; after "AB",
    // 2 + 28 = 30, since the fifteenth character would need bytes 31 and 32.
    for (int i = 0; i < 16; ++i)
        twoByte += "宋";
    struct {
        std::string face, want;
    } cases[] = {
        {std::string(40, 'A'), std::string(31, 'A')},
        {"A" + twoByte, "A" + twoByte.substr(0, 30)},
        {"AB" + twoByte, "AB" + twoByte.substr(0, 28)},
    };
    for (const auto& c : cases) {
        CLogicalFont font;
        ASSERT_TRUE(font.Create(c.face.c_str(), 100));
        EXPECT_EQ(std::string(LogFontOf(font).lfFaceName), c.want);
    }
}

// Text is measured in the CJK face: the editor's face "新宋体" is the
// monospaced one here (every Latin letter one cell), the map's "宋体" the
// proportional one; a Chinese character is one em of the 14-pixel font.
TEST(LogicalFontTest, MeasuresTextInTheCJKFace)
{
    struct {
        const char* face;
        bool fixedPitch;
    } faces[] = {{"新宋体", true}, {"宋体", false}};
    for (const auto& f : faces) {
        CLogicalFont font;
        ASSERT_TRUE(font.Create(f.face, 100));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CFont* old = dc.SelectObject(&font);
        // Four double-byte characters, so eight bytes.
        const CSize chinese = dc.GetTextExtent("思维导图", 8);
        const CSize narrow = dc.GetTextExtent("iiii", 4);
        const CSize wide = dc.GetTextExtent("WWWW", 4);
        TEXTMETRICA tm = {};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        EXPECT_NEAR(chinese.cx, 4 * 14, 4) << f.face;
        // Only a fixed-pitch face gives runs of narrow and wide letters the same width.
        EXPECT_EQ(narrow.cx == wide.cx, f.fixedPitch) << f.face;
        EXPECT_GE(tm.tmHeight, 14) << f.face;
        EXPECT_LE(tm.tmHeight, 20) << f.face;
    }
}
