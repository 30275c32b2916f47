// A native file's trees built apart from the map that shows them, on the
// thread that read the file, and taken over by that map once it is emptied:
// the map is the one a read in one step makes (also when the trees' topics
// were made beside the parse, and for a recovery file), the marker images
// reach the store installed when the map takes them, and branches of
// another file are not taken.
#include "FormatTestSupport.h"
#include "MapFormatSupport.h"

#include "document/CMapBranches.h"
#include "document/CMapFileRead.h"
#include "document/CMapNativeFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

const std::map<int, std::vector<BYTE>> kStoreIcons = {{1801, {0x01}}, {1802, {0x02}}};

// Everything the user would see of a read map: its content, its file once
// saved again, and the marker images its store was given.
struct ReadResult {
    std::string described;
    std::string saved;
    std::vector<int> markersSet;
    std::map<int, std::vector<BYTE>> markers;
};

ReadResult ResultOf(PaneMap& map, const FakeMarkerStore& store, const TempDir& dir)
{
    ReadResult result;
    result.described =
        DescribeMap(map) + "notebook=" + map.GetNotebookText().str() + " note=" + map.GetNoteHtml().str();
    const std::string path = dir.File("saved again.qlmr");
    EXPECT_TRUE(map.SaveMapFile(path.c_str()));
    result.saved = ReadText(path);
    result.markersSet = store.m_setIds;
    result.markers = store.m_icons;
    return result;
}

void ExpectSame(const ReadResult& got, const ReadResult& wanted)
{
    EXPECT_EQ(got.described, wanted.described);
    EXPECT_EQ(got.saved, wanted.saved);
    EXPECT_EQ(got.markersSet, wanted.markersSet);
    EXPECT_EQ(got.markers, wanted.markers);
}

// A root keeps its code through a reset and a read of a file that gives
// it none: two maps compared start with the same.
void KnownRootCodes(PaneMap& map)
{
    map.GetLeftRoot()->m_strCode = "ROOTL";
    map.GetRightRoot()->m_strCode = "ROOTR";
}

ReadResult ReadInOneStep(const std::string& path, const TempDir& dir)
{
    FakeMarkerStore store(kStoreIcons);
    PaneMap map;
    KnownRootCodes(map);
    map.ResetMap();
    EXPECT_TRUE(map.LoadMapFile(path.c_str()));
    return ResultOf(map, store, dir);
}

// The file's tree, read as the frame reads it.
struct ReadTree {
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = nullptr;
};

std::unique_ptr<ReadTree> ReadTreeOf(const std::string& path)
{
    auto read = std::make_unique<ReadTree>();
    FileStatus status = FileStatus::ReadFailed;
    read->map = CMapNativeFile::Read(path.c_str(), read->tree, status);
    EXPECT_EQ(status, FileStatus::Ok);
    return read;
}

// Branches built on a thread of their own while no marker store is
// installed, as the program builds them while its frame is made.
std::unique_ptr<CMapBranches> BranchesOnAThread(const CMapXmlTree::Element* pMap)
{
    std::unique_ptr<CMapBranches> branches;
    std::thread build([&] { branches = std::make_unique<CMapBranches>(pMap); });
    build.join();
    return branches;
}

// A map that held other topics before, emptied, takes the branches.
ReadResult TakeBranches(const CMapXmlTree::Element* pMap, CMapBranches* pBranches, const TempDir& dir)
{
    FakeMarkerStore store(kStoreIcons);
    PaneMap map;
    CMapTreeNode* before = map.AppendChild(map.GetRightRoot(), "之前的主题", 0, FALSE);
    map.AppendChild(before, "之前的子题", 0, FALSE);
    map.AppendChild(map.GetLeftRoot(), "之前的左边", 0, FALSE);
    KnownRootCodes(map);
    map.ResetMap();
    map.BuildMapFrom(pMap, pBranches);
    EXPECT_EQ(map.GetLastFileStatus(), FileStatus::Ok);
    ReadResult result = ResultOf(map, store, dir);
    ExpectTakenTopicsAreTheMapsOwn(map);
    return result;
}

// The whole read as the frame reads a file named on the command line: the
// file's tree and its branches on the read's own thread.
ReadResult ReadAheadAndTake(const std::string& path, const TempDir& dir)
{
    CMapFileRead read(path.c_str(), CMapFileRead::ReaderOf(nullptr));
    read.Start();
    read.Finish();
    EXPECT_EQ(read.GetStatus(), FileStatus::Ok);
    EXPECT_NE(read.GetMapElement(), nullptr);
    EXPECT_NE(read.GetBranches(), nullptr);
    if (read.GetMapElement() == nullptr)
        return {};
    return TakeBranches(read.GetMapElement(), read.GetBranches(), dir);
}

// Topics with a child now and then, a line, a curve and floating topics
// (which the file lists in the order they were made, after the trees').
std::string ManyTopicsFile(int nTopics)
{
    std::string nodes;
    for (int i = 0; i < nTopics; ++i) {
        const std::string n = std::to_string(i);
        nodes +=
            "<Node Name=\"" + n + "\" Code=\"C" + n + "\" Unit=\"0\">" +
            (i % 100 == 0 ? "<Node Name=\"子" + n + "\" Code=\"D" + n + "\" Unit=\"0\"/>" : std::string()) +
            "</Node>";
    }
    return "<Map><NodeSet><Node Name=\"R\" Code=\"NR\" Direct=\"1\" Open=\"1\">" + nodes +
           "</Node><Node Name=\"L\" Code=\"NL\" Direct=\"0\"><Node Name=\"左\" Code=\"CL\"/></Node>"
           "</NodeSet><LinkSet><Link Start=\"C10\" End=\"CL\"/></LinkSet><CurvSet><Curv CvTo=\"C4999\"/>"
           "</CurvSet><FloatSet><Float Text=\"浮一\" Code=\"F1\"/><Float Text=\"浮二\" Code=\"F2\"/>"
           "</FloatSet><ImageSet/></Map>";
}

std::string RichFile(const TempDir& dir)
{
    FakeMarkerStore store({{1801, {0x00, 0x00, 0x01, 0x00, 0xAB}}});
    PaneMap source;
    BuildRichMap(source);
    const std::string path = dir.File("rich.qlmr");
    EXPECT_TRUE(source.SaveMapFile(path.c_str()));
    return ReadText(path);
}

struct FileCase {
    const char* name;
    std::string text;
};

std::vector<FileCase> FileCases(const TempDir& dir)
{
    return {
        {"every field", RichFile(dir)},
        // Several top-level nodes of one side: the last one's values stay,
        // and every one's branches are read.
        {"two nodes of the right side",
         "<Map><NodeSet><Node Name=\"R1\" Code=\"A\" Direct=\"1\" Size=\"120\" Unit=\"2\" Icon=\"1802\" "
         "ImageBin=\"0A\"><Node Name=\"a\" Code=\"Ca\" Unit=\"2\" Icon=\"1801\" ImageBin=\"0B0C\"/></Node>"
         "<Node Name=\"R2\" Code=\"B\" Direct=\"1\" Font=\"黑体\"><Node Name=\"b\" Code=\"Cb\"/></Node>"
         "<Node Name=\"L\" Code=\"CL\" Direct=\"0\" Unit=\"2\" Icon=\"1801\" ImageBin=\"0D\"/></NodeSet>"
         "<LinkSet/><CurvSet/><FloatSet/><ImageSet/></Map>"},
        {"marker images the store has no slot for",
         "<Map><NodeSet><Node Name=\"R\" Code=\"CR\" Direct=\"1\"><Node Name=\"A\" Code=\"CA\" Unit=\"2\" "
         "Icon=\"1900\" "
         "ImageBin=\"0A0B\"/><Node Name=\"C\" Code=\"CC\" Unit=\"2\" Icon=\"1802\" "
         "ImageBin=\"0G\"/></Node></NodeSet>"
         "<LinkSet/><CurvSet/><FloatSet/><ImageSet/></Map>"},
        {"no NodeSet", "<Map MTime=\"t\"><FloatSet><Float Text=\"f\"/></FloatSet></Map>"},
        {"a missing set",
         "<Map><NodeSet><Node Name=\"R\" Code=\"CR\" Direct=\"1\"><Node Name=\"x\" Code=\"X\"/></Node>"
         "</NodeSet><LinkSet/><FloatSet><Float Text=\"f\"/></FloatSet></Map>"},
        {"topics made on a second thread", ManyTopicsFile(5000)},
        // over a megabyte: the topics are made while the file is parsed
        {"topics made beside the parse", ManyTopicsFile(40000)},
    };
}

// A recovery file of a large map: the map's text, a zero, then the journal
// of an edit made after it.
std::string LargeRecoveryFile(const TempDir& dir)
{
    PaneMap map;
    map.SetRecoveryFolder(dir.path().c_str());
    map.SetRecoveryName("\\f1234567890.qxx");
    for (int i = 0; i < 10000; ++i)
        map.AppendChild(i % 2 ? map.GetLeftRoot() : map.GetRightRoot(), "一个有些长的主题文字", 0, FALSE);
    map.ClearHistory();
    map.PushSnapshot();
    EXPECT_TRUE(map.SaveMapFile(dir.File("saved.qlmr").c_str()));
    map.PrepareRecoveryCheckpoint();
    map.AppendChild(map.GetRightRoot(), "恢复后的新主题", 0, FALSE);
    map.PushSnapshot();
    const std::string text = ReadText(map.GetRecoveryPath().GetString());
    EXPECT_GT(text.size(), size_t{1} << 20);
    EXPECT_NE(text.find('\0'), std::string::npos);
    return text;
}

} // namespace

TEST(MapBranchesTest, BranchesBuiltOnAnotherThreadMakeTheMapAReadInOneStepMakes)
{
    TempDir dir;
    std::vector<FileCase> cases = FileCases(dir);
    cases.push_back({"a recovery file", LargeRecoveryFile(dir)});
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("file.qlmr");
        WriteText(path, c.text);
        const ReadResult wanted = ReadInOneStep(path, dir);
        ExpectSame(ReadAheadAndTake(path, dir), wanted);
        if (c.text.find('\0') != std::string::npos) {
            EXPECT_NE(wanted.described.find("恢复后的新主题"), std::string::npos);
        }
        // and the branches built apart from a tree read here
        const std::unique_ptr<ReadTree> read = ReadTreeOf(path);
        ASSERT_NE(read->map, nullptr);
        const std::unique_ptr<CMapBranches> branches = BranchesOnAThread(read->map);
        ExpectSame(TakeBranches(read->map, branches.get(), dir), wanted);
    }
}

// Branches built from one file's tree are no part of another's map.
TEST(MapBranchesTest, BranchesOfAnotherFileAreNotTaken)
{
    TempDir dir;
    const std::vector<FileCase> cases = FileCases(dir);
    const std::string first = dir.File("first.qlmr");
    const std::string second = dir.File("second.qlmr");
    WriteText(first, cases[0].text);
    WriteText(second, cases[1].text);
    const std::unique_ptr<ReadTree> readFirst = ReadTreeOf(first);
    const std::unique_ptr<ReadTree> readSecond = ReadTreeOf(second);
    const std::unique_ptr<CMapBranches> branches = BranchesOnAThread(readFirst->map);
    ExpectSame(TakeBranches(readSecond->map, branches.get(), dir), ReadInOneStep(second, dir));
    // They are still whole for their own file.
    ExpectSame(TakeBranches(readFirst->map, branches.get(), dir), ReadInOneStep(first, dir));
}
