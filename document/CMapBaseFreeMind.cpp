// FreeMind .mm files: nested "node" elements under "map", texts in UTF-8.
#include "document/CMapBase.h"

#include "document/CTopicCodeTable.h"
#include "document/ColorText.h"
#include "document/ImportLimits.h"
#include "document/MapExportWalk.h"
#include "document/SafeFile.h"
#include "document/XmlText.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const FREEMIND_FORMAT_VERSION = "1.0.1";

bool IsHtmlBlock(const char* name)
{
    static const char* const blocks[] = {"p", "div", "li", "br", "tr", "h1", "h2", "h3", "h4", "h5", "h6"};
    for (const char* block : blocks) {
        if (_stricmp(name, block) == 0)
            return true;
    }
    return false;
}

// Appends a run of HTML text as a browser shows it: every stretch of white
// space (no-break spaces included) is one blank, none at a line's start.
void AppendHtmlRun(const std::string& run, std::string& text)
{
    for (size_t i = 0; i < run.size(); ++i) {
        const bool nbsp = run.compare(i, 2, "\xC2\xA0") == 0;
        if (nbsp || isspace(static_cast<unsigned char>(run[i]))) {
            if (!text.empty() && text.back() != ' ' && text.back() != '\n')
                text += ' ';
            i += nbsp ? 1 : 0;
        } else {
            text += run[i];
        }
    }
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

// A node's text in UTF-8: "TEXT", or for a rich-text node without it the
// visible text of its HTML.
std::string FreeMindNodeText(const TiXmlElement* pNode)
{
    if (const char* text = pNode->Attribute("TEXT"))
        return text;
    std::string text;
    for (const TiXmlElement* rich = pNode->FirstChildElement("richcontent"); rich != nullptr;
         rich = rich->NextSiblingElement("richcontent")) {
        if (strcmp(AttributeOrEmpty(rich, "TYPE"), "NODE") == 0) {
            AppendHtmlText(rich, text);
            break;
        }
    }
    BreakHtmlLine(text);
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

bool CMapBase::ImportFreeMind(LPCSTR pszFileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, pszFileName))
        return false;
    const TiXmlElement* map = doc.FirstChildElement("map");
    if (map == nullptr)
        return false;
    const TiXmlElement* central = map->FirstChildElement("node");
    if (central != nullptr && NestedElementDepth(central, "node", nullptr) > MAX_TOPIC_DEPTH)
        return false;
    m_strMMemo.Empty();
    m_strMTime.Empty();
    m_strMAddr.Empty();
    ReadFreeMindNodes(map);
    InvalidateMap();
    return true;
}

void CMapBase::ReadFreeMindNodes(const TiXmlElement* pMap)
{
    const TiXmlElement* central = pMap->FirstChildElement("node");
    if (central == nullptr)
        return;
    SetCentralText(Utf8ToAnsi(m_codec, FreeMindNodeText(central)));
    const char* id = AttributeOrEmpty(central, "ID");
    if (*id != 0)
        m_pRightRoot->m_strCode = m_pLeftRoot->m_strCode = id;
    // First-level nodes go to the right tree when their POSITION says so,
    // else to the left.
    CMapTreeNode* lastOf[2] = {nullptr, nullptr};
    for (const TiXmlElement* node = central->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node")) {
        const int side = strcmp(AttributeOrEmpty(node, "POSITION"), "right") == 0 ? CMapNode::SIDE_RIGHT
                                                                                  : CMapNode::SIDE_LEFT;
        lastOf[side] =
            ReadFreeMindNode(node, side == CMapNode::SIDE_RIGHT ? m_pRightRoot : m_pLeftRoot, lastOf[side]);
    }
    const CTopicCodeTable codes(*this);
    for (const TiXmlElement* node = central->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node"))
        ReadFreeMindArrowLinks(node, codes);
}

CMapTreeNode* CMapBase::ReadFreeMindNode(const TiXmlElement* pNode, CMapTreeNode* pParent,
                                         CMapTreeNode* pPrevious)
{
    CMapTreeNode* topic = AppendReadTopic(pParent, pPrevious, Utf8ToAnsi(m_codec, FreeMindNodeText(pNode)));
    const char* id = AttributeOrEmpty(pNode, "ID");
    if (*id != 0)
        topic->m_strCode = id;
    topic->m_nHgap = atoi(AttributeOrEmpty(pNode, "HGAP"));
    topic->m_nVshift = atoi(AttributeOrEmpty(pNode, "VSHIFT"));
    topic->m_nBranchStyle = strcmp(AttributeOrEmpty(pNode, "STYLE"), "bubble") == 0 ? 2 : 1;
    topic->m_crText = ParseColorHex(AttributeOrEmpty(pNode, "Color"));
    topic->m_bExpanded = strcmp(AttributeOrEmpty(pNode, "FOLDED"), "true") == 0 ? 0 : 1;
    if (const TiXmlElement* edge = pNode->FirstChildElement("edge"))
        topic->m_crEdge = ParseColorHex(AttributeOrEmpty(edge, "Color"));
    CMapTreeNode* previous = nullptr;
    for (const TiXmlElement* child = pNode->FirstChildElement("node"); child != nullptr;
         child = child->NextSiblingElement("node"))
        previous = ReadFreeMindNode(child, topic, previous);
    return topic;
}

void CMapBase::ReadFreeMindArrowLinks(const TiXmlElement* pNode, const CTopicCodeTable& codes)
{
    const TiXmlElement* arrow = pNode->FirstChildElement("arrowlink");
    CMapTreeNode* start = arrow != nullptr ? codes.Find(AttributeOrEmpty(pNode, "ID")) : nullptr;
    if (start != nullptr) {
        start->m_nConn = 1;
        for (; arrow != nullptr; arrow = arrow->NextSiblingElement("arrowlink")) {
            CMapLink* link = FreeLinkSlot();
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
    for (const TiXmlElement* child = pNode->FirstChildElement("node"); child != nullptr;
         child = child->NextSiblingElement("node"))
        ReadFreeMindArrowLinks(child, codes);
}

CMapTreeNode* CMapBase::AppendReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious,
                                        const CString& strText)
{
    return pPrevious != nullptr ? InsertSiblingAfter(pPrevious, strText, 0, FALSE)
                                : AppendChild(pParent, strText, 0, FALSE);
}

CMapLink* CMapBase::FreeLinkSlot()
{
    for (CMapLink& link : m_links) {
        if (!link.m_bInUse)
            return &link;
    }
    return nullptr;
}

bool CMapBase::ExportFreeMind(LPCSTR pszFileName)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* map = new TiXmlElement("map");
    // The format version whose elements and attributes the file uses; the
    // format's readers take a file without a version they know for the work
    // of an unknown program.
    map->SetAttribute("version", FREEMIND_FORMAT_VERSION);
    doc.LinkEndChild(map);
    WriteFreeMindNodes(map);
    // Laid out as TinyXML's own file printer lays it out: four blanks per
    // level, and CR LF line ends, since that printer writes through a text-mode
    // stream. Line feeds inside texts are character references, so every line
    // end of the file is one of the printer's.
    const std::string text = PrintXml(doc, "    ", "\r\n");
    return Report(WriteWholeFile(pszFileName, text.data(), text.size()));
}

void CMapBase::WriteFreeMindNodes(TiXmlElement* pMap)
{
    int counter = 0;
    std::vector<TiXmlElement*> open; // the last node element written at each depth
    ForEachExportedTopic(*this, [&](const CMapTreeNode* topic, int depth) {
        auto* node = new TiXmlElement("node");
        node->SetAttribute("ID", ++counter);
        node->SetAttribute("TEXT", AnsiToUtf8(GetTopicText(topic)).c_str());
        // The side belongs to a first-level branch; deeper nodes are on their
        // branch's side.
        if (depth == 1)
            node->SetAttribute("POSITION", topic->m_nSide == CMapNode::SIDE_RIGHT ? "right" : "left");
        (depth == 0 ? pMap : open[depth - 1])->LinkEndChild(node);
        open.resize(depth + 1);
        open[depth] = node;
    });
}
