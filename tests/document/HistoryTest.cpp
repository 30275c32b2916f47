// The undo history: enabled states, position and "modified" after edits,
// undos and redos; the recovery file written after every snapshot.
#include "FileFaults.h"
#include "MapFormatSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One edit as the canvas makes it: change the model, then push a snapshot.
void Edit(CMapBase& map)
{
    map.AppendChild(map.GetRightRoot(), "步骤", 0, FALSE);
    map.PushSnapshot();
}

int ChildCount(const CMapBase& map)
{
    return static_cast<int>(ChildTexts(map.GetRightRoot()).size());
}

// A map whose recovery file goes into a temporary folder.
class HistoryRecoveringMap : public PaneMap {
public:
    explicit HistoryRecoveringMap(const TempDir& dir)
    {
        CMapBase::SetRecoveryFolder(dir.path().c_str());
        SetRecoveryName("\\f1234567890.qxx");
    }
};

struct HistoryCase {
    const char* steps; // E edit, U undo, R redo
    bool canUndo, canRedo;
    int position;
    bool modified;
    int snapshots;
    int shownEdits; // how many edits the shown state holds
};

// The one picture on the map, or null.
CMapPicture* OnlyPicture(const CMapBase& map)
{
    CMapPicture* found = nullptr;
    map.GetPictureIndex().ForEachEntry(
        [&](CMapNode* object, CLayoutRecord*) { found = static_cast<CMapPicture*>(object); });
    return map.GetPictureIndex().GetCount() == 1 ? found : nullptr;
}

} // namespace

TEST(HistoryTest, StatesAfterEditsUndosAndRedos)
{
    const HistoryCase cases[] = {
        {"", false, false, 0, false, 1, 0},
        {"R", false, false, 0, false, 1, 0},
        {"U", false, false, 0, false, 1, 0},
        {"E", true, false, 0, true, 2, 1},
        {"EU", false, true, 1, true, 2, 0},
        {"EUR", true, false, 0, true, 2, 1},
        {"EURR", true, false, 0, true, 2, 1},
        {"EEU", true, true, 1, true, 3, 1},
        {"EEUUU", false, true, 2, true, 3, 0},
        {"EEUUR", true, true, 1, true, 3, 1},
        // a new edit drops the undone snapshots
        {"EUE", true, false, 0, true, 2, 1},
        {"EUEU", false, true, 1, true, 2, 0},
        {"EEUUE", true, false, 0, true, 2, 1},
        {"EEEUUEU", true, true, 1, true, 3, 1},
    };
    for (const HistoryCase& c : cases) {
        PaneMap map;
        for (const char* step = c.steps; *step != '\0'; ++step) {
            if (*step == 'E')
                Edit(map);
            else if (*step == 'U')
                map.Undo();
            else
                map.Redo();
        }
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(map.CanUndo(), c.canUndo);
        EXPECT_EQ(map.CanRedo(), c.canRedo);
        EXPECT_EQ(map.GetHistoryPos(), c.position);
        EXPECT_EQ(map.IsModified(), c.modified);
        EXPECT_EQ(map.GetHistory().GetSize(), c.snapshots);
        EXPECT_EQ(ChildCount(map), c.shownEdits);
    }
}

TEST(HistoryTest, UndoingTwiceKeepsThePicture)
{
    PaneMap map;
    AddPictureBytes(map, 10, 20, "PNG", {0x89, 0x50});
    map.ClearHistory();
    map.PushSnapshot();
    Edit(map);
    Edit(map);
    for (int undo = 1; undo <= 2; ++undo) {
        ASSERT_TRUE(map.Undo());
        SCOPED_TRACE(undo);
        EXPECT_EQ(ChildCount(map), 2 - undo);
        const std::string described = DescribeMap(map);
        EXPECT_NE(described.find("picture PNG 10,20 8950"), std::string::npos) << described;
    }
}

// A picture, its slot and its archive entry hold one decoded image; the slot
// keeps it when the picture is deleted, and an undo brings the picture back
// with that same image.
TEST(HistoryTest, APictureSharesOneImageWithItsSlotAndOutlivesItsDeletion)
{
    PaneMap map;
    const std::vector<BYTE> file = BmpFile(5, 3);
    CMapPicture* picture = map.AddPictureFromData(10, 20, const_cast<BYTE*>(file.data()),
                                                  static_cast<DWORD>(file.size()), "BMP");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->m_nSlot, 0);
    CMapPictureSlot& slot = map.GetPictureSlots()[0];
    ASSERT_TRUE(picture->m_image->IsValid()) << picture->m_image->GetLastError();
    EXPECT_TRUE(picture->m_image.Shares(slot.m_image));
    const CRasterImage* decoded = &picture->m_image.Get();

    map.ClearHistory();
    map.PushSnapshot();
    const CPictureArchive::Entry* entry = map.GetPictureArchive().Find(picture->m_nArchiveKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->image.Shares(slot.m_image));

    map.DeletePicture(picture, FALSE);
    map.PushSnapshot();
    EXPECT_EQ(OnlyPicture(map), nullptr);
    EXPECT_FALSE(slot.m_bInUse);
    EXPECT_EQ(&slot.m_image.Get(), decoded);
    EXPECT_EQ(slot.m_image->GetWidth(), 5u);
    EXPECT_EQ(slot.m_image->GetHeight(), 3u);

    for (const char* step : {"undo", "redo", "undo"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(std::string(step) == "undo" ? map.Undo() : map.Redo());
        CMapPicture* shown = OnlyPicture(map);
        if (std::string(step) == "redo") {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->m_nXRef, 10);
        EXPECT_EQ(shown->m_nYRef, 20);
        EXPECT_EQ(&shown->m_image.Get(), decoded);
        EXPECT_TRUE(shown->m_image.Shares(map.GetPictureSlots()[shown->m_nSlot].m_image));
        EXPECT_EQ(shown->m_image->GetWidth(), 5u);
    }
}

TEST(HistoryTest, ClearingAfterASaveStartsAnUnmodifiedHistory)
{
    PaneMap map;
    AddPictureBytes(map, 0, 0, "PNG", {1});
    Edit(map);
    map.DeleteAllPictures(FALSE);
    AddPictureBytes(map, 0, 0, "GIF", {2});
    Edit(map);
    map.Undo();
    EXPECT_EQ(map.GetPictureArchive().GetCount(), 2u);

    map.ClearHistory();
    EXPECT_EQ(map.GetHistory().GetSize(), 0);
    map.PushSnapshot();
    EXPECT_FALSE(map.CanUndo());
    EXPECT_FALSE(map.CanRedo());
    EXPECT_FALSE(map.IsModified());
    // Only the picture on the map can still be named.
    EXPECT_EQ(map.GetPictureArchive().GetCount(), 1u);
}

TEST(HistoryTest, RecoveryFileHoldsTheNewestState)
{
    TempDir dir;
    HistoryRecoveringMap map(dir);
    EXPECT_TRUE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty()) << "a new map writes none";

    std::string newest;
    for (char step : std::string("EEUERUUE")) {
        if (step == 'E') {
            Edit(map);
            newest = DescribeMap(map);
        } else if (step == 'U') {
            map.Undo();
        } else {
            map.Redo();
        }
        SCOPED_TRACE(step);
        EXPECT_EQ(RecoveredDescription(map), newest);
    }
}

// A map just opened, saved or emptied is its file (or nothing): no
// checkpoint is written for it, and the window's file is left empty until
// the first edit; the history tells modified and unmodified apart as ever.
TEST(HistoryTest, AFirstStateWritesNoCheckpointUntilTheFirstEdit)
{
    TempDir dir;
    HistoryRecoveringMap map(dir);
    Edit(map);
    ASSERT_FALSE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty());
    map.ClearHistory();
    map.PushSnapshot();
    EXPECT_NE(::GetFileAttributesA(map.GetRecoveryPath()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty()) << "the old edits' record is gone";
    EXPECT_FALSE(map.IsModified());
    EXPECT_FALSE(map.CanUndo());

    Edit(map);
    EXPECT_TRUE(map.IsModified());
    EXPECT_TRUE(map.CanUndo());
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
    Edit(map);
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
    ASSERT_TRUE(map.Undo());
    ASSERT_TRUE(map.Undo());
    EXPECT_FALSE(map.CanUndo());
    EXPECT_TRUE(map.CanRedo());
}

// The checkpoint of a first state written ahead (while the program is idle)
// leaves the recovery file empty, with nothing to recover; the first edit
// then writes its record alone, and the file restores every state after it.
// A new first state drops what was written ahead, file and all.
TEST(HistoryTest, ACheckpointWrittenAheadLeavesTheFirstEditItsRecordAlone)
{
    TempDir dir;
    HistoryRecoveringMap map(dir);
    for (int i = 0; i < 200; ++i)
        map.AppendChild(map.GetRightRoot(), "一个相当长的主题文字", 0, FALSE);
    map.ClearHistory();
    map.PushSnapshot();
    map.PrepareRecoveryCheckpoint();
    EXPECT_TRUE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty()) << "nothing to recover yet";
    ULONGLONG written = 0;
    {
        FailingWriteOps counting(FailingWriteOps::AtNothing, 0);
        Edit(map);
        for (DWORD n : counting.Writes())
            written += n;
    }
    const size_t file = ReadFileBytes(map.GetRecoveryPath().GetString()).size();
    EXPECT_GT(file, 8000u) << "the checkpoint is in place";
    EXPECT_LT(written, 400u) << "the first edit wrote " << written << " bytes";
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
    Edit(map);
    ASSERT_TRUE(map.Undo());
    Edit(map);
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));

    // a save: the next first state, its checkpoint written ahead, then another
    map.ClearHistory();
    map.PushSnapshot();
    map.PrepareRecoveryCheckpoint();
    map.ClearHistory();
    map.PushSnapshot();
    EXPECT_TRUE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty());
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(dir.File("qlm*.tmp").c_str(), &found);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "the dropped checkpoint's file is gone";
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    Edit(map);
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
}

// After a checkpoint written ahead, the file restores the map after every
// edit, whatever undos and redos came between, also in a map with a marker
// of its own, whose every step writes the map's file form.
TEST(HistoryTest, TheFileRestoresEveryEditAfterACheckpointWrittenAhead)
{
    enum Step { EDIT, UNDO, REDO };
    const std::vector<Step> sequences[] = {
        {EDIT, EDIT},
        {EDIT, UNDO, EDIT},
        {EDIT, UNDO, REDO, EDIT},
        {EDIT, EDIT, UNDO, UNDO, REDO, EDIT},
    };
    for (const bool customMarker : {false, true}) {
        for (const std::vector<Step>& steps : sequences) {
            SCOPED_TRACE(testing::Message()
                         << (customMarker ? "custom marker, " : "") << steps.size() << " steps");
            TempDir dir;
            HistoryRecoveringMap map(dir);
            for (int i = 0; i < 50; ++i)
                map.AppendChild(map.GetRightRoot(), "一个相当长的主题文字", 0, FALSE);
            if (customMarker) {
                CMapTreeNode* marked = map.GetRightRoot()->m_pFirstChild;
                marked->m_icon.m_nFlag = 1;
                marked->m_icon.m_nValue = 1024;
            }
            map.ClearHistory();
            map.PushSnapshot();
            map.PrepareRecoveryCheckpoint();
            for (size_t i = 0; i < steps.size(); ++i) {
                if (steps[i] != EDIT) {
                    ASSERT_TRUE(steps[i] == UNDO ? map.Undo() : map.Redo());
                    continue;
                }
                Edit(map);
                EXPECT_EQ(RecoveredDescription(map), DescribeMap(map)) << "after step " << i;
            }
        }
    }
}

// A checkpoint that cannot be written ahead costs the first edit nothing in
// safety: it writes the checkpoint itself, as without one.
TEST(HistoryTest, ACheckpointThatFailsAheadIsWrittenByTheFirstEdit)
{
    TempDir dir;
    HistoryRecoveringMap map(dir);
    Edit(map);
    map.ClearHistory();
    map.PushSnapshot();
    {
        FailingWriteOps full(FailingWriteOps::AtWrite, ERROR_DISK_FULL, 10);
        map.PrepareRecoveryCheckpoint();
    }
    map.PrepareRecoveryCheckpoint(); // a state is tried once
    Edit(map);
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(dir.File("qlm*.tmp").c_str(), &found);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
}

// The recovery file names the file the map was saved as, whichever way it
// was written: a checkpoint, a record, a record that changes the map's start
// tag, a checkpoint written ahead; a native file never names itself.
TEST(HistoryTest, TheRecoveryFileNamesTheMapsFile)
{
    TempDir dir;
    HistoryRecoveringMap map(dir);
    const auto savedAs = [&map] {
        PaneMap recovered;
        recovered.ResetMap();
        CString name = "(unread)";
        if (!LoadRecoveryFile(recovered, map, &name) || DescribeMap(recovered) != DescribeMap(map))
            return std::string("(not the map)");
        return std::string(name.GetString());
    };
    Edit(map);
    EXPECT_EQ(savedAs(), "") << "a map never saved names none";
    map.SetFilePath("C:\\导图\\第一.qlmr");
    map.ClearHistory();
    map.PushSnapshot();
    Edit(map);
    EXPECT_EQ(savedAs(), "C:\\导图\\第一.qlmr") << "checkpoint";
    Edit(map);
    EXPECT_EQ(savedAs(), "C:\\导图\\第一.qlmr") << "record";
    map.SetMMemo("备忘");
    map.PushSnapshot();
    EXPECT_EQ(savedAs(), "C:\\导图\\第一.qlmr") << "start tag changed";
    map.SetFilePath("\\\\server\\share\\\"第二\".qlmr");
    Edit(map);
    EXPECT_EQ(savedAs(), "\\\\server\\share\\\"第二\".qlmr") << "named anew in a record";
    map.SetFilePath("C:\\第三.qlmr");
    map.ClearHistory();
    map.PushSnapshot();
    map.PrepareRecoveryCheckpoint();
    Edit(map);
    EXPECT_EQ(savedAs(), "C:\\第三.qlmr") << "written ahead";

    ASSERT_TRUE(map.SaveMapFile(dir.File("saved.qlmr").c_str()));
    const std::vector<unsigned char> bytes = ReadFileBytes(dir.File("saved.qlmr"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("SavedAs"), std::string::npos);
}

TEST(HistoryTest, RecoveryFileRestoresEverythingInAnotherProcess)
{
    TempDir dir;
    FakeMarkerStore store({{1801, {0x42, 0x43}}});
    HistoryRecoveringMap map(dir);
    BuildRichMap(map);
    map.PushSnapshot();
    // A fresh map stands for the next start: it knows nothing of this map's
    // picture archive or slots.
    EXPECT_EQ(RecoveredDescription(map), DescribeMap(map));
    const std::vector<unsigned char> bytes = ReadFileBytes(map.GetRecoveryPath().GetString());
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Name=\"100% done\""), std::string::npos);
    EXPECT_NE(text.find("<Digest Text=\"&lt;p&gt;"), std::string::npos);
}

// A map that counts what the note page is told.
class NotePaneMap : public HistoryRecoveringMap {
public:
    using HistoryRecoveringMap::HistoryRecoveringMap;
    void SetPaneText(int nKind, const CString& strText) override
    {
        if (nKind == 2)
            told.push_back(strText.GetString());
        HistoryRecoveringMap::SetPaneText(nKind, strText);
    }
    std::vector<std::string> told;
};

// A note stored from the note page is a step of its own: it makes the map
// modified, reaches the recovery file, and undo and redo give the page back
// each state's note, by the step or by a whole snapshot.
TEST(HistoryTest, TheNoteRidesTheHistoryAndTheRecoveryFile)
{
    TempDir dir;
    NotePaneMap map(dir);
    map.ClearHistory(); // as after a save
    map.PushSnapshot();
    EXPECT_FALSE(map.StoreEditedNote("")) << "the same note is no step";
    EXPECT_FALSE(map.IsModified());
    const CString first = "<HTML><BODY>first &amp; 100%</BODY></HTML>";
    ASSERT_TRUE(map.StoreEditedNote(first));
    EXPECT_TRUE(map.IsModified());
    EXPECT_FALSE(map.StoreEditedNote(first));
    Edit(map);
    ASSERT_TRUE(map.StoreEditedNote("<HTML><BODY>second</BODY></HTML>"));
    EXPECT_EQ(map.GetHistory().GetSize(), 4);
    PaneMap recovered;
    ASSERT_TRUE(LoadRecoveryFile(recovered, map));
    EXPECT_STREQ(recovered.GetNoteHtml(), "<HTML><BODY>second</BODY></HTML>");

    ASSERT_TRUE(map.Undo());
    EXPECT_STREQ(map.GetNoteHtml(), first);
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(ChildCount(map), 0);
    ASSERT_TRUE(map.Undo());
    EXPECT_STREQ(map.GetNoteHtml(), "");
    ASSERT_TRUE(map.Redo());
    EXPECT_EQ(map.told, (std::vector<std::string>{first.GetString(), "", first.GetString()}));

    // A whole snapshot brings its note back too.
    const CString snapshot = map.WriteSnapshot();
    ASSERT_TRUE(map.StoreEditedNote("later"));
    map.ResetMap();
    ASSERT_TRUE(map.LoadSnapshot(snapshot));
    EXPECT_STREQ(map.GetNoteHtml(), first);
    EXPECT_EQ(map.told.back(), first.GetString());
}

TEST(HistoryTest, NoRecoveryFileWithoutAFolder)
{
    PaneMap map;
    map.SetRecoveryName("\\f1.qxx");
    EXPECT_TRUE(map.GetRecoveryPath().IsEmpty());
    EXPECT_FALSE(map.WriteRecoveryFile("text"));
    Edit(map);
    EXPECT_TRUE(map.CanUndo());
}
