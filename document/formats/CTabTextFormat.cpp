// Tab text: a topic per line, a leading TAB per level. The first line of
// the outline is the central topic; the lines indented below it are its
// branches, and every later line as little indented as it is a first-level
// topic of its own, with the lines indented below it as its branch. Empty
// lines and lines that begin with "#" are skipped, so the program's own
// export (which begins with a line end) reads back as it was written.
#include "document/formats/CTabTextFormat.h"

#include "document/CMapBase.h"
#include "document/CTextFileReader.h"
#include "document/ImportLimits.h"
#include "document/SafeFile.h"

#include <algorithm>

bool CTabTextFormat::Read(LPCSTR pszFileName)
{
    m_readFailure = MapFileSizeStatus(pszFileName);
    if (m_readFailure != FileStatus::Ok)
        return false;
    m_readFailure = FileStatus::ReadFailed;
    CTextFileReader reader(pszFileName);
    if (!reader.IsOpen())
        return false;
    reader.TakeUnmarkedUtf8();
    CString line, central;
    CStringArray texts;
    CArray<int> depths;
    bool haveCentral = false;
    bool underCentral = true; // no first-level line has come yet
    int base = 0;             // the TABs of the central line
    while (reader.ReadLine(line)) {
        const int tabs = static_cast<int>(std::min(line.str().find_first_not_of('\t'), line.str().size()));
        const CString text = line.Mid(tabs);
        if (CString(text).Trim().IsEmpty() || text[0] == '#')
            continue;
        if (!haveCentral) {
            central = text;
            base = tabs;
            haveCentral = true;
            continue;
        }
        if (tabs <= base)
            underCentral = false;
        // Below the central line one TAB more than it is the first level.
        texts.Add(text);
        depths.Add(std::max(tabs - base - (underCentral ? 1 : 0), 0));
    }
    m_map.SetCentralText(central);
    m_map.SelectTopic(m_map.GetRightRoot());
    m_map.InsertOutlineEntries(texts, depths);
    return true;
}

FileStatus CTabTextFormat::Write(LPCSTR pszFileName)
{
    m_map.SetOutlineBuffer(CString());
    m_map.AppendOutlineText(m_map.GetRightRoot(), 0);
    m_map.AppendOutlineText(m_map.GetLeftRoot(), 0);
    return WriteWholeFile(pszFileName, m_map.GetOutlineBuffer().GetString(),
                          m_map.GetOutlineBuffer().GetLength());
}
