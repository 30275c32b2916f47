// An import's map filled apart from the map that shows it, on the thread
// that read the file (CMapFileRead started on its own thread), and taken
// over by that map once it is emptied: the map, its file once saved, the
// status the user is told and the characters that could not be kept are the
// ones the import in one step gives, for files as other programs write them,
// for files the reader takes another way, and for the formats whose readers
// fill only in one step.
#include "FormatTestSupport.h"
#include "MapFormatSupport.h"

#include "document/CMapFileRead.h"
#include "document/formats/CFreeMindFormat.h"
#include "document/formats/CMindManagerFormat.h"
#include "document/formats/CMpxFormat.h"
#include "document/formats/CTabTextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The readers the program imports with, by the kind a file's head tells.
std::unique_ptr<CMapFormat> ReaderForKind(MapFileKind kind)
{
    switch (kind) {
    case MapFileKind::FreeMind:
        return std::make_unique<CFreeMindFormat>();
    case MapFileKind::MindManager:
        return std::make_unique<CMindManagerFormat>();
    case MapFileKind::Mpx:
        return std::make_unique<CMpxFormat>();
    case MapFileKind::TabText:
        return std::make_unique<CTabTextFormat>();
    default:
        return nullptr;
    }
}

// Everything the user is shown or given of an import.
struct ImportOutcome {
    FileStatus readStatus = FileStatus::ReadFailed;
    std::string described;
    std::string saved;
    FileStatus status = FileStatus::ReadFailed;
    size_t unkeptCharacters = 0;
};

// A topic the file gives no code gets a new one, from the clock and a
// running count: no two imports give the same.
std::string WithoutMadeCodes(const std::string& text)
{
    static const std::regex made("N[0-9]{9,}");
    return std::regex_replace(text, made, "N#");
}

void ExpectSameImport(const ImportOutcome& got, const ImportOutcome& wanted)
{
    EXPECT_EQ(got.readStatus, wanted.readStatus);
    EXPECT_EQ(WithoutMadeCodes(got.described), WithoutMadeCodes(wanted.described));
    EXPECT_EQ(WithoutMadeCodes(got.saved), WithoutMadeCodes(wanted.saved));
    EXPECT_EQ(got.status, wanted.status);
    EXPECT_EQ(got.unkeptCharacters, wanted.unkeptCharacters);
}

// The file imported as the frame imports it into a map that held another
// one: read on a thread of its own (bAhead) or on this one, the map then
// emptied and filled. The file may be written over once it is read.
ImportOutcome ImportAsTheFrameDoes(const std::string& path, bool bAhead, const TempDir& dir,
                                   const std::string* pWrittenOver = nullptr)
{
    CMapFileRead read(path.c_str(), &ReaderForKind);
    if (bAhead)
        read.Start();
    read.Finish();
    if (pWrittenOver != nullptr)
        WriteText(path, *pWrittenOver);
    ImportOutcome result;
    result.readStatus = read.GetStatus();
    CMapFormat* reader = read.GetImportReader();
    EXPECT_NE(reader, nullptr);
    if (reader == nullptr || read.GetStatus() != FileStatus::Ok)
        return result;
    // What a map held before stays out of the import, but for what a root
    // keeps through a reset: its code and its connector mark.
    PaneMap map;
    CMapTreeNode* before = map.AppendChild(map.GetRightRoot(), "之前的主题", 0, FALSE);
    map.AppendChild(map.GetLeftRoot(), "之前的左边", 0, FALSE);
    before->m_strCode = "BEFORE";
    map.GetLeftRoot()->m_strCode = "ROOTL";
    map.GetRightRoot()->m_strCode = "ROOTR";
    map.GetLeftRoot()->m_nConn = 1;
    CMapLink* link = map.FreeLinkSlot();
    link->m_bInUse = 1;
    link->m_pStart = before;
    link->m_pEnd = map.GetLeftRoot();
    map.SetMMemo("之前的备注");
    map.ResetMap();
    reader->SetMap(map);
    map.BuildImport(*reader);
    result.described = DescribeMap(map);
    result.status = map.GetLastFileStatus();
    result.unkeptCharacters = reader->GetUnkeptCharacters();
    result.saved = SavedFileText(map, dir.File("saved.qlmr"));
    // The lines join the map's own topics.
    const std::vector<CMapTreeNode*> topics = AllTopics(map);
    for (const CMapLink& line : map.GetLinks()) {
        if (!line.m_bInUse)
            continue;
        for (CMapNode* end : {line.m_pStart, line.m_pEnd})
            EXPECT_TRUE(std::find(topics.begin(), topics.end(), end) != topics.end() ||
                        map.GetFloatIndex().Contains(end))
                << end->GetCode().str();
    }
    ExpectTakenTopicsAreTheMapsOwn(map);
    return result;
}

// A FreeMind map of many topics, some with arrows, so that topics are made
// on the parse's own thread too.
std::string ManyTopicsWithArrows()
{
    std::string text = "<map version=\"1.0.1\">\n<node ID=\"ROOT\" TEXT=\"centre\">\n";
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i);
        text += "<node ID=\"N" + n + "\" TEXT=\"topic " + n + "\" POSITION=\"" + (i % 3 ? "right" : "left") +
                "\">";
        if (i % 500 == 0)
            text += "<arrowlink DESTINATION=\"N" + std::to_string(i + 7) + "\"/>";
        text += "<node ID=\"M" + n + "\" TEXT=\"below " + n + "\"/></node>\n";
    }
    return text + "</node>\n</map>\n";
}

const char kArrowsAtTheCentre[] =
    "<map version=\"1.0.1\"><node ID=\"C\" TEXT=\"centre\">"
    "<node ID=\"A\" POSITION=\"right\" TEXT=\"a\"><arrowlink DESTINATION=\"C\" STARTINCLINATION=\"1;2;\" "
    "ENDINCLINATION=\"3;4;\"/></node>"
    "<node ID=\"C\" POSITION=\"left\" TEXT=\"same code\"><arrowlink DESTINATION=\"A\"/></node>"
    "</node></map>";

struct ImportCase {
    const char* name;
    const char* fileName;
    std::string text; // the fixture of that name when empty
};

std::vector<ImportCase> ImportCases()
{
    return {
        {"FreeMind 0.9", "freemind-0.9.mm", ""},
        {"FreeMind 1.0", "freemind-1.0.mm", ""},
        {"FreeMind features", "freemind-features.mm", ""},
        {"Freeplane 1.9, rich text", "freeplane-1.9-rich.mm", ""},
        {"Freeplane 1.12", "freeplane-1.12.mm", ""},
        {"Freeplane 1.12, rich text", "freeplane-1.12-rich.mm", ""},
        {"Freeplane styles", "freeplane-style.mm", ""},
        // The arrows find the central topic by its code; a topic sharing
        // that code gives the central one its arrows, and its mark.
        {"arrows to and from the central topic's code", "central.mm", kArrowsAtTheCentre},
        // Without a code the central topic keeps the one the map's roots
        // had, which an arrow may name.
        {"a central node without an ID", "no-id.mm",
         "<map version=\"1.0.1\"><node TEXT=\"centre\"><node ID=\"A\" POSITION=\"right\" TEXT=\"a\">"
         "<arrowlink DESTINATION=\"ROOTR\"/><arrowlink DESTINATION=\"B\"/></node>"
         "<node ID=\"B\" TEXT=\"b\"/></node></map>"},
        {"no central node", "empty.mm", "<map version=\"1.0.1\">\n</map>\n"},
        {"topics without an ID", "ids.mm",
         "<map version=\"0.9.0\"><node ID=\"R\" TEXT=\"r\"><node TEXT=\"a\"><node TEXT=\"b\"/></node>"
         "<node ID=\"C\" TEXT=\"c\" POSITION=\"left\"><arrowlink DESTINATION=\"R\"/></node></node></map>"},
        {"characters GBK lacks", "unkept.mm",
         "<map version=\"1.0.1\"><node ID=\"R\" TEXT=\"&#x1f600; centre\"><node ID=\"A\" "
         "TEXT=\"&#xd83d;&#xde00; "
         "a\"/></node></map>"},
        {"many topics", "many.mm", ManyTopicsWithArrows()},
        {"MindManager", "mindmanager-sample.mmap", ""},
        {"MindManager, floating topics", "mindmanager-floating.mmap", ""},
        {"MPX", "p.mpx",
         "MPX,Microsoft Project for Windows,4.0,ANSI\r\n60,Name,Outline Level,ID\r\n70,项目,1,1\r\n"
         "70,\"设计, 评审\",2,2\r\n70,原型,3,3\r\n70,发布,2,4\r\n"},
        {"tab text with a level jump", "t.txt", "计划\n\t第一阶段\n\t\t\t\t细节\n\t第二阶段\n"},
        {"a FreeMind file cut short", "cut.mm", "<map version=\"1.0.1\">\n<node TEXT=\"a\">\n<node TEXT="},
    };
}

// The file of the case in the folder, ready to import.
std::string ImportedFileOf(const ImportCase& c, const TempDir& dir)
{
    if (c.text.empty())
        return FixturePath(c.fileName);
    const std::string path = dir.File(c.fileName);
    WriteText(path, c.text);
    return path;
}

} // namespace

TEST(ImportFilledApartTest, AMapFilledOnTheReadsThreadIsTheMapAnImportInOneStepMakes)
{
    TempDir dir;
    for (const ImportCase& c : ImportCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = ImportedFileOf(c, dir);
        const ImportOutcome wanted = ImportAsTheFrameDoes(path, false, dir);
        ExpectSameImport(ImportAsTheFrameDoes(path, true, dir), wanted);
    }
}

// The read is the read: a file written over once read ahead is imported
// as it was read.
TEST(ImportFilledApartTest, AFileChangedAfterTheReadAheadIsImportedAsRead)
{
    TempDir dir;
    const std::string path = dir.File("changed.mm");
    WriteText(path, kArrowsAtTheCentre);
    const ImportOutcome wanted = ImportAsTheFrameDoes(path, false, dir);
    const std::string other = ManyTopicsWithArrows();
    ExpectSameImport(ImportAsTheFrameDoes(path, true, dir, &other), wanted);
}
