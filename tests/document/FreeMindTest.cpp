// FreeMind files: fixtures with what FreeMind-format editors write, large
// generated maps, round trips and damaged or hostile input.
#include "FormatTestSupport.h"

#include "document/ImportLimits.h"
#include "document/formats/CFreeMindFormat.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

using testing_support::TempDir;

namespace {

const CMapLink* LinkFrom(const CMapBase& map, const CMapTreeNode* start)
{
    for (const CMapLink& link : map.GetLinks()) {
        if (link.m_bInUse && link.m_pStart == start)
            return &link;
    }
    return nullptr;
}

} // namespace

TEST(FreeMindTest, ImportsWhatFreeMindWrites)
{
    TestMap map;
    map.SetMMemo("old memo");
    ASSERT_TRUE(map.ImportFreeMind(FixturePath("freemind-features.mm").c_str()));
    EXPECT_EQ(map.GetMMemo().str(), "");
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "中心主题");
    EXPECT_EQ(map.GetLeftRoot()->m_text.m_strText.str(), "中心主题");
    EXPECT_EQ(map.GetRightRoot()->m_strCode.str(), "ID_100");
    // Text outside GBK becomes "?", the rest of the text and the map stay.
    EXPECT_EQ(Shape(map.GetRightRoot()), "右一(日本語????,smile ? end)");
    // A rich-text node's text comes from its HTML; only "right" is the right side.
    EXPECT_EQ(Shape(map.GetLeftRoot()),
              "Rich bold text\n第二行(two\nlines,code point ? and raw ? end),upper LEFT");

    const CMapTreeNode* right1 = Child(map.GetRightRoot(), 0);
    EXPECT_EQ(right1->m_strCode.str(), "ID_101");
    EXPECT_EQ(right1->m_nSide, CMapNode::SIDE_RIGHT);
    EXPECT_EQ(right1->m_nHgap, 24);
    EXPECT_EQ(right1->m_nVshift, -7);
    EXPECT_EQ(right1->m_nBranchStyle, 2);
    EXPECT_EQ(right1->m_crText, RGB(0, 255, 0));
    EXPECT_EQ(right1->m_crEdge, RGB(255, 0, 0));
    EXPECT_EQ(right1->m_bExpanded, 0);
    EXPECT_EQ(right1->m_nConn, 1);
    EXPECT_EQ(right1->m_pMemo, nullptr);

    const CMapTreeNode* rich = Child(map.GetLeftRoot(), 0);
    EXPECT_EQ(rich->m_nSide, CMapNode::SIDE_LEFT);
    EXPECT_EQ(Child(rich, 0)->m_nSide, CMapNode::SIDE_LEFT);
    // Only "Color" is read; FOLDED absent: expanded.
    EXPECT_EQ(rich->m_crText, 0xC0C0C0u);
    EXPECT_EQ(rich->m_bExpanded, 1);
    EXPECT_EQ(rich->m_nBranchStyle, 1);

    // One line to ID_104; the one to a missing node is dropped.
    EXPECT_EQ(LinksInUse(map), 1);
    const CMapLink* link = LinkFrom(map, right1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_pEnd, rich);
    EXPECT_EQ(link->m_nStartGap, 56);
    EXPECT_EQ(link->m_nStartShift, -12);
    EXPECT_EQ(link->m_nEndGap, 134);
    EXPECT_EQ(link->m_nEndShift, 0);
}

TEST(FreeMindTest, ImportsWhatFreeplaneWrites)
{
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(FixturePath("freeplane-style.mm").c_str()));
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "项目计划");
    EXPECT_EQ(Shape(map.GetRightRoot()), "需求(调研 & 访谈,文档)");
    EXPECT_EQ(Shape(map.GetLeftRoot()), "实现(测试)");
    // The style definitions' arrowlink is no line of the map.
    EXPECT_EQ(LinksInUse(map), 1);
    const CMapLink* link = LinkFrom(map, Child(map.GetLeftRoot(), 0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_pEnd, Child(map.GetRightRoot(), 0));
    EXPECT_EQ(link->m_nStartGap, 40);
}

// Freeplane 1.12 names the sides "bottom_or_right" and "top_or_left".
TEST(FreeMindTest, ImportsFreeplane112Sides)
{
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(FixturePath("freeplane-1.12.mm").c_str()));
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "季度目标");
    EXPECT_EQ(Shape(map.GetRightRoot()), "销售(新客户),产品");
    EXPECT_EQ(Shape(map.GetLeftRoot()), "招聘,预算(差旅)");
}

// Files as Freeplane 1.9 to 1.12 and FreeMind 0.9 and 1.0 write them: map
// styles with self-closed and empty rich content, attributes, bookmarks,
// icons, clouds and arrows, and topics whose text is rich content, which
// may come after any of those.
TEST(FreeMindTest, ImportsTheFilesOfEachVersion)
{
    const RealFileCase cases[] = {
        {"Freeplane 1.9", "fp19.mm", ReadText(FixturePath("freeplane-1.9-rich.mm")),
         "计划[准备(场地,列出分支)|预算(差旅)]", 3, 2, FileStatus::Ok},
        {"Freeplane 1.12", "fp112.mm", ReadText(FixturePath("freeplane-1.12-rich.mm")),
         "思路[背景(用户),列出分支(一,二 two\n三)|风险(延期)]", 5, 2, FileStatus::Ok},
        {"FreeMind 0.9", "fm09.mm", ReadText(FixturePath("freemind-0.9.mm")),
         "年度[春(一月,二月)|夏 summer(七月)]", 3, 2, FileStatus::Ok},
        {"FreeMind 1.0", "fm10.mm", ReadText(FixturePath("freemind-1.0.mm")),
         "旅行[行李(衣服 & 鞋,充电器)|路线(北京\n上海)]", 3, 2, FileStatus::Ok},
    };
    for (const RealFileCase& c : cases)
        CheckRealFileImport(c, &CMapBase::ImportFreeMind, &CMapBase::ExportFreeMind);
}

// Attribute values are compared exactly: only "true" folds, and only
// semicolons separate the two numbers of an inclination.
TEST(FreeMindTest, AttributeValuesAreReadExactly)
{
    TempDir dir;
    WriteText(dir.File("v.mm"),
              "<map><node ID=\"c\" TEXT=\"c\">"
              "<node ID=\"a\" TEXT=\"a\" POSITION=\"right\" FOLDED=\"TRUE\">"
              "<arrowlink DESTINATION=\"b\" STARTINCLINATION=\"134;0;\" ENDINCLINATION=\"7;-9\"/>"
              "<arrowlink DESTINATION=\"b\" STARTINCLINATION=\"134,0,\" ENDINCLINATION=\"5,6;\"/>"
              "</node>"
              "<node ID=\"b\" TEXT=\"b\" POSITION=\"left\" FOLDED=\"true\"/>"
              "</node></map>");
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("v.mm").c_str()));
    const CMapTreeNode* a = Child(map.GetRightRoot(), 0);
    const CMapTreeNode* b = Child(map.GetLeftRoot(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_bExpanded, 1);
    EXPECT_EQ(b->m_bExpanded, 0);

    ASSERT_EQ(LinksInUse(map), 2);
    struct Offsets {
        int startGap, startShift, endGap, endShift;
    } expected[] = {{134, 0, 7, 0}, {0, 0, 5, 0}};
    for (int i = 0; i < 2; ++i) {
        const CMapLink& link = map.GetLinks()[i];
        EXPECT_EQ(link.m_pStart, a) << i;
        EXPECT_EQ(link.m_pEnd, b) << i;
        EXPECT_EQ(link.m_nStartGap, expected[i].startGap) << i;
        EXPECT_EQ(link.m_nStartShift, expected[i].startShift) << i;
        EXPECT_EQ(link.m_nEndGap, expected[i].endGap) << i;
        EXPECT_EQ(link.m_nEndShift, expected[i].endShift) << i;
    }
}

// Each topic's text as the file writes it, in the ANSI code page, with the
// colour runs a new topic's text gets: short and long texts, texts around
// the length the conversion handles on the stack, characters GBK lacks and
// characters past the Basic Multilingual Plane, written either way; ASCII
// texts, taken as they stand, beside the same with other characters; line
// ends inside a value; a zero reference, which ends the text; an empty text
// and none at all.
TEST(FreeMindTest, TextsReadInTheAnsiCodePage)
{
    const auto repeat = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += text;
        return out;
    };
    const std::string zhong = "&#x4E2D;"; // 中, three bytes of UTF-8
    struct Case {
        std::string text; // the TEXT attribute's value in the file
        std::string ansi;
        std::string runs;
        const char* attribute = "TEXT"; // the value's attribute
    } cases[] = {
        {"plain", "plain", "000004#000000"},
        {"&#x4E2D;&#x6587;", "中文", "000003#000000"},
        {"\xE4\xB8\xAD", "中", "000001#000000"},
        {"a&#xA;b", "a\nb", "000000#000000\n000000#000000"},
        {"&#xE9;t&#xE9;", "\xA8\xA6t\xA8\xA6", "000004#000000"},
        {"&#x627;x", "?x", "000001#000000"},
        {"&#x1F600;x", "?x", "000001#000000"},
        {"\xF0\x9F\x98\x80x", "?x", "000001#000000"},
        {"&#xD83D;&#xDE00;x", "?x", "000001#000000"},
        {"&#xD83D;x", "?x", "000001#000000"},
        {"a&#xA0;b", "a b", "000002#000000"},
        // 255, 256 and 257 bytes of UTF-8, and more.
        {repeat(zhong, 85), repeat("中", 85), "000169#000000"},
        {repeat(zhong, 85) + "a", repeat("中", 85) + "a", "000170#000000"},
        {repeat(zhong, 85) + "ab", repeat("中", 85) + "ab", "000171#000000"},
        {repeat(zhong, 90) + "&#x627;", repeat("中", 90) + "?", "000180#000000"},
        {repeat(zhong, 90) + "&#x1F600;", repeat("中", 90) + "?", "000180#000000"},
        {repeat("x", 1200) + "&#xA;" + zhong, repeat("x", 1200) + "\n中", "000999#000000\n000001#000000"},
        {repeat(zhong + "&#xA;", 3), repeat("中\n", 3), repeat("000001#000000\n", 3) + "000-01#000000"},
        {"topic 1&#xA;second line", "topic 1\nsecond line", "000006#000000\n000010#000000"},
        {repeat("x", 300), repeat("x", 300), "000299#000000"},
        {repeat("x", 300) + zhong, repeat("x", 300) + "中", "000301#000000"},
        {"a &amp; &lt;b&gt; &quot;c&quot;", "a & <b> \"c\"", "000010#000000"},
        {"~\x7F", "~\x7F", "000001#000000"},
        {"a\r\nb\rc", "a\nb\nc", "000000#000000\n000000#000000\n000000#000000"},
        {"a&#0;b", "a", "000000#000000"},
        {zhong + "&#0;b", "中", "000001#000000"},
        {"", "", "000-01#000000"},
        {"x", "", "000-01#000000", "NOTE"},
    };
    std::string xml = "<map><node TEXT=\"c\"><node TEXT=\"p\" POSITION=\"right\">";
    for (const Case& c : cases)
        xml += std::string("<node ") + c.attribute + "=\"" + c.text + "\"/>";
    xml += "</node></node></map>";
    TempDir dir;
    WriteText(dir.File("t.mm"), xml);
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("t.mm").c_str()));
    const CMapTreeNode* topic = Child(Child(map.GetRightRoot(), 0), 0);
    for (const Case& c : cases) {
        ASSERT_NE(topic, nullptr) << c.text;
        EXPECT_EQ(topic->m_text.m_strText.str(), c.ansi) << c.text;
        EXPECT_EQ(topic->m_text.m_strExtra.str(), c.runs) << c.text;
        topic = topic->m_pNextSibling;
    }
    EXPECT_EQ(topic, nullptr);
}

TEST(FreeMindTest, ExportWritesNestedNodes)
{
    TestMap map;
    TempDir dir;
    ASSERT_TRUE(map.ExportFreeMind(dir.File("empty.mm").c_str()));
    EXPECT_EQ(ReadText(dir.File("empty.mm")),
              "<map version=\"0.9.0\">\r\n"
              "    <node ID=\"1\" TEXT=\"&#x6211;&#x7684;&#x601D;&#x7EF4;&#x5BFC;&#x56FE;\" />\r\n"
              "</map>\r\n");

    map.SetTopicText(map.GetRightRoot(), "c", "");
    Build(map, map.GetRightRoot(), "a(b(c)),d");
    Build(map, map.GetLeftRoot(), "e");
    map.AppendChild(map.GetLeftRoot()->m_pFirstChild, "x\ny", 0, FALSE);
    ASSERT_TRUE(map.ExportFreeMind(dir.File("m.mm").c_str()));
    // A line feed in a text is a character reference: the file's only line
    // ends are the printer's CR LF.
    EXPECT_EQ(ReadText(dir.File("m.mm")), "<map version=\"0.9.0\">\r\n"
                                          "    <node ID=\"1\" TEXT=\"c\">\r\n"
                                          "        <node ID=\"2\" TEXT=\"a\" POSITION=\"right\">\r\n"
                                          "            <node ID=\"3\" TEXT=\"b\">\r\n"
                                          "                <node ID=\"4\" TEXT=\"c\" />\r\n"
                                          "            </node>\r\n"
                                          "        </node>\r\n"
                                          "        <node ID=\"5\" TEXT=\"d\" POSITION=\"right\" />\r\n"
                                          "        <node ID=\"6\" TEXT=\"e\" POSITION=\"left\">\r\n"
                                          "            <node ID=\"7\" TEXT=\"x&#x0A;y\" />\r\n"
                                          "        </node>\r\n"
                                          "    </node>\r\n"
                                          "</map>\r\n");
}

TEST(FreeMindTest, ExportThenImportGivesTheSameTree)
{
    TestMap map;
    map.SetTopicText(map.GetRightRoot(), "中心 & <主题>", "");
    Build(map, map.GetRightRoot(), "甲(乙(丙),丁),戊");
    map.AppendChild(map.GetRightRoot()->m_pFirstChild, "两行\n\"引号\"", 0, FALSE);
    Build(map, map.GetLeftRoot(), "左一(左二(左三)),左四");
    TempDir dir;
    ASSERT_TRUE(map.ExportFreeMind(dir.File("r.mm").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportFreeMind(dir.File("r.mm").c_str()));
    EXPECT_EQ(back.GetRightRoot()->m_text.m_strText.str(), "中心 & <主题>");
    EXPECT_EQ(Shape(back.GetRightRoot()), Shape(map.GetRightRoot()));
    EXPECT_EQ(Shape(back.GetLeftRoot()), Shape(map.GetLeftRoot()));
    EXPECT_EQ(Child(back.GetLeftRoot(), 0)->m_pFirstChild->m_nSide, CMapNode::SIDE_LEFT);
}

namespace {

// Every topic as "side depth text", both trees in order.
std::vector<std::string> SidesDepthsTexts(const CMapBase& map)
{
    std::vector<std::string> lines;
    struct Walk {
        std::vector<std::string>& lines;
        void operator()(const CMapTreeNode* topic, int depth)
        {
            lines.push_back(std::to_string(topic->m_nSide) + " " + std::to_string(depth) + " " +
                            topic->m_text.m_strText.str());
            for (const CMapTreeNode* c = topic->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
                (*this)(c, depth + 1);
        }
    } walk{lines};
    walk(map.GetRightRoot(), 0);
    walk(map.GetLeftRoot(), 0);
    return lines;
}

void BuildPeerMap(TestMap& map)
{
    map.SetTopicText(map.GetRightRoot(), "中心 & <主题> \"引\" '号'", "");
    Build(map, map.GetRightRoot(), "甲(乙(丙(丁)),戊),己");
    map.AppendChild(map.GetRightRoot()->m_pFirstChild, "两行\n第二行", 0, FALSE);
    Build(map, map.GetLeftRoot(), "左一(左二(左三)),左四");
}

} // namespace

// What peer readers open without asking: "<map version="0.9.0">" as the
// very first bytes (no declaration), every character past ASCII as a
// numeric reference, and a side only on first-level branches. The file is
// kept in the test output, where a strict XML parser checks it too
// (check-freemind-output.py).
TEST(FreeMindTest, ExportIsWhatPeerReadersExpect)
{
    TestMap map;
    BuildPeerMap(map);
    const std::string path = testing_support::OutputPath("freemind-export.mm");
    ASSERT_TRUE(map.ExportFreeMind(path.c_str()));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.rfind("<map version=\"0.9.0\">\r\n", 0), 0u) << text.substr(0, 80);
    EXPECT_TRUE(
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // 中心 & <主题>
    EXPECT_NE(text.find("TEXT='&#x4E2D;&#x5FC3; &amp; &lt;&#x4E3B;&#x9898;&gt; &quot;"), std::string::npos);

    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* central = doc.FirstChildElement("map")->FirstChildElement("node");
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(central->Attribute("POSITION"), nullptr);
    int firstLevel = 0, deeper = 0;
    struct Check {
        int& firstLevel;
        int& deeper;
        void operator()(const TiXmlElement* node, int depth)
        {
            for (const TiXmlElement* c = node->FirstChildElement("node"); c != nullptr;
                 c = c->NextSiblingElement("node")) {
                const char* position = c->Attribute("POSITION");
                if (depth == 0) {
                    ++firstLevel;
                    EXPECT_TRUE(position != nullptr &&
                                (strcmp(position, "right") == 0 || strcmp(position, "left") == 0));
                } else {
                    ++deeper;
                    EXPECT_EQ(position, nullptr) << c->Attribute("TEXT");
                }
                (*this)(c, depth + 1);
            }
        }
    } check{firstLevel, deeper};
    check(central, 0);
    EXPECT_EQ(firstLevel, 4);
    EXPECT_EQ(deeper, 7);

    TestMap back;
    ASSERT_TRUE(back.ImportFreeMind(path.c_str()));
    EXPECT_EQ(SidesDepthsTexts(back), SidesDepthsTexts(map));
}

// Exports of earlier versions: "UTF8" in the declaration, no version, and a
// side on every node. They read as they always did.
TEST(FreeMindTest, OldExportsStillRead)
{
    TempDir dir;
    const std::string path = dir.File("old.mm");
    WriteText(path, "<?xml version=\"1.0\" encoding=\"UTF8\" ?>\r\n<map>\r\n"
                    "    <node ID=\"1\" TEXT=\"\xE4\xB8\xAD\xE5\xBF\x83\">\r\n"
                    "        <node ID=\"2\" TEXT=\"a\" POSITION=\"right\">\r\n"
                    "            <node ID=\"3\" TEXT=\"\xE7\x94\xB2\" POSITION=\"right\" />\r\n"
                    "        </node>\r\n"
                    "        <node ID=\"4\" TEXT=\"e\" POSITION=\"left\">\r\n"
                    "            <node ID=\"5\" TEXT=\"x&#x0A;y\" POSITION=\"left\" />\r\n"
                    "        </node>\r\n"
                    "    </node>\r\n"
                    "</map>\r\n");
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(path.c_str()));
    EXPECT_EQ(SidesDepthsTexts(map),
              (std::vector<std::string>{"1 0 中心", "1 1 a", "1 2 甲", "0 0 中心", "0 1 e", "0 2 x\ny"}));
}

// Thousands of nodes with notes, icons, attributes, rich text and lines, as
// a long-used map holds them.
TEST(FreeMindTest, ImportsALargeMap)
{
    std::string xml = "<map version=\"1.0.1\">\n<node ID=\"root\" TEXT=\"big\">\n";
    int id = 0, expected = 0;
    for (int branch = 0; branch < 40; ++branch) {
        xml += "<node ID=\"n" + std::to_string(++id) + "\" POSITION=\"" + (branch % 2 ? "left" : "right") +
               "\" TEXT=\"&#x5206;&#x652f; " + std::to_string(branch) + "\">\n";
        ++expected;
        for (int child = 0; child < 50; ++child) {
            const int self = ++id;
            xml += "<node ID=\"n" + std::to_string(self) + "\" TEXT=\"topic " + std::to_string(self) + "\">";
            xml += "<icon BUILTIN=\"idea\"/><attribute NAME=\"k\" VALUE=\"v\"/>";
            xml += "<richcontent TYPE=\"NOTE\"><html><head></head><body><p>note " + std::to_string(self) +
                   "</p></body></html></richcontent>";
            if (self % 13 == 0)
                xml += "<arrowlink DESTINATION=\"n1\" STARTINCLINATION=\"1;2;\" ENDINCLINATION=\"3;4;\"/>";
            for (int leaf = 0; leaf < 2; ++leaf) {
                const std::string leafId = std::to_string(++id);
                xml += "<node ID=\"n" + leafId + "\"><richcontent TYPE=\"NODE\"><html><body><p>rich " +
                       leafId + "</p></body></html></richcontent></node>";
            }
            xml += "</node>\n";
            expected += 3;
        }
        xml += "</node>\n";
    }
    xml += "</node>\n</map>\n";
    TempDir dir;
    WriteText(dir.File("big.mm"), xml);
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("big.mm").c_str()));
    EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), expected);
    EXPECT_EQ(CountBelow(map.GetRightRoot()), expected / 2);
    EXPECT_EQ(Child(Child(Child(map.GetLeftRoot(), 0), 0), 1)->m_text.m_strText.str(), "rich 155");
    // Relationship lines fill at most the 100 slots.
    EXPECT_EQ(LinksInUse(map), 100);
}

// The topics are made while the file is parsed, as many as the file's
// "<node" marks and its size allow: each file's nodes become its topics in
// the file's order, with distinct codes, whether the file has more of the
// marks than nodes (in comments, in other elements' names) or more nodes
// than topics made ahead (nodes written closely). The files are large
// enough for the parse to outlast the start of the thread that makes them.
TEST(FreeMindTest, TopicsAreTheFilesNodesInOrder)
{
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> texts; // the topics' texts in the file's order
    };
    std::vector<Case> cases(3);
    cases[0].name = "nodes written closely";
    cases[0].xml = "<map><node TEXT=\"c\">";
    for (int i = 0; i < 30000; ++i) {
        const std::string text = "t" + std::to_string(i);
        cases[0].xml += "<node TEXT=\"" + text + "\"" + (i % 2 ? " POSITION=\"right\"" : "") + "/>";
        cases[0].texts.push_back(text);
    }
    cases[0].xml += "</node></map>";
    cases[1].name = "marks that are no nodes";
    cases[1].xml = "<map><node TEXT=\"c\"><!-- <node TEXT=\"no\"/> -->";
    for (int i = 0; i < 5000; ++i) {
        const std::string text = "topic " + std::to_string(i);
        cases[1].xml += "<node TEXT=\"" + text + "\" POSITION=\"right\"><nodeinfo/><nodeinfo/>" +
                        "<!-- <node/><node/> --></node>";
        cases[1].texts.push_back(text);
    }
    cases[1].xml += "</node></map>";
    cases[2].name = "nested nodes with long texts";
    cases[2].xml = "<map><node TEXT=\"c\">";
    for (int i = 0; i < 5000; ++i) {
        const std::string text =
            "a topic with a text long enough for a topic made ahead " + std::to_string(i);
        cases[2].xml += "<node TEXT=\"" + text + "\" POSITION=\"left\">";
        cases[2].texts.push_back(text);
        if (i % 10 == 9)
            cases[2].xml += "</node></node></node></node></node></node></node></node></node></node>";
    }
    cases[2].xml += "</node></map>";
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("made.mm"), c.xml);
        TestMap map;
        ASSERT_TRUE(map.ImportFreeMind(dir.File("made.mm").c_str())) << c.name;
        std::vector<CMapTreeNode*> topics;
        for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
            for (CMapTreeNode* t = root->m_pFirstChild; t != nullptr; t = map.NextTopicPreorder(t, root))
                topics.push_back(t);
        // Made in the file's order: by their serial numbers.
        std::sort(topics.begin(), topics.end(),
                  [](const CMapTreeNode* a, const CMapTreeNode* b) { return a->m_nSerial < b->m_nSerial; });
        std::vector<std::string> texts, codes;
        for (const CMapTreeNode* t : topics) {
            texts.push_back(t->m_text.m_strText.str());
            codes.push_back(t->m_strCode.str());
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(std::unique(codes.begin(), codes.end()), codes.end()) << c.name;
    }
}

// A long chain of siblings is built without walking it for every topic.
TEST(FreeMindTest, ImportsAVeryWideMap)
{
    const int wide = 100000;
    std::string xml = "<map><node TEXT=\"c\"><node POSITION=\"right\" TEXT=\"p\">";
    for (int i = 0; i < wide; ++i)
        xml += "<node TEXT=\"x\"/>";
    xml += "</node></node></map>";
    TempDir dir;
    WriteText(dir.File("wide.mm"), xml);
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("wide.mm").c_str()));
    EXPECT_EQ(CountBelow(map.GetRightRoot()), wide + 1);
}

TEST(FreeMindTest, DeepNestingIsBounded)
{
    auto nested = [](int depth) {
        std::string xml = "<map><node TEXT=\"c\">";
        for (int i = 0; i < depth; ++i)
            xml += "<node TEXT=\"d\">";
        for (int i = 0; i < depth; ++i)
            xml += "</node>";
        return xml + "</node></map>";
    };
    TempDir dir;
    WriteText(dir.File("ok.mm"), nested(MAX_TOPIC_DEPTH));
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("ok.mm").c_str()));
    EXPECT_EQ(DeepestBelow(map.GetLeftRoot()), MAX_TOPIC_DEPTH);
    ASSERT_TRUE(map.ExportFreeMind(dir.File("ok-out.mm").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportFreeMind(dir.File("ok-out.mm").c_str()));
    EXPECT_EQ(DeepestBelow(back.GetLeftRoot()), MAX_TOPIC_DEPTH);

    // Elements nested up to the parser's bound are read (and the parser's
    // recursion stays within the stack).
    std::string divs;
    for (int i = 0; i < MAX_XML_NESTING - 6; ++i)
        divs += "<div>";
    divs += "deep";
    for (int i = 0; i < MAX_XML_NESTING - 6; ++i)
        divs += "</div>";
    WriteText(dir.File("divs.mm"), "<map><node TEXT=\"c\"><node><richcontent TYPE=\"NODE\"><html><body>" +
                                       divs + "</body></html></richcontent></node></node></map>");
    TestMap divMap;
    ASSERT_TRUE(divMap.ImportFreeMind(dir.File("divs.mm").c_str()));
    EXPECT_EQ(Shape(divMap.GetLeftRoot()), "deep");

    for (int depth : {MAX_TOPIC_DEPTH + 1, MAX_XML_NESTING + 10, 200000}) {
        WriteText(dir.File("deep.mm"), nested(depth));
        TestMap deep;
        EXPECT_FALSE(deep.ImportFreeMind(dir.File("deep.mm").c_str())) << depth;
        EXPECT_EQ(CountBelow(deep.GetRightRoot()) + CountBelow(deep.GetLeftRoot()), 0);
        // Too many topic levels say so, also beyond the parser's bound,
        // where the file does not parse at all.
        EXPECT_EQ(deep.GetLastFileStatus(), FileStatus::TooDeep) << depth;
    }
}

TEST(FreeMindTest, DamagedInput)
{
    const std::string good = ReadText(FixturePath("freemind-features.mm"));
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"empty", "", false},
        {"blanks", "  \r\n ", false},
        {"truncated", good.substr(0, good.size() / 2), false},
        {"cut in a tag", good.substr(0, good.find("TEXT=\"&#x53f3;") + 8), false},
        {"wrong root", "<html><node TEXT=\"a\"/></html>", false},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"mismatched tags", "<map><node TEXT=\"a\"></map></node>", false},
        {"unclosed comment", "<map><!-- <node TEXT=\"a\"/>", false},
        {"map without node", "<map version=\"1.0.1\"/>", true},
        {"absurd numbers",
         "<map><node TEXT=\"c\"><node POSITION=\"right\" HGAP=\"99999999999999999999\" "
         "VSHIFT=\"-\" Color=\"#zz\" TEXT=\"a\"><arrowlink DESTINATION=\"\" "
         "STARTINCLINATION=\";;;;\"/></node></node></map>",
         true},
        {"bad entity", "<map><node TEXT=\"&#xFFFFFFFF;&#0;&bogus;x\"/></map>", true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("d.mm"), c.bytes);
        TestMap map;
        EXPECT_EQ(map.ImportFreeMind(dir.File("d.mm").c_str()), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), 0) << c.name;
            EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "我的思维导图") << c.name;
        }
    }
    TestMap map;
    EXPECT_FALSE(map.ImportFreeMind(dir.File("missing.mm").c_str()));

    // A file larger than any map is refused before it is read.
    SetMaxMapFileBytesForTests(4096);
    const std::string huge = dir.File("huge.mm");
    HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(MaxMapFileBytes()) + 1;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    EXPECT_FALSE(map.ImportFreeMind(huge.c_str()));
    SetMaxMapFileBytesForTests(0);
}

TEST(FreeMindTest, FailedExportLeavesTheOldFile)
{
    TestMap map;
    TempDir dir;
    const std::string path = dir.File("old.mm");
    WriteText(path, "old");
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(map.ExportFreeMind(path.c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadText(path), "old");
}

// Rich text as Freeplane and hand-edited FreeMind files hold it: blanks in
// elements of their own, HTML's named references, no-break spaces.
TEST(FreeMindTest, RichTextKeepsItsBlanksAndReferences)
{
    const std::string xml =
        "<map version=\"freeplane 1.9.13\">\n"
        "<node TEXT=\"center\" ID=\"ID_1\">\n"
        "<node POSITION=\"right\" ID=\"ID_2\"><richcontent TYPE=\"NODE\">\n"
        "<html>\n  <head>\n    \n  </head>\n  <body>\n    <p>\n      object<span> </span>Hi\n    </p>\n"
        "  </body>\n</html>\n</richcontent></node>\n"
        "<node POSITION=\"right\" ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body>"
        "<p><b>bold</b><i> </i><u>under</u></p><p>Tom&nbsp;&amp;&nbsp;Jerry&mdash;caf&eacute;&hellip;</p>"
        "</body></html></richcontent></node>\n"
        "<node POSITION=\"right\" ID=\"ID_4\"><richcontent TYPE=\"NODE\"><html><body><p>two&nbsp;&nbsp;"
        "blanks &unknown; &lt;tag&gt;</p></body></html></richcontent></node>\n"
        "<node TEXT=\"a&nbsp;b&#160;c\" POSITION=\"left\" ID=\"ID_5\"/>\n"
        "</node>\n</map>\n";
    TempDir dir;
    WriteText(dir.File("rich.mm"), xml);
    TestMap map;
    ASSERT_TRUE(map.ImportFreeMind(dir.File("rich.mm").c_str()));
    const char* const whole =
        "center[object Hi,bold under\nTom & Jerry—café…,two  blanks &unknown; <tag>|a b c]";
    EXPECT_EQ(WholeShape(map), whole);
    EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), 4);
    EXPECT_EQ(ShapeAfterNativeRoundTrip(map), whole);
    ASSERT_TRUE(map.ExportFreeMind(dir.File("again.mm").c_str()));
    TestMap again;
    ASSERT_TRUE(again.ImportFreeMind(dir.File("again.mm").c_str()));
    EXPECT_EQ(WholeShape(again), whole);
}

// The reader passes by the blanks between one tag and the next, as the
// parser does, and only those: blanks, '<' and '>' inside values (either
// quote), in comments, CDATA sections, declarations, text and rich text
// stay where they are, and so do the tags after them.
TEST(FreeMindTest, BlanksBetweenTagsAreTheOnlyOnesPassedBy)
{
    struct Case {
        const char* name;
        const char* text;
        const char* whole;
    } cases[] = {
        {"values",
         "<map>\r\n  <node TEXT=\"c\">\r\n    <node TEXT=\"a >  \r\n  < b\" POSITION=\"right\"/>\r\n"
         "    <node TEXT='q \"x\" >  <y' POSITION=\"right\"/>\r\n  </node>\r\n</map>\r\n",
         "c[a >  \n  < b,q \"x\" >  <y|]"},
        {"comment",
         "<map>\n  <node TEXT=\"c\">\n  <!-- \"quoted > -->  \n"
         "  <node TEXT=\"p >  <q\" POSITION=\"left\"/>\n</node>\n</map>\n",
         "c[|p >  <q]"},
        {"comment with an apostrophe",
         "<map>\n<!-- it's a > sign -->\n  <node TEXT=\"c\">\n"
         "  <node TEXT='p >  <q' POSITION=\"left\"/>\n</node>\n</map>\n",
         "c[|p >  <q]"},
        {"CDATA",
         "<map><node TEXT=\"c\"><![CDATA[ <node TEXT=\" ]]>  <node TEXT=\"r >  <s\" POSITION=\"right\"/>"
         "</node></map>",
         "c[r >  <s|]"},
        {"declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map>\n <node TEXT=\"c\">\n"
         "  <node TEXT=\"d >  <e\" POSITION=\"right\"/>\n </node>\n</map>\n",
         "c[d >  <e|]"},
        {"doctype",
         "<!DOCTYPE map>\n<map>\n<node TEXT=\"c\">\n <node TEXT=\"j >  <k\" "
         "POSITION=\"right\"/>\n</node>\n</map>",
         "c[j >  <k|]"},
        {"text",
         "<map><node TEXT=\"c\">some > text  <node TEXT=\"f >  <g\" POSITION=\"right\"/>  tail "
         "></node></map>",
         "c[f >  <g|]"},
        {"rich text that closes itself, then rich text",
         "<map>\n<node TEXT=\"c\">\n  <node TEXT=\"a\" POSITION=\"left\"><richcontent TYPE=\"NOTE\" "
         "CONTENT-TYPE=\"plain/html\"/>\n  </node>\n  <node POSITION=\"left\"><richcontent TYPE='DETAILS' "
         "X='>'/> "
         "<richcontent TYPE=\"NODE\">\n<html><body><p>r <b>s</b></p></body></html></richcontent></node>\n"
         "</node>\n</map>",
         "c[|a,r s]"},
        {"rich text",
         "<map>\n<node TEXT=\"c\">\n  <node POSITION=\"right\"><richcontent TYPE=\"NODE\">  <html><body><p>x "
         "<b>y</b>"
         "</p></body></html></richcontent>  \n  <node TEXT=\"h >  <i\"/>\n  </node>\n</node>\n</map>",
         "c[x y(h >  <i)|]"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("blanks.mm"), c.text);
        TestMap map;
        ASSERT_TRUE(map.ImportFreeMind(dir.File("blanks.mm").c_str())) << c.name;
        EXPECT_EQ(WholeShape(map), c.whole) << c.name;
    }
}

// The reader counts the characters of the file's texts that the map's code
// page lacks (each read as "?"), and only those.
TEST(FreeMindTest, CharactersTheCodePageLacksAreCounted)
{
    struct Case {
        const char* name;
        std::string text; // the central node's TEXT, as the file holds it
        const char* read;
        size_t unkept;
    } const cases[] = {
        {"arrow and accents, all in GBK", "\xE2\x86\x92 caf\xC3\xA9 &#x2192;", "→ café →", 0},
        {"question marks of the text", "a?b??", "a?b??", 0},
        {"emoji, raw", "x \xF0\x9F\x98\x80 y", "x ? y", 1},
        {"emoji as two halves, as Java writes it", "&#xd83d;&#xde00;?", "??", 1},
        {"heart twice", "\xE2\x9D\xA4\xE2\x9D\xA4 &#x2764;", "?? ?", 3},
        {"a byte that is no UTF-8", "a\xFF", "a?", 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("unkept.mm");
        WriteText(path, "<map version=\"1.0.1\"><node TEXT=\"" + c.text + "\"/></map>");
        TestMap map;
        CFreeMindFormat reader(map);
        ASSERT_TRUE(reader.Read(path.c_str()));
        EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), c.read);
        EXPECT_EQ(reader.GetUnkeptCharacters(), c.unkept);
    }
}
