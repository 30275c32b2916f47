// CMapNativeFile: the native map file. The whole map as one XML text in
// GB2312, each element on a line of its own, indented by four blanks, lines
// ended by CR LF; pictures carry the bytes of their files as hex, and the
// pane texts and custom marker images travel with the map.
#pragma once

#include "document/CMapTextLines.h"

#include <string>

class CMapBase;
class CMapXmlDocument;
class TiXmlElement;

class CMapNativeFile {
public:
    static CMapTextLines Lines(CMapBase& map) { return CMapTextLines::OfMap(map, CMapTextLines::Form::File); }
    static std::string Text(CMapBase& map) { return Lines(map).FileText(); }
    // Parses a file's text; the "Map" element, or null when the text does
    // not parse, has no "Map" or nests topics deeper than the depth limit.
    static const TiXmlElement* Parse(const std::string& text, CMapXmlDocument& document);
    // Fills a map that ResetMap has just emptied.
    static void Build(CMapBase& map, const TiXmlElement* pMap);
};
