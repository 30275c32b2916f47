#include "document/CMapNativeFile.h"

#include "document/CMapXmlReader.h"

const CMapXmlTree::Element* CMapNativeFile::Parse(std::string text, CMapXmlTree& tree)
{
    if (!tree.Parse(std::move(text)))
        return nullptr;
    const CMapXmlTree::Element* map = tree.FindMapElement();
    return map != nullptr && CMapXmlReader::WithinDepthLimit(map) ? map : nullptr;
}

bool CMapNativeFile::ParseFile(const char* pText, size_t nLength, CMapXmlTree& tree)
{
    return tree.ParseCopy(pText, nLength, {"XBin", "ImageBin"});
}

void CMapNativeFile::Build(CMapBase& map, const CMapXmlTree::Element* pMap)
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
