// The native map file's entry points (CMapNativeFile writes and reads it).
#include "document/CMapBase.h"

#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"
#include "document/CMappedFile.h"
#include "document/CRecoveryJournal.h"
#include "document/SafeFile.h"
#include "framework/AfxMessageBox.h"

#include <cstring>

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
    CMapXmlTree tree;
    bool parsed = false;
    {
        // Read through a view of the file: its text is no memory of ours,
        // and the pictures' hex is decoded straight from it.
        CMappedFile file;
        if (Report(file.Open(strPath, MAX_MAP_FILE_BYTES))) {
            const char* text = file.GetData();
            const size_t size = file.GetSize();
            // A recovery file is a map file followed by the journal of the
            // edits made after it.
            if (size != 0 && memchr(text, '\0', size) != nullptr)
                parsed = tree.Parse(CRecoveryJournal::Restore(std::string(text, size)));
            else
                parsed = CMapNativeFile::ParseFile(text, size, tree);
        }
    }
    if (!parsed) {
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
