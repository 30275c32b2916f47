// CMapSnapshot: an undo snapshot, the map as text in memory in the native
// file's dialect, indented by TABs with LF line ends. Unlike the file, a
// snapshot carries no image bytes and no pane texts: pictures are named by
// their key in the map's picture archive (and by the slot they had), custom
// marker images stay in the frame. It carries the decorations, so undo and
// redo keep them.
#pragma once

#include "document/CMapHistory.h"
#include "document/CMapTextLines.h"
#include "document/CMapXmlTree.h"

#include <string>
#include <vector>

class CMapBase;
class CMapSnapshotIndex;
class CMapTreeNode;

class CMapSnapshot {
public:
    // Names pictures new to the map's archive there. With pIndex, the index
    // is made anew for the lines.
    static CMapTextLines Lines(CMapBase& map, CMapSnapshotIndex* pIndex = nullptr)
    {
        return CMapTextLines::OfMap(map, CMapTextLines::Form::Snapshot, pIndex);
    }
    // The step from `current`, the lines that `index` describes, to the
    // map's lines, when in the trees only the values of the given topics
    // have changed since: their lines (and the roots', which share the
    // central topic's text) are made again, the parts outside the trees
    // are compared whole. bCustomMarkers tells whether a topic may show a
    // custom marker after the step. False when the index no longer holds
    // for the map's trees or does not hold one of the topics.
    static bool StepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                       const std::vector<const CMapTreeNode*>& changedTopics, CMapHistory::Delta& delta,
                       bool& bCustomMarkers);
    // The same when the trees changed only inside the branch of pBranch
    // (topics inserted, deleted, moved or changed there), the map's shape
    // serial having been nShapeSerialBefore before: the branch's lines are
    // made again, and the index is brought up to the map. False when the
    // index did not hold for that serial or does not hold the topic, or a
    // root changed outside the branch.
    static bool BranchStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                             CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore,
                             CMapHistory::Delta& delta, bool& bCustomMarkers);
    // The "Map" element of a snapshot's text, or null when it does not parse,
    // has no "Map" or nests topics deeper than the depth limit.
    static const CMapXmlTree::Element* Parse(std::string text, CMapXmlTree& tree);
    // Fills a map that ResetMap has just emptied.
    static void Build(CMapBase& map, const CMapXmlTree::Element* pMap);
};
