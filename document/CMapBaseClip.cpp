// Topic clips: a copied topic (alone) or branch as a small document of the
// map's XML dialect, kept in m_strClipXml. Codes are left empty, so every
// paste gives its topics new codes; pasted topics take the side of the topic
// they are pasted under.
#include "document/CMapBase.h"

#include "document/CMapXmlDocument.h"
#include "document/MapXmlAttributes.h"

bool CMapBase::CopyTopic(CMapTreeNode* pTopic)
{
    WriteTopicClip(pTopic);
    return true;
}

bool CMapBase::CopyBranch(CMapTreeNode* pTopic)
{
    WriteBranchClip(pTopic);
    return true;
}

void CMapBase::WriteTopicClip(const CMapTreeNode* pTopic)
{
    CMapXmlDocument document;
    document.AppendDeclaration();
    TiXmlElement* map = document.AppendMapElement();
    map->SetAttribute("State", m_nState);
    auto* nodes = new TiXmlElement("NodeSet");
    map->LinkEndChild(nodes);
    nodes->LinkEndChild(NewNodeElement(*pTopic, pTopic->m_nSide, NodeForm::Clip));
    m_strClipXml = CString(document.PrintToString("\t", "\n"));
}

void CMapBase::WriteBranchClip(CMapTreeNode* pTopic)
{
    CMapXmlDocument document;
    document.AppendDeclaration();
    TiXmlElement* map = document.AppendMapElement();
    SetMapAttributes(map);
    auto* nodes = new TiXmlElement("NodeSet");
    map->LinkEndChild(nodes);
    AppendBranchNodes(nodes, pTopic, pTopic->m_nSide, NodeForm::Clip);
    m_strClipXml = CString(document.PrintToString("\t", "\n"));
}

bool CMapBase::PasteClip(const CString& strText)
{
    CMapXmlDocument document;
    if (!document.LoadFromString(strText))
        return false;
    const TiXmlElement* map = document.FindMapElement();
    if (map == nullptr)
        return false;
    // A topic clip carries none of the map's texts: the map keeps its own.
    if (HasAttribute(map, "MTime"))
        m_strMTime = ReadText(map, "MTime");
    if (HasAttribute(map, "MAddr"))
        m_strMAddr = ReadText(map, "MAddr");
    if (HasAttribute(map, "MMemo"))
        m_strMMemo = ReadText(map, "MMemo");
    ReadClipContent(map);
    InvalidateMap();
    return true;
}

void CMapBase::ReadClipContent(const TiXmlElement* pMap)
{
    const TiXmlElement* nodes = pMap->FirstChildElement("NodeSet");
    if (nodes == nullptr)
        return;
    for (const TiXmlElement* e = nodes->FirstChildElement("Node"); e != nullptr;
         e = e->NextSiblingElement("Node"))
        ReadClipNode(e, m_pSelectedTopic);
}

void CMapBase::ReadClipNode(const TiXmlElement* pNode, CMapTreeNode* pTarget)
{
    if (pTarget == nullptr) {
        FillRoot(pNode, false);
        return;
    }
    CMapTreeNode* topic = AppendChild(pTarget, ReadText(pNode, "Name"), 0, FALSE);
    ReadNodeAttributes(pNode, topic, false);
    for (const TiXmlElement* e = pNode->FirstChildElement("Node"); e != nullptr;
         e = e->NextSiblingElement("Node"))
        ReadClipNode(e, topic);
}
