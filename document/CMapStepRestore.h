// CMapStepRestore: one undo or redo step applied to the live map piece by
// piece, in proportion to what the step changed, instead of emptying the map
// and rebuilding it from the whole snapshot text.
//
// A step of the history is at most one run of changed lines per section of
// the snapshot text. In a tree, a run whose lines keep their shape (the same
// depths and the same start and end lines) changes topics in place; any other
// run replaces the children of the nearest topic that holds the whole run,
// only those children whose lines it touches. The head restores the map's
// texts; a change of the sets restores the relationship lines, decorations
// and floating topics, and one of the images the pictures. Lines and
// decorations are also restored when a replaced branch held an end of one.
//
// Everything is parsed and checked against the map before the map is
// touched: a step that cannot be applied this way leaves the map as it was,
// for the caller to restore the whole snapshot instead.
//
// Where the map's snapshot index holds for its trees, a run that keeps its
// shape takes its topics from the index instead of walking the tree up to
// the run; the index then still holds after the step (no topic moved), and
// is told whether a restored topic shows a custom marker.
#pragma once

#include "document/CMapHistory.h"

#include <vector>

class CMapBase;
class CMapSnapshotIndex;
class CMapTreeNode;

class CMapStepRestore {
public:
    // The map shows the state on one side of the step (before it when
    // bForward, after it otherwise); turns it into the state on the other
    // side, whose whole lines are `target`. False, the map unchanged, when
    // the step cannot be applied piecewise.
    // With pTouched, a step that changed nothing outside the trees but the
    // map's texts says which topics it changed: those that took a line's
    // values and the parents whose children it replaced (topics it deleted
    // are reported as deleted by the map); pTouched is left empty and
    // *pKnown false for any other step.
    static bool Apply(CMapBase& map, const CMapHistory::Delta& delta, bool bForward,
                      const CMapTextLines& target, CMapSnapshotIndex& index,
                      std::vector<const CMapTreeNode*>* pTouched = nullptr, bool* pKnown = nullptr);
};
