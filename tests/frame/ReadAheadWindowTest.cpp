// The map named on the command line, which the program reads while it makes
// its frame: what the user sees is what an open after the frame shows, on
// every road (a native file, a FreeMind file, a file that does not read,
// leftovers of a crash offered first), and an open takes only the read of
// its own file.
#include "IconFiles.h"
#include "ProgramProcess.h"
#include "StartupFixture.h"
#include "UserInput.h"

#include "document/CMapFileRead.h"
#include "document/CMapNativeFile.h"
#include "document/CMapXmlTree.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// A map as FreeMind 1.0 saves it: its comment line, the topics' times and
// ids, the texts' characters beyond ASCII as character references.
const char kFreeMindMap[] =
    "<map version=\"1.0.1\">\n"
    "<!-- To view this file, download free mind mapping software FreeMind from "
    "http://freemind.sourceforge.net -->\n"
    "<node CREATED=\"1765800000000\" ID=\"ID_1204384165\" MODIFIED=\"1765800000000\" "
    "TEXT=\"&#x4e2d;&#x5fc3;\">\n"
    "<node CREATED=\"1765800001000\" ID=\"ID_402116563\" MODIFIED=\"1765800001000\" POSITION=\"right\" "
    "TEXT=\"&#x5206;&#x652f;&#x4e00;\">\n"
    "<node CREATED=\"1765800002000\" ID=\"ID_1873120117\" MODIFIED=\"1765800002000\" "
    "TEXT=\"&#x5b50;&#x9898;\"/>\n"
    "</node>\n"
    "<node CREATED=\"1765800003000\" ID=\"ID_953475720\" MODIFIED=\"1765800003000\" POSITION=\"right\" "
    "TEXT=\"&#x5206;&#x652f;&#x4e8c;\"/>\n"
    "</node>\n"
    "</map>\n";

const std::vector<std::string> kFreeMindTopics = {"中心", "分支一", "子题", "分支二"};

void WriteText(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(testing_support::WriteFileBytes(path, text.data(), text.size()));
}

std::string HexOf(const std::vector<BYTE>& bytes)
{
    std::string hex;
    for (BYTE b : bytes) {
        char digits[3];
        snprintf(digits, sizeof(digits), "%02X", b);
        hex += digits;
    }
    return hex;
}

// A tree topic's start tag as the program writes it.
std::string NodeTag(const std::string& name, const std::string& code, const char* pszBorder, int nDirect,
                    const std::string& memo = "", int nUnit = 0, const std::string& marker = "")
{
    return "<Node " + (memo.empty() ? "" : "Memo=\"" + memo + "\" ") + "Name=\"" + name + "\" Code=\"" +
           code + "\" Hgap=\"0\" Vshift=\"0\" Type=\"1\" Color=\"#000000\" Edge=\"#C0C0C0\" Border=\"" +
           pszBorder +
           "\" Open=\"1\" Conn=\"0\" Round=\"0\" Size=\"100\" Password=\"0\" Blink=\"0\" Font=\"新宋体\" "
           "Direct=\"" +
           std::to_string(nDirect) + "\" Unit=\"" + std::to_string(nUnit) + "\"" + marker;
}

// Records, for every message box, whether the frame it stands over was on
// the screen when it came; the boxes go on to the fixture's answers.
class BoxOverShownFrame {
public:
    BoxOverShownFrame()
    {
        m_previous = AfxSetMessageBoxHook([this](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
            overShownFrame.push_back(owner != nullptr && ::IsWindowVisible(owner));
            return m_previous(owner, text, caption, type);
        });
    }
    ~BoxOverShownFrame() { AfxSetMessageBoxHook(m_previous); }
    BoxOverShownFrame(const BoxOverShownFrame&) = delete;
    BoxOverShownFrame& operator=(const BoxOverShownFrame&) = delete;

    std::vector<bool> overShownFrame;

private:
    AfxMessageBoxHook m_previous;
};

} // namespace

TEST_F(StartupTest, EachKindOfFileOnTheCommandLineShowsItsMap)
{
    struct Case {
        const char* name;
        bool bNative;
        std::vector<std::string> topics;
        const char* label; // the tab's
    } const cases[] = {
        {"命令行的图.qlmr", true, {"我的思维导图", "甲", "乙"}, "命令行的图.qlmr"},
        {"别人的图.mm", false, kFreeMindTopics, "未命名"},
        // Its head, not its name, says what it is.
        {"别人的图改了名.qlmr", false, kFreeMindTopics, "未命名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.bNative)
            WriteMap(path, {"甲", "乙"});
        else
            WriteText(path, kFreeMindMap);
        dialogs.asked.clear();
        StartProgram(("\"" + path + "\"").c_str());
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(frame->GetViewCount(), 1);
        EXPECT_EQ(Topics(), c.topics);
        EXPECT_STREQ(TabLabel(), c.label);
        EXPECT_STREQ(View().GetFilePath(), c.bNative ? path.c_str() : "");
        // (the list is the prefix's, kept from earlier starts: an import adds nothing to it)
        if (c.bNative)
            EXPECT_STREQ(app->GetRecentFile(0), path.c_str());
        else
            EXPECT_STRNE(app->GetRecentFile(0), path.c_str());
        EXPECT_FALSE(frame->IsMapChanged(&View()));
        StopProgram();
    }
}

namespace {

// A FreeMind map of as many topics as the first layout shares among its
// threads: its branches left and right, some folded, two-line and Chinese
// texts.
std::string LargeFreeMindMap()
{
    std::string map = "<map version=\"1.0.1\">\n<node ID=\"ID_0\" TEXT=\"&#x5927;&#x56fe;\">\n";
    int id = 1;
    for (int b = 0; b < 40; ++b) {
        map += "<node ID=\"ID_" + std::to_string(id++) + "\" POSITION=\"" + (b % 2 ? "left" : "right") +
               "\" TEXT=\"&#x5206;&#x652f; " + std::to_string(b) + "\"" +
               (b % 9 == 4 ? " FOLDED=\"true\"" : "") + ">\n";
        for (int l = 0; l < 150; ++l)
            map += "<node ID=\"ID_" + std::to_string(id++) + "\" TEXT=\"" +
                   (l % 3 ? "leaf " + std::to_string(l) : "&#x53f6;&#x5b50;&#x0A;second line") + "\"/>\n";
        map += "</node>\n";
    }
    return map + "</node>\n</map>\n";
}

// The same as a native file, as the program writes one (over a megabyte, so
// that its topics are made while it is parsed), with memos, a framed topic
// in each branch and boundaries.
std::string LargeNativeMap()
{
    static const char* const kBorders[] = {"#FF8000", "#0080FF", "#00A000", "#C000C0"};
    std::string map = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Map MTime=\"\" MAddr=\"\" MMemo=\"\" "
                      "State=\"1\">\r\n<NodeSet>\r\n" +
                      NodeTag("大图", "R", "#C0C0C0", 1) + ">\r\n";
    int code = 0;
    for (int b = 0; b < 40; ++b) {
        std::string branch =
            NodeTag("分支 " + std::to_string(b), "B" + std::to_string(b), kBorders[b % 4], 1);
        if (b % 9 == 4)
            branch.replace(branch.find("Open=\"1\""), 8, "Open=\"0\"");
        if (b % 5 == 2)
            branch.replace(branch.find("Round=\"0\""), 9, "Round=\"1\"");
        map += branch + ">\r\n";
        for (int l = 0; l < 150; ++l) {
            std::string leaf = NodeTag(l % 3 ? "leaf " + std::to_string(l) : "叶子&#x0D;&#x0A;second line",
                                       "T" + std::to_string(++code), kBorders[b % 4], 1,
                                       l % 10 == 5 ? "备注" + std::to_string(l) : "");
            if (l == 7)
                leaf.replace(leaf.find("Type=\"1\""), 8, "Type=\"2\"");
            map += leaf + " />\r\n";
        }
        map += "</Node>\r\n";
        // the second half of the branches on the left side
        if (b == 19)
            map += "</Node>\r\n" + NodeTag("大图", "L", "#C0C0C0", 0) + ">\r\n";
    }
    return map + "</Node>\r\n</NodeSet>\r\n<LinkSet />\r\n<CurvSet />\r\n<FloatSet />\r\n<ImageSet "
                 "/>\r\n</Map>\r\n";
}

} // namespace

// A map read while the frame was made (a FreeMind map filled, a native
// file's branches built), and laid out there too, is taken over by the map
// shown: the user sees what an open of the same file once the frame is up
// shows, told the same (a character the code page lacks), drawn the same,
// and no change to save.
TEST_F(StartupTest, AFileOnTheCommandLineShowsWhatItsOpenInTheFrameShows)
{
    struct Case {
        const char* name;
        std::string text;
        size_t nTold;                    // boxes: the character the code page lacks
        std::vector<std::string> topics; // (unless empty)
    } const cases[] = {
        {"有关联线的图.mm",
         "<map version=\"1.0.1\">\n"
         "<node ID=\"ID_1\" TEXT=\"&#x4e2d;&#x5fc3;\">\n"
         "<node ID=\"ID_2\" POSITION=\"right\" TEXT=\"&#x7532; &#x1f600;\" Color=\"#00aa00\">\n"
         "<arrowlink DESTINATION=\"ID_1\" STARTINCLINATION=\"40;-30;\" ENDINCLINATION=\"60;20;\"/>\n"
         "<node ID=\"ID_3\" TEXT=\"&#x5b50;\"/>\n"
         "</node>\n"
         "<node ID=\"ID_4\" POSITION=\"left\" TEXT=\"&#x4e59;\" FOLDED=\"true\">\n"
         "<arrowlink DESTINATION=\"ID_3\"/>\n"
         "<node ID=\"ID_5\" TEXT=\"&#x85cf;\"/>\n"
         "</node>\n"
         "</node>\n"
         "</map>\n",
         1,
         {"中心", "甲 ?", "子", "乙", "藏"}},
        {"六千个主题的图.mm", LargeFreeMindMap(), 0, {}},
        {"小的图.qlmr",
         "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Map MTime=\"\" MAddr=\"\" MMemo=\"\" "
         "State=\"1\">\r\n<NodeSet>\r\n" +
             NodeTag("中心", "R", "#C0C0C0", 1) + ">\r\n" + NodeTag("甲", "A", "#FF8000", 1, "甲的备注") +
             " />\r\n</Node>\r\n" + NodeTag("中心", "L", "#C0C0C0", 0) + ">\r\n" +
             NodeTag("乙", "B", "#0080FF", 0) +
             " />\r\n</Node>\r\n</NodeSet>\r\n<LinkSet />\r\n<CurvSet />\r\n<FloatSet />\r\n<ImageSet "
             "/>\r\n</Map>\r\n",
         0,
         {"中心", "甲", "乙"}},
        {"六千个主题的图.qlmr", LargeNativeMap(), 0, {}},
    };
    struct Shown {
        std::vector<std::string> told;
        std::string map;
        std::unique_ptr<testing_support::PixelCanvas> picture;
        bool bChanged;
    };
    const auto shown = [&] {
        Shown s;
        for (const Asked& box : dialogs.asked)
            s.told.push_back(box.text + "/" + std::to_string(box.type));
        const std::string saved = dir.File("看到的图.qlmr");
        EXPECT_TRUE(View().SaveMapFile(saved.c_str()));
        const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(saved);
        s.map.assign(bytes.begin(), bytes.end());
        s.picture = testing_support::CaptureWindow(View().m_hWnd);
        s.bChanged = frame->IsMapChanged(&View());
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteText(path, c.text);
        dialogs.asked.clear();
        StartProgram(("\"" + path + "\"").c_str());
        const Shown ahead = shown();
        EXPECT_EQ(ahead.told.size(), c.nTold);
        EXPECT_FALSE(ahead.bChanged);
        if (!c.topics.empty()) {
            EXPECT_EQ(Topics(), c.topics);
        }
        dialogs.asked.clear();
        ASSERT_TRUE(frame->OpenMapFile(path.c_str(), nullptr));
        testing_support::PumpMessages();
        const Shown opened = shown();
        EXPECT_EQ(ahead.told, opened.told);
        EXPECT_EQ(ahead.map, opened.map);
        EXPECT_EQ(ahead.bChanged, opened.bChanged);
        ASSERT_NE(ahead.picture, nullptr);
        ASSERT_NE(opened.picture, nullptr);
        const CRect whole(0, 0, ahead.picture->width(), ahead.picture->height());
        EXPECT_EQ(testing_support::ComparePixels(*opened.picture, *ahead.picture, whole).differing, 0);
        StopProgram();
    }
}

// The map's own marker images reach the frame's markers, though its topics
// were made while the frame was not yet there to take them.
TEST_F(StartupTest, TheMarkerImagesOfTheMapOnTheCommandLineReachTheFrame)
{
    const std::vector<BYTE> green = SolidIcon(RGB(0, 160, 0));
    const std::string hex = HexOf(green);
    const std::string path = dir.File("带标记的图.qlmr");
    WriteText(path, "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Map State=\"1\">\r\n"
                    "<NodeSet>\r\n<Node Name=\"中心\" Code=\"R\" Direct=\"1\" Open=\"1\">\r\n"
                    "<Node Name=\"带标记\" Code=\"A\" Direct=\"1\" Unit=\"2\" Icon=\"1801\" ImageBin=\"" +
                        hex +
                        "\" />\r\n</Node>\r\n<Node Name=\"中心\" Code=\"L\" Direct=\"0\" />\r\n</NodeSet>\r\n"
                        "<LinkSet />\r\n<CurvSet />\r\n<FloatSet />\r\n<ImageSet />\r\n</Map>\r\n");
    dialogs.asked.clear();
    StartProgram(("\"" + path + "\"").c_str());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Topics(), (std::vector<std::string>{"中心", "带标记"}));
    std::vector<BYTE> icon;
    EXPECT_TRUE(frame->GetCustomMarkers().GetMarkerIcon(1801, icon));
    EXPECT_EQ(icon, green);
    StopProgram();
}

// A native file large enough to be parsed in pieces side by side while the
// frame is made, its topics built on the read's thread: the map shown is
// the one a parse in one go builds, with the branches that run across the
// pieces' cuts, a line between topics at both ends of the file and a marker
// image near its end.
TEST_F(StartupTest, ANativeFileReadInPiecesShowsWhatAParseInOneGoBuilds)
{
    static const char* const kBorders[] = {"#FF8000", "#0080FF", "#00A000", "#C000C0"};
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Map MTime=\"2026-12-16\" "
                       "MAddr=\"\" MMemo=\"\" State=\"1\">\r\n<NodeSet>\r\n" +
                       NodeTag("大图中心", "R", "#C0C0C0", 1) + ">\r\n";
    int topics = 0, branches = 0;
    // Branches of five levels, a few hundred topics each: wherever a cut
    // falls, topics after it have their parents before it.
    for (; text.size() < (size_t{18} << 20); ++branches) {
        const int branch = branches;
        const char* border = kBorders[branch % 4];
        text += NodeTag("分支" + std::to_string(branch), "B" + std::to_string(branch), border, 1) + ">\r\n";
        for (int i = 0; i < 6; ++i) {
            text += NodeTag("主题" + std::to_string(branch) + "-" + std::to_string(i),
                            "T" + std::to_string(++topics), border, 1,
                            i % 2 == 0 ? "第一行&#x0D;&#x0A;第二行" : "") +
                    ">\r\n";
            for (int j = 0; j < 8; ++j) {
                text +=
                    NodeTag("子题" + std::to_string(j), "T" + std::to_string(++topics), border, 1) + ">\r\n";
                for (int k = 0; k < 4; ++k)
                    text += NodeTag("叶" + std::to_string(k), "T" + std::to_string(++topics), border, 1) +
                            " />\r\n";
                text += "</Node>\r\n";
            }
            text += "</Node>\r\n";
        }
        text += "</Node>\r\n";
    }
    const std::vector<BYTE> green = SolidIcon(RGB(0, 160, 0));
    text +=
        NodeTag("末尾带标记", "M", "#FF8000", 1, "", 2, " Icon=\"1801\" ImageBin=\"" + HexOf(green) + "\"") +
        " />\r\n";
    text += "</Node>\r\n" + NodeTag("大图中心", "L", "#C0C0C0", 0) +
            " />\r\n</NodeSet>\r\n<LinkSet>\r\n"
            "<Link Start=\"T1\" End=\"M\" SGap=\"0\" SSht=\"0\" EGap=\"0\" ESht=\"0\" Color=\"#0000FF\" "
            "Text=\"首尾\" Type=\"0\" Font=\"新宋体\" Size=\"100\" />\r\n</LinkSet>\r\n<CurvSet />\r\n"
            "<FloatSet />\r\n<ImageSet />\r\n</Map>\r\n";
    const std::string path = dir.File("大图.qlmr");
    WriteText(path, text);

    dialogs.asked.clear();
    StartProgram(("\"" + path + "\"").c_str());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_STREQ(TabLabel(), "大图.qlmr");
    EXPECT_FALSE(frame->IsMapChanged(&View()));
    const std::vector<std::string> shown = Topics();
    ASSERT_EQ(shown.size(), static_cast<size_t>(topics + branches + 2));
    EXPECT_EQ(shown.front(), "大图中心");
    EXPECT_EQ(shown.back(), "末尾带标记");
    std::vector<BYTE> icon;
    EXPECT_TRUE(frame->GetCustomMarkers().GetMarkerIcon(1801, icon));
    EXPECT_EQ(icon, green);

    // The same text parsed on one thread and built in one step (with the
    // frame's markers there to take the image).
    CMapXmlTree tree;
    tree.SetPieces(1, text.size());
    ASSERT_TRUE(CMapNativeFile::ParseFile(text.data(), text.size(), tree));
    CMapView inOneGo;
    inOneGo.BuildMapFrom(tree.FindMapElement());
    const std::string expected = dir.File("一次读的图.qlmr");
    ASSERT_TRUE(inOneGo.SaveMapFile(expected.c_str()));
    const std::vector<unsigned char> oneGoBytes = testing_support::ReadFileBytes(expected);
    const std::string oneGo(oneGoBytes.begin(), oneGoBytes.end());
    EXPECT_NE(oneGo.find("Start=\"T1\" End=\"M\""), std::string::npos);
    EXPECT_NE(
        oneGo.find("Memo=\"第一行&#x0D;&#x0A;第二行\" Name=\"主题" + std::to_string(branches - 1) + "-4\""),
        std::string::npos);
    const std::string saved = dir.File("看到的大图.qlmr");
    ASSERT_TRUE(View().SaveMapFile(saved.c_str()));
    EXPECT_TRUE(testing_support::ReadFileBytes(saved) == oneGoBytes)
        << "the map shown differs from the map built in one go";
    StopProgram();
}

TEST_F(StartupTest, AFileOnTheCommandLineThatDoesNotReadIsToldOverTheShownFrameAndTheMapStaysEmpty)
{
    std::string junk;
    for (int i = 0; i < 2000; ++i)
        junk += static_cast<char>((i * 37 + 11) % 256);
    struct Case {
        const char* name;
        const char* bytes; // no file when null
        FileStatus status;
        const char* what;
    } const cases[] = {
        {"不在的图.qlmr", nullptr, FileStatus::FileMissing, "打开"},
        {"坏了的图.qlmr", "<Map>\r\n    <Node Text=\"半个", FileStatus::CutShort, "打开"},
        {"不是导图.qlmr", junk.c_str(), FileStatus::NotAMap, "打开"},
        {"坏了的图.mm", "<map version=\"1.0.1\">\n<node TEXT=\"a\">\n<node TEXT=", FileStatus::CutShort,
         "导入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.bytes != nullptr)
            WriteText(path, c.bytes);
        BoxOverShownFrame boxes;
        dialogs.asked.clear();
        StartProgram(("\"" + path + "\"").c_str());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text,
                  CMainFrame::FileFailureMessage(c.status, c.what, path.c_str()).GetString());
        EXPECT_EQ(dialogs.asked[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(dialogs.asked[0].owner, frame->m_hWnd);
        EXPECT_EQ(boxes.overShownFrame, std::vector<bool>{true}) << "the box comes once the frame is up";
        EXPECT_EQ(frame->GetViewCount(), 1);
        EXPECT_EQ(Topics(), std::vector<std::string>{"我的思维导图"});
        EXPECT_STREQ(TabLabel(), "未命名");
        EXPECT_TRUE(View().GetFilePath().IsEmpty());
        EXPECT_STRNE(app->GetRecentFile(0), path.c_str()) << "a file that did not read is not a recent one";
        StopProgram();
    }
}

TEST_F(StartupTest, LeftoversAreOfferedFirstAndTheFileOnTheCommandLineOpensBesideThem)
{
    struct Case {
        const char* name;
        bool bNative;
        std::vector<std::string> topics;
        const char* label;
    } const cases[] = {
        {"命令行的图.qlmr", true, {"我的思维导图", "命令行"}, "命令行的图.qlmr"},
        {"命令行的图.mm", false, kFreeMindTopics, "未命名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.bNative)
            WriteMap(path, {"命令行"});
        else
            WriteText(path, kFreeMindMap);
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            ::DeleteFileA(Leftover(name.c_str()).c_str());
        WriteMap(Leftover("fA.qxx"), {"恢复的图"});
        dialogs.asked.clear();
        dialogs.answers = {IDYES};
        StartProgram(("\"" + path + "\"").c_str());
        ASSERT_EQ(dialogs.asked.size(), 1u) << "the question, and no other";
        EXPECT_EQ(dialogs.asked[0].type, static_cast<UINT>(MB_YESNO));
        ASSERT_EQ(frame->GetViewCount(), 2);
        EXPECT_EQ(TabLabels(), (std::vector<std::string>{"未命名", c.label}));
        EXPECT_EQ(TopicsOfTab(0), (std::vector<std::string>{"我的思维导图", "恢复的图"}));
        EXPECT_TRUE(frame->IsMapChanged(frame->GetView(0))) << "the recovered map is not saved yet";
        EXPECT_EQ(TopicsOfTab(1), c.topics);
        EXPECT_STREQ(frame->GetView(1)->GetFilePath(), c.bNative ? path.c_str() : "");
        StopProgram();
    }
}

// A read started for one file is no read of another: the open reads its
// own file.
TEST_F(FrameTest, AnOpenTakesNoReadMadeForAnotherFile)
{
    const std::string first = dir.File("第一个.qlmr");
    const std::string second = dir.File("第二个.qlmr");
    WriteMap(first, {"第一个的主题"});
    WriteMap(second, {"第二个的主题"});
    const std::unique_ptr<CMapFileRead> ahead = CMainFrame::ReadMapFileAhead(first.c_str());
    ASSERT_TRUE(frame->OpenMapFile(second.c_str(), ahead.get()));
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "第二个的主题"}));
    EXPECT_STREQ(View().GetFilePath(), second.c_str());
    EXPECT_STREQ(TabLabel(), "第二个.qlmr");
    // The read made ahead is still there for its own file.
    ASSERT_TRUE(frame->OpenMapFile(first.c_str(), ahead.get()));
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "第一个的主题"}));
    EXPECT_STREQ(TabLabel(), "第一个.qlmr");
}

// The read made ahead is the read: a file changed or gone since leaves the
// map that was read, under the file's name, whichever way the path is
// spelt (under Wine a shell gives the Unix path).
TEST_F(FrameTest, TheReadMadeAheadIsTheReadWhateverBecomesOfTheFile)
{
    const std::string path = dir.File("读过的图.qlmr");
    const std::string unixPath = testing_support::UnixPathOf(path);
    struct Case {
        const char* name;
        std::string given;
        bool bDeleted; // else written over
    } const cases[] = {
        {"changed", path, false},
        {"deleted", path, true},
        {"changed, by its Unix path", unixPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.given.empty())
            continue; // no Wine to give a Unix path
        WriteMap(path, {"读的时候"});
        const std::unique_ptr<CMapFileRead> ahead = CMainFrame::ReadMapFileAhead(c.given.c_str());
        ahead->Finish();
        if (c.bDeleted)
            ASSERT_TRUE(::DeleteFileA(path.c_str()));
        else
            WriteMap(path, {"后来改的"});
        dialogs.asked.clear();
        ASSERT_TRUE(frame->OpenMapFile(c.given.c_str(), ahead.get()));
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "读的时候"}));
        EXPECT_STREQ(View().GetFilePath(), path.c_str());
        EXPECT_STREQ(TabLabel(), "读过的图.qlmr");
    }
}

// Quillmere.exe itself started with a FreeMind file, as a double click on
// one starts it: the map is drawn, and the program ends cleanly.
TEST(Program, ImportsTheFreeMindFileOnItsCommandLineAndDrawsIt)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("双击 的 FreeMind 图.mm");
    WriteText(path, kFreeMindMap);
    // Held here, the mutex makes the program a second instance, which
    // leaves any recovery files of this machine alone.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartQuillmere("\"" + path + "\"", pi));
    ProgramWindow window{pi.dwProcessId};
    int ink = 0;
    EXPECT_TRUE(user_input::WaitUntil([&] {
        if (window.hFrame == nullptr)
            ::EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&window));
        ink = window.hFrame != nullptr ? InkRightOfMiddle(window.hFrame, "program-freemind.bmp") : 0;
        return ink > 300;
    })) << "the branches are drawn right of the centre; ink "
        << ink;
    ASSERT_NE(window.hFrame, nullptr) << "no main window";
    EXPECT_EQ(CaptionOf(::FindWindowExA(window.hFrame, nullptr, "CDocTabCtrl", nullptr)), "未命名");
    ::PostMessageA(window.hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeOnceEnded(pi.hProcess), 0u)
        << "an imported map never changed closes without a question";
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(hMutex);
}
