// The streaming writer of the map's XML forms against TinyXML's printer:
// escaping, quoting and the layout of whole map texts.
#include "MapFormatSupport.h"

#include "document/CMapClip.h"
#include "document/CMapXmlDocument.h"
#include "document/CMapXmlWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace testing_support;

namespace {

// What TinyXML prints for an element with the attribute value.
std::string PrintedByTinyXml(const std::string& value)
{
    // The printer gets an empty indent and an empty line break, so it prints the element on one
    // line. Any difference from Written then comes only from how the value is escaped and quoted.
    TiXmlElement element("Node");
    element.SetAttribute("Name", value);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.Str();
}

// Writes the same one-attribute element through CMapXmlWriter into a string. Close follows Start
// with no child in between, and the text is compared whole against PrintedByTinyXml.
std::string Written(const std::string& value)
{
    std::string text;
    CMapXmlWriter writer(text);
    writer.Start("Node");
    writer.Attribute("Name", value);
    writer.Close();
    return text;
}

} // namespace

// Numbers, the extremes and the signs included, as TinyXML prints them.
TEST(MapXmlWriterTest, NumbersAreWrittenAsTinyXmlPrintsThem)
{
    // The values include both int extremes and INT_MIN + 1. The most negative int has no positive
    // counterpart, so it checks how the sign and digits are produced. Each value must give exactly
    // the printer's text.
    for (int value : {0, 7, -1, 10, 100, -300, 65535, INT_MAX, INT_MIN, INT_MIN + 1}) {
        TiXmlElement element("Node");
        element.SetAttribute("Hgap", value);
        TiXmlPrinter printer;
        printer.SetIndent("");
        printer.SetLineBreak("");
        element.Accept(&printer);
        std::string text;
        // Each iteration makes a fresh string and writer, so output from an earlier value cannot
        // leak into a later comparison.
        CMapXmlWriter writer(text);
        writer.Start("Node");
        writer.Attribute("Hgap", value);
        writer.Close();
        EXPECT_EQ(text, printer.Str()) << value;
    }
}

TEST(MapXmlWriterTest, AttributeValuesAreWrittenAsTinyXmlPrintsThem)
{
    // The values cover the empty string, both kinds of quote, markup characters, control bytes and
    // tab/CR/LF. They also cover text that looks like a character or entity reference (complete,
    // unterminated or cut short), a lone trailing ampersand and raw multi-byte text. The writer
    // must treat each one exactly as the printer does.
    const std::string values[] = {
        "",
        "plain",
        "思考 分支",
        "a&b<c>d",
        "say \"hi\"",
        "it's",
        "both \" and '",
        "line\r\nbreak\ttab",
        std::string("nul\x01\x1f end"),
        "&#x4E2D; kept",
        "&#x41",
        "x&#",
        "&#xno end<",
        "&amp; already",
        "trailing &",
        "\xd6\xd0\xce\xc4 GBK bytes",
    };
    for (const std::string& value : values) {
        // One EXPECT serves every value, so SCOPED_TRACE puts the failing value into the report.
        SCOPED_TRACE(value);
        EXPECT_EQ(Written(value), PrintedByTinyXml(value));
    }
}

TEST(MapXmlWriterTest, MapTextsAreWhatTinyXmlPrintsOfThem)
{
    // The fake store holds two bytes under 1801. The saved file must show them as the hex digits
    // "4243" in ImageBin, which the last check confirms.
    FakeMarkerStore store({{1801, {0x42, 0x43}}});
    PaneMap map;
    BuildRichMap(map);
    // The first right child's text mixes both quotes, a reference-like sequence and angle
    // brackets. This exercises escaping inside a whole map rather than a lone element.
    map.GetRightRoot()->m_pFirstChild->m_text.m_strText = "引号 \" 与 ' 和 &#x41; <>";
    const std::string snapshot = map.WriteSnapshot().str();
    // The snapshot and the clip must each equal their reprint with a tab indent and "\n" breaks,
    // so the writer's whole-document layout matches the printer's.
    EXPECT_EQ(snapshot, Reprinted(snapshot, "\t", "\n"));
    const std::string clip = CMapClip::Write(map, map.GetRightRoot()->m_pFirstChild, true);
    EXPECT_EQ(clip, Reprinted(clip, "\t", "\n"));
    TempDir dir;
    // The saved file is checked against a different layout from the snapshot and clip: a
    // four-space indent and "\r\n" breaks.
    const std::string file = SavedFileText(map, dir.File("map.qlmr"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file, Reprinted(file, "    ", "\r\n"));
    EXPECT_NE(file.find("ImageBin=\"4243\""), std::string::npos);
}

// A topic's cached text is reused only while the topic keeps every value it
// was written from.
TEST(MapXmlWriterTest, CachedTopicTextFollowsEveryChange)
{
    PaneMap map;
    // A single topic under the right root receives every change, so a change that leaves the
    // snapshot equal to the one before it shows a stale cached text was reused.
    CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "topic", 0, FALSE);
    struct Change {
        const char* name;
        void (*apply)(CMapTreeNode&);
    };
    // The changes apply in order and build on each other: "memo text" needs the memo made by
    // "memo". The last five move m_strExtra between typed and plain runs, then change the colour
    // while the runs are plain. This catches a cache that tracks fewer values than the writer
    // reads.
    const Change changes[] = {
        {"text", [](CMapTreeNode& t) { t.m_text.m_strText = "new"; }},
        {"memo", [](CMapTreeNode& t) { t.m_pMemo.reset(new CTopicMemo("memo")); }},
        {"memo text", [](CMapTreeNode& t) { t.m_pMemo->SetText("other"); }},
        {"code", [](CMapTreeNode& t) { t.NewCode(); }},
        {"hgap", [](CMapTreeNode& t) { t.m_nHgap = 5; }},
        {"vshift", [](CMapTreeNode& t) { t.m_nVshift = -3; }},
        {"style", [](CMapTreeNode& t) { t.m_nBranchStyle = 2; }},
        {"colour", [](CMapTreeNode& t) { t.m_crText = RGB(1, 2, 3); }},
        {"edge", [](CMapTreeNode& t) { t.m_crEdge = RGB(4, 5, 6); }},
        {"border", [](CMapTreeNode& t) { t.m_crBranch = RGB(7, 8, 9); }},
        {"open", [](CMapTreeNode& t) { t.m_bExpanded = 0; }},
        {"conn", [](CMapTreeNode& t) { t.m_nConn = 1; }},
        {"round", [](CMapTreeNode& t) { t.m_nBoundary = 1; }},
        {"size", [](CMapTreeNode& t) { t.m_nSize = 150; }},
        {"password", [](CMapTreeNode& t) { t.m_nPassword = 1; }},
        {"blink", [](CMapTreeNode& t) { t.SetBlink(true); }},
        {"font", [](CMapTreeNode& t) { t.m_strFont = "宋体"; }},
        {"icon", [](CMapTreeNode& t) { t.m_icon.m_nFlag = 1; }},
        {"icon id", [](CMapTreeNode& t) { t.m_icon.m_nValue = 1802; }},
        {"attachment", [](CMapTreeNode& t) { t.m_attachment.m_nFlag = 1; }},
        {"attachment path", [](CMapTreeNode& t) { t.m_attachment.SetText("c:\\a.txt"); }},
        {"runs typed", [](CMapTreeNode& t) { t.m_text.m_strExtra = "000002#0000FF"; }},
        {"runs typed again", [](CMapTreeNode& t) { t.m_text.m_strExtra = "000002#00FF00"; }},
        {"runs plain again", [](CMapTreeNode& t) { t.m_text.m_strExtra = t.GetPlainRuns(); }},
        {"colour, runs plain", [](CMapTreeNode& t) { t.m_crText = RGB(9, 9, 9); }},
        {"runs of the colour", [](CMapTreeNode& t) { t.m_text.m_strExtra = t.GetPlainRuns(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string before = map.WriteSnapshot().str();
        change.apply(*topic);
        const std::string after = map.WriteSnapshot().str();
        EXPECT_NE(after, before);
        // Dropping the cached chunks of the topic and both roots forces a full rewrite. Getting
        // the same text as just after the change shows the cached text had already followed the
        // change.
        topic->m_pTextChunk.reset();
        map.GetLeftRoot()->m_pTextChunk.reset();
        map.GetRightRoot()->m_pTextChunk.reset();
        EXPECT_EQ(map.WriteSnapshot().str(), after) << "the cached text is the fresh one";
    }
}
