#include "document/CMapXmlReader.h"

#include "document/CMapBase.h"
#include "document/CMarkerImageStore.h"
#include "document/CTopicCodeTable.h"
#include "document/ImportLimits.h"
#include "document/MapXmlAttributes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Custom marker images, which the file carries, have ids from here on.
const int FIRST_CUSTOM_MARKER = 1024;
// What a reader gives an attachment: the attachment mark icon.
const int ATTACHMENT_MARK = 158;
const char* const DEFAULT_FONT = "新宋体";

// The children of a set element with the given name, in document order.
template <class Visit> void ForEachChild(const TiXmlElement* pSet, const char* pszName, Visit visit)
{
    for (const TiXmlElement* e = pSet->FirstChildElement(pszName); e != nullptr;
         e = e->NextSiblingElement(pszName))
        visit(e);
}

// Decodes hex text straight into bytes, as CTextCodec::HexToBytes does (an
// odd last digit is the high half of a last byte; a letter that is no hex
// digit gives no bytes at all), without a copy of the text in between.
std::vector<BYTE> DecodeHex(const char* pszHex)
{
    std::vector<BYTE> bytes;
    if (pszHex == nullptr)
        return bytes;
    const size_t length = strlen(pszHex);
    bytes.resize((length + 1) / 2);
    for (size_t i = 0; i < length; i += 2) {
        const int high = CTextCodec::HexDigitValue(pszHex[i]);
        const int low = i + 1 < length ? CTextCodec::HexDigitValue(pszHex[i + 1]) : 0;
        if (high > 15 || low > 15)
            return std::vector<BYTE>();
        bytes[i / 2] = static_cast<BYTE>(high << 4 | low);
    }
    return bytes;
}

} // namespace

int CMapXmlReader::NodeDepth(const TiXmlElement* pElement)
{
    // Walks the elements in pre-order, stepping down into first children and
    // back up through parents.
    int depth = 0, deepest = 0;
    const TiXmlElement* e = pElement->FirstChildElement("Node");
    if (e == nullptr)
        return 0;
    while (e != nullptr) {
        deepest = std::max(deepest, depth);
        if (const TiXmlElement* child = e->FirstChildElement("Node")) {
            e = child;
            ++depth;
            continue;
        }
        while (e != nullptr && e->NextSiblingElement("Node") == nullptr) {
            const TiXmlNode* parent = e->Parent();
            e = depth > 0 && parent != nullptr ? parent->ToElement() : nullptr;
            --depth;
        }
        if (e != nullptr)
            e = e->NextSiblingElement("Node");
    }
    return deepest;
}

bool CMapXmlReader::WithinDepthLimit(const TiXmlElement* pMap)
{
    const TiXmlElement* nodes = pMap->FirstChildElement("NodeSet");
    return nodes == nullptr || NodeDepth(nodes) <= MAX_TOPIC_DEPTH;
}

void CMapXmlReader::ReadMapTexts(const TiXmlElement* pMap)
{
    m_map.SetMTime(ReadText(pMap, "MTime"));
    m_map.SetMAddr(ReadText(pMap, "MAddr"));
    m_map.SetMMemo(ReadText(pMap, "MMemo"));
}

bool CMapXmlReader::ReadRoots(const TiXmlElement* pMap)
{
    const TiXmlElement* nodes = pMap->FirstChildElement("NodeSet");
    if (nodes == nullptr)
        return false;
    ForEachChild(nodes, "Node", [this](const TiXmlElement* e) { ReadRoot(e); });
    return true;
}

void CMapXmlReader::ReadRoot(const TiXmlElement* pNode)
{
    CMapTreeNode* root =
        ReadInt(pNode, "Direct", CMapNode::SIDE_LEFT) == 1 ? m_map.GetRightRoot() : m_map.GetLeftRoot();
    const CString name = ReadText(pNode, "Name");
    CMapBase::StoreText(root, name, CMapBase::EncodeTopicText(name, 0));
    ReadNodeAttributes(pNode, root);
    ReadChildren(pNode, root);
}

CMapTreeNode* CMapXmlReader::ReadBranch(const TiXmlElement* pNode, CMapTreeNode* pParent)
{
    // The topic takes its parent's side: a "Direct" that says otherwise
    // would put it into the wrong side's index.
    CMapTreeNode* topic = m_map.AppendChild(pParent, ReadText(pNode, "Name"), 0, FALSE);
    ReadNodeAttributes(pNode, topic);
    ReadChildren(pNode, topic);
    return topic;
}

void CMapXmlReader::ReadChildren(const TiXmlElement* pNode, CMapTreeNode* pTopic)
{
    // Topics whose children are still to be read; each parent's children
    // are appended in one run, after the one appended before.
    std::vector<std::pair<const TiXmlElement*, CMapTreeNode*>> pending{{pNode, pTopic}};
    while (!pending.empty()) {
        const auto [element, parent] = pending.back();
        pending.pop_back();
        CMapTreeNode* previous = nullptr;
        ForEachChild(element, "Node", [&](const TiXmlElement* e) {
            previous = m_map.AppendReadTopic(parent, previous, ReadText(e, "Name"));
            ReadNodeAttributes(e, previous);
            if (e->FirstChildElement("Node") != nullptr)
                pending.emplace_back(e, previous);
        });
    }
}

// Applied to the roots as well, so that a load or an undo gives the central
// topic back its memo, font, size and flags instead of keeping the ones the
// map had before.
void CMapXmlReader::ReadNodeAttributes(const TiXmlElement* pNode, CMapNode* pTopic)
{
    const CString memo = ReadText(pNode, "Memo");
    pTopic->m_pMemo.reset(memo.IsEmpty() ? nullptr : new CTopicMemo(memo));
    const CString code = ReadText(pNode, "Code");
    if (!code.IsEmpty())
        pTopic->m_strCode = code;
    pTopic->m_nHgap = ReadInt(pNode, "Hgap", 0);
    pTopic->m_nVshift = ReadInt(pNode, "Vshift", 0);
    pTopic->m_nBranchStyle = ReadInt(pNode, "Type", 1);
    pTopic->m_crText = ReadColor(pNode, "Color");
    pTopic->m_crEdge = ReadColor(pNode, "Edge");
    pTopic->m_crBranch = ReadColor(pNode, "Border");
    // Expanded only when "Open" says 1: a clip written by hand without it
    // pastes collapsed.
    pTopic->m_bExpanded = ReadFlag(pNode, "Open", 0);
    pTopic->m_nConn = ReadFlag(pNode, "Conn", 0);
    pTopic->m_nBoundary = ReadFlag(pNode, "Round", 0);
    pTopic->m_nBlink = ReadFlag(pNode, "Blink", 0);
    pTopic->m_nPassword = ReadFlag(pNode, "Password", 0);
    pTopic->m_nSize = ReadInt(pNode, "Size", 100);
    pTopic->m_strFont = ReadText(pNode, "Font", DEFAULT_FONT);

    const int unit = ReadInt(pNode, "Unit", 0);
    pTopic->m_icon.m_nFlag = (unit & CMapNode::UNIT_ICON) && HasAttribute(pNode, "Icon");
    if (pTopic->m_icon.m_nFlag) {
        pTopic->m_icon.m_nValue = ReadInt(pNode, "Icon", 0);
        if (m_bMarkerImages && pTopic->m_icon.m_nValue >= FIRST_CUSTOM_MARKER)
            ReadMarkerImage(pNode, pTopic->m_icon.m_nValue);
    }
    pTopic->m_attachment.m_nFlag = (unit & CMapNode::UNIT_ATTACHMENT) != 0;
    if (pTopic->m_attachment.m_nFlag) {
        pTopic->m_attachment.m_nValue = ATTACHMENT_MARK;
        pTopic->m_attachment.m_strText = ReadText(pNode, "Tach");
    }
}

// The map's custom marker images replace the frame's images of those ids.
// An id the frame has no image slot for is ignored, and bytes that are no
// hex data leave the image as it was.
void CMapXmlReader::ReadMarkerImage(const TiXmlElement* pNode, int nId)
{
    CMarkerImageStore* store = CMarkerImageStore::Installed();
    const char* hex = pNode->Attribute("ImageBin");
    if (hex == nullptr || store == nullptr || !store->HasMarkerImage(nId))
        return;
    const std::vector<BYTE> icon = DecodeHex(hex);
    if (!icon.empty())
        store->SetMarkerIcon(nId, icon);
}

// A line needs both of its topics: one whose code names no tree topic is
// skipped rather than kept with an empty end.
bool CMapXmlReader::ReadLinkSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("LinkSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Link") == nullptr)
        return true;
    const CTopicCodeTable topics(m_map);
    ForEachChild(set, "Link", [this, &topics](const TiXmlElement* e) {
        CMapTreeNode* start = topics.Find(ReadText(e, "Start"));
        CMapTreeNode* end = topics.Find(ReadText(e, "End"));
        CMapLink* link = std::find_if(std::begin(m_map.GetLinks()), std::end(m_map.GetLinks()),
                                      [](const CMapLink& l) { return !l.m_bInUse; });
        if (start == nullptr || end == nullptr || link == std::end(m_map.GetLinks()))
            return;
        link->Free();
        link->m_bInUse = 1;
        link->m_pStart = start;
        link->m_pEnd = end;
        link->m_nStartGap = ReadInt(e, "SGap", 0);
        link->m_nStartShift = ReadInt(e, "SSht", 0);
        link->m_nEndGap = ReadInt(e, "EGap", 0);
        link->m_nEndShift = ReadInt(e, "ESht", 0);
        link->m_crColor = ReadColor(e, "Color");
        link->m_strLabel = ReadText(e, "Text");
        link->m_nStyle = ReadInt(e, "Type", 0);
        link->m_strFont = ReadText(e, "Font", DEFAULT_FONT);
        link->m_nSize = ReadInt(e, "Size", 100);
    });
    return true;
}

// A decoration whose topic is not in the trees is skipped.
bool CMapXmlReader::ReadCurvSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("CurvSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Curv") == nullptr)
        return true;
    const CTopicCodeTable topics(m_map);
    ForEachChild(set, "Curv", [this, &topics](const TiXmlElement* e) {
        CMapTreeNode* topic = topics.Find(ReadText(e, "CvTo"));
        CMapCurve* curve = std::find_if(std::begin(m_map.GetCurves()), std::end(m_map.GetCurves()),
                                        [](const CMapCurve& c) { return !c.m_bInUse; });
        if (topic == nullptr || curve == std::end(m_map.GetCurves()))
            return;
        curve->m_bInUse = 1;
        curve->m_pTopic = topic;
        curve->m_strLabel = ReadText(e, "Text");
        topic->m_nDecorated = 1;
    });
    return true;
}

bool CMapXmlReader::ReadFloatSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("FloatSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Float", [this](const TiXmlElement* e) {
        CMapFloatNode* topic =
            m_map.AddFloatingTopic(ReadInt(e, "XRef", 0), ReadInt(e, "YRef", 0), ReadText(e, "Text"), 0);
        topic->m_strFont = ReadText(e, "Font", DEFAULT_FONT);
        topic->m_nSize = ReadInt(e, "Size", 100);
    });
    return true;
}

bool CMapXmlReader::ReadFileImageSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Image", [this](const TiXmlElement* e) {
        std::vector<BYTE> bytes = DecodeHex(e->Attribute("XBin"));
        BYTE none = 0;
        m_map.AddPictureFromData(ReadInt(e, "XRef", 0), ReadInt(e, "YRef", 0),
                                 bytes.empty() ? &none : bytes.data(), static_cast<DWORD>(bytes.size()),
                                 ReadText(e, "Type"));
    });
    return true;
}

void CMapXmlReader::ReadDigests(const TiXmlElement* pMap)
{
    if (const TiXmlElement* set = pMap->FirstChildElement("Digest1")) {
        if (const TiXmlElement* digest = set->FirstChildElement("Digest")) {
            m_map.SetNotebookText(ReadText(digest, "Text"));
            m_map.SetPaneText(1, m_map.GetNotebookText());
        }
    }
    if (const TiXmlElement* set = pMap->FirstChildElement("Digest2")) {
        if (const TiXmlElement* digest = set->FirstChildElement("Digest"))
            m_map.SetNoteHtml(ReadText(digest, "Text"));
    }
}

bool CMapXmlReader::ReadSnapshotImageSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Image", [this](const TiXmlElement* e) {
        const int x = ReadInt(e, "XRef", 0);
        const int y = ReadInt(e, "YRef", 0);
        const int slot = ReadInt(e, "PBin", -1);
        const int key = ReadInt(e, "PKey", -1);
        // Every snapshot of this map names archived pictures; an unknown key
        // has no image to show and is left out.
        if (const CPictureArchive::Entry* entry = m_map.GetPictureArchive().Find(key))
            RestorePicture(x, y, slot, key, *entry);
    });
    return true;
}

CMapPicture* CMapXmlReader::RestorePicture(int x, int y, int nSlot, int nKey,
                                           const CPictureArchive::Entry& entry)
{
    if (nSlot < 0 || nSlot >= CMapBase::MAX_PICTURE_SLOTS || m_map.GetPictureSlots()[nSlot].m_bInUse)
        nSlot = m_map.FindFreePictureSlot();
    if (nSlot >= 0) {
        CMapPictureSlot& slot = m_map.GetPictureSlots()[nSlot];
        slot.m_bInUse = 1;
        slot.m_strType = entry.strType;
        slot.m_image = entry.image;
        slot.m_fileBytes = entry.fileBytes;
        slot.m_strSourcePath = entry.strSourcePath;
    }
    CMapPicture* picture = m_map.AddPicture(x, y, nSlot);
    picture->m_strType = entry.strType;
    picture->m_image = entry.image;
    picture->m_fileBytes = entry.fileBytes;
    picture->m_nArchiveKey = nKey;
    return picture;
}
