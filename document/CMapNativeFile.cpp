#include "document/CMapNativeFile.h"

#include "document/CMapXmlReader.h"
#include "document/formats/CTopicStock.h"

const CMapXmlTree::Element* CMapNativeFile::Parse(std::string text, CMapXmlTree& tree)
{
    if (!tree.Parse(std::move(text)))
        return nullptr;
    const CMapXmlTree::Element* map = tree.FindMapElement();
    return map != nullptr && CMapXmlReader::WithinDepthLimit(map) ? map : nullptr;
}

bool CMapNativeFile::ParseFile(const char* pText, size_t nLength, CMapXmlTree& tree)
{
    return tree.ParseCopy(pText, nLength, {"XBin", "ImageBin"}, CMapXmlReader::NodeDefaults());
}

namespace {

const size_t STOCKED_TOPICS_LEAST = 4096;

} // namespace

void CMapNativeFile::Build(CMapBase& map, const CMapXmlTree::Element* pMap)
{
    CMapXmlReader reader(map, true);
    reader.ReadMapTexts(pMap);
    // Made once the parse has given its room back, so that the topics do
    // not stand beside the whole parse.
    // A small map's topics cost less than starting the thread.
    CTopicStock stock;
    const size_t count = CMapXmlReader::CountTreeTopics(pMap);
    if (count >= STOCKED_TOPICS_LEAST) {
        stock.Start(count);
        reader.SetTopicStock(&stock);
    }
    const bool roots = reader.ReadRoots(pMap);
    // The floating topics and pictures are made after the trees' topics,
    // in the file's order, and the stock's ahead of them.
    stock.Finish();
    reader.SetTopicStock(nullptr);
    if (!roots)
        return;
    if (reader.ReadLinkSet(pMap) && reader.ReadCurvSet(pMap) && reader.ReadFloatSet(pMap) &&
        reader.ReadFileImageSet(pMap))
        reader.ReadDigests(pMap);
    reader.ResolveFloatingEnds();
}
