// CMapNativeFile: the native map file. The whole map as one XML text in
// GB2312, each element on a line of its own, indented by four blanks, lines
// ended by CR LF; pictures carry the bytes of their files as hex, and the
// pane texts and custom marker images travel with the map.
#pragma once

#include "document/CMapTextLines.h"
#include "document/CMapXmlReader.h"
#include "document/CMapXmlTree.h"
#include "document/FileStatus.h"
#include "framework/CString.h"

#include <cstddef>
#include <string>

class CMapBase;
class CMapXmlTree;
class CTopicStock;

class CMapNativeFile {
public:
    static CMapTextLines Lines(CMapBase& map) { return CMapTextLines::OfMap(map, CMapTextLines::Form::File); }
    static std::string Text(CMapBase& map) { return Lines(map).FileText(); }
    // Parses a file's text, which the tree takes over; the "Map" element, or
    // null when the text does not parse, has no "Map" or nests topics deeper
    // than the depth limit.
    static const CMapXmlTree::Element* Parse(std::string text, CMapXmlTree& tree);
    // Parses a file's text, which stays the caller's, into the tree; the
    // pictures' and marker images' hex is decoded straight from it into
    // their buffers, never copied as text, and the topics' attributes at
    // their defaults may be left out. False when it does not parse.
    static bool ParseFile(const char* pText, size_t nLength, CMapXmlTree& tree);
    // Reads a native file (or a recovery file) into the tree, touching no
    // map: its "Map" element, or null with the status saying why
    // (unreadable, empty, too large, no map, cut short, nested too deep).
    // The file is closed again before it returns; the tree holds all it needs.
    // Given a stock, the parse may have the trees' topics made in it meanwhile,
    // for BuildBranches to take.
    static const CMapXmlTree::Element* Read(const CString& strPath, CMapXmlTree& tree, FileStatus& status,
                                            CTopicStock* pStock = nullptr);
    // Fills a map that ResetMap has just emptied. The empty tree topics are
    // made on a second thread while their values are read.
    static void Build(CMapBase& map, const CMapXmlTree::Element* pMap);
    // The same in two steps, the first of which may run on another thread
    // than the map's: the trees' topics built into a map of their own
    // (branches), the custom marker images kept in the list rather than
    // given to the installed store; false when the map has no "NodeSet".
    // The topics Read made in the stock are taken first.
    static bool BuildBranches(CMapBase& branches, const CMapXmlTree::Element* pMap,
                              CMapXmlReader::MarkerImages& images, CTopicStock* pStock = nullptr);
    // Then the map, just emptied by ResetMap, takes those branches and the
    // marker images over and reads the rest (bTrees: what BuildBranches
    // returned).
    static void BuildWithBranches(CMapBase& map, const CMapXmlTree::Element* pMap, CMapBase& branches,
                                  bool bTrees, const CMapXmlReader::MarkerImages& images);
};
