// FreeMind .mm files: nested "node" elements under "map", texts in UTF-8.
#include "document/formats/CFreeMindFormat.h"

#include "document/CImportedMap.h"
#include "document/CMappedFile.h"
#include "document/CTopicCodeTable.h"
#include "document/ColorText.h"
#include "document/ImportLimits.h"
#include "document/MapExportWalk.h"
#include "document/SafeFile.h"
#include "document/XmlText.h"
#include "document/formats/HtmlEntities.h"
#include "framework/CPhaseClock.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The version FreeMind itself writes, which the format's newer readers take
// without asking; they take a file that starts with a declaration, or names
// another version, for the work of an unknown program.
const char* const FREEMIND_FORMAT_VERSION = "0.9.0";

// A node element and its end take more bytes than this in a file that
// FreeMind or its peers write; the topics made ahead take at most about
// five times the file's size.
const size_t BYTES_PER_MADE_TOPIC = 64;

// The UTF-8 text with every character past ASCII as a numeric character
// reference, as FreeMind writes its files: without a declaration every
// reader then decodes the text alike.
std::string WithCharacterReferences(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned long code = length == 1 ? 0xFFFD : lead & (0x7F >> length);
        size_t n = 1;
        for (; n < length && i + n < utf8.size(); ++n) {
            const auto next = static_cast<unsigned char>(utf8[i + n]);
            if ((next & 0xC0) != 0x80)
                break;
            code = (code << 6) | (next & 0x3F);
        }
        if (n != length)
            code = 0xFFFD; // a sequence cut short
        char reference[16];
        snprintf(reference, sizeof(reference), "&#x%lX;", code);
        out += reference;
        i += n;
    }
    return out;
}

bool IsHtmlBlock(const char* name)
{
    static const char* const blocks[] = {"p", "div", "li", "br", "tr", "h1", "h2", "h3", "h4", "h5", "h6"};
    for (const char* block : blocks) {
        if (_stricmp(name, block) == 0)
            return true;
    }
    return false;
}

const char NO_BREAK_SPACE[] = "\xC2\xA0";
// Stands in the rich text for white space that is all of a text node, which
// the XML parser would drop ("object<span> </span>Hi"): a private-use
// character, U+E000.
const char KEPT_BLANK[] = "\xEE\x80\x80";
const char KEPT_BLANK_REFERENCE[] = "&#xE000;";

// Appends a run of HTML text as a browser shows it: every stretch of white
// space is one blank, none at a line's start; a no-break space is a blank
// of its own.
void AppendHtmlRun(const std::string& run, std::string& text)
{
    for (size_t i = 0; i < run.size(); ++i) {
        if (run.compare(i, 2, NO_BREAK_SPACE) == 0) {
            text += ' ';
            ++i;
            continue;
        }
        const bool kept = run.compare(i, 3, KEPT_BLANK) == 0;
        if (kept || isspace(static_cast<unsigned char>(run[i]))) {
            if (!text.empty() && text.back() != ' ' && text.back() != '\n')
                text += ' ';
            i += kept ? 2 : 0;
        } else {
            text += run[i];
        }
    }
}

const char UTF8_MARK[] = "\xEF\xBB\xBF";

bool StartsWith(const char* p, const char* pEnd, const char* pszText, size_t nLength)
{
    return static_cast<size_t>(pEnd - p) >= nLength && memcmp(p, pszText, nLength) == 0;
}

// Where the preparation stands outside rich text, as the tree parser will
// read that place. White space between a tag and the next one is dropped,
// as the parser passes it by: in the files that FreeMind and its peers
// write (nodes indented per level) about a third of the text. Past anything
// the parser reads another way (a declaration, "<!" or "<?", a stray '<'),
// nothing more is dropped.
enum class PlainPlace { Text, Tag, DoubleQuoted, SingleQuoted, Comment, CData, Unsure };

// The bytes that need a look at each place, and inside rich text.
struct PrepareStops {
    bool text[256] = {};
    bool tag[256] = {};
    bool doubleQuoted[256] = {};
    bool singleQuoted[256] = {};
    bool ending[256] = {}; // a comment or CDATA section, up to its '>'
    bool rich[256] = {};
    PrepareStops()
    {
        for (bool* stops : {text, tag, doubleQuoted, singleQuoted, ending, rich}) {
            for (const unsigned char c : {'\r', '&', '<'})
                stops[c] = true;
        }
        for (const unsigned char c : {'>', '"', '\''})
            tag[c] = true;
        doubleQuoted[static_cast<unsigned char>('"')] = true;
        singleQuoted[static_cast<unsigned char>('\'')] = true;
        ending[static_cast<unsigned char>('>')] = true;
        rich[static_cast<unsigned char>('>')] = true;
    }
    const bool* At(PlainPlace place) const
    {
        switch (place) {
        case PlainPlace::Tag:
            return tag;
        case PlainPlace::DoubleQuoted:
            return doubleQuoted;
        case PlainPlace::SingleQuoted:
            return singleQuoted;
        case PlainPlace::Comment:
        case PlainPlace::CData:
            return ending;
        default:
            return text;
        }
    }
};

// The place a '<' in text starts, as the parser tells the kinds apart.
PlainPlace PlaceAfterOpen(const char* p, const char* pEnd)
{
    if (StartsWith(p, pEnd, "<!--", 4))
        return PlainPlace::Comment;
    if (StartsWith(p, pEnd, "<![CDATA[", 9))
        return PlainPlace::CData;
    if (p + 1 < pEnd) {
        const auto next = static_cast<unsigned char>(p[1]);
        if (next == '/' || next == '_' || next >= 127 || ((next | 0x20) >= 'a' && (next | 0x20) <= 'z'))
            return PlainPlace::Tag;
    }
    return PlainPlace::Unsure;
}

// Whether the tag that starts at p ends with "/>": an element with nothing
// in it, whose end tag never comes.
bool IsEmptyElementTag(const char* p, const char* pEnd)
{
    const char* close = EndOfTag(p, pEnd);
    return close != nullptr && close[-1] == '/';
}

// Past the blanks at p when a tag follows them, else p.
const char* PastBlanksBeforeTag(const char* p, const char* pEnd)
{
    const char* next = p;
    while (next < pEnd && (*next == ' ' || *next == '\t' || *next == '\r' || *next == '\n'))
        ++next;
    return next < pEnd && *next == '<' ? next : p;
}

// The file's text made readable for the XML parser as the programs that
// wrote it meant it: line ends LF, HTML's named references as numeric ones,
// and white space between the tags of rich text marked, so that a blank in
// an element of its own stays. It starts with a byte-order mark, so that
// the text is read as UTF-8 whatever its declaration says. Each rich text
// ("richcontent" and all it holds) is also kept apart, by where its name
// begins in the text: the map's tree parser passes text nodes by, the rich
// text's own parse reads them. Outside rich text the blanks between one tag
// and the next are left out: the tree parser would only pass them by, and
// they are a third of an indented file.
void PrepareFreeMindText(const char* pData, size_t nSize, std::string& out,
                         std::map<size_t, std::string>& richTexts)
{
    static const char RICH_OPEN[] = "<richcontent";
    static const char RICH_CLOSE[] = "</richcontent";
    const char* p = pData;
    const char* const end = pData + nSize;
    out.clear();
    out.reserve(nSize + sizeof(UTF8_MARK));
    if (!StartsWith(p, end, UTF8_MARK, 3))
        out += UTF8_MARK;
    static const PrepareStops stops;
    PlainPlace place = PlainPlace::Text;
    const char* sectionBody = nullptr;    // where the open comment's or CDATA section's text begins
    size_t richStart = std::string::npos; // where the open rich text began in out
    while (p < end) {
        // The plain run up to the next character that needs a look.
        const bool* stop = richStart == std::string::npos ? stops.At(place) : stops.rich;
        const char* run = p;
        while (p < end && !stop[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, p);
        if (p == end)
            break;
        if (*p == '\r') {
            out += '\n';
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
        } else if (*p == '&') {
            const size_t taken = RewriteHtmlReference(p, end, out);
            if (taken == 0)
                out += *p++;
            else
                p += taken;
        } else if (richStart != std::string::npos && *p == '>') {
            // Inside rich text: white space alone between two tags is kept.
            out += *p++;
            const char* next = p;
            while (next < end && (*next == ' ' || *next == '\t' || *next == '\r' || *next == '\n'))
                ++next;
            if (next > p && next < end && *next == '<' && !StartsWith(next, end, RICH_CLOSE, 13)) {
                out += KEPT_BLANK_REFERENCE;
                p = next;
            }
        } else if (richStart == std::string::npos && StartsWith(p, end, RICH_OPEN, 12) &&
                   !IsEmptyElementTag(p, end)) {
            // Rich text with something in it. One that closes itself
            // ("<richcontent .../>", as Freeplane's map styles and topics
            // have them) has no end tag to wait for: it is read below as
            // any other tag.
            richStart = out.size();
            out += *p++;
            // Rich text met anywhere but between tags leaves the places
            // after it unsure.
            if (place != PlainPlace::Text)
                place = PlainPlace::Unsure;
        } else if (richStart != std::string::npos && StartsWith(p, end, RICH_CLOSE, 13)) {
            const char* gt = static_cast<const char*>(memchr(p, '>', static_cast<size_t>(end - p)));
            const char* after = gt != nullptr ? gt + 1 : end;
            out.append(p, after);
            p = after;
            richTexts[richStart + 1] = out.substr(richStart);
            richStart = std::string::npos;
            if (place == PlainPlace::Text)
                p = PastBlanksBeforeTag(p, end);
        } else if (richStart != std::string::npos) {
            out += *p++;
        } else if (*p == '<') {
            if (place == PlainPlace::Text) {
                place = PlaceAfterOpen(p, end);
                if (place == PlainPlace::Comment || place == PlainPlace::CData) {
                    const size_t opening = place == PlainPlace::Comment ? 4 : 9;
                    out.append(p, opening);
                    p += opening;
                    sectionBody = p;
                    continue;
                }
            }
            out += *p++;
        } else if (*p == '>') {
            out += *p++;
            if (place == PlainPlace::Tag) {
                place = PlainPlace::Text;
                p = PastBlanksBeforeTag(p, end);
            } else if (place == PlainPlace::Comment || place == PlainPlace::CData) {
                // "-->" or "]]>" after the section's opening.
                const char mark = place == PlainPlace::Comment ? '-' : ']';
                if (p - 3 >= sectionBody && p[-2] == mark && p[-3] == mark)
                    place = PlainPlace::Text;
            }
        } else {
            // A quote: a value begins or ends inside a tag.
            const char quote = *p;
            out += *p++;
            if (place == PlainPlace::Tag)
                place = quote == '"' ? PlainPlace::DoubleQuoted : PlainPlace::SingleQuoted;
            else
                place = PlainPlace::Tag;
        }
    }
    if (richStart != std::string::npos)
        richTexts[richStart + 1] = out.substr(richStart);
}

// Plain text of a node: a no-break space, which the ANSI code page lacks,
// is a blank.
std::string WithPlainBlanks(std::string text)
{
    for (size_t at = text.find(NO_BREAK_SPACE); at != std::string::npos; at = text.find(NO_BREAK_SPACE, at))
        text.replace(at, 2, " ");
    return text;
}

// Ends the current line of the text, without a blank before the break.
void BreakHtmlLine(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

// The visible text of an HTML fragment; blocks start new lines.
void AppendHtmlText(const TiXmlNode* pNode, std::string& text)
{
    for (const TiXmlNode* child = pNode->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* run = child->ToText()) {
            AppendHtmlRun(run->ValueStr(), text);
        } else if (const TiXmlElement* element = child->ToElement()) {
            if (_stricmp(element->Value(), "head") == 0)
                continue;
            const bool block = IsHtmlBlock(element->Value());
            if (block)
                BreakHtmlLine(text);
            AppendHtmlText(element, text);
            if (block)
                BreakHtmlLine(text);
        }
    }
}

const char* AttributeOrEmpty(const CMapXmlTree::Element* pElement, const char* pszName)
{
    const char* value = pElement->Attribute(pszName);
    return value != nullptr ? value : "";
}

// Parent steps of the deepest chain of "node" elements below the element.
// Counts them in nNodes, the element itself included.
int NodeDepth(const CMapXmlTree::Element* pElement, size_t& nNodes)
{
    ++nNodes;
    int deepest = 0;
    for (const auto* c = pElement->FirstChildElement("node"); c != nullptr; c = c->NextSiblingElement("node"))
        deepest = std::max(deepest, 1 + NodeDepth(c, nNodes));
    return deepest;
}

// The codes that the arrows of the node and of the nodes below it name, both
// ends, as ReadFreeMindArrowLinks looks them up.
void AddArrowCodes(const CMapXmlTree::Element* pNode, std::unordered_set<std::string_view>& codes)
{
    const auto* arrow = pNode->FirstChildElement("arrowlink");
    if (arrow != nullptr)
        codes.insert(AttributeOrEmpty(pNode, "ID"));
    for (; arrow != nullptr; arrow = arrow->NextSiblingElement("arrowlink"))
        codes.insert(AttributeOrEmpty(arrow, "DESTINATION"));
    for (const auto* c = pNode->FirstChildElement("node"); c != nullptr; c = c->NextSiblingElement("node"))
        AddArrowCodes(c, codes);
}

} // namespace

// A node's text in the ANSI code page: "TEXT", or for a rich-text node
// without it the visible text of its HTML.
CString CFreeMindFormat::NodeText(const CMapXmlTree::Element* pNode)
{
    const char* text = pNode->Attribute("TEXT");
    if (text == nullptr)
        return TextFromUtf8(RichNodeText(pNode));
    // ASCII, as most texts are, reads the same in both code pages and holds
    // no no-break space: it is taken as it stands.
    const char* p = text;
    while (*p != 0 && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    if (*p == 0)
        return CString(text, static_cast<int>(p - text));
    return TextFromUtf8(WithPlainBlanks(text));
}

// The visible text of a rich-text node's HTML, in UTF-8.
std::string CFreeMindFormat::RichNodeText(const CMapXmlTree::Element* pNode) const
{
    std::string text;
    for (const auto* rich = pNode->FirstChildElement("richcontent"); rich != nullptr;
         rich = rich->NextSiblingElement("richcontent")) {
        if (strcmp(AttributeOrEmpty(rich, "TYPE"), "NODE") != 0)
            continue;
        const auto found = m_richTexts.find(rich->TextOffset());
        TiXmlDocument doc;
        if (found != m_richTexts.end() && ParseXmlText(doc, found->second) && doc.RootElement() != nullptr)
            AppendHtmlText(doc.RootElement(), text);
        break;
    }
    BreakHtmlLine(text);
    if (!text.empty())
        text.pop_back();
    return text;
}

CFreeMindFormat::CFreeMindFormat(CMapBase& map) : CMapFormat(map) {}

CFreeMindFormat::CFreeMindFormat() = default;

CFreeMindFormat::~CFreeMindFormat() = default;

bool CFreeMindFormat::Parse(LPCSTR pszFileName)
{
    QUILLMERE_PHASE("FreeMind parse");
    {
        CMappedFile file;
        m_readFailure = file.Open(pszFileName, MaxMapFileBytes());
        if (m_readFailure != FileStatus::Ok)
            return false;
        // What a file that does not parse as a FreeMind map is told by.
        m_readFailure = RefusalOfText(file.GetData(), file.GetSize(), MapFileKind::FreeMind);
        // The topics are made while the text is parsed, at most one for
        // every so many bytes of the file, and the making ends with the
        // parse, before the file closes.
        m_stock.Start(file.GetData(), file.GetSize(), "<node", file.GetSize() / BYTES_PER_MADE_TOPIC);
        const CTopicStock::FinishOnLeave finish(&m_stock);
        std::string text;
        try {
            PrepareFreeMindText(file.GetData(), file.GetSize(), text, m_richTexts);
        } catch (const std::bad_alloc&) {
            m_readFailure = FileStatus::TooLarge;
            return false;
        }
        const bool parsed = m_tree.Parse(std::move(text));
        if (!parsed) {
            if (m_tree.WasTooDeep())
                m_readFailure = FileStatus::TooDeep;
            return false;
        }
    }
    const CMapXmlTree::Element* map = m_tree.FirstTopElement("map");
    if (map == nullptr)
        return false;
    const CMapXmlTree::Element* central = map->FirstChildElement("node");
    m_nNodes = 0;
    if (central != nullptr && NodeDepth(central, m_nNodes) > MAX_TOPIC_DEPTH) {
        m_readFailure = FileStatus::TooDeep;
        return false;
    }
    m_pMapElement = map;
    return true;
}

void CFreeMindFormat::Fill()
{
    QUILLMERE_PHASE("FreeMind fill");
    if (m_pApart != nullptr) {
        Map().TakeFilledFrom(*m_pApart);
        m_pApart.reset();
    } else {
        FillTopics();
    }
    FillCentre();
}

void CFreeMindFormat::FillApart()
{
    if (m_pMapElement == nullptr || m_pApart != nullptr)
        return;
    const CMapXmlTree::Element* central = m_pMapElement->FirstChildElement("node");
    if (central != nullptr && *AttributeOrEmpty(central, "ID") == 0)
        return;
    QUILLMERE_PHASE("FreeMind fill apart");
    CMapBase* pShown = m_pMap;
    m_pApart = std::make_unique<CImportedMap>();
    SetMap(*m_pApart);
    FillTopics();
    m_pMap = pShown;
}

CMapBase* CFreeMindFormat::GetFilledApart() const
{
    return m_pApart.get();
}

void CFreeMindFormat::FillTopics()
{
    // The topics the parse left to make (the centre is no new topic) are
    // made beside the filling.
    m_stock.Continue(m_nNodes > m_stock.GetCount() + 1 ? m_nNodes - m_stock.GetCount() - 1 : 0);
    ReadFreeMindNodes(m_pMapElement);
    m_stock.Finish();
    // The parse is done with: freed before the first snapshot and layout of
    // the map take their memory.
    m_pMapElement = nullptr;
    m_tree.Clear();
    std::map<size_t, std::string>().swap(m_richTexts);
}

void CFreeMindFormat::FillCentre()
{
    ClearMapTexts();
    if (!m_bCentral)
        return;
    Map().SetCentralText(m_strCentralText);
    SetRootCodes();
}

void CFreeMindFormat::SetRootCodes()
{
    if (!m_strCentralCode.empty())
        Map().GetRightRoot()->m_strCode = Map().GetLeftRoot()->m_strCode = m_strCentralCode.c_str();
}

void CFreeMindFormat::ReadFreeMindNodes(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* central = pMap->FirstChildElement("node");
    if (central == nullptr)
        return;
    m_bCentral = true;
    m_strCentralText = NodeText(central);
    m_strCentralCode = AttributeOrEmpty(central, "ID");
    // The arrows find the central topic by its code.
    SetRootCodes();
    // First-level nodes go to the right tree when their POSITION says so,
    // else to the left.
    CMapTreeNode* lastOf[2] = {nullptr, nullptr};
    for (const auto* node = central->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node")) {
        // "right" and "left", and the newer "bottom_or_right" and "top_or_left".
        const int side = strstr(AttributeOrEmpty(node, "POSITION"), "right") != nullptr ? CMapNode::SIDE_RIGHT
                                                                                        : CMapNode::SIDE_LEFT;
        lastOf[side] = ReadFreeMindNode(
            node, side == CMapNode::SIDE_RIGHT ? Map().GetRightRoot() : Map().GetLeftRoot(), lastOf[side]);
    }
    // The codes of a map's topics are only needed to join its arrows.
    if (!m_bArrowLinks)
        return;
    std::unordered_set<std::string_view> wanted;
    for (const auto* node = central->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node"))
        AddArrowCodes(node, wanted);
    const CTopicCodeTable codes(Map(), wanted);
    for (const auto* node = central->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node"))
        ReadFreeMindArrowLinks(node, codes);
}

CMapTreeNode* CFreeMindFormat::ReadFreeMindNode(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent,
                                                CMapTreeNode* pPrevious)
{
    CMapTreeNode* made = m_stock.Take();
    CMapTreeNode* topic = Map().AdoptReadTopic(pParent, pPrevious, NodeText(pNode), made);
    if (topic == nullptr) {
        delete made;
        return pPrevious;
    }
    const char* id = AttributeOrEmpty(pNode, "ID");
    if (*id != 0)
        topic->m_strCode = id;
    topic->m_nHgap = atoi(AttributeOrEmpty(pNode, "HGAP"));
    topic->m_nVshift = atoi(AttributeOrEmpty(pNode, "VSHIFT"));
    topic->m_nBranchStyle = strcmp(AttributeOrEmpty(pNode, "STYLE"), "bubble") == 0 ? 2 : 1;
    topic->m_crText = ParseColorHex(AttributeOrEmpty(pNode, "Color"));
    topic->m_bExpanded = strcmp(AttributeOrEmpty(pNode, "FOLDED"), "true") == 0 ? 0 : 1;
    m_bArrowLinks = m_bArrowLinks || pNode->FirstChildElement("arrowlink") != nullptr;
    if (const auto* edge = pNode->FirstChildElement("edge"))
        topic->m_crEdge = ParseColorHex(AttributeOrEmpty(edge, "Color"));
    CMapTreeNode* previous = nullptr;
    for (const auto* child = pNode->FirstChildElement("node"); child != nullptr;
         child = child->NextSiblingElement("node"))
        previous = ReadFreeMindNode(child, topic, previous);
    return topic;
}

void CFreeMindFormat::ReadFreeMindArrowLinks(const CMapXmlTree::Element* pNode, const CTopicCodeTable& codes)
{
    const auto* arrow = pNode->FirstChildElement("arrowlink");
    CMapTreeNode* start = arrow != nullptr ? codes.Find(AttributeOrEmpty(pNode, "ID")) : nullptr;
    if (start != nullptr) {
        start->m_nConn = 1;
        for (; arrow != nullptr; arrow = arrow->NextSiblingElement("arrowlink")) {
            CMapLink* link = Map().FreeLinkSlot();
            CMapTreeNode* end =
                link != nullptr ? codes.Find(AttributeOrEmpty(arrow, "DESTINATION")) : nullptr;
            if (end == nullptr)
                continue;
            const char* startInclination = AttributeOrEmpty(arrow, "STARTINCLINATION");
            const char* endInclination = AttributeOrEmpty(arrow, "ENDINCLINATION");
            link->m_bInUse = 1;
            link->m_pStart = start;
            link->m_pEnd = end;
            link->m_nStartGap = ParseFirstField(startInclination);
            link->m_nStartShift = ParseSecondField(startInclination);
            link->m_nEndGap = ParseFirstField(endInclination);
            link->m_nEndShift = ParseSecondField(endInclination);
        }
    }
    for (const auto* child = pNode->FirstChildElement("node"); child != nullptr;
         child = child->NextSiblingElement("node"))
        ReadFreeMindArrowLinks(child, codes);
}

FileStatus CFreeMindFormat::Write(LPCSTR pszFileName)
{
    TiXmlDocument doc;
    // "<map" first, with no declaration before it.
    auto* map = new TiXmlElement("map");
    map->SetAttribute("version", FREEMIND_FORMAT_VERSION);
    doc.LinkEndChild(map);
    WriteFreeMindNodes(map);
    // Laid out as TinyXML's own file printer lays it out: four blanks per
    // level, and CR LF line ends, since that printer writes through a text-mode
    // stream. Line feeds inside texts are character references, so every line
    // end of the file is one of the printer's.
    const std::string text = WithCharacterReferences(PrintXml(doc, "    ", "\r\n"));
    return WriteWholeFile(pszFileName, text.data(), text.size());
}

void CFreeMindFormat::WriteFreeMindNodes(TiXmlElement* pMap)
{
    int counter = 0;
    std::vector<TiXmlElement*> open; // the last node element written at each depth
    ForEachExportedTopic(Map(), [&](const CMapTreeNode* topic, int depth) {
        auto* node = new TiXmlElement("node");
        node->SetAttribute("ID", ++counter);
        node->SetAttribute("TEXT", AnsiToUtf8(Map().GetTopicText(topic)).c_str());
        // The side belongs to a first-level branch; deeper nodes are on their
        // branch's side.
        if (depth == 1)
            node->SetAttribute("POSITION", topic->m_nSide == CMapNode::SIDE_RIGHT ? "right" : "left");
        (depth == 0 ? pMap : open[depth - 1])->LinkEndChild(node);
        open.resize(depth + 1);
        open[depth] = node;
    });
}
