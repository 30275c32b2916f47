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
    return tree.ParseCopy(pText, nLength, {"XBin", "ImageBin"});
}

namespace {

// A small map's topics cost less than starting the thread.
const size_t STOCKED_TOPICS_LEAST = 4096;
// A topic as the program writes it takes about 250 bytes of the file, one
// written by hand no fewer than this: the topics made ahead stay fewer than
// the file's size over it, whatever the file holds.
const size_t BYTES_PER_STOCKED_TOPIC = 64;

} // namespace

bool CMapNativeFile::StartStock(CTopicStock& stock, const char* pText, size_t nLength)
{
    // Most of a large open's time is the first writes to the memory its
    // parse and its topics take: made beside the parse, the topics' writes
    // are no longer waited for.
    if (nLength < STOCKED_TOPICS_LEAST * 256)
        return false;
    stock.Start(pText, nLength, "<Node", nLength / BYTES_PER_STOCKED_TOPIC);
    return true;
}

void CMapNativeFile::Build(CMapBase& map, const CMapXmlTree::Element* pMap, CTopicStock* pStock)
{
    CMapXmlReader reader(map, true);
    reader.ReadMapTexts(pMap);
    CTopicStock ownStock;
    CTopicStock& stock = pStock != nullptr ? *pStock : ownStock;
    const size_t count = CMapXmlReader::CountTreeTopics(pMap);
    if (pStock != nullptr) {
        // "<Node" stands in the "NodeSet" and the roots' tags as well
        stock.Continue(count > stock.GetCount() ? count - stock.GetCount() : 0);
        reader.SetTopicStock(&stock);
    } else if (count >= STOCKED_TOPICS_LEAST) {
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
