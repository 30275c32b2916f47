// Opening a file: one that cannot be read leaves the open map and its tab as
// they were and says why; a file of a format the program imports is
// imported, told by its content.
#include "FrameFixture.h"

#include "document/ImportLimits.h"

#include <fstream>
#include <functional>

using namespace frame_test;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A native map whose topics nest one level deeper than a map may.
std::string TooDeepMap()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map><NodeSet>";
    const std::string node = "<Node Name=\"n\" Type=\"1\" Open=\"1\" Conn=\"0\" Direct=\"1\" Unit=\"0\">";
    for (int i = 0; i <= MAX_TOPIC_DEPTH + 1; ++i)
        text += node;
    for (int i = 0; i <= MAX_TOPIC_DEPTH + 1; ++i)
        text += "</Node>";
    return text + "</NodeSet><LinkSet /></Map>";
}

const char kFreeMind[] = "<map version=\"0.9.0\">\n<node TEXT=\"&#x4E2D;&#x5FC3;\">\n"
                         "<node TEXT=\"&#x5DE6;\" POSITION=\"left\"/>\n"
                         "<node TEXT=\"&#x53F3;\" POSITION=\"right\"/>\n</node>\n</map>\n";

} // namespace

class OpenFileTest : public FrameTest {
protected:
    // A map with a name of its own on screen.
    std::string OpenNamedMap()
    {
        AddTopics({"原来的主题"});
        const std::string path = dir.File("原来的.qlmr");
        dialogs.paths = {path};
        Command(ID_FILE_SAVE_MAP);
        return path;
    }
};

TEST_F(OpenFileTest, AFileThatCannotBeReadLeavesTheOpenMapAndSaysWhy)
{
    const std::string saved = OpenNamedMap();
    const std::string whole = ReadBytes(saved);
    ASSERT_GT(whole.size(), 100u);
    std::string random;
    for (int i = 0; i < 3000; ++i)
        random += static_cast<char>((i * 131 + 7) % 256);
    struct Case {
        const char* name;
        std::string bytes; // no file when empty and bMissing
        const char* reason;
        bool bMissing;
    } const cases[] = {
        {"random bytes", random, "这不是导图文件", false},
        {"a web page", "<html><body>不是导图</body></html>", "这不是导图文件", false},
        {"cut short", whole.substr(0, whole.size() / 2), "文件不完整", false},
        {"empty", "", "文件是空的", false},
        {"too deep", TooDeepMap(), "层级超过", false},
        {"missing", "", "文件不存在", true},
    };
    const std::vector<std::string> topics = Topics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File((std::string(c.name) + ".qlmr").c_str());
        if (!c.bMissing)
            WriteBytes(path, c.bytes);
        for (int road = 0; road < 2; ++road) {
            dialogs.asked.clear();
            if (road == 0) {
                dialogs.paths = {path};
                Command(ID_FILE_OPEN_MAP); // 打开
            } else {
                frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
            }
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_NE(dialogs.asked[0].text.find("打开失败"), std::string::npos) << dialogs.asked[0].text;
            EXPECT_NE(dialogs.asked[0].text.find(c.reason), std::string::npos) << dialogs.asked[0].text;
            EXPECT_NE(dialogs.asked[0].text.find(path), std::string::npos);
            EXPECT_EQ(Topics(), topics);
            EXPECT_STREQ(View().GetFilePath(), saved.c_str());
            EXPECT_STREQ(TabLabel(), "原来的.qlmr");
            EXPECT_FALSE(frame->IsMapChanged(&View()));
        }
    }
}

TEST_F(OpenFileTest, AFileThatIsLockedIsReportedAsSuch)
{
    const std::string saved = OpenNamedMap();
    const std::string path = dir.File("锁住的.qlmr");
    WriteBytes(path, ReadBytes(saved));
    HANDLE hLock =
        ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    dialogs.paths = {path};
    Command(ID_FILE_OPEN_MAP);
    ::CloseHandle(hLock);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("文件正被其他程序使用"), std::string::npos) << dialogs.asked[0].text;
    EXPECT_STREQ(View().GetFilePath(), saved.c_str());
}

// A FreeMind file through 打开, whatever its name, and on the command line.
TEST_F(OpenFileTest, AFreeMindFileIsImported)
{
    const std::vector<std::string> imported = {"中心", "右", "左"};
    for (const char* name : {"peer.mm", "peer-named-as-ours.qlmr"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        WriteBytes(path, kFreeMind);
        dialogs.paths = {path};
        dialogs.asked.clear();
        Command(ID_FILE_OPEN_MAP);
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(Topics(), imported);
        EXPECT_TRUE(View().GetFilePath().IsEmpty()) << "an imported map is untitled";
        EXPECT_STREQ(TabLabel(), "未命名");
    }
    StopProgram();
    const std::string path = dir.File("命令行.mm");
    WriteBytes(path, kFreeMind);
    StartProgram(("\"" + path + "\"").c_str());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Topics(), imported);
    EXPECT_STREQ(TabLabel(), "未命名");
}

// The other imported formats, exported by the program, open through 打开.
TEST_F(OpenFileTest, EachImportedFormatIsRecognisedByItsContent)
{
    AddTopics({"导出的主题"});
    struct Format {
        UINT nExport;
        int nBarItem; // when no menu command exports it
        const char* name;
    } const formats[] = {
        {ID_FILE_EXPORT_MPX, 0, "map-mpx.bin"},
        {0, 15, "map-mmap.bin"},
        {ID_FILE_EXPORT_TEXT, 0, "map-text.bin"},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        dialogs.paths = {dir.File(format.name)};
        if (format.nExport != 0)
            Command(format.nExport);
        else
            Bar(PAGE_FILE, format.nBarItem);
    }
    View().ClearHistory();
    View().PushSnapshot();
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        dialogs.asked.clear();
        dialogs.paths = {dir.File(format.name)};
        Command(ID_FILE_OPEN_MAP);
        EXPECT_TRUE(dialogs.asked.empty());
        const std::vector<std::string> topics = Topics();
        EXPECT_NE(std::find(topics.begin(), topics.end(), "导出的主题"), topics.end());
        EXPECT_STREQ(TabLabel(), "未命名");
    }
}

// Every form a map is read from keeps to the one size rule, through 打开 and
// through its import command: a file within it opens, one byte more is
// refused with the reason (and 打开 leaves the open map as it was).
TEST_F(OpenFileTest, EveryFormatKeepsToOneSizeRule)
{
    AddTopics({"导出的主题"});
    struct Format {
        UINT nExport;
        int nExportItem; // on the bar, when no menu command exports it
        int nImportItem; // on the bar; 0 for the native file, which 打开 reads
        const char* name;
    } const formats[] = {
        {ID_FILE_SAVE_MAP_AS, 0, 0, "map.qlmr"},
        {0, 16, 8, "map.mm"},
        {0, 15, 9, "map.mmap"},
        {ID_FILE_EXPORT_MPX, 0, 10, "map.mpx"},
        {ID_FILE_EXPORT_TEXT, 0, 18, "map.txt"},
    };
    for (const Format& format : formats) {
        dialogs.paths = {dir.File(format.name)};
        if (format.nExport != 0)
            Command(format.nExport);
        else
            Bar(PAGE_FILE, format.nExportItem);
    }
    // Saved under its name as the first of them.
    const std::string saved = dir.File(formats[0].name);
    ASSERT_STREQ(View().GetFilePath(), saved.c_str());
    const std::vector<std::string> before = Topics();
    for (const Format& format : formats) {
        const std::string path = dir.File(format.name);
        const size_t size = ReadBytes(path).size();
        ASSERT_GT(size, 0u);
        for (int road = 0; road < (format.nImportItem != 0 ? 2 : 1); ++road) {
            SCOPED_TRACE(std::string(format.name) + (road == 0 ? " through 打开" : " imported"));
            const auto read = [&](size_t nLimit) {
                SetMaxMapFileBytesForTests(nLimit);
                dialogs.asked.clear();
                dialogs.paths = {path};
                if (road == 0)
                    Command(ID_FILE_OPEN_MAP);
                else
                    Bar(PAGE_FILE, format.nImportItem);
                SetMaxMapFileBytesForTests(0);
            };
            read(size - 1); // one byte over the rule
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_NE(dialogs.asked[0].text.find("文件太大"), std::string::npos) << dialogs.asked[0].text;
            if (road == 0) {
                EXPECT_EQ(Topics(), before);
                EXPECT_STREQ(View().GetFilePath(), saved.c_str());
            }
            // Within it (the document inside a MindManager archive may be
            // larger than the archive).
            read(size * 8);
            EXPECT_TRUE(dialogs.asked.empty());
            const std::vector<std::string> topics = Topics();
            EXPECT_NE(std::find(topics.begin(), topics.end(), "导出的主题"), topics.end());
            dialogs.paths = {saved};
            Command(ID_FILE_OPEN_MAP);
        }
    }
}

// A FreeMind file larger than the 64 MB that imports were once held to
// opens, as the same map saved by the program does.
TEST_F(OpenFileTest, AFreeMindFileOfMoreThan64MegabytesIsImported)
{
    std::string text = kFreeMind;
    const size_t end = text.find("</map>");
    text.insert(end, "<!--" + std::string(65u * 1024 * 1024, 'x') + "-->\n");
    const std::string path = dir.File("large.mm");
    WriteBytes(path, text);
    text.clear();
    dialogs.paths = {path};
    Command(ID_FILE_OPEN_MAP);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Topics(), (std::vector<std::string>{"中心", "右", "左"}));
}

// A map that needs scroll bars, read into a window that was scrolled away
// from the centre, is shown from the centre as in a window never scrolled.
TEST_F(OpenFileTest, AMapReadIntoAScrolledWindowIsShownFromTheCentre)
{
    std::string big = "<map version=\"0.9.0\">\n<node TEXT=\"c\">\n";
    for (int i = 0; i < 120; ++i)
        big += "<node TEXT=\"topic " + std::to_string(i) + "\" POSITION=\"right\"/>\n";
    big += "</node>\n</map>\n";
    const std::string path = dir.File("big.mm");
    WriteBytes(path, big);
    struct Road {
        const char* name;
        std::function<void()> read;
    } const roads[] = {
        {"import", [&] { Command(ID_FILE_IMPORT_MM); }},
        {"open", [&] { Command(ID_FILE_OPEN_MAP); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        dialogs.paths = {path};
        Command(ID_FILE_IMPORT_MM);
        View().UpdateWindow();
        ASSERT_TRUE(View().GetStyle() & WS_VSCROLL) << "the map needs a scroll bar";
        View().SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        View().SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        ASSERT_GT(View().GetScrollPos(SB_VERT), 0);
        View().ClearHistory();
        View().PushSnapshot();
        dialogs.paths = {path};
        road.read();
        View().UpdateWindow();
        EXPECT_EQ(View().GetScrollPos(SB_VERT), 0);
        EXPECT_EQ(View().GetScrollPos(SB_HORZ), 0);
    }
}
