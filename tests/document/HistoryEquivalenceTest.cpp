// The compact history and the journaled recovery file against what whole
// snapshots give: a long random run of edits, undos and redos, a journal cut
// off at every byte of its last record, and a disk that fills up.
#include "FileFaults.h"
#include "MapFormatSupport.h"

#include "document/CFileWriteOps.h"
#include "document/CRecoveryJournal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

class RecoveringMap : public PaneMap {
public:
    explicit RecoveringMap(const TempDir& dir)
    {
        CMapBase::SetRecoveryFolder(dir.path().c_str());
        SetRecoveryName("\\f1234567890.qxx");
    }
    // Three right topics with a child each and one left topic, as the
    // history's first state.
    void StartSmallMap()
    {
        for (const char* text : {"甲", "乙", "丙"})
            AppendChild(AppendChild(GetRightRoot(), text, 0, FALSE), "子", 0, FALSE);
        AppendChild(GetLeftRoot(), "丁", 0, FALSE);
        ClearHistory();
        PushSnapshot();
    }
};

// The floating topics in the order they were made.
std::vector<CMapFloatNode*> AllFloats(const CMapBase& map)
{
    std::vector<CMapFloatNode*> floats;
    POSITION pos = map.GetFloatIndex().GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object = nullptr;
        CLayoutRecord* record = nullptr;
        map.GetFloatIndex().GetNextAssoc(pos, object, record);
        floats.push_back(static_cast<CMapFloatNode*>(object));
    }
    std::sort(floats.begin(), floats.end(), [](const CMapFloatNode* a, const CMapFloatNode* b) {
        return std::strcmp(a->GetCode(), b->GetCode()) < 0;
    });
    return floats;
}

// The snapshot a whole, fresh serialisation gives (no topic's cached text
// used); the caches are left as they were.
std::string FreshSnapshot(PaneMap& map)
{
    std::vector<std::pair<CMapTreeNode*, CMapLineText::Ptr>> kept;
    for (CMapTreeNode* t : AllTopics(map)) {
        kept.emplace_back(t, t->m_pTextChunk);
        t->m_pTextChunk.reset();
    }
    std::string text = map.WriteSnapshot().str();
    for (auto& [topic, chunk] : kept)
        topic->m_pTextChunk = chunk;
    return text;
}

// A map's description without the slot numbers of its lines: a file keeps
// the lines in slot order but not the free slots between them.
std::string WithoutLinkSlots(const std::string& description)
{
    return std::regex_replace(description, std::regex("\nlink [0-9]+ "), "\nlink ");
}

std::string Recovered(const CMapBase& map)
{
    PaneMap recovered;
    recovered.ResetMap();
    if (!LoadRecoveryFile(recovered, map))
        return "(unreadable)";
    return WithoutLinkSlots(DescribeMap(recovered));
}

std::string FileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// What an edit changed, as the map view's road tells the history: only the
// values of these tree topics (and anything outside the trees), only the
// branch of a topic, a branch inserted, a branch deleted from a parent
// (its lines found before), or anything.
struct EditScope {
    bool bValuesOnly = false;
    std::vector<const CMapTreeNode*> topics;
    CMapTreeNode* pBranch = nullptr;
    CMapTreeNode* pInserted = nullptr;
    CMapTreeNode* pRemovedFrom = nullptr;
    CMapBase::BranchLines removed = CMapBase::BranchLines();
};

EditScope InsertedBranch(CMapTreeNode* pTopic)
{
    EditScope scope;
    scope.pInserted = pTopic;
    return scope;
}

EditScope RemovedBranch(CMapTreeNode* pParent, const CMapBase::BranchLines& lines)
{
    EditScope scope;
    scope.pRemovedFrom = pParent;
    scope.removed = lines;
    return scope;
}

EditScope ValuesOf(std::vector<const CMapTreeNode*> topics)
{
    return EditScope{true, std::move(topics), nullptr};
}

EditScope BranchOf(CMapTreeNode* pTopic)
{
    return EditScope{false, {}, pTopic};
}

// The smallest branch that holds both topics; null when they stand in
// different trees.
CMapTreeNode* CommonBranch(const CMapBase& map, CMapTreeNode* a, CMapTreeNode* b)
{
    for (CMapTreeNode* t = b; t != nullptr; t = t->m_pParent) {
        if (t == a || map.IsDescendant(t, a))
            return t;
    }
    return nullptr;
}

// Pushes the edit's undo step: from what it names where it names something;
// nShapeSerial is the map's from before the edit.
void PushStep(PaneMap& map, const EditScope& scope, unsigned long long nShapeSerial)
{
    if (scope.bValuesOnly)
        map.PushSnapshot(scope.topics);
    else if (scope.pInserted != nullptr)
        map.PushInsertedSnapshot(scope.pInserted, nShapeSerial);
    else if (scope.pRemovedFrom != nullptr)
        map.PushRemovedSnapshot(scope.pRemovedFrom, scope.removed, nShapeSerial);
    else if (scope.pBranch != nullptr)
        map.PushBranchSnapshot(scope.pBranch, nShapeSerial);
    else
        map.PushSnapshot();
}

// One random edit of the kinds the commands make.
EditScope RandomEdit(PaneMap& map, std::mt19937& random)
{
    const std::vector<CMapTreeNode*> topics = AllTopics(map);
    auto pick = [&]() { return topics[random() % topics.size()]; };
    CMapTreeNode* topic = pick();
    const std::string text = "主题 " + std::to_string(random() % 100000);
    switch (random() % 10) {
    case 0:
    case 1:
        map.SetTopicText(topic, text.c_str(), CMapBase::EncodeTopicText(text.c_str(), 0));
        return ValuesOf({topic});
    case 2: {
        CMapTreeNode* added = map.AppendChild(topic, text.c_str(), 0, FALSE);
        if (random() % 3 == 0)
            return InsertedBranch(added);
        // Here and below, at times named as a change of values, which it is
        // not: the history sees that topics moved and walks the map.
        return random() % 3 == 0 ? ValuesOf({topic}) : random() % 2 ? BranchOf(topic) : EditScope();
    }
    case 3: {
        CMapTreeNode* parent = topic->m_pParent != nullptr ? topic->m_pParent : topic;
        CMapTreeNode* added = random() % 2 ? map.InsertSiblingAfter(topic, text.c_str(), 0, FALSE)
                                           : map.InsertSiblingBefore(topic, text.c_str(), 0, FALSE);
        if (added == nullptr)
            added = map.InsertFirstChild(topic, text.c_str(), 0, FALSE);
        if (random() % 3 == 0)
            return InsertedBranch(added);
        return random() % 3 == 0 ? ValuesOf({topic}) : random() % 2 ? BranchOf(parent) : EditScope();
    }
    case 4: {
        CMapTreeNode* parent = topic->m_pParent != nullptr ? topic->m_pParent : topic;
        if (random() % 2) {
            map.DeleteTopic(topic, FALSE);
        } else if (topic->m_pParent != nullptr && random() % 2) {
            const CMapBase::BranchLines lines = map.FindBranchLines(topic);
            map.DeleteBranch(topic, FALSE);
            return RemovedBranch(parent, lines);
        } else {
            map.DeleteBranch(topic, FALSE);
        }
        return random() % 2 ? BranchOf(parent) : EditScope();
    }
    case 5: {
        CMapTreeNode* parent = pick();
        CMapTreeNode* holder = nullptr;
        if (!map.IsRootTopic(topic) && !map.IsDescendant(topic, parent) && parent != topic) {
            holder = CommonBranch(map, topic->m_pParent, parent);
            map.MoveTopic(topic, parent, FALSE);
        } else {
            holder = topic->m_pParent != nullptr ? topic->m_pParent : topic;
            map.InsertParent(topic, text.c_str(), 0, FALSE);
        }
        return random() % 3 == 0 ? ValuesOf({topic}) : random() % 2 ? BranchOf(holder) : EditScope();
    }
    case 6:
        if (topic->m_pMemo == nullptr)
            topic->m_pMemo.reset(new CTopicMemo(text.c_str()));
        else if (random() % 2)
            topic->m_pMemo->SetText(text.c_str());
        else
            topic->m_pMemo.reset();
        return ValuesOf({topic});
    case 7:
        if (LinksInUse(map) < 20 && random() % 2) {
            AddLink(map, topic, pick());
            return ValuesOf({});
        }
        topic->m_bExpanded = !topic->m_bExpanded;
        return ValuesOf({topic});
    case 8:
        topic->m_nHgap += 3;
        topic->m_icon.m_nFlag = 1;
        topic->m_icon.m_nValue = static_cast<int>(random() % 50);
        return ValuesOf({topic});
    default: {
        // Floating topics come and go, and lines join them to topics and to
        // each other.
        const std::vector<CMapFloatNode*> floats = AllFloats(map);
        auto pickFloat = [&]() { return floats[random() % floats.size()]; };
        if (!floats.empty() && random() % 4 == 0) {
            map.DeleteFloatingTopic(pickFloat(), FALSE);
        } else if (!floats.empty() && LinksInUse(map) < 20 && random() % 2) {
            CMapNode* other = random() % 2 ? static_cast<CMapNode*>(topic) : pickFloat();
            AddLink(map, pickFloat(), other);
        } else {
            map.AddFloatingTopic(static_cast<int>(random() % 500), 10, text.c_str(), 0);
        }
        return ValuesOf({});
    }
    }
    return EditScope();
}

} // namespace

TEST(HistoryEquivalenceTest, RandomEditsUndosAndRedosRestoreWhatWholeSnapshotsWould)
{
    TempDir dir;
    RecoveringMap map(dir);
    std::mt19937 random(20261213);
    for (int i = 0; i < 150; ++i)
        RandomEdit(map, random);
    map.ClearHistory();
    map.PushSnapshot();
    std::vector<std::string> states = {FreshSnapshot(map)};
    size_t current = 0;
    // Until the first edit the map is what was opened: nothing to recover.
    std::string newest = "(unreadable)";
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const unsigned kind = random() % 10;
        if (kind < 6) {
            const unsigned long long shape = map.GetShapeSerial();
            PushStep(map, RandomEdit(map, random), shape);
            states.resize(current + 1);
            states.push_back(FreshSnapshot(map));
            ASSERT_EQ(map.GetHistory().Current().SnapshotText(), states.back());
            ++current;
            newest = WithoutLinkSlots(DescribeMap(map));
        } else if (kind < 8) {
            ASSERT_EQ(map.Undo(), current > 0);
            if (current > 0)
                --current;
        } else {
            ASSERT_EQ(map.Redo(), current + 1 < states.size());
            if (current + 1 < states.size())
                ++current;
        }
        // now and then the program is idle before the next edit
        if (kind >= 6 && random() % 2)
            map.PrepareSnapshotIndex();
        ASSERT_EQ(FreshSnapshot(map), states[current]);
        ASSERT_EQ(map.GetHistory().GetSize(), static_cast<INT_PTR>(states.size()));
        if (step % 100 == 0) {
            ASSERT_EQ(Recovered(map), newest);
        }
    }
    EXPECT_EQ(Recovered(map), newest);
    for (size_t i = 0; i < states.size(); i += states.size() / 7 + 1)
        EXPECT_EQ(map.GetHistory()[static_cast<INT_PTR>(i)].str(), states[i]) << i;
}

// An edit named as a change of one topic's values, after whatever may have
// left the history's record of where topics stand behind the map: the step
// holds what the map holds, undo and redo restore both sides, and the
// recovery file restores the newest state.
TEST(HistoryEquivalenceTest, NamedStepsAfterTopicsMovedOrWereRestored)
{
    struct Case {
        const char* name;
        // With undo steps of its own; returns the topic the edit changes.
        std::function<CMapTreeNode*(PaneMap&)> before;
    };
    auto child = [](PaneMap& map, int n) {
        CMapTreeNode* t = map.GetRightRoot()->m_pFirstChild;
        while (n-- > 0)
            t = t->m_pNextSibling;
        return t;
    };
    const Case cases[] = {
        {"a move undone (branches replaced)",
         [&](PaneMap& map) {
             CMapTreeNode* moved = child(map, 2);
             map.MoveTopic(moved, map.GetLeftRoot()->m_pFirstChild, FALSE);
             map.PushSnapshot();
             map.Undo();
             return child(map, 2);
         }},
        {"an insert undone and redone (the topic made anew)",
         [&](PaneMap& map) {
             map.InsertFirstChild(map.GetRightRoot(), "新的", 0, FALSE);
             map.PushSnapshot();
             map.Undo();
             map.Redo();
             return child(map, 0);
         }},
        {"a topic inserted in the same edit",
         [&](PaneMap& map) { return map.InsertSiblingAfter(child(map, 0), "新的", 0, FALSE); }},
        {"siblings reordered in the same edit",
         [&](PaneMap& map) {
             CMapTreeNode* last = child(map, 2);
             map.MoveTopicBefore(last, child(map, 0));
             return last;
         }},
        {"a named step undone in place",
         [&](PaneMap& map) {
             SetText(map, child(map, 1), "先改的");
             map.PushSnapshot({child(map, 1)});
             map.Undo();
             return child(map, 2);
         }},
        {"the map emptied and read again",
         [&](PaneMap& map) {
             const CString snapshot = map.WriteSnapshot();
             map.ResetMap();
             map.LoadSnapshot(snapshot);
             return child(map, 1);
         }},
        {"the central topic (both roots)", [&](PaneMap& map) { return map.GetRightRoot(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecoveringMap map(dir);
        map.StartSmallMap();
        SetText(map, child(map, 0), "第一次");
        map.PushSnapshot({child(map, 0)});

        CMapTreeNode* topic = c.before(map);
        const std::string before = map.GetHistory().Current().SnapshotText();
        SetText(map, topic, "改过了");
        topic->m_crText = 0x123456;
        map.PushSnapshot({topic});
        const std::string after = FreshSnapshot(map);
        ASSERT_NE(after.find("改过了"), std::string::npos);
        EXPECT_EQ(map.GetHistory().Current().SnapshotText(), after);
        EXPECT_EQ(Recovered(map), WithoutLinkSlots(DescribeMap(map)));
        ASSERT_TRUE(map.Undo());
        EXPECT_EQ(FreshSnapshot(map), before);
        ASSERT_TRUE(map.Redo());
        EXPECT_EQ(FreshSnapshot(map), after);
    }
}

// Edits named by the branch they changed, among steps that moved topics
// elsewhere: each step holds what the map holds, a later edit named by a
// topic's values finds the topic where the splice put it, and undoing and
// redoing every step restores each state.
TEST(HistoryEquivalenceTest, BranchStepsAndTheTopicsAfterThem)
{
    struct Case {
        const char* name;
        // What happens before the edit starts (may be nothing).
        std::function<void(PaneMap&)> before;
        // Makes the edit; returns the branch it names.
        std::function<CMapTreeNode*(PaneMap&)> edit;
    };
    auto child = [](CMapTreeNode* parent, int n) {
        CMapTreeNode* t = parent->m_pFirstChild;
        while (n-- > 0)
            t = t->m_pNextSibling;
        return t;
    };
    auto nothing = [](PaneMap&) {};
    auto appendToFirst = [&](PaneMap& map) {
        CMapTreeNode* parent = child(map.GetRightRoot(), 0);
        map.AppendChild(parent, "新的", 0, FALSE);
        return parent;
    };
    const Case cases[] = {
        {"a first child", nothing,
         [&](PaneMap& map) {
             CMapTreeNode* leaf = child(child(map.GetRightRoot(), 0), 0);
             map.AppendChild(leaf, "新叶", 0, FALSE);
             return leaf;
         }},
        {"the last child deleted", nothing,
         [&](PaneMap& map) {
             CMapTreeNode* parent = child(map.GetRightRoot(), 1);
             map.DeleteBranch(parent->m_pFirstChild, FALSE);
             return parent;
         }},
        {"a topic given a parent", nothing,
         [&](PaneMap& map) {
             CMapTreeNode* parent = child(map.GetRightRoot(), 0);
             map.InsertParent(child(parent, 0), "新父", 0, FALSE);
             return parent;
         }},
        {"a branch of the central topic", nothing,
         [&](PaneMap& map) {
             map.InsertFirstChild(map.GetLeftRoot(), "左边", 0, FALSE);
             return map.GetLeftRoot();
         }},
        {"after a topic was inserted elsewhere without a step",
         [&](PaneMap& map) { map.AppendChild(child(map.GetRightRoot(), 2), "没记下", 0, FALSE); },
         appendToFirst},
        {"after a move was undone",
         [&](PaneMap& map) {
             map.MoveTopic(child(map.GetRightRoot(), 2), map.GetLeftRoot(), FALSE);
             map.PushSnapshot();
             map.Undo();
         },
         appendToFirst},
    };
    auto lastOf = [](const PaneMap& map, CMapTreeNode* root) {
        CMapTreeNode* last = root;
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            last = t;
        return last;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecoveringMap map(dir);
        map.StartSmallMap();
        std::vector<std::string> states = {FreshSnapshot(map)};

        // The case's edit, then named edits of the branch's topic and of
        // the last topic of each tree, whose lines the edit may have moved.
        c.before(map);
        states.resize(static_cast<size_t>(map.GetHistory().GetCurrentIndex()) + 1);
        const unsigned long long shape = map.GetShapeSerial();
        CMapTreeNode* branch = c.edit(map);
        map.PushBranchSnapshot(branch, shape);
        states.push_back(FreshSnapshot(map));
        ASSERT_EQ(map.GetHistory().Current().SnapshotText(), states.back());
        for (CMapTreeNode* topic :
             {branch, lastOf(map, map.GetRightRoot()), lastOf(map, map.GetLeftRoot())}) {
            SetText(map, topic, ("改 " + std::to_string(states.size())).c_str());
            map.PushSnapshot({topic});
            states.push_back(FreshSnapshot(map));
            ASSERT_EQ(map.GetHistory().Current().SnapshotText(), states.back());
        }
        EXPECT_EQ(Recovered(map), WithoutLinkSlots(DescribeMap(map)));
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(map.Undo());
            ASSERT_EQ(FreshSnapshot(map), states[i - 1]) << i;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(map.Redo());
            ASSERT_EQ(FreshSnapshot(map), states[i]) << i;
        }
    }
}

// An undo that moved topics leaves the snapshot index behind; made again
// while the program is idle, it lets the next edit make its step from what
// that edit changed (the other topics' lines are not written again).
TEST(HistoryEquivalenceTest, AnIndexMadeAgainAfterAnUndoLetsTheNextStepFollowItsChange)
{
    TempDir dir;
    RecoveringMap map(dir);
    CMapTreeNode* a = map.AppendChild(map.GetRightRoot(), "甲", 0, FALSE);
    CMapTreeNode* b = map.AppendChild(map.GetRightRoot(), "乙", 0, FALSE);
    CMapTreeNode* c = map.AppendChild(b, "丙", 0, FALSE);
    CMapTreeNode* d = map.AppendChild(map.GetRightRoot(), "丁", 0, FALSE);
    map.AppendChild(map.GetLeftRoot(), "左", 0, FALSE);
    map.ClearHistory();
    map.PushSnapshot();
    unsigned long long shape = map.GetShapeSerial();
    map.PushInsertedSnapshot(map.InsertSiblingAfter(a, "新", 0, FALSE), shape);
    ASSERT_TRUE(map.Undo());
    map.PrepareSnapshotIndex();
    const size_t untouched = 987654321;
    const size_t kept = c->m_nSnapshotLine;
    c->m_nSnapshotLine = untouched;
    shape = map.GetShapeSerial();
    map.PushInsertedSnapshot(map.InsertSiblingBefore(d, "又一个", 0, FALSE), shape);
    EXPECT_EQ(c->m_nSnapshotLine, untouched) << "the step wrote the whole map again";
    c->m_nSnapshotLine = kept;
    EXPECT_EQ(map.GetHistory().Current().SnapshotText(), FreshSnapshot(map));
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(map.GetHistory().Current().SnapshotText(), FreshSnapshot(map));
}

TEST(HistoryEquivalenceTest, AJournalCutInItsLastRecordRestoresTheStateBeforeIt)
{
    TempDir dir;
    RecoveringMap map(dir);
    BuildRichMap(map);
    map.PushSnapshot();
    for (const char* text : {"一", "二", "三"}) {
        map.AppendChild(map.GetLeftRoot(), text, 0, FALSE);
        map.PushSnapshot();
    }
    const std::string path = map.GetRecoveryPath().GetString();
    const std::string before = FileText(path);
    const std::string previous = CRecoveryJournal::Restore(before);
    map.SetTopicText(map.GetLeftRoot()->m_pFirstChild, "最后的修改", "");
    map.PushSnapshot();
    const std::string full = FileText(path);
    ASSERT_GT(full.size(), before.size());
    ASSERT_EQ(full.compare(0, before.size(), before), 0) << "the record is appended";
    const std::string newest = CRecoveryJournal::Restore(full);
    ASSERT_NE(newest, previous);
    EXPECT_NE(newest.find("最后的修改"), std::string::npos);
    for (size_t cut = before.size(); cut < full.size(); ++cut)
        ASSERT_EQ(CRecoveryJournal::Restore(full.substr(0, cut)), previous) << "cut at " << cut;
    // A damaged byte inside the record also stops the reading before it.
    std::string damaged = full;
    damaged[before.size() + 10] ^= 0x20;
    EXPECT_EQ(CRecoveryJournal::Restore(damaged), previous);
    EXPECT_EQ(Recovered(map), WithoutLinkSlots(DescribeMap(map)));
}

namespace {

// A disk that fills up: while armed, a write stores half of its bytes and
// fails as a full disk does.
class FillingDisk : public CFileWriteOps {
public:
    FillingDisk() { m_pPrevious = Install(this); }
    ~FillingDisk() override { Install(m_pPrevious); }
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;

    BOOL Write(HANDLE hFile, const void* pData, DWORD nSize) override
    {
        if (!m_bFull)
            return CFileWriteOps::Write(hFile, pData, nSize);
        CFileWriteOps::Write(hFile, pData, nSize / 2);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }

    bool m_bFull = false;

private:
    CFileWriteOps* m_pPrevious = nullptr;
};

} // namespace

TEST(HistoryEquivalenceTest, AFullDiskDuringARecoveryWriteLosesNothingWritten)
{
    TempDir dir;
    RecoveringMap map(dir);
    FillingDisk disk;
    map.AppendChild(map.GetRightRoot(), "第一", 0, FALSE);
    map.PushSnapshot();
    map.AppendChild(map.GetRightRoot(), "第二", 0, FALSE);
    map.PushSnapshot();
    const std::string written = DescribeMap(map);
    ASSERT_EQ(Recovered(map), written);

    disk.m_bFull = true;
    for (const char* text : {"第三", "第四"}) {
        map.AppendChild(map.GetRightRoot(), text, 0, FALSE);
        map.PushSnapshot();
        EXPECT_EQ(Recovered(map), written) << text;
    }
    disk.m_bFull = false;
    map.AppendChild(map.GetRightRoot(), "第五", 0, FALSE);
    map.PushSnapshot();
    EXPECT_EQ(Recovered(map), DescribeMap(map)) << "the next write after the disk has room catches up";
    map.AppendChild(map.GetRightRoot(), "第六", 0, FALSE);
    map.PushSnapshot();
    EXPECT_EQ(Recovered(map), WithoutLinkSlots(DescribeMap(map)));
}

// A flush of the records that fails cuts them off again: the file restores
// the state it held on the disk before them, and the next edit writes a
// checkpoint of the map as it is.
TEST(HistoryEquivalenceTest, RecordsWhoseFlushFailedAreCutOffAndTheNextEditWritesACheckpoint)
{
    TempDir dir;
    RecoveringMap map(dir);
    for (const char* text : {"第一", "第二"}) {
        map.AppendChild(map.GetRightRoot(), text, 0, FALSE);
        map.PushSnapshot();
    }
    map.FlushRecoveryRecords();
    const std::string flushed = DescribeMap(map);
    ASSERT_EQ(Recovered(map), flushed);
    map.AppendChild(map.GetRightRoot(), "第三", 0, FALSE);
    map.PushSnapshot();
    ASSERT_EQ(Recovered(map), DescribeMap(map)) << "the record is in the file before its flush";
    {
        FailingWriteOps faults(FailingWriteOps::AtFlush, ERROR_GEN_FAILURE);
        map.FlushRecoveryRecords();
    }
    EXPECT_EQ(Recovered(map), flushed);
    map.AppendChild(map.GetRightRoot(), "第四", 0, FALSE);
    map.PushSnapshot();
    EXPECT_EQ(Recovered(map), DescribeMap(map));
}

// A thousand edits of one topic each keep the lines of that topic, not a
// thousand copies of the map.
TEST(HistoryEquivalenceTest, HistoryHoldsOnlyWhatChanged)
{
    PaneMap map;
    std::vector<CMapTreeNode*> topics;
    for (int i = 0; i < 2000; ++i)
        topics.push_back(map.AppendChild(i % 2 ? map.GetLeftRoot() : map.GetRightRoot(), "主题", 0, FALSE));
    map.ClearHistory();
    map.PushSnapshot();
    for (int i = 0; i < 1000; ++i) {
        map.SetTopicText(topics[(i * 7) % topics.size()], "改过", "");
        map.PushSnapshot();
    }
    EXPECT_EQ(map.GetHistory().GetSize(), 1001);
    EXPECT_LE(map.GetHistory().GetDeltaLineCount(), 2000u) << "a line before and after per edit";
}

// A checkpoint of a map larger than the pieces it is written in is the
// native file's text byte for byte, ahead of its journal: written at once by
// the first edit, or staged while idle and kept by the next edit.
TEST(HistoryEquivalenceTest, ALargeCheckpointIsTheFileTextAheadOfItsJournal)
{
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "written by the edit");
        TempDir dir;
        RecoveringMap map(dir);
        for (int i = 0; i < 10000; ++i)
            map.AppendChild(i % 2 ? map.GetLeftRoot() : map.GetRightRoot(), "一个有些长的主题文字", 0, FALSE);
        map.ClearHistory();
        map.PushSnapshot();
        const std::string saved = dir.path() + "\\saved.qlmr";
        if (staged) {
            ASSERT_TRUE(map.SaveMapFile(saved.c_str()));
            map.PrepareRecoveryCheckpoint();
        }
        map.AppendChild(map.GetRightRoot(), "新主题", 0, FALSE);
        map.PushSnapshot();
        if (!staged) {
            ASSERT_TRUE(map.SaveMapFile(saved.c_str()));
        }
        const std::string file = FileText(saved);
        ASSERT_GT(file.size(), 2u << 20);
        const std::string recovery = FileText(map.GetRecoveryPath().GetString());
        ASSERT_GT(recovery.size(), file.size());
        EXPECT_EQ(recovery.compare(0, file.size(), file), 0);
        EXPECT_EQ(recovery[file.size()], '\0');
        EXPECT_EQ(recovery.size() > file.size() + 1, staged)
            << "the edit's record follows a staged checkpoint";
        EXPECT_EQ(Recovered(map), WithoutLinkSlots(DescribeMap(map)));
    }
}
