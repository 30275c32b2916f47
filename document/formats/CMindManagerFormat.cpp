// MindManager .mmap files: a zip archive whose entry "Document.xml" holds the
// map in the vendor's "ap:" vocabulary.
#include "document/formats/CMindManagerFormat.h"

#include "document/CMapBase.h"

#include "document/CTopicCodeTable.h"
#include "document/ImportLimits.h"
#include "document/MapExportWalk.h"
#include "document/XmlText.h"
#include "document/ZipAccess.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

const char* const DOCUMENT_ENTRY = "Document.xml";
const char* const MINDMANAGER_NAMESPACE = "http://schemas.mindjet.com/MindManager/Application/2003";
const char* const DEFAULT_TOPIC_TEXT = "新的思考分支";
// The document comes out of the archive in pieces of this size.
const size_t DOCUMENT_PIECE_BYTES = 64 * 1024;
// Floating topics without a place of their own: a column right of the centre.
const int FLOAT_COLUMN_X = 300;
const int FLOAT_ROW_HEIGHT = 40;

struct ZipCloser {
    void operator()(ZipHandleData* handle) const
    {
        if (IsZipWriterHandle(handle))
            CloseZipWriter(handle);
        else
            CloseZipReader(handle);
    }
};
using ZipPtr = std::unique_ptr<ZipHandleData, ZipCloser>;

// The archive's document entry. Its declared size is only believed up to
// what a map file can be (TooLarge past it), and the entry must hold exactly
// that much. Memory is taken as the data comes out, never on the declared
// size alone, which a damaged archive can set to anything.
FileStatus ReadDocumentEntry(LPCSTR pszFileName, std::string& text)
{
    if (MapFileSizeStatus(pszFileName) != FileStatus::Ok)
        return FileStatus::TooLarge;
    ZipPtr zip(OpenZip(pszFileName, nullptr));
    int index = -1;
    ZipEntryInfo info;
    if (!zip)
        return FileStatus::ReadFailed; // the caller tells why
    // An archive, but not of a map.
    if (FindZipItem(zip.get(), DOCUMENT_ENTRY, true, &index, &info) != ZRC_OK)
        return FileStatus::NotAMap;
    const DWORD size = info.uncompressedSize;
    if (size > MaxMapFileBytes())
        return FileStatus::TooLarge;
    if (size == 0)
        return FileStatus::NotAMap;
    std::vector<char> piece(std::min<size_t>(size, DOCUMENT_PIECE_BYTES));
    text.clear();
    for (DWORD left = size;;) {
        const DWORD length = std::min<DWORD>(left, static_cast<DWORD>(piece.size()));
        const DWORD rc = UnzipItem(zip.get(), index, piece.data(), length);
        if (rc != ZRC_OK && rc != ZRC_MORE_DATA)
            return FileStatus::CutShort;
        try {
            text.append(piece.data(), length);
        } catch (const std::bad_alloc&) {
            return FileStatus::TooLarge;
        }
        left -= length;
        if (rc == ZRC_OK)
            return left == 0 ? FileStatus::Ok : FileStatus::CutShort;
    }
}

// The document as UTF-8, decoded by its declaration: the Chinese code pages
// are converted, anything else is taken as UTF-8.
std::string DocumentAsUtf8(const std::string& text)
{
    const std::string encoding = DeclaredXmlEncoding(text);
    if (encoding == "gb2312" || encoding == "gbk" || encoding == "cp936")
        return ToUtf8(text, 936);
    if (encoding == "gb18030")
        return ToUtf8(text, 54936);
    return text;
}

const TiXmlElement* CentralTopicOf(const TiXmlElement* pMap)
{
    const TiXmlElement* one = pMap->FirstChildElement("ap:OneTopic");
    return one != nullptr ? one->FirstChildElement("ap:Topic") : nullptr;
}

// The "ObjectReference" of a relationship end, or null.
const TiXmlElement* ConnectionOf(const TiXmlElement* pGroup)
{
    return pGroup != nullptr ? pGroup->FirstChildElement("ap:Connection") : nullptr;
}

const char* ReferenceOf(const TiXmlElement* pConnection)
{
    const TiXmlElement* ref = pConnection->FirstChildElement("ap:ObjectReference");
    return ref != nullptr ? ref->Attribute("OIdRef") : nullptr;
}

} // namespace

CMindManagerFormat::CMindManagerFormat(CMapBase& map) : CMapFormat(map) {}

CMindManagerFormat::CMindManagerFormat() = default;

CMindManagerFormat::~CMindManagerFormat() = default;

bool CMindManagerFormat::Parse(LPCSTR pszFileName)
{
    std::string text;
    m_readFailure = ReadDocumentEntry(pszFileName, text);
    if (m_readFailure == FileStatus::ReadFailed)
        m_readFailure = RefusalOf(pszFileName, MapFileKind::MindManager);
    if (m_readFailure != FileStatus::Ok)
        return false;
    m_readFailure = FileStatus::NotAMap;
    m_pDocument = std::make_unique<TiXmlDocument>();
    if (!ParseXmlText(*m_pDocument, DocumentAsUtf8(text)))
        return false;
    const TiXmlElement* map = m_pDocument->FirstChildElement("ap:Map");
    if (map == nullptr)
        return false;
    const TiXmlElement* central = CentralTopicOf(map);
    if (central != nullptr && NestedElementDepth(central, "ap:Topic", "ap:SubTopics") > MAX_TOPIC_DEPTH) {
        m_readFailure = FileStatus::TooDeep;
        return false;
    }
    m_pMapElement = map;
    return true;
}

void CMindManagerFormat::Fill()
{
    ClearMapTexts();
    ReadMindManagerMap(m_pMapElement);
}

CString CMindManagerFormat::MindManagerText(const TiXmlElement* pTopic, LPCSTR pszDefault)
{
    const TiXmlElement* text = pTopic->FirstChildElement("ap:Text");
    return text != nullptr ? TextFromUtf8(AttributeOrEmpty(text, "PlainText")) : CString(pszDefault);
}

void CMindManagerFormat::ReadMindManagerMap(const TiXmlElement* pMap)
{
    const TiXmlElement* central = CentralTopicOf(pMap);
    if (central == nullptr)
        return;
    Map().SetCentralText(MindManagerText(central, ""));
    const char* oid = AttributeOrEmpty(central, "OId");
    if (*oid != 0)
        Map().GetRightRoot()->m_strCode = Map().GetLeftRoot()->m_strCode = oid;
    ReadMindManagerTopic(central, nullptr, 1);
    // Topics placed freely on the map hang below the central one.
    if (const TiXmlElement* floating = central->FirstChildElement("ap:FloatingTopics"))
        AddFloatingTopics(floating->FirstChildElement("ap:Topic"));

    const TiXmlElement* relationships = pMap->FirstChildElement("ap:Relationships");
    if (relationships == nullptr)
        return;
    // A line may join floating topics as well as the trees' topics.
    const CTopicCodeTable codes(Map(), true);
    for (const TiXmlElement* rel = relationships->FirstChildElement("ap:Relationship"); rel != nullptr;
         rel = rel->NextSiblingElement("ap:Relationship")) {
        const TiXmlElement* firstGroup = rel->FirstChildElement("ap:ConnectionGroup");
        const TiXmlElement* from = ConnectionOf(firstGroup);
        const TiXmlElement* to =
            from != nullptr ? ConnectionOf(firstGroup->NextSiblingElement("ap:ConnectionGroup")) : nullptr;
        const char* fromCode = to != nullptr ? ReferenceOf(from) : nullptr;
        const char* toCode = to != nullptr ? ReferenceOf(to) : nullptr;
        CMapLink* link = fromCode != nullptr && toCode != nullptr ? Map().FreeLinkSlot() : nullptr;
        CMapNode* start = link != nullptr ? codes.FindLinkEnd(fromCode) : nullptr;
        CMapNode* end = link != nullptr ? codes.FindLinkEnd(toCode) : nullptr;
        if (start == nullptr || end == nullptr)
            continue;
        link->m_bInUse = 1;
        link->m_pStart = start;
        link->m_pEnd = end;
        link->m_nStartGap = atoi(AttributeOrEmpty(from, "CX"));
        link->m_nStartShift = atoi(AttributeOrEmpty(from, "CY"));
        link->m_nEndGap = atoi(AttributeOrEmpty(to, "CX"));
        link->m_nEndShift = atoi(AttributeOrEmpty(to, "CY"));
        // The line's label, when it has one; else the slot's own placeholder.
        if (rel->FirstChildElement("ap:Text") != nullptr)
            link->m_strLabel = MindManagerText(rel, "");
    }
}

void CMindManagerFormat::ReadMindManagerTopic(const TiXmlElement* pTopic, CMapTreeNode* pParent, int nFlag)
{
    const TiXmlElement* subTopics = pTopic->FirstChildElement("ap:SubTopics");
    if (subTopics == nullptr)
        return;
    CMapTreeNode* topic = nullptr;
    for (const TiXmlElement* element = subTopics->FirstChildElement("ap:Topic"); element != nullptr;
         element = element->NextSiblingElement("ap:Topic")) {
        // A topic without text keeps it empty, as the file has it.
        CMapTreeNode* added = Map().AppendReadTopic(pParent != nullptr ? pParent : Map().GetRightRoot(),
                                                    topic, MindManagerText(element, ""));
        if (added == nullptr)
            continue; // deeper than the map allows; the file's depth was checked before
        topic = added;
        // A topic without an OId keeps its own code: topics sharing an empty
        // one would make lines saved by code point at the wrong topic.
        const char* oid = AttributeOrEmpty(element, "OId");
        if (*oid != 0)
            topic->m_strCode = oid;
        // The first floating topic of a topic is its note; any further ones
        // are floating topics of the map.
        const TiXmlElement* floating = element->FirstChildElement("ap:FloatingTopics");
        if (const TiXmlElement* memo =
                floating != nullptr ? floating->FirstChildElement("ap:Topic") : nullptr) {
            topic->m_pMemo = std::make_unique<CTopicMemo>(MindManagerText(memo, DEFAULT_TOPIC_TEXT));
            AddFloatingTopics(memo->NextSiblingElement("ap:Topic"));
        }
        ReadMindManagerTopic(element, topic, nFlag);
    }
}

void CMindManagerFormat::AddFloatingTopics(const TiXmlElement* pFirst)
{
    for (const TiXmlElement* element = pFirst; element != nullptr;
         element = element->NextSiblingElement("ap:Topic")) {
        // Where the file puts it, else one below the other beside the centre.
        const TiXmlElement* offset = element->FirstChildElement("ap:Offset");
        const int x = offset != nullptr ? atoi(AttributeOrEmpty(offset, "CX")) : FLOAT_COLUMN_X;
        const int y =
            offset != nullptr ? atoi(AttributeOrEmpty(offset, "CY")) : FLOAT_ROW_HEIGHT * m_nFloatingPlaced;
        CMapFloatNode* topic = Map().AddFloatingTopic(x, y, MindManagerText(element, DEFAULT_TOPIC_TEXT), 0);
        const char* oid = AttributeOrEmpty(element, "OId");
        if (*oid != 0)
            topic->m_strCode = oid;
        ++m_nFloatingPlaced;
    }
}

FileStatus CMindManagerFormat::Write(LPCSTR pszFileName)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* map = new TiXmlElement("ap:Map");
    map->SetAttribute("OId", Map().GetCodec().Base64Encode(".Quillmere").GetString());
    map->SetAttribute("xmlns:ap", MINDMANAGER_NAMESPACE);
    doc.LinkEndChild(map);
    WriteMindManagerTopics(map);
    const std::string text = PrintXml(doc, "\t", "\n");

    FileStatus status = FileStatus::Ok;
    ZipPtr zip(CreateZip(pszFileName, nullptr, &status));
    if (!zip)
        return status;
    const DWORD added = ZipAdd(zip.get(), DOCUMENT_ENTRY, text.data(), static_cast<DWORD>(text.size()));
    // Closing after a failed add discards the archive and tells why it failed.
    const DWORD closed = CloseZipWriter(zip.release(), &status);
    if (status == FileStatus::Ok && (added != ZRC_OK || closed != ZRC_OK))
        status = FileStatus::WriteFailed;
    return status;
}

void CMindManagerFormat::WriteMindManagerTopics(TiXmlElement* pMap)
{
    auto* oneTopic = new TiXmlElement("ap:OneTopic");
    pMap->LinkEndChild(oneTopic);
    int counter = 0;
    std::vector<TiXmlElement*> subTopics; // the subtopic list of the last topic written at each depth
    ForEachExportedTopic(Map(), [&](const CMapTreeNode* topic, int depth) {
        auto* element = new TiXmlElement("ap:Topic");
        element->SetAttribute(
            "OId", AnsiToUtf8(Map().GetCodec().Base64Encode(CTextCodec::FormatInt16(++counter))).c_str());
        (depth == 0 ? oneTopic : subTopics[depth - 1])->LinkEndChild(element);
        auto* children = new TiXmlElement("ap:SubTopics");
        element->LinkEndChild(children);
        auto* text = new TiXmlElement("ap:Text");
        text->SetAttribute("PlainText", AnsiToUtf8(Map().GetTopicText(topic)).c_str());
        text->LinkEndChild(new TiXmlElement("ap:Font"));
        element->LinkEndChild(text);
        subTopics.resize(depth + 1);
        subTopics[depth] = children;
    });
}
