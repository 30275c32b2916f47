// MPX files: the written records, fixtures from project-planning programs,
// round trips and damaged input.
#include "FormatTestSupport.h"

#include "document/ImportLimits.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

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
    ASSERT_TRUE(map.ExportMpx(dir.File("empty.mpx").c_str()));
    EXPECT_EQ(ReadText(dir.File("empty.mpx")), std::string(MPX_HEADER) + "70,1,1,我的思维导图\r\n");

    Build(map, map.m_pRightRoot, "a(b)");
    Build(map, map.m_pLeftRoot, "c");
    map.AppendChild(map.m_pLeftRoot, "x, \"y\"\nz", 0, FALSE);
    ASSERT_TRUE(map.ExportMpx(dir.File("m.mpx").c_str()));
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
    EXPECT_EQ(map.m_pRightRoot->m_text.m_strText.str(), "项目");
    EXPECT_EQ(map.m_pLeftRoot->m_text.m_strText.str(), "项目");
    EXPECT_EQ(Shape(map.m_pRightRoot), "设计, 评审(原型),发布");
}

TEST(MpxTest, ExportThenImportGivesTheSameTree)
{
    TestMap map;
    map.SetTopicText(map.m_pRightRoot, "计划, \"二期\"", "");
    Build(map, map.m_pRightRoot, "甲(乙(丙),丁),戊");
    CMapTreeNode* odd = map.AppendChild(map.m_pRightRoot->m_pFirstChild, "逗号,引号\"和\n换行", 0, FALSE);
    map.AppendChild(odd, "below", 0, FALSE);
    Build(map, map.m_pLeftRoot, "左(子)");
    TempDir dir;
    ASSERT_TRUE(map.ExportMpx(dir.File("r.mpx").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportMpx(dir.File("r.mpx").c_str()));
    EXPECT_EQ(back.m_pRightRoot->m_text.m_strText.str(), "计划, \"二期\"");
    // The left tree's first-level topics follow the right tree's.
    EXPECT_EQ(Shape(back.m_pRightRoot), "甲(乙(丙),丁,逗号,引号\"和\n换行(below)),戊,左(子)");
}

TEST(MpxTest, DamagedInput)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* shape;
    } cases[] = {
        {"empty", "", false, ""},
        {"wrong magic", "XPM,1\r\n70,1,1,a\r\n", false, ""},
        {"level 0", std::string(MPX_HEADER) + "70,1,1,c\r\n70,2,2,a\r\n70,3,0,b\r\n", false, ""},
        {"empty level", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,,b\r\n", false, ""},
        {"negative level", std::string(MPX_HEADER) + "70,2,-5,b\r\n", false, ""},
        {"header only", "MPX", true, ""},
        // An unquoted name ends at the first comma.
        {"comma in a name", std::string(MPX_HEADER) + "70,2,2,a,b\r\n", true, "a"},
        // Without a "61" record every field is read from field 0: level 70.
        {"task before field numbers", "MPX\r\n70,1,1,a\r\n", true, "70"},
        {"absurd level", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,2147483647,b\r\n70,4,2,c\r\n", true,
         "a"},
        {"unclosed quote", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3,2,\"b\r\n70,4,2,c", true,
         "a,b\n70,4,2,c"},
        // Fields past the end of a record read as its last field.
        {"truncated record", std::string(MPX_HEADER) + "70,2,2,a\r\n70,3", true, "a(3)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("d.mpx"), c.bytes);
        TestMap map;
        EXPECT_EQ(map.ImportMpx(dir.File("d.mpx").c_str()), c.ok) << c.name;
        EXPECT_EQ(Shape(map.m_pRightRoot), c.shape) << c.name;
        EXPECT_EQ(CountBelow(map.m_pLeftRoot), 0) << c.name;
    }
    TestMap map;
    EXPECT_FALSE(map.ImportMpx(dir.File("missing.mpx").c_str()));
}

TEST(MpxTest, HeaderOnlyEmptiesTheCentralText)
{
    TempDir dir;
    WriteText(dir.File("h.mpx"), "MPX,Another Program,4.0\r\n");
    TestMap map;
    ASSERT_TRUE(map.ImportMpx(dir.File("h.mpx").c_str()));
    EXPECT_EQ(map.m_pRightRoot->m_text.m_strText.str(), "");
    EXPECT_EQ(map.m_pLeftRoot->m_text.m_strText.str(), "");
}

TEST(MpxTest, DeepOutlineIsBounded)
{
    std::string bytes = MPX_HEADER;
    for (int i = 0; i < MAX_TOPIC_DEPTH + 100; ++i)
        bytes += "70," + std::to_string(i + 2) + "," + std::to_string(i + 2) + ",t\r\n";
    TempDir dir;
    WriteText(dir.File("deep.mpx"), bytes);
    TestMap map;
    ASSERT_TRUE(map.ImportMpx(dir.File("deep.mpx").c_str()));
    EXPECT_EQ(DeepestBelow(map.m_pRightRoot), MAX_TOPIC_DEPTH);
    EXPECT_EQ(CountBelow(map.m_pRightRoot), MAX_TOPIC_DEPTH + 100);
}

TEST(MpxTest, FailedExportLeavesTheOldFile)
{
    TestMap map;
    TempDir dir;
    const std::string path = dir.File("old.mpx");
    WriteText(path, "old");
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(map.ExportMpx(path.c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_FALSE(map.ExportMpx(dir.File("no such folder\\x.mpx").c_str()));
}
