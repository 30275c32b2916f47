// The native map file's entry points (CMapNativeFile writes and reads it).
#include "document/CMapBase.h"

#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"
#include "document/CRecoveryJournal.h"
#include "document/SafeFile.h"
#include "framework/AfxMessageBox.h"

namespace {

// The largest native file read: pictures travel inside it as hex.
constexpr size_t MAX_MAP_FILE_BYTES = 512u * 1024 * 1024;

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

bool CMapBase::LoadMapFile(const CString& strPath)
{
    std::string text;
    CMapXmlTree tree;
    const bool bRead = Report(ReadWholeFile(strPath, MAX_MAP_FILE_BYTES, text));
    // A recovery file is a map file followed by the journal of the edits
    // made after it.
    if (bRead && text.find('\0') != std::string::npos)
        text = CRecoveryJournal::Restore(text);
    // The tree takes the text over: it is parsed where it stands.
    if (!bRead || !tree.Parse(std::move(text))) {
        AfxMessageBox(CString("Error for: ") + strPath, MB_OK);
        return false;
    }
    const CMapXmlTree::Element* map = tree.FindMapElement();
    if (map == nullptr)
        return false;
    // Topics nested deeper than any road of the program builds.
    if (!CMapXmlReader::WithinDepthLimit(map)) {
        Report(FileStatus::TooLarge);
        AfxMessageBox(CString("Error for: ") + strPath, MB_OK);
        return false;
    }
    CMapNativeFile::Build(*this, map);
    InvalidateMap();
    return true;
}
