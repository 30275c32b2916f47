/*
 * Reads a whole file into a string under a size bound and reports why it could not.
 */
#include "document/SafeFile.h"

#include "framework/CFile.h"

FileStatus ReadWholeFile(LPCSTR pszPath, size_t nMaxBytes, std::string& content)
{
    content.clear();
    CFile file;
    // A failed open is classified from GetLastError, with ReadFailed when no kind matches.
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FileStatusFromError(::GetLastError(), FileStatus::ReadFailed);
    const ULONGLONG length = file.GetLength();
    if (length == static_cast<ULONGLONG>(-1))
        return FileStatus::ReadFailed;
    if (length > nMaxBytes)
        return FileStatus::TooLarge;
    content.resize(static_cast<size_t>(length));
    size_t done = 0;
    // Read may return fewer bytes than asked, so the loop keeps reading; a zero return before the
    // length is reached counts as ReadFailed.
    while (done < content.size()) {
        const UINT got = file.Read(&content[done], static_cast<UINT>(content.size() - done));
        if (got == 0) {
            content.clear();
            return FileStatus::ReadFailed;
        }
        done += got;
    }
    return FileStatus::Ok;
}
