// MPX files: the written records, fixtures from project-planning programs,
// round trips and damaged input.
#include "FormatTestSupport.h"

#include "document/ImportLimits.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// The header every export writes before its tasks. The "60" record names the task fields and the
// "61" record gives their field numbers in the same order. So each "70" task record here reads as
// ID, outline level, then name. The import tests below reuse it as a known-good start.
const char MPX_HEADER[] = "MPX,Quillmere 0.04.08,4.0\r\n"
                          "0,Quillmere (C) Brackenfold. All rights reserved.\r\n"
                          "0,https://quillmere.example/\r\n"
                          "60,ID,Outline Level,Name\r\n"
                          "61,90,3,1\r\n";

} // namespace

TEST(MpxTest, ExportWritesTheTaskOutline)
{
    TestMap map;
    TempDir dir;
    // Even an empty map exports one task: the central topic, with ID 1 at outline level 1.
    ASSERT_TRUE(map.ExportMpx(dir.File("empty.mpx").c_str()));
    EXPECT_EQ(ReadText(dir.File("empty.mpx")), std::string(MPX_HEADER) + "70,1,1,我的思维导图\r\n");

    Build(map, map.GetRightRoot(), "a(b)");
    Build(map, map.GetLeftRoot(), "c");
    // This name holds a comma, double quotes and a line break. The export therefore quotes the
    // whole field, doubles each inner quote and keeps the raw newline inside the quotes.
    map.AppendChild(map.GetLeftRoot(), "x, \"y\"\nz", 0, FALSE);
    ASSERT_TRUE(map.ExportMpx(dir.File("m.mpx").c_str()));
    // IDs run depth-first, right tree before left. First-level topics of either side get level 2,
    // so "c" from the left root follows a and b as ID 4 at level 2.
    EXPECT_EQ(ReadText(dir.File("m.mpx")), std::string(MPX_HEADER) + "70,1,1,我的思维导图\r\n"
                                                                     "70,2,2,a\r\n"
                                                                     "70,3,3,b\r\n"
                                                                     "70,4,2,c\r\n"
                                                                     "70,5,2,\"x, \"\"y\"\"\nz\"\r\n");
}

TEST(MpxTest, ImportsAFileOfAnotherProgram)
{
    // Field order of its own, other records, an ID-less task list.
    TempDir dir;
    // In this file the "61" record orders the fields as name, level, ID, so each "70" line starts
    // with its name. The reader has to follow the "61" record rather than a fixed layout. The
    // "10", "30" and "71" records add no topics.
    WriteText(dir.File("p.mpx"), "MPX,Microsoft Project for Windows,4.0,ANSI\r\n"
                                 "10,$,0,\",\",.,0\r\n"
                                 "30,Project\r\n"
                                 "60,Name,Outline Level,ID\r\n"
                                 "61,1,3,90\r\n"
                                 "70,项目,1,1\r\n"
                                 "70,\"设计, 评审\",2,2\r\n"
                                 "70,原型,3,3\r\n"
                                 "71,some note\r\n"
                                 "70,发布,2,4\r\n");
    TestMap map;
    ASSERT_TRUE(map.ImportMpx(dir.File("p.mpx").c_str()));
    // The one level-1 task becomes the central text of both roots. Its level-2 tasks become the
    // right root's first-level topics, and the quoted name keeps its comma.
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "项目");
    EXPECT_EQ(map.GetLeftRoot()->m_text.m_strText.str(), "项目");
    EXPECT_EQ(Shape(map.GetRightRoot()), "设计, 评审(原型),发布");
}

TEST(MpxTest, ExportThenImportGivesTheSameTree)
{
    TestMap map;
    // The central text gets a comma and quotes, so quoting is checked on the level-1 record too.
    map.SetTopicText(map.GetRightRoot(), "计划, \"二期\"", "");
    Build(map, map.GetRightRoot(), "甲(乙(丙),丁),戊");
    // Appended under 甲 after 乙 and 丁. Its child "below" checks that the record after a multi-line
    // quoted name is still read at the right level.
    CMapTreeNode* odd = map.AppendChild(map.GetRightRoot()->m_pFirstChild, "逗号,引号\"和\n换行", 0, FALSE);
    map.AppendChild(odd, "below", 0, FALSE);
    Build(map, map.GetLeftRoot(), "左(子)");
    TempDir dir;
    ASSERT_TRUE(map.ExportMpx(dir.File("r.mpx").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportMpx(dir.File("r.mpx").c_str()));
    EXPECT_EQ(back.GetRightRoot()->m_text.m_strText.str(), "计划, \"二期\"");
    // The left tree's first-level topics follow the right tree's.
    EXPECT_EQ(Shape(back.GetRightRoot()), "甲(乙(丙),丁,逗号,引号\"和\n换行(below)),戊,左(子)");
}

TEST(MpxTest, DamagedInput)
{
    // Each case gives the file bytes, whether ImportMpx reports success, and the right tree's
    // expected shape. A bad level anywhere fails the whole file, even after good tasks. In
    // "truncated record" the fields missing from "70,3" read as "3", so a level-3 task named "3"
    // lands under "a". In "unclosed quote" the quote runs to the end of the file, swallowing the
    // next record into b's name.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* shape;
    } cases[] = {
        {"empty", "", false, ""},
        {"wrong magic", "XPM,1\r\n70,1,1,a\r\n", false, ""},
        {"empty level", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,,b\r\n", false, ""},
        {"negative level", std::string(MPX_HEADER) + "70,2,-5,b\r\n", false, ""},
        {"header only", "MPX", true, ""},
        // An unquoted name ends at the first comma.
        {"comma in a name", std::string(MPX_HEADER) + "70,2,2,a,b\r\n", true, "a"},
        // Without a "61" record every field is read from field 0: level 70.
        {"task before field numbers", "MPX\r\n70,1,1,a\r\n", true, "70"},
        // A jump of levels joins the deepest level there is.
        {"absurd level", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,2147483647,b\r\n70,4,2,c\r\n", true,
         "a(b),c"},
        {"unclosed quote", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,2,\"b\r\n70,4,2,c", true,
         "a,b\n70,4,2,c"},
        // Fields past the end of a record read as its last field.
        {"truncated record", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3", true, "a(3)"},
    };
    TempDir dir;
    // Each case rewrites the same file and imports into a fresh map. The left root must always end
    // up empty, because imports put every first-level topic on the right.
    for (const Case& c : cases) {
        WriteText(dir.File("d.mpx"), c.bytes);
        TestMap map;
        EXPECT_EQ(map.ImportMpx(dir.File("d.mpx").c_str()), c.ok) << c.name;
        EXPECT_EQ(Shape(map.GetRightRoot()), c.shape) << c.name;
        EXPECT_EQ(CountBelow(map.GetLeftRoot()), 0) << c.name;
    }
    // A path with no file behind it is a failure, not an empty map.
    TestMap map;
    EXPECT_FALSE(map.ImportMpx(dir.File("missing.mpx").c_str()));
}

TEST(MpxTest, HeaderOnlyEmptiesTheCentralText)
{
    TempDir dir;
    WriteText(dir.File("h.mpx"), "MPX,Another Program,4.0\r\n");
    TestMap map;
    // With no task records the import still succeeds, but it clears both roots' central text
    // instead of keeping the new map's default.
    ASSERT_TRUE(map.ImportMpx(dir.File("h.mpx").c_str()));
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "");
    EXPECT_EQ(map.GetLeftRoot()->m_text.m_strText.str(), "");
}

TEST(MpxTest, DeepOutlineIsBounded)
{
    // Each task is one level deeper than the one before, MAX_TOPIC_DEPTH + 100 tasks in all, so
    // the chain runs past the depth limit.
    std::string bytes = MPX_HEADER;
    for (int i = 0; i < MAX_TOPIC_DEPTH + 100; ++i)
        bytes += "70," + std::to_string(i + 2) + "," + std::to_string(i + 2) + ",t\r\n";
    TempDir dir;
    WriteText(dir.File("deep.mpx"), bytes);
    TestMap map;
    ASSERT_TRUE(map.ImportMpx(dir.File("deep.mpx").c_str()));
    // The tasks past the limit are kept, not dropped. Depth stops at MAX_TOPIC_DEPTH, the count
    // still covers every task, and the status reports that levels were repaired.
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH);
    EXPECT_EQ(CountBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH + 100);
    EXPECT_EQ(map.GetLastFileStatus(), FileStatus::LevelsRepaired);
}

TEST(MpxTest, FailedExportLeavesTheOldFile)
{
    TestMap map;
    TempDir dir;
    const std::string path = dir.File("old.mpx");
    WriteText(path, "old");
    // The file is held open with read sharing only, so the export can neither write it nor replace
    // it. Reading after the handle closes shows "old" survived.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(map.ExportMpx(path.c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadText(path), "old");
    // A folder that does not exist makes the export fail as well.
    EXPECT_FALSE(map.ExportMpx(dir.File("no such folder\\x.mpx").c_str()));
}

namespace {

// The records a project-planning program writes before its tasks, with the
// separator given.
std::string ProjectHeader(char sep, const std::string& title)
{
    // The '@' marks where the "30" record's title goes. The separator swap runs before the title
    // is inserted, so commas in a title stay as they are. The "61" record orders the fields as ID,
    // name, level, duration.
    std::string text = "MPX,Microsoft Project for Windows,4.0,ANSI\r\n"
                       "10,$,0,\",\",.,0\r\n"
                       "11,0,1,m/d/yy,0,0,0,0\r\n"
                       "30,@,My Company,Manager,Standard,1/1/26,3/31/26,0\r\n"
                       "40,Standard\r\n"
                       "60,ID,Name,Outline Level,Duration\r\n"
                       "61,90,1,3,40\r\n";
    for (char& c : text) {
        if (c == ',')
            c = sep;
    }
    const size_t at = text.find('@');
    return text.replace(at, 1, title);
}

std::string Task(char sep, int id, const char* name, int level)
{
    const std::string s(1, sep);
    // Fields follow the header's "61" order. The name is not quoted, so it must not contain the
    // separator; "Plan, then build" is safe only because the separator there is ';'.
    return "70" + s + std::to_string(id) + s + name + s + std::to_string(level) + s + "5d\r\n";
}

} // namespace

// Files in the shapes that project-planning programs write: a summary task
// at level 0, several top-level tasks, another separator.
TEST(MpxTest, ImportsProjectFilesOfOtherPrograms)
{
    // A level-0 summary task becomes the central topic and level-1 tasks its first-level topics.
    // Without a level-0 task, the "30" record's title takes the centre. Without that title, the
    // file's name without its extension does. The jump from level 1 to 4 puts "deep" under "a" and
    // reports LevelsRepaired.
    const RealFileCase cases[] = {
        {"summary task at level 0", "summary.mpx",
         ProjectHeader(',', "网站改版") + Task(',', 0, "网站改版", 0) + Task(',', 1, "需求", 1) +
             Task(',', 2, "访谈", 2) + Task(',', 3, "设计", 1) + Task(',', 4, "原型", 2) +
             Task(',', 5, "评审", 3) + Task(',', 6, "上线", 1),
         "网站改版[需求(访谈),设计(原型(评审)),上线|]", 6, 3, FileStatus::Ok},
        {"semicolons", "semi.mpx",
         ProjectHeader(';', "Relaunch") + Task(';', 0, "Relaunch", 0) + Task(';', 1, "Plan, then build", 1) +
             Task(';', 2, "Ship", 1),
         "Relaunch[Plan, then build,Ship|]", 2, 1, FileStatus::Ok},
        {"top-level tasks without a summary: the project title", "title.mpx",
         ProjectHeader(',', "年度计划") + Task(',', 1, "一季度", 1) + Task(',', 2, "二季度", 1) +
             Task(',', 3, "采购", 2),
         "年度计划[一季度,二季度(采购)|]", 3, 2, FileStatus::Ok},
        {"no title either: the file's name", "发布计划.mpx",
         "MPX,Other,4.0\r\n61,90,3,1\r\n70,1,1,alpha\r\n70,2,1,beta\r\n70,3,2,gamma\r\n",
         "发布计划[alpha,beta(gamma)|]", 3, 2, FileStatus::Ok},
        {"a level jump", "jump.mpx",
         ProjectHeader(',', "P") + Task(',', 0, "P", 0) + Task(',', 1, "a", 1) + Task(',', 2, "deep", 4) +
             Task(',', 3, "b", 1),
         "P[a(deep),b|]", 3, 2, FileStatus::LevelsRepaired},
        {"the program's own layout", "own.mpx",
         std::string(MPX_HEADER) + "70,1,1,中心\r\n70,2,2,a\r\n70,3,3,b\r\n70,4,2,c\r\n", "中心[a(b),c|]", 3,
         2, FileStatus::Ok},
    };
    // Each case is handed both the import and the export member, so CheckRealFileImport can drive
    // either one.
    for (const RealFileCase& c : cases)
        CheckRealFileImport(c, &CMapBase::ImportMpx, &CMapBase::ExportMpx);
}
