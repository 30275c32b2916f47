/*
 * Builds a map's line text a slice of topics at a time. Go keeps its tree and cursor between
 * calls, so a call that stopped goes on where it left off: the right tree first, then the left.
 * Finish adds the parts outside the trees and moves the lines, and for an indexed walk their
 * topics, into the text and the index.
 */
#include "document/CMapLinesWalk.h"

#include "document/CMapBase.h"
#include "document/CMapSnapshotIndex.h"

namespace {

// Maps the walk's tree number, 0 right and 1 left, to the text's section.
const int TREE_SECTIONS[2] = {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE};
// Topics of the trees start at this depth, inside "Map" and "NodeSet".
const int TREE_DEPTH = 2;

} // namespace

CMapLinesWalk::CMapLinesWalk(CMapBase& map, CMapTextLines::Form form, bool bIndexed)
    : m_map(map), m_form(form), m_bIndexed(bIndexed), m_nShapeSerial(map.GetShapeSerial()),
      m_cursor(map.GetRightRoot(), CMapNode::SIDE_RIGHT, TREE_DEPTH)
{
}

bool CMapLinesWalk::Go(const std::function<bool()>& stop)
{
    for (; m_nTree < 2; ++m_nTree) {
        // A stop returns before m_nTree moves on, so the next call goes on in the same tree from
        // m_cursor.
        if (!CMapTextLines::WriteBranch(m_map, m_cursor, m_form, true, m_lines[m_nTree],
                                        m_bIndexed ? &m_topics[m_nTree] : nullptr, 0, stop))
            return false;
        m_bCustomMarkers = m_bCustomMarkers || m_cursor.bCustomMarkers;
        // The cursor moves to the left root only after the right tree; after the left, m_nTree
        // reaches 2 and a later Go returns true at once.
        if (m_nTree == 0)
            m_cursor = CMapTextLines::BranchCursor(m_map.GetLeftRoot(), CMapNode::SIDE_LEFT, TREE_DEPTH);
    }
    return true;
}

CMapTextLines CMapLinesWalk::Finish(CMapSnapshotIndex* pIndex)
{
    CMapTextLines text = CMapTextLines::OutsideTrees(m_map, m_form);
    for (int tree = 0; tree < 2; ++tree) {
        // Grown line by line, the lists would keep up to twice their room.
        m_lines[tree].shrink_to_fit();
        m_topics[tree].shrink_to_fit();
        text[TREE_SECTIONS[tree]] = std::move(m_lines[tree]);
    }
    text.SetCustomMarkers(m_bCustomMarkers);
    if (pIndex != nullptr) {
        // The index is started for the serial the walk began at, which holds because the map must
        // not change during the walk.
        pIndex->Start(m_nShapeSerial);
        for (int tree = 0; tree < 2; ++tree)
            pIndex->SetLines(TREE_SECTIONS[tree], std::move(m_topics[tree]));
        pIndex->NoteCustomMarkers(m_bCustomMarkers);
    }
    return text;
}
