// A topic's start tag as the snapshots, the native file and clips write it:
// one block of its own characters with a tail shared by the tags written
// alike, kept by the topic and by every text that has the line.
#include "MapFormatSupport.h"

#include "document/CMapClip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The right tree's lines of the history's current state.
const CMapTextLines::Lines& RightTree(const CMapBase& map)
{
    return map.GetHistory().Current()[CMapTextLines::RIGHT_TREE];
}

// The tag's text of the line that names the topic.
std::string LineText(const CMapTextLines::Line& line)
{
    std::string text;
    line.AppendTo(text);
    return text;
}

// Every form the map's text takes, each as TinyXML prints its parse, and
// the snapshot and the file read back into maps of their own as the one they
// came from; the texts a second time, from the tags the topics kept.
void ExpectWrittenWhole(PaneMap& map, CMapTreeNode* pTopic)
{
    const std::string expected = DescribeMap(map);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "written" : "cached");
        const std::string snapshot = map.WriteSnapshot().str();
        EXPECT_EQ(snapshot, Reprinted(snapshot, "\t", "\n"));
        PaneMap undone;
        ASSERT_TRUE(undone.LoadSnapshot(snapshot.c_str()));
        EXPECT_EQ(DescribeMap(undone), expected);
        const std::string clip = CMapClip::Write(map, pTopic, false);
        EXPECT_EQ(clip, Reprinted(clip, "\t", "\n"));
        // (the file shares its trees' lines with the snapshot)
        if (pass > 0)
            continue;
        TempDir dir;
        const std::string path = dir.File("map.qlmr");
        const std::string file = SavedFileText(map, path);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file, Reprinted(file, "    ", "\r\n"));
        PaneMap opened;
        ASSERT_TRUE(opened.LoadMapFile(path.c_str()));
        EXPECT_EQ(DescribeMap(opened), expected);
    }
}

} // namespace

// Heads of every length across a few blocks of the heap, with and without a
// memo, in GBK and with characters that are escaped.
TEST(NodeChunkTest, HeadsOfEveryLengthAreWrittenWhole)
{
    struct Case {
        const char* piece;
        bool memo;
    };
    for (const Case& c : {Case{"a", false}, Case{"a", true}, Case{"字", false}, Case{"&", false}}) {
        PaneMap map;
        CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "", 0, FALSE);
        map.AppendChild(map.GetRightRoot(), "旁边", 0, FALSE);
        if (c.memo)
            topic->m_pMemo.reset(new CTopicMemo("备注"));
        std::string name;
        for (int length = 0; length <= 36; ++length) {
            SCOPED_TRACE(std::string(c.piece) + (c.memo ? " with a memo, " : ", ") + std::to_string(length));
            SetText(map, topic, name.c_str());
            ExpectWrittenWhole(map, topic);
            name += c.piece;
        }
    }
}

// Tags just under, at and over the longest a topic keeps: written whole
// each time, and changed when the topic changes.
TEST(NodeChunkTest, TagsAroundTheLongestKeptFollowTheirTopic)
{
    PaneMap map;
    CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "x", 0, FALSE);
    map.PushSnapshot();
    size_t line = 0;
    while (line < RightTree(map).size() &&
           LineText(RightTree(map)[line]).find("Name=\"x\"") == std::string::npos)
        ++line;
    ASSERT_LT(line, RightTree(map).size());
    const size_t shortest = RightTree(map)[line].Size();
    const size_t longest = 0xFFFF;
    for (size_t size = longest - 2; size <= longest + 2; ++size) {
        SCOPED_TRACE(size);
        std::string name(size - shortest + 1, 'n');
        SetText(map, topic, name.c_str());
        map.PushSnapshot();
        ASSERT_EQ(RightTree(map)[line].Size(), size);
        ExpectWrittenWhole(map, topic);
        name.back() = 'm';
        SetText(map, topic, name.c_str());
        ExpectWrittenWhole(map, topic);
        map.PushSnapshot();
        EXPECT_NE(LineText(RightTree(map)[line]).find(name), std::string::npos);
    }
}

// After an edit of one topic the next state shares every other topic's line
// with the state before it, and an undo brings back the very line the
// edited topic had.
TEST(NodeChunkTest, LinesOfUnchangedTopicsStaySharedThroughAnEditAndItsUndo)
{
    PaneMap map;
    std::vector<CMapTreeNode*> topics;
    for (int i = 0; i < 20; ++i)
        topics.push_back(
            map.AppendChild(map.GetRightRoot(), ("主题 " + std::to_string(i)).c_str(), 0, FALSE));
    map.PushSnapshot();
    const CMapTextLines::Lines before = RightTree(map);
    SetText(map, topics[7], "改过的");
    map.PushSnapshot();
    const CMapTextLines::Lines after = RightTree(map);
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].text == before[i].text)
            continue;
        ++changed;
        EXPECT_NE(LineText(after[i]).find("改过的"), std::string::npos);
        EXPECT_NE(LineText(before[i]).find("主题 7"), std::string::npos);
    }
    EXPECT_EQ(changed, 1u);
    ASSERT_TRUE(map.Undo());
    const CMapTextLines::Lines undone = RightTree(map);
    ASSERT_EQ(undone.size(), before.size());
    for (size_t i = 0; i < undone.size(); ++i)
        EXPECT_EQ(undone[i].text, before[i].text) << i;
}

// A deleted topic's tag lives on in the history alone; the undo brings the
// topic back as it was, and its text with it, also once the tags written
// alike with it are gone.
TEST(NodeChunkTest, ATagTheHistoryKeepsOutlivesItsTopic)
{
    PaneMap map;
    CMapTreeNode* kept = map.AppendChild(map.GetRightRoot(), "留下", 0, FALSE);
    CMapTreeNode* gone = map.AppendChild(map.GetRightRoot(), "删除", 0, FALSE);
    gone->m_attachment.m_nFlag = 1;
    gone->m_attachment.m_nValue = 158;
    gone->m_attachment.SetText("c:\\docs\\只有它.doc");
    gone->m_pMemo.reset(new CTopicMemo("备注"));
    map.AppendChild(gone, "孩子", 0, FALSE);
    map.PushSnapshot();
    const std::string before = DescribeMap(map);
    const std::string snapshot = map.WriteSnapshot().str();

    map.DeleteBranch(gone, FALSE);
    map.PushSnapshot();
    // the other topics' tags go too, and tags like theirs are written again
    map.DeleteBranch(kept, FALSE);
    map.PushSnapshot();
    for (int i = 0; i < 3; ++i)
        map.AppendChild(map.GetRightRoot(), "新的", 0, FALSE);
    map.PushSnapshot();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(map.Undo());
        ASSERT_TRUE(map.Undo());
        ASSERT_TRUE(map.Undo());
        EXPECT_EQ(DescribeMap(map), before);
        EXPECT_EQ(map.WriteSnapshot().str(), snapshot);
        ASSERT_TRUE(map.Redo());
        ASSERT_TRUE(map.Redo());
        ASSERT_TRUE(map.Redo());
        EXPECT_EQ(ChildTexts(map.GetRightRoot()), std::vector<std::string>(3, "新的"));
    }
}

// Tails are shared between maps while a tag holds them and freed with the
// last; a map made after that writes them again.
TEST(NodeChunkTest, TailsFreedWithTheirLastTagAreWrittenAgain)
{
    const auto build = [](PaneMap& map) {
        CMapTreeNode* topic = nullptr;
        for (int i = 0; i < 5; ++i) {
            topic = map.AppendChild(map.GetRightRoot(), ("主题 " + std::to_string(i)).c_str(), 0, FALSE);
            topic->m_attachment.m_nFlag = 1;
            topic->m_attachment.m_nValue = 158;
            topic->m_attachment.SetText("c:\\共用.doc");
            topic->m_nHgap = 7;
        }
        return topic;
    };
    const auto tails = [](const std::string& text) {
        const std::string tail = "Hgap=\"7\"";
        const std::string tach = "Tach=\"c:\\共用.doc\"";
        size_t count = 0;
        for (size_t at = text.find(tail); at != std::string::npos; at = text.find(tail, at + 1))
            count += text.find(tach, at) < text.find('\n', at);
        return count;
    };
    {
        PaneMap map;
        CMapTreeNode* topic = build(map);
        PaneMap other;
        build(other);
        EXPECT_EQ(tails(map.WriteSnapshot().str()), 5u);
        EXPECT_EQ(tails(other.WriteSnapshot().str()), 5u);
        ExpectWrittenWhole(map, topic);
    }
    PaneMap again;
    CMapTreeNode* topic = build(again);
    EXPECT_EQ(tails(again.WriteSnapshot().str()), 5u);
    ExpectWrittenWhole(again, topic);
}
