// The native map file's entry points (CMapNativeFile writes and reads it).
#include "document/CMapBase.h"

#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"
#include "document/CMappedFile.h"
#include "document/CRecoveryJournal.h"
#include "document/ImportLimits.h"
#include "document/SafeFile.h"

#include <algorithm>
#include <cstring>
#include <string>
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

bool CMapBase::SaveMapFile(const CString& strPath)
{
    const std::string text = PrintMapFile();
    return Report(WriteWholeFile(strPath, text.data(), text.size()));
}

std::string CMapBase::PrintMapFile()
{
    return CMapNativeFile::Text(*this);
}

bool CMapBase::LoadMapFile(const CString& strPath, CString* pSavedAs)
{
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = ReadMapFile(strPath, tree);
    if (map == nullptr)
        return false;
    if (pSavedAs != nullptr)
        *pSavedAs = CRecoveryJournal::SavedAsOf(*map);
    BuildMapFrom(map);
    return true;
}

const CMapXmlTree::Element* CMapBase::ReadMapFile(const CString& strPath, CMapXmlTree& tree)
{
    bool parsed = false;
    bool started = false; // the text begins a map
    {
        // Read through a view of the file: its text is no memory of ours,
        // and the pictures' hex is decoded straight from it.
        CMappedFile file;
        if (!Report(file.Open(strPath, MaxMapFileBytes())))
            return nullptr;
        const char* text = file.GetData();
        const size_t size = file.GetSize();
        if (size == 0) {
            Report(FileStatus::EmptyFile);
            return nullptr;
        }
        // A recovery file is a map file followed by the journal of the
        // edits made after it.
        if (memchr(text, '\0', size) != nullptr)
            parsed = tree.Parse(CRecoveryJournal::Restore(std::string(text, size)));
        else
            parsed = CMapNativeFile::ParseFile(text, size, tree);
        started = !parsed && BeginsMap(text, size);
    }
    const CMapXmlTree::Element* map = parsed ? tree.FindMapElement() : nullptr;
    if (map == nullptr) {
        Report(tree.WasTooDeep() ? FileStatus::TooDeep
               : started         ? FileStatus::CutShort
                                 : FileStatus::NotAMap);
        return nullptr;
    }
    // Topics nested deeper than any road of the program builds.
    if (!CMapXmlReader::WithinDepthLimit(map)) {
        Report(FileStatus::TooDeep);
        return nullptr;
    }
    // The tree stays while the topics are built: only its values stay
    // with it (a tree read from the view without a copy holds no more).
    tree.Compact();
    Report(FileStatus::Ok);
    return map;
}

void CMapBase::BuildMapFrom(const CMapXmlTree::Element* pMap)
{
    CMapNativeFile::Build(*this, pMap);
    if (m_pictureBudget.TakeRefused())
        Report(FileStatus::PicturesOverBudget);
    InvalidateMap();
}
