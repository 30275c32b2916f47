// CMindManagerFormat: MindManager .mmap files, a zip archive whose entry
// "Document.xml" holds the map in the vendor's "ap:" vocabulary.
#pragma once

#include "document/formats/CMapFormat.h"
#include "framework/CString.h"

#include <memory>

class CMapTreeNode;
class TiXmlDocument;
class TiXmlElement;

class CMindManagerFormat : public CMapFormat {
public:
    explicit CMindManagerFormat(CMapBase& map);
    CMindManagerFormat();
    ~CMindManagerFormat() override;

    bool Parse(LPCSTR pszFileName) override;
    void Fill() override;
    FileStatus Write(LPCSTR pszFileName) override;

    void ReadMindManagerMap(const TiXmlElement* pMap);
    void ReadMindManagerTopic(const TiXmlElement* pTopic, CMapTreeNode* pParent, int nFlag);
    void WriteMindManagerTopics(TiXmlElement* pMap);

private:
    // The parsed document and its "ap:Map" element, kept from Parse for Fill.
    std::unique_ptr<TiXmlDocument> m_pDocument;
    const TiXmlElement* m_pMapElement = nullptr;
    // Adds the topic element and its following siblings as floating topics.
    void AddFloatingTopics(const TiXmlElement* pFirst);
    int m_nFloatingPlaced = 0; // floating topics added so far

    // The "PlainText" of a topic's "ap:Text", or the default when it has none.
    CString MindManagerText(const TiXmlElement* pTopic, LPCSTR pszDefault);
};
