// What reaches the recovery file: an opened map's checkpoint, keys, undos
// and redos on a large map, the edits of a process that was killed, and
// when the disk is made to wait for a key's record.
#include "StartupFixture.h"
#include "UserInput.h"
#include "document/CMapSnapshot.h"
#include "document/FileFaults.h"
#include "frame/CNotePanel.h"
#include "tests/frame/ChildProgram.h"

#include <fstream>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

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

// A child's map outline, left beside the recovery file for the test that
// kills it.
void WriteOutline(const std::string& folder, CMapView& map)
{
    std::ofstream outline(folder + "\\outline.txt");
    for (const std::string& line : Outline(map))
        outline << line << "\n";
}

// The outline a killed child left, taken away.
std::vector<std::string> TakeOutline(const std::string& folder)
{
    std::vector<std::string> lines;
    {
        std::ifstream outline(folder + "\\outline.txt");
        for (std::string line; std::getline(outline, line);)
            lines.push_back(line);
    }
    ::DeleteFileA((folder + "\\outline.txt").c_str());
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
        testing_support::PressKey(View().m_hWnd, vk,
                                  ctrl ? testing_support::KEY_CTRL : testing_support::KEY_SENT);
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
    testing_support::PressKey(view.m_hWnd, vk, bCtrl ? testing_support::KEY_CTRL : testing_support::KEY_SENT);
    testing_support::PumpMessages();
}

// The map's undo state as its text, and the map as a snapshot written now.
std::string UndoStateText(CMapView& view)
{
    return view.GetHistory().Current().SnapshotText();
}
std::string SnapshotNow(CMapView& view)
{
    return CMapSnapshot::Lines(view).SnapshotText();
}

} // namespace

// While the program waits for input the lines of an opened map's undo
// state get room to grow, so that the first topic added moves none of them
// (on a large map that is megabytes of fresh memory while the user waits;
// FrameKeyBench times that first press). The undo state then holds the map
// with the new topic.
TEST_F(StartupTest, TheFirstTopicAddedAfterAnOpenIsInTheUndoState)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const CMapTextLines::Lines& lines = View().GetHistory().Current()[CMapTextLines::RIGHT_TREE];
    const size_t count = lines.size();
    View().SelectTopic(View().GetRightRoot());
    PressOn(View(), VK_INSERT);
    ASSERT_EQ(lines.size(), count + 1);
    EXPECT_EQ(UndoStateText(View()), SnapshotNow(View()));
}

// After an undo the trees' index is made again while the program waits; on
// a large map a key that comes meanwhile stops the walk over the trees, and
// the walk goes on after it. An edit takes it on to its end first: its
// step holds the map, and the recovery file restores the map.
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
            PressOn(View(), VK_INSERT);
            EXPECT_EQ(UndoStateText(View()), SnapshotNow(View())) << "the step holds the map";
            CMapView recovered;
            ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
            EXPECT_EQ(Outline(recovered), Outline(View()));
        }
        // The program's loop: any message stops the walk again (the map's
        // blink ticks come from a thread of their own at any moment), and
        // the loop goes back to its idle work after it.
        EXPECT_TRUE(user_input::WaitUntil([&] {
            user_input::RunLoop(*app);
            return View().IsSnapshotIndexCurrent();
        })) << "the walk went on to its end";
        View().SelectTopic(View().GetRightRoot());
    }
}

// Another program that holds the recovery file open a moment (a backup, a
// viewer) as a key's edit replaces it makes that write fail; the program
// writes the file again once its loop is idle, and the file then restores
// the edited map.
TEST_F(StartupTest, AnEditWhoseRecoveryWriteFailedReachesTheFileOnceIdle)
{
    const std::string path = dir.File("计划.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteMap(path, {"第一个分支"}));
    StartProgram(("\"" + path + "\"").c_str());
    app->OnIdle(0);
    const std::string recovery = View().GetRecoveryPath().GetString();
    frame->SetForegroundWindow();
    View().SetFocus();
    View().SelectTopic(View().GetRightRoot());
    const size_t topics = Outline(View()).size();
    HANDLE hReader = ::CreateFileA(recovery.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hReader, INVALID_HANDLE_VALUE);
    const bool typed = user_input::Key(*app, VK_INSERT);
    ::CloseHandle(hReader);
    ASSERT_TRUE(typed);
    ASSERT_EQ(Outline(View()).size(), topics + 1) << "the key added a topic";
    // (a try made while the file was still held puts the next one off a while)
    bool restored = false;
    for (int i = 0; i < 200 && !restored; ++i) {
        user_input::RunLoop(*app);
        CMapView recovered;
        restored = LoadRecoveryCopy(recovered, recovery) && Outline(recovered) == Outline(View());
        if (!restored)
            ::Sleep(25);
    }
    EXPECT_TRUE(restored) << "the recovery file restores the edited map";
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

namespace {

// A click on the middle of the map, where a map just opened shows its
// central topic, and Insert's key going down, as the mouse and the
// keyboard give them.
std::vector<INPUT> ClickCentreAndInsert(CMainFrame& frame)
{
    frame.SetForegroundWindow();
    CMapView& view = *frame.GetActiveMapView();
    CRect client;
    view.GetClientRect(&client);
    CPoint centre = client.CenterPoint();
    view.ClientToScreen(&centre);
    return {user_input::MouseEvent(centre, 0), user_input::MouseEvent(centre, MOUSEEVENTF_LEFTDOWN),
            user_input::MouseEvent(centre, MOUSEEVENTF_LEFTUP), user_input::KeyEvent(VK_INSERT, false)};
}

} // namespace

// An opened map's first undo state is made once the window is idle, in
// slices that stop when the user waits. The first key after the open,
// typed before the loop was idle, while it stood between two slices or
// after it was done, adds its topic in one step; Ctrl+Z brings back the
// map as it was opened, and the recovery file holds nothing before the key
// and the edited map after it.
TEST_F(StartupTest, TheFirstEditAfterAnOpenUndoesToTheOpenedMap)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path, 200));
    enum class Idle { None, StoppedByTheKey, Done };
    for (Idle idle : {Idle::None, Idle::StoppedByTheKey, Idle::Done}) {
        SCOPED_TRACE(static_cast<int>(idle));
        StartProgram(("\"" + path + "\"").c_str());
        const std::string opened = SnapshotNow(View());
        const std::vector<std::string> outline = Outline(View());
        const std::string recovery = View().GetRecoveryPath().GetString();
        EXPECT_TRUE(testing_support::ReadFileBytes(recovery).empty()) << "nothing to recover after the open";
        if (idle == Idle::Done)
            app->OnIdle(0);
        std::vector<INPUT> first = ClickCentreAndInsert(*frame);
        ASSERT_EQ(::SendInput(static_cast<UINT>(first.size()), first.data(), sizeof(INPUT)), first.size());
        if (idle == Idle::StoppedByTheKey) {
            // the loop goes idle with the input waiting, not yet taken
            bool waiting = false;
            for (int i = 0; i < 250 && !waiting; ++i) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_INPUT);
                waiting = HIWORD(::GetQueueStatus(QS_INPUT)) != 0;
            }
            ASSERT_TRUE(waiting);
            app->OnIdle(0);
        }
        ASSERT_TRUE(user_input::SendAndRun(*app, {user_input::KeyEvent(VK_INSERT, true)}));
        ASSERT_EQ(Outline(View()).size(), outline.size() + 1) << "the key added a topic";
        EXPECT_EQ(View().GetHistory().GetSize(), 2);
        EXPECT_EQ(UndoStateText(View()), SnapshotNow(View()));
        CMapView recovered;
        ASSERT_TRUE(LoadRecoveryCopy(recovered, recovery));
        EXPECT_EQ(Outline(recovered), Outline(View()));
        ASSERT_TRUE(user_input::Key(*app, 'Z', true));
        EXPECT_EQ(SnapshotNow(View()), opened);
        EXPECT_EQ(Outline(View()), outline);
        StopProgram();
    }
}

// Saved and closed right after the open, before the loop was ever idle.
TEST_F(StartupTest, AMapSavedOrClosedRightAfterItsOpenIsTheOpenedMap)
{
    const std::string path = dir.File("大图.qlmr");
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(path, 200));
    StartProgram(("\"" + path + "\"").c_str());
    const std::string opened = SnapshotNow(View());
    frame->SetForegroundWindow();
    View().SetFocus();
    ASSERT_TRUE(user_input::Key(*app, 'S', true));
    EXPECT_TRUE(dialogs.asked.empty()) << "an unchanged map saves without a question";
    EXPECT_FALSE(View().IsModified());
    EXPECT_EQ(UndoStateText(View()), opened);
    CMapView saved;
    saved.ResetMap();
    ASSERT_TRUE(saved.LoadMapFile(path.c_str()));
    EXPECT_EQ(Outline(saved), Outline(View()));
    StopProgram();

    StartProgram(("\"" + path + "\"").c_str());
    const std::string recovery = View().GetRecoveryPath().GetString();
    Command(ID_FILE_CLOSE_MAP);
    EXPECT_TRUE(dialogs.asked.empty()) << "an unchanged map closes without a question";
    EXPECT_EQ(Topics().size(), 1u) << "a new map";
    EXPECT_FALSE(View().CanUndo());
    EXPECT_TRUE(testing_support::ReadFileBytes(recovery).empty());
}

// ---- A real process that is killed with unsaved edits.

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
    // The pause: until the note is stored in the map, a moment after the
    // last key; the recovery file takes each edit of the map before the
    // edit returns.
    const CMapView& view = *pFrame->GetActiveMapView();
    ASSERT_TRUE(
        user_input::WaitUntil([&] { return view.GetNoteHtml().Find("Typed before the crash") != -1; }));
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
    WriteOutline(child.Folder(), view);
    child.ReadyAndWait();
}

// Run by the tests below: the large map of the recovery folder opened, and,
// with QUILLMERE_TEST_KEY set, a topic added with the keyboard before the
// loop was ever idle; the map's outline goes beside it. Killed before any
// idle work.
TEST(RecoveryChild, DISABLED_OpensAMapAndHangs)
{
    ChildProgram child;
    CMainFrame* pFrame = child.Start();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->OpenMapFile((child.Folder() + "\\大图.qlmr").c_str()));
    CMapView& view = *pFrame->GetActiveMapView();
    if (::GetEnvironmentVariableA("QUILLMERE_TEST_KEY", nullptr, 0) != 0) {
        std::vector<INPUT> first = ClickCentreAndInsert(*pFrame);
        first.push_back(user_input::KeyEvent(VK_INSERT, true));
        ASSERT_TRUE(user_input::SendAndRun(child.App(), first));
    }
    WriteOutline(child.Folder(), view);
    child.ReadyAndHang();
}

// Killed right after it opened a map, and right after the first key on it:
// the next start offers nothing, or the map with the key's topic.
TEST_F(StartupTest, AProcessKilledRightAfterAnOpenOrItsFirstKeyLeavesWhatItShowed)
{
    ASSERT_NO_FATAL_FAILURE(WriteLargeMap(RecoveryFolder() + "\\大图.qlmr", 200));
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "after the first key" : "after the open");
        ::SetEnvironmentVariableA("QUILLMERE_TEST_KEY", key ? "1" : nullptr);
        ASSERT_NO_FATAL_FAILURE(
            RunAndKillChild(RecoveryFolder(), "RecoveryChild.DISABLED_OpensAMapAndHangs"));
        ::SetEnvironmentVariableA("QUILLMERE_TEST_KEY", nullptr);
        const std::vector<std::string> expected = TakeOutline(RecoveryFolder());
        ASSERT_EQ(expected.size(), key ? 10203u : 10202u) << "the child's map";
        dialogs.asked.clear();
        dialogs.answers = {IDYES};
        StartProgram("");
        if (!key) {
            EXPECT_TRUE(dialogs.asked.empty()) << "an unchanged map leaves nothing to offer";
            EXPECT_EQ(Topics().size(), 1u) << "a new map";
        } else {
            ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
            EXPECT_EQ(Outline(View()), expected);
        }
        StopProgram();
    }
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
    const std::vector<std::string> expected = TakeOutline(RecoveryFolder());
    ASSERT_EQ(expected.size(), 4u) << "the centre twice, a topic and the one added after the undo";
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
    EXPECT_EQ(dialogs.asked[0].owner, frame->m_hWnd) << "the question holds the frame until it is answered";
    ASSERT_EQ(frame->GetViewCount(), 1);
    EXPECT_EQ(Outline(View()), expected);
}

namespace {

// The program's disk operations as they are; each flush notes whether the
// window still waited to be painted then.
class FlushWatch : public CFileWriteOps {
public:
    explicit FlushWatch(HWND hWnd) : m_hWnd(hWnd) { m_pPrevious = Install(this); }
    ~FlushWatch() override { Install(m_pPrevious); }
    FlushWatch(const FlushWatch&) = delete;
    FlushWatch& operator=(const FlushWatch&) = delete;

    BOOL Flush(HANDLE hFile) override
    {
        waitingAtFlush.push_back(::GetUpdateRect(m_hWnd, nullptr, FALSE) != FALSE);
        return CFileWriteOps::Flush(hFile);
    }

    std::vector<bool> waitingAtFlush;

private:
    HWND m_hWnd;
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
    EXPECT_FALSE(::GetUpdateRect(View().m_hWnd, nullptr, FALSE)) << "the key's paint is done";
    EXPECT_TRUE(watch.waitingAtFlush.empty()) << "flushed before the paint";
    Idle();
    EXPECT_EQ(watch.waitingAtFlush, std::vector<bool>{false}) << "one flush, after the paint";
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
