// CMapFormat: one file form of a map, read into and written from the map
// through the map's public operations. The map keeps its entry points
// (ImportFreeMind, ExportMindManager...) as thin calls into these classes.
#pragma once

#include "document/FileStatus.h"
#include "document/MapFileKind.h"
#include "framework/AfxTypes.h"
#include "framework/CArray.h"
#include "framework/CStringArray.h"

#include <cstddef>
#include <string>

class CMapBase;

class CMapFormat {
public:
    explicit CMapFormat(CMapBase& map) : m_pMap(&map) {}
    // A reader made before the map it is to fill: Parse needs no map, and
    // SetMap gives it one before Fill.
    CMapFormat() = default;
    virtual ~CMapFormat() = default;
    CMapFormat(const CMapFormat&) = delete;
    CMapFormat& operator=(const CMapFormat&) = delete;

    // A read comes in two steps, so that a file which does not read never
    // costs the map it was meant to replace. Parse reads and checks the
    // whole file and leaves the map as it is: false, GetReadFailure saying
    // why, when the file cannot be read or is not of this form. Fill then
    // builds what Parse kept into a map that the caller has emptied; it
    // cannot fail.
    virtual bool Parse(LPCSTR pszFileName) = 0;
    virtual void Fill() = 0;
    // Between the two, and on any thread: a reader that can does the bulk of
    // Fill's work into a map of its own that no window shows, which Fill
    // then hands over to its map; the map comes out as a Fill alone makes
    // it. Other readers leave all to Fill.
    virtual void FillApart() {}
    // The map FillApart filled, until Fill hands it over; null when none.
    virtual CMapBase* GetFilledApart() const { return nullptr; }
    // Both steps; false, with nothing added, when Parse fails.
    bool Read(LPCSTR pszFileName);
    // The map Fill fills and Write writes.
    void SetMap(CMapBase& map) { m_pMap = &map; }
    // Writes the whole map, or leaves the file as it was and says why not.
    virtual FileStatus Write(LPCSTR pszFileName) = 0;
    // Why the last Read failed.
    FileStatus GetReadFailure() const { return m_readFailure; }
    // The characters of the file's texts that the ANSI code page lacks, each
    // read as "?".
    size_t GetUnkeptCharacters() const { return m_nUnkeptCharacters; }

protected:
    // Why a file that Parse cannot take is refused, told from its bytes:
    // what opening it says (missing, locked, too large), EmptyFile, CutShort
    // when it begins as a file of the kind does, else NotAMap.
    static FileStatus RefusalOf(LPCSTR pszFileName, MapFileKind kind);
    static FileStatus RefusalOfText(const char* pText, size_t nSize, MapFileKind kind);

    // Empties the map's own texts (MMemo, MTime, MAddr), which the
    // interchange files do not carry.
    void ClearMapTexts();
    // Fills the map from an outline: the central text, then one text and
    // depth below the centre per topic, on the right.
    void FillOutline(const CString& strCentral, const CStringArray& texts, const CArray<int>& depths);

    // A text of the file in UTF-8 as the map keeps it, counting what it loses.
    CString TextFromUtf8(const std::string& text);

    CMapBase& Map() const { return *m_pMap; }

    CMapBase* m_pMap = nullptr;
    FileStatus m_readFailure = FileStatus::ReadFailed;
    size_t m_nUnkeptCharacters = 0;
};
