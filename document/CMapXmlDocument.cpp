/*
 * Parses map XML held in memory and builds or prints it through TinyXML: a load clears the
 * document first, and printing runs a TiXmlPrinter over the whole tree into one string.
 */
#include "document/CMapXmlDocument.h"

#include "document/XmlText.h"

bool CMapXmlDocument::LoadFromString(const char* pszText, TiXmlEncoding encoding)
{
    Clear();
    ClearError();
    // No row or column from an earlier parse survives an empty or refused load.
    location.row = location.col = -1;
    if (pszText == nullptr || *pszText == '\0') {
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    if (ParseXmlText(*this, pszText, encoding))
        return true;
    // Refused before parsing (nested too deep for the recursive parser).
    if (!Error())
        SetError(TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
}

void CMapXmlDocument::AppendDeclaration()
{
    // LinkEndChild hands the node to the document, which deletes it with the tree.
    LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
}

TiXmlElement* CMapXmlDocument::AppendMapElement()
{
    auto* map = new TiXmlElement("Map");
    LinkEndChild(map);
    return map;
}

const TiXmlElement* CMapXmlDocument::FindMapElement() const
{
    return FirstChildElement("Map");
}

std::string CMapXmlDocument::PrintToString(const char* pszIndent, const char* pszLineBreak) const
{
    TiXmlPrinter printer;
    printer.SetIndent(pszIndent);
    printer.SetLineBreak(pszLineBreak);
    Accept(&printer);
    return printer.Str();
}
