// Start-up: maps left over from a run that did not end cleanly, a second
// instance, the command line, a refused tray icon and a frame that cannot
// be made; and the real program started with a map on its command line.
#include "FrameFixture.h"
#include "PaintWatch.h"
#include "document/FileFaults.h"
#include "frame/CNotePanel.h"

#include <fstream>
#include <functional>
#include <string>

using namespace frame_test;

namespace {

// Writes a map with the given topics under the centre as a native file.
void WriteMap(const std::string& path, std::initializer_list<const char*> topics)
{
    CMapView map;
    for (const char* text : topics) {
        CMapTreeNode* pTopic = map.InsertTopicByKind(map.GetRightRoot(), text, 9);
        map.SetTopicText(pTopic, text, CMapBase::EncodeTopicText(text, pTopic->m_crText));
    }
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
}

std::vector<std::string> QxxFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*.qxx").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    return names;
}

// Loads the recovery file as the next start finds it. The running program
// keeps the file open for its records, so its bytes are loaded from a copy.
bool LoadRecoveryCopy(CMapView& map, const std::string& recovery)
{
    const std::string copy = recovery + ".copy.qlmr";
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(recovery);
    if (!testing_support::WriteFileBytes(copy, bytes.data(), bytes.size()))
        return false;
    map.ResetMap();
    const bool loaded = map.LoadMapFile(copy.c_str());
    ::DeleteFileA(copy.c_str());
    return loaded;
}

} // namespace

// A test that starts the program itself, after putting files in place.
class StartupTest : public FrameTest {
protected:
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }
    std::string Leftover(const char* name) const { return RecoveryFolder() + "\\" + name; }
    std::vector<std::string> TabLabels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < frame->GetTabStrip().GetItemCount(); ++i)
            labels.push_back(frame->GetTabStrip().GetItemText(i).GetString());
        return labels;
    }
    std::vector<std::string> TopicsOfTab(int nIndex)
    {
        frame->ActivateView(frame->TabIdAt(nIndex));
        return Topics();
    }
    // The program goes without a word: what the recovery folder holds now
    // is what the next start finds, and it answers Yes to the offer.
    void CrashAndRestart()
    {
        std::vector<std::pair<std::string, std::vector<unsigned char>>> left;
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            left.push_back({Leftover(name.c_str()), testing_support::ReadFileBytes(Leftover(name.c_str()))});
        StopProgram();
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            ::DeleteFileA(Leftover(name.c_str()).c_str());
        for (const auto& file : left)
            ASSERT_TRUE(testing_support::WriteFileBytes(file.first, file.second.data(), file.second.size()));
        dialogs.asked.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {IDYES};
        StartProgram("");
    }
};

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
    dialogs.answers = {IDYES, IDOK, IDOK};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[1].text, "Error for: " + Leftover("fBad.qxx"));
    const std::string kept = Leftover("fBad.damaged");
    EXPECT_EQ(dialogs.asked[2].text, "无法读取的恢复文件已保留在：\n" + kept);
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
// A map opened and left alone has its recovery checkpoint written while the
// program's loop waits for input: the file stays empty (nothing to
// recover), the first key on the map writes its own record alone, and the
// recovery file then holds the edited map.
TEST_F(StartupTest, AnOpenedMapIsCheckpointedWhileIdleSoItsFirstKeyWritesLittle)
{
    const std::string path = dir.File("大图.qlmr");
    {
        CMapView map;
        for (int i = 0; i < 300; ++i)
            map.AppendChild(map.GetRightRoot(), "一个相当长的主题文字", 0, FALSE);
        ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    }
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0); // the loop with nothing to do
    const std::string recovery = View().GetRecoveryPath().GetString();
    EXPECT_TRUE(testing_support::ReadFileBytes(recovery).empty());
    View().SelectTopic(View().GetRightRoot());
    ULONGLONG written = 0;
    {
        FailingWriteOps counting(FailingWriteOps::AtNothing, 0);
        View().SendMessage(WM_KEYDOWN, VK_INSERT, 1);
        for (DWORD n : counting.Writes())
            written += n;
    }
    EXPECT_LT(written, 1000u) << "the first key wrote " << written << " bytes";
    CMapView recovered;
    ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
    int children = 0;
    for (const CMapTreeNode* t = recovered.GetRightRoot()->m_pFirstChild; t != nullptr; t = t->m_pNextSibling)
        ++children;
    EXPECT_EQ(children, 301);
    EXPECT_STREQ(recovered.GetRightRoot()->m_pFirstChild->m_text.m_strText, "新的思考分支");
}

namespace {

// Each topic's depth and text, both trees in order.
std::vector<std::string> Outline(CMapView& map)
{
    std::vector<std::string> lines;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()}) {
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root)) {
            int depth = 0;
            for (const CMapTreeNode* p = t->m_pParent; p != nullptr; p = p->m_pParent)
                ++depth;
            lines.push_back(std::string(static_cast<size_t>(depth), ' ') + t->m_text.m_strText.GetString());
        }
    }
    return lines;
}

// A map of a few thousand topics, saved at the path.
void WriteLargeMap(const std::string& path, int nBranches = 40)
{
    CMapView map;
    for (int i = 0; i < nBranches; ++i) {
        CMapTreeNode* branch = map.AppendChild(map.GetRightRoot(), "一个分支", 0, FALSE);
        for (int j = 0; j < 50; ++j)
            map.AppendChild(branch, ("主题 " + std::to_string(i) + "-" + std::to_string(j)).c_str(), 0,
                            FALSE);
    }
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
}

} // namespace

// Keys on a map of a few thousand topics, undos and redos among them: after
// each edit that follows, the recovery file restores the map as it is.
TEST_F(StartupTest, EditsAfterUndosAndRedosOfALargeMapComeBackFromTheRecoveryFile)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const std::string recovery = View().GetRecoveryPath().GetString();
    auto key = [&](UINT vk, bool ctrl = false) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        View().SendMessage(WM_KEYDOWN, vk, 1);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        if (View().GetEditor() != nullptr)
            View().GetEditor()->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        testing_support::PumpMessages();
    };
    CMapTreeNode* deep = View().GetRightRoot()->m_pFirstChild->m_pNextSibling->m_pFirstChild;
    const struct {
        const char* what;
        std::function<void()> keys;
    } steps[] = {
        {"Insert at the centre, undone, Insert deep",
         [&]() {
             key(VK_INSERT);
             key('Z', true);
             View().SelectTopic(deep);
             key(VK_INSERT);
         }},
        {"two undos and a redo, then Delete",
         [&]() {
             key(VK_INSERT);
             key('Z', true);
             key('Z', true);
             key('Y', true);
             key(VK_DELETE);
         }},
        {"undo of the Delete, an arrow, Insert",
         [&]() {
             key('Z', true);
             key(VK_DOWN);
             key(VK_INSERT);
         }},
        {"undos past the opened state, redo, Insert",
         [&]() {
             for (int i = 0; i < 6; ++i)
                 key('Z', true);
             key('Y', true);
             key(VK_INSERT);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.keys();
        CMapView recovered;
        ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
        EXPECT_EQ(Outline(recovered), Outline(View()));
    }
}

namespace {

// A key pressed on the map view, Ctrl held or not, and what follows it
// dispatched.
void PressOn(CMapView& view, UINT vk, bool bCtrl = false)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    view.SendMessage(WM_KEYDOWN, vk, 1);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    testing_support::PumpMessages();
}

} // namespace

// While the program waits for input the lines of an opened map's undo
// state get room to grow: the first topic added moves none of them (on a
// large map that is megabytes of fresh memory while the user waits).
TEST_F(StartupTest, TheFirstTopicAddedAfterAnOpenMovesNoLineOfTheUndoState)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const CMapTextLines::Lines& lines = View().GetHistory().Current()[CMapTextLines::RIGHT_TREE];
    const CMapTextLines::Line* const before = lines.data();
    const size_t count = lines.size();
    View().SelectTopic(View().GetRightRoot());
    PressOn(View(), VK_INSERT);
    ASSERT_EQ(lines.size(), count + 1);
    EXPECT_EQ(lines.data(), before);
}

// After an undo the trees' index is made again while the program waits; on
// a large map a key that comes meanwhile stops the walk over the trees, and
// the walk goes on after it. An edit takes it on to its end first: its
// step is made from the index, and the recovery file restores the map.
TEST_F(StartupTest, AKeyStopsTheIndexMadeAfterAnUndoAndTheNextEditFinishesIt)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path, 200));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const std::string recovery = View().GetRecoveryPath().GetString();
    View().SelectTopic(View().GetRightRoot());
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "an edit after the key" : "the key alone");
        PressOn(View(), VK_INSERT);
        PressOn(View(), 'Z', true);
        ASSERT_FALSE(View().IsSnapshotIndexCurrent());
        View().PostMessage(WM_KEYDOWN, VK_DOWN, 1);
        app->OnIdle(0);
        EXPECT_FALSE(View().IsSnapshotIndexCurrent()) << "the walk stopped for the key";
        if (edit) {
            const CMapTextLines::Lines& lines = View().GetHistory().Current()[CMapTextLines::RIGHT_TREE];
            const CMapTextLines::Line* const before = lines.data();
            PressOn(View(), VK_INSERT);
            EXPECT_EQ(lines.data(), before) << "the step was made from the index, not from the whole map";
            CMapView recovered;
            ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
            EXPECT_EQ(Outline(recovered), Outline(View()));
        }
        testing_support::PumpMessages();
        app->OnIdle(0);
        EXPECT_TRUE(View().IsSnapshotIndexCurrent());
        View().SelectTopic(View().GetRightRoot());
    }
}

// An undo writes nothing to the recovery file; the edit after it appends
// the undo's record and its own in one write, and the file restores the map.
TEST_F(StartupTest, AnUndoAndTheEditAfterItReachTheRecoveryFileInOneWrite)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const std::string recovery = View().GetRecoveryPath().GetString();
    View().SelectTopic(View().GetRightRoot());
    PressOn(View(), VK_INSERT);
    PressOn(View(), VK_INSERT);
    PressOn(View(), 'Z', true);
    {
        FailingWriteOps counting(FailingWriteOps::AtNothing, 0);
        PressOn(View(), VK_INSERT);
        EXPECT_EQ(counting.Writes().size(), 1u);
    }
    CMapView recovered;
    ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
    EXPECT_EQ(Outline(recovered), Outline(View()));
}

// ---- A real process that is killed with unsaved edits.

// The program started in a child process with the recovery folder that
// the parent named; it edits, says it is ready and waits to be killed.
class ChildProgram {
public:
    ChildProgram()
    {
        ::GetEnvironmentVariableA("QUILLMERE_TEST_RECOVERY", m_folder, sizeof(m_folder));
        m_app.SetRecoveryFolder(m_folder);
        m_app.m_lpCmdLine = m_empty;
    }
    CMainFrame* Start() { return m_folder[0] != 0 && m_app.InitInstance() ? m_app.GetMainFrame() : nullptr; }
    std::string Folder() const { return m_folder; }
    [[noreturn]] void ReadyAndWait()
    {
        std::ofstream(std::string(m_folder) + "\\ready").close();
        for (;;) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
            ::Sleep(20);
        }
    }

private:
    char m_folder[MAX_PATH] = {};
    char m_empty[1] = {};
    DialogAnswers m_answers;
    CMapApp m_app;
};

// Run by the test below in a process of its own: two maps with edits.
TEST(RecoveryChild, DISABLED_EditsTwoMapsAndWaits)
{
    ChildProgram child;
    CMainFrame* pFrame = child.Start();
    ASSERT_NE(pFrame, nullptr);
    for (const char* text : {"崩溃前的主题", "第二张图的主题"}) {
        CMapView& view = *pFrame->GetActiveMapView();
        pFrame->SendMessage(WM_COMMAND, ID_INSERT_CHILD_TOPIC, 0);
        view.SetTopicText(view.GetSelectedTopic(), text, CMapBase::EncodeTopicText(text, 0));
        view.PushSnapshot();
        pFrame->SendMessage(WM_COMMAND, ID_TAB_NEW_DRAFT, 0);
    }
    child.ReadyAndWait();
}

// Run by the test below: a note typed into the note page, then a pause (the
// note is stored a moment after the last key).
TEST(RecoveryChild, DISABLED_TypesANoteAndWaits)
{
    ChildProgram child;
    CMainFrame* pFrame = child.Start();
    ASSERT_NE(pFrame, nullptr);
    pFrame->ShowNotePage();
    testing_support::PumpMessages();
    CHtmlEditor* pEditor = pFrame->GetNotePanel().GetEditor();
    ASSERT_NE(pEditor, nullptr);
    for (int i = 0; i < 100 && !pEditor->IsReady(); ++i) {
        ::Sleep(20);
        testing_support::PumpMessages();
    }
    ASSERT_TRUE(pEditor->IsReady());
    for (wchar_t ch : std::wstring(L"Typed before the crash \x6CE8\x91CA"))
        ::SendMessageW(pEditor->GetView().GetSafeHwnd(), WM_CHAR, ch, 1);
    // The pause: the store timer's moment and some.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 3 * CNotePanel::STORE_DELAY_MS) {
        testing_support::PumpMessages();
        ::Sleep(20);
    }
    child.ReadyAndWait();
}

// Run by the test below: topics added, one undone, one more added; the
// map's outline goes beside the recovery file before the child is killed.
TEST(RecoveryChild, DISABLED_UndoesEditsAndWaits)
{
    ChildProgram child;
    CMainFrame* pFrame = child.Start();
    ASSERT_NE(pFrame, nullptr);
    CMapView& view = *pFrame->GetActiveMapView();
    view.SelectTopic(view.GetRightRoot());
    for (const auto& key : {std::make_pair(UINT(VK_INSERT), false), std::make_pair(UINT(VK_INSERT), false),
                            std::make_pair(UINT('Z'), true), std::make_pair(UINT(VK_INSERT), false)})
        PressOn(view, key.first, key.second);
    std::ofstream outline(child.Folder() + "\\outline.txt");
    for (const std::string& line : Outline(view))
        outline << line << "\n";
    outline.close();
    child.ReadyAndWait();
}

// Starts this test program as a child running one of the children above,
// waits until it is ready and kills it.
static void RunAndKillChild(const std::string& folder, const char* pszChild)
{
    ::SetEnvironmentVariableA("QUILLMERE_TEST_RECOVERY", folder.c_str());
    std::string command =
        "\"" + ThisProgram() + "\" --gtest_also_run_disabled_tests --gtest_filter=" + pszChild;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    for (int i = 0; i < 600 && !FileExists(folder + "\\ready"); ++i) {
        if (::WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_TRUE(FileExists(folder + "\\ready")) << "the child program did not get ready";
    ::TerminateProcess(pi.hProcess, 9);
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::DeleteFileA((folder + "\\ready").c_str());
}

TEST_F(StartupTest, ANoteTypedBeforeTheProcessWasKilledComesBack)
{
    ASSERT_NO_FATAL_FAILURE(RunAndKillChild(RecoveryFolder(), "RecoveryChild.DISABLED_TypesANoteAndWaits"));
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
    ASSERT_EQ(frame->GetViewCount(), 1);
    EXPECT_NE(View().GetNoteHtml().Find("Typed before the crash &#x6CE8;&#x91CA;"), -1)
        << View().GetNoteHtml().GetString();
    EXPECT_NE(frame->GetNotePanelHtml().Find("Typed before the crash &#x6CE8;&#x91CA;"), -1);
    EXPECT_TRUE(frame->IsMapChanged(&View()));
}

TEST_F(StartupTest, EditsOfAKilledProcessComeBackAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(RunAndKillChild(RecoveryFolder(), "RecoveryChild.DISABLED_EditsTwoMapsAndWaits"));
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftovers are offered";
    ASSERT_EQ(frame->GetViewCount(), 2) << "each edited map in its own tab; the unedited third left nothing";
    std::vector<std::vector<std::string>> maps = {TopicsOfTab(0), TopicsOfTab(1)};
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps[0], (std::vector<std::string>{"我的思维导图", "崩溃前的主题"}));
    EXPECT_EQ(maps[1], (std::vector<std::string>{"我的思维导图", "第二张图的主题"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(frame->GetView(i)->GetFilePath().IsEmpty());
}

TEST_F(StartupTest, AnEditAfterAnUndoComesBackAfterTheProcessWasKilled)
{
    ASSERT_NO_FATAL_FAILURE(RunAndKillChild(RecoveryFolder(), "RecoveryChild.DISABLED_UndoesEditsAndWaits"));
    std::vector<std::string> expected;
    std::ifstream outline(RecoveryFolder() + "\\outline.txt");
    for (std::string line; std::getline(outline, line);)
        expected.push_back(line);
    outline.close();
    ::DeleteFileA((RecoveryFolder() + "\\outline.txt").c_str());
    ASSERT_EQ(expected.size(), 4u) << "the centre twice, a topic and the one added after the undo";
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
    ASSERT_EQ(frame->GetViewCount(), 1);
    EXPECT_EQ(Outline(View()), expected);
}

namespace {

// The program's disk operations as they are; each flush notes how many
// paints the map's window had received by then.
class FlushWatch : public CFileWriteOps {
public:
    explicit FlushWatch(HWND hMap) : m_hMap(hMap) { m_pPrevious = Install(this); }
    ~FlushWatch() override { Install(m_pPrevious); }
    FlushWatch(const FlushWatch&) = delete;
    FlushWatch& operator=(const FlushWatch&) = delete;

    BOOL Flush(HANDLE hFile) override
    {
        paintsAtFlush.push_back(paints.Count(m_hMap));
        return CFileWriteOps::Flush(hFile);
    }

    PaintWatch paints;
    std::vector<long> paintsAtFlush;

private:
    HWND m_hMap;
    CFileWriteOps* m_pPrevious = nullptr;
};

// The program's disk operations as they are, with the recovery file's
// openings for records counted.
class OpenWatch : public CFileWriteOps {
public:
    OpenWatch() { m_pPrevious = Install(this); }
    ~OpenWatch() override { Install(m_pPrevious); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    HANDLE OpenExisting(LPCSTR pszPath) override
    {
        ++opens;
        return CFileWriteOps::OpenExisting(pszPath);
    }

    int opens = 0;

private:
    CFileWriteOps* m_pPrevious = nullptr;
};

class RecoveryKeyTest : public FrameTest {
protected:
    void SetUp() override
    {
        CreateDirectoryTree(RecoveryFolder().c_str());
        FrameTest::SetUp();
    }
    // The idle updates of the program's loop, until they want no more.
    void Idle()
    {
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    }
};

} // namespace

// A key's edit is in the recovery file when its handler returns; the disk's
// wait for it comes after the key's paint, once the program is idle.
TEST_F(RecoveryKeyTest, AKeysRecordIsFlushedAfterItsPaintWhenTheProgramIsIdle)
{
    AddTopics({"第一", "第二"});
    testing_support::PumpMessages();
    Idle();
    const std::string path = View().GetRecoveryPath().GetString();
    const size_t before = testing_support::ReadFileBytes(path).size();
    ASSERT_GT(before, 0u);
    FlushWatch watch(View().m_hWnd);
    View().PostMessage(WM_KEYDOWN, VK_INSERT, 1);
    testing_support::PumpMessages();
    EXPECT_GT(testing_support::ReadFileBytes(path).size(), before) << "the record is in the file";
    EXPECT_EQ(watch.paints.Count(View().m_hWnd), 1);
    EXPECT_TRUE(watch.paintsAtFlush.empty()) << "flushed before the paint";
    Idle();
    EXPECT_EQ(watch.paintsAtFlush, std::vector<long>{1});
}

// Keys and the idle flushes after them write through the handle the first
// record opened: opening the file is not part of a key. The file restores
// the map as it is, and goes when the map's tab is closed and its changes
// given up.
TEST_F(RecoveryKeyTest, TheRecoveryFileIsOpenedOnceForTheRecordsOfManyKeys)
{
    frame->SendMessage(WM_COMMAND, ID_TAB_NEW_DRAFT, 0);
    AddTopics({"第一"});
    testing_support::PumpMessages();
    Idle();
    const std::string path = View().GetRecoveryPath().GetString();
    OpenWatch watch;
    for (int i = 0; i < 4; ++i) {
        View().PostMessage(WM_KEYDOWN, VK_INSERT, 1);
        testing_support::PumpMessages();
        Idle();
    }
    EXPECT_LE(watch.opens, 1);
    CMapView recovered;
    ASSERT_TRUE(LoadRecoveryCopy(recovered, path));
    EXPECT_EQ(Outline(recovered), Outline(View()));
    // the tab closed, 否 to the save question
    dialogs.answers = {IDNO};
    frame->SendMessage(WM_COMMAND, ID_TAB_CLOSE, 0);
    testing_support::PumpMessages();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(FileExists(path)) << "the file held open for the records is deleted with its map";
}
