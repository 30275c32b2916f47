// The native map file: the whole map as one XML text in GB2312, each element
// on a line of its own, indented by four blanks, lines ended by CR LF. The
// snapshot and clip forms (CMapBaseSnapshot.cpp, CMapBaseClip.cpp) share the
// Node writer and reader here.
#include "document/CMapBase.h"

#include "document/CMapXmlDocument.h"
#include "document/CMarkerImageStore.h"
#include "document/CTopicCodeTable.h"
#include "document/MapXmlAttributes.h"
#include "document/SafeFile.h"
#include "framework/AfxMessageBox.h"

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
// The largest native file read: pictures travel inside it as hex.
constexpr size_t MAX_MAP_FILE_BYTES = 512u * 1024 * 1024;

// The children of a set element with the given name, in document order.
template <class Visit> void ForEachChild(const TiXmlElement* pSet, const char* pszName, Visit visit)
{
    for (const TiXmlElement* e = pSet->FirstChildElement(pszName); e != nullptr;
         e = e->NextSiblingElement(pszName))
        visit(e);
}

} // namespace

bool CMapBase::SaveMapFile(const CString& strPath)
{
    const std::string text = PrintMapFile();
    return Report(WriteWholeFile(strPath, text.data(), text.size()));
}

std::string CMapBase::PrintMapFile()
{
    CMapXmlDocument document;
    document.AppendDeclaration();
    TiXmlElement* map = document.AppendMapElement();
    SetMapAttributes(map);
    WriteMapContent(map);
    return document.PrintToString("    ", "\r\n");
}

void CMapBase::SetMapAttributes(TiXmlElement* pMap) const
{
    pMap->SetAttribute("State", m_nState);
    pMap->SetAttribute("MTime", m_strMTime);
    pMap->SetAttribute("MAddr", m_strMAddr);
    pMap->SetAttribute("MMemo", m_strMMemo);
}

// The sets that the native file and an undo snapshot share, in file order.
void CMapBase::WriteTopicSets(TiXmlElement* pMap, NodeForm form)
{
    auto* nodes = new TiXmlElement("NodeSet");
    pMap->LinkEndChild(nodes);
    AppendBranchNodes(nodes, m_pRightRoot, CMapNode::SIDE_RIGHT, form);
    AppendBranchNodes(nodes, m_pLeftRoot, CMapNode::SIDE_LEFT, form);
    WriteLinkSet(pMap);
    WriteCurvSet(pMap);
    WriteFloatSet(pMap);
}

TiXmlElement* CMapBase::NewImageElement(const CMapPicture& picture)
{
    auto* image = new TiXmlElement("Image");
    image->SetAttribute("Type", picture.m_strType);
    image->SetAttribute("XRef", picture.m_nXRef);
    image->SetAttribute("YRef", picture.m_nYRef);
    return image;
}

void CMapBase::WriteMapContent(TiXmlElement* pMap)
{
    WriteTopicSets(pMap, NodeForm::File);
    auto* images = new TiXmlElement("ImageSet");
    pMap->LinkEndChild(images);
    POSITION pos = m_pictureIndex.GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        m_pictureIndex.GetNextAssoc(pos, object, record);
        const auto* picture = static_cast<const CMapPicture*>(object);
        TiXmlElement* image = NewImageElement(*picture);
        // The bytes of the file the picture came from: what was inserted is
        // what is saved, also for types that cannot be encoded again.
        std::string hex(picture->m_fileBytes.size() * 2, '\0');
        m_codec.BytesToHex(picture->m_fileBytes.data(), &hex[0],
                           static_cast<int>(picture->m_fileBytes.size()));
        image->SetAttribute("XBin", hex);
        images->LinkEndChild(image);
    }

    for (int kind : {1, 2}) {
        auto* digestSet = new TiXmlElement(kind == 1 ? "Digest1" : "Digest2");
        auto* digest = new TiXmlElement("Digest");
        digest->SetAttribute("Text", GetPaneText(kind));
        digestSet->LinkEndChild(digest);
        pMap->LinkEndChild(digestSet);
    }
}

TiXmlElement* CMapBase::NewNodeElement(const CMapNode& topic, int nDirect, NodeForm form) const
{
    auto* node = new TiXmlElement("Node");
    if (topic.m_pMemo != nullptr)
        node->SetAttribute("Memo", topic.m_pMemo->GetText());
    node->SetAttribute("Name", topic.m_text.m_strText);
    node->SetAttribute("Code", form == NodeForm::Clip ? CString() : topic.GetCode());
    node->SetAttribute("Hgap", topic.m_nHgap);
    node->SetAttribute("Vshift", topic.m_nVshift);
    node->SetAttribute("Type", topic.m_nBranchStyle);
    node->SetAttribute("Color", topic.GetColorText());
    node->SetAttribute("Edge", topic.GetEdgeText());
    node->SetAttribute("Border", topic.GetBorderText());
    SetFlagAttribute(node, "Open", topic.m_bExpanded);
    SetFlagAttribute(node, "Conn", topic.m_nConn);
    SetFlagAttribute(node, "Round", topic.m_nBoundary);
    node->SetAttribute("Size", topic.m_nSize);
    SetFlagAttribute(node, "Password", topic.m_nPassword);
    SetFlagAttribute(node, "Blink", topic.m_nBlink);
    node->SetAttribute("Font", topic.m_strFont);
    SetFlagAttribute(node, "Direct", nDirect);
    const int unit = topic.GetUnitFlags();
    node->SetAttribute("Unit", unit);
    if (unit & CMapNode::UNIT_ICON) {
        const int id = topic.m_icon.m_nValue;
        node->SetAttribute("Icon", id);
        CMarkerImageStore* store = CMarkerImageStore::Installed();
        std::vector<BYTE> icon;
        if (form == NodeForm::File && id >= FIRST_CUSTOM_MARKER && store != nullptr &&
            store->GetMarkerIcon(id, icon)) {
            std::string hex(icon.size() * 2, '\0');
            m_codec.BytesToHex(icon.data(), &hex[0], static_cast<int>(icon.size()));
            node->SetAttribute("ImageBin", hex);
        }
    }
    if (unit & CMapNode::UNIT_ATTACHMENT)
        node->SetAttribute("Tach", topic.m_attachment.m_strText);
    return node;
}

void CMapBase::AppendBranchNodes(TiXmlElement* pParent, CMapTreeNode* pTop, int nDirect, NodeForm form) const
{
    // The elements of the topics from pTop down to the one written last: a
    // topic's element goes into the element of its parent on that path.
    std::vector<std::pair<const CMapTreeNode*, TiXmlElement*>> path;
    for (CMapTreeNode* topic = pTop; topic != nullptr; topic = NextTopicPreorder(topic, pTop)) {
        while (!path.empty() && path.back().first != topic->m_pParent)
            path.pop_back();
        TiXmlElement* node = NewNodeElement(*topic, nDirect, form);
        (path.empty() ? pParent : path.back().second)->LinkEndChild(node);
        path.emplace_back(topic, node);
    }
}

void CMapBase::WriteLinkSet(TiXmlElement* pMap) const
{
    auto* set = new TiXmlElement("LinkSet");
    pMap->LinkEndChild(set);
    for (const CMapLink& link : m_links) {
        if (!link.m_bInUse || link.m_pStart == nullptr || link.m_pEnd == nullptr)
            continue;
        auto* element = new TiXmlElement("Link");
        element->SetAttribute("Start", link.m_pStart->GetCode());
        element->SetAttribute("End", link.m_pEnd->GetCode());
        element->SetAttribute("SGap", link.m_nStartGap);
        element->SetAttribute("SSht", link.m_nStartShift);
        element->SetAttribute("EGap", link.m_nEndGap);
        element->SetAttribute("ESht", link.m_nEndShift);
        element->SetAttribute("Color", link.GetColorText());
        element->SetAttribute("Text", link.m_strLabel);
        element->SetAttribute("Type", link.m_nStyle);
        element->SetAttribute("Font", link.m_strFont);
        element->SetAttribute("Size", link.m_nSize);
        set->LinkEndChild(element);
    }
}

void CMapBase::WriteCurvSet(TiXmlElement* pMap) const
{
    auto* set = new TiXmlElement("CurvSet");
    pMap->LinkEndChild(set);
    for (const CMapCurve& curve : m_curves) {
        if (!curve.m_bInUse || curve.m_pTopic == nullptr)
            continue;
        auto* element = new TiXmlElement("Curv");
        element->SetAttribute("CvTo", curve.m_pTopic->GetCode());
        element->SetAttribute("Text", curve.m_strLabel);
        set->LinkEndChild(element);
    }
}

void CMapBase::WriteFloatSet(TiXmlElement* pMap) const
{
    auto* set = new TiXmlElement("FloatSet");
    pMap->LinkEndChild(set);
    POSITION pos = m_floatIndex.GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        m_floatIndex.GetNextAssoc(pos, object, record);
        const auto* topic = static_cast<const CMapFloatNode*>(object);
        auto* element = new TiXmlElement("Float");
        element->SetAttribute("Text", topic->m_text.m_strText);
        element->SetAttribute("XRef", topic->m_nXRef);
        element->SetAttribute("YRef", topic->m_nYRef);
        element->SetAttribute("Font", topic->m_strFont);
        element->SetAttribute("Size", topic->m_nSize);
        set->LinkEndChild(element);
    }
}

bool CMapBase::LoadMapFile(const CString& strPath)
{
    std::string text;
    CMapXmlDocument document;
    if (!Report(ReadWholeFile(strPath, MAX_MAP_FILE_BYTES, text)) || !document.LoadFromString(text.c_str())) {
        AfxMessageBox(CString("Error for: ") + strPath, MB_OK);
        return false;
    }
    const TiXmlElement* map = document.FindMapElement();
    if (map == nullptr)
        return false;
    ReadMapTexts(map);
    ReadMapContent(map);
    InvalidateMap();
    return true;
}

void CMapBase::ReadMapTexts(const TiXmlElement* pMap)
{
    m_strMTime = ReadText(pMap, "MTime");
    m_strMAddr = ReadText(pMap, "MAddr");
    m_strMMemo = ReadText(pMap, "MMemo");
}

void CMapBase::ReadMapContent(const TiXmlElement* pMap)
{
    const TiXmlElement* nodes = pMap->FirstChildElement("NodeSet");
    if (nodes == nullptr)
        return;
    ForEachChild(nodes, "Node", [this](const TiXmlElement* e) { ReadMapNode(e, nullptr); });
    if (ReadLinkSet(pMap) && ReadCurvSet(pMap) && ReadFloatSet(pMap) && ReadFileImageSet(pMap))
        ReadDigests(pMap);
}

void CMapBase::ReadMapNode(const TiXmlElement* pNode, CMapTreeNode* pParent)
{
    if (pParent == nullptr) {
        FillRoot(pNode, true);
        return;
    }
    // The topic takes its parent's side: a "Direct" that says otherwise
    // would put it into the wrong side's index.
    CMapTreeNode* topic = AppendChild(pParent, ReadText(pNode, "Name"), 0, FALSE);
    ReadNodeAttributes(pNode, topic, true);
    ForEachChild(pNode, "Node", [this, topic](const TiXmlElement* e) { ReadMapNode(e, topic); });
}

void CMapBase::FillRoot(const TiXmlElement* pNode, bool bMarkerImages)
{
    CMapTreeNode* root = ReadInt(pNode, "Direct", CMapNode::SIDE_LEFT) == 1 ? m_pRightRoot : m_pLeftRoot;
    const CString name = ReadText(pNode, "Name");
    StoreText(root, name, EncodeTopicText(name, 0));
    ReadNodeAttributes(pNode, root, bMarkerImages);
    ForEachChild(pNode, "Node", [this, root](const TiXmlElement* e) { ReadMapNode(e, root); });
}

// Applied to the roots as well, so that a load or an undo gives the central
// topic back its memo, font, size and flags instead of keeping the ones the
// map had before.
void CMapBase::ReadNodeAttributes(const TiXmlElement* pNode, CMapNode* pTopic, bool bMarkerImages)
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
        if (bMarkerImages && pTopic->m_icon.m_nValue >= FIRST_CUSTOM_MARKER)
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
void CMapBase::ReadMarkerImage(const TiXmlElement* pNode, int nId)
{
    CMarkerImageStore* store = CMarkerImageStore::Installed();
    const char* hex = pNode->Attribute("ImageBin");
    if (hex == nullptr || store == nullptr || !store->HasMarkerImage(nId))
        return;
    std::vector<BYTE> icon(strlen(hex) / 2 + 1);
    icon.resize(m_codec.HexToBytes(hex, icon.data(), static_cast<int>(icon.size())));
    if (!icon.empty())
        store->SetMarkerIcon(nId, icon);
}

// A line needs both of its topics: one whose code names no tree topic is
// skipped rather than kept with an empty end.
bool CMapBase::ReadLinkSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("LinkSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Link") == nullptr)
        return true;
    const CTopicCodeTable topics(*this);
    ForEachChild(set, "Link", [this, &topics](const TiXmlElement* e) {
        CMapTreeNode* start = topics.Find(ReadText(e, "Start"));
        CMapTreeNode* end = topics.Find(ReadText(e, "End"));
        CMapLink* link = std::find_if(std::begin(m_links), std::end(m_links),
                                      [](const CMapLink& l) { return !l.m_bInUse; });
        if (start == nullptr || end == nullptr || link == std::end(m_links))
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
bool CMapBase::ReadCurvSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("CurvSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Curv") == nullptr)
        return true;
    const CTopicCodeTable topics(*this);
    ForEachChild(set, "Curv", [this, &topics](const TiXmlElement* e) {
        CMapTreeNode* topic = topics.Find(ReadText(e, "CvTo"));
        CMapCurve* curve = std::find_if(std::begin(m_curves), std::end(m_curves),
                                        [](const CMapCurve& c) { return !c.m_bInUse; });
        if (topic == nullptr || curve == std::end(m_curves))
            return;
        curve->m_bInUse = 1;
        curve->m_pTopic = topic;
        curve->m_strLabel = ReadText(e, "Text");
        topic->m_nDecorated = 1;
    });
    return true;
}

bool CMapBase::ReadFloatSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("FloatSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Float", [this](const TiXmlElement* e) {
        CMapFloatNode* topic =
            AddFloatingTopic(ReadInt(e, "XRef", 0), ReadInt(e, "YRef", 0), ReadText(e, "Text"), 0);
        topic->m_strFont = ReadText(e, "Font", DEFAULT_FONT);
        topic->m_nSize = ReadInt(e, "Size", 100);
    });
    return true;
}

bool CMapBase::ReadFileImageSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Image", [this](const TiXmlElement* e) {
        const char* hex = e->Attribute("XBin");
        std::vector<BYTE> bytes(hex != nullptr ? strlen(hex) / 2 + 1 : 1);
        const int count =
            hex != nullptr ? m_codec.HexToBytes(hex, bytes.data(), static_cast<int>(bytes.size())) : 0;
        AddPictureFromData(ReadInt(e, "XRef", 0), ReadInt(e, "YRef", 0), bytes.data(),
                           static_cast<DWORD>(count), ReadText(e, "Type"));
    });
    return true;
}

void CMapBase::ReadDigests(const TiXmlElement* pMap)
{
    if (const TiXmlElement* set = pMap->FirstChildElement("Digest1")) {
        if (const TiXmlElement* digest = set->FirstChildElement("Digest")) {
            m_strNotebookText = ReadText(digest, "Text");
            SetPaneText(1, m_strNotebookText);
        }
    }
    if (const TiXmlElement* set = pMap->FirstChildElement("Digest2")) {
        if (const TiXmlElement* digest = set->FirstChildElement("Digest"))
            m_strNoteHtml = ReadText(digest, "Text");
    }
}
