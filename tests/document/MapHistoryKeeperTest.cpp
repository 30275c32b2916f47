// The map's history keeper: undo and redo across a snapshot index made again
// while the program is idle, that walk stopped for a user who waits, and the
// recovery file after each edit as the next start reads it.
#include "MapFormatSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Enough topics that the idle walk over the right tree stops between slices.
const int BRANCHES = 420;
const int CHILDREN = 9;

class KeptMap : public PaneMap {
public:
    explicit KeptMap(const TempDir& dir)
    {
        CMapBase::SetRecoveryFolder(dir.path().c_str());
        SetRecoveryName("\\f2718281828.qxx");
        for (int b = 0; b < BRANCHES; ++b) {
            CMapTreeNode* branch = AppendChild(GetRightRoot(), ("枝" + std::to_string(b)).c_str(), 0, FALSE);
            for (int c = 0; c < CHILDREN; ++c)
                AppendChild(branch, ("叶" + std::to_string(c)).c_str(), 0, FALSE);
        }
        AppendChild(GetLeftRoot(), "左", 0, FALSE);
        ClearHistory();
        PushSnapshot();
    }

    // The n-th topic of the right tree in pre-order, the root being 0.
    CMapTreeNode* Topic(int n) const
    {
        CMapTreeNode* topic = GetRightRoot();
        while (n-- > 0 && topic != nullptr)
            topic = NextTopicPreorder(topic, GetRightRoot());
        return topic;
    }
};

// Steps: T a topic's text edited, M a leaf moved to another branch, I a
// sibling inserted, D a branch deleted (each with the step the edit road
// makes for it), U undo, R redo, w the idle walk with the user waiting, F the
// idle walk to its end; L the map taken as just read (its first state made
// later), p the first state's idle walk with the user waiting, P that walk
// to its end.
struct KeeperCase {
    const char* steps;
};

// Runs the steps; after each the map shows the state the history is at, and
// after each edit the recovery file restores what the map shows.
void RunSteps(const KeeperCase& c)
{
    TempDir dir;
    KeptMap map(dir);
    std::vector<std::string> states{DescribeMap(map)};
    size_t shown = 0;
    int edits = 0;
    for (const char* step = c.steps; *step != '\0'; ++step) {
        SCOPED_TRACE(std::string(c.steps, step + 1));
        const bool edit = std::string("TMID").find(*step) != std::string::npos;
        if (edit)
            map.FinishIndexWalk();
        const unsigned long long shape = map.GetShapeSerial();
        switch (*step) {
        case 'T': {
            CMapTreeNode* topic = map.Topic(4150);
            const std::string text = "改" + std::to_string(++edits);
            map.SetTopicText(topic, text.c_str(), CMapBase::EncodeTopicText(text.c_str(), 0));
            map.PushSnapshot(std::vector<const CMapTreeNode*>{topic});
            break;
        }
        case 'M':
            map.MoveTopic(map.Topic(2), map.Topic(1 + (BRANCHES - 5) * (CHILDREN + 1)), FALSE);
            map.PushSnapshot();
            break;
        case 'I':
            map.PushInsertedSnapshot(map.InsertSiblingAfter(map.Topic(4100), "新", 0, FALSE), shape);
            break;
        case 'D': {
            CMapTreeNode* branch = map.GetLastSibling(map.Topic(1));
            CMapTreeNode* parent = branch->m_pParent;
            const CMapBase::BranchLines lines = map.FindBranchLines(branch);
            map.DeleteBranch(branch, FALSE);
            map.PushRemovedSnapshot(parent, lines, shape);
            break;
        }
        case 'U':
            ASSERT_TRUE(map.Undo());
            --shown;
            break;
        case 'R':
            ASSERT_TRUE(map.Redo());
            ++shown;
            break;
        case 'w':
            map.PrepareSnapshotIndex([] { return true; });
            EXPECT_FALSE(map.IsSnapshotIndexCurrent()) << "the walk went on while the user waited";
            break;
        case 'F':
            map.PrepareSnapshotIndex();
            EXPECT_TRUE(map.IsSnapshotIndexCurrent());
            break;
        case 'L':
            map.ClearHistory();
            map.PushFirstStateLater();
            states.assign(1, DescribeMap(map));
            shown = 0;
            EXPECT_TRUE(ReadFileBytes(map.GetRecoveryPath().GetString()).empty()) << "nothing to recover yet";
            break;
        case 'p':
            EXPECT_FALSE(map.PrepareFirstState([] { return true; }))
                << "the walk went on while the user waited";
            break;
        case 'P':
            EXPECT_TRUE(map.PrepareFirstState([] { return false; }));
            EXPECT_FALSE(map.CanUndo());
            break;
        default:
            FAIL() << "unknown step " << *step;
        }
        if (edit) {
            states.resize(++shown);
            states.push_back(DescribeMap(map));
            map.FlushRecoveryRecords();
            EXPECT_EQ(RecoveredDescription(map), states[shown]);
        }
        ASSERT_EQ(DescribeMap(map), states[shown]);
        EXPECT_EQ(map.GetHistoryPos(), static_cast<int>(states.size() - 1 - shown));
    }
    EXPECT_EQ(map.GetHistory().Current().SnapshotText(), map.WriteSnapshot().str());
}

} // namespace

class MapHistoryKeeperTest : public ::testing::TestWithParam<KeeperCase> {};

TEST_P(MapHistoryKeeperTest, ShowsTheHistorysStateAndRecoversIt)
{
    RunSteps(GetParam());
}

// Across an index made again while idle; a walk the user interrupted, taken
// on by the next edit, undo or redo, or dropped when the trees change under
// it; a map just read whose first state is still due, partly made or made
// while idle when it is edited.
INSTANTIATE_TEST_SUITE_P(Steps, MapHistoryKeeperTest,
                         ::testing::Values(KeeperCase{"MUFTUR"}, KeeperCase{"TMTUUFRR"}, KeeperCase{"MUwTUR"},
                                           KeeperCase{"MUwIUR"}, KeeperCase{"MUwDUR"}, KeeperCase{"MUwR"},
                                           KeeperCase{"MMUwUwRR"}, KeeperCase{"MUwMUR"}, KeeperCase{"LTUR"},
                                           KeeperCase{"LpTUR"}, KeeperCase{"LpMUR"}, KeeperCase{"LpIUR"},
                                           KeeperCase{"LpDUR"}, KeeperCase{"LPTU"}, KeeperCase{"TULpPMU"}),
                         [](const ::testing::TestParamInfo<KeeperCase>& info) {
                             return std::string(info.param.steps);
                         });
