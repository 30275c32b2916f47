#include "document/CMapNativeFile.h"

#include "document/CMapXmlReader.h"
#include "document/CMappedFile.h"
#include "document/CRecoveryJournal.h"
#include "document/ImportLimits.h"
#include "document/formats/CTopicStock.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Whether a text that did not parse starts as a map file does (its "Map"
// element begun, not ended): a file cut short rather than another file.
bool BeginsMap(const char* pText, size_t nSize)
{
    const std::string_view head(pText, std::min<size_t>(nSize, 4096));
    return head.find("<Map") != std::string_view::npos &&
           head.find_first_not_of(" \t\r\n") == head.find('<') &&
           std::string_view(pText, nSize).find("</Map>") == std::string_view::npos;
}

} // namespace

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

const CMapXmlTree::Element* CMapNativeFile::Read(const CString& strPath, CMapXmlTree& tree,
                                                 FileStatus& status)
{
    bool parsed = false;
    bool started = false; // the text begins a map
    {
        // Read through a view of the file: its text is no memory of ours,
        // and the pictures' hex is decoded straight from it.
        CMappedFile file;
        status = file.Open(strPath, MaxMapFileBytes());
        if (status != FileStatus::Ok)
            return nullptr;
        const char* text = file.GetData();
        const size_t size = file.GetSize();
        if (size == 0) {
            status = FileStatus::EmptyFile;
            return nullptr;
        }
        // A recovery file is a map file followed by the journal of the
        // edits made after it, which a zero byte begins: the parse finds
        // the zero as it counts the marks, before it reads the markup (a
        // look of its own would read the whole view on one thread first).
        parsed = ParseFile(text, size, tree);
        if (tree.HeldZero())
            parsed = tree.Parse(CRecoveryJournal::Restore(std::string(text, size)));
        started = !parsed && BeginsMap(text, size);
    }
    const CMapXmlTree::Element* map = parsed ? tree.FindMapElement() : nullptr;
    if (map == nullptr) {
        status = tree.WasTooDeep() ? FileStatus::TooDeep
                 : started         ? FileStatus::CutShort
                                   : FileStatus::NotAMap;
        return nullptr;
    }
    // Topics nested deeper than any road of the program builds.
    if (!CMapXmlReader::WithinDepthLimit(map)) {
        status = FileStatus::TooDeep;
        return nullptr;
    }
    // The tree stays while the topics are built: only its values stay
    // with it (a tree read from the view without a copy holds no more).
    tree.Compact();
    status = FileStatus::Ok;
    return map;
}

namespace {

const size_t STOCKED_TOPICS_LEAST = 4096;

// The topics of the trees; false when the map has no "NodeSet", which ends
// the reading.
bool ReadTrees(CMapXmlReader& reader, const CMapXmlTree::Element* pMap)
{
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
    return roots;
}

// What follows the trees, once they are read.
void ReadSets(CMapXmlReader& reader, const CMapXmlTree::Element* pMap, bool bTrees)
{
    if (bTrees && reader.ReadLinkSet(pMap) && reader.ReadCurvSet(pMap) && reader.ReadFloatSet(pMap) &&
        reader.ReadFileImageSet(pMap))
        reader.ReadDigests(pMap);
    reader.ResolveFloatingEnds();
}

} // namespace

void CMapNativeFile::Build(CMapBase& map, const CMapXmlTree::Element* pMap)
{
    CMapXmlReader reader(map, true);
    reader.ReadMapTexts(pMap);
    ReadSets(reader, pMap, ReadTrees(reader, pMap));
}

bool CMapNativeFile::BuildBranches(CMapBase& branches, const CMapXmlTree::Element* pMap,
                                   CMapXmlReader::MarkerImages& images)
{
    CMapXmlReader reader(branches, true);
    reader.KeepMarkerImagesIn(&images);
    return ReadTrees(reader, pMap);
}

void CMapNativeFile::BuildWithBranches(CMapBase& map, const CMapXmlTree::Element* pMap, CMapBase& branches,
                                       bool bTrees, const CMapXmlReader::MarkerImages& images)
{
    CMapXmlReader::SetMarkerImages(images);
    map.TakeBranchesFrom(branches);
    // The marker images came with the branches.
    CMapXmlReader reader(map, false);
    reader.ReadMapTexts(pMap);
    reader.ReadRootValues(pMap);
    ReadSets(reader, pMap, bTrees);
}
