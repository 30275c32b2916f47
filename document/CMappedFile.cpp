/*
 * Opens a file for reading and maps all of it into a read-only view, refusing files larger than
 * the caller's limit. Every failure path closes what was opened, so a failed Open leaves the
 * object empty.
 */
#include "document/CMappedFile.h"

FileStatus CMappedFile::Open(LPCSTR pszPath, size_t nMaxBytes)
{
    // Releasing any earlier view and handle lets the same object be reopened.
    Close();
    if (!m_file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FileStatusFromError(::GetLastError(), FileStatus::ReadFailed);
    const ULONGLONG length = m_file.GetLength();
    if (length == static_cast<ULONGLONG>(-1)) {
        Close();
        return FileStatus::ReadFailed;
    }
    if (length > nMaxBytes) {
        Close();
        return FileStatus::TooLarge;
    }
    // The system maps no file of no bytes.
    if (length == 0)
        return FileStatus::Ok;
    m_hMapping = CreateFileMappingA(m_file.m_hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_hMapping != nullptr)
        m_pView = static_cast<const char*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0));
    // This covers both a failed CreateFileMappingA, which leaves the view null, and a failed
    // MapViewOfFile. The error is read before Close, so Close's calls cannot replace it.
    if (m_pView == nullptr) {
        const FileStatus status = FileStatusFromError(::GetLastError(), FileStatus::ReadFailed);
        Close();
        return status;
    }
    // The size is set only once the view exists, so failures leave it 0.
    m_nSize = static_cast<size_t>(length);
    return FileStatus::Ok;
}

void CMappedFile::Close()
{
    if (m_pView != nullptr)
        UnmapViewOfFile(m_pView);
    if (m_hMapping != nullptr)
        CloseHandle(m_hMapping);
    m_pView = nullptr;
    m_hMapping = nullptr;
    m_nSize = 0;
    m_file.Close();
}
