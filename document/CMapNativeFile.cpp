#include "document/CMapNativeFile.h"

#include "document/CMapXmlReader.h"
#include "document/CMappedFile.h"
#include "document/CRecoveryJournal.h"
#include "document/ImportLimits.h"
#include "document/formats/CTopicStock.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

// A file of fewer bytes has too few topics to be worth a thread of their own
// while it is parsed.
const size_t STOCKED_BESIDE_LEAST = size_t{1} << 20;
// The room the stock takes for the topics a file can hold: a topic's start
// tag as the program writes it is longer (the reader makes any topics past
// the room itself).
const size_t BYTES_PER_MADE_TOPIC = 64;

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
                                                 FileStatus& status, CTopicStock* pStock)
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
        // The trees' topics are made on a thread of their own beside a
        // parse whose pieces, with the window thread and that one, leave a
        // processor free (for the Wine and X servers the frame's making
        // calls), until the file closes, and taken by the trees after it
        // (BuildBranches). Beside a parse that takes more they would only
        // slow it, and the frame made meanwhile.
        const CTopicStock::FinishOnLeave finish(pStock);
        if (pStock != nullptr && size >= STOCKED_BESIDE_LEAST &&
            tree.PiecesFor(size) + 2 < std::thread::hardware_concurrency())
            pStock->Start(text, size, "<Node", size / BYTES_PER_MADE_TOPIC);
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
// the reading. The topics a stock made beside the parse are taken first.
bool ReadTrees(CMapXmlReader& reader, const CMapXmlTree::Element* pMap, CTopicStock* pMadeBeside)
{
    // Otherwise made once the parse has given its room back, so that the
    // topics do not stand beside the whole parse.
    // A small map's topics cost less than starting the thread.
    CTopicStock own;
    CTopicStock* stock = nullptr;
    const size_t count = CMapXmlReader::CountTreeTopics(pMap);
    if (pMadeBeside != nullptr && pMadeBeside->GetCount() > 0) {
        stock = pMadeBeside;
        stock->Continue(count > stock->GetCount() ? count - stock->GetCount() : 0);
    } else if (count >= STOCKED_TOPICS_LEAST) {
        stock = &own;
        stock->Start(count);
    }
    reader.SetTopicStock(stock);
    const bool roots = reader.ReadRoots(pMap);
    // The floating topics and pictures are made after the trees' topics,
    // in the file's order, and the stock's ahead of them.
    if (stock != nullptr)
        stock->Finish();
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
    ReadSets(reader, pMap, ReadTrees(reader, pMap, nullptr));
}

bool CMapNativeFile::BuildBranches(CMapBase& branches, const CMapXmlTree::Element* pMap,
                                   CMapXmlReader::MarkerImages& images, CTopicStock* pStock)
{
    CMapXmlReader reader(branches, true);
    reader.KeepMarkerImagesIn(&images);
    return ReadTrees(reader, pMap, pStock);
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
