// CMapFormat: one file form of a map, read into and written from the map
// through the map's public operations. The map keeps its entry points
// (ImportFreeMind, ExportMindManager...) as thin calls into these classes.
#pragma once

#include "document/FileStatus.h"
#include "framework/AfxTypes.h"

class CMapBase;

class CMapFormat {
public:
    explicit CMapFormat(CMapBase& map) : m_map(map) {}
    virtual ~CMapFormat() = default;
    CMapFormat(const CMapFormat&) = delete;
    CMapFormat& operator=(const CMapFormat&) = delete;

    // Fills a map that the caller has emptied; false, with nothing added,
    // when the file cannot be read or is not of this form.
    virtual bool Read(LPCSTR pszFileName) = 0;
    // Writes the whole map, or leaves the file as it was and says why not.
    virtual FileStatus Write(LPCSTR pszFileName) = 0;
    // Why the last Read failed.
    FileStatus GetReadFailure() const { return m_readFailure; }

protected:
    // Empties the map's own texts (MMemo, MTime, MAddr), which the
    // interchange files do not carry.
    void ClearMapTexts();

    CMapBase& m_map;
    FileStatus m_readFailure = FileStatus::ReadFailed;
};
