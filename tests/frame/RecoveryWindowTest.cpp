// Start-up: maps left over from a run that did not end cleanly, a second
// instance, the command line, a refused tray icon and a frame that cannot
// be made; and the program started with a map on its command line.
#include "StartupFixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace frame_test;

TEST_F(StartupTest, TwoLeftoverMapsComeBackInTabsOfTheirOwnUntitled)
{
    WriteMap(Leftover("fA.qxx"), {"第一张图"});
    WriteMap(Leftover("fB.qxx"), {"第二张图", "还有一个"});
    std::ofstream(Leftover("fEmpty.qxx")).close();
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "发现可以恢复的文档。需要恢复吗？\n警告：如果不同意恢复，该文档将永久性不可恢复！");
    EXPECT_EQ(dialogs.asked[0].caption, "Quillmere");
    EXPECT_EQ(dialogs.asked[0].type, static_cast<UINT>(MB_YESNO));
    ASSERT_EQ(frame->GetViewCount(), 2);
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"未命名", "未命名"}));
    std::vector<std::vector<std::string>> maps = {TopicsOfTab(0), TopicsOfTab(1)};
    std::sort(maps.begin(), maps.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(maps[0], (std::vector<std::string>{"我的思维导图", "第一张图"}));
    EXPECT_EQ(maps[1], (std::vector<std::string>{"我的思维导图", "第二张图", "还有一个"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(frame->GetView(i)->GetFilePath().IsEmpty());
        EXPECT_TRUE(frame->IsMapChanged(frame->GetView(i))) << "a recovered map is not saved yet";
    }
    EXPECT_FALSE(FileExists(Leftover("fEmpty.qxx"))) << "an empty leftover is dropped quietly";
    // The leftovers stay until their maps are saved.
    EXPECT_TRUE(FileExists(Leftover("fA.qxx")));
    EXPECT_TRUE(FileExists(Leftover("fB.qxx")));
    const std::string restoredFrom = frame->GetRestoredFrom(&View()).GetString();
    const std::string saved = dir.File("saved.qlmr");
    dialogs.paths = {saved};
    Command(ID_FILE_SAVE_MAP);
    EXPECT_STREQ(View().GetFilePath(), saved.c_str()) << "Save asks where, never into the recovery folder";
    EXPECT_FALSE(FileExists(restoredFrom));
    EXPECT_EQ(QxxFiles(RecoveryFolder()).size(), 3u) << "the other leftover and the two maps' own files";
}

TEST_F(StartupTest, DecliningDeletesEveryLeftover)
{
    WriteMap(Leftover("fA.qxx"), {"不要了"});
    WriteMap(Leftover("fB.qxx"), {"也不要了"});
    dialogs.answers = {IDNO};
    StartProgram("");
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(frame->GetViewCount(), 1);
    EXPECT_EQ(Topics(), std::vector<std::string>{"我的思维导图"});
    EXPECT_STREQ(TabLabel(), "未命名");
    EXPECT_EQ(QxxFiles(RecoveryFolder()).size(), 1u) << "only the new map's own file";
}

// Closing the program asks about each recovered map; No lets its leftover go.
TEST_F(StartupTest, ClosingAsksAboutEveryRecoveredMap)
{
    WriteMap(Leftover("fA.qxx"), {"一"});
    WriteMap(Leftover("fB.qxx"), {"二"});
    dialogs.answers = {IDYES};
    StartProgram("");
    dialogs.asked.clear();
    dialogs.answers = {IDNO, IDNO};
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(dialogs.asked.size(), 2u);
    frame = nullptr;
    EXPECT_TRUE(QxxFiles(RecoveryFolder()).empty());
}

// 否 to the save question gives a recovered map up only once the command
// replaces it: a cancelled file dialog or a file that does not read leaves
// the map, still unsaved, with its leftover, and the next question comes
// again. Each command that replaces the map runs on a map of its own.
TEST_F(StartupTest, ARecoveredMapLeftOnScreenKeepsItsLeftover)
{
    const std::string good = dir.File("好的.qlmr");
    WriteMap(good, {"好的文件"});
    const std::string goodMm = dir.File("好的.mm");
    const char mm[] = "<map version=\"0.9.0\"><node TEXT=\"&#x5BFC;&#x5165;\"/></map>";
    testing_support::WriteFileBytes(goodMm, mm, sizeof(mm) - 1);
    const std::string bad = dir.File("坏的.mm");
    testing_support::WriteFileBytes(bad, "<map><node TEXT=", 16);
    const struct {
        const char* name;
        std::function<void()> command;
        std::string replacement; // the file the command reads, or none: it asks for none
    } commands[] = {
        {"导入 FreeMind", [this] { Command(ID_FILE_IMPORT_MM); }, goodMm},
        {"从模板新建", [this] { Command(ID_FILE_NEW_FROM_TEMPLATE); }, good},
        {"关闭", [this] { Command(ID_FILE_CLOSE_MAP); }, ""},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        StopProgram();
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            ::DeleteFileA(Leftover(name.c_str()).c_str());
        WriteMap(Leftover("fA.qxx"), {"恢复的主题"});
        dialogs.asked.clear();
        dialogs.answers = {IDYES};
        StartProgram("");
        const std::string leftover = frame->GetRestoredFrom(&View()).GetString();
        ASSERT_FALSE(leftover.empty());
        const std::vector<std::string> recovered = {"我的思维导图", "恢复的主题"};
        ASSERT_EQ(Topics(), recovered);

        if (!command.replacement.empty()) {
            for (const std::string& path : {std::string(), bad}) {
                SCOPED_TRACE(path.empty() ? "dialog cancelled" : "a file that does not read");
                dialogs.asked.clear();
                dialogs.answers = {IDNO, IDOK};
                if (!path.empty())
                    dialogs.paths = {path};
                command.command();
                ASSERT_GE(dialogs.asked.size(), 1u);
                EXPECT_EQ(dialogs.asked[0].text, "当前文档未保存，是否保存?");
                EXPECT_EQ(Topics(), recovered);
                EXPECT_TRUE(frame->IsMapChanged(&View())) << "the map is still unsaved";
                EXPECT_TRUE(FileExists(leftover)) << "the map on screen lost its leftover";
            }
        }
        dialogs.asked.clear();
        dialogs.answers = {IDNO};
        if (!command.replacement.empty())
            dialogs.paths = {command.replacement};
        command.command();
        EXPECT_EQ(dialogs.asked.size(), 1u);
        EXPECT_NE(Topics(), recovered) << "the command replaced the map";
        EXPECT_FALSE(FileExists(leftover)) << "the map given up takes its leftover along";
        EXPECT_TRUE(frame->GetRestoredFrom(&View()).IsEmpty());
    }
}

// A leftover that does not read is offered once: it is kept aside under a
// name that is no recovery file's, the user is told where, and no empty
// tab is left for it.
TEST_F(StartupTest, AnUnreadableLeftoverIsOfferedOnceAndKeptAside)
{
    WriteMap(Leftover("fA.qxx"), {"能读的图"});
    const char damaged[] = "<map>not a map\0journal";
    ASSERT_TRUE(testing_support::WriteFileBytes(Leftover("fBad.qxx"), damaged, sizeof(damaged)));
    dialogs.answers = {IDYES, IDOK};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 2u);
    const std::string kept = Leftover("fBad.damaged");
    EXPECT_EQ(dialogs.asked[1].text, "恢复失败：这不是导图文件，或文件已损坏。\n" + Leftover("fBad.qxx") +
                                         "\n无法读取的恢复文件已保留在：\n" + kept);
    EXPECT_EQ(testing_support::ReadFileBytes(kept),
              std::vector<unsigned char>(damaged, damaged + sizeof(damaged)));
    EXPECT_FALSE(FileExists(Leftover("fBad.qxx")));
    EXPECT_EQ(frame->GetViewCount(), 1) << "only the map that came back has a tab";
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "能读的图"}));

    // The next start offers only the readable map's leftover, which stays
    // while that map is unsaved.
    StopProgram();
    dialogs.asked.clear();
    dialogs.answers = {IDNO};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(FileExists(kept)) << "declining never deletes the file kept aside";
}

// A restored map that is edited lives on in its own recovery file alone:
// after a second crash it is offered once, with the edit.
TEST_F(StartupTest, ARestoredAndEditedMapComesBackOnceAfterASecondCrash)
{
    WriteMap(Leftover("fA.qxx"), {"恢复过的图"});
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(frame->GetViewCount(), 1);
    TypeTopics({"恢复后的编辑"});

    ASSERT_NO_FATAL_FAILURE(CrashAndRestart());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(frame->GetViewCount(), 1) << "one offer, one tab per map";
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "恢复后的编辑", "恢复过的图"}));
}

// A recovered map keeps the file it was saved as, however it got that name,
// and still counts as changed: Ctrl+S or the bar's 保存 writes it there
// without asking, and its leftover goes. Each road runs in a tab of its own.
TEST_F(StartupTest, ARecoveredMapKeepsItsFileAndSavesThere)
{
    const auto ctrlS = [this] { CtrlKey('S'); };
    const auto barSave = [this] { Bar(PAGE_FILE, 3); };
    const std::string opened = dir.File("打开的图.qlmr");
    const std::string savedAs = dir.File("另存的图.qlmr");
    const std::string firstSaved = dir.File("第一次保存.qlmr");
    WriteMap(opened, {"文件里的主题"});
    const struct {
        const char* road;
        std::function<void()> name; // gives the map its name, with edits before and after
        const char* lastEdit;
        std::string expected;
        std::function<void()> save;
    } roads[] = {
        {"opened through 打开",
         [&] {
             dialogs.paths = {opened};
             Bar(PAGE_FILE, 1);
             TypeTopics({"打开后的编辑"});
         },
         "打开后的编辑", opened, ctrlS},
        {"saved as after edits",
         [&] {
             dialogs.paths = {opened};
             Bar(PAGE_FILE, 1);
             TypeTopics({"另存前的编辑"});
             dialogs.paths = {savedAs};
             Bar(PAGE_FILE, 4);
             TypeTopics({"另存后的编辑"});
         },
         "另存后的编辑", savedAs, barSave},
        {"untitled, then saved",
         [&] {
             TypeTopics({"第一次保存前"});
             dialogs.paths = {firstSaved};
             Bar(PAGE_FILE, 3);
             TypeTopics({"第一次保存后"});
         },
         "第一次保存后", firstSaved, barSave},
    };
    StartProgram("");
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        if (&road != roads)
            Command(ID_TAB_NEW_DRAFT);
        road.name();
        ASSERT_STREQ(View().GetFilePath(), road.expected.c_str());
    }
    ASSERT_NO_FATAL_FAILURE(CrashAndRestart());
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftovers are offered";
    ASSERT_EQ(frame->GetViewCount(), 3);

    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        std::vector<std::string> topics;
        for (int i = 0; i < frame->GetViewCount(); ++i) {
            topics = TopicsOfTab(i);
            if (std::find(topics.begin(), topics.end(), road.lastEdit) != topics.end())
                break;
        }
        ASSERT_NE(std::find(topics.begin(), topics.end(), road.lastEdit), topics.end());
        const std::string name = road.expected.substr(road.expected.rfind('\\') + 1);
        EXPECT_STREQ(View().GetFilePath(), road.expected.c_str());
        EXPECT_STREQ(TabLabel(), name.c_str());
        EXPECT_STREQ(TabTooltip(), road.expected.c_str());
        char title[MAX_PATH] = {};
        frame->GetTabStrip().GetWindowText(title, sizeof(title));
        EXPECT_STREQ(title, name.c_str());
        EXPECT_TRUE(frame->IsMapChanged(&View())) << "a recovered map is not saved yet";
        const std::string leftover = frame->GetRestoredFrom(&View()).GetString();

        road.save();
        EXPECT_TRUE(dialogs.dialogs.empty()) << "Save asks nothing";
        EXPECT_EQ(dialogs.asked.size(), 1u);
        EXPECT_FALSE(frame->IsMapChanged(&View()));
        EXPECT_FALSE(FileExists(leftover));
        CMapView saved;
        saved.ResetMap();
        ASSERT_TRUE(saved.LoadMapFile(road.expected.c_str()));
        std::vector<std::string> savedTopics;
        ForEachExportedTopic(saved, [&](const CMapTreeNode* pTopic, int) {
            savedTopics.push_back(saved.GetTopicText(pTopic).GetString());
        });
        EXPECT_EQ(savedTopics, topics);
    }
}

// A leftover of an older build names no file, and one whose name is no plain
// file path (it comes from a file on disk) names none either: the map comes
// back untitled, and Save asks where it goes. A plain path, on a drive or a
// share, is the map's name.
TEST_F(StartupTest, OnlyAPlainFilePathInALeftoverNamesTheRecoveredMap)
{
    const struct {
        const char *attribute, *name;
    } cases[] = {
        {"", ""},
        {" SavedAs=\"\"", ""},
        {" SavedAs=\"maps\\a.qlmr\"", ""},
        {" SavedAs=\"\\\\?\\C:\\a.qlmr\"", ""},
        {" SavedAs=\"http://example.com/a.qlmr\"", ""},
        {" SavedAs=\"C:\\a&#10;b.qlmr\"", ""},
        {" SavedAs=\"C:\\\"", ""},
        {" SavedAs=\"C:\\导图\\我的图.qlmr\"", "C:\\导图\\我的图.qlmr"},
        {" SavedAs=\"\\\\server\\share\\a.qlmr\"", "\\\\server\\share\\a.qlmr"},
    };
    const auto topicOf = [](size_t n) { return "恢复的主题" + std::to_string(n); };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); ++n) {
        const std::string written = dir.File("written.qlmr");
        WriteMap(written, {topicOf(n).c_str()});
        const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(written);
        // A recovery file: the map, its start tag naming the file, then a zero byte.
        std::string text(bytes.begin(), bytes.end());
        text.insert(text.find("<Map ") + 4, cases[n].attribute);
        const std::string leftover = Leftover(("f" + std::to_string(n) + ".qxx").c_str());
        ASSERT_TRUE(testing_support::WriteFileBytes(leftover, text.c_str(), text.size() + 1));
    }
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    ASSERT_EQ(frame->GetViewCount(), static_cast<int>(sizeof(cases) / sizeof(cases[0])));
    for (int i = 0; i < frame->GetViewCount(); ++i) {
        const std::vector<std::string> topics = TopicsOfTab(i);
        ASSERT_EQ(topics.size(), 2u);
        const size_t n = std::stoul(topics[1].substr(topicOf(0).size() - 1));
        ASSERT_LT(n, sizeof(cases) / sizeof(cases[0]));
        SCOPED_TRACE(cases[n].attribute);
        EXPECT_EQ(topics[1], topicOf(n));
        EXPECT_STREQ(View().GetFilePath(), cases[n].name);
        EXPECT_STREQ(TabLabel(), cases[n].name[0] == 0 ? "未命名" : strrchr(cases[n].name, '\\') + 1);
        EXPECT_TRUE(frame->IsMapChanged(&View()));
    }
}

TEST_F(StartupTest, ASecondInstanceDoesNotOfferRecovery)
{
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, "PreventSecondInstanceMutex");
    WriteMap(Leftover("fA.qxx"), {"别人的"});
    StartProgram("");
    EXPECT_FALSE(app->IsFirstInstance());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(FileExists(Leftover("fA.qxx")));
    StopProgram();
    ::CloseHandle(hMutex);
}

TEST_F(StartupTest, OpensTheMapNamedOnTheCommandLine)
{
    const std::string path = dir.File("带 空格 的图.qlmr");
    WriteMap(path, {"命令行"});
    StartProgram(("\"" + path + "\"").c_str());
    EXPECT_EQ(frame->GetViewCount(), 1) << "the untouched first map makes way for the file";
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "命令行"}));
    EXPECT_STREQ(TabLabel(), "带 空格 的图.qlmr");
    EXPECT_STREQ(app->GetRecentFile(0), path.c_str());
}

TEST(CommandLine, TheWholeLineIsOnePath)
{
    struct Case {
        const char *line, *path;
    } const cases[] = {
        {"", ""},
        {"\"C:\\a b\\c.qlmr\"", "C:\\a b\\c.qlmr"},
        {"C:\\a b\\c.qlmr", "C:\\a b\\c.qlmr"},
        {"\"", ""},
        {"\"\"", ""},
        {"  \"C:\\x.qlmr\" ", "C:\\x.qlmr"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CMapApp::CommandLinePath(c.line), c.path) << c.line;
}

namespace {

class TraylessFrame : public CMainFrame {
protected:
    BOOL AddTrayIcon() override { return FALSE; }
};

class UnmadeFrame : public CMainFrame {
public:
    BOOL PreCreateWindow(CREATESTRUCTA&) override { return FALSE; }
};

template <class Frame> class AppWith : public CMapApp {
public:
    Frame* made = nullptr;

protected:
    CMainFrame* NewMainFrame() override { return made = new Frame; }
};

} // namespace

TEST_F(StartupTest, ARefusedTrayIconCostsOnlyTheIcon)
{
    auto trayless = std::make_unique<AppWith<TraylessFrame>>();
    trayless->SetRecoveryFolder(RecoveryFolder().c_str());
    ASSERT_TRUE(trayless->InitInstance());
    testing_support::PumpMessages();
    CMainFrame* pFrame = trayless->GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(pFrame->HasTrayIcon());
    EXPECT_EQ(pFrame->GetViewCount(), 1);
    pFrame->SendMessage(WM_MINIMIZE_TO_TRAY);
    EXPECT_TRUE(::IsWindowVisible(pFrame->m_hWnd)) << "without an icon the frame cannot hide in the tray";
    pFrame->DestroyWindow();
}

// The shell answers for the tray in its own process: the window is drawn
// before the icon is asked for.
TEST_F(StartupTest, TheTrayIconComesOnceTheWindowIsDrawn)
{
    app = std::make_unique<CMapApp>();
    app->SetRecoveryFolder(RecoveryFolder().c_str());
    ASSERT_TRUE(app->InitInstance());
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    EXPECT_FALSE(frame->HasTrayIcon());
    testing_support::PumpMessages();
    EXPECT_TRUE(frame->HasTrayIcon());
}

TEST_F(StartupTest, AFrameThatCannotBeMadeFailsTheStart)
{
    AppWith<UnmadeFrame> broken;
    EXPECT_FALSE(broken.InitInstance());
    EXPECT_EQ(broken.m_pMainWnd, nullptr) << "the refused frame has deleted itself";
}
