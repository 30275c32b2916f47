// The map's entry points into its interchange formats, each a class of its
// own (document/formats/): the reader fills the map, then the change is
// reported; the writer's status is recorded.
#include "document/CMapBase.h"

#include "document/formats/CFreeMindFormat.h"
#include "document/formats/CMindManagerFormat.h"
#include "document/formats/CMpxFormat.h"
#include "document/formats/CTabTextFormat.h"

bool CMapBase::ImportFrom(CMapFormat&& format, LPCSTR pszFileName)
{
    if (!ParseImportFile(format, pszFileName))
        return false;
    BuildImport(format);
    return true;
}

bool CMapBase::ParseImportFile(CMapFormat& format, LPCSTR pszFileName)
{
    if (format.Parse(pszFileName))
        return true;
    Report(format.GetReadFailure());
    return false;
}

void CMapBase::BuildImport(CMapFormat& format)
{
    m_nJumpedEntries = m_nFlattenedEntries = 0;
    format.Fill();
    // Entries moved to other levels than the file gave them are read, and
    // the user is told.
    Report(m_nJumpedEntries + m_nFlattenedEntries > 0 ? FileStatus::LevelsRepaired : FileStatus::Ok);
    InvalidateMap();
}

bool CMapBase::ExportTo(CMapFormat&& format, LPCSTR pszFileName)
{
    return Report(format.Write(pszFileName));
}

bool CMapBase::ImportFreeMind(LPCSTR pszFileName)
{
    return ImportFrom(CFreeMindFormat(*this), pszFileName);
}

bool CMapBase::ExportFreeMind(LPCSTR pszFileName)
{
    return ExportTo(CFreeMindFormat(*this), pszFileName);
}

bool CMapBase::ImportMindManager(LPCSTR pszFileName)
{
    return ImportFrom(CMindManagerFormat(*this), pszFileName);
}

bool CMapBase::ExportMindManager(LPCSTR pszFileName)
{
    return ExportTo(CMindManagerFormat(*this), pszFileName);
}

bool CMapBase::ImportMpx(LPCSTR pszFileName)
{
    return ImportFrom(CMpxFormat(*this), pszFileName);
}

bool CMapBase::ExportMpx(LPCSTR pszFileName)
{
    return ExportTo(CMpxFormat(*this), pszFileName);
}

bool CMapBase::ImportTabText(LPCSTR pszFileName)
{
    return ImportFrom(CTabTextFormat(*this), pszFileName);
}

bool CMapBase::ExportText(LPCSTR pszFileName)
{
    return ExportTo(CTabTextFormat(*this), pszFileName);
}
