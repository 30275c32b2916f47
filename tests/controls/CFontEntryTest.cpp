// Font types, the glyphs the font lists show for them, and the order of
// face names.
#include "controls/CFontEntry.h"
#include "controls/CFontMruList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Each case pairs a font type and its metric flags with the expected type word: its low bits
// repeat the font type, and higher bits carry the metric flags only for TrueType faces. Either
// OpenType flag alone, or the Type 1 flag, gives the OpenType glyph, while both OpenType flags
// together fall back to the TrueType glyph.
TEST(CFontEntryTest, TypeFlagsAndGlyphsPerFontType)
{
    struct {
        DWORD fontType, metricFlags;
        DWORD type;
        int glyph;
    } cases[] = {
        {TRUETYPE_FONTTYPE, 0, 0x4, CFontEntry::GLYPH_TRUETYPE},
        {TRUETYPE_FONTTYPE, NTM_PS_OPENTYPE, 0x10004, CFontEntry::GLYPH_OPENTYPE},
        {TRUETYPE_FONTTYPE, NTM_TT_OPENTYPE, 0x20004, CFontEntry::GLYPH_OPENTYPE},
        {TRUETYPE_FONTTYPE, NTM_TYPE1, 0x40004, CFontEntry::GLYPH_OPENTYPE},
        {TRUETYPE_FONTTYPE, NTM_TT_OPENTYPE | NTM_PS_OPENTYPE, 0x30004, CFontEntry::GLYPH_TRUETYPE},
        {RASTER_FONTTYPE, 0, 0x1, CFontEntry::GLYPH_NONE},
        {DEVICE_FONTTYPE, 0, 0x2, CFontEntry::GLYPH_NONE},
        {0, 0, 0x0, CFontEntry::GLYPH_NONE},
        // Only TrueType faces take the metric flags.
        {RASTER_FONTTYPE, NTM_TYPE1, 0x1, CFontEntry::GLYPH_NONE},
        {DEVICE_FONTTYPE | TRUETYPE_FONTTYPE, 0, 0x6, CFontEntry::GLYPH_TRUETYPE},
    };
    for (const auto& c : cases) {
        CFontEntry entry("Face", c.fontType, c.metricFlags);
        EXPECT_EQ(entry.m_nType, c.type) << std::hex << c.fontType << " " << c.metricFlags;
        EXPECT_EQ(entry.m_nGlyph, c.glyph) << std::hex << c.fontType << " " << c.metricFlags;
        // No case sets a kind: the constructor leaves it at 0 whatever the type.
        EXPECT_EQ(entry.m_nKind, 0);
    }
}

// In the expected order, case is ignored ("arial" before "Arial Black"), the '@' name comes first,
// and the double-byte names follow every Latin one.
TEST(CFontEntryTest, FaceNamesSortIgnoringCaseAndStepOverDoubleByteCharacters)
{
    const char* const names[] = {"arial",  "Arial Black", "Courier", "bookman",
                                 "新宋体", "宋体",        "Zapf",    "@宋体"};
    std::vector<CFontEntry> entries;
    for (const char* name : names)
        entries.emplace_back(name, TRUETYPE_FONTTYPE, 0);
    std::vector<CFontEntry*> sorted;
    for (auto& e : entries)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), FaceNameLess);
    std::vector<std::string> order;
    for (auto* e : sorted)
        order.push_back(e->m_strFace.GetString());
    const std::vector<std::string> want = {"@宋体",   "arial", "Arial Black", "bookman",
                                           "Courier", "Zapf",  "宋体",        "新宋体"};
    EXPECT_EQ(order, want);

    // 0x41 ('A') and 0x61 ('a') as trail bytes belong to their characters,
    // which differ: they are not folded together.
    CFontEntry upper("\x81\x41", TRUETYPE_FONTTYPE, 0), lower("\x81\x61", TRUETYPE_FONTTYPE, 0);
    // Checking both directions shows a strict order, not two names that compare equal.
    EXPECT_TRUE(FaceNameLess(&upper, &lower));
    EXPECT_FALSE(FaceNameLess(&lower, &upper));
}

// The face "b" is added twice and a null entry once, yet the count stays 3.
TEST(CFontEntryTest, MruListKeepsEachFaceOnceInNameOrder)
{
    CFontEntry a("b", TRUETYPE_FONTTYPE, 0), b("A", TRUETYPE_FONTTYPE, 0), c("c", TRUETYPE_FONTTYPE, 0);
    CFontMruList list(CFontMruList::KIND_PRIVATE, "");
    list.Add(&c);
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.Add(nullptr);
    ASSERT_EQ(list.GetCount(), 3);
    // Entries come back in name order ignoring case, not in the order they were added.
    EXPECT_STREQ(list.GetEntry(0)->m_strFace, "A");
    EXPECT_STREQ(list.GetEntry(1)->m_strFace, "b");
    EXPECT_STREQ(list.GetEntry(2)->m_strFace, "c");
    EXPECT_TRUE(list.Contains("b"));
    // Lookup by name matches case exactly, although the ordering ignores it.
    EXPECT_FALSE(list.Contains("B"));
}
