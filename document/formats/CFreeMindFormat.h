// CFreeMindFormat: FreeMind .mm files, nested "node" elements under "map",
// texts in UTF-8.
#pragma once

#include "document/CMapXmlTree.h"
#include "document/formats/CMapFormat.h"
#include "document/formats/CTopicStock.h"

#include <map>
#include <memory>
#include <string>

class CImportedMap;
class CMapBase;
class CMapTreeNode;
class CTopicCodeTable;
class TiXmlElement;

class CFreeMindFormat : public CMapFormat {
public:
    explicit CFreeMindFormat(CMapBase& map);
    CFreeMindFormat();
    ~CFreeMindFormat() override;

    bool Parse(LPCSTR pszFileName) override;
    void Fill() override;
    // The topics and arrows, made into a map of its own while the central
    // topic's text and code wait for Fill. A file whose central node has no
    // "ID" is left to Fill: its arrows may name the codes the shown map's
    // roots kept.
    void FillApart() override;
    CMapBase* GetFilledApart() const override;
    FileStatus Write(LPCSTR pszFileName) override;

private:
    // The topics and arrows into the map, the parse then freed.
    void FillTopics();
    // The central topic's text and code, and the map's own texts emptied.
    void FillCentre();
    void SetRootCodes();
    void ReadFreeMindNodes(const CMapXmlTree::Element* pMap);
    // Adds the node as the parent's last child, after pPrevious (the parent's
    // last child, when the caller knows it), and returns the new topic.
    CMapTreeNode* ReadFreeMindNode(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent,
                                   CMapTreeNode* pPrevious);
    void ReadFreeMindArrowLinks(const CMapXmlTree::Element* pNode, const CTopicCodeTable& codes);
    CString NodeText(const CMapXmlTree::Element* pNode);
    std::string RichNodeText(const CMapXmlTree::Element* pNode) const;
    void WriteFreeMindNodes(TiXmlElement* pMap);

    // The parsed file and its "map" element, kept from Parse for Fill and
    // freed by it.
    CMapXmlTree m_tree;
    const CMapXmlTree::Element* m_pMapElement = nullptr;
    // The rich texts of the file being read, by where their element's name
    // begins in the parsed text.
    std::map<size_t, std::string> m_richTexts;
    // Topics made while the file is parsed, one for each "node" element,
    // and the rest while the map is filled.
    CTopicStock m_stock;
    // The file's "node" elements, the central one included.
    size_t m_nNodes = 0;
    // Whether a node read so far has an arrow to another.
    bool m_bArrowLinks = false;
    // The central node's text and "ID", read with the topics for FillCentre.
    bool m_bCentral = false;
    CString m_strCentralText;
    std::string m_strCentralCode;
    // What FillApart made, until Fill hands it over.
    std::unique_ptr<CImportedMap> m_pApart;
};
