#include "document/CMapNativeFile.h"

#include "document/CMapXmlDocument.h"
#include "document/CMapXmlReader.h"

const TiXmlElement* CMapNativeFile::Parse(const std::string& text, CMapXmlDocument& document)
{
    if (!document.LoadFromString(text.c_str()))
        return nullptr;
    const TiXmlElement* map = document.FindMapElement();
    return map != nullptr && CMapXmlReader::WithinDepthLimit(map) ? map : nullptr;
}

void CMapNativeFile::Build(CMapBase& map, const TiXmlElement* pMap)
{
    CMapXmlReader reader(map, true);
    reader.ReadMapTexts(pMap);
    if (!reader.ReadRoots(pMap))
        return;
    if (reader.ReadLinkSet(pMap) && reader.ReadCurvSet(pMap) && reader.ReadFloatSet(pMap) &&
        reader.ReadFileImageSet(pMap))
        reader.ReadDigests(pMap);
    reader.ResolveFloatingEnds();
}
