// CRecentFileList: the most recently used files, newest first, kept in the
// application's registry key (section, values named by the entry format).
#pragma once

#include "framework/CString.h"

#include <vector>

class CRecentFileList {
public:
    // nStart: the command id of the first entry; lpszEntryFormat like "File%d" (numbered from 1).
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // An entry; empty for a free place.
    CString& operator[](int nIndex) { return m_arrNames[static_cast<size_t>(nIndex)]; }
    // Puts the file first (moving it up when it is already listed; names compare without case).
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

protected:
    std::vector<CString> m_arrNames;
};
