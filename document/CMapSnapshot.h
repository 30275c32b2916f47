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
    // The same when the one change in the trees is a branch inserted, pTopic
    // with everything it holds, beside a sibling it did not have before:
    // its lines alone are made and put in, before its next sibling's or
    // after its previous sibling's branch. False, nothing changed, as above,
    // or when the topic has no sibling (its parent's branch then holds the
    // change).
    static bool InsertedStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                               CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore,
                               CMapHistory::Delta& delta, bool& bCustomMarkers);
    // Where a topic's branch stands among the lines that `index` describes,
    // which hold for the map: its first line and how many; false when the
    // index does not hold the topic.
    static bool FindBranch(const CMapTextLines& current, CMapSnapshotIndex& index, const CMapTreeNode* pTopic,
                           int& nSection, size_t& nFirst, size_t& nCount);
    // The same when the one change in the trees is a branch deleted, whose
    // lines FindBranch found before, leaving its parent other children:
    // those lines go. False, nothing changed, when the index did not hold
    // for that serial or a root changed.
    static bool RemovedStepOf(CMapBase& map, const CMapTextLines& current, CMapSnapshotIndex& index,
                              int nSection, size_t nFirst, size_t nCount,
                              unsigned long long nShapeSerialBefore, CMapHistory::Delta& delta,
                              bool& bCustomMarkers);
    // The "Map" element of a snapshot's text, or null when it does not parse,
    // has no "Map" or nests topics deeper than the depth limit.
    static const CMapXmlTree::Element* Parse(std::string text, CMapXmlTree& tree);
    // Fills a map that ResetMap has just emptied.
    static void Build(CMapBase& map, const CMapXmlTree::Element* pMap);
};
