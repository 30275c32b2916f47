/*
 * Supplies the shared steps of the map file formats: telling why a refused file was refused,
 * running Parse then Fill, emptying the map's own texts, filling from an outline, and turning
 * UTF-8 texts into the map's code page.
 */
#include "document/formats/CMapFormat.h"

#include "document/CMapBase.h"
#include "document/CMappedFile.h"
#include "document/ImportLimits.h"
#include "document/XmlText.h"

FileStatus CMapFormat::RefusalOf(LPCSTR pszFileName, MapFileKind kind)
{
    CMappedFile file;
    // A failure to open, such as a missing, locked or too large file, is passed on as it is.
    const FileStatus status = file.Open(pszFileName, MaxMapFileBytes());
    return status != FileStatus::Ok ? status : RefusalOfText(file.GetData(), file.GetSize(), kind);
}

FileStatus CMapFormat::RefusalOfText(const char* pText, size_t nSize, MapFileKind kind)
{
    if (nSize == 0)
        return FileStatus::EmptyFile;
    // A non-empty file that looks like the expected kind but did not parse is taken as cut short.
    return KindOfMapText(pText, nSize) == kind ? FileStatus::CutShort : FileStatus::NotAMap;
}

void CMapFormat::ClearMapTexts()
{
    Map().SetMMemo(CString());
    Map().SetMTime(CString());
    Map().SetMAddr(CString());
}

bool CMapFormat::Read(LPCSTR pszFileName)
{
    if (!Parse(pszFileName))
        return false;
    Fill();
    return true;
}

void CMapFormat::FillOutline(const CString& strCentral, const CStringArray& texts, const CArray<int>& depths)
{
    Map().SetCentralText(strCentral);
    Map().SelectTopic(Map().GetRightRoot());
    Map().InsertOutlineEntries(texts, depths);
}

CString CMapFormat::TextFromUtf8(const std::string& text)
{
    // Adds each lost character to the running count, which is never reset here, so the count
    // covers every text of the read.
    return Utf8ToAnsi(Map().GetCodec(), text, &m_nUnkeptCharacters);
}
