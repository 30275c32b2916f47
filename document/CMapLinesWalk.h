// CMapLinesWalk: a map's lines (CMapTextLines::OfMap) made a slice of
// topics at a time. The trees are walked first, right then left, and may
// stop between slices so that the window takes the user's messages; the
// parts outside the trees are made at the end. The map must not change
// while the walk stands between two slices: whoever starts one takes it to
// its end before anything edits the map.
#pragma once

#include "document/CMapTextLines.h"

#include <functional>
#include <vector>

class CMapBase;
class CMapSnapshotIndex;
class CMapTreeNode;

class CMapLinesWalk {
public:
    // A walk over the map as it stands now. bIndexed: each topic learns its
    // line, for the index Finish makes.
    CMapLinesWalk(CMapBase& map, CMapTextLines::Form form, bool bIndexed);
    CMapLinesWalk(const CMapLinesWalk&) = delete;
    CMapLinesWalk& operator=(const CMapLinesWalk&) = delete;

    // Writes the trees' lines on: true when both are written; false when
    // stop(), asked between slices of topics, said to stop (the next call
    // goes on from there). Without stop it runs to the end.
    bool Go(const std::function<bool()>& stop);
    // After Go returned true: the whole text, the parts outside the trees
    // made now; with pIndex (for a walk made bIndexed), the index is
    // started over for its tree lines.
    CMapTextLines Finish(CMapSnapshotIndex* pIndex);
    // The map's shape serial when the walk began: the trees it walks.
    unsigned long long GetShapeSerial() const { return m_nShapeSerial; }

private:
    CMapBase& m_map;
    CMapTextLines::Form m_form;
    bool m_bIndexed;
    unsigned long long m_nShapeSerial;
    int m_nTree = 0; // 0 the right tree, 1 the left, 2 both written
    CMapTextLines::BranchCursor m_cursor;
    CMapTextLines::Lines m_lines[2];
    std::vector<CMapTreeNode*> m_topics[2]; // each line's topic, when indexed
    bool m_bCustomMarkers = false;
};
