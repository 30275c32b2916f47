// CFreeMindFormat: FreeMind .mm files, nested "node" elements under "map",
// texts in UTF-8.
#pragma once

#include "document/formats/CMapFormat.h"

class CMapTreeNode;
class CTopicCodeTable;
class TiXmlElement;

class CFreeMindFormat : public CMapFormat {
public:
    using CMapFormat::CMapFormat;

    bool Read(LPCSTR pszFileName) override;
    FileStatus Write(LPCSTR pszFileName) override;

    void ReadFreeMindNodes(const TiXmlElement* pMap);
    // Adds the node as the parent's last child, after pPrevious (the parent's
    // last child, when the caller knows it), and returns the new topic.
    CMapTreeNode* ReadFreeMindNode(const TiXmlElement* pNode, CMapTreeNode* pParent, CMapTreeNode* pPrevious);
    void ReadFreeMindArrowLinks(const TiXmlElement* pNode, const CTopicCodeTable& codes);
    void WriteFreeMindNodes(TiXmlElement* pMap);
};
