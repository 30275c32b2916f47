// The native map file's entry points (CMapNativeFile writes and reads it).
#include "document/CMapBase.h"

#include "document/CMapBranches.h"
#include "document/CMapNativeFile.h"
#include "document/CRecoveryJournal.h"
#include "document/SafeFile.h"

#include <string>

bool CMapBase::SaveMapFile(const CString& strPath)
{
    // The whole file is printed into memory first and written in one call; Report turns the write
    // status into the result.
    const std::string text = PrintMapFile();
    return Report(WriteWholeFile(strPath, text.data(), text.size()));
}

std::string CMapBase::PrintMapFile()
{
    return CMapNativeFile::Text(*this);
}

bool CMapBase::LoadMapFile(const CString& strPath, CString* pSavedAs)
{
    // The tree owns the parsed elements that map points into, so it has to live until BuildMapFrom
    // has run.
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
    // The status is reported whether the read succeeds or not; a failed read returns null.
    FileStatus status = FileStatus::Ok;
    const CMapXmlTree::Element* map = CMapNativeFile::Read(strPath, tree, status);
    Report(status);
    return map;
}

void CMapBase::BuildMapFrom(const CMapXmlTree::Element* pMap, CMapBranches* pBranches)
{
    // The prepared branches are used only when they were made from this same element; for any
    // other element the map is built from the element alone.
    if (pBranches != nullptr && pBranches->GetMapElement() == pMap)
        CMapNativeFile::BuildWithBranches(*this, pMap, *pBranches, pBranches->HasTrees(),
                                          pBranches->GetMarkerImages());
    else
        CMapNativeFile::Build(*this, pMap);
    // The read may have been made apart from this map (CMapNativeFile::Read).
    Report(m_pictureBudget.TakeRefused() ? FileStatus::PicturesOverBudget : FileStatus::Ok);
    InvalidateMap();
}
