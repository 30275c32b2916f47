/*
 * Builds the map's text as sections of lines (head, the two trees, sets, images, tail), where each
 * line is a shared text with a depth and an end mark, and turns those lines into text. Whole maps
 * go through CMapLinesWalk. The code here writes heads, branches, set elements and the end
 * sections, and also builds partial texts for the sets, the end or a clipboard topic. WriteBranch
 * walks a branch in preorder and keeps its open ancestors in a cursor, so a stopped walk can
 * resume; when asked, it tells each topic its snapshot line. The File form carries custom marker
 * images and picture bytes as hex, while the Snapshot form carries picture slots and keys and the
 * note. Join and PutFileText add indentation, the closing '>' or ' />' and line breaks.
 */
#include "document/CMapTextLines.h"

#include "document/CMapBase.h"
#include "document/CMapLinesWalk.h"
#include "document/CMapNodeChunk.h"
#include "document/CMapSnapshotIndex.h"
#include "document/CMapXmlWriter.h"
#include "document/CMarkerImageStore.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using Line = CMapTextLines::Line;
using Lines = CMapTextLines::Lines;

CMapLineText::Ptr Shared(std::string_view text)
{
    return CMapLineText::Make(text);
}

// End tags, made once for every text.
const CMapLineText::Ptr& EndTagOf(const char* pszName)
{
    // Holds one entry per distinct name; later calls return the same pointer, so every end tag of
    // a name shares one text.
    static std::map<std::string, CMapLineText::Ptr> tags;
    CMapLineText::Ptr& tag = tags[pszName];
    if (tag == nullptr)
        tag = Shared(CMapXmlWriter::EndTag(pszName));
    return tag;
}

// With the default END_NONE, AppendLine adds nothing after the text; end tags use this because
// their text is already complete.
void AddLine(Lines& lines, CMapLineText::Ptr text, int nDepth,
             CMapTextLines::End end = CMapTextLines::END_NONE)
{
    lines.push_back(Line{std::move(text), nDepth, end});
}

// A set element with its items: "<Name />" when there are none.
void AddSet(Lines& lines, const char* pszName, int nDepth, std::vector<CMapLineText::Ptr>&& items)
{
    // With no items the set is one line written as "<LinkSet />"; otherwise "<LinkSet>" comes
    // first, each item follows one level deeper ending " />", and the end tag returns to nDepth.
    if (items.empty()) {
        AddLine(lines, Shared(std::string("<") + pszName), nDepth, CMapTextLines::END_EMPTY);
        return;
    }
    AddLine(lines, Shared(std::string("<") + pszName), nDepth, CMapTextLines::END_OPEN);
    for (CMapLineText::Ptr& item : items)
        AddLine(lines, std::move(item), nDepth + 1, CMapTextLines::END_EMPTY);
    AddLine(lines, EndTagOf(pszName), nDepth);
}

// Wraps each string as line text, then builds the set exactly as the overload above does.
void AddSet(Lines& lines, const char* pszName, int nDepth, std::vector<std::string>&& items)
{
    std::vector<CMapLineText::Ptr> shared;
    shared.reserve(items.size());
    for (const std::string& item : items)
        shared.push_back(Shared(item));
    AddSet(lines, pszName, nDepth, std::move(shared));
}

// State is always written, and the other attributes only when bTextsOnly is false. The tag is left
// unclosed, because the line's END_OPEN mark adds the '>'.
std::string MapStartTag(const CMapBase& map, bool bTextsOnly)
{
    std::string text;
    CMapXmlWriter writer(text);
    writer.Start("Map");
    writer.Attribute("State", map.GetState());
    if (!bTextsOnly) {
        writer.Attribute("MTime", map.GetMTime());
        writer.Attribute("MAddr", map.GetMAddr());
        writer.Attribute("MMemo", map.GetMMemo());
    }
    return text;
}

// The head ends inside an open NodeSet; the tree sections come after it, and the sets section
// begins with the NodeSet end tag.
void AddHead(Lines& lines, const CMapBase& map, bool bStateOnly)
{
    static const CMapLineText::Ptr declaration = Shared(CMapXmlWriter::Declaration());
    AddLine(lines, declaration, 0);
    AddLine(lines, Shared(MapStartTag(map, bStateOnly)), 0, CMapTextLines::END_OPEN);
    AddLine(lines, Shared("<NodeSet"), 1, CMapTextLines::END_OPEN);
}

std::string HexOf(const CMapBase& map, const std::vector<BYTE>& bytes)
{
    // Two hex characters per byte, written straight into the string's buffer.
    std::string hex(bytes.size() * 2, '\0');
    map.GetCodec().BytesToHex(bytes.data(), &hex[0], static_cast<int>(bytes.size()));
    return hex;
}

// The topic's start tag in the form; the native file carries a custom marker's image.
CMapLineText::Ptr NodeChunk(const CMapBase& map, const CMapTreeNode& topic, int nDirect,
                            CMapTextLines::Form form, bool bWithCode)
{
    // The marker image goes into the tag only in File form, and only when the icon unit is set,
    // the id is a custom one, a store is installed and the store yields the icon bytes; every
    // other case, including the whole Snapshot form, writes the tag without it.
    const int id = topic.m_icon.m_nValue;
    CMarkerImageStore* store = CMarkerImageStore::Installed();
    std::vector<BYTE> icon;
    if (form == CMapTextLines::Form::File && (topic.GetUnitFlags() & CMapNode::UNIT_ICON) &&
        id >= CMarkerImageStore::FIRST_CUSTOM_MARKER && store != nullptr && store->GetMarkerIcon(id, icon)) {
        const std::string hex = HexOf(map, icon);
        return CMapNodeChunk::Of(topic, nDirect, bWithCode, &hex);
    }
    return CMapNodeChunk::Of(topic, nDirect, bWithCode, nullptr);
}

// The branch of pTop as nested Node lines, pTop at nDepth. Returns whether
// a topic shows a custom marker. With pTopics, each line's topic (null for
// an end tag) is added there, and each topic learns its line: nFirstLine
// for the first.
bool AddBranch(Lines& lines, const CMapBase& map, CMapTreeNode* pTop, int nDirect, int nDepth,
               CMapTextLines::Form form, bool bWithCode, std::vector<CMapTreeNode*>* pTopics = nullptr,
               size_t nFirstLine = 0)
{
    // The cursor starts at pTop with no ancestors open. No stop function is passed, so the walk
    // runs to the end of the branch and its return value carries no information here.
    CMapTextLines::BranchCursor cursor(pTop, nDirect, nDepth);
    CMapTextLines::WriteBranch(map, cursor, form, bWithCode, lines, pTopics, nFirstLine, nullptr);
    return cursor.bCustomMarkers;
}

std::vector<std::string> LinkItems(const CMapBase& map)
{
    std::vector<std::string> items;
    for (const CMapLink& link : map.GetLinks()) {
        // A link is skipped unless it is in use and has both ends; each end is named by its
        // topic's code.
        if (!link.m_bInUse || link.m_pStart == nullptr || link.m_pEnd == nullptr)
            continue;
        items.emplace_back();
        CMapXmlWriter writer(items.back());
        writer.Start("Link");
        writer.Attribute("Start", link.m_pStart->GetCode());
        writer.Attribute("End", link.m_pEnd->GetCode());
        writer.Attribute("SGap", link.m_nStartGap);
        writer.Attribute("SSht", link.m_nStartShift);
        writer.Attribute("EGap", link.m_nEndGap);
        writer.Attribute("ESht", link.m_nEndShift);
        writer.Attribute("Color", link.GetColorText());
        writer.Attribute("Text", link.m_strLabel);
        writer.Attribute("Type", link.m_nStyle);
        writer.Attribute("Font", link.m_strFont);
        writer.Attribute("Size", link.m_nSize);
    }
    return items;
}

std::vector<std::string> CurveItems(const CMapBase& map)
{
    std::vector<std::string> items;
    for (const CMapCurve& curve : map.GetCurves()) {
        // A curve is written only while it is in use and still has its topic.
        if (!curve.m_bInUse || curve.m_pTopic == nullptr)
            continue;
        items.emplace_back();
        CMapXmlWriter writer(items.back());
        writer.Start("Curv");
        writer.Attribute("CvTo", curve.m_pTopic->GetCode());
        writer.Attribute("Text", curve.m_strLabel);
    }
    return items;
}

// The objects of a floating or picture index in the order they were made,
// which is the order a file or snapshot lists them in and reads them back.
template <class Visit> void ForEachObject(const CLayoutIndex& index, Visit visit)
{
    std::vector<CMapNode*> objects;
    objects.reserve(static_cast<size_t>(index.GetCount()));
    index.ForEachEntry([&](CMapNode* object, CLayoutRecord*) { objects.push_back(object); });
    // The index's own visiting order is not the creation order, so the objects are sorted by
    // m_nSerial in ascending order.
    std::sort(objects.begin(), objects.end(),
              [](const CMapNode* a, const CMapNode* b) { return a->m_nSerial < b->m_nSerial; });
    for (CMapNode* object : objects)
        visit(object);
}

std::vector<std::string> FloatItems(const CMapBase& map)
{
    std::vector<std::string> items;
    ForEachObject(map.GetFloatIndex(), [&items](CMapNode* object) {
        const auto* topic = static_cast<const CMapFloatNode*>(object);
        items.emplace_back();
        CMapXmlWriter writer(items.back());
        writer.Start("Float");
        writer.Attribute("Text", topic->m_text.m_strText);
        writer.Attribute("XRef", topic->m_nXRef);
        writer.Attribute("YRef", topic->m_nYRef);
        writer.Attribute("Font", topic->m_strFont);
        writer.Attribute("Size", topic->m_nSize);
        // what relationship lines name it by
        writer.Attribute("Code", topic->GetCode());
        if (topic->HasOwnRuns())
            writer.Attribute("Runs", topic->m_text.m_strExtra);
    });
    return items;
}

// The native file's line of a picture: the bytes of the file it came from,
// so that what was inserted is what is saved, also for types that cannot be
// encoded again. Kept with the picture while it stays where it is.
CMapLineText::Ptr PictureFileLine(const CMapBase& map, const CMapPicture& picture)
{
    // The cached line is reused only while the position and type match those it was made from;
    // once any of them changes, the line is rebuilt from the file bytes and cached again.
    if (picture.m_pFileLine != nullptr && picture.m_nFileLineX == picture.m_nXRef &&
        picture.m_nFileLineY == picture.m_nYRef && picture.m_strFileLineType == picture.m_strType)
        return picture.m_pFileLine;
    std::string line;
    CMapXmlWriter writer(line);
    writer.Start("Image");
    writer.Attribute("Type", picture.m_strType);
    writer.Attribute("XRef", picture.m_nXRef);
    writer.Attribute("YRef", picture.m_nYRef);
    // ' XBin="' and the bytes as hex, which need no escaping, written
    // straight into the line
    line += " XBin=\"";
    const std::vector<BYTE>& bytes = picture.m_fileBytes.Get();
    // Sized exactly: the prefix, two hex characters per byte and the closing quote; for 3 bytes
    // after a prefix of length L, that is L + 7 characters. The " />" comes later from the set
    // item's END_EMPTY mark.
    picture.m_pFileLine = CMapLineText::Make(line.size() + bytes.size() * 2 + 1, [&](char* out) {
        std::memcpy(out, line.data(), line.size());
        map.GetCodec().BytesToHex(bytes.data(), out + line.size(), static_cast<int>(bytes.size()));
        out[line.size() + bytes.size() * 2] = '"';
    });
    picture.m_nFileLineX = picture.m_nXRef;
    picture.m_nFileLineY = picture.m_nYRef;
    picture.m_strFileLineType = picture.m_strType;
    return picture.m_pFileLine;
}

std::vector<CMapLineText::Ptr> ImageItems(CMapBase& map, CMapTextLines::Form form)
{
    std::vector<CMapLineText::Ptr> items;
    ForEachObject(map.GetPictureIndex(), [&](CMapNode* object) {
        auto* picture = static_cast<CMapPicture*>(object);
        // In File form the picture's bytes go into the line; in Snapshot form only its slot and
        // archive key are written.
        if (form == CMapTextLines::Form::File) {
            items.push_back(PictureFileLine(map, *picture));
            return;
        }
        std::string item;
        CMapXmlWriter writer(item);
        writer.Start("Image");
        writer.Attribute("Type", picture->m_strType);
        writer.Attribute("XRef", picture->m_nXRef);
        writer.Attribute("YRef", picture->m_nYRef);
        // For a slot outside 0 to MAX_PICTURE_SLOTS-1, KeyOf gets an empty source path, while PBin
        // still records the slot as it is.
        const bool hasSlot = picture->m_nSlot >= 0 && picture->m_nSlot < CMapBase::MAX_PICTURE_SLOTS;
        const int key = map.GetPictureArchive().KeyOf(
            *picture, hasSlot ? map.GetPictureSlots()[picture->m_nSlot].m_strSourcePath : CString());
        writer.Attribute("PBin", picture->m_nSlot);
        writer.Attribute("PKey", key);
        items.push_back(Shared(item));
    });
    return items;
}

} // namespace

bool CMapTextLines::ShowsCustomMarker(const CMapTreeNode& topic)
{
    return (topic.GetUnitFlags() & CMapNode::UNIT_ICON) &&
           topic.m_icon.m_nValue >= CMarkerImageStore::FIRST_CUSTOM_MARKER;
}

// The walk keeps the open ancestors in the cursor, not on the call stack.
bool CMapTextLines::WriteBranch(const CMapBase& map, BranchCursor& cursor, Form form, bool bWithCode,
                                Lines& lines, std::vector<CMapTreeNode*>* pTopics, size_t nFirstLine,
                                const std::function<bool()>& stop)
{
    // Topics between two looks at whether to stop.
    const size_t SLICE = 4096;
    // Counts topics so that stop is called only once every SLICE topics. When stop says yes,
    // cursor.pNext still points at the first unwritten topic and cursor.open still holds its
    // ancestors, so a later call continues from there.
    size_t slice = 0;
    std::vector<const CMapTreeNode*>& open = cursor.open;
    // Pops before writing, so the end tag sits at its start tag's depth. Example: top at depth 2
    // with one child written at 3; closing the top pops it (0 open) and writes the end tag at 2.
    const auto closeOne = [&]() {
        open.pop_back();
        AddLine(lines, EndTagOf("Node"), cursor.nDepth + static_cast<int>(open.size()));
        if (pTopics != nullptr)
            pTopics->push_back(nullptr);
    };
    // The loop variable is a reference to cursor.pNext, so every step of the walk is recorded in
    // the cursor.
    for (CMapTreeNode*& topic = cursor.pNext; topic != nullptr;
         topic = map.NextTopicPreorder(topic, cursor.pTop)) {
        if (stop && ++slice == SLICE) {
            slice = 0;
            if (stop())
                return false;
        }
        // Closes every open ancestor that is not this topic's parent, which is what preorder needs
        // after it leaves a subtree. For pTop itself nothing is open yet.
        while (!open.empty() && open.back() != topic->m_pParent)
            closeOne();
        cursor.bCustomMarkers = cursor.bCustomMarkers || ShowsCustomMarker(*topic);
        const bool bParent = topic->m_pFirstChild != nullptr;
        AddLine(lines, NodeChunk(map, *topic, cursor.nDirect, form, bWithCode),
                cursor.nDepth + static_cast<int>(open.size()), bParent ? END_OPEN : END_EMPTY);
        if (pTopics != nullptr) {
            // End tags push null into pTopics as well, so a topic's position there, offset by
            // nFirstLine, is the number of its line.
            topic->m_nSnapshotLine = CMapTreeNode::SnapshotLine(nFirstLine + pTopics->size());
            pTopics->push_back(topic);
        }
        if (bParent)
            open.push_back(topic);
    }
    // After the last topic, closes all ancestors still open, deepest first.
    while (!open.empty())
        closeOne();
    return true;
}

CMapTextLines CMapTextLines::OfMap(CMapBase& map, Form form, CMapSnapshotIndex* pIndex)
{
    // The walk is told whether an index is wanted, and Finish fills it when one is given.
    CMapLinesWalk walk(map, form, pIndex != nullptr);
    walk.Go(nullptr);
    return walk.Finish(pIndex);
}

bool CMapTextLines::BranchOf(const CMapBase& map, CMapTreeNode* pTopic, int nSection, int nDepth,
                             Lines& lines, std::vector<CMapTreeNode*>& topics, size_t nFirstLine)
{
    // The right tree's section gives its topics the right side; every other section gives them the
    // left side.
    const int direct = nSection == RIGHT_TREE ? CMapNode::SIDE_RIGHT : CMapNode::SIDE_LEFT;
    return AddBranch(lines, map, pTopic, direct, nDepth, Form::Snapshot, true, &topics, nFirstLine);
}

CMapTextLines CMapTextLines::OutsideTrees(CMapBase& map, Form form)
{
    // Both tree sections stay empty. The sets section closes the NodeSet that the head opened, and
    // the three sets follow.
    CMapTextLines text;
    text.m_form = form;
    AddHead(text[HEAD], map, false);
    Lines& sets = text[SETS];
    AddLine(sets, EndTagOf("NodeSet"), 1);
    AddSet(sets, "LinkSet", 1, LinkItems(map));
    AddSet(sets, "CurvSet", 1, CurveItems(map));
    AddSet(sets, "FloatSet", 1, FloatItems(map));
    text.AddEnd(map, form);
    return text;
}

CMapTextLines CMapTextLines::FileForm(CMapBase& map, bool bTrees) const
{
    // When the trees cannot be shared, the text is either this one (already in File form) or the
    // whole map written again in File form.
    if (!SharesTreesWithFile())
        return m_form == Form::File ? *this : OfMap(map, Form::File);
    CMapTextLines text;
    text.m_form = Form::File;
    // Head, sets and, with bTrees, the trees are copied. Images and tail are rebuilt by AddEnd
    // because they differ between forms.
    for (int section : {HEAD, RIGHT_TREE, LEFT_TREE, SETS}) {
        if (bTrees || (section != RIGHT_TREE && section != LEFT_TREE))
            text[section] = m_sections[section];
    }
    text.AddEnd(map, Form::File);
    return text;
}

CMapTextLines CMapTextLines::EndOf(CMapBase& map, Form form)
{
    // Only the image and tail sections are filled; every other section stays empty.
    CMapTextLines text;
    text.m_form = form;
    text.AddEnd(map, form);
    return text;
}

void CMapTextLines::AddEnd(CMapBase& map, Form form)
{
    CMapTextLines& text = *this;
    // The images section is always present, as "<ImageSet />" when the map has no pictures.
    AddSet(text[IMAGES], "ImageSet", 1, ImageItems(map, form));
    Lines& tail = text[TAIL];
    // Each digest is its own set: the open tag, one Digest line holding the text, and the end tag.
    const auto addDigest = [&tail](const char* set, const CString& strText) {
        AddLine(tail, Shared(std::string("<") + set), 1, END_OPEN);
        std::string digest;
        CMapXmlWriter writer(digest);
        writer.Start("Digest");
        writer.Attribute("Text", strText);
        AddLine(tail, Shared(digest), 2, END_EMPTY);
        AddLine(tail, EndTagOf(set), 1);
    };
    // File form always writes both pane texts. Snapshot form writes only the note, and only when
    // it is non-empty.
    if (form == Form::File) {
        addDigest("Digest1", map.GetPaneText(1));
        addDigest("Digest2", map.GetPaneText(2));
    } else if (!map.GetNoteHtml().IsEmpty()) {
        // The note rides with the map's other values through undo and the
        // recovery file; the notebook is the side pane's own.
        addDigest("Digest2", map.GetNoteHtml());
    }
    // Closes the Map element that the head opened.
    AddLine(tail, EndTagOf("Map"), 0);
}

CMapTextLines CMapTextLines::OfClip(const CMapBase& map, CMapTreeNode* pTopic, bool bBranch)
{
    CMapTextLines text;
    // A single topic's clip gets a head with only the state attribute, while a branch's clip gets
    // the full start tag. Neither carries topic codes, and neither has sets or images.
    AddHead(text[HEAD], map, !bBranch);
    if (bBranch)
        AddBranch(text[RIGHT_TREE], map, pTopic, pTopic->m_nSide, 2, Form::Snapshot, false);
    else {
        AddLine(text[RIGHT_TREE], NodeChunk(map, *pTopic, pTopic->m_nSide, Form::Snapshot, false), 2,
                END_EMPTY);
    }
    AddLine(text[SETS], EndTagOf("NodeSet"), 1);
    AddLine(text[TAIL], EndTagOf("Map"), 0);
    return text;
}

std::string CMapTextLines::Join(const char* pszIndent, const char* pszLineBreak) const
{
    // The estimate allows each line its text, its indentation, the line break and three characters
    // for the longest end mark, " />".
    const size_t indent = strlen(pszIndent);
    const size_t lineBreak = strlen(pszLineBreak);
    size_t size = 0;
    for (const Lines& lines : m_sections)
        for (const Line& line : lines)
            size += line.Size() + indent * static_cast<size_t>(line.nDepth) + lineBreak + 3;
    std::string text;
    text.reserve(size);
    for (const Lines& lines : m_sections)
        for (const Line& line : lines)
            AppendLine(text, line, pszIndent, indent, pszLineBreak, lineBreak);
    return text;
}

void CMapTextLines::AppendLine(std::string& text, const Line& line, const char* pszIndent, size_t nIndent,
                               const char* pszLineBreak, size_t nLineBreak)
{
    for (int i = 0; i < line.nDepth; ++i)
        text.append(pszIndent, nIndent);
    line.AppendTo(text);
    if (line.end == END_OPEN)
        text += '>';
    else if (line.end == END_EMPTY)
        text += " />";
    text.append(pszLineBreak, nLineBreak);
}

size_t CMapTextLines::PutFileText(const std::function<void(const char*, size_t)>& put,
                                  const CMapTextLines* pTrees) const
{
    // The text is handed to put in pieces of about 1 MiB. A line is always appended whole, so a
    // piece can go past PIECE by up to one line.
    const size_t PIECE = 1u << 20;
    std::string piece;
    piece.reserve(PIECE + 4096);
    size_t size = 0;
    const auto flush = [&]() {
        if (!piece.empty())
            put(piece.data(), piece.size());
        size += piece.size();
        piece.clear();
    };
    for (int section = 0; section < SECTION_COUNT; ++section) {
        const bool tree = section == RIGHT_TREE || section == LEFT_TREE;
        // With pTrees, both tree sections come from that text and all other sections from this
        // one.
        for (const Line& line : (tree && pTrees != nullptr ? *pTrees : *this)[section]) {
            AppendLine(piece, line, "    ", 4, "\r\n", 2);
            if (piece.size() >= PIECE)
                flush();
        }
    }
    // Sends the last partial piece. The return value is the total number of bytes given to put.
    flush();
    return size;
}

void CMapTextLines::KeepRoom()
{
    // Only the tree sections are grown. Room is reserved up to RoomFor(size) once the spare
    // capacity drops below a quarter of what RoomFor would leave.
    for (int section : {RIGHT_TREE, LEFT_TREE}) {
        Lines& lines = m_sections[section];
        // a quarter of the room left is enough until the next time
        const size_t room = RoomFor(lines.size()) - lines.size();
        if (lines.capacity() - lines.size() < room / 4)
            lines.reserve(RoomFor(lines.size()));
    }
}

size_t CMapTextLines::GetLineCount() const
{
    // Counts the lines of all sections, end tags included.
    size_t count = 0;
    for (const Lines& lines : m_sections)
        count += lines.size();
    return count;
}
