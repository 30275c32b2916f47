// MindManager archives: the vendor's document, this program's earlier
// exports, round trips, and damaged or hostile archives and documents
// (data/make-mmap-fixtures.py makes the archives of data/).
#include "CraftedZip.h"
#include "FormatTestSupport.h"

#include "document/ImportLimits.h"
#include "document/ZipAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using testing_support::TempDir;

namespace {

// Packs the text as the archive's document entry.
void WriteArchive(const std::string& path, const std::string& document)
{
    // The text is packed unchanged as the single entry "Document.xml", the name ReadDocument also
    // looks up. This lets a test hand the import any text, well formed or not.
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "Document.xml", document.data(), static_cast<DWORD>(document.size())), ZRC_OK);
    EXPECT_EQ(CloseZipWriter(zip), ZRC_OK);
}

std::string ReadDocument(const std::string& path)
{
    // The buffer is sized from the entry's uncompressed size before UnzipItem fills it. Failures
    // go through EXPECT, not ASSERT, because the helper must return a string.
    ZipHandle zip = OpenZip(path.c_str(), nullptr);
    EXPECT_NE(zip, nullptr);
    int index = -1;
    ZipEntryInfo info;
    EXPECT_EQ(FindZipItem(zip, "Document.xml", false, &index, &info), ZRC_OK);
    std::string text(info.uncompressedSize, '\0');
    EXPECT_EQ(UnzipItem(zip, index, &text[0], info.uncompressedSize), ZRC_OK);
    CloseZipReader(zip);
    return text;
}

std::string Memo(const CMapTreeNode* topic)
{
    // "(none)" keeps a topic with no memo apart from one whose memo text is empty.
    return topic->m_pMemo ? topic->m_pMemo->GetText().str() : "(none)";
}

// MAP_START declares UTF-8 and opens a central topic with OId and text "c", leaving that topic
// open. Each test appends its subtopics, then MAP_END or its own closing tags.
const char MAP_START[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<ap:Map xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\">"
                         "<ap:OneTopic><ap:Topic OId=\"c\"><ap:Text PlainText=\"c\"/>";
const char MAP_END[] = "</ap:Topic></ap:OneTopic></ap:Map>";

} // namespace

TEST(MindManagerTest, ImportsTheVendorsDocument)
{
    TestMap map;
    // An address set before the import must be cleared by it, as the empty result below shows.
    map.SetMAddr("old");
    ASSERT_TRUE(map.ImportMindManager(FixturePath("mindmanager-sample.mmap").c_str()));
    EXPECT_EQ(map.GetMAddr().str(), "");
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "中心主题");
    EXPECT_EQ(map.GetLeftRoot()->m_text.m_strText.str(), "中心主题");
    // Both roots take the central topic's text, but every subtopic goes to the right root, so the
    // left tree stays empty.
    EXPECT_EQ(map.GetRightRoot()->m_strCode.str(), "c0==");
    // A topic without text keeps it empty.
    EXPECT_EQ(Shape(map.GetRightRoot()), "第一 & 二(子主题),,emoji ? and ? end");
    EXPECT_EQ(Shape(map.GetLeftRoot()), "");

    // The three subtopics are compared by position: the first has a memo, the second has none and
    // the third has one.
    const CMapTreeNode* first = Child(map.GetRightRoot(), 0);
    EXPECT_EQ(first->m_strCode.str(), "t1==");
    EXPECT_EQ(Memo(first), "备注内容");
    EXPECT_EQ(Memo(Child(map.GetRightRoot(), 1)), "(none)");
    EXPECT_EQ(Memo(Child(map.GetRightRoot(), 2)), "新的思考分支");

    // Two whole relationships; one lacks its end, one names nobody.
    EXPECT_EQ(LinksInUse(map), 2);
    // Links keep the document's order. Gap and shift are read separately for each end: a's start
    // is 10,-5 while its end stays 0,0.
    const CMapLink& a = map.GetLinks()[0];
    EXPECT_EQ(a.m_pStart, first);
    EXPECT_EQ(a.m_pEnd, Child(map.GetRightRoot(), 2));
    EXPECT_EQ(a.m_nStartGap, 10);
    EXPECT_EQ(a.m_nStartShift, -5);
    EXPECT_EQ(a.m_nEndGap, 0);
    EXPECT_EQ(a.m_nEndShift, 0);
    const CMapLink& b = map.GetLinks()[1];
    // b starts at the first subtopic's own child and ends at the central topic, which is the right
    // root.
    EXPECT_EQ(b.m_pStart, first->m_pFirstChild);
    EXPECT_EQ(b.m_pEnd, map.GetRightRoot());
    EXPECT_EQ(b.m_nEndGap, -3);
    EXPECT_EQ(b.m_nEndShift, 4);
}

// The earlier exporter declared GB2312 and wrote GBK bytes; such files are
// decoded by their declaration.
TEST(MindManagerTest, ImportsDocumentsDeclaredGb2312)
{
    TestMap map;
    // Both the root and its subtopic must come out as the expected text, so every topic is decoded
    // through the declared encoding and not only the first.
    ASSERT_TRUE(map.ImportMindManager(FixturePath("mindmanager-legacy-gbk.mmap").c_str()));
    EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "中文主题");
    EXPECT_EQ(Shape(map.GetRightRoot()), "旧的导出");
}

TEST(MindManagerTest, SmallDocuments)
{
    // Each body goes inside the central topic. In a shape, children are comma-separated and nested
    // in parentheses, so "b()," is b with one child of empty text followed by another empty topic.
    // A Topic with no Text and one with an empty Text both become such children.
    struct Case {
        const char* name;
        std::string body; // inside the central topic
        const char* shape;
    } cases[] = {
        {"no subtopics", "", ""},
        {"topic without text", "<ap:SubTopics><ap:Topic/></ap:SubTopics>", ""},
        {"topics without text among others",
         "<ap:SubTopics><ap:Topic><ap:Text PlainText=\"b\"/><ap:SubTopics><ap:Topic/>"
         "</ap:SubTopics></ap:Topic><ap:Topic/></ap:SubTopics>",
         "b(),"},
        {"nested",
         "<ap:SubTopics><ap:Topic><ap:Text PlainText=\"a\"/><ap:SubTopics><ap:Topic>"
         "<ap:Text PlainText=\"b\"/></ap:Topic></ap:SubTopics></ap:Topic><ap:Topic>"
         "<ap:Text/></ap:Topic></ap:SubTopics>",
         "a(b),"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The same archive path is rewritten for every case and read into a fresh map.
        WriteArchive(dir.File("s.mmap"), MAP_START + c.body + MAP_END);
        TestMap map;
        ASSERT_TRUE(map.ImportMindManager(dir.File("s.mmap").c_str())) << c.name;
        EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "c") << c.name;
        // The central topic's OId "c" becomes the right root's code.
        EXPECT_EQ(map.GetRightRoot()->m_strCode.str(), "c") << c.name;
        EXPECT_EQ(Shape(map.GetRightRoot()), c.shape) << c.name;
    }
}

TEST(MindManagerTest, RelationshipsFillAtMostTheHundredSlots)
{
    // All 105 relationships join a and b. Only 100 become links, and the import still succeeds.
    std::string body = "<ap:SubTopics><ap:Topic OId=\"a\"/><ap:Topic OId=\"b\"/></ap:SubTopics>";
    std::string rels = "<ap:Relationships>";
    for (int i = 0; i < 105; ++i) {
        rels += "<ap:Relationship><ap:ConnectionGroup><ap:Connection><ap:ObjectReference OIdRef=\"a\"/>"
                "</ap:Connection></ap:ConnectionGroup><ap:ConnectionGroup><ap:Connection>"
                "<ap:ObjectReference OIdRef=\"b\"/></ap:Connection></ap:ConnectionGroup></ap:Relationship>";
    }
    rels += "</ap:Relationships>";
    TempDir dir;
    // Relationships sit after OneTopic inside Map, so MAP_END cannot close this document and the
    // tags are closed by hand.
    WriteArchive(dir.File("r.mmap"), MAP_START + body + "</ap:Topic></ap:OneTopic>" + rels + "</ap:Map>");
    TestMap map;
    ASSERT_TRUE(map.ImportMindManager(dir.File("r.mmap").c_str()));
    EXPECT_EQ(LinksInUse(map), 100);
}

TEST(MindManagerTest, ExportWritesUtf8Topics)
{
    TestMap map;
    TempDir dir;
    ASSERT_TRUE(map.ExportMindManager(dir.File("e.mmap").c_str()));
    // The export of a fresh map is compared byte for byte. This fixes the declaration, the tab
    // indent with "\n" breaks, the empty SubTopics element written self-closed and the root text
    // as UTF-8 bytes.
    EXPECT_EQ(ReadDocument(dir.File("e.mmap")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<ap:Map OId=\"LlF1aWxsbWVyZQ==\" "
              "xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\">\n"
              "\t<ap:OneTopic>\n"
              "\t\t<ap:Topic OId=\"ICAgICAgICAgICAgICAgMQ==\">\n"
              "\t\t\t<ap:SubTopics />\n"
              "\t\t\t<ap:Text "
              "PlainText=\"\xE6\x88\x91\xE7\x9A\x84\xE6\x80\x9D\xE7\xBB\xB4\xE5\xAF\xBC\xE5\x9B\xBE\">\n"
              "\t\t\t\t<ap:Font />\n"
              "\t\t\t</ap:Text>\n"
              "\t\t</ap:Topic>\n"
              "\t</ap:OneTopic>\n"
              "</ap:Map>\n");
}

TEST(MindManagerTest, ExportThenImportGivesTheSameTree)
{
    TestMap map;
    // An ampersand and double quotes in the root text must survive escaping on export and
    // unescaping on import.
    map.SetTopicText(map.GetRightRoot(), "中文 & \"主题\"", "");
    // After a deep branch a shallower topic goes back to its own level.
    Build(map, map.GetRightRoot(), "甲(乙(丙)),丁");
    // The two-line topic is appended under 甲 after 乙, so it comes last among 甲's children, and its
    // line break must survive the round trip.
    map.AppendChild(map.GetRightRoot()->m_pFirstChild, "两行\n文字", 0, FALSE);
    Build(map, map.GetLeftRoot(), "左(下)");
    TempDir dir;
    ASSERT_TRUE(map.ExportMindManager(dir.File("r.mmap").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportMindManager(dir.File("r.mmap").c_str()));
    EXPECT_EQ(back.GetRightRoot()->m_text.m_strText.str(), "中文 & \"主题\"");
    // The format has one tree: the left tree's topics follow the right one's.
    EXPECT_EQ(Shape(back.GetRightRoot()), "甲(乙(丙),两行\n文字),丁,左(下)");
}

TEST(MindManagerTest, DamagedArchivesAndDocuments)
{
    // Every case must fail the import, leave both trees without topics and keep the root text of a
    // new map.
    struct Case {
        const char* name;
        std::string archive; // a fixture, or empty to pack the document
        std::string document;
    } cases[] = {
        {"declared size near 4 GB", "mmap-huge-declared-size.mmap", ""},
        {"declared size whose + 1 wraps to 0", "mmap-size-wraps.mmap", ""},
        {"declared size below the real one", "mmap-size-understated.mmap", ""},
        {"no document entry", "mmap-no-document.mmap", ""},
        {"not an archive", "not-a-zip.zip", ""},
        {"truncated archive", "truncated.zip", ""},
        {"empty archive", "empty-archive.zip", ""},
        {"empty document", "", ""},
        {"wrong root", "", "<?xml version=\"1.0\"?><map><node TEXT=\"a\"/></map>"},
        {"not XML", "", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"truncated document", "", std::string(MAP_START) + "<ap:SubTopics><ap:Topic><ap:Te"},
        {"deep nesting", "",
         [] {
             // Opens MAX_TOPIC_DEPTH + 1 levels: the loop runs for i = 0 to the bound inclusive.
             // That is one level more than NestingUpToTheBoundIsRead accepts.
             std::string d = MAP_START;
             for (int i = 0; i <= MAX_TOPIC_DEPTH; ++i)
                 d += "<ap:SubTopics><ap:Topic>";
             for (int i = 0; i <= MAX_TOPIC_DEPTH; ++i)
                 d += "</ap:Topic></ap:SubTopics>";
             return d + MAP_END;
         }()},
        {"hostile nesting", "",
         [] {
             // 300000 opening tags of a name the format does not use, none of them closed. It must
             // be refused like the other cases.
             std::string d = MAP_START;
             for (int i = 0; i < 300000; ++i)
                 d += "<a>";
             return d;
         }()},
        {"unknown declared encoding", "",
         "<?xml version=\"1.0\" encoding=\"x-bogus\"?><ap:Map><ap:OneTopic>"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Fixture cases read a prepared archive. Document cases pack their text into a fresh
        // archive at the temporary path.
        std::string path = c.archive.empty() ? dir.File("d.mmap") : FixturePath(c.archive.c_str());
        if (c.archive.empty())
            WriteArchive(path, c.document);
        TestMap map;
        EXPECT_FALSE(map.ImportMindManager(path.c_str())) << c.name;
        // A failed import adds no topics, even when part of the document was readable before the
        // failure.
        EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), 0) << c.name;
        EXPECT_EQ(map.GetRightRoot()->m_text.m_strText.str(), "我的思维导图") << c.name;
    }
    TestMap map;
    // A path with no file behind it fails as well.
    EXPECT_FALSE(map.ImportMindManager(dir.File("missing.mmap").c_str()));
}

TEST(MindManagerTest, NestingUpToTheBoundIsRead)
{
    // Exactly MAX_TOPIC_DEPTH levels below the central topic, the deepest document that is still
    // read.
    std::string d = MAP_START;
    for (int i = 0; i < MAX_TOPIC_DEPTH; ++i)
        d += "<ap:SubTopics><ap:Topic>";
    for (int i = 0; i < MAX_TOPIC_DEPTH; ++i)
        d += "</ap:Topic></ap:SubTopics>";
    TempDir dir;
    WriteArchive(dir.File("deep.mmap"), d + MAP_END);
    TestMap map;
    ASSERT_TRUE(map.ImportMindManager(dir.File("deep.mmap").c_str()));
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), MAX_TOPIC_DEPTH);
    // The program's own export of it reads back.
    ASSERT_TRUE(map.ExportMindManager(dir.File("again.mmap").c_str()));
    TestMap back;
    ASSERT_TRUE(back.ImportMindManager(dir.File("again.mmap").c_str()));
    EXPECT_EQ(DeepestBelow(back.GetRightRoot()), MAX_TOPIC_DEPTH);
}

TEST(MindManagerTest, FailedExportLeavesTheOldFile)
{
    TestMap map;
    TempDir dir;
    const std::string path = dir.File("old.mmap");
    WriteText(path, "old");
    // The handle shares only reading, so the export cannot open the file to replace it. The old
    // contents must survive the failed export.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(map.ExportMindManager(path.c_str()));
    CloseHandle(held);
    EXPECT_EQ(ReadText(path), "old");
    // A target whose folder does not exist fails too.
    EXPECT_FALSE(map.ExportMindManager(dir.File("no such folder\\x.mmap").c_str()));
}

namespace {

// The floating topics of a map as "text@x,y", sorted.
std::vector<std::string> FloatingTopics(CMapBase& map)
{
    // Walks the float index from object to layout record and prints each topic's text with its
    // m_nXRef and m_nYRef. Sorting makes the result independent of the index's iteration order.
    std::vector<std::string> topics;
    POSITION pos = map.GetFloatIndex().GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        map.GetFloatIndex().GetNextAssoc(pos, object, record);
        const auto* topic = static_cast<const CMapFloatNode*>(object);
        topics.push_back(topic->m_text.m_strText.str() + "@" + std::to_string(topic->m_nXRef) + "," +
                         std::to_string(topic->m_nYRef));
    }
    std::sort(topics.begin(), topics.end());
    return topics;
}

} // namespace

// A map with topics placed freely beside the central one: each becomes a
// floating topic; a topic's first one stays its note.
TEST(MindManagerTest, FloatingTopicsStayFloatingTopics)
{
    // A carries two floating topics: the first becomes A's memo and the second a floating topic.
    // At map level, f1 has an Offset, f2 and f3 have none, and f3 has no text. The expected list
    // below shows the position each one receives and the text f3 receives.
    const std::string document =
        std::string(MAP_START) +
        "<ap:SubTopics>"
        "<ap:Topic OId=\"a\"><ap:Text PlainText=\"A\"/>"
        "<ap:FloatingTopics><ap:Topic OId=\"note\"><ap:Text PlainText=\"note of A\"/></ap:Topic>"
        "<ap:Topic OId=\"callout\"><ap:Text PlainText=\"callout\"/></ap:Topic></ap:FloatingTopics></ap:Topic>"
        "<ap:Topic OId=\"b\"><ap:Text PlainText=\"B\"/></ap:Topic>"
        "</ap:SubTopics>"
        "<ap:FloatingTopics>"
        "<ap:Topic OId=\"f1\"><ap:Offset CX=\"250\" CY=\"-80\"/><ap:Text "
        "PlainText=\"\xE6\xB5\xAE\xE5\x8A\xA8\"/>"
        "</ap:Topic>"
        "<ap:Topic OId=\"f2\"><ap:Text PlainText=\"second\"/></ap:Topic>"
        "<ap:Topic OId=\"f3\"/>"
        "</ap:FloatingTopics>" +
        MAP_END;
    std::string withLines = document;
    // Inserts one relationship from a to b just before the closing "</ap:Map>", so the map also
    // carries one line.
    withLines.insert(withLines.size() - strlen("</ap:Map>"),
                     "<ap:Relationships><ap:Relationship>"
                     "<ap:ConnectionGroup Index=\"0\"><ap:Connection CX=\"1\" CY=\"2\">"
                     "<ap:ObjectReference OIdRef=\"a\"/></ap:Connection></ap:ConnectionGroup>"
                     "<ap:ConnectionGroup Index=\"1\"><ap:Connection CX=\"3\" CY=\"4\">"
                     "<ap:ObjectReference OIdRef=\"b\"/></ap:Connection></ap:ConnectionGroup>"
                     "</ap:Relationship></ap:Relationships>");
    TempDir dir;
    WriteArchive(dir.File("f.mmap"), withLines);
    TestMap map;
    ASSERT_TRUE(map.ImportMindManager(dir.File("f.mmap").c_str()));
    // The floating topics do not join the trees; the right tree keeps only A and B.
    EXPECT_EQ(WholeShape(map), "c[A,B|]");
    EXPECT_EQ(Memo(map.GetRightRoot()->m_pFirstChild), "note of A");
    // Sorted by their GBK bytes.
    const std::vector<std::string> floating = {"callout@300,0", "second@300,80", "浮动@250,-80",
                                               "新的思考分支@300,120"};
    EXPECT_EQ(FloatingTopics(map), floating);
    EXPECT_EQ(LinksInUse(map), 1);

    // The program's own file keeps them.
    testing_support::TempDir native;
    // The floating topics, the tree and the line must all survive a save to the program's own file
    // and a load from it.
    ASSERT_TRUE(map.SaveMapFile(native.File("f.qlmr").c_str()));
    TestMap back;
    ASSERT_TRUE(back.LoadMapFile(native.File("f.qlmr").c_str()));
    EXPECT_EQ(FloatingTopics(back), floating);
    EXPECT_EQ(WholeShape(back), "c[A,B|]");
    EXPECT_EQ(LinksInUse(back), 1);
}

namespace {

// A line's end as text: a tree topic's text, or a floating topic's marked "~".
std::string EndText(const CMapBase& map, const CMapNode* topic)
{
    return (map.IsFloatingTopic(topic) ? "~" : "") + topic->m_text.m_strText.str();
}

// The lines in use as "start->end [label] offsets", in slot order.
std::vector<std::string> Lines(const CMapBase& map)
{
    std::vector<std::string> lines;
    for (const CMapLink& link : map.GetLinks()) {
        if (link.m_bInUse)
            lines.push_back(EndText(map, link.m_pStart) + "->" + EndText(map, link.m_pEnd) + " [" +
                            link.m_strLabel.str() + "] " + std::to_string(link.m_nStartGap) + "," +
                            std::to_string(link.m_nStartShift) + "," + std::to_string(link.m_nEndGap) + "," +
                            std::to_string(link.m_nEndShift));
    }
    return lines;
}

} // namespace

// A map with three topics placed freely and labelled relationships from the
// trees to them, between two of them and back to the centre: each becomes a
// floating topic, each relationship a line with its label (the placeholder
// where it has none), and all of it comes back from the program's own file
// and from an undo.
TEST(MindManagerTest, RelationshipsToFloatingTopicsAndTheirLabels)
{
    TestMap map;
    ASSERT_TRUE(map.ImportMindManager(FixturePath("mindmanager-floating.mmap").c_str()));
    EXPECT_EQ(WholeShape(map), "中心主题[计划(细节),执行|]");
    // Three topics below the right root, two levels deep: 计划 with its child 细节, and 执行.
    EXPECT_EQ(CountBelow(map.GetRightRoot()), 3);
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), 2);
    // Sorted by their GBK bytes.
    const std::vector<std::string> floating = {"浮动丙@120,200", "浮动甲@260,-120", "浮动乙@-300,40"};
    EXPECT_EQ(FloatingTopics(map), floating);
    // The last relationship names a topic that is not there.
    const std::vector<std::string> lines = {
        "计划->~浮动甲 [依赖] 30,-10,-20,15",
        "~浮动甲->~浮动乙 [参考资料] 5,6,7,8",
        "细节->~浮动丙 [新关联线] 0,0,0,0",
        "~浮动丙->中心主题 [总结 & 回顾] -40,0,0,40",
    };
    // The lines appear in slot order. The one from 细节 has no label in the document and gets the
    // placeholder.
    EXPECT_EQ(Lines(map), lines);

    TempDir dir;
    ASSERT_TRUE(map.SaveMapFile(dir.File("f.qlmr").c_str()));
    TestMap back;
    ASSERT_TRUE(back.LoadMapFile(dir.File("f.qlmr").c_str()));
    EXPECT_EQ(WholeShape(back), "中心主题[计划(细节),执行|]");
    EXPECT_EQ(FloatingTopics(back), floating);
    EXPECT_EQ(Lines(back), lines);

    // An edit and its undo bring the lines back with the topics.
    map.PushSnapshot();
    map.ResetMap();
    map.PushSnapshot();
    ASSERT_TRUE(map.Undo());
    EXPECT_EQ(FloatingTopics(map), floating);
    EXPECT_EQ(Lines(map), lines);

    // The format itself carries the trees only: the export writes neither
    // floating topics nor relationships, and the tree reads back.
    ASSERT_TRUE(map.ExportMindManager(dir.File("again.mmap").c_str()));
    // The exported document is searched as raw text, so no element of either kind may appear
    // anywhere.
    const std::string exported = ReadDocument(dir.File("again.mmap"));
    EXPECT_EQ(exported.find("ap:FloatingTopics"), std::string::npos);
    EXPECT_EQ(exported.find("ap:Relationship"), std::string::npos);
    TestMap again;
    ASSERT_TRUE(again.ImportMindManager(dir.File("again.mmap").c_str()));
    EXPECT_EQ(WholeShape(again), "中心主题[计划(细节),执行|]");
    // With nothing exported but the trees, the re-imported map has no lines.
    EXPECT_EQ(LinksInUse(again), 0);
}

// A map whose archive claims far more for its document than the archive
// holds (as a damaged 552-byte file claimed 656,950,389 bytes) is refused
// without memory for the claim; the same document with true sizes reads.
TEST(MindManagerTest, ClaimedDocumentSizesTakeNoMemory)
{
    using crafted_zip::Entry;
    std::string document = MAP_START;
    document += "<ap:SubTopics>";
    // Numbered topics are added until the document passes 1200 bytes; the count is whatever the
    // loop reaches.
    for (int i = 0; document.size() < 1200; ++i)
        document += "<ap:Topic><ap:Text PlainText=\"t" + std::to_string(i) + "\"/></ap:Topic>";
    document += std::string("</ap:SubTopics>") + MAP_END;
    const DWORD claim = 656950389;
    struct Case {
        const char* name;
        DWORD localSize, centralSize;
        bool read;
    } const cases[] = {
        {"directory claims more than the local header", Entry::KEEP, claim, false},
        {"directory claims more, local header left zero", 0, claim, false},
        {"every claim holds", Entry::KEEP, Entry::KEEP, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry entry;
        entry.name = "Document.xml";
        entry.plain = document;
        // When the local size is zero, the local compressed size is zeroed too. Then only the
        // directory's claim gives a size.
        entry.localCompressed = c.localSize == 0 ? 0 : Entry::KEEP;
        entry.localSize = c.localSize;
        entry.centralSize = c.centralSize;
        const std::string path = dir.File("claims.mmap");
        WriteText(path, crafted_zip::Archive(entry));
        TestMap map;
        bool read = false;
        // The memory rise during the import must stay under 32u << 20 = 33,554,432 bytes. That is
        // far below the 656,950,389 claimed, so no buffer of the claimed size was made.
        const size_t rise =
            crafted_zip::MemoryRiseDuring([&] { read = map.ImportMindManager(path.c_str()); });
        EXPECT_EQ(read, c.read);
        // A refused import leaves the right root without topics, and a successful one gives it
        // some.
        EXPECT_EQ(CountBelow(map.GetRightRoot()) > 0, c.read);
        EXPECT_LT(rise, 32u << 20);
    }
}
