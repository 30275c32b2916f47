// The native map file: its exact bytes, round trips of every field, the
// reader's defaults and its handling of damaged files, and saves that fail.
#include "FormatTestSupport.h"
#include "MapFormatSupport.h"

#include "FileFaults.h"

#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"
#include "document/ColorText.h"
#include "document/SafeFile.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Saves the map and returns the file's text.
std::string SavedText(PaneMap& map, const TempDir& dir)
{
    const std::string path = dir.File("saved.qlmr");
    EXPECT_TRUE(map.SaveMapFile(path.c_str()));
    return ReadText(path);
}

// Loads a file's text into the map the way the frame does: reset, then load.
bool LoadText(PaneMap& map, const TempDir& dir, const std::string& text)
{
    const std::string path = dir.File("loaded.qlmr");
    WriteText(path, text);
    map.ResetMap();
    return map.LoadMapFile(path.c_str());
}

// A file with one topic under the right root and the given sets after the NodeSet.
std::string FileWith(const std::string& node, const std::string& sets)
{
    return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map><NodeSet>"
           "<Node Name=\"R\" Code=\"NR\" Direct=\"1\" Type=\"1\" Open=\"1\" Conn=\"0\" Unit=\"0\">" +
           node +
           "</Node><Node Name=\"L\" Code=\"NL\" Direct=\"0\" Type=\"1\" Open=\"1\" Conn=\"0\" Unit=\"0\"/>"
           "</NodeSet>" +
           sets + "</Map>";
}

// A child topic's tag as the program writes one; %d its number, twice.
const char* const ROOMY_NODE =
    "<Node Name=\"%d\" Code=\"C%d\" Hgap=\"0\" Vshift=\"0\" Type=\"1\" Color=\"#800080\" "
    "Edge=\"#C0C0C0\" Border=\"#C0C0C0\" Open=\"1\" Conn=\"0\" Round=\"0\" Size=\"100\" "
    "Password=\"0\" Blink=\"0\" Font=\"新宋体\" Direct=\"1\" Unit=\"0\"/>";

const CMapPicture* OnlySavedPicture(const CMapBase& map)
{
    POSITION pos = map.GetPictureIndex().GetStartPosition();
    CMapNode* object = nullptr;
    CLayoutRecord* record = nullptr;
    if (pos != nullptr)
        map.GetPictureIndex().GetNextAssoc(pos, object, record);
    return static_cast<const CMapPicture*>(object);
}

} // namespace

TEST(NativeFileTest, NewMapIsWrittenByteForByte)
{
    TempDir dir;
    PaneMap map;
    map.GetRightRoot()->m_strCode = "N1000";
    map.GetLeftRoot()->m_strCode = "N1001";
    EXPECT_EQ(SavedText(map, dir), ReadText(FixturePath("new-map.qlmr")));
}

TEST(NativeFileTest, EveryFieldSurvivesSaveAndLoad)
{
    TempDir dir;
    FakeMarkerStore store({{1801, {0x00, 0x00, 0x01, 0x00, 0xAB}}});
    PaneMap source;
    BuildRichMap(source);
    const std::string text = SavedText(source, dir);

    store.m_icons[1801] = {0x11};
    PaneMap copy;
    ASSERT_TRUE(LoadText(copy, dir, text));
    EXPECT_EQ(DescribeMap(copy), DescribeMap(source));
    EXPECT_EQ(copy.GetNotebookText(), source.GetNotebookText());
    EXPECT_EQ(copy.GetNoteHtml(), source.GetNoteHtml());
    // The custom marker's image travelled with the map.
    EXPECT_EQ(store.m_icons[1801], std::vector<BYTE>({0x00, 0x00, 0x01, 0x00, 0xAB}));
    EXPECT_EQ(store.m_setIds, std::vector<int>({1801}));
    // What was loaded is saved again unchanged, pictures included.
    EXPECT_EQ(SavedText(copy, dir), text);
}

// A memo's colours of its own go into "MemoRuns", which an older reader
// passes by; a memo all in the memo colour writes none, and runs that do
// not fit the memo's text read as the memo colour.
TEST(NativeFileTest, AMemosOwnColoursSurviveSaveAndLoad)
{
    TempDir dir;
    PaneMap map;
    CMapTreeNode* topic = map.InsertTopicByKind(map.GetRightRoot(), "主题", 9);
    topic->m_pMemo = std::make_unique<CTopicMemo>("蓝色\n红色");
    const CString red = topic->m_pMemo->GetEncodedText();
    EXPECT_EQ(SavedText(map, dir).find("MemoRuns"), std::string::npos);
    const CString blue = CTopicMemo::EncodeText("蓝色", RGB(0, 0, 255)) + "\n" + GetTextLine(red, 1);
    topic->m_pMemo->SetEncodedText(blue);
    const std::string text = SavedText(map, dir);
    EXPECT_NE(text.find("MemoRuns=\"000003#0000FF&#x0A;000003#FF0000\""), std::string::npos) << text;

    PaneMap copy;
    ASSERT_TRUE(LoadText(copy, dir, text));
    const CMapTreeNode* read = copy.GetRightRoot()->m_pFirstChild;
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->m_pMemo);
    EXPECT_STREQ(read->m_pMemo->GetText(), "蓝色\n红色");
    EXPECT_STREQ(read->m_pMemo->GetEncodedText(), blue);
    EXPECT_EQ(SavedText(copy, dir), text);

    std::string unfit = text;
    unfit.replace(unfit.find("MemoRuns=\"") + 10, 1, "X");
    ASSERT_TRUE(LoadText(copy, dir, unfit));
    EXPECT_STREQ(copy.GetRightRoot()->m_pFirstChild->m_pMemo->GetEncodedText(), red);
}

TEST(NativeFileTest, ValuesAreWrittenInTheirFileForms)
{
    TempDir dir;
    FakeMarkerStore store({{1801, {0xDE, 0xAD}}});
    PaneMap map;
    BuildRichMap(map);
    const std::string text = SavedText(map, dir);
    const char* const expected[] = {
        // line breaks as character references, as the text holds them
        "Name=\"两行&#x0D;&#x0A;文本\"",
        // a value with a double quote goes into single quotes
        "Name='say &quot;hi&quot; it&apos;s'",
        "Name=\"a &lt; b &amp; c &gt; d\"",
        // a typed "&#x" is text like any other
        "Name=\"&amp;#x41; stays as typed&#x09;tab\"",
        // a custom marker carries its image, a built-in one does not
        "Direct=\"1\" Unit=\"6\" Icon=\"1801\" ImageBin=\"DEAD\" Tach=\"c:\\docs\\a&amp;b.doc\"",
        "Direct=\"1\" Unit=\"2\" Icon=\"7\">",
        "Color=\"#FF8000\" Edge=\"#010203\"",
        "<Link Start=\"",
        "SGap=\"10\" SSht=\"-20\" EGap=\"30\" ESht=\"-40\" Color=\"#0A141E\" Text=\"关联&#x0A;两行\" "
        "Type=\"2\" "
        "Font=\"宋体\" Size=\"120\" />",
        "Text=\"修饰 &lt;1&gt;\" />",
        // a floating topic carries the code its lines name it by
        "<Float Text=\"浮动&#x0A;节点\" XRef=\"-50\" YRef=\"60\" Font=\"隶书\" Size=\"90\" Code=\"N",
        // every picture keeps its file's bytes, WMF too
        "<Image Type=\"WMF\" XRef=\"104\" YRef=\"-104\" XBin=\"0400FF7F80\" />",
        "<Image Type=\"BMP\" XRef=\"100\" YRef=\"-100\" XBin=\"0000FF7F80\" />",
        "<Digest Text=\"笔记&#x0D;&#x0A;第二行\" />",
        "\r\n            <Node Memo='备注 &quot;引号&quot;&#x0A;第二行' Name=",
    };
    for (const char* form : expected)
        EXPECT_NE(text.find(form), std::string::npos) << "not written: " << form;
    EXPECT_EQ(text.find("\n", text.find("\r\n") + 2), text.find("\r\n", text.find("\r\n") + 2) + 1)
        << "every line ends in CR LF";
}

TEST(NativeFileTest, SetsInAnotherOrderReadTheSame)
{
    TempDir dir;
    PaneMap source;
    BuildRichMap(source);
    TiXmlDocument document;
    ASSERT_TRUE(document.Parse(SavedText(source, dir).c_str()));
    TiXmlElement* map = document.FirstChildElement("Map");
    // Move NodeSet, then LinkSet, to the end: the order becomes CurvSet,
    // FloatSet, ImageSet, Digest1, Digest2, NodeSet, LinkSet.
    for (const char* name : {"NodeSet", "LinkSet"}) {
        TiXmlElement* set = map->FirstChildElement(name);
        map->InsertEndChild(*set);
        map->RemoveChild(set);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    ASSERT_GT(printer.Str().find("<NodeSet"), printer.Str().find("<Digest2"));

    PaneMap copy;
    ASSERT_TRUE(LoadText(copy, dir, printer.Str()));
    EXPECT_EQ(DescribeMap(copy), DescribeMap(source));
    EXPECT_EQ(copy.GetNoteHtml(), source.GetNoteHtml());
}

TEST(NativeFileTest, TheHundredAndFirstLinkIsIgnored)
{
    std::string links;
    for (int i = 0; i < 101; ++i)
        links += "<Link Start=\"NA\" End=\"NL\" SGap=\"" + std::to_string(i) +
                 "\" SSht=\"0\" EGap=\"0\" ESht=\"0\"/>";
    TempDir dir;
    PaneMap map;
    ASSERT_TRUE(LoadText(map, dir,
                         FileWith("<Node Name=\"A\" Code=\"NA\" Direct=\"1\"/>",
                                  "<LinkSet>" + links + "</LinkSet><CurvSet/><FloatSet/><ImageSet/>")));
    EXPECT_EQ(LinksInUse(map), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(map.GetLinks()[i].m_nStartGap, i);
}

TEST(NativeFileTest, RecordsThatNameNoTopicAreSkipped)
{
    TempDir dir;
    PaneMap map;
    ASSERT_TRUE(LoadText(map, dir,
                         FileWith("<Node Name=\"A\" Code=\"NA\" Direct=\"1\"/>",
                                  "<LinkSet>"
                                  "<Link Start=\"NA\" End=\"N404\" SGap=\"1\"/>"
                                  "<Link End=\"NA\"/>"
                                  "<Link Start=\"NA\" End=\"NL\" SGap=\"3\"/>"
                                  "</LinkSet><CurvSet>"
                                  "<Curv CvTo=\"N404\" Text=\"lost\"/><Curv Text=\"no topic\"/>"
                                  "<Curv CvTo=\"NA\" Text=\"kept\"/>"
                                  "</CurvSet><FloatSet/><ImageSet/>")));
    EXPECT_EQ(LinksInUse(map), 1);
    EXPECT_EQ(map.GetLinks()[0].m_nStartGap, 3);
    EXPECT_STREQ(map.GetLinks()[0].m_pEnd->GetCode(), "NL");
    EXPECT_EQ(CurvesInUse(map), 1);
    EXPECT_EQ(map.GetCurves()[0].m_strLabel, "kept");
    EXPECT_EQ(map.GetCurves()[0].m_pTopic->m_nDecorated, 1);
}

// A line may end at a floating topic, which the file names by the "Code" of
// its "Float"; the floats are read after the lines, so each such line waits
// in its slot until they are. A file without float codes (an older one), or
// one whose floats are never read (no "CurvSet"), loses those lines and
// nothing else.
TEST(NativeFileTest, LinesFindFloatingTopicsByTheirCodes)
{
    const std::string lines = "<LinkSet>"
                              "<Link Start=\"NA\" End=\"NF1\" SGap=\"1\"/>"
                              "<Link Start=\"NF1\" End=\"NF2\" SGap=\"2\"/>"
                              "<Link Start=\"NL\" End=\"NA\" SGap=\"3\"/>"
                              "<Link Start=\"NF2\" End=\"\" SGap=\"4\"/>"
                              "</LinkSet>";
    struct Case {
        const char* name;
        std::string sets;
        std::vector<std::string> lines; // slot: start->end (~ a floating topic) SGap
    } cases[] = {
        {"tree to float and float to float",
         lines + "<CurvSet/><FloatSet><Float Text=\"f1\" Code=\"NF1\"/><Float Text=\"f2\" Code=\"NF2\"/>"
                 "</FloatSet><ImageSet/>",
         {"0: A->~f1 1", "1: ~f1->~f2 2", "2: L->A 3"}},
        {"a tree topic wins over a float of its code",
         lines + "<CurvSet/><FloatSet><Float Text=\"f1\" Code=\"NF1\"/><Float Text=\"f2\" Code=\"NA\"/>"
                 "</FloatSet><ImageSet/>",
         {"0: A->~f1 1", "1: L->A 3"}},
        // a line to a code that no floating topic bears takes no slot
        {"floats without codes",
         lines + "<CurvSet/><FloatSet><Float Text=\"f1\"/></FloatSet><ImageSet/>",
         {"0: L->A 3"}},
        {"floats never read",
         lines + "<FloatSet><Float Text=\"f1\" Code=\"NF1\"/></FloatSet>",
         {"1: L->A 3"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        PaneMap map;
        ASSERT_TRUE(LoadText(map, dir, FileWith("<Node Name=\"A\" Code=\"NA\" Direct=\"1\"/>", c.sets)))
            << c.name;
        std::vector<std::string> found;
        for (int i = 0; i < CMapBase::MAX_LINKS; ++i) {
            const CMapLink& link = map.GetLinks()[i];
            if (!link.m_bInUse)
                continue;
            ASSERT_TRUE(link.m_pStart != nullptr && link.m_pEnd != nullptr) << c.name;
            auto end = [&map](const CMapNode* t) {
                return (map.IsFloatingTopic(t) ? "~" : "") + t->m_text.m_strText.str();
            };
            found.push_back(std::to_string(i) + ": " + end(link.m_pStart) + "->" + end(link.m_pEnd) + " " +
                            std::to_string(link.m_nStartGap));
        }
        EXPECT_EQ(found, c.lines) << c.name;
    }
}

TEST(NativeFileTest, MissingAttributesTakeTheirDefaults)
{
    TempDir dir;
    PaneMap map;
    ASSERT_TRUE(
        LoadText(map, dir,
                 FileWith("<Node Name=\"A\" Code=\"NA\" Color=\"#C0C0\" Border=\"#0000FF\" Round=\"2\" "
                          "Unit=\"6\"/><Node/>",
                          "<LinkSet><Link Start=\"NA\" End=\"NA\"/></LinkSet><CurvSet/>"
                          "<FloatSet><Float/></FloatSet><ImageSet><Image Type=\"PNG\"/></ImageSet>")));
    CMapTreeNode* a = map.GetRightRoot()->m_pFirstChild;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nHgap, 0);
    EXPECT_EQ(a->m_nVshift, 0);
    EXPECT_EQ(a->m_nBranchStyle, 1);
    EXPECT_EQ(a->m_bExpanded, 0);
    EXPECT_EQ(a->m_nBoundary, 0);
    EXPECT_EQ(a->m_nBlink, 0);
    EXPECT_EQ(a->m_nPassword, 0);
    EXPECT_EQ(a->m_nSize, 100);
    EXPECT_EQ(a->m_strFont, "新宋体");
    EXPECT_EQ(a->m_crText, 0xC0C0C0u);
    EXPECT_EQ(a->m_crBranch, 0xFF0000u); // blue
    EXPECT_EQ(a->m_nSide, CMapNode::SIDE_RIGHT);
    // Unit asks for an icon that is not there: no marker; the attachment is empty.
    EXPECT_EQ(a->m_icon.m_nFlag, 0);
    EXPECT_EQ(a->m_attachment.m_nFlag, 1);
    EXPECT_EQ(a->m_attachment.m_nValue, 158);
    EXPECT_EQ(a->m_attachment.GetText(), "");
    // A Node without anything still becomes a topic with a code of its own.
    ASSERT_NE(a->m_pNextSibling, nullptr);
    EXPECT_FALSE(a->m_pNextSibling->GetCode().IsEmpty());

    EXPECT_EQ(map.GetLinks()[0].m_strLabel, "");
    EXPECT_EQ(map.GetLinks()[0].m_strFont, "新宋体");
    EXPECT_EQ(map.GetLinks()[0].m_nSize, 100);
    EXPECT_EQ(map.GetLinks()[0].m_nStyle, 0);
    EXPECT_EQ(map.GetFloatIndex().GetCount(), 1);
    EXPECT_EQ(map.GetPictureIndex().GetCount(), 1);
}

// The file's read may leave out a topic's attributes at their defaults: a
// topic with any one of them at its default, among others that are not, reads
// as the whole parse of the same text reads it.
TEST(NativeFileTest, AttributesAtTheirDefaultsReadAsWritten)
{
    struct Attribute {
        std::string strName, strValue;
    };
    const std::vector<Attribute> others = {
        {"Memo", "m"},        {"Hgap", "3"},       {"Vshift", "-2"},      {"Type", "2"},
        {"Color", "#112233"}, {"Edge", "#445566"}, {"Border", "#778899"}, {"Open", "1"},
        {"Conn", "1"},        {"Round", "1"},      {"Size", "120"},       {"Password", "1"},
        {"Blink", "1"},       {"Font", "宋体"},    {"Unit", "2"},         {"Tach", "t"},
    };
    const std::vector<CMapXmlTree::DefaultValue>& defaults = CMapXmlReader::NodeDefaults();
    ASSERT_FALSE(defaults.empty());
    TempDir dir;
    for (const CMapXmlTree::DefaultValue& given : defaults) {
        SCOPED_TRACE(std::string(given.pszAttribute) + "=" + given.pszValue);
        ASSERT_STREQ(given.pszElement, "Node");
        std::string node = "<Node Name=\"A\" Code=\"NA\"";
        bool placed = false;
        for (const Attribute& other : others) {
            const bool at = other.strName == given.pszAttribute;
            placed = placed || at;
            node += " " + other.strName + "=\"" + (at ? given.pszValue : other.strValue) + "\"";
        }
        ASSERT_TRUE(placed);
        // the roots read the same way
        const std::string text = FileWith(node + "/>", "<LinkSet/><CurvSet/><FloatSet/><ImageSet/>");
        PaneMap read;
        ASSERT_TRUE(LoadText(read, dir, text));
        PaneMap whole;
        whole.ResetMap();
        CMapXmlTree tree;
        const CMapXmlTree::Element* map = CMapNativeFile::Parse(text, tree);
        ASSERT_NE(map, nullptr);
        CMapNativeFile::Build(whole, map);
        EXPECT_EQ(DescribeMap(read), DescribeMap(whole));
        const CMapTreeNode* a = read.GetRightRoot()->m_pFirstChild;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_strCode, "NA");
    }
}

// Files as terse as a hand-written one (a topic in a few bytes) and as
// roomy as the program's own, which the reader takes alike: every topic in
// its place, and the floating topics still in the file's order after a save
// and a load.
TEST(NativeFileTest, EveryTopicIsReadWhateverTheFileSpendsOnEach)
{
    struct Case {
        const char* name;
        const char* child; // a child's tag, %d its number
        int nTopics;
    } cases[] = {
        // (enough topics for the reader to make them on a second thread)
        {"terse", "<Node Name=\"%d\"/>", 6000},
        {"roomy", ROOMY_NODE, 300},
        // (large files, fewer topics than the terse one)
        {"roomy, large", ROOMY_NODE, 6000},
        {"terse, large", "<Node Name=\"%d\" Hgap=\"0\" Vshift=\"0\" Type=\"1\"/>", 24000},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Each topic of the first level holds one child, and the floating
        // topics follow the trees.
        std::string nodes;
        char tag[512];
        for (int i = 0; i < c.nTopics; i += 2) {
            std::snprintf(tag, sizeof(tag), c.child, i, i);
            std::string parent = tag;
            parent.replace(parent.size() - 2, 2, ">");
            std::snprintf(tag, sizeof(tag), c.child, i + 1, i + 1);
            nodes += parent + tag + "</Node>";
        }
        std::string floats = "<LinkSet/><CurvSet/><FloatSet>";
        for (int i = 0; i < 5; ++i)
            floats += "<Float XRef=\"" + std::to_string(i * 10) + "\" YRef=\"0\" Text=\"F" +
                      std::to_string(i) + "\" Code=\"F" + std::to_string(i) + "\"/>";
        floats += "</FloatSet><ImageSet/>";
        PaneMap map;
        ASSERT_TRUE(LoadText(map, dir, FileWith(nodes, floats))) << c.name;
        std::vector<CMapTreeNode*> topics = AllTopics(map);
        ASSERT_EQ(topics.size(), static_cast<size_t>(c.nTopics) + 2) << c.name; // and the two roots
        CMapTreeNode* first = map.GetRightRoot()->m_pFirstChild;
        int index = 0;
        for (CMapTreeNode* t = first; t != nullptr; t = t->m_pNextSibling, index += 2) {
            EXPECT_EQ(t->m_text.m_strText, CString(std::to_string(index).c_str())) << c.name;
            ASSERT_NE(t->m_pFirstChild, nullptr) << c.name;
            EXPECT_EQ(t->m_pFirstChild->m_text.m_strText, CString(std::to_string(index + 1).c_str()))
                << c.name;
            EXPECT_EQ(t->m_pFirstChild->m_pNextSibling, nullptr) << c.name;
        }
        EXPECT_EQ(index, c.nTopics) << c.name;
        // Saved, loaded and saved again, the file stays the same.
        const std::string saved = SavedText(map, dir);
        EXPECT_NE(saved.find("Text=\"F0\""), std::string::npos) << c.name;
        EXPECT_LT(saved.find("Text=\"F0\""), saved.find("Text=\"F4\"")) << c.name;
        PaneMap copy;
        ASSERT_TRUE(LoadText(copy, dir, saved)) << c.name;
        EXPECT_EQ(SavedText(copy, dir), saved) << c.name;
    }
}

TEST(NativeFileTest, AMissingSetEndsTheReading)
{
    TempDir dir;
    PaneMap map;
    ASSERT_TRUE(LoadText(map, dir, FileWith("", "<LinkSet/><FloatSet><Float Text=\"f\"/></FloatSet>")));
    EXPECT_EQ(map.GetFloatIndex().GetCount(), 0);
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText, "R");
}

// A picture's bytes come straight from the hex of a file with CR LF lines;
// damaged values read as they always have: an odd last digit is the high
// half of a last byte, a letter that is no hex digit gives no bytes, a
// reference to 0 ends the digits.
TEST(NativeFileTest, PicturesReadFromTheirHex)
{
    const std::vector<BYTE> bmp = BmpFile(3, 2);
    std::vector<BYTE> odd = bmp;
    odd.push_back(0xA0);
    std::string lower = Hex(bmp);
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const struct {
        std::string hex;
        std::vector<BYTE> bytes;
        DWORD width;
    } cases[] = {
        {Hex(bmp), bmp, 3},
        {lower, bmp, 3},
        {Hex(bmp) + "A", odd, 3},
        {Hex(bmp) + "G0", {}, 0},
        {"4243&#0;44", {0x42, 0x43}, 0},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        TempDir dir;
        PaneMap map;
        ASSERT_TRUE(LoadText(map, dir,
                             FileWith("", "\r\n<LinkSet/>\r\n<CurvSet/>\r\n<FloatSet/>\r\n<ImageSet>\r\n"
                                          "<Image Type=\"BMP\" XRef=\"5\" YRef=\"6\" XBin=\"" +
                                              c.hex + "\" />\r\n</ImageSet>\r\n")));
        const CMapPicture* picture = OnlySavedPicture(map);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->m_fileBytes.Get(), c.bytes);
        EXPECT_EQ(picture->m_image->GetWidth(), c.width);
        EXPECT_EQ(picture->m_nXRef, 5);
        // The slot shares the picture's bytes instead of holding a copy.
        ASSERT_EQ(picture->m_nSlot, 0);
        EXPECT_EQ(map.GetPictureSlots()[0].m_fileBytes.GetData(), picture->m_fileBytes.GetData());
    }
}

TEST(NativeFileTest, MarkerImagesOnlyForSlotsTheStoreHas)
{
    TempDir dir;
    FakeMarkerStore store({{1801, {0x01}}, {1802, {0x02}}});
    PaneMap map;
    ASSERT_TRUE(LoadText(map, dir,
                         FileWith("<Node Name=\"A\" Unit=\"2\" Icon=\"1900\" ImageBin=\"0A0B\"/>"
                                  "<Node Name=\"B\" Unit=\"2\" Icon=\"1801\" ImageBin=\"0C0D\"/>"
                                  "<Node Name=\"C\" Unit=\"2\" Icon=\"1802\" ImageBin=\"0G\"/>"
                                  "<Node Name=\"D\" Unit=\"2\" Icon=\"9\" ImageBin=\"0E\"/>",
                                  "<LinkSet/><CurvSet/><FloatSet/><ImageSet/>")));
    EXPECT_EQ(store.m_setIds, std::vector<int>({1801}));
    EXPECT_EQ(store.m_icons[1801], std::vector<BYTE>({0x0C, 0x0D}));
    EXPECT_EQ(store.m_icons[1802], std::vector<BYTE>({0x02}));
    EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_icon.m_nValue, 1900);
}

TEST(NativeFileTest, UnreadableFilesAreReported)
{
    TempDir dir;
    PaneMap map;
    TakeMessageBoxes();
    const std::string damaged = dir.File("damaged.qlmr");
    WriteText(
        damaged,
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Map State=\"1\">\r\n    <NodeSet>\r\n    <No");
    // Cut short inside a picture's hex.
    const std::string cut = dir.File("cut.qlmr");
    WriteText(cut,
              FileWith("", "<LinkSet/><CurvSet/><FloatSet/><ImageSet><Image Type=\"BMP\" XBin=\"424D00"));
    const std::string empty = dir.File("empty.qlmr");
    WriteText(empty, "");
    const std::string missing = dir.File("missing.qlmr");
    // Nested deeper than the recursive parser can take.
    const std::string deep = dir.File("deep.qlmr");
    std::string nodes;
    for (int i = 0; i < 20000; ++i)
        nodes += "<Node Direct=\"1\">";
    WriteText(deep, FileWith(nodes, ""));
    // Parsed, but no map in it.
    const std::string other = dir.File("other.xml");
    WriteText(other, "<?xml version=\"1.0\" ?><Other/>");
    const struct {
        const std::string& path;
        FileStatus status;
    } cases[] = {{damaged, FileStatus::CutShort}, {cut, FileStatus::NotAMap},
                 {empty, FileStatus::EmptyFile},  {missing, FileStatus::FileMissing},
                 {deep, FileStatus::TooDeep},     {other, FileStatus::NotAMap}};
    // The caller tells the user, in the program's words: the map shows no box.
    for (const auto& c : cases) {
        map.ResetMap();
        EXPECT_FALSE(map.LoadMapFile(c.path.c_str())) << c.path;
        EXPECT_EQ(map.GetLastFileStatus(), c.status) << c.path;
        EXPECT_TRUE(TakeMessageBoxes().empty()) << c.path;
    }
}

// A large file cut short, or nested too deep, is refused with its reason
// and the map keeps what it holds; the next file reads whole.
TEST(NativeFileTest, ALargeDamagedFileLeavesTheMapAndTheNextReadWhole)
{
    TempDir dir;
    std::string nodes;
    char tag[512];
    for (int i = 0; i < 12000; ++i) {
        std::snprintf(tag, sizeof(tag), ROOMY_NODE, i, i);
        nodes += tag;
    }
    const std::string whole = FileWith(nodes, "<LinkSet/><CurvSet/><FloatSet/><ImageSet/>");
    const std::string cut = dir.File("cut.qlmr");
    WriteText(cut, whole.substr(0, whole.size() / 2));
    std::string deepNodes = nodes;
    for (int i = 0; i < 20000; ++i)
        deepNodes += "<Node Direct=\"1\">";
    const std::string deep = dir.File("deep.qlmr");
    WriteText(deep, FileWith(deepNodes, ""));
    const struct {
        const std::string& path;
        FileStatus status;
    } cases[] = {{cut, FileStatus::CutShort}, {deep, FileStatus::TooDeep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PaneMap map;
        map.AppendChild(map.GetRightRoot(), "kept", 0, FALSE);
        CMapXmlTree tree;
        EXPECT_EQ(map.ReadMapFile(c.path.c_str(), tree), nullptr);
        EXPECT_EQ(map.GetLastFileStatus(), c.status);
        ASSERT_EQ(AllTopics(map).size(), 3u);
        EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_text.m_strText, "kept");
        ASSERT_TRUE(LoadText(map, dir, whole));
        EXPECT_EQ(AllTopics(map).size(), 12002u);
        EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_text.m_strText, "0");
        EXPECT_EQ(map.GetLastFileStatus(), FileStatus::Ok);
    }
}

// A recovery file large enough to be parsed in pieces (16 MB and more) is
// still told from a map file by the zero after its checkpoint, and restores
// the checkpoint with its journal's whole records; a checkpoint cut short
// is reported so, whatever its journal holds.
TEST(NativeFileTest, ALargeRecoveryFileIsReadAsItsCheckpoint)
{
    TempDir dir;
    std::string nodes;
    char tag[512];
    int topics = 0;
    for (; nodes.size() < (size_t{17} << 20); ++topics) {
        std::snprintf(tag, sizeof(tag), ROOMY_NODE, topics, topics);
        nodes += tag;
        nodes += "\r\n";
    }
    const std::string whole = FileWith(nodes, "<LinkSet/><CurvSet/><FloatSet/><ImageSet/>");
    // A record cut short by a crash: ignored.
    const std::string journal = std::string(1, '\0') + "RR\x05";
    const std::string broken = whole.substr(0, whole.size() * 3 / 4) + journal;
    const struct {
        const char* pszWhat;
        std::string text;
        bool bRead;
        size_t nTopics;
    } cases[] = {
        {"a checkpoint and its journal", whole + journal, true, static_cast<size_t>(topics) + 2},
        {"a checkpoint cut short", broken, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        PaneMap map;
        map.AppendChild(map.GetRightRoot(), "kept", 0, FALSE);
        const std::string path = dir.File("recovered.qlmr");
        WriteText(path, c.text);
        CMapXmlTree tree;
        const CMapXmlTree::Element* read = map.ReadMapFile(path.c_str(), tree);
        ASSERT_EQ(read != nullptr, c.bRead);
        EXPECT_EQ(map.GetLastFileStatus(), c.bRead ? FileStatus::Ok : FileStatus::CutShort);
        if (read != nullptr) {
            map.ResetMap();
            map.BuildMapFrom(read);
        }
        EXPECT_EQ(AllTopics(map).size(), c.nTopics);
        EXPECT_EQ(map.GetRightRoot()->m_pFirstChild->m_text.m_strText, c.bRead ? "0" : "kept");
    }
}

TEST(NativeFileTest, AFailedSaveLeavesThePreviousFile)
{
    TempDir dir;
    PaneMap map;
    const std::string path = dir.File("map.qlmr");
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    const std::vector<unsigned char> before = ReadFileBytes(path);
    map.AppendChild(map.GetRightRoot(), "changed", 0, FALSE);

    {
        FailingWriteOps full(FailingWriteOps::AtWrite, ERROR_DISK_FULL, before.size() + 10);
        EXPECT_FALSE(map.SaveMapFile(path.c_str()));
        EXPECT_EQ(map.GetLastFileStatus(), FileStatus::DiskFull);
    }
    EXPECT_EQ(ReadFileBytes(path), before);

    {
        // Another program holds the file open and lets nobody replace it.
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(map.SaveMapFile(path.c_str()));
        CloseHandle(held);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(map.SaveMapFile(dir.File("no such folder\\map.qlmr").c_str()));

    // No temporary file is left behind.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(dir.File("*").c_str(), &found);
    int files = 0;
    do {
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(files, 1);

    EXPECT_TRUE(map.SaveMapFile(path.c_str()));
    EXPECT_NE(ReadFileBytes(path), before);
}
