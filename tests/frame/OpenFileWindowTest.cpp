// Opening a file: one that cannot be read leaves the open map and its tab as
// they were and says why; a file of a format the program imports is
// imported, told by its content.
#include "FrameFixture.h"

#include "document/ImportLimits.h"
#include "document/ZipAccess.h"

#include <algorithm>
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

// A native map whose topics nest that deep, by default one level deeper
// than a map may.
std::string TooDeepMap(int nLevels = MAX_TOPIC_DEPTH + 2)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map><NodeSet>";
    const std::string node = "<Node Name=\"n\" Type=\"1\" Open=\"1\" Conn=\"0\" Direct=\"1\" Unit=\"0\">";
    for (int i = 0; i < nLevels; ++i)
        text += node;
    for (int i = 0; i < nLevels; ++i)
        text += "</Node>";
    return text + "</NodeSet><LinkSet /></Map>";
}

// A FreeMind map and a MindManager document whose topics nest one level
// deeper than a map may.
std::string TooDeepFreeMind()
{
    std::string text = "<map version=\"0.9.0\">";
    for (int i = 0; i <= MAX_TOPIC_DEPTH + 1; ++i)
        text += "<node TEXT=\"n\">";
    for (int i = 0; i <= MAX_TOPIC_DEPTH + 1; ++i)
        text += "</node>";
    return text + "</map>";
}

std::string TooDeepMindManager()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ap:Map xmlns:ap=\"http://"
                       "schemas.mindjet.com/MindManager/Application/2003\"><ap:OneTopic><ap:Topic>";
    for (int i = 0; i <= MAX_TOPIC_DEPTH; ++i)
        text += "<ap:SubTopics><ap:Topic>";
    for (int i = 0; i <= MAX_TOPIC_DEPTH; ++i)
        text += "</ap:Topic></ap:SubTopics>";
    return text + "</ap:Topic></ap:OneTopic></ap:Map>";
}

// The bytes of an archive holding the text as a MindManager document.
std::string MindManagerArchive(const testing_support::TempDir& dir, const std::string& document)
{
    const std::string path = dir.File("archive.tmp");
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    EXPECT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "Document.xml", document.data(), static_cast<DWORD>(document.size())), ZRC_OK);
    EXPECT_EQ(CloseZipWriter(zip), ZRC_OK);
    return ReadBytes(path);
}

std::string RandomBytes()
{
    std::string random;
    for (int i = 0; i < 3000; ++i)
        random += static_cast<char>((i * 131 + 7) % 256);
    return random;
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
    const std::string random = RandomBytes();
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
        {"too deep to parse", TooDeepMap(MAX_XML_NESTING + 10), "层级超过", false},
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
// refused with the reason, and the open map stays as it was.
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
            EXPECT_EQ(Topics(), before);
            EXPECT_STREQ(View().GetFilePath(), saved.c_str());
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

// Every import command, from the menu and the command bar, and a new map
// from a template, given a file it cannot read: the open map, unsaved edit
// and all, stays as it was (its topics, tab, name, changed state and undo
// history) and the message says why. A file it can read replaces the map.
TEST_F(OpenFileTest, AFailedImportLeavesTheOpenMapAndSaysWhy)
{
    const std::string saved = OpenNamedMap();
    struct Import {
        const char* name;
        UINT nMenuId; // 0: only on the bar
        int nBarItem; // -1: only in the menu
        UINT nExport; // how the program writes a file of the kind
        int nExportItem;
        const char* what; // the message's verb
    } const imports[] = {
        {"mm", ID_FILE_IMPORT_MM, 8, 0, 16, "导入失败"},
        {"mmap", ID_FILE_IMPORT_MMAP, 9, 0, 15, "导入失败"},
        {"mpx", ID_FILE_IMPORT_MPX, 10, ID_FILE_EXPORT_MPX, 0, "导入失败"},
        {"txt", 0, 18, ID_FILE_EXPORT_TEXT, 0, "导入失败"},
        {"qlmr", ID_FILE_NEW_FROM_TEMPLATE, -1, 0, 0, "打开失败"},
    };
    const auto goodFile = [&](const Import& import) {
        return import.nMenuId == ID_FILE_NEW_FROM_TEMPLATE
                   ? saved
                   : dir.File((std::string("good.") + import.name).c_str());
    };
    for (const Import& import : imports) {
        dialogs.paths = {goodFile(import)};
        if (import.nExport != 0)
            Command(import.nExport);
        else if (import.nExportItem != 0)
            Bar(PAGE_FILE, import.nExportItem);
    }
    AddTopics({"未保存的主题"});
    const std::vector<std::string> topics = Topics();
    const INT_PTR nHistory = View().GetHistory().GetSize();
    const int nHistoryPos = View().GetHistoryPos();
    ASSERT_TRUE(frame->IsMapChanged(&View()));

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
        bool bMissing;
    };
    const auto casesOf = [&](const Import& import) {
        const std::string good = ReadBytes(goodFile(import));
        std::vector<Case> cases = {
            {"empty", "", "文件是空的", false},
            {"random bytes", RandomBytes(), "这不是导图文件", false},
            {"missing", "", "文件不存在", true},
        };
        if (import.nMenuId != ID_FILE_NEW_FROM_TEMPLATE)
            cases.push_back({"a map of ours", ReadBytes(saved), "这不是导图文件", false});
        if (import.name == std::string("qlmr")) {
            cases.push_back({"a web page", "<html><body>不是导图</body></html>", "这不是导图文件", false});
            cases.push_back({"cut short", good.substr(0, good.size() / 2), "文件不完整", false});
            cases.push_back({"too deep", TooDeepMap(), "层级超过", false});
        } else if (import.name == std::string("mm")) {
            cases.push_back({"cut short", good.substr(0, good.size() / 2), "文件不完整", false});
            cases.push_back({"too deep", TooDeepFreeMind(), "层级超过", false});
        } else if (import.name == std::string("mmap")) {
            cases.push_back({"cut short", good.substr(0, good.size() / 2), "文件不完整", false});
            cases.push_back({"too deep", MindManagerArchive(dir, TooDeepMindManager()), "层级超过", false});
        }
        return cases;
    };
    for (const Import& import : imports) {
        for (const Case& c : casesOf(import)) {
            const std::string path =
                dir.File((std::string("bad-") + import.name + "." + import.name).c_str());
            ::DeleteFileA(path.c_str());
            if (!c.bMissing)
                WriteBytes(path, c.bytes);
            for (int road = 0; road < 2; ++road) {
                if ((road == 0 && import.nMenuId == 0) || (road == 1 && import.nBarItem < 0))
                    continue;
                SCOPED_TRACE(std::string(import.name) + ", " + c.name + (road == 0 ? ", menu" : ", bar"));
                dialogs.asked.clear();
                dialogs.answers = {IDNO}; // not saved first
                dialogs.paths = {path};
                if (road == 0)
                    Command(import.nMenuId);
                else
                    Bar(PAGE_FILE, import.nBarItem);
                ASSERT_EQ(dialogs.asked.size(), 2u);
                EXPECT_NE(dialogs.asked[0].text.find("当前文档未保存"), std::string::npos);
                const std::string& text = dialogs.asked[1].text;
                EXPECT_NE(text.find(import.what), std::string::npos) << text;
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
                EXPECT_NE(text.find(path), std::string::npos) << text;
                EXPECT_EQ(Topics(), topics);
                EXPECT_STREQ(TabLabel(), "原来的.qlmr");
                EXPECT_STREQ(View().GetFilePath(), saved.c_str());
                EXPECT_TRUE(frame->IsMapChanged(&View()));
                EXPECT_EQ(View().GetHistory().GetSize(), nHistory);
                EXPECT_EQ(View().GetHistoryPos(), nHistoryPos);
            }
        }
    }
    // The edit is still the last undo step.
    Command(ID_EDIT_UNDO_MAP);
    const std::vector<std::string> undone = Topics();
    EXPECT_EQ(std::count(undone.begin(), undone.end(), "未保存的主题"), 0);
    Command(ID_EDIT_REDO_MAP);
    EXPECT_EQ(Topics(), topics);

    for (const Import& import : imports) {
        SCOPED_TRACE(std::string(import.name) + ", a file that reads");
        dialogs.asked.clear();
        dialogs.answers = {IDNO};
        dialogs.paths = {goodFile(import)};
        if (import.nBarItem >= 0)
            Bar(PAGE_FILE, import.nBarItem);
        else
            Command(import.nMenuId);
        EXPECT_LE(dialogs.asked.size(), 1u); // the save question, while the map is changed
        const std::vector<std::string> imported = Topics();
        EXPECT_EQ(std::count(imported.begin(), imported.end(), "原来的主题"), 1);
        EXPECT_EQ(std::count(imported.begin(), imported.end(), "未保存的主题"), 0);
        EXPECT_STREQ(TabLabel(), "未命名");
        EXPECT_TRUE(View().GetFilePath().IsEmpty());
    }
}

// Characters that the map's code page lacks (emoji, some symbols), written
// raw or as Java-based editors write them (two references to the halves of
// one character), are said once after the import, with their number; a
// text the map keeps whole says nothing.
TEST_F(OpenFileTest, CharactersTheMapCannotKeepAreCountedOnce)
{
    // U+1F600 raw and as halves, U+2764, U+1F44D in rich text; U+2192 and
    // "?" are kept.
    const std::string freeMind =
        "<map version=\"1.0.1\">\n<node TEXT=\"&#x4E2D;&#x5FC3; \xF0\x9F\x98\x80?\">\n"
        "<node TEXT=\"&#xd83d;&#xde00; \xE2\x9D\xA4 \xE2\x86\x92\" POSITION=\"right\"/>\n"
        "<node POSITION=\"left\"><richcontent TYPE=\"NODE\"><html><head></head><body><p>ok &#128077;</p>"
        "</body></html></richcontent></node>\n</node>\n</map>\n";
    const std::string mindManager = MindManagerArchive(
        dir,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ap:Map xmlns:ap=\"http://schemas.mindjet.com/"
        "MindManager/Application/2003\"><ap:OneTopic><ap:Topic><ap:Text PlainText=\"a \xF0\x9F\x98\x80\"/>"
        "<ap:SubTopics><ap:Topic><ap:Text PlainText=\"\xE2\x9D\xA4?\"/></ap:Topic></ap:SubTopics>"
        "</ap:Topic></ap:OneTopic></ap:Map>");
    struct Case {
        const char* name;
        std::string bytes;
        UINT nCommand;
        const char* count; // in the message; null: no message
        std::vector<std::string> topics;
    } const cases[] = {
        {"lost.mm", freeMind, ID_FILE_IMPORT_MM, "4 个字符", {"中心 ??", "? ? →", "ok ?"}},
        {"opened.mm", freeMind, ID_FILE_OPEN_MAP, "4 个字符", {"中心 ??", "? ? →", "ok ?"}},
        {"lost.mmap", mindManager, ID_FILE_IMPORT_MMAP, "2 个字符", {"a ?", "??"}},
        {"kept.mm", kFreeMind, ID_FILE_IMPORT_MM, nullptr, {"中心", "右", "左"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        dialogs.asked.clear();
        dialogs.answers = {IDNO}; // not saved first, when asked
        dialogs.paths = {path};
        Command(c.nCommand);
        std::vector<std::string> topics = Topics();
        std::sort(topics.begin(), topics.end());
        std::vector<std::string> expected = c.topics;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(topics, expected);
        std::vector<std::string> told;
        for (const Asked& asked : dialogs.asked) {
            if (asked.text.find("当前文档未保存") == std::string::npos)
                told.push_back(asked.text);
        }
        if (c.count == nullptr) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("导入完成"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(c.count), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
    }
}
