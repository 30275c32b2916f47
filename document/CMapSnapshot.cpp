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

} // namespace

bool CMapSnapshot::StepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                          const std::vector<const CMapTreeNode*>& changedTopics, CMapHistory::Delta& delta,
                          bool& bCustomMarkers)
{
    if (!index.HoldsFor(map.GetShapeSerial()))
        return false;
    std::vector<const CMapTreeNode*> topics = changedTopics;
    topics.push_back(map.GetRightRoot());
    topics.push_back(map.GetLeftRoot());
    std::vector<NewLine> changed;
    bool customMarkers = false;
    for (const CMapTreeNode* topic : topics) {
        int section = 0;
        size_t line = 0;
        if (topic == nullptr || !index.Find(topic, section, line) || line >= current[section].size())
            return false;
        const CMapTextLines::Line& old = current[section][line];
        const int direct = section == CMapTextLines::RIGHT_TREE ? CMapNode::SIDE_RIGHT : CMapNode::SIDE_LEFT;
        CMapTextLines::Line now{CMapNodeChunk::Of(*topic, direct, true, nullptr), old.nDepth, old.end};
        customMarkers = customMarkers || CMapTextLines::ShowsCustomMarker(*topic);
        if (now != old)
            changed.push_back(NewLine{section, line, std::move(now)});
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end(),
                              [](const NewLine& a, const NewLine& b) {
                                  return a.nSection == b.nSection && a.nLine == b.nLine;
                              }),
                  changed.end());

    // Outside the trees: the parts made again and compared with the current ones.
    const CMapTextLines outside = CMapTextLines::OutsideTrees(map, CMapTextLines::Form::Snapshot);
    CMapTextLines before;
    for (int section : {CMapTextLines::HEAD, CMapTextLines::SETS, CMapTextLines::IMAGES, CMapTextLines::TAIL})
        before[section] = current[section];
    CMapHistory::Delta outsideDelta = CMapHistory::Difference(before, outside);

    // Hunks in the order of their sections, as a difference gives them.
    delta.clear();
    auto next = outsideDelta.begin();
    for (auto first = changed.begin(); first != changed.end();) {
        auto last = first;
        while (last + 1 != changed.end() && (last + 1)->nSection == first->nSection)
            ++last;
        for (; next != outsideDelta.end() && next->nSection < first->nSection; ++next)
            delta.push_back(std::move(*next));
        delta.push_back(HunkOf(current[first->nSection], first, last));
        first = last + 1;
    }
    for (; next != outsideDelta.end(); ++next)
        delta.push_back(std::move(*next));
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
    if (!reader.ReadRoots(pMap))
        return;
    if (reader.ReadLinkSet(pMap)) {
        if (pMap->FirstChildElement("CurvSet") != nullptr)
            reader.ReadCurvSet(pMap);
        if (reader.ReadFloatSet(pMap))
            reader.ReadSnapshotImageSet(pMap);
    }
    reader.ResolveFloatingEnds();
}
