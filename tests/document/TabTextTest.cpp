// Outline text: the line utilities, the outline reader that paste and the MPX
// import share, the tab-text import and the outline export.
#include "FormatTestSupport.h"

#include "document/CTextLineUtil.h"
#include "document/ImportLimits.h"
#include "document/formats/CTabTextFormat.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

TEST(TextLineUtilTest, RecordTestsAndFields)
{
    const CTextLineUtil util;
    EXPECT_TRUE(util.IsMpxHeader("MPX,x"));
    EXPECT_FALSE(util.IsMpxHeader("MP"));
    EXPECT_TRUE(util.IsTaskRecord("70,1"));
    EXPECT_FALSE(util.IsTaskRecord("7"));
    EXPECT_TRUE(util.IsTaskFieldsRecord("61"));
    EXPECT_FALSE(util.IsTaskFieldsRecord("60,ID"));

    struct Case {
        const char* line;
        int n;
        const char* field;
    } cases[] = {
        {"70,5,2,Name", 0, "70"},
        {"70,5,2,Name", 1, "5"},
        {"70,5,2,Name", 2, "2"},
        {"70,5,2,Name", 3, "Name"},
        {"70,5,2,Name", 7, "Name"},
        {",a", 0, ""},
        {"", 0, ""},
        {"70,2,\"a,b\"", 2, "a,b"},
        {"70,2,\"say \"\"hi\"\"\",x", 2, "say \"hi\""},
        {"70,2,\"two\nlines\",x", 3, "x"},
        {"70,2,ab\"c", 2, "ab\"c"},
        {"70,2,\"unclosed,x", 2, "unclosed,x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(util.GetField(c.line, ',', c.n).str(), c.field) << c.line << " " << c.n;

    EXPECT_EQ(util.GetFieldInt("70,,3", ',', 1), -1);
    EXPECT_EQ(util.GetFieldInt("70,,3", ',', 2), 3);
    EXPECT_EQ(util.GetFieldIndex("61,90,3,1", ',', "90"), 1);
    EXPECT_EQ(util.GetFieldIndex("61,90,3,1", ',', "3"), 2);
    EXPECT_EQ(util.GetFieldIndex("61,90,3,1", ',', "1"), 3);
    EXPECT_EQ(util.GetFieldIndex("61,90,3,1", ',', "99"), 0);
    EXPECT_EQ(util.CountChar(",a,", ','), 2);
    EXPECT_EQ(util.MakeTabs(3).str(), "\t\t\t");
    EXPECT_EQ(util.MakeTabs(-1).str(), "");

    char dir[MAX_PATH];
    util.GetProgramDir(dir, sizeof(dir));
    EXPECT_GT(strlen(dir), 2u);
    EXPECT_NE(dir[strlen(dir) - 1], '\\');
}

TEST(TextLineUtilTest, QuotedFieldsReadBack)
{
    const CTextLineUtil util;
    const char* texts[] = {"plain", "a,b", "\"quoted\"", "two\nlines", "cr\r\nlf", "中文,逗号", ""};
    for (const char* text : texts) {
        const CString record = "70,2,3," + util.QuoteField(text, ',') + ",tail";
        EXPECT_EQ(util.GetField(record, ',', 3).str(), text);
        EXPECT_EQ(util.GetField(record, ',', 4).str(), "tail");
    }
    EXPECT_EQ(util.QuoteField("plain", ',').str(), "plain");
    EXPECT_TRUE(util.EndsInsideQuotes("70,1,\"a", ',', false));
    EXPECT_FALSE(util.EndsInsideQuotes("b\",x", ',', true));
    EXPECT_TRUE(util.EndsInsideQuotes("b\"\",x", ',', true));
}

TEST(OutlineTest, InsertsLinesUnderTheSelectedTopic)
{
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        // The last line counts also without a line end.
        {"one\n\ttwo\n\t\tthree\nfour", "one(two(three)),four"},
        {"\t\tone\n\t\t\ttwo\n\t\tthree\n", "one(two),three"},
        // A jump of two levels joins the deepest level there is.
        {"a\n\tb\n\t\t\tc\nd", "a(b(c)),d"},
        // Lines indented less than the first one go to the first one's level.
        {"\t\ta\n\tb\n\t\t\tc\nd", "a,b(c),d"},
        // CRs are ignored, empty lines are no topics, TABs after the text stay.
        {"\r\nA\r\n\tB\r\n\r\n\t\tC\tD\r\n", "A(B(C\tD))"},
        {"", ""},
        {"\n\n", ""},
        {"中文\n\t主题", "中文(主题)"},
    };
    for (const Case& c : cases) {
        TestMap map;
        CMapTreeNode* main = map.AppendChild(map.GetRightRoot(), "M", 0, FALSE);
        map.SelectTopic(main);
        map.InsertOutlineLines(c.text);
        EXPECT_EQ(Shape(main), c.shape) << c.text;
        EXPECT_EQ(Shape(map.GetRightRoot()),
                  std::string("M") + (*c.shape ? "(" + std::string(c.shape) + ")" : ""));
    }
}

TEST(OutlineTest, SplitAndCount)
{
    EXPECT_EQ(CMapBase::CountOutlineLines(""), 1);
    EXPECT_EQ(CMapBase::CountOutlineLines("a\nb\n"), 3);
    TestMap map;
    CStringArray lines;
    CArray<int> tabs;
    map.SplitOutlineLines("a\r\n\t\tb\tc\n", lines, tabs, 3);
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines[0].str(), "a");
    EXPECT_EQ(lines[1].str(), "b\tc");
    EXPECT_EQ(tabs[1], 2);
    EXPECT_EQ(lines[2].str(), "");
}

TEST(OutlineTest, InsertKinds)
{
    TestMap map;
    CMapTreeNode* a = map.AppendChild(map.GetRightRoot(), "a", 0, FALSE);
    map.SelectTopic(a);
    EXPECT_EQ(map.InsertTopicByKind(a, "first", 0)->m_pParent, a);
    EXPECT_EQ(map.InsertTopicByKind(a, "last", 9)->m_pParent, a);
    map.SelectTopic(a);
    map.InsertTopicByKind(a, "after", 1);
    map.SelectTopic(a);
    map.InsertTopicByKind(a, "before", 3);
    map.InsertTopicByKind(a, "parent", 2);
    EXPECT_EQ(Shape(map.GetRightRoot()), "before,parent(a(first,last)),after");
    // Siblings of a root are refused, and so is a kind without meaning.
    map.SelectTopic(map.GetRightRoot());
    EXPECT_EQ(map.InsertTopicByKind(map.GetRightRoot(), "x", 1), nullptr);
    EXPECT_EQ(map.InsertTopicByKind(map.GetRightRoot(), "x", 5), nullptr);
    EXPECT_EQ(map.GetSelectedTopic(), map.GetRightRoot());
}

// The text of a copied branch, pasted back, gives the same topics.
TEST(OutlineTest, CopiedBranchPastesBackAsTheSameTopics)
{
    TestMap map;
    Build(map, map.GetRightRoot(), "主干(甲(子一,子二(孙)),乙),other");
    CMapTreeNode* branch = map.GetRightRoot()->m_pFirstChild;
    map.AppendBranchText(branch, 0);
    map.SelectTopic(map.GetLeftRoot());
    map.InsertOutlineLines(map.GetClipOutline());
    EXPECT_EQ(Shape(map.GetLeftRoot()), "主干(甲(子一,子二(孙)),乙)");
}

TEST(OutlineTest, WideTextIsInsertedWithoutWalkingTheSiblings)
{
    const int wide = 100000;
    std::string text = "p\n";
    for (int i = 0; i < wide; ++i)
        text += "\tx\n";
    TestMap map;
    map.InsertOutlineLines(text.c_str());
    EXPECT_EQ(CountBelow(map.GetRightRoot()->m_pFirstChild), wide);
    EXPECT_EQ(map.GetSelectedTopic(), map.GetLastSibling(map.GetRightRoot()->m_pFirstChild->m_pFirstChild));
}

TEST(OutlineTest, DepthIsBoundedForHostileText)
{
    std::string text;
    for (int i = 0; i < MAX_TOPIC_DEPTH + 500; ++i)
        text += std::string(i, '\t') + "x\n";
    TestMap map;
    map.InsertOutlineLines(text.c_str());
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH);
    EXPECT_EQ(CountBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH + 500);
    map.ResetMap();
    EXPECT_EQ(CountBelow(map.GetRightRoot()), 0);
}

namespace {

const char TAB_TEXT_FILE[] = "header line, not read\r\n"
                             "# a comment\r\n"
                             "中心主题\r\n"
                             "\t右一\r\n"
                             "\t\t右一之子\r\n"
                             "\r\n"
                             "\t右二\r\n"
                             "left block\r\n"
                             "\t左一\r\n"
                             "\t\t左一之子";

} // namespace

// A file laid out as a header line, a central line and a second block loses
// none of its lines: each unindented line after the first is a first-level
// topic.
TEST(TabTextTest, EveryLineOfATwoBlockFileIsKept)
{
    TempDir dir;
    WriteText(dir.File("map.txt"), TAB_TEXT_FILE);
    TestMap map;
    ASSERT_TRUE(map.ImportTabText(dir.File("map.txt").c_str()));
    EXPECT_EQ(map.GetLeftRoot()->m_text.m_strText.str(), "header line, not read");
    EXPECT_EQ(WholeShape(map),
              "header line, not read[中心主题(右一(右一之子),右二),left block(左一(左一之子))|]");
}

// Outlines as other programs and people write them: many unindented lines,
// GBK or UTF-8 with or without a byte-order mark, lines that skip levels.
TEST(TabTextTest, ImportsRealOutlines)
{
    const RealFileCase cases[] = {
        {"GBK, unindented lines", "o.txt",
         "购物清单\r\n水果\r\n\t苹果\r\n\t香蕉\r\n蔬菜\r\n\t白菜\r\n日用品\r\n",
         "购物清单[水果(苹果,香蕉),蔬菜(白菜),日用品|]", 6, 2, FileStatus::Ok},
        // The same outline in UTF-8 without a byte-order mark.
        {"UTF-8 without a mark", "o.txt",
         "\xE8\xB4\xAD\xE7\x89\xA9\xE6\xB8\x85\xE5\x8D\x95\n\xE6\xB0\xB4\xE6\x9E\x9C\n\t\xE8\x8B\xB9\xE6\x9E"
         "\x9C"
         "\n\t\xE9\xA6\x99\xE8\x95\x89\n\xE8\x94\xAC\xE8\x8F\x9C\n\t\xE7\x99\xBD\xE8\x8F\x9C\n\xE6\x97\xA5"
         "\xE7"
         "\x94\xA8\xE5\x93\x81\n",
         "购物清单[水果(苹果,香蕉),蔬菜(白菜),日用品|]", 6, 2, FileStatus::Ok},
        {"UTF-8 with a mark", "o.txt", "\xEF\xBB\xBF\xE4\xB8\xAD\xE5\xBF\x83\r\n\t\xE7\x94\xB2\r\n",
         "中心[甲|]", 1, 1, FileStatus::Ok},
        // GBK bytes that happen to be no valid UTF-8 stay GBK; so does ASCII.
        {"GBK that is no UTF-8", "o.txt", "中文\n\t主题\n", "中文[主题|]", 1, 1, FileStatus::Ok},
        {"ASCII", "o.txt", "Plan\nBuild\n\tTest\n", "Plan[Build(Test)|]", 2, 2, FileStatus::Ok},
        // The program's own export begins with a line end.
        {"own export", "o.txt", "\r\n中心\r\n\ta\r\n\t\tb\r\n\tc", "中心[a(b),c|]", 3, 2, FileStatus::Ok},
        {"indented central line", "o.txt", "\t\tTitle\n\t\t\tA\n\t\tB\n\t\t\tC\n", "Title[A,B(C)|]", 3, 2,
         FileStatus::Ok},
        {"a level jump", "o.txt", "计划\n\t第一阶段\n\t\t\t\t细节\n\t第二阶段\n",
         "计划[第一阶段(细节),第二阶段|]", 3, 2, FileStatus::LevelsRepaired},
        {"comments and blank lines", "o.txt", "# notes\n\nTop\n  \n\tx\n", "Top[x|]", 1, 1, FileStatus::Ok},
        {"only the first line", "o.txt", "just one line", "just one line[|]", 0, 0, FileStatus::Ok},
    };
    for (const RealFileCase& c : cases)
        CheckRealFileImport(c, &CMapBase::ImportTabText, &CMapBase::ExportText);
}

// A file with no topic line, one of bytes no text holds and another
// program's map are refused with the reason, and add nothing.
TEST(TabTextTest, UnreadableInputAddsNothing)
{
    struct Case {
        std::string bytes;
        FileStatus status;
    } const cases[] = {
        {"", FileStatus::EmptyFile},
        {"\n\n# only a comment\n", FileStatus::EmptyFile},
        {std::string("\x01\x02\xFF\xFE\x00\x00", 6), FileStatus::NotAMap},
        {"<map version=\"0.9.0\"><node TEXT=\"c\"/></map>", FileStatus::NotAMap},
        {"MPX,Microsoft Project,4.0\r\n", FileStatus::NotAMap},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("t.txt"), c.bytes);
        TestMap map;
        EXPECT_FALSE(map.ImportTabText(dir.File("t.txt").c_str())) << c.bytes;
        EXPECT_EQ(map.GetLastFileStatus(), c.status) << c.bytes;
        EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), 0) << c.bytes;
    }
    TestMap map;
    EXPECT_FALSE(map.ImportTabText(dir.File("missing.txt").c_str()));
    EXPECT_EQ(map.GetLastFileStatus(), FileStatus::FileMissing);
}

TEST(TabTextTest, ExportWritesTheOutline)
{
    TestMap map;
    Build(map, map.GetRightRoot(), "a(b)");
    map.AppendChild(map.GetRightRoot()->m_pFirstChild->m_pFirstChild, "x\ny", 0, FALSE);
    Build(map, map.GetLeftRoot(), "%s%d");
    TempDir dir;
    ASSERT_TRUE(map.ExportText(dir.File("out.txt").c_str()));
    EXPECT_EQ(ReadText(dir.File("out.txt")),
              "\r\n我的思维导图\r\n\ta\r\n\t\tb\r\n\t\t\tx\r\n\t\t\ty\r\n\t%s%d");
}

TEST(TabTextTest, ExportThenImportKeepsTheTopics)
{
    TestMap map;
    map.SetTopicText(map.GetRightRoot(), "思维导图", "");
    Build(map, map.GetRightRoot(), "甲(乙(丙),丁),戊");
    Build(map, map.GetLeftRoot(), "左(右)");
    TempDir dir;
    ASSERT_TRUE(map.ExportText(dir.File("m.txt").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportTabText(dir.File("m.txt").c_str()));
    EXPECT_EQ(back.GetRightRoot()->m_text.m_strText.str(), "思维导图");
    // The outline holds no sides: the left tree follows the right one.
    EXPECT_EQ(Shape(back.GetRightRoot()), "甲(乙(丙),丁),戊,左(右)");
}

TEST(TabTextTest, FailedExportLeavesTheOldFile)
{
    TestMap map;
    TempDir dir;
    const std::string path = dir.File("old.txt");
    WriteText(path, "old content");
    // Another program holds the file open and lets nobody replace it.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(map.ExportText(path.c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadText(path), "old content");
    EXPECT_FALSE(map.ExportText(dir.File("no such folder\\x.txt").c_str()));
}

// Outlines saved as Notepad saves them, UTF-16 or UTF-8 with a mark: the
// reader counts the characters of the topics that GBK lacks (a surrogate
// pair is one), not those of comments, and keeps the rest of the text.
TEST(TabTextTest, CharactersTheCodePageLacksAreCounted)
{
    const std::wstring outline = L"\u4E2D\u5FC3 \u2192\r\n"
                                 L"# \u2764 \u2764 in a comment\r\n"
                                 L"\t\U0001F600 a?\r\n"
                                 L"\t\u2764\u2764 b\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const wchar_t unit : outline) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    // The text's own bytes: a narrow literal here would be GBK.
    const std::string utf8 =
        "\xEF\xBB\xBF"
        "\xE4\xB8\xAD\xE5\xBF\x83 \xE2\x86\x92\r\n# \xE2\x9D\xA4 \xE2\x9D\xA4 in a comment\r\n"
        "\t\xF0\x9F\x98\x80 a?\r\n\t\xE2\x9D\xA4\xE2\x9D\xA4 b\r\n";
    TempDir dir;
    for (const std::string& bytes : {utf16, utf8}) {
        SCOPED_TRACE(bytes.substr(0, 2) == "\xFF\xFE" ? "UTF-16" : "UTF-8");
        const std::string path = dir.File("unkept.txt");
        WriteText(path, bytes);
        TestMap map;
        CTabTextFormat reader(map);
        ASSERT_TRUE(reader.Read(path.c_str()));
        EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "中心 →");
        const std::string shape = Shape(map.GetRightRoot());
        EXPECT_NE(shape.find(" a?,"), std::string::npos) << shape;
        EXPECT_EQ(shape.substr(shape.size() - 2), " b") << shape;
        EXPECT_EQ(reader.GetUnkeptCharacters(), 3u);
    }
}
