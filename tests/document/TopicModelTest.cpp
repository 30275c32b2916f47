// Topics, their memos, codes, colour texts and colour-run texts.
#include "document/CMapFloatNode.h"
#include "document/CMapTreeNode.h"
#include "document/CTopicMemo.h"
#include "document/ColorText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

// COLORREF keeps red in its low byte while the text lists red, green, blue, so 0x00008B becomes
// "#8B0000". Each case checks both formatters and the parser against the same pair.
TEST(ColorTextTest, ColorTextsBothWays)
{
    struct Case {
        COLORREF color;
        const char* text;
    } cases[] = {
        {0x00008B, "#8B0000"}, {RGB(255, 128, 0), "#FF8000"}, {0x000000, "#000000"},
        {0xFFFFFF, "#FFFFFF"}, {0xC0C0C0, "#C0C0C0"},         {RGB(1, 2, 3), "#010203"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToHex(c.color), c.text);
        EXPECT_EQ(FormatColorHex(c.color), c.text);
        EXPECT_EQ(ParseColorHex(c.text), c.color) << c.text;
    }
    // The parser takes hex digits of either case, while the formatters in the cases above write
    // upper case only.
    EXPECT_EQ(ParseColorHex("#ab0C0d"), RGB(0xAB, 0x0C, 0x0D));
}

TEST(ColorTextTest, ShortOrOddColorTexts)
{
    // Text that is short, empty or null parses to the fallback 0xC0C0C0 rather than failing.
    EXPECT_EQ(ParseColorHex("#ABC"), 0xC0C0C0u);
    EXPECT_EQ(ParseColorHex(""), 0xC0C0C0u);
    EXPECT_EQ(ParseColorHex(nullptr), 0xC0C0C0u);
    // A sign where blue belongs must not reach the fourth byte.
    EXPECT_EQ(ParseColorHex("#0000-1") & 0xFF000000u, 0u);
}

TEST(ColorTextTest, NumbersAndLines)
{
    // Numbers are padded with zeros to three characters, the sign counting as one, so -1 gives
    // "-01"; wider numbers keep all their digits.
    EXPECT_EQ(FormatNumber3(7), "007");
    EXPECT_EQ(FormatNumber3(-1), "-01");
    EXPECT_EQ(FormatNumber3(1234), "1234");

    // Lines split on '\n' alone, so a CR stays at the end of its line. A trailing newline leaves
    // an empty last line, and an index past the end or a negative index gives empty text.
    struct Case {
        const char* text;
        int n;
        const char* line;
    } cases[] = {
        {"ab\ncd\n", 0, "ab"}, {"ab\ncd\n", 1, "cd"}, {"ab\ncd\n", 2, ""}, {"ab\ncd\n", 3, ""},
        {"", 0, ""},           {"x\r\ny", 0, "x\r"},  {"ab", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextLine(c.text, c.n), c.line) << c.text << " line " << c.n;
    // The memo's own line reader gives the same lines.
    EXPECT_EQ(CTopicMemo::GetLine("a\nb", 1), "b");
}

// Each line becomes one 13-character record: a first column of "000", then the line's last byte
// index through FormatNumber3, then '#' and the colour text. Records are joined by '\n'. "cdef"
// ends at index 3, giving "000003", and an empty line ends at -1, giving "000-01". Lengths count
// bytes, so one two-byte character ends at 1.
TEST(ColorTextTest, EncodesOneRunPerLine)
{
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"ab", "000001#FF0000"},
        {"ab\ncdef", "000001#FF0000\n000003#FF0000"},
        {"", "000-01#FF0000"},
        {"x\n", "000000#FF0000\n000-01#FF0000"},
        {"a\r\nb", "000001#FF0000\n000000#FF0000"}, // the CR counts
        {"中", "000001#FF0000"},                    // two GBK bytes
    };
    for (const Case& c : cases) {
        // 255 is RGB(255, 0, 0), so every record carries "#FF0000".
        EXPECT_EQ(EncodeColorRuns(c.text, 255), c.encoded) << c.text;
        EXPECT_EQ(CTopicMemo::EncodeText(c.text, 255), c.encoded) << c.text;
    }
}

TEST(ColorTextTest, LongLineKeepsEveryRecordWellFormed)
{
    // The last column is capped at 999, so a 1500-byte line still yields a three-digit column and
    // a record that reads back as one run.
    const CString longLine('x', 1500);
    const CString encoded = EncodeColorRuns(longLine + "\nab\n" + longLine, 0x00008B);
    EXPECT_EQ(encoded, "000999#8B0000\n000001#8B0000\n000999#8B0000");
    for (int line = 0; line < 3; ++line) {
        CArray<ColorRun> runs;
        EXPECT_TRUE(ReadColorRuns(GetTextLine(encoded, line), runs)) << line;
        ASSERT_EQ(runs.GetSize(), 1);
        EXPECT_EQ(runs[0].color, 0x00008Bu);
    }
}

TEST(ColorTextTest, ReadsWellFormedRunsAndRejectsTheRest)
{
    CArray<ColorRun> runs;
    // Records follow one another with no separator: the first 13 characters give the run 0 to 2 in
    // red, and the next 13 the run 3 to 5 in blue.
    ASSERT_TRUE(ReadColorRuns("000002#FF0000003005#0000FF", runs));
    ASSERT_EQ(runs.GetSize(), 2);
    EXPECT_EQ(runs[0].nFirst, 0);
    EXPECT_EQ(runs[0].nLast, 2);
    EXPECT_EQ(runs[0].color, RGB(255, 0, 0));
    EXPECT_EQ(runs[1].nFirst, 3);
    EXPECT_EQ(runs[1].nLast, 5);
    EXPECT_EQ(runs[1].color, RGB(0, 0, 255));

    // A last column of -1 is accepted, as the encoder writes it for empty lines; empty text reads
    // as success with no runs.
    ASSERT_TRUE(ReadColorRuns("000-01#000080", runs));
    EXPECT_EQ(runs[0].nLast, -1);
    EXPECT_TRUE(ReadColorRuns("", runs));
    EXPECT_EQ(runs.GetSize(), 0);

    const char* malformed[] = {
        "0001499#FF0000",             // a column of four digits shifts the record
        "0001499#FF0000000001#FF000", // ...and every later one
        "000001#FF000",               // short
        "000001FF00000",              // no #
        "000001#GG0000",              // not hex
        "-01001#FF0000",              // a first column of -1
        "0 1001#FF0000",
    };
    for (const char* text : malformed) {
        // A stale run is put in first, so the size check below shows that a failed read empties
        // the array instead of leaving earlier runs.
        runs.Add(ColorRun{0, 0, 0});
        EXPECT_FALSE(ReadColorRuns(text, runs)) << text;
        EXPECT_EQ(runs.GetSize(), 0) << text;
    }
}

TEST(TopicMemoTest, EncodedFormIsMadeOnceInRed)
{
    // The encoded form is made once from the constructor's text, in red: "ab" ends at 1 and "c" at
    // 0. SetText leaves that form as it was.
    CTopicMemo memo("ab\nc");
    EXPECT_EQ(memo.GetText(), "ab\nc");
    EXPECT_EQ(memo.GetEncodedText(), "000001#FF0000\n000000#FF0000");
    memo.SetText("changed");
    EXPECT_EQ(memo.GetText(), "changed");
    EXPECT_EQ(memo.GetEncodedText(), "000001#FF0000\n000000#FF0000");
}

TEST(MapNodeTest, Defaults)
{
    CMapTreeNode topic;
    EXPECT_EQ(topic.m_strFont, "新宋体");
    EXPECT_EQ(topic.m_nBranchStyle, 1);
    EXPECT_EQ(topic.m_crText, 0x800080u);
    EXPECT_EQ(topic.m_crBranch, 0xC0C0C0u);
    EXPECT_EQ(topic.m_crEdge, 0xC0C0C0u);
    EXPECT_EQ(topic.m_bExpanded, 1);
    EXPECT_EQ(topic.m_nSide, 1);
    EXPECT_EQ(topic.m_nVisiblePhase, 1);
    EXPECT_EQ(topic.m_nSize, 100);
    EXPECT_EQ(topic.m_pMemo, nullptr);
    EXPECT_EQ(topic.m_nDecorated, 0);
    EXPECT_EQ(topic.m_pParent, nullptr);
    // The three colour texts follow the colour fields above, written as "#RRGGBB".
    EXPECT_EQ(topic.GetColorText(), "#800080");
    EXPECT_EQ(topic.GetBorderText(), "#C0C0C0");
    EXPECT_EQ(topic.GetEdgeText(), "#C0C0C0");

    CMapFloatNode floating;
    // Of the defaults checked here, the floating topic differs from the tree topic only in its
    // branch style.
    EXPECT_EQ(floating.m_nBranchStyle, 2);
    EXPECT_EQ(floating.m_nVisiblePhase, 1);
}

TEST(MapNodeTest, UnitFlags)
{
    struct Case {
        int icon, attachment, unit;
    } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 1, 4}, {1, 1, 6}};
    for (const Case& c : cases) {
        CMapTreeNode topic;
        topic.m_icon.m_nFlag = c.icon;
        topic.m_attachment.m_nFlag = c.attachment;
        EXPECT_EQ(topic.GetUnitFlags(), c.unit);
    }
}

TEST(MapNodeTest, CodesDifferWithinOneSecond)
{
    const long long before = static_cast<long long>(time(nullptr));
    std::set<std::string> codes;
    for (int i = 0; i < 500; ++i) {
        CMapTreeNode topic;
        const std::string code = topic.GetCode().str();
        ASSERT_EQ(code[0], 'N');
        // The digits are the time in seconds plus the counter.
        EXPECT_GE(std::strtoll(code.c_str() + 1, nullptr, 10), before) << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 500u);

    CMapTreeNode topic;
    const CString first = topic.GetCode();
    // NewCode gives the topic a code other than the one it had.
    topic.NewCode();
    EXPECT_NE(topic.GetCode(), first);
}
