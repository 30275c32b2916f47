// Undo snapshots: their text form, restoring a map from one, and the
// in-memory parse they go through.
#include "MapFormatSupport.h"

#include "document/CMapNativeFile.h"
#include "document/CMapXmlDocument.h"
#include "document/CMapXmlTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Resets the map and restores it from the snapshot, as undo does.
void Restore(PaneMap& map, const CString& snapshot)
{
    // Resetting first means LoadSnapshot builds into an empty map; a failed load fails the test,
    // but the ASSERT only returns from this helper, so the caller goes on.
    map.ResetMap();
    ASSERT_TRUE(map.LoadSnapshot(snapshot));
}

// Returns the bytes of the first picture the index yields, or nothing when it holds none. Every
// test that uses it has exactly one picture at that point, so which one comes first does not
// matter.
std::vector<BYTE> PictureBytes(const CMapBase& map)
{
    POSITION pos = map.GetPictureIndex().GetStartPosition();
    if (pos == nullptr)
        return {};
    CMapNode* object;
    CLayoutRecord* record;
    // Each key of the picture index is read as a CMapPicture.
    map.GetPictureIndex().GetNextAssoc(pos, object, record);
    return static_cast<CMapPicture*>(object)->m_fileBytes.Get();
}

} // namespace

// Checks the snapshot's text form. It must have the GB2312 declaration, line feeds only, tab
// indents and a closing line feed. The note must sit under Digest2, there must be no Digest1 and
// no embedded picture bytes, and the picture must be referred to by PBin and PKey.
TEST(SnapshotTest, TextUsesTabsAndLineFeedsAndNamesPicturesByKey)
{
    PaneMap map;
    BuildRichMap(map);
    const std::string text = map.WriteSnapshot().str();
    // rfind from position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map State=\"1\" ", 0), 0u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // No run of four spaces means the indents are tabs.
    EXPECT_EQ(text.find("    "), std::string::npos);
    EXPECT_NE(text.find("\n\t<NodeSet>\n\t\t<Node "), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("<CurvSet>"), std::string::npos);
    // The note goes with the map's values; the notebook stays the pane's.
    EXPECT_NE(text.find("\t<Digest2>\n\t\t<Digest Text=\"&lt;p&gt;"), std::string::npos);
    EXPECT_EQ(text.find("Digest1"), std::string::npos);
    // Neither XBin nor ImageBin appears: picture bytes stay out of the text.
    EXPECT_EQ(text.find("XBin"), std::string::npos);
    EXPECT_EQ(text.find("ImageBin"), std::string::npos);
    EXPECT_NE(text.find("<Image Type=\"PNG\" XRef=\"102\" YRef=\"-102\" PBin=\"2\" PKey="),
              std::string::npos);
}

TEST(SnapshotTest, RestoresEverythingUndoNeeds)
{
    PaneMap map;
    BuildRichMap(map);
    const std::string before = DescribeMap(map);
    const CString snapshot = map.WriteSnapshot();
    Restore(map, snapshot);
    EXPECT_EQ(DescribeMap(map), before);
    // Restoring again from the restored map's own snapshot changes nothing.
    Restore(map, map.WriteSnapshot());
    EXPECT_EQ(DescribeMap(map), before);
}

// The plain snapshot is taken before anything is set. Both central topics then get a memo, font,
// size, boundary, password, blink and colour, and restoring must drop all of it.
TEST(SnapshotTest, ChangesToTheCentralTopicAreUndone)
{
    PaneMap map;
    const CString plain = map.WriteSnapshot();
    const std::string before = DescribeMap(map);
    for (CMapTreeNode* root : {map.GetLeftRoot(), map.GetRightRoot()}) {
        root->m_pMemo.reset(new CTopicMemo("memo"));
        root->m_strFont = "黑体";
        root->m_nSize = 200;
        root->m_nBoundary = root->m_nPassword = 1;
        root->SetBlink(true);
        root->m_crText = RGB(1, 2, 3);
    }
    Restore(map, plain);
    EXPECT_EQ(DescribeMap(map), before);
    // The memo pointer itself is null, not just missing from the description.
    EXPECT_EQ(map.GetRightRoot()->m_pMemo, nullptr);
}

// A curve on a topic comes back with its label. It is joined to the topic the restored map holds,
// and that topic counts one decoration.
TEST(SnapshotTest, DecorationsSurviveARestore)
{
    PaneMap map;
    CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "t", 0, FALSE);
    AddCurve(map, topic)->m_strLabel = "deco";
    Restore(map, map.WriteSnapshot());
    EXPECT_EQ(CurvesInUse(map), 1);
    EXPECT_EQ(map.GetCurves()[0].m_pTopic, map.GetRightRoot()->m_pFirstChild);
    EXPECT_EQ(map.GetCurves()[0].m_strLabel, "deco");
    EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_nDecorated, 1);
}

TEST(SnapshotTest, APictureWithoutASlotComesBack)
{
    PaneMap map;
    // Every slot is filled first. Deleting those pictures does not free the slots, so the picture
    // added next gets slot -1, which the assertion checks.
    for (int i = 0; i < CMapBase::MAX_PICTURE_SLOTS; ++i)
        AddPictureBytes(map, i, 0, "PNG", {1});
    map.DeleteAllPictures(FALSE);
    CMapPicture* picture = AddPictureBytes(map, 7, 8, "WMF", {9, 8, 7});
    ASSERT_EQ(picture->m_nSlot, -1);
    const CString snapshot = map.WriteSnapshot();
    // Twice in a row: the restored picture is named by the next snapshot too.
    for (int i = 0; i < 2; ++i) {
        Restore(map, i == 0 ? snapshot : map.WriteSnapshot());
        ASSERT_EQ(map.GetPictureIndex().GetCount(), 1);
        EXPECT_EQ(PictureBytes(map), std::vector<BYTE>({9, 8, 7}));
    }
}

// The old picture's slot 0 is freed by its deletion and taken by the next picture. Each snapshot
// must bring back its own picture in slot 0, with the right bytes and type.
TEST(SnapshotTest, ADeletedPictureComesBackAfterItsSlotWasTaken)
{
    PaneMap map;
    CMapPicture* old = AddPictureBytes(map, 1, 2, "BMP", {0xB0});
    const CString withOld = map.WriteSnapshot();
    map.DeletePicture(old, FALSE);
    CMapPicture* next = AddPictureBytes(map, 3, 4, "GIF", {0x61});
    ASSERT_EQ(next->m_nSlot, 0);
    const CString withNext = map.WriteSnapshot();

    Restore(map, withOld);
    EXPECT_EQ(PictureBytes(map), std::vector<BYTE>({0xB0}));
    EXPECT_EQ(map.GetPictureSlots()[0].m_fileBytes.Get(), std::vector<BYTE>({0xB0}));
    EXPECT_EQ(map.GetPictureSlots()[0].m_strType, "BMP");
    Restore(map, withNext);
    EXPECT_EQ(PictureBytes(map), std::vector<BYTE>({0x61}));
    EXPECT_EQ(map.GetPictureSlots()[0].m_strType, "GIF");
    // Only the restored picture holds a slot; a new one takes the next.
    EXPECT_EQ(AddPictureBytes(map, 0, 0, "PNG", {1})->m_nSlot, 1);
}

// Each text is an empty string, an unclosed map or a document whose root is not Map. Loading one
// must fail, and the reset before it leaves the right side without the child "t".
TEST(SnapshotTest, BadTextsRestoreNothing)
{
    PaneMap map;
    map.AppendChild(map.GetRightRoot(), "t", 0, FALSE);
    for (const char* text : {"", "<Map><NodeSet>", "<?xml version=\"1.0\" ?><Other/>"}) {
        map.ResetMap();
        EXPECT_FALSE(map.LoadSnapshot(text)) << text;
        EXPECT_EQ(map.GetRightRoot()->m_pFirstChild, nullptr);
    }
}

// Covers LoadFromString with empty and null input, and with each of three line ends: "\n", "\r\n"
// and "\r".
TEST(SnapshotTest, LoadFromStringReadsLineEndsAsTheFileLoaderDoes)
{
    CMapXmlDocument document;
    EXPECT_FALSE(document.LoadFromString(""));
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    EXPECT_STREQ(document.ErrorDesc(), "Error document empty.");
    EXPECT_FALSE(document.LoadFromString(nullptr));

    // Every line end counts as one line and becomes "\n" inside an attribute. NodeSet is on row 4:
    // the declaration is row 1, '<Map A="one' row 2, 'two">' row 3, NodeSet row 4.
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"GB2312\" ?>") + lineEnd +
                                 "<Map A=\"one" + lineEnd + "two\">" + lineEnd + "\t<NodeSet />" + lineEnd +
                                 "</Map>";
        ASSERT_TRUE(document.LoadFromString(text.c_str())) << document.ErrorDesc();
        const TiXmlElement* map = document.FindMapElement();
        ASSERT_NE(map, nullptr);
        EXPECT_STREQ(map->Attribute("A"), "one\ntwo");
        EXPECT_NE(map->FirstChildElement("NodeSet"), nullptr);
        EXPECT_EQ(map->FirstChildElement("NodeSet")->Row(), 4);
    }
    // A second parse replaces what the first one read.
    ASSERT_TRUE(document.LoadFromString("<Other/>"));
    EXPECT_EQ(document.FindMapElement(), nullptr);
}

TEST(SnapshotTest, GbkTextPassesThroughUnchanged)
{
    PaneMap map;
    // Trail bytes that are ASCII punctuation ("\\", "|", "@") must not be read as such.
    const CString text = "中文 表示 \xB9\\ \x81| \x81@ 100%";
    map.AppendChild(map.GetRightRoot(), text, 0, FALSE);
    // The text goes through a snapshot and back, and must match byte for byte.
    Restore(map, map.WriteSnapshot());
    ASSERT_NE(map.GetRightRoot()->m_pFirstChild, nullptr);
    EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_text.m_strText, text);
}

// Topics that write their tags alike but for their own texts, then a change
// of one topic's value: the next snapshot and file carry it for that topic
// alone, whatever the topics' tags had in common.
TEST(SnapshotTest, AChangeOfOneOfTopicsWrittenAlikeReachesThatTopicAlone)
{
    // A named change applied to one topic.
    struct Edit {
        const char* name;
        std::function<void(CMapTreeNode*)> apply;
    };
    const Edit edits[] = {
        {"hgap", [](CMapTreeNode* t) { t->m_nHgap = 30; }},
        {"vshift", [](CMapTreeNode* t) { t->m_nVshift = -12; }},
        {"branch style", [](CMapTreeNode* t) { t->m_nBranchStyle = 3; }},
        {"text colour", [](CMapTreeNode* t) { t->m_crText = RGB(1, 2, 3); }},
        {"edge colour", [](CMapTreeNode* t) { t->m_crEdge = RGB(4, 5, 6); }},
        {"branch colour", [](CMapTreeNode* t) { t->m_crBranch = RGB(7, 8, 9); }},
        {"closed", [](CMapTreeNode* t) { t->m_bExpanded = 0; }},
        {"boundary", [](CMapTreeNode* t) { t->m_nBoundary = 1; }},
        {"size", [](CMapTreeNode* t) { t->m_nSize = 150; }},
        {"password", [](CMapTreeNode* t) { t->m_nPassword = 1; }},
        {"blink", [](CMapTreeNode* t) { t->SetBlink(true); }},
        {"font", [](CMapTreeNode* t) { t->m_strFont = "黑体"; }},
        {"marker",
         [](CMapTreeNode* t) {
             t->m_icon.m_nFlag = 1;
             t->m_icon.m_nValue = 5;
         }},
        {"attachment",
         [](CMapTreeNode* t) {
             t->m_attachment.m_nFlag = 1;
             t->m_attachment.m_nValue = 158;
             t->m_attachment.SetText("c:\\docs\\a.doc");
         }},
        {"colour runs",
         [](CMapTreeNode* t) {
             t->m_text.m_strExtra = CMapBase::EncodeTopicText(t->m_text.m_strText, RGB(0, 0, 255));
         }},
        {"memo", [](CMapTreeNode* t) { t->m_pMemo.reset(new CTopicMemo("备注")); }},
    };
    // Each edit gets a fresh map of twelve topics whose texts differ only by number.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        PaneMap map;
        std::vector<CMapTreeNode*> topics;
        for (int i = 0; i < 12; ++i)
            topics.push_back(
                map.AppendChild(map.GetRightRoot(), ("主题 " + std::to_string(i)).c_str(), 0, FALSE));
        // Both the snapshot and the file are written once before the edit, so the writes below
        // follow an earlier write of topics that looked alike.
        map.WriteSnapshot();
        CMapNativeFile::Text(map);
        const std::string before = DescribeMap(map);
        // Only the sixth topic is changed.
        edit.apply(topics[5]);
        const std::string expected = DescribeMap(map);
        // An edit that left the description unchanged would prove nothing.
        ASSERT_NE(expected, before);

        PaneMap undone;
        // The first of two read paths: the undo snapshot.
        ASSERT_TRUE(undone.LoadSnapshot(map.WriteSnapshot()));
        EXPECT_EQ(DescribeMap(undone), expected) << "snapshot";
        PaneMap opened;
        CMapXmlTree tree;
        // The second read path: the native file text is parsed into the tree, which yields its map
        // element or null, then built into a second map.
        const CMapXmlTree::Element* read = CMapNativeFile::Parse(CMapNativeFile::Text(map), tree);
        ASSERT_NE(read, nullptr);
        CMapNativeFile::Build(opened, read);
        EXPECT_EQ(DescribeMap(opened), expected) << "file";
    }
}
