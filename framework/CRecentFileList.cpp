/*
 * Keeps a fixed number of name slots: Add rotates a name to the front, Remove closes a gap with an
 * empty slot at the end, and the profile holds one value per slot.
 */
#include "framework/CRecentFileList.h"

#include "framework/CWinApp.h"

// A negative or zero size leaves no slots, and Add then does nothing.
CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_arrNames(static_cast<size_t>(nSize > 0 ? nSize : 0))
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (m_arrNames.empty() || lpszPathName == nullptr || *lpszPathName == '\0')
        return;
    char full[MAX_PATH];
    // 0 means failure and a value at least the buffer size means too long a path; either way the
    // name is kept as given.
    DWORD nLen = ::GetFullPathNameA(lpszPathName, sizeof(full), full, nullptr);
    CString strName = nLen > 0 && nLen < sizeof(full) ? CString(full) : CString(lpszPathName);
    // Move everything above the old place of the name (or above the last one) down by one.
    size_t nOld = m_arrNames.size() - 1;
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        if (m_arrNames[i].CompareNoCase(strName) == 0) {
            nOld = i;
            break;
        }
    }
    // Example with four slots A,B,C,D: adding C finds it at 2 and gives C,A,B,D; adding a new E
    // shifts from 3 and gives E,A,B,C, dropping D.
    for (size_t i = nOld; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = strName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // Keeps the size fixed, so the last slot becomes free.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < GetSize(); ++i) {
        CString strEntry;
        // Entry names count from 1: with "File%d", slot 0 reads File1.
        strEntry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] =
            pApp != nullptr ? pApp->GetProfileString(m_strSectionName, strEntry) : CString();
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        const CString& strName = m_arrNames[static_cast<size_t>(i)];
        // A free place removes its value, so a shorter list leaves no stale names behind.
        pApp->WriteProfileString(m_strSectionName, strEntry,
                                 strName.IsEmpty() ? nullptr : static_cast<LPCSTR>(strName));
    }
}
