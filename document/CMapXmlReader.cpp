#include "document/CMapXmlReader.h"

#include "document/CMapBase.h"
#include "document/CMarkerImageStore.h"
#include "document/CTopicCodeTable.h"
#include "document/ImportLimits.h"
#include "document/formats/CTopicStock.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// What a reader gives an attachment: the attachment mark icon.
const int ATTACHMENT_MARK = 158;
const char* const DEFAULT_FONT = "新宋体";

// The children of a set element with the given name, in document order.
template <class Visit> void ForEachChild(const CMapXmlTree::Element* pSet, const char* pszName, Visit visit)
{
    for (const CMapXmlTree::Element* e = pSet->FirstChildElement(pszName); e != nullptr;
         e = e->NextSiblingElement(pszName))
        visit(e);
}

// The attributes of a "Node" the reader takes, by their places in the list
// of names below.
enum NodeField : size_t {
    NODE_NAME,
    NODE_MEMO,
    NODE_MEMO_RUNS,
    NODE_CODE,
    NODE_HGAP,
    NODE_VSHIFT,
    NODE_TYPE,
    NODE_COLOR,
    NODE_EDGE,
    NODE_BORDER,
    NODE_OPEN,
    NODE_CONN,
    NODE_ROUND,
    NODE_SIZE,
    NODE_PASSWORD,
    NODE_BLINK,
    NODE_FONT,
    NODE_UNIT,
    NODE_ICON,
    NODE_TACH,
    NODE_RUNS,
    NODE_FIELDS
};

constexpr const char* NODE_FIELD_NAMES[] = {
    "Name", "Memo",  "MemoRuns", "Code",     "Hgap",  "Vshift", "Type", "Color", "Edge", "Border", "Open",
    "Conn", "Round", "Size",     "Password", "Blink", "Font",   "Unit", "Icon",  "Tach", "Runs",
};
static_assert(std::size(NODE_FIELD_NAMES) == NODE_FIELDS, "a name for each field");

} // namespace

CMapXmlReader::CMapXmlReader(CMapBase& map, bool bMarkerImages)
    : m_map(map), m_bMarkerImages(bMarkerImages),
      m_nodeFields(std::vector<const char*>(std::begin(NODE_FIELD_NAMES), std::end(NODE_FIELD_NAMES)))
{
}

CMapXmlReader::~CMapXmlReader() = default;

const CTopicCodeTable& CMapXmlReader::Codes(const CMapXmlTree::Element* pMap)
{
    if (!m_pCodes || m_pCodesOf != pMap) {
        m_pCodesOf = pMap;
        // A map of many topics names few of them in its sets: a table of
        // every topic would cost an entry each.
        std::unordered_set<std::string_view> wanted;
        const auto want = [&wanted](const CMapXmlTree::Element* pSet, const char* pszName,
                                    std::initializer_list<const char*> attributes) {
            if (pSet != nullptr)
                ForEachChild(pSet, pszName, [&](const CMapXmlTree::Element* e) {
                    for (const char* attribute : attributes) {
                        size_t length = 0;
                        if (const char* code = e->Attribute(attribute, &length))
                            wanted.emplace(code, strnlen(code, length));
                    }
                });
        };
        want(pMap->FirstChildElement("LinkSet"), "Link", {"Start", "End"});
        want(pMap->FirstChildElement("CurvSet"), "Curv", {"CvTo"});
        m_pCodes = std::make_unique<CTopicCodeTable>(m_map, wanted);
    }
    return *m_pCodes;
}

int CMapXmlReader::NodeDepth(const CMapXmlTree::Element* pElement, size_t* pCount)
{
    // Walks the elements in pre-order, stepping down into first children and
    // back up through parents.
    int depth = 0, deepest = 0;
    size_t below = 0;
    const CMapXmlTree::Element* e = pElement->FirstChildElement("Node");
    if (pCount != nullptr)
        *pCount = 0;
    if (e == nullptr)
        return 0;
    while (e != nullptr) {
        deepest = std::max(deepest, depth);
        below += depth > 0 ? 1 : 0;
        if (const CMapXmlTree::Element* child = e->FirstChildElement("Node")) {
            e = child;
            ++depth;
            continue;
        }
        while (e != nullptr && e->NextSiblingElement("Node") == nullptr) {
            e = depth > 0 ? e->Parent() : nullptr;
            --depth;
        }
        if (e != nullptr)
            e = e->NextSiblingElement("Node");
    }
    if (pCount != nullptr)
        *pCount = below;
    return deepest;
}

bool CMapXmlReader::WithinDepthLimit(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* nodes = pMap->FirstChildElement("NodeSet");
    return nodes == nullptr || NodeDepth(nodes) <= MAX_TOPIC_DEPTH;
}

size_t CMapXmlReader::CountTreeTopics(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* nodes = pMap->FirstChildElement("NodeSet");
    size_t count = 0;
    if (nodes != nullptr)
        NodeDepth(nodes, &count);
    return count;
}

void CMapXmlReader::ReadMapTexts(const CMapXmlTree::Element* pMap)
{
    m_map.SetMTime(pMap->Text("MTime"));
    m_map.SetMAddr(pMap->Text("MAddr"));
    m_map.SetMMemo(pMap->Text("MMemo"));
}

bool CMapXmlReader::ReadRoots(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* nodes = pMap->FirstChildElement("NodeSet");
    if (nodes == nullptr)
        return false;
    ForEachChild(nodes, "Node", [this](const CMapXmlTree::Element* e) { ReadRoot(e); });
    return true;
}

void CMapXmlReader::ReadRoot(const CMapXmlTree::Element* pNode)
{
    ReadChildren(pNode, ReadRootOf(pNode));
}

void CMapXmlReader::ReadRootValues(const CMapXmlTree::Element* pMap)
{
    if (const CMapXmlTree::Element* nodes = pMap->FirstChildElement("NodeSet"))
        ForEachChild(nodes, "Node", [this](const CMapXmlTree::Element* e) { ReadRootOf(e); });
}

CMapTreeNode* CMapXmlReader::ReadRootOf(const CMapXmlTree::Element* pNode)
{
    CMapTreeNode* root =
        pNode->Int("Direct", CMapNode::SIDE_LEFT) == 1 ? m_map.GetRightRoot() : m_map.GetLeftRoot();
    const CString name = pNode->Text("Name");
    CMapBase::StoreText(root, name, CMapBase::EncodeTopicText(name, 0));
    ReadNodeAttributes(pNode, root);
    return root;
}

CMapTreeNode* CMapXmlReader::ReadBranch(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent)
{
    // The topic takes its parent's side: a "Direct" that says otherwise
    // would put it into the wrong side's index.
    CMapTreeNode* topic = m_map.AppendChild(pParent, pNode->Text("Name"), 0, FALSE);
    ReadNodeAttributes(pNode, topic);
    ReadChildren(pNode, topic);
    return topic;
}

CMapTreeNode* CMapXmlReader::ReadBranchAfter(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent,
                                             CMapTreeNode* pPrevious)
{
    const CString name = pNode->Text("Name");
    CMapTreeNode* topic = pPrevious != nullptr ? m_map.InsertSiblingAfter(pPrevious, name, 0, FALSE)
                                               : m_map.InsertFirstChild(pParent, name, 0, FALSE);
    ReadNodeAttributes(pNode, topic);
    ReadChildren(pNode, topic);
    return topic;
}

void CMapXmlReader::ReadChildren(const CMapXmlTree::Element* pNode, CMapTreeNode* pTopic)
{
    // Topics whose children are still to be read; each parent's children
    // are appended in one run, after the one appended before.
    std::vector<std::pair<const CMapXmlTree::Element*, CMapTreeNode*>> pending{{pNode, pTopic}};
    while (!pending.empty()) {
        const auto [element, parent] = pending.back();
        pending.pop_back();
        CMapTreeNode* previous = nullptr;
        ForEachChild(element, "Node", [&](const CMapXmlTree::Element* e) {
            CMapTreeNode* made = m_pStock != nullptr ? m_pStock->Take() : nullptr;
            m_nodeFields.Read(*e);
            CMapTreeNode* topic =
                m_map.AdoptReadTopic(parent, previous, m_nodeFields.Text(NODE_NAME), made, true);
            if (topic == nullptr) {
                delete made;
                return;
            }
            previous = topic;
            TakeNodeFields(e, previous);
            if (e->FirstChildElement("Node") != nullptr)
                pending.emplace_back(e, previous);
        });
    }
}

const std::vector<CMapXmlTree::DefaultValue>& CMapXmlReader::NodeDefaults()
{
    // ParseColorHex reads a colour that is absent as #C0C0C0.
    static const std::vector<CMapXmlTree::DefaultValue> defaults = {
        {"Node", "Hgap", "0"},          {"Node", "Vshift", "0"},     {"Node", "Type", "1"},
        {"Node", "Color", "#C0C0C0"},   {"Node", "Edge", "#C0C0C0"}, {"Node", "Border", "#C0C0C0"},
        {"Node", "Open", "0"},          {"Node", "Conn", "0"},       {"Node", "Round", "0"},
        {"Node", "Size", "100"},        {"Node", "Password", "0"},   {"Node", "Blink", "0"},
        {"Node", "Font", DEFAULT_FONT}, {"Node", "Unit", "0"},
    };
    return defaults;
}

// Applied to the roots as well, so that a load or an undo gives the central
// topic back its memo, font, size and flags instead of keeping the ones the
// map had before.
void CMapXmlReader::ReadNodeAttributes(const CMapXmlTree::Element* pNode, CMapNode* pTopic)
{
    m_nodeFields.Read(*pNode);
    TakeNodeFields(pNode, pTopic);
}

void CMapXmlReader::TakeNodeFields(const CMapXmlTree::Element* pNode, CMapNode* pTopic)
{
    const CMapXmlTree::Fields& values = m_nodeFields;
    const CString memo = values.Text(NODE_MEMO);
    pTopic->m_pMemo.reset(memo.IsEmpty() ? nullptr : new CTopicMemo(memo));
    if (pTopic->m_pMemo)
        pTopic->m_pMemo->TakeReadRuns(values.Value(NODE_MEMO_RUNS));
    const CString code = values.Text(NODE_CODE);
    if (!code.IsEmpty())
        pTopic->m_strCode = code;
    pTopic->m_nHgap = values.Int(NODE_HGAP, 0);
    pTopic->m_nVshift = values.Int(NODE_VSHIFT, 0);
    pTopic->m_nBranchStyle = values.Int(NODE_TYPE, 1);
    pTopic->m_crText = values.Color(NODE_COLOR);
    pTopic->m_crEdge = values.Color(NODE_EDGE);
    pTopic->m_crBranch = values.Color(NODE_BORDER);
    // Expanded only when "Open" says 1: a clip written by hand without it
    // pastes collapsed.
    pTopic->m_bExpanded = values.Flag(NODE_OPEN, 0);
    pTopic->m_nConn = values.Flag(NODE_CONN, 0);
    pTopic->m_nBoundary = values.Flag(NODE_ROUND, 0);
    pTopic->m_nSize = values.Int(NODE_SIZE, 100);
    pTopic->m_nPassword = values.Flag(NODE_PASSWORD, 0);
    pTopic->SetBlink(values.Flag(NODE_BLINK, 0) != 0);
    pTopic->m_strFont = values.Text(NODE_FONT, DEFAULT_FONT);

    const int unit = values.Int(NODE_UNIT, 0);
    pTopic->m_icon.m_nFlag = (unit & CMapNode::UNIT_ICON) && values.Has(NODE_ICON);
    if (pTopic->m_icon.m_nFlag) {
        pTopic->m_icon.m_nValue = values.Int(NODE_ICON, 0);
        if (m_bMarkerImages && pTopic->m_icon.m_nValue >= CMarkerImageStore::FIRST_CUSTOM_MARKER)
            ReadMarkerImage(pNode, pTopic->m_icon.m_nValue);
    }
    pTopic->m_attachment.m_nFlag = (unit & CMapNode::UNIT_ATTACHMENT) != 0;
    if (pTopic->m_attachment.m_nFlag) {
        pTopic->m_attachment.m_nValue = ATTACHMENT_MARK;
        pTopic->m_attachment.SetText(values.Text(NODE_TACH));
    }
    // Last, as the text and its colour are in place by now.
    pTopic->TakeReadRuns(values.Value(NODE_RUNS));
}

// The map's custom marker images replace the frame's images of those ids.
// An id the frame has no image slot for is ignored, and bytes that are no
// hex data leave the image as it was.
void CMapXmlReader::ReadMarkerImage(const CMapXmlTree::Element* pNode, int nId)
{
    if (m_pMarkerImages != nullptr) {
        std::vector<BYTE> icon = pNode->TakeHex("ImageBin");
        if (!icon.empty())
            m_pMarkerImages->emplace_back(nId, std::move(icon));
        return;
    }
    CMarkerImageStore* store = CMarkerImageStore::Installed();
    if (store == nullptr || !store->HasMarkerImage(nId))
        return;
    SetMarkerImages({{nId, pNode->TakeHex("ImageBin")}});
}

void CMapXmlReader::SetMarkerImages(const MarkerImages& images)
{
    CMarkerImageStore* store = CMarkerImageStore::Installed();
    if (store == nullptr)
        return;
    for (const auto& [id, icon] : images)
        if (!icon.empty() && store->HasMarkerImage(id))
            store->SetMarkerIcon(id, icon);
}

// A line needs both of its topics: one whose code names neither a tree
// topic nor, once they are read, a floating topic is skipped rather than kept
// with an empty end.
bool CMapXmlReader::ReadLinkSet(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("LinkSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Link") == nullptr)
        return true;
    const CTopicCodeTable& topics = Codes(pMap);
    // The codes of the floating topics the document lists: a line to one
    // waits for it; a line to a code that nothing bears takes no slot.
    std::unordered_set<std::string> floating;
    if (const CMapXmlTree::Element* floats = pMap->FirstChildElement("FloatSet"))
        ForEachChild(floats, "Float", [&floating](const CMapXmlTree::Element* e) {
            if (const char* code = e->Attribute("Code"))
                floating.insert(code);
        });
    ForEachChild(set, "Link", [this, &topics, &floating](const CMapXmlTree::Element* e) {
        const CString startCode = e->Text("Start");
        const CString endCode = e->Text("End");
        CMapTreeNode* start = topics.Find(startCode);
        CMapTreeNode* end = topics.Find(endCode);
        CMapLink* link = std::find_if(std::begin(m_map.GetLinks()), std::end(m_map.GetLinks()),
                                      [](const CMapLink& l) { return !l.m_bInUse; });
        if ((start == nullptr && floating.count(startCode.str()) == 0) ||
            (end == nullptr && floating.count(endCode.str()) == 0) || link == std::end(m_map.GetLinks()))
            return;
        link->Free();
        link->m_bInUse = 1;
        link->m_pStart = start;
        link->m_pEnd = end;
        if (start == nullptr || end == nullptr)
            m_pendingLinks.push_back(PendingLink{link, start == nullptr ? startCode : CString(),
                                                 end == nullptr ? endCode : CString()});
        link->m_nStartGap = e->Int("SGap", 0);
        link->m_nStartShift = e->Int("SSht", 0);
        link->m_nEndGap = e->Int("EGap", 0);
        link->m_nEndShift = e->Int("ESht", 0);
        link->m_crColor = e->Color("Color");
        link->m_strLabel = e->Text("Text");
        link->m_nStyle = e->Int("Type", 0);
        link->m_strFont = e->Text("Font", DEFAULT_FONT);
        link->m_nSize = e->Int("Size", 100);
    });
    return true;
}

void CMapXmlReader::ResolveFloatingEnds()
{
    if (m_pendingLinks.empty())
        return;
    const CTopicCodeTable topics(m_map, true);
    for (const PendingLink& pending : m_pendingLinks) {
        // the trees had no topic of a pending code, so only a floating one can
        CMapLink& link = *pending.pLink;
        if (link.m_pStart == nullptr)
            link.m_pStart = topics.FindLinkEnd(pending.strStart);
        if (link.m_pEnd == nullptr)
            link.m_pEnd = topics.FindLinkEnd(pending.strEnd);
        if (link.m_pStart == nullptr || link.m_pEnd == nullptr)
            link.Free();
    }
    m_pendingLinks.clear();
}

// A decoration whose topic is not in the trees is skipped.
bool CMapXmlReader::ReadCurvSet(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("CurvSet");
    if (set == nullptr)
        return false;
    if (set->FirstChildElement("Curv") == nullptr)
        return true;
    const CTopicCodeTable& topics = Codes(pMap);
    ForEachChild(set, "Curv", [this, &topics](const CMapXmlTree::Element* e) {
        CMapTreeNode* topic = topics.Find(e->Text("CvTo"));
        CMapCurve* curve = std::find_if(std::begin(m_map.GetCurves()), std::end(m_map.GetCurves()),
                                        [](const CMapCurve& c) { return !c.m_bInUse; });
        if (topic == nullptr || curve == std::end(m_map.GetCurves()))
            return;
        curve->m_bInUse = 1;
        curve->m_pTopic = topic;
        curve->m_strLabel = e->Text("Text");
        topic->m_nDecorated = 1;
    });
    return true;
}

bool CMapXmlReader::ReadFloatSet(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("FloatSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Float", [this](const CMapXmlTree::Element* e) {
        CMapFloatNode* topic =
            m_map.AddFloatingTopic(e->Int("XRef", 0), e->Int("YRef", 0), e->Text("Text"), 0);
        topic->m_strFont = e->Text("Font", DEFAULT_FONT);
        topic->m_nSize = e->Int("Size", 100);
        topic->TakeReadRuns(e->Attribute("Runs"));
        // lines name a floating topic by its code; older files carry none
        const CString code = e->Text("Code");
        if (!code.IsEmpty())
            topic->m_strCode = code;
    });
    return true;
}

bool CMapXmlReader::ReadFileImageSet(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Image", [this](const CMapXmlTree::Element* e) {
        // The picture takes the bytes over as the tree decoded them.
        m_map.AddPictureFromBytes(e->Int("XRef", 0), e->Int("YRef", 0), e->TakeHex("XBin"), e->Text("Type"));
    });
    return true;
}

void CMapXmlReader::ReadDigests(const CMapXmlTree::Element* pMap)
{
    if (const CMapXmlTree::Element* set = pMap->FirstChildElement("Digest1")) {
        if (const CMapXmlTree::Element* digest = set->FirstChildElement("Digest")) {
            m_map.SetNotebookText(digest->Text("Text"));
            m_map.SetPaneText(1, m_map.GetNotebookText());
        }
    }
    if (const CMapXmlTree::Element* set = pMap->FirstChildElement("Digest2")) {
        if (const CMapXmlTree::Element* digest = set->FirstChildElement("Digest"))
            m_map.SetNoteHtml(digest->Text("Text"));
    }
}

CString CMapXmlReader::NoteOf(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("Digest2");
    const CMapXmlTree::Element* digest = set != nullptr ? set->FirstChildElement("Digest") : nullptr;
    return digest != nullptr ? digest->Text("Text") : CString();
}

bool CMapXmlReader::ReadSnapshotImageSet(const CMapXmlTree::Element* pMap)
{
    const CMapXmlTree::Element* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    ForEachChild(set, "Image", [this](const CMapXmlTree::Element* e) {
        const int x = e->Int("XRef", 0);
        const int y = e->Int("YRef", 0);
        const int slot = e->Int("PBin", -1);
        const int key = e->Int("PKey", -1);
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
