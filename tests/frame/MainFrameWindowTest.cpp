// The main frame driven in-process through its commands and messages: the
// first map, save, close, reopen, the save question, failed saves, the
// importers and exporters.
#include "FrameFixture.h"

#include "canvas/MapMessages.h"
#include "framework/CCmdUI.h"

using namespace frame_test;

namespace {

// Records what an update handler decided.
class StateProbe : public CCmdUI {
public:
    // Stores 1 or 0 so a test can tell the handler's decision apart from the untouched -1, and
    // marks m_bEnableChanged, the base class's flag that Enable was called.
    void Enable(BOOL bOn) override
    {
        enabled = bOn ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }
    // -1 means the handler never called Enable (or SetCheck), which is not the same as disabled
    // (0).
    int enabled = -1;
    int checked = -1;
};

// Runs the frame's update handling for one command through a probe carrying its id, and returns 1
// (enabled), 0 (disabled) or -1 when no handler called Enable.
int EnabledState(CMainFrame* frame, UINT nId)
{
    StateProbe probe;
    probe.m_nID = nId;
    probe.DoUpdate(frame, TRUE);
    return probe.enabled;
}

} // namespace

TEST_F(FrameTest, StartsWithAnUntitledNewMapAndItsBars)
{
    EXPECT_EQ(frame->GetViewCount(), 1);
    EXPECT_STREQ(TabLabel(), "未命名");
    EXPECT_STREQ(TabTooltip(), "文件尚未命名");
    EXPECT_EQ(Topics(), std::vector<std::string>{"我的思维导图"});
    EXPECT_FALSE(frame->IsMapChanged(&View()));
    EXPECT_TRUE(frame->GetCaptionBar().IsVisible());
    EXPECT_FALSE(frame->GetCommandBar().IsVisible());
    // The frame has no system caption of its own, even though its caption bar is visible.
    EXPECT_EQ(frame->GetStyle() & WS_CAPTION, 0u);
    EXPECT_STREQ(frame->GetRecoveryDir(), RecoveryFolder().c_str());
    // The first map claims its recovery file in the folder at once.
    EXPECT_TRUE(FileExists(View().GetRecoveryPath().GetString()));
    EXPECT_TRUE(dialogs.asked.empty());
}

// New, three topics typed through the editor, save to a chosen path, close,
// reopen from the recent list.
TEST_F(FrameTest, SavesClosesAndReopensFromTheRecentList)
{
    TypeTopics({"甲", "乙 二", "丙"});
    EXPECT_TRUE(frame->IsMapChanged(&View()));
    const std::string path = dir.File("三个主题.qlmr");
    dialogs.paths.push_back(path);
    Command(ID_FILE_SAVE_MAP);
    // Exactly one file dialog opens, a save dialog. Its default name is the root topic's text
    // "我的思维导图" plus ".qlmr".
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_FALSE(dialogs.dialogs[0].bOpen);
    EXPECT_EQ(dialogs.dialogs[0].defaultName, "我的思维导图.qlmr");
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(frame->IsMapChanged(&View()));
    EXPECT_STREQ(TabLabel(), "三个主题.qlmr");
    EXPECT_STREQ(TabTooltip(), path.c_str());
    // The saved path becomes recent entry 0, which ID_FILE_MRU_FILE1 opens further down.
    EXPECT_STREQ(app->GetRecentFile(0), path.c_str());

    Command(ID_FILE_CLOSE_MAP);
    EXPECT_TRUE(dialogs.asked.empty()) << "an unchanged map is closed without a question";
    // Closing leaves a fresh untitled map holding only the root topic, not an empty frame.
    EXPECT_EQ(Topics(), std::vector<std::string>{"我的思维导图"});
    EXPECT_TRUE(View().GetFilePath().IsEmpty());
    EXPECT_STREQ(TabLabel(), "未命名");

    Command(ID_FILE_MRU_FILE1);
    EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "甲", "乙 二", "丙"}));
    EXPECT_STREQ(View().GetFilePath(), path.c_str());
    EXPECT_STREQ(TabLabel(), "三个主题.qlmr");
    EXPECT_FALSE(frame->IsMapChanged(&View()));
}

TEST_F(FrameTest, UndoAndRedoFollowTheHistory)
{
    // Each row is a command and the Undo and Redo states expected after it. Row 0 has no command
    // and checks the start. For example, two inserts give 3 topics, two undos go back to 1, and a
    // third undo changes nothing with Undo still disabled.
    struct Step {
        UINT nCommand;
        int undo, redo;
    } const steps[] = {
        {0, 0, 0},
        {ID_INSERT_CHILD_TOPIC, 1, 0},
        {ID_INSERT_CHILD_TOPIC, 1, 0},
        {ID_EDIT_UNDO_MAP, 1, 1},
        {ID_EDIT_UNDO_MAP, 0, 1},
        {ID_EDIT_UNDO_MAP, 0, 1}, // nothing left to undo
        {ID_EDIT_REDO_MAP, 1, 1},
        {ID_EDIT_REDO_MAP, 1, 0},
        {ID_EDIT_REDO_MAP, 1, 0},
    };
    // Topic counts expected after each row of steps, index for index.
    size_t expectedTopics[] = {1, 2, 3, 2, 1, 1, 2, 3, 3};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // A zero command only checks the states before anything is done.
        if (steps[i].nCommand != 0)
            Command(steps[i].nCommand);
        SCOPED_TRACE(i);
        EXPECT_EQ(EnabledState(frame, ID_EDIT_UNDO_MAP), steps[i].undo);
        EXPECT_EQ(EnabledState(frame, ID_EDIT_REDO_MAP), steps[i].redo);
        EXPECT_EQ(Topics().size(), expectedTopics[i]);
    }
}

// The save question on closing a changed map: Yes saves and closes, No
// closes, Cancel keeps everything.
TEST_F(FrameTest, TheSaveQuestionOnCloseDoesWhatWasAnswered)
{
    // Each answer to the save question, with whether a file is written and whether the map is
    // replaced.
    struct Case {
        int answer;
        bool saved, closed;
    } const cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each answer writes to its own file, so FileExists sees only this case's save. IDYES (6),
        // for example, gives answer6.qlmr.
        const std::string path = dir.File(("answer" + std::to_string(c.answer) + ".qlmr").c_str());
        AddTopics({"变化"});
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        dialogs.paths = {path};
        Command(ID_FILE_CLOSE_MAP);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "当前文档未保存，是否保存?");
        EXPECT_EQ(dialogs.asked[0].caption, "提示");
        EXPECT_EQ(dialogs.asked[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(FileExists(path), c.saved);
        EXPECT_EQ(Topics().size(), c.closed ? 1u : 2u);
        EXPECT_EQ(frame->IsMapChanged(&View()), !c.closed);
        // These closes reset the map for the next case. The last one is answered No, so a changed
        // map that Cancel kept is discarded without saving.
        dialogs.paths.clear();
        Command(ID_FILE_CLOSE_MAP);
        dialogs.answers = {IDNO};
        Command(ID_FILE_CLOSE_MAP);
    }
}

// Cancel on the save question stops every command that would replace the map.
TEST_F(FrameTest, CancelOnTheSaveQuestionKeepsTheChangedMap)
{
    // The other file is saved first so the open commands have a real map to open. Its path is
    // queued for any file dialog, yet none may appear.
    const std::string other = dir.File("other.qlmr");
    ASSERT_TRUE(View().SaveMapFile(other.c_str()));
    const std::vector<std::function<void()>> commands = {
        [&] { Command(ID_FILE_CLOSE_MAP); },
        [&] { Command(ID_FILE_NEW_FROM_TEMPLATE); },
        [&] { Command(ID_FILE_IMPORT_MM); },
        [&] { Command(ID_FILE_IMPORT_MMAP); },
        [&] { Command(ID_FILE_IMPORT_MPX); },
        [&] { Bar(PAGE_FILE, 18); }, // tab text
        [&] { frame->SendMessage(WM_OPEN_DOCUMENT_REQUEST, 0, reinterpret_cast<LPARAM>(other.c_str())); },
        [&] { frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(other.c_str())); },
        [&] { frame->SendMessage(WM_CLOSE); },
        [&] { frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, // Alt+F4
    };
    // The topic is added after other.qlmr was written, so the map on screen is changed and the
    // file on disk is not.
    AddTopics({"未保存的主题"});
    // Taken before the loop: every cancelled command must leave this same recovery file in place.
    const CString recovery = View().GetRecoveryPath();
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        dialogs.asked.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {IDCANCEL};
        dialogs.paths = {other};
        commands[i]();
        // WM_CLOSE and SC_CLOSE would destroy the frame if Cancel were ignored. The assertion
        // stops the case before a dead window is used.
        ASSERT_TRUE(::IsWindow(frame->m_hWnd));
        EXPECT_EQ(dialogs.asked.size(), 1u);
        // Cancel must stop the command before any file dialog is shown.
        EXPECT_TRUE(dialogs.dialogs.empty());
        EXPECT_EQ(Topics(), (std::vector<std::string>{"我的思维导图", "未保存的主题"}));
        EXPECT_TRUE(frame->IsMapChanged(&View()));
        EXPECT_TRUE(FileExists(recovery.GetString()));
    }
    dialogs.paths.clear();
}

// Yes with a cancelled save dialog, or a save that fails, does not go on
// to discard the map.
TEST_F(FrameTest, AnAnsweredYesThatDidNotSaveKeepsTheMap)
{
    AddTopics({"留下"});
    // Yes is answered but no path is queued, so the save dialog it brings up yields no file. The
    // close must then stop with the map kept.
    dialogs.answers = {IDYES};
    frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_EQ(Topics().size(), 2u);
}

TEST_F(FrameTest, AFailedSaveShowsWhyAndKeepsTheMapModified)
{
    const std::string path = dir.File("只读.qlmr");
    ASSERT_TRUE(View().SaveMapFile(path.c_str()));
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Reads the whole read-only file, so the end of the test can show the failed save left its
    // bytes untouched.
    const std::string before = [&] {
        std::string text;
        FILE* f = fopen(path.c_str(), "rb");
        for (int c; (c = fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        fclose(f);
        return text;
    }();
    AddTopics({"写不进去"});
    dialogs.paths = {path};
    // IDOK answers the failure message.
    dialogs.answers = {IDOK};
    Command(ID_FILE_SAVE_MAP_AS);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("保存失败：文件是只读的"), std::string::npos)
        << dialogs.asked[0].text;
    EXPECT_NE(dialogs.asked[0].text.find(path), std::string::npos);
    EXPECT_TRUE(frame->IsMapChanged(&View()));
    // The failed save keeps the undo history; Undo stays enabled.
    EXPECT_EQ(EnabledState(frame, ID_EDIT_UNDO_MAP), 1);
    EXPECT_TRUE(View().GetFilePath().IsEmpty()) << "a path that was not written is not the map's";
    EXPECT_STREQ(TabLabel(), "未命名");
    EXPECT_NE(std::string(app->GetRecentFile(0).GetString()), path);
    std::string after;
    FILE* f = fopen(path.c_str(), "rb");
    for (int c; (c = fgetc(f)) != EOF;)
        after += static_cast<char>(c);
    fclose(f);
    EXPECT_EQ(after, before);
}

TEST_F(FrameTest, AMapThatDoesNotReadLeavesNoNameBehind)
{
    const std::string path = dir.File("坏的.qlmr");
    // Text that begins like a tag but is not a map, so reading it fails.
    FILE* f = fopen(path.c_str(), "wb");
    fputs("<Map this is not a map", f);
    fclose(f);
    // IDOK answers the one failure message.
    dialogs.answers = {IDOK};
    frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find(path), std::string::npos);
    EXPECT_TRUE(View().GetFilePath().IsEmpty());
    EXPECT_STREQ(TabLabel(), "未命名");
    // A file that failed to load is not added to the recent list.
    EXPECT_NE(std::string(app->GetRecentFile(0).GetString()), path);
    EXPECT_EQ(Topics(), std::vector<std::string>{"我的思维导图"});
}

// Every kind of change makes the map modified, with one undo step each.
TEST_F(FrameTest, EveryEditIsAChange)
{
    // Each entry is one kind of edit, named for the trace, applied to the selected first branch of
    // the right root.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"cut topic", [&] { Command(ID_EDIT_CUT_TOPIC); }},
        {"cut branch", [&] { Command(ID_EDIT_CUT_BRANCH); }},
        {"text colour", [&] { frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, RGB(1, 2, 3)); }},
        {"branch colour",
         [&] { frame->SendMessage(WM_BAR_APPLY_FORMAT, FORMAT_BRANCH_COLOR, RGB(4, 5, 6)); }},
        {"font face", [&] { frame->SendMessage(WM_APPLY_FORMAT, FORMAT_FONT_FACE, (LPARAM) "黑体"); }},
        {"branch style", [&] { Bar(PAGE_FORMAT, 8); }},
        {"font size", [&] { Bar(PAGE_FORMAT, 6); }},
        {"marker", [&] { Bar(PAGE_MARKERS, 5); }},
        {"collapse", [&] { Command(ID_NAV_COLLAPSE); }},
        {"delete", [&] { Command(ID_EDIT_DELETE_TOPIC); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        AddTopics({"主题"});
        // The selected topic gets a child so that collapse, as the inline comment says, has
        // something to change.
        Command(ID_INSERT_CHILD_TOPIC); // a child, so that collapsing changes something
        View().SelectTopic(View().GetRightRoot()->m_pFirstChild);
        // The history is cleared and refilled with one snapshot of the current map. The map then
        // counts as unchanged, and one edit must bring the history to exactly 2 entries.
        View().ClearHistory();
        View().PushSnapshot();
        ASSERT_FALSE(frame->IsMapChanged(&View()));
        const CString before = View().GetHistory()[0];
        edit.second();
        EXPECT_TRUE(frame->IsMapChanged(&View()));
        EXPECT_EQ(View().GetHistory().GetSize(), 2) << "one undo step per edit";
        // One undo returns to the single snapshot, so Undo must become disabled. This shows the
        // edit added only one step.
        Command(ID_EDIT_UNDO_MAP);
        EXPECT_EQ(EnabledState(frame, ID_EDIT_UNDO_MAP), 0);
        View().SelectTopic(View().GetRightRoot());
        View().DeleteBranch(View().GetRightRoot(), FALSE);
    }
}

// Every interchange format through its menu command: export, then import
// into an untitled map.
TEST_F(FrameTest, ExportsAndImportsEachInterchangeFormat)
{
    // A zero nExport means there is no menu export for that format; its file is written from the
    // file page's bar, item 15 or 16. A zero nImport means the text file is read back through bar
    // item 18.
    struct Format {
        UINT nExport, nImport;
        const char* name;
        const char* exportFilter;
    } const formats[] = {
        {ID_FILE_EXPORT_TEXT, 0, "map.txt", "文本文件 (*.txt)"},
        {ID_FILE_EXPORT_MPX, ID_FILE_IMPORT_MPX, "map.mpx", "MPX 格式文件 (*.mpx)"},
        {0, ID_FILE_IMPORT_MMAP, "map.mmap", "mmap 格式文件 (*.mmap)"},
        {0, ID_FILE_IMPORT_MM, "map.mm", "freemind 格式文件 (*.mm)"},
    };
    AddTopics({"导出", "子"});
    const std::string saved = dir.File("source.qlmr");
    dialogs.paths = {saved};
    Command(ID_FILE_SAVE_MAP);
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string path = dir.File(format.name);
        dialogs.paths = {path};
        dialogs.dialogs.clear();
        // Three ways to export: the menu command, or one of two bar items depending on the format.
        if (format.nExport != 0)
            Command(format.nExport);
        else if (format.nImport == ID_FILE_IMPORT_MMAP)
            Bar(PAGE_FILE, 15);
        else
            Bar(PAGE_FILE, 16);
        ASSERT_EQ(dialogs.dialogs.size(), 1u);
        // The single dialog must offer the format's own filter text.
        EXPECT_EQ(dialogs.dialogs[0].filter, format.exportFilter);
        EXPECT_TRUE(FileExists(path));
    }
    // The second pass imports each file the first pass wrote, each into a new untitled map.
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        dialogs.paths = {dir.File(format.name)};
        if (format.nImport != 0)
            Command(format.nImport);
        else
            Bar(PAGE_FILE, 18); // tab text reads the outline export
        EXPECT_TRUE(View().GetFilePath().IsEmpty()) << "an imported map is untitled";
        EXPECT_STREQ(TabLabel(), "未命名");
        // An imported map starts unchanged, even though it has no file.
        EXPECT_FALSE(frame->IsMapChanged(&View()));
        const std::vector<std::string> topics = Topics();
        EXPECT_NE(std::find(topics.begin(), topics.end(), "导出"), topics.end());
        EXPECT_NE(std::find(topics.begin(), topics.end(), "子"), topics.end());
    }
}

// The image export appends the chosen type's extension unless it was typed.
TEST(FramePaths, AnExtensionIsAddedOnlyWhenMissing)
{
    // The match is case-insensitive: "map.JPG" keeps its name. A different extension is not
    // replaced: "map.png" with ".jpg" becomes "map.png.jpg".
    struct Case {
        const char *path, *ext, *expected;
    } const cases[] = {
        {"C:\\a\\map", ".jpg", "C:\\a\\map.jpg"},
        {"C:\\a\\map.jpg", ".jpg", "C:\\a\\map.jpg"},
        {"C:\\a\\map.JPG", ".jpg", "C:\\a\\map.JPG"},
        {"C:\\a\\map.png", ".jpg", "C:\\a\\map.png.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CMapView::WithExtension(c.path, c.ext), c.expected) << c.path;
}

TEST_F(FrameTest, TheImageAndPdfExportsNameTheFileOnce)
{
    // type is the chosen filter index. 0 sends the case to the PDF export, and the others to the
    // image export.
    struct Case {
        DWORD type;
        const char *typed, *written;
    } const cases[] = {{1, "图", "图.jpg"},          {1, "图.jpg", "图.jpg"},     {2, "图.png", "图.png"},
                       {3, "动图", "动图.gif"},      {4, "位图.bmp", "位图.bmp"}, {0, "文档", "文档.pdf"},
                       {0, "文档2.pdf", "文档2.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        dialogs.paths = {dir.File(c.typed)};
        dialogs.filterIndex = c.type;
        Command(c.type == 0 ? ID_FILE_EXPORT_PDF : ID_FILE_EXPORT_IMAGE);
        EXPECT_TRUE(FileExists(dir.File(c.written)));
        // Guards against a doubled extension: typing "图.jpg" must not also produce "图.jpg.jpg".
        EXPECT_FALSE(FileExists(dir.File(c.written) + strrchr(c.written, '.')));
    }
    // No export case may ask the user anything.
    EXPECT_TRUE(dialogs.asked.empty());
}

// The note and notebook texts follow the map after every load and close.
TEST_F(FrameTest, ThePanelsFollowTheMapOnScreen)
{
    // What the panels hold goes into the file when the map is saved.
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>("<p>第一张图的注释</p>"));
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>("第一本笔记"));
    const std::string first = dir.File("first.qlmr");
    dialogs.paths = {first};
    Command(ID_FILE_SAVE_MAP);
    Command(ID_FILE_CLOSE_MAP);
    // Closing the map clears both panels.
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    EXPECT_STREQ(frame->GetNotebookPanelText(), "");
    // Reopening the saved file refills both panels with what was saved.
    frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(first.c_str()));
    EXPECT_NE(CString(frame->GetNotePanelHtml()).Find("第一张图的注释"), -1);
    EXPECT_STREQ(frame->GetNotebookPanelText(), "第一本笔记");
    // What the view stores back from the panel is the loaded map's note.
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 1, 2);
    EXPECT_NE(View().GetNoteHtml().Find("第一张图的注释"), -1);
}

TEST_F(FrameTest, LoadedMapsMoveTheNextCustomMarkerPastTheirs)
{
    AddTopics({"有标记"});
    // The topic is given a custom marker numbered 1030.
    View().GetSelectedTopic()->m_icon.m_nValue = 1030;
    View().GetSelectedTopic()->m_icon.m_nFlag = 1;
    const std::string path = dir.File("markers.qlmr");
    dialogs.paths = {path};
    Command(ID_FILE_SAVE_MAP);
    // Saving alone leaves the next marker id where it started, at 1024.
    EXPECT_EQ(frame->GetCustomMarkers().GetNextId(), 1024);
    frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // Loading the file moves the next id one past the highest it holds: 1030 + 1 = 1031.
    EXPECT_EQ(frame->GetCustomMarkers().GetNextId(), 1031);
}
