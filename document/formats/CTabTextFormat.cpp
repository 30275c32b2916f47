// Tab text: a topic per line, a leading TAB per level. The first line of
// the outline is the central topic; the lines indented below it are its
// branches, and every later line as little indented as it is a first-level
// topic of its own, with the lines indented below it as its branch. Empty
// lines and lines that begin with "#" are skipped, so the program's own
// export (which begins with a line end) reads back as it was written.
#include "document/formats/CTabTextFormat.h"

#include "document/CMapBase.h"
#include "document/CMappedFile.h"
#include "document/CTextFileReader.h"
#include "document/ImportLimits.h"
#include "document/SafeFile.h"

#include <algorithm>
#include <string_view>

namespace {

// Ok for a file that reads as text: NotAMap for a map of a form the program
// reads otherwise, or for bytes that no text file holds (control characters
// other than tabs and line breaks, outside UTF-16); else why it cannot be
// opened, or EmptyFile.
FileStatus TextFileStatus(LPCSTR pszFileName)
{
    CMappedFile file;
    const FileStatus status = file.Open(pszFileName, MaxMapFileBytes());
    if (status != FileStatus::Ok)
        return status;
    if (file.GetSize() == 0)
        return FileStatus::EmptyFile;
    const std::string_view head(file.GetData(), std::min<size_t>(file.GetSize(), 4096));
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF")
        return FileStatus::Ok;
    switch (KindOfMapText(file.GetData(), file.GetSize())) {
    case MapFileKind::Native:
    case MapFileKind::FreeMind:
    case MapFileKind::MindManager:
    case MapFileKind::Mpx:
        return FileStatus::NotAMap;
    default:
        break;
    }
    const bool bControls = std::any_of(head.begin(), head.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
    });
    return bControls ? FileStatus::NotAMap : FileStatus::Ok;
}

} // namespace

bool CTabTextFormat::Parse(LPCSTR pszFileName)
{
    m_readFailure = TextFileStatus(pszFileName);
    if (m_readFailure != FileStatus::Ok)
        return false;
    m_readFailure = FileStatus::ReadFailed;
    CTextFileReader reader(pszFileName);
    if (!reader.IsOpen())
        return false;
    reader.TakeUnmarkedUtf8();
    CString line;
    bool haveCentral = false;
    bool underCentral = true; // no first-level line has come yet
    int base = 0;             // the TABs of the central line
    for (size_t unkept = 0; reader.ReadLine(line); unkept = reader.GetUnkeptCharacters()) {
        const int tabs = static_cast<int>(std::min(line.str().find_first_not_of('\t'), line.str().size()));
        const CString text = line.Mid(tabs);
        if (CString(text).Trim().IsEmpty() || text[0] == '#')
            continue;
        // What the topics' texts lose, not what comments do.
        m_nUnkeptCharacters += reader.GetUnkeptCharacters() - unkept;
        if (!haveCentral) {
            m_strCentral = text;
            base = tabs;
            haveCentral = true;
            continue;
        }
        if (tabs <= base)
            underCentral = false;
        // Below the central line one TAB more than it is the first level.
        m_texts.Add(text);
        m_depths.Add(std::max(tabs - base - (underCentral ? 1 : 0), 0));
    }
    // Blank lines and comments only: no topic to read.
    if (!haveCentral) {
        m_readFailure = FileStatus::EmptyFile;
        return false;
    }
    return true;
}

void CTabTextFormat::Fill()
{
    FillOutline(m_strCentral, m_texts, m_depths);
}

FileStatus CTabTextFormat::Write(LPCSTR pszFileName)
{
    Map().SetOutlineBuffer(CString());
    Map().AppendOutlineText(Map().GetRightRoot(), 0);
    Map().AppendOutlineText(Map().GetLeftRoot(), 0);
    return WriteWholeFile(pszFileName, Map().GetOutlineBuffer().GetString(),
                          Map().GetOutlineBuffer().GetLength());
}
