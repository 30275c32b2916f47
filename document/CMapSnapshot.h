// CMapSnapshot: an undo snapshot, the map as text in memory in the native
// file's dialect, indented by TABs with LF line ends. Unlike the file, a
// snapshot carries no image bytes and no pane texts: pictures are named by
// their key in the map's picture archive (and by the slot they had), custom
// marker images stay in the frame. It carries the decorations, so undo and
// redo keep them.
#pragma once

#include "document/CMapTextLines.h"
#include "document/CMapXmlTree.h"

#include <string>

class CMapBase;

class CMapSnapshot {
public:
    // Names pictures new to the map's archive there.
    static CMapTextLines Lines(CMapBase& map)
    {
        return CMapTextLines::OfMap(map, CMapTextLines::Form::Snapshot);
    }
    // The "Map" element of a snapshot's text, or null when it does not parse,
    // has no "Map" or nests topics deeper than the depth limit.
    static const CMapXmlTree::Element* Parse(std::string text, CMapXmlTree& tree);
    // Fills a map that ResetMap has just emptied.
    static void Build(CMapBase& map, const CMapXmlTree::Element* pMap);
};
