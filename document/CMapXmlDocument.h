// CMapXmlDocument: the TinyXML document that the map's own XML formats (the
// native file, undo snapshots, topic clips) are built in and parsed into. It
// adds what the installed TinyXML lacks: parsing a text held in memory with
// the line-end rules of TinyXML's file loader, and printing into memory with
// a chosen indent and line break.
#pragma once

#include <tinyxml.h>

#include <string>

class CMapXmlDocument : public TiXmlDocument {
public:
    // Clears the document and parses the text. CR LF and a lone CR read as LF,
    // as when TinyXML loads a file. An empty (or null) text fails with
    // TIXML_ERROR_DOCUMENT_EMPTY, a text nested too deeply for the parser
    // with TIXML_ERROR; otherwise the error id and text are TinyXML's. True
    // when the document records no error.
    bool LoadFromString(const char* pszText, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    // Appends the declaration every map document starts with: version 1.0,
    // encoding GB2312, no standalone part. The GB2312 name makes TinyXML
    // pass the GBK bytes through unconverted when the text is read back.
    void AppendDeclaration();
    // Appends the root element "Map" and returns it.
    TiXmlElement* AppendMapElement();
    // The first top-level element named "Map", or null.
    const TiXmlElement* FindMapElement() const;

    // The whole document as TinyXML prints it, each nesting level indented by
    // the indent and every line (the last one too) ended by the line break.
    std::string PrintToString(const char* pszIndent, const char* pszLineBreak) const;
};
