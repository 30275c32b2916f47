// The in-place parser of the map's XML dialect against TinyXML's parser,
// which read these texts before it: the same texts accepted and refused, and
// the same elements, attributes and decoded values, for hand-made edge cases
// and for a few thousand seeded mutants of real map texts. The copy that
// leaves hex values out is held against the tree of the whole text.
#include "FormatTestSupport.h"
#include "MapFormatSupport.h"
#include "PlacedText.h"

#include "document/CMapNativeFile.h"
#include "document/CMapSnapshot.h"
#include "document/CMapXmlDocument.h"
#include "document/CMapXmlReader.h"
#include "document/CMapXmlTree.h"
#include "document/ImportLimits.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

// Elements in document order, each as "depth name a=v ..." with every byte
// of the values.
std::string Describe(const TiXmlElement* pFirst)
{
    std::string out;
    std::vector<std::pair<const TiXmlElement*, int>> stack;
    for (const TiXmlElement* e = pFirst; e != nullptr; e = e->NextSiblingElement())
        stack.emplace_back(e, 0);
    std::vector<std::pair<const TiXmlElement*, int>> order(stack.rbegin(), stack.rend());
    while (!order.empty()) {
        const auto [e, depth] = order.back();
        order.pop_back();
        out += std::to_string(depth) + " " + e->ValueStr();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next())
            out += " " + a->NameTStr() + "=[" + a->ValueStr() + "]";
        out += "\n";
        std::vector<std::pair<const TiXmlElement*, int>> children;
        for (const TiXmlElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            children.emplace_back(c, depth + 1);
        order.insert(order.end(), children.rbegin(), children.rend());
    }
    return out;
}

// The attribute names whose values the copies below leave out when they
// are hex: the picture names, and names that hold short hex or other text in
// the texts here.
const std::initializer_list<const char*> HEX_NAMES = {"XBin", "ImageBin", "Color", "A"};

bool IsHexName(const std::string& name)
{
    for (const char* hexName : HEX_NAMES) {
        if (name == hexName)
            return true;
    }
    return false;
}

// bHex: the values of the HEX_NAMES as the bytes TakeHex gives.
std::string Describe(const CMapXmlTree::Element* pFirst, bool bHex = false)
{
    std::string out, name, value;
    std::vector<std::pair<const CMapXmlTree::Element*, int>> order;
    std::vector<std::pair<const CMapXmlTree::Element*, int>> top;
    for (const CMapXmlTree::Element* e = pFirst; e != nullptr; e = e->NextSiblingElement())
        top.emplace_back(e, 0);
    order.assign(top.rbegin(), top.rend());
    while (!order.empty()) {
        const auto [e, depth] = order.back();
        order.pop_back();
        out += std::to_string(depth) + " " + e->Name();
        for (std::uint32_t i = 0; i < e->AttributeCount(); ++i) {
            e->AttributeAt(i, name, value);
            // found by its name as well
            size_t length = 0;
            const char* byName = e->Attribute(name.c_str(), &length);
            if (byName == nullptr || std::string(byName, length) != value)
                out += " (not found by name)";
            if (bHex && IsHexName(name))
                value = "hex " + Hex(e->TakeHex(name.c_str()));
            out += " " + name + "=[" + value + "]";
        }
        out += "\n";
        std::vector<std::pair<const CMapXmlTree::Element*, int>> children;
        for (const CMapXmlTree::Element* c = e->FirstChildElement(); c != nullptr;
             c = c->NextSiblingElement())
            children.emplace_back(c, depth + 1);
        order.insert(order.end(), children.rbegin(), children.rend());
    }
    return out;
}

// Both parsers on one text: same verdict, same elements.
void ExpectSameReading(const std::string& text)
{
    CMapXmlDocument document;
    const std::string visible = text.substr(0, text.find('\0'));
    const bool tinyOk = document.LoadFromString(visible.c_str());
    CMapXmlTree tree;
    const bool treeOk = tree.Parse(visible);
    ASSERT_EQ(tinyOk, treeOk) << "[" << text << "] " << document.ErrorDesc();
    if (!tinyOk)
        return;
    const TiXmlElement* tinyMap = document.FindMapElement();
    const CMapXmlTree::Element* treeMap = tree.FindMapElement();
    ASSERT_EQ(tinyMap == nullptr, treeMap == nullptr) << text;
    if (tinyMap == nullptr)
        return;
    // The "Map" element and everything after it at the top level.
    EXPECT_EQ(Describe(tinyMap), Describe(treeMap)) << text;
}

// A copy that leaves the hex values out, and the values copied alone,
// against the tree of the whole text: same verdict, same elements, same
// bytes of every hex value; and the same once the tree is compacted.
void ExpectSameCopyReading(const std::string& text)
{
    CMapXmlTree whole;
    const bool wholeOk = whole.Parse(text);
    const std::string wholeReading =
        wholeOk && whole.FindMapElement() != nullptr ? Describe(whole.FindMapElement(), true) : "";
    for (const auto road : {PlacedText::PAGE_END, PlacedText::ZERO_AFTER}) {
        const PlacedText placed(text, road);
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(std::string(road == PlacedText::PAGE_END ? "copy" : "values") +
                         (compact ? " compacted" : ""));
            CMapXmlTree copy;
            ASSERT_EQ(copy.ParseCopy(placed.Data(), text.size(), HEX_NAMES), wholeOk) << "[" << text << "]";
            if (!wholeOk)
                return;
            if (compact)
                copy.Compact();
            const CMapXmlTree::Element* copyMap = copy.FindMapElement();
            ASSERT_EQ(wholeReading.empty(), copyMap == nullptr) << text;
            if (copyMap != nullptr) {
                EXPECT_EQ(wholeReading, Describe(copyMap, true)) << text;
            }
        }
    }
}

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::string Mutate(std::string text)
    {
        static const char* const pieces[] = {"<",
                                             ">",
                                             "/",
                                             "\"",
                                             "'",
                                             "&",
                                             ";",
                                             "#",
                                             "x",
                                             "=",
                                             " ",
                                             "\n",
                                             "\r",
                                             "\t",
                                             "&amp;",
                                             "&lt;",
                                             "&#",
                                             "&#x",
                                             "&#x41;",
                                             "&#65;",
                                             "&#x4E2D;",
                                             "&quot;",
                                             "&apos;",
                                             "&nbsp;",
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "<?xml ",
                                             "?>",
                                             "<!DOCTYPE x>",
                                             "</Node>",
                                             "<Node>",
                                             "<Node/>",
                                             "\xEF\xBB\xBF",
                                             "\xD6\xD0",
                                             "\x80",
                                             "\xE4",
                                             "encoding=\"UTF-8\"",
                                             "A=1",
                                             "A=\"1\"",
                                             "_",
                                             ":",
                                             "-",
                                             "."};
        const int steps = 1 + Below(3);
        for (int i = 0; i < steps; ++i) {
            const size_t at = Below(text.size() + 1);
            switch (Below(4)) {
            case 0:
                if (at < text.size())
                    text.erase(at, 1 + Below(16));
                break;
            case 1:
                text.insert(at, pieces[Below(sizeof(pieces) / sizeof(pieces[0]))]);
                break;
            case 2:
                if (at < text.size())
                    text[at] = pieces[Below(sizeof(pieces) / sizeof(pieces[0]))][0];
                break;
            default:
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    std::mt19937 m_random;
};

} // namespace

TEST(MapXmlTreeTest, ReadsEdgeCasesAsTinyXmlDoes)
{
    const char* const cases[] = {
        // references: named, numeric in one byte, an unknown '&', malformed ones
        "<Map A=\"&amp;&lt;&gt;&quot;&apos;\" B='&#x41;&#66;&#x4e2D;' C=\"x&y z&;\" />",
        "<Map A=\"&#x;\" B=\"&#;\" />",
        "<Map A=\"&#xG1;\" />",
        "<Map A=\"&#12\" B=\"3;\" />",
        "<Map A=\"&#x1x2;\" />",
        "<Map A=\"&#4294967297;\" />",
        "<Map A=\"&\" />",
        "<Map A=\"&#",
        // the declared encoding decides how numeric references decode
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?><Map A=\"&#x4E2D;&#xE9;\" />",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Map A=\"&#x4E2D;&#xE9;&#x10000;&#x200000;\" />",
        "<?xml version=\"1.0\" encoding=\"utf8\" ?><Map A=\"&#xE9;\" />",
        "<?xml version=\"1.0\" ?><Map A=\"&#xE9;\" />",
        "\xEF\xBB\xBF<Map A=\"&#xE9;\" />",
        "<Map A=\"&#xE9;\" /><?xml encoding=\"UTF-8\"?>",
        "<?xml version=\"1.0\" encoding=\"GB2312\"",
        "<?xml version=\"1.0 encoding=\"GB2312\" ?><Map/>",
        "<?XML version='1.0' encoding=GB2312?><Map A='1'/>",
        // values: unquoted, with quotes of the other kind, blanks and line ends kept
        "<Map A=one B = \"two\"C='3'/>",
        "<Map A=o\"ne />",
        "<Map A=\"it's\" B='say \"hi\"' C=\"a\r\nb\rc\n\" />",
        "<Map A=\"1\" A=\"2\" />",
        "<Map A=\"1\" a=\"2\" />",
        "<Map =\"1\" />",
        "<Map A />",
        "<Map A=\"1\"",
        "<Map A=\"1\">",
        "<Map A=\"1\"/",
        // nesting, end tags, text, comments, CDATA and the like
        "<Map><NodeSet><Node A=\"1\"><Node A=\"2\"/></Node><Node A=\"3\" /></NodeSet></Map>",
        "<Map><NodeSet></NodeSets></Map>",
        "<Map><NodeSet></NodeSet ></Map >",
        "<Map><NodeSet></nodeset></Map>",
        "<Map></Map",
        "<Map>text &amp; more<a/> tail </Map>",
        "<Map>bad &#xZ; text<a/></Map>",
        "<Map><!-- <a/> --><![CDATA[<b/>]]><!DOCTYPE x><? pi ?><a/></Map>",
        "<Map><!-- open </Map>",
        "<Map><![CDATA[ open </Map>",
        "<Map><a/><?xml version=\"1.0\"?></Map>",
        "<Map><a/><?xml version=\"1.0\"</Map>",
        "<!-- c --><!DOCTYPE x><Map A=\"1\"/><Other/>",
        "<Map/> trailing text",
        "<Map A=\"0A\"/> A=\"0B\"",
        "<!-- A=\"0B\" --><Map A=\"0A\"/>",
        "<Map>A=\"0B\" text<a A=\"0A\"/></Map>",
        "<Map B='A=\"0B\"' A='0a'/>",
        "<Map/><",
        "<Map/><Other",
        "<_x A='1'/><Map a.b-c:d_e='2' />",
        "< Map/>",
        "<1Map/>",
        "<Map><\xD6\xD0 A='\xD6\xD0'/></Map>",
        "",
        "   \n\t ",
        "plain text",
        "<Other/>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ExpectSameReading(text);
        ExpectSameCopyReading(text);
    }
}

TEST(MapXmlTreeTest, ValuesAndBlanksAcrossBlocksOfSixteenBytesReadAsTinyXmlDoes)
{
    // Runs of blanks and of plain value bytes that start and end at every
    // place of a block, broken by what the byte loop would stop at.
    const char* const breaks[] = {"", "&amp;", "&#x41;", "\r\n", "\r", "\xD6\xD0", "&", "'", "\"", "<"};
    for (size_t pad = 0; pad <= 33; ++pad) {
        for (const char* piece : breaks) {
            for (const size_t at : {size_t{0}, pad / 2, pad}) {
                const std::string blanks = std::string(pad, ' ') + (pad % 3 == 1 ? "\r\n\t" : "");
                std::string value(pad, pad % 2 == 0 ? 'v' : '\xB0');
                value.insert(at, piece);
                for (const char* declaration :
                     {"", "\xEF\xBB\xBF", "<?xml version=\"1.0\" encoding=\"GB2312\" ?>"}) {
                    const std::string text = std::string(declaration) + "<Map" + blanks + "A=\"" + value +
                                             "\"" + blanks + "B='" + value + "'>" + blanks + value + blanks +
                                             "<Node C=\"" + value + "\"/>" + blanks + "</Map" + blanks + ">" +
                                             blanks;
                    SCOPED_TRACE(text);
                    ExpectSameReading(text);
                    ExpectSameCopyReading(text);
                }
            }
        }
    }
}

TEST(MapXmlTreeTest, TextsEndingAtEveryPlaceOfTheirLastBlockReadAsTinyXmlDoes)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // Placed at the start of their pages, these end from 40 bytes before the
    // next page to its very start (which the copy road takes).
    for (size_t left = 0; left <= 40; ++left) {
        for (const char* tail : {"/>", "/>   ", "/>\r\n  \t", "></Map>", "/><!-- c -->   "}) {
            const std::string head = "<Map A=\"";
            const std::string end = std::string("\" B='&amp;x'") + tail;
            const std::string text = head + std::string(page - left - head.size() - end.size(), 'v') + end;
            SCOPED_TRACE(std::to_string(left) + " " + tail);
            ASSERT_EQ(text.size(), page - left);
            ExpectSameReading(text);
            ExpectSameCopyReading(text);
        }
    }
}

TEST(MapXmlTreeTest, MutantsReadAsTinyXmlReadsThem)
{
    PaneMap map;
    BuildRichMap(map);
    std::vector<std::string> seeds = {
        CMapNativeFile::Text(map),
        CMapSnapshot::Lines(map).SnapshotText(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Map MTime=\"&#x4E2D;&amp;\">\n<NodeSet>\n"
        "<Node Name=\"a&#10;b\" Direct=\"1\"><!-- c --><Node Name='x' /></Node>\n</NodeSet>\n</Map>\n",
    };
    Mutator mutator(20261213);
    for (const std::string& seed : seeds) {
        ExpectSameReading(seed);
        ExpectSameCopyReading(seed);
        for (int i = 0; i < 1500; ++i) {
            const std::string mutant = mutator.Mutate(seed);
            ExpectSameReading(mutant);
            ExpectSameCopyReading(mutant);
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {

// A text as a file's view gives it, parsed in pieces side by side by
// threads, cut by pieces of each of the sizes (at every kind of place),
// against the same text parsed at once: the same verdict, depth refusal and
// zero found, the same elements, attributes (those at their defaults left
// out) and picture bytes.
void ExpectSameReadingInPieces(const std::string& text, const std::vector<size_t>& sizes)
{
    const PlacedText placed(text, PlacedText::ZERO_AFTER);
    const auto describe = [](const CMapXmlTree& tree) {
        const CMapXmlTree::Element* map = tree.FindMapElement();
        return map != nullptr ? Describe(map, true) : std::string("(no map)");
    };
    CMapXmlTree once;
    once.SetPieces(1, 0);
    const bool onceOk = once.ParseCopy(placed.Data(), text.size(), HEX_NAMES, CMapXmlReader::NodeDefaults());
    const std::string reading = onceOk ? describe(once) : "";
    for (const size_t size : sizes) {
        CMapXmlTree pieces;
        pieces.SetPieces(8, size);
        ASSERT_EQ(pieces.ParseCopy(placed.Data(), text.size(), HEX_NAMES, CMapXmlReader::NodeDefaults()),
                  onceOk)
            << "pieces of " << size << " [" << text << "]";
        EXPECT_EQ(pieces.WasTooDeep(), once.WasTooDeep()) << "pieces of " << size;
        EXPECT_EQ(pieces.HeldZero(), once.HeldZero()) << "pieces of " << size;
        if (onceOk) {
            EXPECT_EQ(describe(pieces), reading) << "pieces of " << size;
        }
    }
}

// Piece sizes from an eighth of the text to half of it, in steps that are
// no multiple of each other: with eight pieces at most, their cuts move
// through the text.
std::vector<size_t> PieceSizes(size_t nLength, size_t nCount)
{
    std::vector<size_t> sizes;
    for (size_t i = 0; i < nCount; ++i)
        sizes.push_back(nLength / 8 + 1 + i * 7 + i * i * nLength / (3 * nCount * nCount));
    return sizes;
}

// Topics as the map's writer puts them, and as hands edit them: a note, a
// picture, comments, CDATA and the like between elements holding what looks
// like tags, end tags with blanks, line ends of both kinds.
std::string HandEditedMap(const std::string& declaration, const std::string& fault, size_t nFaultAt)
{
    const char* const blocks[] = {
        "<Node Name=\"t\" Memo=\"note&#10;line two &lt;b&gt;\" Flag=\"0\">\n"
        "\t<Node Name=\"child\" Color=\"00FF00\" />\n</Node>\n",
        "<!--\n<Node Name=\"in a comment\">\n<Node/>\n<Node/>\n</Node>\n-->\n<Node Name=\"after "
        "comment\"/>\n",
        "<Node Name=\"c\">\n<![CDATA[\n<Node Name=\"in cdata\">\n<Node/>\n<Node/>\n]]>\n<Node Name=\"d\" "
        "/>\n</Node >\n",
        "<Pic XBin=\"00ff7F\" ImageBin=\"abc\" A=\"0A\" />\r\n<Node Name='say \"hi\"'\r\n></Node\r\n>\r\n",
        "<Node Name='edited>\n<Node X=\"1\"/>' Text=\"a&#0;b\">text &amp; more\n<Node/></Node>\n",
        "<? pi ?>\n<!DOCTYPE x>\n<?xml version=\"1.0\"?>\n<Node Name=\"&#x4E2D;&#65;\"/>\n",
        "<Node Name=\"deep\"><Node><Node><Node><Node Name=\"4\"/>\n</Node></Node></Node></Node>\n",
    };
    std::string text = declaration + "<Map MTime=\"now\">\n<NodeSet>\n";
    for (int i = 0; i < 24; ++i) {
        if (i == static_cast<int>(nFaultAt))
            text += fault;
        text += blocks[i % (sizeof(blocks) / sizeof(blocks[0]))];
    }
    return text + "</NodeSet>\n</Map>\n";
}

// The start tag of a topic with that many children, each on a line of its
// own: its end tag stands in another piece than it for many cuts.
std::string Children(int nCount)
{
    std::string text = "<Node Name=\"parent\">\n";
    for (int i = 0; i < nCount; ++i)
        text += "\t<Node Name=\"" + std::to_string(i) + "\"/>\n";
    return text;
}

} // namespace

TEST(MapXmlTreeTest, PiecesParsedSideBySideReadAsTheWholeText)
{
    PaneMap map;
    BuildRichMap(map);
    const std::string file = CMapNativeFile::Text(map);
    std::string deep = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map>\n<NodeSet>\n";
    std::string tooDeep = deep;
    for (int i = 0; i < MAX_XML_NESTING - 2; ++i) {
        deep += "<Node Name=\"" + std::to_string(i) + "\">\n";
        tooDeep += "<Node Name=\"" + std::to_string(i) + "\">\n";
    }
    tooDeep += "<Node>\n";
    for (int i = 0; i < MAX_XML_NESTING - 2; ++i) {
        deep += "</Node>\n";
        tooDeep += "</Node>\n";
    }
    deep += "</NodeSet>\n</Map>\n";
    tooDeep += "</Node>\n</NodeSet>\n</Map>\n";

    struct Case {
        const char* pszWhat;
        std::string text;
    } const cases[] = {
        {"a map file", file},
        {"the same edited with tabs and CR LF", Reprinted(file, "\t", "\r\n")},
        {"nested to the limit", deep},
        {"nested past it", tooDeep},
        {"edited by hand", HandEditedMap("<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n", "", 0)},
        {"in UTF-8", HandEditedMap("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", "", 0)},
        {"a value unquoted", HandEditedMap("", "<Node A=1 Name=two/>\n", 17)},
        {"a repeated attribute", HandEditedMap("", "<Node Name=\"a\" Name=\"b\"/>\n", 15)},
        {"a wrong end tag", HandEditedMap("", "<Node></Nodes>\n", 20)},
        {"a wrong end tag after children", HandEditedMap("", Children(24) + "</Nodes >\n", 14)},
        {"a right one with blanks", HandEditedMap("", Children(24) + "</Node \n>\n", 14)},
        {"an end tag too many", HandEditedMap("", "</Node>\n", 12)},
        {"a malformed tag", HandEditedMap("", "<Node Name=\"a\"\n< Node/>\n", 9)},
        {"a malformed reference", HandEditedMap("", "<Node Name=\"&#xZ;\"/>\n", 21)},
        {"a picture's name in a comment", HandEditedMap("", "<!-- XBin=\"0A0B\" -->\n", 11)},
        {"a comment left open", HandEditedMap("", "<!-- <Node/>\n", 22)},
        {"a tag left open", HandEditedMap("", "<Node Name=\"x\"\n", 23)},
        {"a picture's name in a comment after the map", file + "<!-- XBin=\"0A\" -->\n"},
        {"a comment after the map", file + "<!-- end -->\n"},
        {"an element after the map", file + "<Other A=\"1\"/>\n"},
        {"text after the map", file + "tail &#xZ;\n"},
        {"cut short", file.substr(0, file.size() * 2 / 3)},
        {"a journal after the map", file + std::string(1, '\0') + "RR"},
        {"a zero inside it",
         file.substr(0, file.size() / 2) + std::string(1, '\0') + file.substr(file.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ExpectSameReadingInPieces(c.text, PieceSizes(c.text.size(), 12));
        if (HasFatalFailure())
            return;
    }
}

TEST(MapXmlTreeTest, MutantsParsedInPiecesReadAsTheWholeText)
{
    PaneMap map;
    BuildRichMap(map);
    const std::string seed = Reprinted(CMapNativeFile::Text(map), "  ", "\n");
    Mutator mutator(20261216);
    for (int i = 0; i < 120; ++i) {
        const std::string mutant = mutator.Mutate(seed);
        ExpectSameReadingInPieces(mutant, PieceSizes(mutant.size(), 2));
        if (HasFatalFailure())
            return;
    }
}

// A file of many topics cut into pieces of 1 MB, the least a file's are by
// default.
TEST(MapXmlTreeTest, AFileOfManyTopicsReadsInPiecesAsAtOnce)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map MTime=\"now\">\n<NodeSet>\n";
    for (int i = 0; text.size() < (size_t{5} << 20); ++i) {
        text += "<Node Name=\"topic " + std::to_string(i) + "\" Hgap=\"0\" Size=\"100\" Color=\"" +
                std::to_string(100000 + i) + "\"" + (i % 7 == 0 ? " Memo=\"a&#10;b\"" : "") + ">\n";
        if (i % 3 == 0)
            text += "\t<Node Name=\"leaf\" />\n";
        text += i % 5 == 0 ? "<Pic XBin=\"00ff" + std::to_string(i) + "\" />\n</Node>\n" : "</Node>\n";
    }
    text += "</NodeSet>\n</Map>\n";
    ExpectSameReadingInPieces(text, {size_t{1} << 20});
}

TEST(MapXmlTreeTest, RefusesNestingBeyondTheLimitWithoutRecursing)
{
    for (const int levels : {int(MAX_XML_NESTING), MAX_XML_NESTING + 1, 200000}) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        text += "<a/>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        CMapXmlTree tree;
        EXPECT_EQ(tree.Parse(text), levels <= MAX_XML_NESTING) << levels;
    }
}

TEST(MapXmlTreeTest, HexDecodesOverItsOwnText)
{
    struct Case {
        const char* pszValue;
        std::vector<BYTE> bytes;
    } const cases[] = {
        {"00ff7Fa0", {0x00, 0xFF, 0x7F, 0xA0}},
        {"abc", {0xAB, 0xC0}},
        {"", {}},
        {"12g4", {}},
        {"12&#0;34", {0x12}},
    };
    for (const Case& c : cases) {
        CMapXmlTree tree;
        ASSERT_TRUE(tree.Parse(std::string("<Map X=\"") + c.pszValue + "\" T=\"after\" />"));
        BYTE* data = nullptr;
        const size_t size = tree.FindMapElement()->DecodeHex("X", data);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), c.bytes) << c.pszValue;
        EXPECT_EQ(tree.FindMapElement()->Text("T"), "after");
    }
    CMapXmlTree tree;
    ASSERT_TRUE(tree.Parse("<Map />"));
    BYTE* data = nullptr;
    EXPECT_EQ(tree.FindMapElement()->DecodeHex("X", data), 0u);
}

// An attribute is found by its whole name, whatever names begin or end
// like it and however it is written, with its whole value: one that a
// decoded "&#0;" cuts short for C strings keeps its length.
TEST(MapXmlTreeTest, AttributesAreFoundByWholeNameWithTheirWholeValue)
{
    struct Case {
        const char* pszText;
        const char* pszName;
        bool bFound;
        std::string value;
    } const cases[] = {
        {"<Map AB=\"1\" A=\"2\" ABC=\"3\" />", "A", true, "2"},
        {"<Map AB=\"1\" A=\"2\" ABC=\"3\" />", "AB", true, "1"},
        {"<Map AB=\"1\" A=\"2\" ABC=\"3\" />", "ABC", true, "3"},
        {"<Map AB=\"1\" ABC=\"3\" />", "A", false, ""},
        {"<Map A=\"1\" />", "AB", false, ""},
        {"<Map A.b-c:d_e=\"1\" A.b=\"2\" />", "A.b", true, "2"},
        {"<Map A\n =\t\"1\" B =2 />", "A", true, "1"},
        {"<Map A\n =\t\"1\" B =2 />", "B", true, "2"},
        {"<Map A=\"\" B=\"x\" />", "A", true, ""},
        {"<Map A=\"1&#0;2\" B=\"&#0;\" C=\"&#0;&#0;&amp;\" />", "A", true, std::string("1\0002", 3)},
        {"<Map A=\"1&#0;2\" B=\"&#0;\" C=\"&#0;&#0;&amp;\" />", "B", true, std::string(1, '\0')},
        {"<Map A=\"1&#0;2\" B=\"&#0;\" C=\"&#0;&#0;&amp;\" />", "C", true, std::string("\0\0&", 3)},
        {"<Map A=\"&amp;&#0;\" B=\"&lt;x\" />", "B", true, "<x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszText) + " " + c.pszName);
        for (const int road : {0, 1, 2, 3}) {
            CMapXmlTree tree;
            const PlacedText placed(c.pszText, road == 3 ? PlacedText::PAGE_END : PlacedText::ZERO_AFTER);
            ASSERT_TRUE(road > 0 ? tree.ParseCopy(placed.Data(), strlen(c.pszText), {"XBin"})
                                 : tree.Parse(c.pszText));
            if (road >= 2)
                tree.Compact();
            size_t length = 99;
            const char* value = tree.FindMapElement()->Attribute(c.pszName, &length);
            ASSERT_EQ(value != nullptr, c.bFound);
            if (value != nullptr) {
                EXPECT_EQ(std::string(value, length), c.value);
            }
        }
    }
}

// A name given twice in one element makes the text malformed, wherever the
// two stand among the element's attributes and however many it has; names
// that differ in case or length are no repeats. An element of a few hundred
// thousand attributes is read as quickly as its text is long.
TEST(MapXmlTreeTest, RepeatedAttributesAreRefusedAmongAnyNumber)
{
    struct Case {
        int nAttributes;
        int nRepeatOf; // the name given again at the end, -1 for none
    } const cases[] = {
        {1, -1},  {2, 0},     {3, -1},      {40, 39},    {40, 17},         {200, -1},
        {200, 0}, {200, 150}, {300000, -1}, {300000, 0}, {300000, 299999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nAttributes) + " repeating " + std::to_string(c.nRepeatOf));
        std::string text = "<Map";
        for (int i = 0; i < c.nAttributes; ++i)
            text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        if (c.nRepeatOf >= 0)
            text += " a" + std::to_string(c.nRepeatOf) + "=\"again\"";
        text += " />";
        // TinyXML's own check compares every pair
        if (c.nAttributes <= 200)
            ExpectSameReading(text);
        for (const bool copy : {false, true}) {
            CMapXmlTree tree;
            const bool parsed = copy ? tree.ParseCopy(text.data(), text.size(), {"XBin"}) : tree.Parse(text);
            ASSERT_EQ(parsed, c.nRepeatOf < 0);
            if (!parsed)
                continue;
            const CMapXmlTree::Element* map = tree.FindMapElement();
            ASSERT_EQ(map->AttributeCount(), static_cast<std::uint32_t>(c.nAttributes));
            for (const int i : {0, c.nAttributes / 2, c.nAttributes - 1}) {
                EXPECT_EQ(map->Int(("a" + std::to_string(i)).c_str(), -1), i);
            }
        }
    }
    for (const char* text :
         {"<Map A=\"1\" a=\"2\" AB=\"3\" A.B=\"4\" A-=\"5\" _A=\"6\" />",
          "<Map A=\"1\" a=\"2\" AB=\"3\" A.B=\"4\" A-=\"5\" _A=\"6\" AB=\"7\" />",
          "<Map><Node A=\"1\" B=\"2\"/><Node B=\"3\" A=\"4\"/><Node A='5' A='6'/></Map>"}) {
        SCOPED_TRACE(text);
        ExpectSameReading(text);
        ExpectSameCopyReading(text);
    }
}

// A value of nothing but hex digits after one of the names is left out of
// the copy (its text reads empty) and handed over once; any other value, or
// one whose name and quotes stand where no such attribute does, is read from
// the text as the whole text's tree reads it.
TEST(MapXmlTreeTest, CopyLeavesHexValuesOutOfItsText)
{
    struct Case {
        const char* pszText;
        const char* pszName;  // the attribute of the Map element asked for
        const char* pszValue; // its text before its bytes are taken
        std::vector<BYTE> bytes;
    } const cases[] = {
        {"<Map X=\"00ff7Fa0\" T=\"after\" />", "X", "", {0x00, 0xFF, 0x7F, 0xA0}},
        {"<Map X='abc' />", "X", "", {0xAB, 0xC0}},
        {"<Map X = \"0A0B\"/>", "X", "", {0x0A, 0x0B}},
        {"<Map\r\nX=\"0A0B\"\r\nT=\"x\r\ny\rz\" />", "X", "", {0x0A, 0x0B}},
        {"<Map\r\nX=\"0A0B\"\r\nT=\"x\r\ny\rz\" />", "T", "x\ny\nz", {}},
        // values that are no plain hex stay in the text
        {"<Map X=\"12g4\" />", "X", "12g4", {}},
        {"<Map X=\"12 34\" />", "X", "12 34", {0x12, 0x03, 0x40}},
        {"<Map X=\"12&#0;34\" />", "X", "12", {0x12}},
        {"<Map X=\"\" />", "X", "", {}},
        // other names, even ending in one of the names
        {"<Map Y=\"ABCD\" X=\"01\" />", "Y", "ABCD", {0xAB, 0xCD}},
        {"<Map AX=\"ABCD\" X=\"01\" />", "AX", "ABCD", {0xAB, 0xCD}},
        {"<Map AX=\"ABCD\" X=\"01\" />", "X", "", {0x01}},
        // the name and quotes in a comment, inside another value, in the
        // declaration or after the document: the whole text is read
        {"<!-- X=\"ABCD\" --><Map X=\"01\" />", "X", "01", {0x01}},
        {"<Map T='X=\"ABCD\"' X=\"01\" />", "T", "X=\"ABCD\"", {}},
        {"<Map T='X=\"ABCD\"' X=\"01\" />", "X", "01", {0x01}},
        {"<?xml version=\"1.0\" X=\"AB\" ?><Map X=\"01\" />", "X", "01", {0x01}},
        {"<Map X=\"01\" /> X=\"AB\"", "X", "01", {0x01}},
    };
    for (const Case& c : cases)
        for (const auto road : {PlacedText::PAGE_END, PlacedText::ZERO_AFTER}) {
            SCOPED_TRACE(std::string(c.pszText) + (road == PlacedText::PAGE_END ? " (copy)" : " (values)"));
            const std::string text = c.pszText;
            const PlacedText placed(text, road);
            CMapXmlTree tree;
            ASSERT_TRUE(tree.ParseCopy(placed.Data(), text.size(), {"X"}));
            const CMapXmlTree::Element* map = tree.FindMapElement();
            ASSERT_TRUE(map->HasAttribute(c.pszName));
            EXPECT_STREQ(map->Attribute(c.pszName), c.pszValue);
            EXPECT_EQ(map->TakeHex(c.pszName), c.bytes);
            if (*c.pszValue == 0) {
                EXPECT_TRUE(map->TakeHex(c.pszName).empty()) << "taken twice";
            }
        }
}

// A text cut anywhere inside or around a hex value is refused, as the whole
// text is. The text ends where a page that cannot be read begins, as a file
// view of a whole number of pages does: a read past its end would crash.
// Values that repeat from element to element, as a map's colours and fonts
// do, read as written whichever comes between them: a longer or shorter
// value, a reference, an empty one, a decoded zero, the same value under
// another name. A value of hex digits taken as bytes leaves its repeats whole.
TEST(MapXmlTreeTest, RepeatedValuesReadAsWritten)
{
    const char* const texts[] = {
        "<Map><N C=\"#1\" F=\"ab\"/><N C=\"#1\" F=\"ab\"/><N C=\"#2\" F=\"abc\"/><N C=\"#1\" "
        "F=\"ab\"/></Map>",
        "<Map><N F=\"ab\"/><N F=\"a\"/><N F=\"ab\"/><N F=\"a&amp;\"/><N F=\"a&\"/><N F=\"\"/><N "
        "F=\"ab\"/></Map>",
        "<Map><N F=\"a&#0;b\"/><N F=\"a&#0;b\"/><N F=\"a\"/><N F=\"a&#0;\"/><N F=\"a\"/></Map>",
        "<Map><N C=\"x\" F=\"x\"/><N F=\"x\" C=\"y\"/><N C=\"x\"/><N F=\"x\"><N F=\"x\"/></N></Map>",
        "<Map><N D=\"0A\" E=\"1\"/><N D=\"0A\" E=\"1\"/><N XBin=\"0A\"/><N XBin=\"0A\"/></Map>",
    };
    for (const char* text : texts) {
        ExpectSameCopyReading(text);
        if (HasFatalFailure())
            return;
    }
    const std::string text = texts[4];
    const PlacedText placed(text, PlacedText::ZERO_AFTER);
    CMapXmlTree tree;
    ASSERT_TRUE(tree.ParseCopy(placed.Data(), text.size(), {"XBin"}, CMapXmlReader::NodeDefaults()));
    const CMapXmlTree::Element* first = tree.FindMapElement()->FirstChildElement();
    const CMapXmlTree::Element* second = first->NextSiblingElement();
    EXPECT_EQ(first->TakeHex("D"), std::vector<BYTE>({0x0A}));
    EXPECT_EQ(first->TakeHex("E"), std::vector<BYTE>({0x10}));
    EXPECT_STREQ(second->Attribute("D"), "0A");
    EXPECT_STREQ(second->Attribute("E"), "1");
}

// A text that holds a zero byte (a recovery file's journal after its map) is
// refused by every road of the copy, HeldZero saying why, wherever the zero
// stands: in a piece after the first, in the tail after the last block of
// sixteen bytes. Parse still reads a string up to its zero.
TEST(MapXmlTreeTest, CopyOfATextHoldingAZeroIsRefused)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map>\n<NodeSet>\n";
    for (int i = 0; text.size() < 200000; ++i)
        text += "<Node Name=\"topic " + std::to_string(i) + "\" Color=\"#800080\" />\n";
    text += "</NodeSet>\n</Map>\n";
    const size_t mapEnd = text.size();
    text += "journal";
    struct Road {
        const char* pszWhat;
        PlacedText::Road place;
        unsigned nPieces;
    } const roads[] = {{"values at once", PlacedText::ZERO_AFTER, 1},
                       {"values in pieces", PlacedText::ZERO_AFTER, 8},
                       {"copy", PlacedText::PAGE_END, 1}};
    const size_t zeros[] = {0, 1, 20, text.size() / 3, text.size() * 3 / 4, mapEnd, text.size() - 1};
    for (const Road& road : roads) {
        for (const size_t zero : zeros) {
            SCOPED_TRACE(std::string(road.pszWhat) + ", a zero at " + std::to_string(zero));
            std::string held = text;
            held[zero] = '\0';
            const PlacedText placed(held, road.place);
            CMapXmlTree tree;
            tree.SetPieces(road.nPieces, text.size() / 16);
            EXPECT_FALSE(tree.ParseCopy(placed.Data(), held.size(), {"XBin"}, CMapXmlReader::NodeDefaults()));
            EXPECT_TRUE(tree.HeldZero());
            EXPECT_EQ(tree.FindMapElement(), nullptr);
        }
        SCOPED_TRACE(road.pszWhat);
        const std::string map = text.substr(0, mapEnd);
        const PlacedText placed(map, road.place);
        CMapXmlTree tree;
        tree.SetPieces(road.nPieces, text.size() / 16);
        EXPECT_TRUE(tree.ParseCopy(placed.Data(), map.size(), {"XBin"}, CMapXmlReader::NodeDefaults()));
        EXPECT_FALSE(tree.HeldZero());
    }
    // (the tree that refused it last)
    std::string held = text;
    held[mapEnd] = '\0';
    const PlacedText placed(held, PlacedText::ZERO_AFTER);
    CMapXmlTree tree;
    ASSERT_FALSE(tree.ParseCopy(placed.Data(), held.size(), {"XBin"}));
    ASSERT_TRUE(tree.Parse(held));
    EXPECT_FALSE(tree.HeldZero());
    ASSERT_NE(tree.FindMapElement(), nullptr);
}

TEST(MapXmlTreeTest, CopyOfACutTextIsRefused)
{
    const std::string text =
        "<Map>\r\n<ImageSet>\r\n<Image Type=\"BMP\" XBin=\"0123456789abcdef\" />\r\n</ImageSet>\r\n</Map>";
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    auto* pages =
        static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    for (size_t length = text.find("XBin") - 2; length <= text.size(); ++length) {
        char* cut = pages + page - length;
        memcpy(cut, text.data(), length);
        CMapXmlTree tree;
        EXPECT_EQ(tree.ParseCopy(cut, length, {"XBin"}), length == text.size()) << length;
    }
    CMapXmlTree tree;
    ASSERT_TRUE(tree.ParseCopy(pages + page - text.size(), text.size(), {"XBin"}));
    VirtualFree(pages, 0, MEM_RELEASE);
    EXPECT_EQ(tree.FindMapElement()->FirstChildElement()->FirstChildElement()->TakeHex("XBin"),
              std::vector<BYTE>({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
}

TEST(MapXmlTreeTest, NumbersAndColoursReadAsTheLibraryReadsThem)
{
    struct IntCase {
        const char* pszValue;
        int nExpected;
    } const ints[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {" 3", 3},
        {"999999999", 999999999},
        {"1234567890", 1234567890},
        {"99999999999", INT_MAX},
        {"-2147483649", INT_MIN},
        {"12abc", 12},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
        {"007", 7},
    };
    for (const IntCase& c : ints) {
        CMapXmlTree tree;
        ASSERT_TRUE(tree.Parse(std::string("<Map N=\"") + c.pszValue + "\" />"));
        EXPECT_EQ(tree.FindMapElement()->Int("N", -99), c.nExpected) << c.pszValue;
        EXPECT_EQ(tree.FindMapElement()->Int("M", -99), -99);
    }
    struct ColorCase {
        const char* pszValue;
        COLORREF expected;
    } const colors[] = {
        {"#0A0B0C", RGB(0x0A, 0x0B, 0x0C)},
        {"#0a0b0c", RGB(0x0A, 0x0B, 0x0C)},
        {"#FFFFFF", RGB(255, 255, 255)},
        {"#12345", RGB(0xC0, 0xC0, 0xC0)},
        {"#1234G6", 0},
        {"#0x1234", 0x034120},
        {"#12-456", 0x56},
        {"#12340x", 0x3412},
    };
    for (const ColorCase& c : colors) {
        CMapXmlTree tree;
        ASSERT_TRUE(tree.Parse(std::string("<Map C=\"") + c.pszValue + "\" />"));
        EXPECT_EQ(tree.FindMapElement()->Color("C"), c.expected) << c.pszValue;
    }
}

// The fields of elements read in turn, by lists of names in any order
// (names absent, names that begin alike, a value with a decoded zero), are
// what each element's readers give for those names: in the text as parsed,
// with its names kept once, and in a second tree read with the same fields.
// Nothing of an element read before stays.
TEST(MapXmlTreeTest, FieldsReadInTurnAreTheElementsValues)
{
    const std::string few =
        "<Map A=\"1\" AB=\"-2\" Name=\"新主题\" C=\"#0A0B0C\" Open=\"1\" E=\"\" Z=\"x&#0;y\">"
        "<Node AB=\"5\" Open=\"0\" /><Node Name=\"第二\" Z=\"z\" Other=\"9\" /><Node /></Map>";
    std::string many = "<Map";
    for (int i = 0; i < 40; ++i)
        many += " A" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    many += " A=\"1\" Name=\"新主题\" Open=\"1\"><Node A3=\"3\" A39=\"#010203\" /></Map>";
    const std::vector<std::vector<const char*>> lists = {
        {"A", "AB", "Name", "C", "Open", "E", "Z"},
        {"Z", "E", "Open", "C", "Name", "AB", "A"},
        {"Open", "Missing", "A", "Z", "B", "Name", "C", "Other"},
        {"Missing", "Other"},
        {"A39", "A3", "A0", "A", "A4", "Open", "A40", "Name"},
    };
    for (const std::vector<const char*>& list : lists) {
        CMapXmlTree::Fields fields(list);
        for (const int road : {0, 1, 2, 3}) {
            CMapXmlTree tree;
            ASSERT_TRUE(tree.Parse(road < 2 ? few : many));
            if (road % 2 == 1)
                tree.Compact();
            const CMapXmlTree::Element* map = tree.FindMapElement();
            for (const CMapXmlTree::Element* e = map; e != nullptr;
                 e = e == map ? map->FirstChildElement() : e->NextSiblingElement()) {
                fields.Read(*e);
                for (size_t n = 0; n < list.size(); ++n) {
                    const char* name = list[n];
                    SCOPED_TRACE(std::string(name) + " of " + e->Name() + " on road " + std::to_string(road));
                    EXPECT_EQ(fields.Int(n, -99), e->Int(name, -99));
                    EXPECT_EQ(fields.Flag(n, 7), e->Flag(name, 7));
                    EXPECT_EQ(fields.Color(n), e->Color(name));
                    EXPECT_EQ(fields.Text(n, "none").str(), e->Text(name, "none").str());
                    EXPECT_EQ(fields.Has(n), e->HasAttribute(name));
                    size_t mine = 99, theirs = 98;
                    const char* value = fields.Value(n, &mine);
                    const char* expected = e->Attribute(name, &theirs);
                    EXPECT_EQ(value, expected);
                    if (expected != nullptr) {
                        EXPECT_EQ(mine, theirs);
                    }
                }
            }
        }
    }
}

// A copy of the values alone leaves out the attributes given with their
// value (decoded) as their defaults, of that element only; the copy of the
// whole text keeps every one. Either way a repeated attribute is refused
// and every other value reads whole.
TEST(MapXmlTreeTest, ValuesCopyLeavesDefaultsOut)
{
    const std::vector<CMapXmlTree::DefaultValue> defaults = {
        {"Node", "A", "0"}, {"Node", "F", "宋体"}, {"Map", "A", "1"}, {"Node", "B", "x&y"}};
    struct Case {
        const char* pszText;
        const char* pszElement; // the first element of that name
        const char* pszName;
        const char* pszValue; // read from the values copied alone, null: absent
        size_t nLength;
    } const cases[] = {
        {"<Map A=\"1\" B=\"0\"/>", "Map", "A", nullptr, 0},
        {"<Map A=\"1\" B=\"0\"/>", "Map", "B", "0", 1},
        {"<Map><Node A=\"0\" B=\"1\" F=\"宋体\" G='g'/></Map>", "Node", "A", nullptr, 0},
        {"<Map><Node A=\"0\" B=\"1\" F=\"宋体\" G='g'/></Map>", "Node", "B", "1", 1},
        {"<Map><Node A=\"0\" B=\"1\" F=\"宋体\" G='g'/></Map>", "Node", "F", nullptr, 0},
        {"<Map><Node A=\"0\" B=\"1\" F=\"宋体\" G='g'/></Map>", "Node", "G", "g", 1},
        // other values, other elements, decoded values
        {"<Map><Node A=\"00\" F=\"宋\"/></Map>", "Node", "A", "00", 2},
        {"<Map><Node A=\"00\" F=\"宋\"/></Map>", "Node", "F", "宋", 2},
        {"<Map><Node A=\"&#48;\" B=\"x&amp;y\"/></Map>", "Node", "A", nullptr, 0},
        {"<Map><Node A=\"&#48;\" B=\"x&amp;y\"/></Map>", "Node", "B", nullptr, 0},
        {"<Map><Node B=\"x&y\"/></Map>", "Node", "B", "xy", 2},
        {"<Map><Node A=\"0&#0;\"/></Map>", "Node", "A", "0\0", 2},
        {"<Map><Nodes A=\"0\"/></Map>", "Nodes", "A", "0", 1},
        {"<Map A=\"0\"><Node/></Map>", "Map", "A", "0", 1},
        {"<Map><Node A=0 /></Map>", "Node", "A", "0", 1},
    };
    for (const Case& c : cases)
        for (const auto road : {PlacedText::PAGE_END, PlacedText::ZERO_AFTER}) {
            SCOPED_TRACE(std::string(c.pszText) + " " + c.pszName +
                         (road == PlacedText::PAGE_END ? " (copy)" : " (values)"));
            const std::string text = c.pszText;
            const PlacedText placed(text, road);
            CMapXmlTree tree;
            ASSERT_TRUE(tree.ParseCopy(placed.Data(), text.size(), {"X"}, defaults));
            const CMapXmlTree::Element* map = tree.FindMapElement();
            const CMapXmlTree::Element* e =
                map->NameIs(c.pszElement) ? map : map->FirstChildElement(c.pszElement);
            ASSERT_NE(e, nullptr);
            size_t length = 0;
            const char* value = e->Attribute(c.pszName, &length);
            if (road == PlacedText::PAGE_END) {
                CMapXmlTree whole;
                ASSERT_TRUE(whole.Parse(text));
                EXPECT_EQ(Describe(map), Describe(whole.FindMapElement()));
            } else if (c.pszValue == nullptr) {
                EXPECT_EQ(value, nullptr);
            } else {
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(std::string(value, length), std::string(c.pszValue, c.nLength));
            }
        }
    for (const char* text : {"<Map><Node A=\"0\" A=\"0\"/></Map>", "<Map><Node A=\"0\" A=\"1\"/></Map>",
                             "<Map><Node A=\"1\" B='2' A=\"0\"/></Map>", "<Map A=\"1\" A=\"1\"/>"})
        for (const auto road : {PlacedText::PAGE_END, PlacedText::ZERO_AFTER}) {
            SCOPED_TRACE(text);
            const PlacedText placed(text, road);
            CMapXmlTree tree;
            EXPECT_FALSE(tree.ParseCopy(placed.Data(), strlen(text), {"X"}, defaults));
        }
}
