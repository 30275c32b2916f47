#include "document/CMapXmlDocument.h"

#include <cstring>

bool CMapXmlDocument::LoadFromString(const char* pszText, TiXmlEncoding encoding)
{
    Clear();
    ClearError();
    location.row = location.col = -1;
    if (pszText == nullptr || *pszText == '\0') {
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const size_t length = strlen(pszText);
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (pszText[i] != '\r') {
            text += pszText[i];
            continue;
        }
        text += '\n';
        if (pszText[i + 1] == '\n')
            ++i;
    }
    Parse(text.c_str(), nullptr, encoding);
    return !Error();
}

void CMapXmlDocument::AppendDeclaration()
{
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
