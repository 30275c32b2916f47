/*
 * Builds undo steps as hunks of snapshot lines without writing the whole map again, and fills a
 * map from a snapshot's parsed text. Each step function first checks through CMapSnapshotIndex
 * that the current lines still describe the map's trees by shape serial. It then finds the changed
 * topics or branch there, makes only those tree lines again, and adds hunks for the head, sets,
 * images and tail from a whole difference. On success it splices the index to the new shape and
 * carries the custom-marker flag on; on any mismatch it returns false with delta and the index
 * untouched.
 */
#include "document/CMapSnapshot.h"

#include "document/CMapBase.h"
#include "document/CMapNativeFile.h"
#include "document/CMapNodeChunk.h"
#include "document/CMapSnapshotIndex.h"
#include "document/CMapXmlReader.h"

#include <algorithm>
#include <utility>

namespace {

// A tree line made again: the section, the line and its new text.
struct NewLine {
    // Ordered by section, then by line, so sorting groups the new lines per section in line order
    // and lets std::unique drop a line listed twice.
    int nSection;
    size_t nLine;
    CMapTextLines::Line line;
    bool operator<(const NewLine& other) const
    {
        return nSection != other.nSection ? nSection < other.nSection : nLine < other.nLine;
    }
};

// The hunk of one section that runs from its first to its last new line
// (the lines between unchanged on both sides).
CMapHistory::Hunk HunkOf(const CMapTextLines::Lines& lines, std::vector<NewLine>::const_iterator first,
                         std::vector<NewLine>::const_iterator last)
{
    CMapHistory::Hunk hunk;
    hunk.nSection = first->nSection;
    hunk.nPosition = first->nLine;
    const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(first->nLine);
    hunk.before.assign(begin, lines.begin() + static_cast<std::ptrdiff_t>(last->nLine) + 1);
    hunk.after = hunk.before;
    for (auto it = first; it <= last; ++it)
        hunk.after[it->nLine - first->nLine] = it->line;
    return hunk;
}

// The hunks of the trees with those of the parts outside them, which are
// made again and compared whole, in the order of their sections as a
// difference gives them.
CMapHistory::Delta WithOutsideTrees(CMapBase& map, const CMapTextLines& current, CMapHistory::Delta treeHunks)
{
    // The head, sets, images and tail are built again from the map as it is now.
    const CMapTextLines outside = CMapTextLines::OutsideTrees(map, CMapTextLines::Form::Snapshot);
    // Only the four sections outside the trees are copied from current, so the difference compares
    // those parts and no tree lines.
    CMapTextLines before;
    for (int section : {CMapTextLines::HEAD, CMapTextLines::SETS, CMapTextLines::IMAGES, CMapTextLines::TAIL})
        before[section] = current[section];
    CMapHistory::Delta delta = CMapHistory::Difference(before, outside);
    for (CMapHistory::Hunk& hunk : treeHunks)
        delta.push_back(std::move(hunk));
    // The tree hunks were appended after the difference's hunks; the stable sort brings all hunks
    // into section order and keeps their order within a section.
    std::stable_sort(delta.begin(), delta.end(), [](const CMapHistory::Hunk& a, const CMapHistory::Hunk& b) {
        return a.nSection < b.nSection;
    });
    return delta;
}

// Whether a root's line, outside a branch made again, is what the root writes now.
bool RootKept(const CMapTreeNode* pRoot, const CMapTextLines& current, CMapSnapshotIndex& index)
{
    int section = 0;
    size_t line = 0;
    // A root missing from the index, or one whose line is out of range, counts as changed.
    if (!index.Find(pRoot, section, line) || line >= current[section].size())
        return false;
    const CMapTextLines::Line& old = current[section][line];
    const int direct = section == CMapTextLines::RIGHT_TREE ? CMapNode::SIDE_RIGHT : CMapNode::SIDE_LEFT;
    // The root's start line is made again with the old depth and end kind, so only its text and
    // attributes are compared; roots share the central topic's text, so an edit to it shows here.
    return CMapTextLines::Line{CMapNodeChunk::Of(*pRoot, direct, true, nullptr), old.nDepth, old.end} == old;
}

} // namespace

bool CMapSnapshot::BranchStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                                CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore,
                                CMapHistory::Delta& delta, bool& bCustomMarkers)
{
    int section = 0;
    size_t first = 0;
    // The lines reflect the shape before the edit, so the index must hold for that earlier serial
    // and must name the branch's start line.
    if (pBranch == nullptr || !index.HoldsFor(nShapeSerialBefore) || !index.Find(pBranch, section, first) ||
        first >= current[section].size())
        return false;
    // Only the branch's lines are made again, so every other root must still write the line it
    // had; a branch that is itself a root is left out here because its line is rebuilt with the
    // branch.
    for (const CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()}) {
        if (root != pBranch && !RootKept(root, current, index))
            return false;
    }
    // The branch's lines now: from its start tag to its end tag.
    const CMapTextLines::Lines& lines = current[section];
    const int depth = lines[first].nDepth;
    size_t end = first + 1;
    // A leaf branch is its one line; an open one runs to the first later line at the same depth
    // that is an end tag. Example: start at 10, end tag at 14 gives end = 15, so 5 lines are
    // removed. A branch that never closes gives false.
    if (lines[first].end == CMapTextLines::END_OPEN) {
        while (end < lines.size() &&
               (lines[end].nDepth != depth || lines[end].end != CMapTextLines::END_NONE))
            ++end;
        if (end == lines.size())
            return false;
        ++end;
    }
    CMapTextLines::Lines fresh;
    std::vector<CMapTreeNode*> topics;
    // The branch is written again at its old depth and start line; topics receives each new line's
    // topic for the index, and the result tells whether one of them shows a custom marker.
    const bool customMarkers = CMapTextLines::BranchOf(map, pBranch, section, depth, fresh, topics, first);

    // One hunk: the run between what the old and the new lines share at
    // their starts and their ends.
    const size_t removed = end - first;
    // The shared leading lines are trimmed first.
    size_t start = 0;
    while (start < removed && start < fresh.size() && lines[first + start] == fresh[start])
        ++start;
    size_t tail = 0;
    // The shared trailing lines are trimmed next, bounded by what is left after start on each side
    // so the two trims never overlap. Example: 5 old and 6 new lines sharing 2 at the start and 3
    // at the end give start 2 and tail 3, so the hunk replaces nothing with one new line at first
    // + 2.
    while (tail < removed - start && tail < fresh.size() - start &&
           lines[end - 1 - tail] == fresh[fresh.size() - 1 - tail])
        ++tail;
    CMapHistory::Delta treeHunks;
    // An unchanged branch gives no tree hunk; the outside parts are still compared.
    if (start < removed - tail || start < fresh.size() - tail) {
        CMapHistory::Hunk hunk;
        hunk.nSection = section;
        hunk.nPosition = first + start;
        hunk.before.assign(lines.begin() + static_cast<std::ptrdiff_t>(first + start),
                           lines.begin() + static_cast<std::ptrdiff_t>(end - tail));
        hunk.after.assign(fresh.begin() + static_cast<std::ptrdiff_t>(start),
                          fresh.end() - static_cast<std::ptrdiff_t>(tail));
        treeHunks.push_back(std::move(hunk));
    }
    delta = WithOutsideTrees(map, current, std::move(treeHunks));
    // The index takes the whole branch again, not just the hunk, and moves to the map's current
    // serial.
    index.Splice(section, first, removed, topics, map.GetShapeSerial());
    index.NoteCustomMarkers(customMarkers);
    // The flag is sticky in the index, so it reports any custom marker noted since the index was
    // last started.
    bCustomMarkers = index.MayShowCustomMarkers();
    return true;
}

namespace {

// The line after the end of the branch that starts at nFirst; the lines'
// size when the branch is not closed.
size_t BranchEnd(const CMapTextLines::Lines& lines, size_t nFirst)
{
    const int depth = lines[nFirst].nDepth;
    size_t end = nFirst + 1;
    if (lines[nFirst].end != CMapTextLines::END_OPEN)
        return end;
    while (end < lines.size() && (lines[end].nDepth != depth || lines[end].end != CMapTextLines::END_NONE))
        ++end;
    return end == lines.size() ? end : end + 1;
}

bool RootsKept(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index)
{
    return RootKept(map.GetRightRoot(), current, index) && RootKept(map.GetLeftRoot(), current, index);
}

} // namespace

bool CMapSnapshot::InsertedStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                                  CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore,
                                  CMapHistory::Delta& delta, bool& bCustomMarkers)
{
    // A root has no parent and is not handled here; the index must still match the shape before
    // the insert.
    if (pTopic == nullptr || pTopic->m_pParent == nullptr || !index.HoldsFor(nShapeSerialBefore))
        return false;
    int section = 0;
    size_t at = 0;
    const CMapTreeNode* next = pTopic->m_pNextSibling;
    // The previous sibling is looked up only when there is no next one; a topic with neither gives
    // false.
    const CMapTreeNode* previous = next == nullptr ? map.GetPrevSibling(pTopic) : nullptr;
    if ((next == nullptr && previous == nullptr) ||
        !index.Find(next != nullptr ? next : previous, section, at) || at >= current[section].size() ||
        !RootsKept(map, current, index))
        return false;
    const CMapTextLines::Lines& lines = current[section];
    // The new branch takes its sibling's depth.
    const int depth = lines[at].nDepth;
    // With a next sibling, the lines go in right before that sibling's start line; otherwise they
    // go after the whole branch of the previous sibling, and that point must lie inside the
    // section.
    if (next == nullptr) {
        at = BranchEnd(lines, at);
        if (at >= lines.size())
            return false;
    }
    CMapHistory::Hunk hunk;
    hunk.nSection = section;
    hunk.nPosition = at;
    std::vector<CMapTreeNode*> topics;
    const bool customMarkers = CMapTextLines::BranchOf(map, pTopic, section, depth, hunk.after, topics, at);
    CMapHistory::Delta treeHunks;
    treeHunks.push_back(std::move(hunk));
    delta = WithOutsideTrees(map, current, std::move(treeHunks));
    // No line is removed, only the new topics are inserted; because the count changes, later lines
    // have moved, which the index records for Find.
    index.Splice(section, at, 0, topics, map.GetShapeSerial());
    index.NoteCustomMarkers(customMarkers);
    bCustomMarkers = index.MayShowCustomMarkers();
    return true;
}

bool CMapSnapshot::FindBranch(const CMapTextLines& current, CMapSnapshotIndex& index,
                              const CMapTreeNode* pTopic, int& nSection, size_t& nFirst, size_t& nCount)
{
    // The topic's start line must be in the index and inside the section.
    if (pTopic == nullptr || !index.Find(pTopic, nSection, nFirst) || nFirst >= current[nSection].size())
        return false;
    const size_t end = BranchEnd(current[nSection], nFirst);
    if (end > current[nSection].size())
        return false;
    // Counts from the start line through its end tag; a leaf counts 1.
    nCount = end - nFirst;
    return true;
}

bool CMapSnapshot::RemovedStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                                 int nSection, size_t nFirst, size_t nCount,
                                 unsigned long long nShapeSerialBefore, CMapHistory::Delta& delta,
                                 bool& bCustomMarkers)
{
    // Only a non-empty range in a tree section that fits the current lines is taken, and both
    // roots must be unchanged.
    if (!index.HoldsFor(nShapeSerialBefore) || nSection < CMapTextLines::RIGHT_TREE ||
        nSection > CMapTextLines::LEFT_TREE || nCount == 0 || nFirst >= current[nSection].size() ||
        nCount > current[nSection].size() - nFirst || !RootsKept(map, current, index))
        return false;
    // A hunk with only a before side: the branch's lines are deleted at nFirst.
    CMapHistory::Hunk hunk;
    hunk.nSection = nSection;
    hunk.nPosition = nFirst;
    const CMapTextLines::Lines& lines = current[nSection];
    hunk.before.assign(lines.begin() + static_cast<std::ptrdiff_t>(nFirst),
                       lines.begin() + static_cast<std::ptrdiff_t>(nFirst + nCount));
    CMapHistory::Delta treeHunks;
    treeHunks.push_back(std::move(hunk));
    delta = WithOutsideTrees(map, current, std::move(treeHunks));
    // An empty topic list removes the lines from the index. No custom marker is noted, since no
    // line is added.
    index.Splice(nSection, nFirst, nCount, {}, map.GetShapeSerial());
    bCustomMarkers = index.MayShowCustomMarkers();
    return true;
}

bool CMapSnapshot::StepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                          const std::vector<const CMapTreeNode*>& changedTopics, CMapHistory::Delta& delta,
                          bool& bCustomMarkers)
{
    // The index must hold for the current serial: this path is only for edits that moved no topic.
    if (!index.HoldsFor(map.GetShapeSerial()))
        return false;
    // Both roots are always checked, since they share the central topic's text; a root also passed
    // in changedTopics is later removed as a duplicate.
    std::vector<const CMapTreeNode*> topics = changedTopics;
    topics.push_back(map.GetRightRoot());
    topics.push_back(map.GetLeftRoot());
    std::vector<NewLine> changed;
    bool customMarkers = false;
    for (const CMapTreeNode* topic : topics) {
        int section = 0;
        size_t line = 0;
        // Any topic the index does not hold makes the whole step fail.
        if (topic == nullptr || !index.Find(topic, section, line) || line >= current[section].size())
            return false;
        const CMapTextLines::Line& old = current[section][line];
        const int direct = section == CMapTextLines::RIGHT_TREE ? CMapNode::SIDE_RIGHT : CMapNode::SIDE_LEFT;
        // The old depth and end kind are kept, so only the start line's content is compared.
        CMapTextLines::Line now{CMapNodeChunk::Of(*topic, direct, true, nullptr), old.nDepth, old.end};
        // The marker check covers every topic given, changed or not.
        customMarkers = customMarkers || CMapTextLines::ShowsCustomMarker(*topic);
        if (now != old)
            changed.push_back(NewLine{section, line, std::move(now)});
    }
    // Sorting and removing repeats leave one entry per line, in section and line order, as HunkOf
    // needs.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end(),
                              [](const NewLine& a, const NewLine& b) {
                                  return a.nSection == b.nSection && a.nLine == b.nLine;
                              }),
                  changed.end());

    CMapHistory::Delta treeHunks;
    for (auto first = changed.begin(); first != changed.end();) {
        auto last = first;
        while (last + 1 != changed.end() && (last + 1)->nSection == first->nSection)
            ++last;
        treeHunks.push_back(HunkOf(current[first->nSection], first, last));
        first = last + 1;
    }
    delta = WithOutsideTrees(map, current, std::move(treeHunks));
    // No splice follows, since no line was added or removed.
    index.NoteCustomMarkers(customMarkers);
    bCustomMarkers = index.MayShowCustomMarkers();
    return true;
}

const CMapXmlTree::Element* CMapSnapshot::Parse(std::string text, CMapXmlTree& tree)
{
    return CMapNativeFile::Parse(std::move(text), tree);
}

void CMapSnapshot::Build(CMapBase& map, const CMapXmlTree::Element* pMap)
{
    CMapXmlReader reader(map, false);
    reader.ReadMapTexts(pMap);
    // The reset before a restore removed every picture, so no slot is taken
    // now: the restored pictures take their slots again.
    for (CMapPictureSlot& slot : map.GetPictureSlots())
        slot.m_bInUse = 0;
    // Without the roots the map keeps only its texts; each set is read only when the one before it
    // was read: the link set gates curves and floats, and the float set gates the images.
    if (!reader.ReadRoots(pMap))
        return;
    if (reader.ReadLinkSet(pMap)) {
        // The curve set is optional and is read only when present.
        if (pMap->FirstChildElement("CurvSet") != nullptr)
            reader.ReadCurvSet(pMap);
        if (reader.ReadFloatSet(pMap))
            reader.ReadSnapshotImageSet(pMap);
    }
    // Floating ends are resolved whatever sets were read, then the note is restored.
    reader.ResolveFloatingEnds();
    map.RestoreNoteHtml(CMapXmlReader::NoteOf(pMap));
}
