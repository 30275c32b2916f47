// The map's entry points into the interchange formats that are classes of
// their own (document/formats/): the reader fills the map, then the change
// is reported; the writer's status is recorded.
#include "document/CMapBase.h"

#include "document/formats/CFreeMindFormat.h"
#include "document/formats/CMindManagerFormat.h"
#include "document/formats/CMpxFormat.h"
#include "document/formats/CTabTextFormat.h"

bool CMapBase::ImportFreeMind(LPCSTR pszFileName)
{
    if (!CFreeMindFormat(*this).Read(pszFileName))
        return false;
    InvalidateMap();
    return true;
}

bool CMapBase::ExportFreeMind(LPCSTR pszFileName)
{
    return Report(CFreeMindFormat(*this).Write(pszFileName));
}

bool CMapBase::ImportMindManager(LPCSTR pszFileName)
{
    if (!CMindManagerFormat(*this).Read(pszFileName))
        return false;
    InvalidateMap();
    return true;
}

bool CMapBase::ExportMindManager(LPCSTR pszFileName)
{
    return Report(CMindManagerFormat(*this).Write(pszFileName));
}

bool CMapBase::ImportMpx(LPCSTR pszFileName)
{
    return CMpxFormat(*this).Read(pszFileName);
}

bool CMapBase::ExportMpx(LPCSTR pszFileName)
{
    return Report(CMpxFormat(*this).Write(pszFileName));
}

bool CMapBase::ImportTabText(LPCSTR pszFileName)
{
    return CTabTextFormat(*this).Read(pszFileName);
}

bool CMapBase::ExportText(LPCSTR pszFileName)
{
    return Report(CTabTextFormat(*this).Write(pszFileName));
}
